// 100,000 spParselYaz calls, then 100,000 spParselKomsulari calls, in write batches, as block and
// parcel writing and neighbour writing do for a large project.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "data/DataError.h"
#include "data/Instance.h"
#include "data/TDM.h"

namespace {

using parvex::data::Instance;
using parvex::data::TDM;

constexpr int kParcels = 100000;
constexpr int kPerBlock = 50;

void WriteParcelsAndNeighbours(benchmark::State& state, const Instance& instance) {
  for (auto _ : state) {
    state.PauseTiming();
    const QString name =
        QStringLiteral("PVX_bench") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    instance.CreateProject(name);
    auto dm = std::make_unique<TDM>(instance);
    dm->Connect(name);
    state.ResumeTiming();
    {
      TDM::WriteBatch batch(*dm, 2000);
      for (int i = 0; i < kParcels; ++i) {
        const QString ada = QString::number(100 + i / kPerBlock);
        const QString parsel = QString::number(1 + i % kPerBlock);
        dm->CallProcedure(QStringLiteral("spParselYaz"),
                          {12, ada, parsel, QStringLiteral("F21-c-12"), 512.25 + i,
                           QStringLiteral("YENI_PARSEL"), 7, ada, parsel, 96.5});
      }
      batch.Commit();
      for (int i = 0; i < kParcels; ++i) {
        const QString ada = QString::number(100 + i / kPerBlock);
        const int p = i % kPerBlock;
        const QString neighbour = ada + u'/' + QString::number(1 + (p + 1) % kPerBlock);
        dm->CallProcedure(QStringLiteral("spParselKomsulari"),
                          {12, ada, QString::number(1 + p), 1, neighbour, QStringLiteral("K"), 1});
      }
    }
    state.PauseTiming();
    dm.reset();
    instance.DropProject(name);
    state.ResumeTiming();
  }
  state.counters["calls"] = 2.0 * kParcels;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const Instance sqlite = Instance::Parse(QStringLiteral("sqlite://") + dir.path());
  benchmark::RegisterBenchmark("SQLite/100k spParselYaz + 100k spParselKomsulari",
                               [&](benchmark::State& s) { WriteParcelsAndNeighbours(s, sqlite); })
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  const QString pg = qEnvironmentVariable("PARVEX_TEST_PG");
  std::unique_ptr<Instance> postgres;
  if (!pg.isEmpty()) {
    postgres = std::make_unique<Instance>(Instance::Parse(pg));
    benchmark::RegisterBenchmark(
        "PostgreSQL/100k spParselYaz + 100k spParselKomsulari",
        [&](benchmark::State& s) { WriteParcelsAndNeighbours(s, *postgres); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const parvex::data::DataError& e) {
    fprintf(stderr, "bench_data: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
