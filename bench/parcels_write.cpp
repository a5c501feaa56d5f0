// Block and parcel writing of the sample project, end to end: opening the project, building the
// layer sets, writing every block and parcel. Blocks hold about 20 parcels, so 125 / 500 / 5000
// blocks are 2,500 / 10,000 / 100,000 parcels; the cost per parcel should stay flat. On SQLite,
// and on PostgreSQL (calls in flight) when PARVEX_TEST_PG names a server; the PostgreSQL/SQLite
// ratio of each size is printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "BackendRatios.h"
#include "SampleBench.h"

namespace {

using namespace parvex;

bench::BackendRatios g_ratios;

void WriteBlocksAndParcels(benchmark::State& state, const bench::BenchBackend& backend) {
  const int blocks = static_cast<int>(state.range(0));
  int parcels = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sample = std::make_unique<bench::SampleBench>(backend.instance, blocks);
    parcels = sample->Parcels();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    sample->Open();
    const bool ok = sample->WriteBlocksAndParcels();
    seconds = timer.nsecsElapsed() / 1e9;
    state.PauseTiming();
    if (!ok) state.SkipWithError(sample->Window().last_message.toStdString().c_str());
    if (sample->CountRows(QStringLiteral("tblParsel")) != parcels)
      state.SkipWithError("not every parcel was written");
    sample.reset();
    state.ResumeTiming();
  }
  g_ratios.Note(backend.name, "Ada/Parsel " + std::to_string(parcels) + " parcels", seconds);
  state.counters["parcels"] = parcels;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  for (const bench::BenchBackend& backend : bench::BenchBackends(dir.path())) {
    benchmark::RegisterBenchmark(
        (backend.name + "/AdaParselYaz").c_str(),
        [backend](benchmark::State& s) { WriteBlocksAndParcels(s, backend); })
        ->Arg(125)
        ->Arg(500)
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
