#include <benchmark/benchmark.h>

#include "CadastreGenerator.h"
#include "drawing/formats/DrawingCheck.h"

// `parvex run` checks every outline (GEOS validity, duplicate vertices, unclosed polylines)
// before it runs: on 100,000 parcels with their blocks this must stay well under the time of
// loading the drawing (under 3 s).

namespace {

void BM_CheckOutlines(benchmark::State& state) {
  const parvex::drawing::Document document =
      parvex::bench::GenerateCadastre(static_cast<int>(state.range(0)), 1);
  size_t findings = 0;
  for (auto _ : state) findings = parvex::drawing::CheckOutlines(document).size();
  state.counters["objects"] = document.ObjectCount();
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckOutlines)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
