// Intersections of neighbouring parcels: 8-vertex outlines that share an edge and overlap by
// 5 cm, at national-grid coordinates. One iteration runs 10,000 intersections, on Clipper paths
// and through the host interface.
#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "geometry/ClipperPaths.h"
#include "geometry/PolygonIntersection.h"
#include "host/Host.h"

namespace {

using parvex::geometry::IntersectPaths;
using parvex::geometry::ToMicrometreGrid;

constexpr int kPairs = 10000;
constexpr double kDepth = 30.0;   // north-south
constexpr double kWidth = 20.05;  // east-west; the next parcel starts 20 m further east

struct Point {
  double x;  // northing
  double y;  // easting
};
using Outline = std::vector<Point>;

/// A parcel with its south-west corner at (x0, y0), clockwise on the map, eight vertices: the
/// corners, a vertex on each straight side and a bend in the north and south sides.
Outline Parcel(double x0, double y0) {
  return {{x0, y0},
          {x0 + kDepth / 2, y0},
          {x0 + kDepth, y0},
          {x0 + kDepth + 0.4, y0 + kWidth / 2},
          {x0 + kDepth, y0 + kWidth},
          {x0 + kDepth / 2, y0 + kWidth},
          {x0, y0 + kWidth},
          {x0 - 0.3, y0 + kWidth / 2}};
}

/// Pairs of east-west neighbours in rows of 100.
std::vector<std::pair<Outline, Outline>> NeighbourPairs() {
  std::vector<std::pair<Outline, Outline>> pairs;
  pairs.reserve(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    const double x0 = 4512000.123 + (i / 100) * 31.0;
    const double y0 = 512000.456 + (i % 100) * 40.0;
    pairs.emplace_back(Parcel(x0, y0), Parcel(x0, y0 + 20.0));
  }
  return pairs;
}

ClipperLib::Paths ToPaths(const Outline& outline) {
  ClipperLib::Path path;
  path.reserve(outline.size());
  for (const Point& p : outline) path.emplace_back(ToMicrometreGrid(p.x), ToMicrometreGrid(p.y));
  return {path};
}

void BM_IntersectPaths10k(benchmark::State& state) {
  const auto pairs = NeighbourPairs();
  for (auto _ : state) {
    std::size_t rings = 0;
    for (const auto& [a, b] : pairs) rings += IntersectPaths(ToPaths(a), ToPaths(b)).size();
    if (rings != pairs.size()) state.SkipWithError("every pair must overlap in one ring");
    benchmark::DoNotOptimize(rings);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_IntersectPaths10k)->Unit(benchmark::kMillisecond);

/// The same pairs through the host interface: objects delivered by a scan of the drawing engine,
/// converted, intersected and turned back into host complex polygons.
void BM_IntersectAreas10k(benchmark::State& state) {
  parvex::drawing::DrawingBuilder builder;
  builder.Layer("PARSEL");
  for (const auto& [a, b] : NeighbourPairs()) {
    for (const Outline* outline : {&a, &b}) {
      parvex::drawing::Path ring;
      for (const Point& p : *outline) ring.push_back({p.x, p.y});
      builder.Outline("1/1", ring);
    }
  }
  const auto host = builder.Session()->Main();
  std::vector<parvex::host::Ref<parvex::host::ICadObj>> objects;
  host->BeginObjectScan(nullptr, {}, {parvex::host::kPolylineKind});
  for (auto holder = host->CreateObjectHolder(); host->NextScanObject(*holder);
       holder = host->CreateObjectHolder()) {
    objects.push_back(holder);
  }
  host->EndObjectScan();

  for (auto _ : state) {
    std::size_t rings = 0;
    for (std::size_t i = 0; i + 1 < objects.size(); i += 2) {
      const auto result = parvex::geometry::IntersectAreas(*host, *objects[i], *objects[i + 1]);
      if (result) rings += result->OuterRings()->Count();
    }
    if (rings != kPairs) state.SkipWithError("every pair must overlap in one ring");
    benchmark::DoNotOptimize(rings);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_IntersectAreas10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
