// Peak memory of the process holding a drawing of 100,000 parcel outlines of 8 vertices (with
// the generator's blocks and corner points) and its R-tree. Target: under 300 MB peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "CadastreGenerator.h"
#include "drawing/DrawingSession.h"
#include "drawing/SearchRegion.h"
#include "host/Host.h"

namespace {

using namespace parvex;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

void BM_DrawingOf100000OutlinesWithIndex(benchmark::State& state) {
  const double before = PeakRssMegabytes();
  std::int64_t objects = 0;
  for (auto _ : state) {
    auto document = std::make_shared<drawing::Document>(bench::GenerateCadastre(100'000, 1));
    auto session = drawing::DrawingSession::Open(document);
    // One region scan builds the index.
    const drawing::SearchRegion region(host::RegionBounds{0, 0, 1, 1});
    auto host = session->Main();
    host->BeginObjectScan(&region, {}, {});
    host->EndObjectScan();
    objects = document->ObjectCount();
    benchmark::DoNotOptimize(document.get());
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  state.counters["rss_before_MB"] = before;
}
BENCHMARK(BM_DrawingOf100000OutlinesWithIndex)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
