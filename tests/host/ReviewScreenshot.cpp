// Saves a picture of the desktop host at work for the module's review tabs: the host opens the
// drawing and runs the module, and the project is chosen in the module's window. Then either
//  - the parcel's row of the grid "Parsel Bilgileri" on the tab "Kontrol" is double-clicked: the
//    picture shows the host zoomed to the parcel and marking it; or, with --pick NEIGHBOUR,
//  - on the tab "Manuel Komşu Belirle" the parcel is chosen and zoomed to by the list's button,
//    "Komşu Seç" is pressed and the user clicks inside the outline named NEIGHBOUR (on the
//    parcel's layer): the picture shows the host waiting for the pick, with the menu it offers
//    when several outlines lie there. The neighbour's parcel entry is then chosen and the picking
//    ended by Esc.
//
//   host_review_screenshot OUT.png DRAWING --instance URL --project NAME --parcel ADA/PARSEL
//                          [--pick ADA/PARSEL] [--size WxH]
//
// Prints how long the double click took (the zoom and the highlight, until the view is painted)
// or what the picking wrote.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "DrawingCanvas.h"
#include "HostWindow.h"
#include "ModuleWindowDriver.h"
#include "drawing/Document.h"

namespace mw = parvex::desktop::testing::module_window;

namespace {

int Fail(const QString& text) {
  QTextStream(stderr) << "host_review_screenshot: " << text << '\n';
  return 1;
}

/// A point inside the closed outline named `name` on the layer of the first outline named
/// `beside` (the mean of its vertices); none when there is no such outline.
std::optional<parvex::drawing::Vertex> InsideOutline(const parvex::drawing::Document& document,
                                                     const QString& name, const QString& beside) {
  int layer = -1;
  for (const auto& object : document.Objects()) {
    if (object && object->IsClosed() && object->name == beside) {
      layer = object->layer;
      break;
    }
  }
  for (const auto& object : document.Objects()) {
    if (!object || !object->IsClosed() || object->name != name || object->layer != layer ||
        object->path.empty())
      continue;
    parvex::drawing::Vertex mean{0, 0};
    for (const auto& v : object->path) mean = {mean.x + v.x, mean.y + v.y};
    const double n = static_cast<double>(object->path.size());
    return parvex::drawing::Vertex{mean.x / n, mean.y / n};
  }
  return std::nullopt;
}

/// The host window as the screen shows it, with the menus over it; the window alone where the
/// screen cannot be read (offscreen).
QPixmap Picture(QWidget& window) {
  const QPixmap screen =
      window.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height());
  return screen.isNull() ? window.grab() : screen;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption instance(QStringLiteral("instance"), QStringLiteral("Instance URL."),
                                    QStringLiteral("URL"));
  const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("Project."),
                                   QStringLiteral("NAME"));
  const QCommandLineOption parcel(QStringLiteral("parcel"), QStringLiteral("Parcel to zoom to."),
                                  QStringLiteral("ADA/PARSEL"));
  const QCommandLineOption window_size(QStringLiteral("size"), QStringLiteral("Window size."),
                                       QStringLiteral("WxH"), QStringLiteral("1280x800"));
  const QCommandLineOption pick(QStringLiteral("pick"),
                                QStringLiteral("Picture of \"Komşu Seç\" picking this neighbour."),
                                QStringLiteral("ADA/PARSEL"));
  parser.addOptions({instance, project, parcel, window_size, pick});
  parser.addPositionalArgument(QStringLiteral("OUT.png"), QStringLiteral("The picture."));
  parser.addPositionalArgument(QStringLiteral("DRAWING"), QStringLiteral("The drawing."));
  parser.process(app);
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2 || !parser.isSet(instance) || !parser.isSet(project) ||
      !parser.isSet(parcel))
    return Fail(
        QStringLiteral("usage: host_review_screenshot OUT.png DRAWING --instance URL "
                       "--project NAME --parcel ADA/PARSEL [--pick ADA/PARSEL] [--size WxH]"));
  const QStringList size = parser.value(window_size).split(QLatin1Char('x'));
  const int width = size.value(0).toInt();
  const int height = size.value(1).toInt();
  if (size.size() != 2 || width < 400 || height < 300)
    return Fail(QStringLiteral("--size wants WIDTHxHEIGHT, at least 400x300"));

  // The module's own settings go to a folder of this run only.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  qputenv("PARVEX_INSTANCE", parser.value(instance).toUtf8());

  parvex::desktop::HostWindow window;
  window.SetConfirmDiscard(false);
  window.resize(width, height);
  window.show();
  const QString error = window.OpenDrawing(files.at(1), false);
  if (!error.isEmpty()) return Fail(error);

  QString problem;
  double zoom_ms = 0;
  QElapsedTimer settled;
  parvex::desktop::testing::UserScript user([&] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    while (QMessageBox* box = mw::MessageBox()) box->reject();
    window.Canvas()->CancelInteraction();
    if (QWidget* module = mw::Window()) module->close();
  });
  QString picked;
  if (parser.isSet(pick)) {
    const auto inside = InsideOutline(*window.Document(), parser.value(pick), parser.value(parcel));
    if (!inside)
      return Fail(QStringLiteral("the drawing has no outline %1 beside %2")
                      .arg(parser.value(pick), parser.value(parcel)));
    const auto picking = [&window] {
      return window.Canvas()->IsWaiting() && QApplication::activePopupWidget() == nullptr &&
             mw::MessageBox() == nullptr;
    };
    const auto button = [] {
      return mw::Window()->findChild<QPushButton*>(QStringLiteral("btnKomsuSec"));
    };
    user.Then(
        "the module's window is open", [] { return mw::Window() != nullptr; },
        [&] {
          mw::ChooseProject(parser.value(project));
          mw::ShowTab("PageControl", QStringLiteral("Manuel Komşu Belirle"));
          QTableView* list = mw::Table("GridManuelParsel");
          const int row = mw::RowOf(list, parser.value(parcel));
          if (row < 0) {
            problem = QStringLiteral("the list has no parcel %1").arg(parser.value(parcel));
            return;
          }
          mw::ClickCell(list, row, 0);
          button()->click();
        });
    user.Inside(
        "the host asks for a neighbour", [&] { return !problem.isEmpty() || picking(); },
        [&] {
          if (!problem.isEmpty()) return;
          // A menu of what lies there keeps this click waiting for a choice.
          settled.start();
          parvex::desktop::testing::Click(window.Canvas(),
                                          window.Canvas()->View().ToScreen(*inside));
        });
    user.Inside(
        "the host offers what lies there",
        [&] { return !problem.isEmpty() || settled.elapsed() > 300; },
        [&] {
          if (!problem.isEmpty()) return;
          if (!Picture(window).save(files.at(0)))
            problem = QStringLiteral("cannot write the picture %1").arg(files.at(0));
          if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
              if (action->text().endsWith(QStringLiteral(": ") + parser.value(pick)))
                parvex::desktop::testing::Click(menu, menu->actionGeometry(action).center());
          }
        });
    user.Inside(
        "the host asks again", [&] { return !problem.isEmpty() || picking(); },
        [&] {
          if (!problem.isEmpty()) return;
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(button(), &esc);
        });
    user.Then(
        "the picking has ended", [] { return true; },
        [&] {
          QTableView* grid = mw::Table("GridManuelKomsu");
          for (int r = 0; grid != nullptr && r < grid->model()->rowCount(); ++r)
            picked += mw::Cell(grid, r, QStringLiteral("Komşu Ad")) + u' ';
          mw::Window()->close();
        });
  }
  if (!parser.isSet(pick)) {
    user.Then(
        "the module's window is open", [] { return mw::Window() != nullptr; },
        [&] {
          mw::ChooseProject(parser.value(project));
          mw::ShowTab("PageControl", QStringLiteral("Kontrol"));
          QTableView* parcels = mw::Table("GridParselListe");
          const int row = mw::RowOf(parcels, parser.value(parcel));
          if (row < 0) {
            problem = QStringLiteral("the grid has no parcel %1").arg(parser.value(parcel));
            return;
          }
          QElapsedTimer timer;
          timer.start();
          mw::DoubleClickCell(parcels, row, mw::ColumnOf(parcels, QStringLiteral("Parsel")));
          window.Canvas()->repaint();
          zoom_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
          settled.start();
        });
    user.Then(
        "the view has settled", [&] { return !problem.isEmpty() || settled.elapsed() > 300; },
        [&] {
          if (problem.isEmpty() && !window.grab().save(files.at(0)))
            problem = QStringLiteral("cannot write the picture %1").arg(files.at(0));
          mw::Window()->close();
        });
  }
  user.Start();
  const QString run_error = window.RunModule(false);
  if (!run_error.isEmpty()) return Fail(run_error);
  if (!user.Failure().isEmpty()) return Fail(user.Failure());
  if (!problem.isEmpty()) return Fail(problem);
  if (parser.isSet(pick)) {
    std::printf("neighbours of %s now: %s\n", qPrintable(parser.value(parcel)),
                qPrintable(picked.trimmed()));
  } else {
    std::printf("zoom to %s: %.1f ms, %d object(s) marked\n", qPrintable(parser.value(parcel)),
                zoom_ms, window.Canvas()->MarkCount());
  }
  return 0;
}
