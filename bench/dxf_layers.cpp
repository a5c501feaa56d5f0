#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "drawing/formats/DrawingFile.h"

// A DXF from a CAD program that puts every entity on a layer of its own (100,000 layers were
// measured at 46 s when each entity looked its layer up among all earlier ones). The load must
// grow linearly with the layer count: the benchmark reports the fitted complexity.

namespace {

QString WriteDxf(const QTemporaryDir& folder, int layers) {
  const QString path = folder.filePath(QStringLiteral("layers-%1.dxf").arg(layers));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QByteArray text = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < layers; ++i) {
    const QByteArray n = QByteArray::number(i);
    text += "  0\nPOINT\n  8\nKATMAN_" + n + "\n 10\n" + QByteArray::number(420000 + i) +
            "\n 20\n4520000\n 30\n0\n";
  }
  text += "  0\nENDSEC\n  0\nEOF\n";
  file.write(text);
  return path;
}

void BM_LoadDxfLayers(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = WriteDxf(folder, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const parvex::drawing::Document document = parvex::drawing::LoadDrawing(path);
    benchmark::DoNotOptimize(document.Layers().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDxfLayers)
    ->RangeMultiplier(4)
    ->Range(6'250, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
