// The five structure operations on the sample project, end to end: buildings, encroachments,
// easements, unregistered ways and duplicate areas, after the blocks and parcels are written
// (not timed). Blocks hold about 20 parcels and 7 buildings, so 500 / 5000 blocks are 10,000 /
// 100,000 parcels; the cost per parcel should stay flat. The time is the five together; each
// operation's seconds are counters. On SQLite, and on PostgreSQL when PARVEX_TEST_PG names a
// server; the PostgreSQL/SQLite ratio of each operation and size is printed at the end.
// On a shared machine one run of each is not enough to compare the backends: later runs in a
// process and runs beside other work come out slower. With
//   --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// the backends take turns in a random order, and the ratios compare the fastest run of each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "BackendRatios.h"
#include "SampleBench.h"
#include "cadastre/OperationRegistry.h"

namespace {

using namespace parvex;

bench::BackendRatios g_ratios;
// The fastest seconds of each operation and size on each backend over the repetitions.
std::map<std::string, double> g_best;

void NoteBest(const std::string& backend, const std::string& label, double seconds) {
  const std::string key = backend + '|' + label;
  const auto best = g_best.find(key);
  if (best != g_best.end() && best->second <= seconds) return;
  g_best[key] = seconds;
  g_ratios.Note(backend, label, seconds);
}

void StructureOperations(benchmark::State& state, const bench::BenchBackend& backend) {
  const int blocks = static_cast<int>(state.range(0));
  struct Step {
    const char* name;
    const char* operation;
    double seconds = 0;
  };
  Step steps[] = {{"bina_s", "bina"},
                  {"tecavuz_s", "tecavuz"},
                  {"irtifak_s", "irtifak"},
                  {"tescilsiz_s", "tescilsiz"},
                  {"mukerrer_s", "mukerrer"}};
  int parcels = 0;
  double total = 0;
  for (auto _ : state) {
    auto sample = std::make_unique<bench::SampleBench>(backend.instance, blocks);
    parcels = sample->Parcels();
    sample->Open();
    if (!sample->WriteBlocksAndParcels()) {
      state.SkipWithError(sample->Window().last_message.toStdString().c_str());
      return;
    }
    total = 0;
    for (Step& step : steps) {
      QElapsedTimer timer;
      timer.start();
      cadastre::FindOperation(QString::fromLatin1(step.operation))->RunButton(sample->Context());
      step.seconds = timer.nsecsElapsed() / 1e9;
      total += step.seconds;
    }
    state.SetIterationTime(total);
    if (sample->Window().Failures() != 0) {
      state.SkipWithError(
          ("failures reported, last: " + sample->Window().last_message).toStdString().c_str());
    }
  }
  const std::string size = " " + std::to_string(parcels) + " parcels";
  for (const Step& step : steps) {
    state.counters[step.name] = step.seconds;
    NoteBest(backend.name,
             std::string(step.name).substr(0, std::string(step.name).size() - 2) + size,
             step.seconds);
  }
  NoteBest(backend.name, "yapilar (bes islem)" + size, total);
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
        (backend.name + "/Yapilar").c_str(),
        [backend](benchmark::State& s) { StructureOperations(s, backend); })
        ->Arg(500)
        ->Arg(5000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_ratios.Print();
  return 0;
}
