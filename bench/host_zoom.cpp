// Zoom to parcel in the desktop host over a generated cadastre of 100,000 parcels: the module's
// zoom (a scan of the parcel layer, the view fitted to the parcel, the parcel marked) through the
// host objects of the host's own drawing session, and the canvas redrawn at the new view, with
// the window offscreen. PARVEX_BENCH_PARCELS sets a smaller drawing.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "CadastreGenerator.h"
#include "DrawingCanvas.h"
#include "HostWindow.h"
#include "cadastre/review/ZoomToParcel.h"
#include "drawing/DrawingSession.h"
#include "host/HostTypes.h"

namespace {

const int kParcels = qEnvironmentVariableIntValue("PARVEX_BENCH_PARCELS") > 0
                         ? qEnvironmentVariableIntValue("PARVEX_BENCH_PARCELS")
                         : 100'000;

parvex::desktop::HostWindow& Host() {
  static int argc = 1;
  static char name[] = "bench_host_zoom";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: its post-routines would run after Qt SQL's own statics are gone.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  static parvex::desktop::HostWindow* window = [] {
    auto* w = new parvex::desktop::HostWindow;
    w->SetConfirmDiscard(false);
    w->resize(1280, 800);
    w->ShowDocument(
        std::make_shared<parvex::drawing::Document>(parvex::bench::GenerateCadastre(kParcels, 7)));
    w->show();
    QApplication::processEvents();
    w->Canvas()->repaint();
    return w;
  }();
  return *window;
}

void BM_ZoomToParcelInTheHost(benchmark::State& state) {
  parvex::desktop::HostWindow& window = Host();
  auto session = window.Session();
  int row = 0;
  int found = 0;
  for (auto _ : state) {
    const int block = (row * 7919) % kParcels / 20 + 1;
    const int number = (row * 7919) % 20 + 1;
    found += parvex::cadastre::review::ZoomToParcel(
        *session->Main(), *session->Layers(), parvex::host::kPolylineKind,
        parvex::cadastre::review::ParcelName(QString::number(block), QString::number(number)),
        QString::fromLatin1(parvex::bench::kParcelLayer));
    window.Canvas()->repaint();
    ++row;
  }
  state.counters["found"] = found;
  state.counters["render_ms"] = window.Canvas()->LastRenderMilliseconds();
}
BENCHMARK(BM_ZoomToParcelInTheHost)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
