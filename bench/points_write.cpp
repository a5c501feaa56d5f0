// "Noktaları Yaz" on the sample project, end to end: opening the project, building the layer
// sets, the corner, block-point and control-point phases. Blocks hold about 20 parcels, so
// 500 / 2000 / 5000 blocks are 10,000 / 40,000 / 100,000 parcels (about 40,000 / 160,000 /
// 400,000 parcel corners); the cost per parcel should stay flat. On SQLite, and on PostgreSQL
// when PARVEX_TEST_PG names a server; the PostgreSQL/SQLite ratio of each size is printed at the
// end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "BackendRatios.h"
#include "SampleBench.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/points/PointOperations.h"

namespace {

using namespace parvex;

bench::BackendRatios g_ratios;

void WritePoints(benchmark::State& state, const bench::BenchBackend& backend) {
  const int blocks = static_cast<int>(state.range(0));
  int parcels = 0;
  int rows = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sample = std::make_unique<bench::SampleBench>(backend.instance, blocks);
    parcels = sample->Parcels();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    sample->Open();
    cadastre::FindOperation(QStringLiteral("noktalar"))->RunButton(sample->Context());
    seconds = timer.nsecsElapsed() / 1e9;
    state.PauseTiming();
    if (sample->Window().last_message != QStringLiteral("Yeni Noktalar Yazıldı...")) {
      state.SkipWithError(sample->Window().last_message.toStdString().c_str());
    }
    rows = sample->CountRows(QStringLiteral("tblKoordinat"));
    sample.reset();
    state.ResumeTiming();
  }
  g_ratios.Note(backend.name, "Noktalar " + std::to_string(parcels) + " parcels", seconds);
  state.counters["parcels"] = parcels;
  state.counters["points"] = rows;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  for (const bench::BenchBackend& backend : bench::BenchBackends(dir.path())) {
    benchmark::RegisterBenchmark((backend.name + "/NoktalariYaz").c_str(),
                                 [backend](benchmark::State& s) { WritePoints(s, backend); })
        ->Arg(500)
        ->Arg(2000)
        ->Arg(5000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_ratios.Print();
  return 0;
}
