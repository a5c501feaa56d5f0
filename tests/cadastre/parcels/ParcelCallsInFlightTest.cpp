// Blocks and parcels whose calls travel while earlier ones are unanswered (PostgreSQL's calls in
// flight) report, write and tag exactly what the same run one call at a time does, wherever the
// refused calls fall.
#include <set>

#include "cadastre/parcels/ParcelTexts.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

constexpr int kParcels = 60;  // more calls than one savepoint segment of the writer holds

struct RefusedCase {
  const char* name;
  std::set<int> refused;  // parcels (0-based) whose number is too long for its column
  bool old_areas;         // the route "Eski Parsellerden Eşle" (cbEskiParselEsle)
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kCases[] = {
    {"none", {}, false},
    {"first", {0}, false},
    {"last", {kParcels - 1}, false},
    {"run_of_three", {3, 4, 5}, false},
    {"segment_edges", {48, 49, 50}, false},
    {"old_areas_first_and_middle", {0, 30}, true},
};

// What a run leaves: every line, message and error shown, in order; the rows; the tags.
struct Result {
  QStringList shown;
  QStringList rows;
  QStringList tags;
  int failures = 0;
};

class ParcelCallsInFlight : public BackendOperationFixtureOf<std::tuple<std::string, RefusedCase>> {
 protected:
  // A block of parcels in a row; one outline inside the block is named without "/" (a log line
  // between the parcels' outcomes).
  Result Run(const RefusedCase& c, int window_calls) {
    FreshRun();
    Sql(QStringLiteral("DELETE FROM tblParsel"));
    Sql(QStringLiteral("DELETE FROM tblAda"));
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    window.checks.insert(QStringLiteral("cbEskiParselEsle"), c.old_areas);
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 10.0 * kParcels));
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int i = 0; i < kParcels; ++i) {
      const QString number = c.refused.count(i)
                                 ? QString(600, QLatin1Char('9')) + QString::number(i)
                                 : QString::number(i + 1);
      drawing.Outline(QStringLiteral("101/") + number, Box(0, 10.0 * i, 10, 10.0 * i + 10));
      if (i == kParcels / 2)
        drawing.Outline(QStringLiteral("yol"), Box(2, 10.0 * i, 8, 10.0 * i + 8));
    }
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("ESKIPARSELALAN"), {QStringLiteral("PARSEL")});
    dm->SetCallWindow(window_calls);

    PressButton("adaparsel", context);

    Result result;
    for (const auto& e : window.events) {
      using Kind = RecordingWindowState::Kind;
      if (e.kind == Kind::Log || e.kind == Kind::Message || e.kind == Kind::Error)
        result.shown << QString::number(int(e.kind)) + QLatin1Char(':') + e.text;
    }
    result.rows = Rows(QStringLiteral(
        "SELECT MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA FROM tblParsel ORDER BY ADANO, PARSELNO"));
    result.rows += Rows(QStringLiteral("SELECT ADANO FROM tblAda ORDER BY ADANO"));
    for (const auto& object : drawing.Doc()->Objects())
      if (object) result.tags << object->name + u'=' + object->tag_name + u'/' + object->tag_value;
    result.failures = window.Failures();
    return result;
  }
};

TEST_P(ParcelCallsInFlight, ReportWriteAndTagWhatOneCallAtATimeDoes) {
  const RefusedCase& c = std::get<1>(GetParam());
  const Result one_by_one = Run(c, 0);
  // The reference itself: each refused parcel is reported once and left untagged; the outline
  // that names no parcel is not written either, and counted.
  EXPECT_EQ(one_by_one.failures, int(c.refused.size()) + (c.old_areas ? 0 : 1));
  int tagged = 0;
  for (const QString& tag : one_by_one.tags) tagged += tag.contains(QStringLiteral("=YPARSEL/"));
  EXPECT_EQ(tagged, kParcels - int(c.refused.size()));
  EXPECT_TRUE(one_by_one.shown.join(u'\n').contains(QStringLiteral("yol")));

  for (int window_calls : {3, 256}) {
    SCOPED_TRACE(window_calls);
    const Result run = Run(c, window_calls);
    EXPECT_EQ(run.shown, one_by_one.shown);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.tags, one_by_one.tags);
    EXPECT_EQ(run.failures, one_by_one.failures);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, ParcelCallsInFlight,
    ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusedCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

// Blocks whose rows are refused by the database while the rows of other blocks and parcels are
// in flight: each refused block is reported once, in its place, its parcels are not written, and
// the blocks after it are written and tagged with their parcels.
struct RefusedBlocksCase {
  const char* name;
  std::set<int> refused;  // blocks (0-based) the database refuses
};

void PrintTo(const RefusedBlocksCase& c, std::ostream* os) { *os << c.name; }

constexpr int kBlocks = 8;
constexpr int kParcelsPerBlock = 5;

const RefusedBlocksCase kBlockCases[] = {
    {"first", {0}},
    {"middle_run", {3, 4}},
    {"last", {kBlocks - 1}},
};

class BlockCallsInFlight
    : public BackendOperationFixtureOf<std::tuple<std::string, RefusedBlocksCase>> {
 protected:
  static QString BlockName(int b) { return QString::number(101 + b); }

  // The database refuses the rows of the blocks of `refused`.
  void RefuseBlocks(const std::set<int>& refused) {
    QStringList names;
    for (int b : refused) names << u'\'' + BlockName(b) + u'\'';
    const QString list = names.join(u',');
    if (instance.GetBackend() == data::Backend::SQLite) {
      Sql(QStringLiteral("CREATE TRIGGER trRefuseBlock BEFORE INSERT ON tblAda WHEN NEW.ADANO IN "
                         "(%1) BEGIN SELECT RAISE(ABORT, 'block refused'); END")
              .arg(list));
      return;
    }
    Sql(QStringLiteral("CREATE FUNCTION fnRefuseBlock() RETURNS trigger AS $$ BEGIN "
                       "IF NEW.ADANO IN (%1) THEN RAISE EXCEPTION 'block refused'; END IF; "
                       "RETURN NEW; END $$ LANGUAGE plpgsql")
            .arg(list));
    Sql(
        QStringLiteral("CREATE TRIGGER trRefuseBlock BEFORE INSERT ON tblAda FOR EACH ROW "
                       "EXECUTE FUNCTION fnRefuseBlock()"));
  }

  // Blocks in a row, each with its parcels; in block 102 an outline that names no parcel (a log
  // line between the outcomes).
  Result Run(int window_calls) {
    FreshRun();
    Sql(QStringLiteral("DELETE FROM tblParsel"));
    Sql(QStringLiteral("DELETE FROM tblAda"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    drawing.Layer(QStringLiteral("ADA"));
    for (int b = 0; b < kBlocks; ++b) {
      drawing.Outline(BlockName(b), Box(100.0 * b, 0, 100.0 * b + 50, 10.0 * kParcelsPerBlock));
    }
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kParcelsPerBlock; ++i) {
        drawing.Outline(BlockName(b) + u'/' + QString::number(i + 1),
                        Box(100.0 * b, 10.0 * i, 100.0 * b + 50, 10.0 * i + 10));
      }
      if (b == 1) drawing.Outline(QStringLiteral("yol"), Box(100.0 * b + 2, 2, 100.0 * b + 8, 8));
    }
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    dm->SetCallWindow(window_calls);

    PressButton("adaparsel", context);

    Result result;
    for (const auto& e : window.events) {
      using Kind = RecordingWindowState::Kind;
      if (e.kind == Kind::Log || e.kind == Kind::Message || e.kind == Kind::Error)
        result.shown << QString::number(int(e.kind)) + QLatin1Char(':') + e.text;
    }
    result.rows = Rows(QStringLiteral(
        "SELECT MAHID, ADANO, PARSELNO, YUZOLCUM, TABAKA FROM tblParsel ORDER BY ADANO, PARSELNO"));
    result.rows += Rows(QStringLiteral("SELECT ADANO, ADAALAN FROM tblAda ORDER BY ADANO"));
    for (const auto& object : drawing.Doc()->Objects())
      if (object) result.tags << object->name + u'=' + object->tag_name + u'/' + object->tag_value;
    result.failures = window.Failures();
    return result;
  }
};

TEST_P(BlockCallsInFlight, ARefusedBlockIsReportedInItsPlaceAndTheNextBlocksAreWritten) {
  const RefusedBlocksCase& c = std::get<1>(GetParam());
  RefuseBlocks(c.refused);
  const Result one_by_one = Run(0);

  // The reference itself: one line for each refused block and none of its parcels written; the
  // blocks after it keep their sequence numbers, tags and parcels.
  QStringList refused_lines;
  for (const QString& line : one_by_one.shown)
    if (line.contains(QStringLiteral(" Ada da Hata Oluştu!!!..."))) refused_lines << line;
  ASSERT_EQ(refused_lines.size(), int(c.refused.size()))
      << one_by_one.shown.join(u'\n').toStdString();
  int k = 0;
  for (int b : c.refused) {
    EXPECT_TRUE(refused_lines[k].startsWith(QStringLiteral("0:") + BlockName(b) +
                                            QStringLiteral(" Ada da Hata Oluştu!!!...")))
        << refused_lines[k].toStdString();
    EXPECT_TRUE(refused_lines[k++].contains(QStringLiteral("block refused")));
  }
  QStringList blocks;
  for (int b = 0; b < kBlocks; ++b) {
    const bool refused = c.refused.count(b) > 0;
    if (!refused) blocks << BlockName(b);
    EXPECT_EQ(
        one_by_one.tags.contains(BlockName(b) + QStringLiteral("=YADA/") + QString::number(b + 1)),
        !refused)
        << BlockName(b).toStdString();
    EXPECT_EQ(
        one_by_one.rows.filter(QStringLiteral("|") + BlockName(b) + QStringLiteral("|")).size(),
        refused ? 0 : kParcelsPerBlock)
        << BlockName(b).toStdString();
  }
  QStringList block_rows;
  for (const QString& row : one_by_one.rows)
    if (row.count(u'|') == 1) block_rows << row.section(u'|', 0, 0);
  EXPECT_EQ(block_rows, blocks);

  for (int window_calls : {3, 256}) {
    SCOPED_TRACE(window_calls);
    const Result run = Run(window_calls);
    EXPECT_EQ(run.shown, one_by_one.shown);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.tags, one_by_one.tags);
    EXPECT_EQ(run.failures, one_by_one.failures);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, BlockCallsInFlight,
    ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::ValuesIn(kBlockCases)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusedBlocksCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace parvex::testing
