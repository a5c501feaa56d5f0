// Redraw of the desktop host's canvas over a generated cadastre of 50,000 parcels with a label
// and corner points for every parcel, into a 1280 x 800 image: the whole drawing, a district,
// one block, and finding the object under a click.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "CadastreGenerator.h"
#include "DrawingRenderer.h"
#include "DrawingSummary.h"
#include "ObjectHitTest.h"
#include "ViewTransform.h"
#include "drawing/AciColours.h"

namespace {

using parvex::desktop::DrawingRenderer;
using parvex::desktop::RenderOptions;
using parvex::desktop::ViewTransform;

// Pairs the document with its summary, computed after the labels are added.
struct World {
  parvex::drawing::Document doc;
  parvex::desktop::DrawingSummary summary;
};

// Built once, on first use, inside a lambda, so label generation, the summary and the R-tree all
// stay out of the timings.
const World& TheWorld() {
  static const World world = [] {
    World w;
    w.doc = parvex::bench::GenerateCadastre(50000, 7);
    const int parcels = w.doc.FindLayer(QString::fromLatin1(parvex::bench::kParcelLayer));
    const int labels = w.doc.AddLayer(QStringLiteral("PARSEL_YAZI"), 2);
    // Taken before the loop, so the labels appended by `AddObject` are never visited as parcels.
    const int count = static_cast<int>(w.doc.Objects().size());
    for (int position = 0; position < count; ++position) {
      const auto* o = w.doc.ObjectAt(position);
      // Skips empty slots as well as objects on other layers.
      if (!o || o->layer != parcels) continue;
      parvex::drawing::ObjectData text;
      text.kind = parvex::host::kTextKind;
      text.layer = labels;
      text.text = o->name;
      text.height = 2;
      text.justification = QStringLiteral("C");
      double sx = 0, sy = 0;
      for (const auto& v : o->path) {
        sx += v.x;
        sy += v.y;
      }
      // The label sits at the mean of the outline's vertices: for the square
      // (0,0),(2,0),(2,2),(0,2) it lands at (1,1).
      text.path = {{sx / o->path.size(), sy / o->path.size()}};
      w.doc.AddObject(text);
    }
    // Summarised after the labels exist, so the extent and `text_reach` include them.
    w.summary = parvex::desktop::Summarise(w.doc);
    w.doc.ObjectsMeeting(*w.summary.extent);  // builds the R-tree outside the measurement
    return w;
  }();
  return world;
}

/// A view of the extent's middle showing `share` of its width.
ViewTransform ViewOf(double share) {
  ViewTransform view;
  view.size = QSizeF(1280, 800);
  const auto& e = *TheWorld().summary.extent;
  view.Fit(e, 0.02);
  // Dividing the scale by `share` zooms in: 0.1 multiplies the pixels per metre by 10, so the view
  // spans a tenth of the fitted width.
  view.scale /= share;
  return view;
}

void Redraw(benchmark::State& state, double share) {
  const World& world = TheWorld();
  const ViewTransform view = ViewOf(share);
  // Allocated once; it is refilled with the background each iteration so every redraw starts on a
  // blank canvas.
  QImage image(1280, 800, QImage::Format_RGB32);
  RenderOptions options;
  options.text_reach = world.summary.text_reach;
  options.extent = world.summary.extent;
  parvex::desktop::RenderStats stats;
  for (auto _ : state) {
    image.fill(parvex::drawing::CanvasBackground());
    // A new painter each iteration; it ends at the close of the loop body, before the next fill.
    QPainter painter(&image);
    stats = DrawingRenderer::Render(painter, world.doc, view, options);
  }
  // These counters come from the last redraw only.
  state.counters["candidates"] = stats.candidates;
  state.counters["drawn"] = stats.drawn;
  state.counters["dots"] = stats.dots;
  state.counters["texts"] = stats.texts;
  state.counters["px_per_m"] = view.scale;
}

void BM_RedrawWholeDrawing(benchmark::State& state) { Redraw(state, 1.0); }
void BM_RedrawDistrict(benchmark::State& state) { Redraw(state, 0.1); }
void BM_RedrawBlock(benchmark::State& state) { Redraw(state, 0.01); }

void BM_FindObjectUnderClick(benchmark::State& state) {
  const World& world = TheWorld();
  const ViewTransform view = ViewOf(0.01);
  parvex::desktop::HitFilter filter;
  filter.text_reach = world.summary.text_reach;
  // The click is at the image centre, converted to drawing coordinates.
  const auto at = view.ToDrawing(QPointF(640, 400));
  for (auto _ : state) {
    // The tolerance is 5 pixels expressed in drawing units: at 50 px/m it is 0.1 m.
    benchmark::DoNotOptimize(parvex::desktop::FindObjectAt(world.doc, at, 5 / view.scale, filter));
  }
}

void BM_SummariseDrawing(benchmark::State& state) {
  const World& world = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(parvex::desktop::Summarise(world.doc));
}

BENCHMARK(BM_RedrawWholeDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawDistrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindObjectUnderClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummariseDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is set only when none is chosen, so a run can still pick its own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the labels
  benchmark::Initialize(&argc, argv);
  // Exits with 1 on arguments the benchmark library does not recognise.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
