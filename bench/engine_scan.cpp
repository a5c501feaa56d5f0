// Region scans at every parcel's extent over the parcel layer of a 100,000-parcel cadastre, and
// tag updates of every parcel inside a scan. Target: 100,000 region scans under 1 s in total.
#include <benchmark/benchmark.h>

#include <memory>

#include "CadastreGenerator.h"
#include "drawing/DrawingSession.h"
#include "drawing/SearchRegion.h"
#include "host/Host.h"

namespace {

using namespace parvex;

// Parcel count passed to the generator; `BM_TagEveryParcelInsideAScan` also reports it as its
// update count.
constexpr int kParcels = 100'000;

// Built once through `Shared()`. It holds the document, a session opened over it, the parcel
// layer's index and the bounds of every polyline on that layer, in scan order.
struct Fixture {
  std::shared_ptr<drawing::Document> document;
  std::shared_ptr<drawing::DrawingSession> session;
  int parcel_layer = -1;
  std::vector<host::RegionBounds> extents;

  Fixture() {
    document = std::make_shared<drawing::Document>(bench::GenerateCadastre(kParcels, 1));
    session = drawing::DrawingSession::Open(document);
    parcel_layer = document->FindLayer(QString::fromLatin1(bench::kParcelLayer));
    auto host = session->Main();
    auto holder = host->CreateObjectHolder();
    // With a null region the scan is not spatially restricted, so it delivers every polyline on
    // the parcel layer and `extents` gets one bounds per parcel outline.
    host->BeginObjectScan(nullptr, {parcel_layer}, {host::kPolylineKind});
    while (host->NextScanObject(*holder)) extents.push_back(holder->GetRegion()->Bounds());
    host->EndObjectScan();
  }
};

// A function-local static, so the cadastre generation and extent collection happen once, on first
// call, outside every timed loop.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_RegionScansAtEveryParcel(benchmark::State& state) {
  Fixture& f = Shared();
  auto host = f.session->Main();
  auto holder = host->CreateObjectHolder();
  // The layer and kind sets are built once and reused by every scan.
  const host::EnumSetVariant layers{f.parcel_layer};
  const host::EnumSetVariant kinds{host::kPolylineKind};
  std::int64_t delivered = 0;
  for (auto _ : state) {
    for (const auto& extent : f.extents) {
      // One region per stored extent; the scan delivers parcel-layer polylines limited to that
      // region.
      const drawing::SearchRegion region(extent);
      host->BeginObjectScan(&region, layers, kinds);
      while (host->NextScanObject(*holder)) ++delivered;
      host->EndObjectScan();
    }
  }
  state.counters["scans"] = static_cast<double>(f.extents.size());
  // The average count delivered per scan. For example, 3 iterations over 100,000 extents with
  // 1,500,000 deliveries gives 5. `delivered` is cast first so the division is in floating point.
  state.counters["objects_per_scan"] =
      static_cast<double>(delivered) / (state.iterations() * f.extents.size());
}
BENCHMARK(BM_RegionScansAtEveryParcel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TagEveryParcelInsideAScan(benchmark::State& state) {
  Fixture& f = Shared();
  auto host = f.session->Main();
  auto holder = host->CreateObjectHolder();
  // Varies the written values between iterations: the third parcel of round 2 gets "5".
  int round = 0;
  for (auto _ : state) {
    ++round;
    host->BeginObjectScan(nullptr, {f.parcel_layer}, {host::kPolylineKind});
    int number = 0;
    while (host->NextScanObject(*holder)) {
      holder->SetTagName(QStringLiteral("YPARSEL"));
      holder->SetTagValue(QString::number(++number + round));
      // Writes the holder back at the scan's current position while the scan is still open.
      host->UpdateObject(host->GetScanPosition(), *holder);
    }
    host->EndObjectScan();
  }
  // A fixed count, not one tallied from the scan.
  state.counters["updates"] = kParcels;
}
BENCHMARK(BM_TagEveryParcelInsideAScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// A lookup over one small layer with no region (as a neighbourhood lookup per parcel does), in
// a drawing of 270,000 objects: it reads that layer's objects, not the whole drawing.
void BM_ScanOfTheBlockLayerWithoutRegion(benchmark::State& state) {
  Fixture& f = Shared();
  auto host = f.session->Main();
  auto holder = host->CreateObjectHolder();
  const host::EnumSetVariant layers{f.document->FindLayer(QString::fromLatin1(bench::kBlockLayer))};
  std::int64_t delivered = 0;
  for (auto _ : state) {
    host->BeginObjectScan(nullptr, layers, {host::kPolylineKind});
    while (host->NextScanObject(*holder)) ++delivered;
    host->EndObjectScan();
  }
  // Blocks delivered per scan, averaged over the iterations.
  state.counters["blocks"] = static_cast<double>(delivered) / state.iterations();
}
BENCHMARK(BM_ScanOfTheBlockLayerWithoutRegion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
