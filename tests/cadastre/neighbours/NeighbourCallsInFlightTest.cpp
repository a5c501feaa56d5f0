// Neighbours whose calls travel while earlier ones are unanswered (PostgreSQL's calls in flight)
// report and write exactly what the same run one call at a time does, wherever the refused calls
// fall: a refused parcel row ends its pair (the pair's second row is never written), a refused
// block row ends the block neighbours.
#include <set>

#include "cadastre/neighbours/NeighbourTexts.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

namespace text = cadastre::neighbours::text;

constexpr int kParcels = 40;  // two rows per pair: more calls than one savepoint segment holds

struct RefusedCase {
  const char* name;
  std::set<int> missing;  // parcels (1-based) without their tblParsel row: their rows are refused
  int long_block;         // block (1-based) whose name is too long for a row; 0 = none
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kCases[] = {
    {"none", {}, 0},
    // Parcel 1 is the first pair's owner: its first row fails, the second is not written.
    {"first_owner", {1}, 1},
    // Parcel 2 fails as the first pair's neighbour and as the second pair's owner.
    {"second", {2}, 5},
    {"run_of_three", {12, 13, 14}, 9},
    {"segment_edges", {25, 26}, 10},
    {"last", {kParcels}, 0},
};

struct Result {
  QStringList shown;
  QStringList rows;
  int failures = 0;
};

class NeighbourCallsInFlight
    : public BackendOperationFixtureOf<std::tuple<std::string, RefusedCase>> {
 protected:
  // Parcels 101/1 ... in a row from west to east with the pieces between them, and ten blocks
  // in a row.
  Result Run(const RefusedCase& c, int window_calls) {
    FreshRun();
    Sql(QStringLiteral("DELETE FROM tblParsel"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    for (int i = 1; i <= kParcels; ++i) {
      if (c.missing.count(i)) continue;
      Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PARSELTIP) "
                         "VALUES (222, '101', '%1', 1)")
              .arg(i));
    }
    drawing.Layer(QStringLiteral("ADA"));
    for (int b = 1; b <= 10; ++b) {
      const QString name = b == c.long_block ? QString(600, QLatin1Char('9')) : QString::number(b);
      drawing.Outline(name, Box(100, 20.0 * (b - 1), 120, 20.0 * b));
    }
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int i = 1; i <= kParcels; ++i) {
      drawing.Outline(QStringLiteral("101/%1").arg(i), Box(0, 10.0 * (i - 1), 20, 10.0 * i))
          .Tag(text::kParcelTag, QString::number(i));
    }
    drawing.Layer(text::kBoundaryLayer, 5);
    for (int i = 1; i < kParcels; ++i) {
      // Every fourth piece has no type: a log line between the rows' outcomes.
      drawing.Polyline(QStringLiteral("P%1WD").arg(i + 1), {{20, 10.0 * i}, {0, 10.0 * i}})
          .Tag(QString::number(i), i % 4 == 0 ? QString() : QStringLiteral("1"));
    }
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    context.BuildLayerSets();
    dm->SetCallWindow(window_calls);

    RunBatchStep("komsu", context);

    Result result;
    for (const auto& e : window.events) {
      using Kind = RecordingWindowState::Kind;
      if (e.kind == Kind::Log || e.kind == Kind::Message || e.kind == Kind::Error)
        result.shown << QString::number(int(e.kind)) + u':' + e.text;
    }
    result.rows = Rows(QStringLiteral(
        "SELECT P.ADANO || '/' || P.PARSELNO || '>' || K.KOMSUAD, K.SINIRTIP, K.YON, K.TIP "
        "FROM tblParselKomsu K JOIN tblParsel P ON P.ID = K.PARSELID "
        "ORDER BY P.ADANO, P.PARSELNO, K.KOMSUAD, K.YON"));
    result.rows += Rows(
        QStringLiteral("SELECT ADANO, KOMSUAD, YON FROM tblAdaKomsu ORDER BY ADANO, KOMSUAD, YON"));
    result.failures = window.Failures();
    return result;
  }
};

TEST_P(NeighbourCallsInFlight, ReportAndWriteWhatOneCallAtATimeDoes) {
  const RefusedCase& c = std::get<1>(GetParam());
  const Result one_by_one = Run(c, 0);
  // The reference itself: a missing parcel takes the rows of both its pairs, and a refused
  // block row ends the block neighbours at that block.
  int rows = 0;
  int failures = c.long_block != 0;
  for (int i = 1; i < kParcels; ++i) {
    // The pair's first row is the owner's; the second, its neighbour's, only follows it.
    rows += c.missing.count(i) ? 0 : c.missing.count(i + 1) ? 1 : 2;
    failures += c.missing.count(i) || c.missing.count(i + 1);
  }
  // Blocks in a row: block b's rows go to b - 1 and b + 1; the first row naming the long block
  // (the row of the block before it) ends them.
  rows += c.long_block == 0 ? 2 * 9 : c.long_block <= 2 ? 0 : 2 * c.long_block - 4;
  EXPECT_EQ(one_by_one.failures, failures);
  EXPECT_EQ(one_by_one.rows.size(), rows) << one_by_one.rows.join(u'\n').toStdString();

  for (int window_calls : {3, 256}) {
    SCOPED_TRACE(window_calls);
    const Result run = Run(c, window_calls);
    EXPECT_EQ(run.shown, one_by_one.shown);
    EXPECT_EQ(run.rows, one_by_one.rows);
    EXPECT_EQ(run.failures, one_by_one.failures);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, NeighbourCallsInFlight,
    ::testing::Combine(::testing::Values("sqlite", "postgresql"), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, RefusedCase>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace parvex::testing
