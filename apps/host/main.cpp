/*
 * Starts the host: parses the command line, opens at most one drawing in a HostWindow and runs the
 * event loop. With --screenshot it runs unattended instead. After timed delays it selects an
 * object if asked, fits and optionally zooms the view, saves a grab of the window and prints
 * render statistics. It then quits with status 0, with 1 for a drawing that cannot be opened or a
 * picture that cannot be written, or with 2 for bad arguments.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#include "DrawingCanvas.h"
#include "HostWindow.h"

using parvex::desktop::HostWindow;

namespace {

void PrintError(const QString& message) {
  std::fprintf(stderr, "parvex-host: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("parvex-host"));
  QApplication::setOrganizationName(QStringLiteral("Parvex"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows a drawing and runs the Parvex Kadastro Güncelleme module over it."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("Drawing to open (.gpkg .geojson .dxf .shp)."));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Save a picture of the window after loading to OUT.png and exit."),
      QStringLiteral("OUT.png"));
  const QCommandLineOption window_size(QStringLiteral("size"),
                                       QStringLiteral("Window size, WIDTHxHEIGHT."),
                                       QStringLiteral("WxH"), QStringLiteral("1280x800"));
  const QCommandLineOption select(
      QStringLiteral("select"),
      QStringLiteral("Select the object at this drawing position and show it (with "
                     "--screenshot)."),
      QStringLiteral("POSITION"));
  const QCommandLineOption zoom(
      QStringLiteral("zoom"),
      QStringLiteral("Zoom in by this factor about the middle of the drawing (with --screenshot)."),
      QStringLiteral("FACTOR"));
  parser.addOption(zoom);
  parser.addOption(screenshot);
  parser.addOption(window_size);
  parser.addOption(select);
  parser.process(app);

  // The default "1280x800" splits into two parts; anything other than two integers of at least 200
  // by 150 is refused with status 2.
  const QStringList size_parts = parser.value(window_size).split(QLatin1Char('x'));
  bool width_ok = false, height_ok = false;
  const int width = size_parts.value(0).toInt(&width_ok);
  const int height = size_parts.value(1).toInt(&height_ok);
  if (size_parts.size() != 2 || !width_ok || !height_ok || width < 200 || height < 150) {
    PrintError(QStringLiteral("--size wants WIDTHxHEIGHT, at least 200x150"));
    return 2;
  }

  HostWindow window;
  window.resize(width, height);
  const bool taking_picture = parser.isSet(screenshot);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    PrintError(QStringLiteral("one drawing at a time"));
    return 2;
  }
  window.show();
  if (!files.isEmpty()) {
    // Without --screenshot an open error isn't printed here and the window still runs; with it the
    // run ends with status 1.
    const QString error = window.OpenDrawing(files.front(), !taking_picture);
    if (!error.isEmpty() && taking_picture) {
      PrintError(error);
      return 1;
    }
  }
  if (!taking_picture) return app.exec();

  // The picture: let the window settle at its size, fit the drawing, paint, grab.
  window.SetConfirmDiscard(false);
  int status = 0;
  // The object panel may widen when it fills, so the drawing is fitted after it.
  QTimer::singleShot(300, &window, [&] {
    if (parser.isSet(select)) {
      bool ok = false;
      const int position = parser.value(select).toInt(&ok);
      // A position that isn't a number or names no object ends the run with status 2 before
      // anything is saved.
      if (!ok || !window.Document()->ObjectAt(position)) {
        PrintError(QStringLiteral("--select: no object at position %1").arg(parser.value(select)));
        status = 2;
        app.quit();
        return;
      }
      window.ShowObject(position);
    }
    QTimer::singleShot(200, &window, [&] {
      window.Canvas()->ZoomToExtent();
      // The factor acts on the fitted view about the middle of the canvas, so 2 shows the middle
      // half of the fitted extent in each direction.
      if (parser.isSet(zoom)) {
        bool ok = false;
        const double factor = parser.value(zoom).toDouble(&ok);
        if (!ok || factor <= 0) {
          PrintError(QStringLiteral("--zoom wants a positive number"));
          status = 2;
          app.quit();
          return;
        }
        auto view = window.Canvas()->View();
        view.ZoomAbout(QPointF(view.size.width() / 2, view.size.height() / 2), factor);
        window.Canvas()->SetView(view);
      }
      QTimer::singleShot(200, &window, [&] {
        const QString out = parser.value(screenshot);
        // A failed save sets status 1; either way the application quits after this last step.
        if (!window.grab().save(out)) {
          PrintError(QStringLiteral("cannot write the picture %1").arg(out));
          status = 1;
        } else {
          std::printf(
              "render %.1f ms, %d objects drawn, %d as dots, %d texts\n",
              window.Canvas()->LastRenderMilliseconds(), window.Canvas()->LastRenderStats().drawn,
              window.Canvas()->LastRenderStats().dots, window.Canvas()->LastRenderStats().texts);
        }
        app.quit();
      });
    });
  });
  // The timers set status before quitting, so it is read only after the loop ends.
  app.exec();
  return status;
}
