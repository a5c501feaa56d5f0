// 100,000 spParselYaz calls, then 100,000 spParselKomsulari calls, in write batches, as block and
// parcel writing and neighbour writing do for a large project. On PostgreSQL three ways: one round
// trip per call through the Qt driver, the libpq writer one call at a time, and calls in flight;
// the ratio of each to the SQLite figure is printed at the end.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "data/DataError.h"
#include "data/Instance.h"
#include "data/TDM.h"

namespace {

using parvex::data::DataError;
using parvex::data::Instance;
using parvex::data::Params;
using parvex::data::TDM;

// With 50 parcels per block, block numbers run from 100 to 2099.
constexpr int kParcels = 100000;
constexpr int kPerBlock = 50;

// How the PostgreSQL calls travel (SQLite ignores it).
enum class Calls { OneRoundTrip, Writer, InFlight };

// Mean seconds per benchmark label, read by main after all runs to print ratios against SQLite.
std::map<std::string, double> g_seconds;

void WriteParcelsAndNeighbours(benchmark::State& state, const Instance& instance, Calls calls,
                               const std::string& label) {
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString name =
        QStringLiteral("PVX_bench") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    instance.CreateProject(name);
    auto dm = std::make_unique<TDM>(instance);
    dm->Connect(name);
    // Window 0 for one round trip per call, 256 for the other ways; SQLite runs as Writer and so
    // gets 256.
    dm->SetCallWindow(calls == Calls::OneRoundTrip ? 0 : 256);
    int failed = 0;
    // In flight, errors arrive in the callback and are only counted; otherwise each call completes
    // before the next starts.
    auto call = [&](const QString& procedure, const Params& values) {
      if (calls == Calls::InFlight) {
        dm->CallProcedureLater(procedure, values, [&failed](const DataError* e) { failed += !!e; });
      } else {
        dm->CallProcedure(procedure, values);
      }
    };
    // This wall-clock start feeds the ratio table, apart from the library's own timer.
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    {
      TDM::WriteBatch batch(*dm, 2000);
      for (int i = 0; i < kParcels; ++i) {
        // For example i = 123 gives block 102, parcel 24.
        const QString ada = QString::number(100 + i / kPerBlock);
        const QString parsel = QString::number(1 + i % kPerBlock);
        call(QStringLiteral("spParselYaz"),
             {12, ada, parsel, QStringLiteral("F21-c-12"), 512.25 + i,
              QStringLiteral("YENI_PARSEL"), 7, ada, parsel, 96.5});
      }
      // Parcels are committed before their neighbour rows are written.
      batch.Commit();
      for (int i = 0; i < kParcels; ++i) {
        const QString ada = QString::number(100 + i / kPerBlock);
        const int p = i % kPerBlock;
        // Each parcel's neighbour is the next parcel of its block, wrapping around: i = 49 writes
        // parcel 50 with neighbour 100/1.
        const QString neighbour = ada + u'/' + QString::number(1 + (p + 1) % kPerBlock);
        call(QStringLiteral("spParselKomsulari"),
             {12, ada, QString::number(1 + p), 1, neighbour, QStringLiteral("K"), 1});
      }
      // Outstanding calls are flushed before the commit, so their callbacks have counted any
      // refusals by the check below.
      dm->FlushCalls();
      batch.Commit();
    }
    state.PauseTiming();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed > 0) state.SkipWithError("calls were refused");
    // The data module goes before the project is dropped.
    dm.reset();
    instance.DropProject(name);
    state.ResumeTiming();
  }
  // Each iteration makes 2 * 100,000 = 200,000 calls.
  state.counters["calls"] = 2.0 * kParcels;
  // With one iteration this is simply that iteration's seconds.
  g_seconds[label] = seconds / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // The temporary folder and the SQLite instance live for the whole run.
  const Instance sqlite = Instance::Parse(QStringLiteral("sqlite://") + dir.path());
  benchmark::RegisterBenchmark(
      "SQLite/100k spParselYaz + 100k spParselKomsulari",
      [&](benchmark::State& s) { WriteParcelsAndNeighbours(s, sqlite, Calls::Writer, "SQLite"); })
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  const QString pg = qEnvironmentVariable("PARVEX_TEST_PG");
  // Kept alive in main because the registered lambdas capture it by reference.
  std::unique_ptr<Instance> postgres;
  if (!pg.isEmpty()) {
    postgres = std::make_unique<Instance>(Instance::Parse(pg));
    const std::pair<Calls, const char*> ways[] = {
        {Calls::OneRoundTrip, "PostgreSQL one round trip per call"},
        {Calls::Writer, "PostgreSQL writer, one call at a time"},
        {Calls::InFlight, "PostgreSQL calls in flight"}};
    for (const auto& [calls, label] : ways) {
      const std::string title = std::string(label) + "/100k spParselYaz + 100k spParselKomsulari";
      benchmark::RegisterBenchmark(
          title.c_str(),
          [&, calls = calls, label = std::string(label)](benchmark::State& s) {
            WriteParcelsAndNeighbours(s, *postgres, calls, label);
          })
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  // A data error from any benchmark ends the run with exit code 1 and no ratio table.
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const parvex::data::DataError& e) {
    fprintf(stderr, "bench_data: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  const auto sqlite_seconds = g_seconds.find("SQLite");
  // Ratios are printed only when SQLite ran with a positive time; 12 s against 4 s prints 3.00x.
  if (sqlite_seconds != g_seconds.end() && sqlite_seconds->second > 0) {
    for (const auto& [label, seconds] : g_seconds) {
      if (label == "SQLite") continue;
      std::printf("%-40s %7.2f s  %5.2fx SQLite (%.2f s)\n", label.c_str(), seconds,
                  seconds / sqlite_seconds->second, sqlite_seconds->second);
    }
  }
  return 0;
}
