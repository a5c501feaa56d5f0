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

}  // namespace
}  // namespace parvex::testing
