// The renewal report of the sample project after every batch step has run on it (not timed):
// collecting the findings and the parcels, then writing bulgular.gpkg, bulgular.csv and the
// block pages into a new folder (timed). Blocks hold about 20 parcels, so 500 / 5000 blocks are
// 10,000 / 100,000 parcels. Target on 100,000 parcels: under 30 s and under 1 GB; the counter
// `peak_rss_mb` is the process's peak resident memory after the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "QuietWindow.h"
#include "SampleProject.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "report/Report.h"
#include "report/WriteReport.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"

namespace {

using namespace parvex;

struct Prepared {
  QTemporaryDir dir;
  data::Instance instance = data::Instance::Parse(QStringLiteral("sqlite:///tmp"));
  std::shared_ptr<drawing::Document> document;
  std::shared_ptr<drawing::DrawingSession> session;
  std::unique_ptr<data::TDM> dm;
  bench::QuietWindow window;
  settings::ModuleContext context;
  int parcels = 0;
  ~Prepared() {
    context.ReleaseAll();
    dm.reset();
  }
};

std::map<int, std::unique_ptr<Prepared>>& Cache() {
  static std::map<int, std::unique_ptr<Prepared>> cache;
  return cache;
}

/// A sample project with the whole batch run on it, opened as the window opens it.
Prepared& PreparedSample(int blocks) {
  auto& slot = Cache()[blocks];
  if (slot) return *slot;
  slot = std::make_unique<Prepared>();
  Prepared& p = *slot;
  p.instance = data::Instance::Parse(QStringLiteral("sqlite://") + p.dir.path());
  const QString project = QStringLiteral("PVX_BENCH_REPORT");
  cli::SampleOptions options;
  options.blocks = blocks;
  cli::Sample sample = cli::MakeSample(options);
  p.parcels = sample.parcels;
  p.instance.CreateProject(project);
  {
    data::TDM fill(p.instance);
    fill.Connect(project);
    cli::FillSampleProject(fill, sample, options.seed);
  }
  p.document = std::make_shared<drawing::Document>(std::move(sample.drawing));
  p.session = drawing::DrawingSession::Open(p.document);
  p.dm = std::make_unique<data::TDM>(p.instance);
  p.context.host = p.session->Main();
  p.context.layers = p.session->Layers();
  p.context.math = p.session->Math();
  p.context.selection = p.session->SelectionSet();
  p.context.dm = p.dm.get();
  p.context.window = &p.window;
  settings::OpenProject(p.context, project);
  for (const auto& operation : cadastre::Operations()) {
    if (!operation.batch_box.isEmpty()) p.window.SetChecked(operation.batch_box, true);
  }
  cadastre::RunCheckedOperations(p.context);
  return p;
}

void BM_Report(benchmark::State& state) {
  Prepared& p = PreparedSample(static_cast<int>(state.range(0)));
  int run = 0;
  std::size_t findings = 0;
  for (auto _ : state) {
    const QString out = p.dir.filePath(QStringLiteral("rapor_%1").arg(++run));
    report::Report collected =
        report::CollectReport(*p.session->Main(), *p.session->Layers(), *p.dm);
    report::WriteReport(collected, out);
    findings = collected.findings.size() + collected.unplaced.size();
    state.PauseTiming();
    QDir(out).removeRecursively();
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["parcels"] = p.parcels;
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_Report)->Arg(500)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Cache().clear();
  benchmark::Shutdown();
  return 0;
}
