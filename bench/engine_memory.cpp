// Memory of a large drawing.
//
// BM_DrawingOf100000OutlinesWithIndex: peak memory of the process holding a drawing of 100,000
// parcel outlines of 8 vertices (with the generator's blocks and corner points) and its R-tree.
// Target: under 300 MB peak.
//
// BM_BytesPerObjectByKind: heap bytes each object of a labelled drawing costs, by kind and on
// average (target: 250 bytes or less on average). The drawing is the generated cadastre with the
// texts "Etiket" writes for every parcel (number, owner, quality, areas, locality, tolerance), or
// the drawing file named by PARVEX_BENCH_DRAWING (e.g. the sample's result after every
// operation). Texts held once in the text pool count in the average, not in the figures by kind.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QString>
#include <map>
#include <memory>

#include "CadastreGenerator.h"
#include "drawing/DrawingSession.h"
#include "drawing/SearchRegion.h"
#include "drawing/formats/DrawingFile.h"
#include "host/Host.h"

namespace {

using namespace parvex;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

/// Bytes the allocator has handed out and not taken back.
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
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

/// The generated cadastre with label texts at every parcel's centre, on one layer per item.
drawing::Document LabelledCadastre() {
  drawing::Document document = bench::GenerateCadastre(100'000, 1);
  const char* const kItems[] = {"ETIKET_NO",   "ETIKET_MALIK",  "ETIKET_NITELIK", "ETIKET_ALAN",
                                "ETIKET_FARK", "ETIKET_MEVKII", "ETIKET_TECVIZ"};
  const char* const kOwners[] = {"Ahmet Yılmaz",  "Ayşe Kaya",    "Mehmet Demir", "Fatma Şahin",
                                 "Mustafa Çelik", "Emine Öztürk", "Hasan Aydın",  "Hatice Arslan"};
  const char* const kQualities[] = {"Tarla", "Arsa", "Bahçe", "Kargir Ev", "Bağ", "Mera"};
  int layers[std::size(kItems)];
  for (std::size_t i = 0; i < std::size(kItems); ++i) {
    layers[i] = document.AddLayer(QString::fromLatin1(kItems[i]), 3);
  }
  const int parcel_layer = document.FindLayer(QString::fromLatin1(bench::kParcelLayer));
  const int parcels = static_cast<int>(document.Objects().size());
  for (int position = 0; position < parcels; ++position) {
    const drawing::ObjectData* parcel = document.ObjectAt(position);
    if (parcel == nullptr || parcel->layer != parcel_layer) continue;
    drawing::Vertex centre{};
    for (const drawing::Vertex& v : parcel->path) {
      centre.x += v.x / static_cast<double>(parcel->path.size());
      centre.y += v.y / static_cast<double>(parcel->path.size());
    }
    const double area = 600.0 + static_cast<double>(position % 977) / 7.0;
    const QString texts[] = {parcel->name.Get(),
                             QString::fromUtf8(kOwners[position % std::size(kOwners)]),
                             QString::fromUtf8(kQualities[position % std::size(kQualities)]),
                             QString::number(area, 'f', 2),
                             QString::number(area / 97.0, 'f', 2),
                             QStringLiteral("Mevkii %1").arg(position / 2000),
                             QStringLiteral("T:%1").arg(area / 311.0, 0, 'f', 2)};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      drawing::ObjectData label;
      label.kind = host::kTextKind;
      label.layer = layers[i];
      label.text = texts[i];
      label.height = 1.0;
      label.justification = QStringLiteral("C");
      label.path = {centre};
      document.AddObject(std::move(label));
    }
  }
  return document;
}

void BM_BytesPerObjectByKind(benchmark::State& state) {
  const QString file = qEnvironmentVariable("PARVEX_BENCH_DRAWING");
  for (auto _ : state) {
    const double before = HeapInUse();
    const drawing::Document document =
        file.isEmpty() ? LabelledCadastre() : drawing::LoadDrawing(file);
    const double whole = HeapInUse() - before;
    state.counters["objects"] = document.ObjectCount();
    state.counters["bytes_per_object"] = whole / document.ObjectCount();
    // Each kind alone in a drawing of its own: what its objects cost beside the texts already
    // pooled.
    std::map<int, std::vector<int>> by_kind;
    for (int position = 0; position < static_cast<int>(document.Objects().size()); ++position) {
      if (const drawing::ObjectData* object = document.ObjectAt(position)) {
        by_kind[object->kind].push_back(position);
      }
    }
    for (const auto& [kind, positions] : by_kind) {
      const double start = HeapInUse();
      auto copy = std::make_unique<drawing::Document>();
      for (int position : positions) copy->AddObject(*document.ObjectAt(position));
      const double bytes = HeapInUse() - start;
      state.counters["kind_" + std::to_string(kind) + "_count"] =
          static_cast<double>(positions.size());
      state.counters["kind_" + std::to_string(kind) + "_bytes"] =
          bytes / static_cast<double>(positions.size());
    }
  }
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_BytesPerObjectByKind)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
