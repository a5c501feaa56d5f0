// Saves a picture of the desktop host after the module's review grid zoomed it to a parcel: the
// host opens the drawing and runs the module, the project is chosen in the module's window, and
// the parcel's row of the grid "Parsel Bilgileri" on the tab "Kontrol" is double-clicked.
//
//   host_review_screenshot OUT.png DRAWING --instance URL --project NAME --parcel ADA/PARSEL
//                          [--size WxH]
//
// Prints how long the double click took (the zoom and the highlight, until the view is painted).
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "DrawingCanvas.h"
#include "HostWindow.h"
#include "ModuleWindowDriver.h"

namespace mw = parvex::desktop::testing::module_window;

namespace {

int Fail(const QString& text) {
  QTextStream(stderr) << "host_review_screenshot: " << text << '\n';
  return 1;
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
  parser.addOptions({instance, project, parcel, window_size});
  parser.addPositionalArgument(QStringLiteral("OUT.png"), QStringLiteral("The picture."));
  parser.addPositionalArgument(QStringLiteral("DRAWING"), QStringLiteral("The drawing."));
  parser.process(app);
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2 || !parser.isSet(instance) || !parser.isSet(project) ||
      !parser.isSet(parcel))
    return Fail(QStringLiteral("usage: host_review_screenshot OUT.png DRAWING --instance URL "
                               "--project NAME --parcel ADA/PARSEL [--size WxH]"));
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
    if (QWidget* module = mw::Window()) module->close();
  });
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
  user.Start();
  const QString run_error = window.RunModule(false);
  if (!run_error.isEmpty()) return Fail(run_error);
  if (!user.Failure().isEmpty()) return Fail(user.Failure());
  if (!problem.isEmpty()) return Fail(problem);
  std::printf("zoom to %s: %.1f ms, %d object(s) marked\n", qPrintable(parser.value(parcel)),
              zoom_ms, window.Canvas()->MarkCount());
  return 0;
}
