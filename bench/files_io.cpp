/*
 * Times three things: saving the native drawing to a `.gpkg` path, loading it back, and generating
 * the cadastre itself. A single generated document is built on first use and shared by the save
 * and load benchmarks. Both write into one temporary folder that lasts for the whole process. The
 * load benchmark writes its own file before timing starts, then compares the loaded object count
 * with the source document.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "CadastreGenerator.h"
#include "drawing/formats/DrawingFile.h"

// Load and save of the native file at the scale of a large renewal project: 100,000 parcel
// outlines in blocks of 20, with their block outlines and corner points. Targets: under 3 s each.

namespace {

constexpr int kParcels = 100'000;

// A function-local static, built on first call, so the generation cost never lands inside the save
// or load timings.
const parvex::drawing::Document& Cadastre() {
  static const parvex::drawing::Document document = parvex::bench::GenerateCadastre(kParcels, 1);
  return document;
}

// QTemporaryDir removes the folder and its files when the static is destroyed at exit.
QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

void BM_SaveGeoPackage(benchmark::State& state) {
  const auto& document = Cadastre();
  const QString path = Folder().filePath(QStringLiteral("save.gpkg"));
  for (auto _ : state) parvex::drawing::SaveDrawing(document, path);
  state.counters["objects"] = document.ObjectCount();
}
BENCHMARK(BM_SaveGeoPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadGeoPackage(benchmark::State& state) {
  const auto& document = Cadastre();
  const QString path = Folder().filePath(QStringLiteral("load.gpkg"));
  // Written outside the timed loop, so only `LoadDrawing` is measured.
  parvex::drawing::SaveDrawing(document, path);
  int loaded = 0;
  for (auto _ : state) {
    const parvex::drawing::Document copy = parvex::drawing::LoadDrawing(path);
    loaded = copy.ObjectCount();
    benchmark::DoNotOptimize(loaded);
  }
  // Only the copy from the last iteration is checked; `loaded` keeps just that count.
  if (loaded != document.ObjectCount()) state.SkipWithError("the loaded drawing differs in size");
  state.counters["objects"] = loaded;
}
BENCHMARK(BM_LoadGeoPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GenerateCadastre(benchmark::State& state) {
  for (auto _ : state) {
    auto document = parvex::bench::GenerateCadastre(kParcels, 1);
    benchmark::DoNotOptimize(document);
  }
}
// A single iteration is enough here, since one generation of 100,000 parcels is the whole
// measurement.
BENCHMARK(BM_GenerateCadastre)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
