// The review tabs on a project of 100,000 parcels and 400,000 neighbour rows (SQLite, or the
// server of PARVEX_BENCH_INSTANCE), with the main
// window offscreen: showing the tab "Kontrol" (both lists read again and their first rows
// painted), the rest of the rows arriving between events, filtering and sorting a column (with
// all rows there, and asked for at once after the tab was shown), and zooming the drawing to a
// parcel.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "CadastreGenerator.h"
#include "cadastre/review/ZoomToParcel.h"
#include "data/Connections.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/Document.h"
#include "drawing/DrawingSession.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "ui/TfrmKadGun.h"
#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridView.h"

namespace parvex {
namespace {

// PARVEX_BENCH_PARCELS sets a smaller project for profiling.
const int kParcels = qEnvironmentVariableIntValue("PARVEX_BENCH_PARCELS") > 0
                         ? qEnvironmentVariableIntValue("PARVEX_BENCH_PARCELS")
                         : 100'000;
// On a server the project gets a name of its own and is dropped when the program ends.
const QString kProject =
    qEnvironmentVariableIsSet("PARVEX_BENCH_INSTANCE")
        ? QStringLiteral("PVX_REVIEW_BENCH_%1").arg(QCoreApplication::applicationPid())
        : QStringLiteral("PVX_REVIEW");

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_review";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: its post-routines would run after Qt SQL's own statics are gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

/// The project rows as the neighbour operation would leave them: parcel i (from 0) is block
/// i / 20 + 1, parcel i % 20 + 1, with four neighbour rows.
void FillProject(const data::Instance& instance, const QString& project) {
  data::ScopedConnection connection(instance, instance.GetBackend() == data::Backend::SQLite
                                                  ? instance.SqliteFile(project)
                                                  : project);
  QSqlDatabase& db = connection.Open(QStringLiteral("bench"));
  const QString numbers =
      QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
          .arg(kParcels - 1);
  const QString statements[] = {
      numbers + QStringLiteral(
                    "INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA, YUZOLCUM, ONAY) "
                    "SELECT i + 1, CAST(i / 20 + 1 AS TEXT), CAST(i % 20 + 1 AS TEXT), 'PARSEL', "
                    "400.0 + (i * 37) % 500, (i % 7 = 0) FROM n"),
      numbers +
          QStringLiteral(
              "INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
              "SELECT i + 1, CAST(i / 20 + 1 AS TEXT) || '/' || CAST((i % 20 + 1 + k) % 20 + 1 "
              "AS TEXT), k + 1, CASE k WHEN 0 THEN 'K' WHEN 1 THEN 'D' WHEN 2 THEN 'G' ELSE "
              "'B' END, 1 FROM n CROSS JOIN (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL "
              "SELECT 2 UNION ALL SELECT 3) m ORDER BY i, k")};
  for (const QString& sql : statements) {
    QSqlQuery query(db);
    if (!query.exec(sql))
      throw std::runtime_error(data::DriverMessage(query.lastError()).toStdString());
  }
}

struct World {
  QTemporaryDir folder;
  data::Instance instance;
  std::shared_ptr<drawing::Document> document;
  std::shared_ptr<drawing::DrawingSession> session;
  settings::ModuleContext module;
  ui::TfrmKadGun* window = nullptr;
  QTabWidget* pages = nullptr;
  ui::grid::GridView* parcels = nullptr;
  ui::grid::GridView* boundaries = nullptr;

  World() {
    App();
    // PARVEX_BENCH_INSTANCE=postgresql://user@host:port measures on a server.
    const QString url = qEnvironmentVariable("PARVEX_BENCH_INSTANCE");
    instance =
        data::Instance::Parse(url.isEmpty() ? QStringLiteral("sqlite://") + folder.path() : url);
    instance.CreateProject(kProject);
    FillProject(instance, kProject);
    document = std::make_shared<drawing::Document>(bench::GenerateCadastre(kParcels, 1));
    session = drawing::DrawingSession::Open(document);
    module.host = session->Main();
    module.layers = session->Layers();
    module.math = session->Math();
    module.selection = session->SelectionSet();
    module.AdoptDataModule(std::make_shared<data::TDM>(instance));
    window = new ui::TfrmKadGun(module);
    window->show();
    if (!settings::OpenProject(module, kProject)) throw std::runtime_error("project not opened");
    pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    parcels = window->findChild<ui::grid::GridView*>(QStringLiteral("GridParselListe"));
    boundaries = window->findChild<ui::grid::GridView*>(QStringLiteral("GridKomsuListe"));
    QCoreApplication::processEvents();
  }

  /// Shows "Kontrol" afresh, its lists read again.
  void ShowReviewTab() {
    pages->setCurrentIndex(0);
    QCoreApplication::processEvents();
    pages->setCurrentIndex(3);
  }

  bool RowsPending() const { return parcels->rowsPending() || boundaries->rowsPending(); }

  /// Lets the window run its events until every row of both lists has arrived.
  void AwaitAllRows() {
    while (RowsPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  /// "Kontrol" shown with every row of both lists there and no filter or sort.
  void ShowAllRows() {
    for (ui::grid::GridView* grid : {parcels, boundaries}) {
      grid->filterModel()->setFilter(ui::grid::FilterNode());
      grid->table()->sortByColumn(-1, Qt::AscendingOrder);
    }
    ShowReviewTab();
    AwaitAllRows();
  }

  int Column(ui::grid::GridView& grid, const QString& caption) {
    for (int c = 0; c < grid.columnCount(); ++c)
      if (grid.columnCaption(c) == caption) return c;
    return -1;
  }
};

World& Shared() {
  static World* world = [] {
    auto* made = new World();  // lives until the program ends
    if (made->instance.GetBackend() == data::Backend::PostgreSQL) {
      std::atexit([] {
        try {
          Shared().module.dm->Disconnect();
          Shared().instance.DropProject(kProject);
        } catch (const std::exception& e) {
          fprintf(stderr, "%s stays on the server: %s\n", qPrintable(kProject), e.what());
        }
      });
    }
    return made;
  }();
  return *world;
}

/// Shows "Kontrol" (both lists read again) until its first rows are painted.
void BM_ShowReviewTab(benchmark::State& state) {
  World& w = Shared();
  int parcels_shown = 0;
  int boundaries_shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.AwaitAllRows();
    w.pages->setCurrentIndex(0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    w.pages->setCurrentIndex(3);
    w.parcels->table()->viewport()->repaint();
    parcels_shown = w.parcels->rowCount();
    boundaries_shown = w.boundaries->rowCount();
  }
  w.AwaitAllRows();
  state.counters["parcels_first"] = parcels_shown;
  state.counters["boundaries_first"] = boundaries_shown;
  state.counters["parcels"] = w.parcels->rowCount();
  state.counters["boundaries"] = w.boundaries->rowCount();
}
BENCHMARK(BM_ShowReviewTab)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Shows "Kontrol" and lets the window run until every row of both lists has arrived; counts
/// the window's event-loop turns meanwhile (each a moment when it answers the user) and the
/// longest of them.
void BM_ShowReviewTabAllRows(benchmark::State& state) {
  World& w = Shared();
  int turns = 0;
  qint64 longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.AwaitAllRows();
    w.pages->setCurrentIndex(0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    w.pages->setCurrentIndex(3);
    w.parcels->table()->viewport()->repaint();
    turns = 0;
    longest = 0;
    while (w.RowsPending()) {
      QElapsedTimer turn;
      turn.start();
      QCoreApplication::processEvents();
      longest = std::max(longest, turn.elapsed());
      ++turns;
    }
  }
  state.counters["turns"] = turns;
  state.counters["longest_turn_ms"] = static_cast<double>(longest);
  state.counters["boundaries"] = w.boundaries->rowCount();
}
BENCHMARK(BM_ShowReviewTabAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A filter asked for right after "Kontrol" was shown: it waits for the rows still to come.
void BM_FilterBoundariesAtOnce(benchmark::State& state) {
  World& w = Shared();
  const int field = w.boundaries->fieldIndex(QStringLiteral("YON"));
  auto* filter = w.boundaries->filterModel();
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    filter->setColumnFilter(field, std::nullopt);
    w.AwaitAllRows();
    w.ShowReviewTab();
    state.ResumeTiming();
    filter->setColumnFilter(field,
                            ui::grid::FilterNode::Condition(field, ui::grid::FilterOperator::Equal,
                                                            {QStringLiteral("D")}));
    w.boundaries->table()->viewport()->repaint();
    shown = w.boundaries->rowCount();
  }
  filter->setColumnFilter(field, std::nullopt);
  state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_FilterBoundariesAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Filters the 400,000 boundary rows by one direction and then drops the filter.
void BM_FilterBoundaries(benchmark::State& state) {
  World& w = Shared();
  w.ShowAllRows();
  const int field = w.boundaries->fieldIndex(QStringLiteral("YON"));
  auto* filter = w.boundaries->filterModel();
  int shown = 0;
  for (auto _ : state) {
    filter->setColumnFilter(field,
                            ui::grid::FilterNode::Condition(field, ui::grid::FilterOperator::Equal,
                                                            {QStringLiteral("D")}));
    w.boundaries->table()->viewport()->repaint();
    shown = w.boundaries->rowCount();
    state.PauseTiming();
    filter->setColumnFilter(field, std::nullopt);
    state.ResumeTiming();
  }
  state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_FilterBoundaries)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Sorts the 400,000 boundary rows by the neighbour name, one way and the other.
void BM_SortBoundaries(benchmark::State& state) {
  World& w = Shared();
  w.ShowAllRows();
  const int column = w.Column(*w.boundaries, QStringLiteral("Komşu Adı"));
  bool ascending = true;
  for (auto _ : state) {
    w.boundaries->table()->sortByColumn(column,
                                        ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    w.boundaries->table()->viewport()->repaint();
    ascending = !ascending;
  }
}
BENCHMARK(BM_SortBoundaries)->Unit(benchmark::kMillisecond)->Iterations(4);

/// Sorts the 100,000 parcels by their area.
void BM_SortParcels(benchmark::State& state) {
  World& w = Shared();
  w.ShowAllRows();
  const int column = w.Column(*w.parcels, QStringLiteral("Yüzölçüm"));
  bool ascending = true;
  for (auto _ : state) {
    w.parcels->table()->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    w.parcels->table()->viewport()->repaint();
    ascending = !ascending;
  }
}
BENCHMARK(BM_SortParcels)->Unit(benchmark::kMillisecond)->Iterations(4);

/// Zooms the drawing of 100,000 parcel outlines to one parcel, as the button column does.
void BM_ZoomToParcel(benchmark::State& state) {
  World& w = Shared();
  int row = 0;
  int found = 0;
  for (auto _ : state) {
    const int block = (row * 7919) % kParcels / 20 + 1;
    const int number = (row * 7919) % 20 + 1;
    found += cadastre::review::ZoomToParcel(
        *w.module.host, *w.module.layers, host::kPolylineKind,
        cadastre::review::ParcelName(QString::number(block), QString::number(number)),
        QStringLiteral("PARSEL"));
    ++row;
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_ZoomToParcel)->Unit(benchmark::kMillisecond)->Iterations(20);

/// Reading the two lists whole (the data side), behind the grids: run last.
void BM_ReadLists(benchmark::State& state) {
  World& w = Shared();
  data::TDM& dm = *w.module.dm;
  const bool boundaries = state.range(0) == 1;
  for (auto _ : state) {
    data::Dataset& list = boundaries ? dm.qrKomsuListe() : dm.qrParselListe();
    list.Close();
    list.Open();
    benchmark::DoNotOptimize(list.RecordCount());
  }
  state.SetLabel(boundaries ? "qrKomsuListe" : "qrParselListe");
}
BENCHMARK(BM_ReadLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace parvex

BENCHMARK_MAIN();
