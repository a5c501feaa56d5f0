// Block and parcel writing of the sample project, end to end on SQLite: opening the project,
// building the layer sets, writing every block and parcel. Blocks hold about 20 parcels, so
// 125 / 500 / 2000 blocks are 2,500 / 10,000 / 40,000 parcels; the cost per parcel should stay
// flat.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "SampleProject.h"
#include "cadastre/RunCheckedOperations.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"
#include "QuietWindow.h"

namespace {

using namespace parvex;
using bench::QuietWindow;

void BM_WriteBlocksAndParcels(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  int parcels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    const auto instance = data::Instance::Parse(QStringLiteral("sqlite://") + dir.path());
    cli::SampleOptions options;
    options.blocks = blocks;
    cli::Sample sample = cli::MakeSample(options);
    parcels = sample.parcels;
    instance.CreateProject(QStringLiteral("PVX_BENCH"));
    {
      data::TDM fill(instance);
      fill.Connect(QStringLiteral("PVX_BENCH"));
      cli::FillSampleProject(fill, sample, options.seed);
    }
    auto document = std::make_shared<drawing::Document>(std::move(sample.drawing));
    auto session = drawing::DrawingSession::Open(document);
    state.ResumeTiming();

    data::TDM dm(instance);
    QuietWindow window;
    settings::ModuleContext context;
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.dm = &dm;
    context.window = &window;
    settings::OpenProject(context, QStringLiteral("PVX_BENCH"));
    window.SetChecked(QStringLiteral("cbAdaparsel"), true);
    cadastre::RunCheckedOperations(context);
    if (window.last_message != QStringLiteral("İşaretli işlemler  Tamamlandı")) {
      state.SkipWithError(window.last_message.toStdString().c_str());
    }
    context.ReleaseAll();
  }
  state.counters["parcels"] = parcels;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteBlocksAndParcels)
    ->Arg(125)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
