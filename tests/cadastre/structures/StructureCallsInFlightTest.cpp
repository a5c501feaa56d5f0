// Easement pieces and duplicate-area overlaps whose rows travel while earlier ones are unanswered
// (PostgreSQL's calls in flight) report, write and draw exactly what the same run one call at a
// time does, wherever the refused rows fall: a refused piece ends its easement before its next
// piece is drawn, a refused overlap ends the run.
#include <set>

#include "StructureFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

constexpr int kParcels = 12;
// Easements lying across two parcels start at these parcels; the others lie in one parcel.
const std::set<int> kAcross = {2, 7, kParcels - 1};

struct RefusedCase {
  const char* name;
  const char* operation;   // "irtifak" or "mukerrer"
  std::set<int> too_long;  // parcels (1-based) whose number no row takes: refused before sending
  std::set<int> refused;   // parcels (1-based) whose rows the database refuses
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kCases[] = {
    {"easements_none", "irtifak", {}, {}},
    // The first piece of an easement across two parcels: its second piece is never drawn.
    {"easements_first_of_two_by_database", "irtifak", {}, {2}},
    {"easements_first_of_two_before_sending", "irtifak", {7}, {}},
    // The second piece of one across two parcels, then a piece of its own easement.
    {"easements_second_of_two_and_next", "irtifak", {}, {3, 4}},
    {"easements_last", "irtifak", {}, {kParcels}},
    {"overlaps_none", "mukerrer", {}, {}},
    {"overlaps_first_by_database", "mukerrer", {}, {1}},
    {"overlaps_middle_by_database", "mukerrer", {}, {6}},
    {"overlaps_middle_before_sending", "mukerrer", {5}, {}},
    {"overlaps_last", "mukerrer", {}, {kParcels}},
};

// What a run leaves: every line, message and error shown, in order; the rows; the objects drawn.
struct Result {
  QStringList shown;
  QStringList rows;
  QStringList objects;
  int failures = 0;
};

class StructureCallsInFlight
    : public BackendOperationFixtureOf<std::tuple<std::string, RefusedCase>> {
 protected:
  void SetUp() override {
    BackendOperationFixtureOf::SetUp();
    if (IsSkipped()) return;
    const RefusedCase& c = std::get<1>(GetParam());
    if (!c.refused.empty()) Refuse(Table(c), c.refused);
  }

  static QString Table(const RefusedCase& c) {
    return QString::fromLatin1(c.operation) == QStringLiteral("irtifak")
               ? QStringLiteral("TblParselIrtifak")
               : QStringLiteral("TblParselMukerrer");
  }

  // The columns of a row but its own id (numbers a refused statement took differ).
  static QString Columns(const RefusedCase& c) {
    return QString::fromLatin1(c.operation) == QStringLiteral("irtifak")
               ? QStringLiteral("MAHID, ADANO, PARSELNO, IRTIFAKNO, TABAKA, IRTIFAKALAN, YUKLUALAN")
               : QStringLiteral(
                     "EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, MKRAD, "
                     "PARSELALAN, MKRALAN, TAMAMI");
  }

  static QString ParcelNumber(const RefusedCase& c, int i) {
    return c.too_long.count(i) ? QString(300, QLatin1Char('9')) + QString::number(i)
                               : QString::number(i);
  }

  // The database refuses the rows of `table` for the parcels `refused`.
  void Refuse(const QString& table, const std::set<int>& refused) {
    QStringList numbers;
    for (int i : refused) numbers << QStringLiteral("'%1'").arg(i);
    const QString list = numbers.join(u',');
    if (instance.GetBackend() == data::Backend::SQLite) {
      Sql(QStringLiteral("CREATE TRIGGER trRefuse BEFORE INSERT ON %1 WHEN NEW.PARSELNO IN (%2) "
                         "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
              .arg(table, list));
      return;
    }
    Sql(QStringLiteral("CREATE FUNCTION fnRefuse() RETURNS trigger AS $$ BEGIN "
                       "IF NEW.PARSELNO IN (%1) THEN RAISE EXCEPTION 'row refused'; END IF; "
                       "RETURN NEW; END $$ LANGUAGE plpgsql")
            .arg(list));
    Sql(QStringLiteral("CREATE TRIGGER trRefuse BEFORE INSERT ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION fnRefuse()")
            .arg(table));
  }

  // Parcels 101/1 ... in a row from west to east. Easements: one inside each parcel, or across
  // it and the next one where `kAcross` says. Duplicate areas: one over the north half of every
  // parcel, one over nothing.
  Result Run(const RefusedCase& c, int window_calls) {
    FreshRun();
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int i = 1; i <= kParcels; ++i)
      drawing.Outline(QStringLiteral("101/") + ParcelNumber(c, i),
                      Box(0, 10.0 * i, 10, 10.0 * i + 10));
    drawing.Layer(QStringLiteral("IRT"));
    for (int i = 1; i <= kParcels; ++i) {
      const double east = kAcross.count(i) ? 10.0 * i + 15 : 10.0 * i + 8;
      drawing.Outline(QStringLiteral("E%1").arg(i), Box(4, 10.0 * i + 2, 6, east));
      if (kAcross.count(i)) ++i;
    }
    drawing.Layer(QStringLiteral("MUK"));
    drawing.Outline(QStringLiteral("900/1"), Box(5, 10, 10, 10.0 * kParcels + 10));
    drawing.Outline(QStringLiteral("900/2"), Box(50, 50, 60, 60));
    Attach();
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("IRTIFAK"), {QStringLiteral("IRT")});
    Role(QStringLiteral("MUKERRER"), {QStringLiteral("MUK")});
    dm->SetCallWindow(window_calls);

    PressButton(c.operation, context);

    Result result;
    for (const auto& e : window.events) {
      using Kind = RecordingWindowState::Kind;
      if (e.kind == Kind::Log || e.kind == Kind::Message || e.kind == Kind::Error)
        result.shown << QString::number(int(e.kind)) + QLatin1Char(':') + e.text;
    }
    result.rows = QueryRows(
        dm->ConParvex(), QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(Columns(c), Table(c)));
    result.objects = OutlinesOn(*drawing.Doc(), QStringLiteral("PGIRTIFAK_ALN")) +
                     OutlinesOn(*drawing.Doc(), QStringLiteral("PGMUKERRER_ALN"));
    result.failures = window.Failures();
    return result;
  }
};

TEST_P(StructureCallsInFlight, ReportWriteAndDrawWhatOneCallAtATimeDoes) {
  const RefusedCase& c = std::get<1>(GetParam());
  const Result one_by_one = Run(c, 0);
  std::set<int> refused = c.refused;
  refused.insert(c.too_long.begin(), c.too_long.end());

  // The reference itself.
  if (QString::fromLatin1(c.operation) == QStringLiteral("irtifak")) {
    // Every refused piece is reported; a refused first piece of an easement across two parcels
    // leaves its second piece undrawn and unwritten.
    EXPECT_EQ(one_by_one.failures, int(refused.size()));
    int pieces = kParcels;
    for (int i : refused)
      if (kAcross.count(i)) --pieces;
    EXPECT_EQ(one_by_one.objects.size(), pieces) << one_by_one.objects.join(u'\n').toStdString();
    EXPECT_EQ(one_by_one.rows.size(), pieces - int(refused.size()));
  } else {
    // The first refused overlap ends the run: it stays drawn, none after it is drawn.
    const int first = refused.empty() ? kParcels + 1 : *refused.begin();
    EXPECT_EQ(one_by_one.failures, refused.empty() ? 0 : 1);
    EXPECT_EQ(one_by_one.objects.size(), std::min(first, kParcels));
    EXPECT_EQ(one_by_one.rows.size(), first - 1);
    if (!refused.empty()) {
      ASSERT_FALSE(one_by_one.shown.isEmpty());
      EXPECT_TRUE(one_by_one.shown.last().contains(QStringLiteral("Mükerrer Alan Bilgisi")))
          << one_by_one.shown.join(u'\n').toStdString();
    }
  }

  for (int window_calls : {3, 256}) {
    SCOPED_TRACE(window_calls);
    const Result run = Run(c, window_calls);
    EXPECT_EQ(run.shown, one_by_one.shown);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.objects, one_by_one.objects);
    EXPECT_EQ(run.failures, one_by_one.failures);
  }
}

// On PostgreSQL the rows travel together: the pieces and the overlaps reach the server in a few
// statements, not one round trip for each row. A further piece of an easement waits for the
// answer to the piece before it.
class StructureRowsTogether : public StructureCallsInFlight {};

TEST_P(StructureRowsTogether, RowsReachTheServerInAFewStatements) {
  const RefusedCase& c = std::get<1>(GetParam());
  Sql(QStringLiteral("CREATE TABLE statements_seen (n integer)"));
  Sql(
      QStringLiteral("CREATE FUNCTION fnCount() RETURNS trigger AS $$ BEGIN "
                     "INSERT INTO statements_seen VALUES (1); RETURN NULL; END $$ "
                     "LANGUAGE plpgsql"));
  Sql(QStringLiteral("CREATE TRIGGER trCount AFTER INSERT ON %1 FOR EACH STATEMENT "
                     "EXECUTE FUNCTION fnCount()")
          .arg(Table(c)));

  const Result run = Run(c, 256);

  EXPECT_EQ(run.rows.size(), kParcels);
  const QStringList statements =
      QueryRows(dm->ConParvex(), QStringLiteral("SELECT COUNT(*) FROM statements_seen"));
  ASSERT_EQ(statements.size(), 1);
  const int awaited =
      QString::fromLatin1(c.operation) == QStringLiteral("irtifak") ? int(kAcross.size()) : 0;
  EXPECT_LE(statements[0].toInt(), 1 + awaited);
}

INSTANTIATE_TEST_SUITE_P(
    PostgreSQL, StructureRowsTogether,
    ::testing::Values(std::make_tuple(std::string("postgresql"), kCases[0]),
                      std::make_tuple(std::string("postgresql"), kCases[5])),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusedCase>>& info) {
      return std::string(std::get<1>(info.param).name);
    });

INSTANTIATE_TEST_SUITE_P(
    Backends, StructureCallsInFlight,
    ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusedCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace parvex::testing
