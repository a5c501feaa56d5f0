// Boundary typing and neighbour writing on a generated grid cadastre with its boundary pieces
// already on "SINIRLAR", as boundary extraction leaves them: "Tabakadan Sınır Belirle" with one
// type line on each piece across the seven type layers, and "Komşuları Yaz" (block and parcel
// neighbours). Blocks of 2 x 10 parcels touch each other; four neighbour areas ring the grid.
// 20x25 / 40x50 / 50x50 / 50x100 blocks are 10,000 / 40,000 / 50,000 / 100,000 parcels; the cost
// per row should stay flat. PostgreSQL runs too when PARVEX_TEST_PG names a server; the
// PostgreSQL/SQLite ratio of each size is printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <ctime>

#include "BackendRatios.h"

#include "cadastre/neighbours/BoundaryTypes.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace {

using namespace parvex;

// Fed by `Neighbours` with wall-clock seconds per backend and size; printed once in `main` after
// every run.
bench::BackendRatios g_ratios;

// A window that shows nothing. It counts log lines, keeps the last message or error so runs can
// compare it with the expected text, answers yes to every question, and stores checks and values
// in hashes.
class QuietWindow : public settings::WindowState {
 public:
  void AddLog(const QString&) override { ++log_lines; }
  void ClearLog() override {}
  void SetStatus(int, const QString&) override {}
  void ShowMessage(const QString& text) override { last_message = text; }
  void ShowError(const QString& text) override { last_message = text; }
  bool AskYesNo(const QString&) override { return true; }
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  // Controls never set read as false, and as an empty string in `Value`, since `QHash::value`
  // returns a default.
  bool IsChecked(const QString& control) const override { return checks.value(control); }
  void SetChecked(const QString& control, bool checked) override { checks[control] = checked; }
  QString Value(const QString& control) const override { return values.value(control); }
  void SetValue(const QString& control, const QString& value) override { values[control] = value; }
  settings::RoleControls& Roles() override { return roles; }

  QHash<QString, bool> checks;
  QHash<QString, QString> values;
  settings::RoleControls roles;
  QString last_message;
  int log_lines = 0;
};

// Paired by index with `kTypeRoles`: the constructor binds role `t` to layer `t`.
const char* const kTypeLayers[] = {"T_SABIT",   "T_BELIRSIZ", "T_CEKISMELI", "T_DEGISEBILIR",
                                   "T_GECERLI", "T_GECSAY",   "T_DEPREM"};
const char* const kTypeRoles[] = {"SABITSINIR",       "BELIRSIZSINIR", "CEKISMELISINIR",
                                  "DEGISEBILIRSINIR", "GECERLISINIR",  "GECERLISAYSINIR",
                                  "DEPREMSINIR"};

/// The grid: `rows` x `cols` blocks of 2 x 10 parcels of 30 m x 20 m.
struct Grid {
  drawing::DrawingBuilder drawing;
  QStringList parcel_names;
  // The number of boundary pieces drawn on "SINIRLAR".
  int pieces = 0;
};

std::unique_ptr<Grid> MakeGrid(int block_rows, int block_cols) {
  auto grid = std::make_unique<Grid>();
  drawing::DrawingBuilder& b = grid->drawing;
  // Each block row holds 2 parcel rows and each block column 10 parcel columns.
  const int rows = block_rows * 2;
  const int cols = block_cols * 10;
  // A 1-based, row-major parcel number across the whole grid: with 250 columns, r=1 and c=3 give
  // 254.
  const auto number = [&](int r, int c) { return QString::number(r * cols + c + 1); };
  // A four-vertex rectangle with x as its first coordinate.
  const auto box = [](double x0, double y0, double x1, double y1) {
    return drawing::Path{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  b.Layer("ADA");
  for (int br = 0; br < block_rows; ++br) {
    for (int bc = 0; bc < block_cols; ++bc) {
      // Blocks are numbered row-major from 1. Each spans 60 m in x and 200 m in y, matching 2 × 30
      // m and 10 × 20 m parcels.
      b.Outline(QString::number(br * block_cols + bc + 1),
                box(br * 60.0, bc * 200.0, br * 60.0 + 60, bc * 200.0 + 200));
    }
  }
  b.Layer("PARSEL");
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // The name is block/parcel. With 25 block columns, r=3 and c=12 give block 1·25+1+1=27 and
      // parcel 1·10+2+1=13, so the name is "27/13".
      const QString name = QStringLiteral("%1/%2")
                               .arg((r / 2) * block_cols + c / 10 + 1)
                               .arg((r % 2) * 10 + c % 10 + 1);
      grid->parcel_names << name;
      b.Outline(name, box(r * 30.0, c * 20.0, r * 30.0 + 30, c * 20.0 + 20))
          .Tag("YPARSEL", number(r, c));
    }
  }
  const double top = rows * 30.0;
  const double right = cols * 20.0;
  b.Layer("KOMSU");
  // Four 10 m strips ring the grid, tagged N1 to N4; the south and north strips reach 10 m past
  // the west and east edges.
  b.Outline("Güney", box(-10, -10, 0, right + 10)).Tag("KOMSU", "N1");
  b.Outline("Kuzey", box(top, -10, top + 10, right + 10)).Tag("KOMSU", "N2");
  b.Outline("Batı", box(0, -10, top, 0)).Tag("KOMSU", "N3");
  b.Outline("Doğu", box(0, right, top, right + 10)).Tag("KOMSU", "N4");

  // A boundary segment: its name, the owning parcel's number and its two endpoints.
  struct Piece {
    QString name, owner;
    drawing::Vertex a, b;
  };
  std::vector<Piece> pieces;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const QString owner = number(r, c);
      const double x0 = r * 30.0, x1 = x0 + 30, y0 = c * 20.0, y1 = y0 + 20;
      // Each shared edge is emitted once, by the parcel with the lower row or column, and named
      // after the neighbour across it. Grid-edge pieces are named after the neighbouring strip
      // instead. For 40 × 250 parcels this gives 9,960 + 9,750 + 500 + 80 = 20,290 pieces.
      if (c + 1 < cols)
        pieces.push_back({"P" + number(r, c + 1) + "WD", owner, {x1, y1}, {x0, y1}});
      if (r + 1 < rows)
        pieces.push_back({"P" + number(r + 1, c) + "WK", owner, {x1, y0}, {x1, y1}});
      if (r == 0) pieces.push_back({"KN1WG", owner, {x0, y0}, {x0, y1}});
      if (r == rows - 1) pieces.push_back({"KN2WK", owner, {x1, y0}, {x1, y1}});
      if (c == 0) pieces.push_back({"KN3WB", owner, {x0, y0}, {x1, y0}});
      if (c == cols - 1) pieces.push_back({"KN4WD", owner, {x1, y1}, {x0, y1}});
    }
  }
  b.Layer("SINIRLAR", 5);
  // Each piece carries a tag named after its owner's number, with an empty value.
  for (const Piece& p : pieces) b.Polyline(p.name, {p.a, p.b}).Tag(p.owner, "");
  grid->pieces = static_cast<int>(pieces.size());
  for (const char* layer : kTypeLayers) b.Layer(layer);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const auto along = [&](double t) {
      // Linear interpolation from `a` to `b`.
      return drawing::Vertex{p.a.x + (p.b.x - p.a.x) * t, p.a.y + (p.b.y - p.a.y) * t};
    };
    // Each type line runs from 10% to 90% along its piece, so it lies on the piece without
    // reaching its ends. The seven type layers are used in turn, one per piece.
    b.Layer(kTypeLayers[i % 7]).Line("", along(0.1), along(0.9));
  }
  return grid;
}

/// A project with the grid's parcels in `tblParsel`, the module context over the grid and the
/// layer roles set.
struct Setup {
  // Creates a fresh project, writes the grid's parcels into it and wires the module context to the
  // grid's session with the layer roles filled in.
  Setup(const data::Instance& instance, int block_rows, int block_cols)
      : instance(instance), grid(MakeGrid(block_rows, block_cols)) {
    // A random suffix, so repeated setups on the same instance get distinct project names.
    name = QStringLiteral("PVX_bn") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    instance.CreateProject(name);
    dm = std::make_unique<data::TDM>(instance);
    dm->Connect(name);
    QSqlDatabase db = dm->ConParvex();
    // One transaction covers all the inserts.
    db.transaction();
    QSqlQuery insert(db);
    // Rows are inserted 1,000 per statement: 10,000 parcels take 10 statements, and `std::min`
    // shortens the last batch.
    for (qsizetype i = 0; i < grid->parcel_names.size(); i += 1000) {
      QStringList values;
      for (qsizetype j = i; j < std::min(i + 1000, grid->parcel_names.size()); ++j) {
        const QStringList parts = grid->parcel_names[j].split('/');
        // The first value, 222, is the same as the `cxYmahAdi` value set below.
        values << QStringLiteral("(222, '%1', '%2', 1)").arg(parts[0], parts[1]);
      }
      insert.exec("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PARSELTIP) VALUES " +
                  values.join(','));
    }
    db.commit();
    dm->tblListeLayer().Open();
    session = grid->drawing.Session();
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.dm = dm.get();
    context.window = &window;
    context.LoadLayerList();
    window.roles.SetValue("cbLYRYENIADA", "ADA");
    window.roles.SetValue("cbLYRYENIPARSEL", "PARSEL");
    window.roles.SetValue("cbLYRKOMSUALAN", "KOMSU");
    for (int t = 0; t < 7; ++t) {
      window.roles.SetText(QStringLiteral("cxLYR") + kTypeRoles[t], kTypeLayers[t]);
    }
    window.values.insert("cxYmahAdi", "222");
    context.BuildLayerSets();
  }
  // The context is released and the data manager closed before the project is dropped. Any error
  // from the drop is swallowed, so the destructor never throws.
  ~Setup() {
    context.ReleaseAll();
    dm.reset();
    try {
      instance.DropProject(name);
    } catch (...) {
    }
  }
  // Returns -1 when the query yields no row.
  int Count(const QString& table) {
    QSqlQuery q(dm->ConParvex());
    q.exec("SELECT COUNT(*) FROM " + table);
    return q.next() ? q.value(0).toInt() : -1;
  }

  data::Instance instance;
  QString name;
  std::unique_ptr<Grid> grid;
  std::unique_ptr<data::TDM> dm;
  std::shared_ptr<drawing::DrawingSession> session;
  QuietWindow window;
  settings::ModuleContext context;
};

// Each iteration builds a fresh grid and project with timing paused, times only the boundary
// typing, then checks the final message.
void BoundaryTypes(benchmark::State& state, const data::Instance& instance) {
  int pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Setup setup(instance, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pieces = setup.grid->pieces;
    state.ResumeTiming();
    cadastre::AssignBoundaryTypesFromLayers(setup.context);
    state.PauseTiming();
    if (setup.window.last_message != QStringLiteral("Tabakadan sınırlar alındı...")) {
      state.SkipWithError(setup.window.last_message.toStdString().c_str());
    }
    state.ResumeTiming();
  }
  state.counters["pieces"] = pieces;
  // Pieces per iteration divided by the measured time.
  state.counters["pieces_per_s"] =
      benchmark::Counter(pieces, benchmark::Counter::kIsIterationInvariantRate);
}

void Neighbours(benchmark::State& state, const std::string& backend,
                const data::Instance& instance) {
  double seconds = 0;
  int rows = 0;
  int parcels = 0;
  double block_cpu = 0, parcel_cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Setup setup(instance, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    parcels = setup.grid->parcel_names.size();
    // Boundary typing runs while timing is paused, so only the two neighbour-writing steps are
    // measured.
    cadastre::AssignBoundaryTypesFromLayers(setup.context);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    // `std::clock` gives the process CPU time of each phase separately, alongside the wall time
    // from the timer.
    const std::clock_t start = std::clock();
    cadastre::WriteBlockNeighbours(setup.context);
    const std::clock_t blocks_done = std::clock();
    cadastre::WriteParcelNeighbours(setup.context);
    const std::clock_t parcels_done = std::clock();
    seconds = timer.nsecsElapsed() / 1e9;
    state.PauseTiming();
    block_cpu = double(blocks_done - start) / CLOCKS_PER_SEC;
    parcel_cpu = double(parcels_done - blocks_done) / CLOCKS_PER_SEC;
    // The total row count of both neighbour tables.
    rows = setup.Count("tblParselKomsu") + setup.Count("tblAdaKomsu");
    if (setup.window.Failures() > 0 ||
        setup.window.last_message != QStringLiteral("Parsel komşuları yazıldı.")) {
      state.SkipWithError(setup.window.last_message.toStdString().c_str());
    }
    state.ResumeTiming();
  }
  // Uses the last iteration's values. The label includes the parcel count, so SQLite and
  // PostgreSQL runs of one size share a key.
  g_ratios.Note(backend, "Komsulari Yaz " + std::to_string(parcels) + " parcels", seconds);
  state.counters["parcels"] = parcels;
  state.counters["rows"] = rows;
  state.counters["cpu_s_blocks"] = block_cpu;
  state.counters["cpu_s_parcels"] = parcel_cpu;
  state.counters["rows_per_s"] =
      benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}

// Registers both benchmarks for one backend at four grid sizes; each lambda holds its own copy of
// the instance.
void Register(const std::string& backend, const data::Instance& instance) {
  const auto sizes = [](benchmark::internal::Benchmark* b) {
    // Each pair is block rows and block columns.
    b->Args({20, 25})->Args({40, 50})->Args({50, 50})->Args({50, 100});
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  sizes(benchmark::RegisterBenchmark(
      (backend + "/TabakadanSinirBelirle").c_str(),
      [instance](benchmark::State& s) { BoundaryTypes(s, instance); }));
  sizes(benchmark::RegisterBenchmark(
      (backend + "/KomsulariYaz").c_str(),
      [backend, instance](benchmark::State& s) { Neighbours(s, backend, instance); }));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // The SQLite files live in a temporary folder that lasts until `main` returns, past every run.
  Register("SQLite", data::Instance::Parse(QStringLiteral("sqlite://") + dir.path()));
  const QString pg = qEnvironmentVariable("PARVEX_TEST_PG");
  // The PostgreSQL variants are registered only when the variable names a server.
  if (!pg.isEmpty()) Register("PostgreSQL", data::Instance::Parse(pg));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Printed after all benchmarks finish, so both backends' notes are present.
  g_ratios.Print();
  return 0;
}
