// "Sınırları Bul" on the sample project, SQLite: boundary extraction (numbering, every shared
// stretch drawn as a piece on "SINIRLAR") and boundary checking (every edge of every parcel of
// type 1 looked up among the pieces, uncovered ones marked on "PGSNR_HATA"). The blocks and
// parcels are written first, untimed. Blocks hold about 20 parcels, so 500 / 2000 / 5000 blocks
// are 10,000 / 40,000 / 100,000 parcels; the cost per parcel should stay flat.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <ctime>
#include <iostream>

#include "QuietWindow.h"
#include "SampleProject.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/boundaries/CheckBoundaries.h"
#include "cadastre/boundaries/ExtractBoundaries.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace {

using namespace parvex;
using bench::QuietWindow;

/// The pieces on "SINIRLAR".
int PiecesDrawn(settings::ModuleContext& context) {
  auto layer = context.host->CreateEnumSet();
  layer->Add(context.layers->FindLayer(QStringLiteral("SINIRLAR")));
  auto holder = context.host->CreateObjectHolder();
  int pieces = 0;
  context.host->BeginObjectScan(nullptr, layer->AsVariant(), {});
  while (context.host->NextScanObject(*holder)) ++pieces;
  context.host->EndObjectScan();
  return pieces;
}

void BM_FindBoundaries(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  int parcels = 0;
  int pieces = 0;
  double extract_cpu_ms = 0;
  double check_cpu_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    const auto instance = data::Instance::Parse(QStringLiteral("sqlite://") + dir.path());
    cli::SampleOptions options;
    options.blocks = blocks;
    cli::Sample sample = cli::MakeSample(options);
    parcels = sample.parcels;
    instance.CreateProject(QStringLiteral("PVX_BENCH"));
    {
      data::TDM fill(instance);
      fill.Connect(QStringLiteral("PVX_BENCH"));
      cli::FillSampleProject(fill, sample, options.seed);
    }
    auto document = std::make_shared<drawing::Document>(std::move(sample.drawing));
    auto session = drawing::DrawingSession::Open(document);
    data::TDM dm(instance);
    QuietWindow window;
    settings::ModuleContext context;
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.dm = &dm;
    context.window = &window;
    settings::OpenProject(context, QStringLiteral("PVX_BENCH"));
    window.SetChecked(QStringLiteral("cbAdaparsel"), true);
    cadastre::RunCheckedOperations(context);
    state.ResumeTiming();

    cadastre::FindOperation(QStringLiteral("sinirlar"))->RunButton(context);

    state.PauseTiming();
    // The two halves apart, for the record: extraction, then checking.
    {
      const std::clock_t a = std::clock();
      cadastre::ExtractBoundaries(context);
      const std::clock_t b = std::clock();
      cadastre::CheckBoundaries(context);
      const std::clock_t c = std::clock();
      extract_cpu_ms = 1000.0 * static_cast<double>(b - a) / CLOCKS_PER_SEC;
      check_cpu_ms = 1000.0 * static_cast<double>(c - b) / CLOCKS_PER_SEC;
    }
    if (window.last_message != QStringLiteral("Sınırlar bulundu...")) {
      state.SkipWithError(window.last_message.toStdString().c_str());
    }
    pieces = PiecesDrawn(context);
    context.ReleaseAll();
    state.ResumeTiming();
  }
  state.counters["parcels"] = parcels;
  state.counters["pieces"] = pieces;
  state.counters["extract_cpu_ms"] = extract_cpu_ms;
  state.counters["check_cpu_ms"] = check_cpu_ms;
  state.counters["us_per_parcel"] = benchmark::Counter(
      parcels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindBoundaries)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// CPU seconds of one call.
template <typename Work>
double CpuSeconds(Work work) {
  const std::clock_t started = std::clock();
  work();
  return static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
}

// "Sınırları Bul" and then "Komşuları Yaz" on a drawing file (PARVEX_BENCH_DRAWING), such as
// a real parcel plan made into a renewal drawing with its streets as one large neighbour
// outline: blocks on YENI_ADA, parcels on YENI_PARSEL, neighbour areas on KOMSU_ALAN. The
// blocks and parcels are written first, untimed, in a project of one neighbourhood.
void BM_FindBoundariesOnDrawing(benchmark::State& state, const QString& file) {
  int parcels = 0;
  int pieces = 0;
  double extract_s = 0, check_s = 0, neighbours_s = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    const auto instance = data::Instance::Parse(QStringLiteral("sqlite://") + dir.path());
    instance.CreateProject(QStringLiteral("PVX_BENCH"));
    auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(file));
    auto session = drawing::DrawingSession::Open(document);
    data::TDM dm(instance);
    dm.Connect(QStringLiteral("PVX_BENCH"));
    QSqlQuery(dm.ConParvex())
        .exec(QStringLiteral("INSERT INTO tblMahalle (TAKBISID) VALUES (777)"));
    QuietWindow window;
    settings::ModuleContext context;
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.dm = &dm;
    context.window = &window;
    settings::OpenProject(context, QStringLiteral("PVX_BENCH"));
    window.roles.SetValue(QStringLiteral("cbLYRYENIADA"), QStringLiteral("YENI_ADA"));
    window.roles.SetValue(QStringLiteral("cbLYRYENIPARSEL"), QStringLiteral("YENI_PARSEL"));
    window.roles.SetValue(QStringLiteral("cbLYRKOMSUALAN"), QStringLiteral("KOMSU_ALAN"));
    window.SetValue(QStringLiteral("cxYmahAdi"), QStringLiteral("777"));
    window.SetValue(QStringLiteral("cxEmahAdi"), QStringLiteral("777"));
    window.SetChecked(QStringLiteral("cbAdaparsel"), true);
    cadastre::RunCheckedOperations(context);
    state.ResumeTiming();

    extract_s = CpuSeconds([&] { cadastre::ExtractBoundaries(context); });
    parcels = context.ParcelCount;
    check_s = CpuSeconds([&] { cadastre::CheckBoundaries(context); });
    neighbours_s =
        CpuSeconds([&] { cadastre::FindOperation(QStringLiteral("komsu"))->RunButton(context); });

    state.PauseTiming();
    pieces = PiecesDrawn(context);
    context.ReleaseAll();
    state.ResumeTiming();
  }
  state.counters["parcels"] = parcels;
  state.counters["pieces"] = pieces;
  state.counters["extract_cpu_ms"] = 1000 * extract_s;
  state.counters["check_cpu_ms"] = 1000 * check_s;
  state.counters["neighbours_cpu_ms"] = 1000 * neighbours_s;
  std::cerr << "boundaries_cpu_s=" << extract_s + check_s << " neighbours_cpu_s=" << neighbours_s
            << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString file = qEnvironmentVariable("PARVEX_BENCH_DRAWING");
  if (!file.isEmpty()) {
    benchmark::RegisterBenchmark("BM_FindBoundariesOnDrawing", BM_FindBoundariesOnDrawing, file)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
