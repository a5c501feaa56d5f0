// The five structure operations on the sample project, end to end: buildings, encroachments,
// easements, unregistered ways and duplicate areas, after the blocks and parcels are written
// (not timed). Blocks hold about 20 parcels and 7 buildings, so 500 / 5000 blocks are 10,000 /
// 100,000 parcels; the cost per parcel should stay flat. The time is the five together; each
// operation's seconds are counters. Second argument: 0 SQLite, 1 PostgreSQL (the server of
// PARVEX_TEST_PG; skipped without it).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include "SampleProject.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/structures/StructureOperations.h"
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

void BM_StructureOperations(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const bool postgresql = state.range(1) == 1;
  const QString pg_url = qEnvironmentVariable("PARVEX_TEST_PG");
  if (postgresql && pg_url.isEmpty()) {
    state.SkipWithError("PARVEX_TEST_PG is not set");
    return;
  }
  struct Step {
    const char* name;
    void (*run)(settings::ModuleContext&);
    double seconds = 0;
  };
  Step steps[] = {{"bina_s", cadastre::WriteBuildingsButton},
                  {"tecavuz_s", cadastre::WriteBuildingEncroachmentsButton},
                  {"irtifak_s", cadastre::WriteEasementsButton},
                  {"tescilsiz_s", cadastre::WriteUnregisteredWaysButton},
                  {"mukerrer_s", cadastre::WriteDuplicateAreasButton}};
  int parcels = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    const auto instance = data::Instance::Parse(
        postgresql ? pg_url : QStringLiteral("sqlite://") + dir.path());
    const QString project =
        QStringLiteral("PVX_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    cli::SampleOptions options;
    options.blocks = blocks;
    cli::Sample sample = cli::MakeSample(options);
    parcels = sample.parcels;
    instance.CreateProject(project);
    {
      data::TDM fill(instance);
      fill.Connect(project);
      cli::FillSampleProject(fill, sample, options.seed);
    }
    auto document = std::make_shared<drawing::Document>(std::move(sample.drawing));
    auto session = drawing::DrawingSession::Open(document);
    {
      data::TDM dm(instance);
      QuietWindow window;
      settings::ModuleContext context;
      context.host = session->Main();
      context.layers = session->Layers();
      context.math = session->Math();
      context.selection = session->SelectionSet();
      context.dm = &dm;
      context.window = &window;
      settings::OpenProject(context, project);
      window.SetChecked(QStringLiteral("cbAdaparsel"), true);
      cadastre::RunCheckedOperations(context);

      double total = 0;
      for (Step& step : steps) {
        QElapsedTimer timer;
        timer.start();
        step.run(context);
        step.seconds = timer.nsecsElapsed() / 1e9;
        total += step.seconds;
      }
      state.SetIterationTime(total);
      if (window.Failures() != 0) {
        state.SkipWithError(
            ("failures reported, last: " + window.last_message).toStdString().c_str());
      }
      context.ReleaseAll();
    }
    if (postgresql) instance.DropProject(project);
  }
  state.counters["parcels"] = parcels;
  for (const Step& step : steps) state.counters[step.name] = step.seconds;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StructureOperations)
    ->Args({500, 0})
    ->Args({5000, 0})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
