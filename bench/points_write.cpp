// "Noktaları Yaz" on the sample project, end to end: opening the project, building the layer
// sets, the corner, block-point and control-point phases. Blocks hold about 20 parcels, so
// 500 / 2000 / 5000 blocks are 10,000 / 40,000 / 100,000 parcels (about 40,000 / 160,000 /
// 400,000 parcel corners); the cost per parcel should stay flat. On SQLite always; on PostgreSQL too when PARVEX_TEST_PG
// names a server (argument 1 of the second benchmark).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "SampleProject.h"
#include "cadastre/points/PointOperations.h"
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

void WritePointsOn(benchmark::State& state, bool postgresql) {
  const int blocks = static_cast<int>(state.range(0));
  const QString server = qEnvironmentVariable("PARVEX_TEST_PG");
  if (postgresql && server.isEmpty()) {
    state.SkipWithError("PARVEX_TEST_PG is not set");
    return;
  }
  int parcels = 0;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    const auto instance =
        data::Instance::Parse(postgresql ? server : QStringLiteral("sqlite://") + dir.path());
    const QString project = QStringLiteral("PVX_BENCH_POINTS");
    if (instance.HasProject(project)) instance.DropProject(project);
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
    state.ResumeTiming();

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
      cadastre::WritePointsButton(context);
      if (window.last_message != QStringLiteral("Yeni Noktalar Yazıldı...")) {
        state.SkipWithError(window.last_message.toStdString().c_str());
      }
      state.PauseTiming();
      data::Dataset& count = dm.qrSorgu();
      count.Close();
      count.Open(QStringLiteral("CountProjectRows"));
      for (count.First(); !count.Eof(); count.Next()) {
        if (count.FieldText(QStringLiteral("TABLO")) == QLatin1String("tblKoordinat")) {
          rows = count.FieldText(QStringLiteral("ADET")).toInt();
        }
      }
      count.Close();
      context.ReleaseAll();
    }
    if (postgresql) instance.DropProject(project);
    state.ResumeTiming();
  }
  state.counters["parcels"] = parcels;
  state.counters["points"] = rows;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WritePointsSqlite(benchmark::State& state) { WritePointsOn(state, false); }
void BM_WritePointsPostgresql(benchmark::State& state) { WritePointsOn(state, true); }

BENCHMARK(BM_WritePointsSqlite)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WritePointsPostgresql)
    ->Arg(500)
    ->Arg(5000)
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
