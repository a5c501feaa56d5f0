// "Etiket" with every item on the sample project, end to end on SQLite (or on the PostgreSQL
// instance named by PARVEX_BENCH_PG): blocks and parcels are written first (not timed), then the
// labels run (timed) and the labelled drawing is saved to a GeoPackage (timed on its own).
// Blocks hold about 20 parcels and every parcel gets about ten labels, so 500 / 5000 blocks are
// 10,000 / 100,000 parcels and about 0.1 / 1 million texts; the cost per text should stay flat.
//
// BM_AddTextsToIndexedDrawing adds 100,000 texts to drawings of growing size whose R-tree is
// built: the cost per text must not grow with the drawing (CPU time, as the machine may be shared).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>

#include "QuietWindow.h"
#include "SampleProject.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/labels/WriteLabels.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace {

using namespace parvex;
using bench::QuietWindow;

/// A sample project with its blocks and parcels written, opened as the window opens it.
struct Prepared {
  QTemporaryDir dir;
  data::Instance instance = data::Instance::Parse(QStringLiteral("sqlite:///tmp"));
  QString project;
  std::shared_ptr<drawing::Document> document;
  std::shared_ptr<drawing::DrawingSession> session;
  std::unique_ptr<data::TDM> dm;
  QuietWindow window;
  settings::ModuleContext context;
  int parcels = 0;

  ~Prepared() {
    context.ReleaseAll();
    dm.reset();
    if (instance.GetBackend() == data::Backend::PostgreSQL) instance.DropProject(project);
  }
};

/// Prepared samples by block count, released before the application object goes.
std::map<int, std::unique_ptr<Prepared>>& PreparedCache() {
  static std::map<int, std::unique_ptr<Prepared>> cache;
  return cache;
}

Prepared& PreparedSample(int blocks) {
  auto& slot = PreparedCache()[blocks];
  if (slot) return *slot;
  slot = std::make_unique<Prepared>();
  Prepared& p = *slot;
  const QString pg = qEnvironmentVariable("PARVEX_BENCH_PG");
  p.instance =
      data::Instance::Parse(pg.isEmpty() ? QStringLiteral("sqlite://") + p.dir.path() : pg);
  p.project = QStringLiteral("PVX_BENCH_LABELS_%1").arg(blocks);
  if (p.instance.HasProject(p.project)) p.instance.DropProject(p.project);
  cli::SampleOptions options;
  options.blocks = blocks;
  cli::Sample sample = cli::MakeSample(options);
  p.parcels = sample.parcels;
  p.instance.CreateProject(p.project);
  {
    data::TDM fill(p.instance);
    fill.Connect(p.project);
    cli::FillSampleProject(fill, sample, options.seed);
  }
  p.document = std::make_shared<drawing::Document>(std::move(sample.drawing));
  p.session = drawing::DrawingSession::Open(p.document);
  p.dm = std::make_unique<data::TDM>(p.instance);
  p.context.host = p.session->Main();
  p.context.layers = p.session->Layers();
  p.context.math = p.session->Math();
  p.context.selection = p.session->SelectionSet();
  p.context.dm = p.dm.get();
  p.context.window = &p.window;
  settings::OpenProject(p.context, p.project);
  p.window.SetChecked(QStringLiteral("cbAdaparsel"), true);
  cadastre::RunCheckedOperations(p.context);
  p.window.SetChecked(QStringLiteral("cbAdaparsel"), false);
  return p;
}

int TextCount(const drawing::Document& document) {
  int texts = 0;
  for (const auto& object : document.Objects()) {
    if (object && object->kind == host::kTextKind) ++texts;
  }
  return texts;
}

void BM_WriteEveryLabel(benchmark::State& state) {
  Prepared& p = PreparedSample(static_cast<int>(state.range(0)));
  p.window.SetValue(QStringLiteral("cbEtiket"),
                    QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
  int before = 0;
  int after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before = TextCount(*p.document);
    state.ResumeTiming();
    cadastre::WriteLabels(p.context);
    state.PauseTiming();
    after = TextCount(*p.document);
    if (p.window.last_message != QStringLiteral("Etiketleme İşlemi Tamamlandı.")) {
      state.SkipWithError(p.window.last_message.toStdString().c_str());
    }
    state.ResumeTiming();
  }
  state.counters["parcels"] = p.parcels;
  state.counters["labels"] = after;
  state.counters["texts_before"] = before;
  state.counters["us_per_label"] = benchmark::Counter(
      after, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteEveryLabel)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveLabelledDrawing(benchmark::State& state) {
  Prepared& p = PreparedSample(static_cast<int>(state.range(0)));
  if (TextCount(*p.document) < p.parcels) {
    p.window.SetValue(QStringLiteral("cbEtiket"),
                      QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
    cadastre::WriteLabels(p.context);
  }
  const QString path = p.dir.filePath(QStringLiteral("labelled.gpkg"));
  for (auto _ : state) drawing::SaveDrawing(*p.document, path);
  state.counters["objects"] = p.document->ObjectCount();
}
BENCHMARK(BM_SaveLabelledDrawing)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AddTextsToIndexedDrawing(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  constexpr int kAdded = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_shared<drawing::Document>();
    const int layer = document->AddLayer(QStringLiteral("ETIKET"), 5);
    for (int i = 0; i < existing; ++i) {
      drawing::ObjectData text;
      text.kind = host::kTextKind;
      text.layer = layer;
      text.text = QStringLiteral("T");
      text.path = {{4400000.0 + (i % 1000) * 10.0, 500000.0 + (i / 1000) * 10.0}};
      document->AddObject(std::move(text));
    }
    document->ObjectsMeeting({0, 0, 1, 1});  // builds the R-tree
    auto session = drawing::DrawingSession::Open(document);
    auto host = session->Main();
    auto at = host->CreateCoor(500005.0, 4400005.0, 0.0);
    state.ResumeTiming();
    for (int i = 0; i < kAdded; ++i) {
      at->SetX(4400000.0 + (i % 997) * 7.0);
      auto entity = host->CreateText(*at, QStringLiteral("Etiket"), 0.0, 1.0, 0.0,
                                     QStringLiteral("C"), layer);
      host->AddObject(*entity);
    }
  }
  state.counters["ns_per_text"] = benchmark::Counter(
      kAdded * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddTextsToIndexedDrawing)
    ->Arg(0)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PreparedCache().clear();
  benchmark::Shutdown();
  return 0;
}
