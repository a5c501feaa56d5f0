// The planted faults of the sample project against the report's findings: the comparison itself,
// and the main job on the five-block sample finding every planted fault once and nothing else.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "cli/CliRunner.h"
#include "data/DataTestSupport.h"
#include "report/PlantedFaults.h"

namespace parvex::report {
namespace {

using data::test::TestInstance;

// Formats each tally as "kind planted/found/missed/extra", one line per kind, joined by newlines
// in the order CompareFindings returns them. A case's expected text therefore checks the counts
// and the kind order at once. For example, one planted fault found once reads "kapsanmayan_kenar
// 1/1/0/0".
QString Tallies(const std::vector<KindTally>& tallies) {
  QStringList lines;
  for (const KindTally& t : tallies) {
    lines << QStringLiteral("%1 %2/%3/%4/%5")
                 .arg(t.kind)
                 .arg(t.planted)
                 .arg(t.found)
                 .arg(t.missed)
                 .arg(t.extra);
  }
  return lines.join(u'\n');
}

// One comparison case. The name becomes the test's suffix through the name generator of the
// instantiation below, and tallies is the whole expected output of Tallies for the two lists.
struct CompareCase {
  const char* name;
  std::vector<ListedFinding> planted;
  std::vector<ListedFinding> found;
  const char* tallies;
};

class CompareFindingsTest : public ::testing::TestWithParam<CompareCase> {};

// The planted list goes first and the found list second: missed counts planted faults nothing
// answered, extra counts findings that answer no planted fault.
TEST_P(CompareFindingsTest, CountsPlantedFoundMissedAndExtraByKind) {
  EXPECT_EQ(Tallies(CompareFindings(GetParam().planted, GetParam().found)),
            QString::fromUtf8(GetParam().tallies));
}

// The planted finding most cases share: block "101", parcel "4", value 23.484.
const ListedFinding kEdge{"kapsanmayan_kenar", "101", "4", 23.484};

// Traced cases: 23.4844 lies 0.0004 from 23.484 and matches, while 23.49 lies 0.006 off and counts
// once missed and once extra. Another parcel never matches. Two identical planted faults against
// one finding give 2/1/1/0, so a finding answers one fault only. -82.93 against -82.92 matches,
// but -80.02 against -80.0 does not. A kind without value matches on kind, block and parcel, and a
// finding of a kind with nothing planted reads 0/0/0/1, ahead of tescilsiz_gecis as the expected
// text fixes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareFindingsTest,
    ::testing::Values(
        CompareCase{"SameValueToTheMillimetre",
                    {kEdge},
                    {{"kapsanmayan_kenar", "101", "4", 23.4844}},
                    "kapsanmayan_kenar 1/1/0/0"},
        CompareCase{"AnotherValueIsMissedAndExtra",
                    {kEdge},
                    {{"kapsanmayan_kenar", "101", "4", 23.49}},
                    "kapsanmayan_kenar 1/0/1/1"},
        CompareCase{"AnotherParcelIsMissedAndExtra",
                    {kEdge},
                    {{"kapsanmayan_kenar", "101", "5", 23.484}},
                    "kapsanmayan_kenar 1/0/1/1"},
        CompareCase{
            "EachFindingAnswersOneFault", {kEdge, kEdge}, {kEdge}, "kapsanmayan_kenar 2/1/1/0"},
        // An area difference may round its last digit
        // either way; two digits off is another value.
        CompareCase{"AnAreaDifferenceWithinItsLastDigit",
                    {{"tecviz_disi", "112", "1", -82.92}, {"tecviz_disi", "112", "2", -80.0}},
                    {{"tecviz_disi", "112", "1", -82.93}, {"tecviz_disi", "112", "2", -80.02}},
                    "tecviz_disi 2/1/1/1"},
        CompareCase{
            "AKindWithoutValueMatchesByParcel",
            {{"tescilsiz_gecis", "103", "14", std::nullopt}},
            {{"tescilsiz_gecis", "103", "14", std::nullopt}, {"noktasiz_kose", "101", "1", 0.0}},
            "noktasiz_kose 0/0/0/1\ntescilsiz_gecis 1/1/0/0"}),
    [](const auto& info) { return std::string(info.param.name); });

/// `sample-faults.csv` and `bulgular.csv` read alike, quoted fields and a byte-order mark too.
TEST(ReadListedFindings, ReadsTheColumnsByTheirNames) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bulgular.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file opens with a UTF-8 byte-order mark and uses CRLF line ends. The first row's rule
  // field is quoted and holds a semicolon and doubled quotes, so a reader splitting on every ';'
  // would shift ada, parsel and deger into the wrong columns. The second row ends with an empty
  // deger.
  file.write(
      "\xEF\xBB\xBFno;tur;kural;ada;parsel;deger\r\n"
      "1;bina_tecavuz;\"a;b \"\"c\"\"\";101;14;20.000\r\n"
      "2;tescilsiz_gecis;x;103;14;\r\n");
  file.close();
  // Columns are found by header name; this header has kural and no kural_kodu, unlike the report's
  // own CSV.
  const auto rows = ReadListedFindings(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].kind, "bina_tecavuz");
  // Joining block and parcel lets one check cover both columns, "101" and "14".
  EXPECT_EQ(rows[0].block + u'/' + rows[0].parcel, "101/14");
  EXPECT_EQ(rows[0].value, 20.0);
  // An empty deger field reads as no value, not as zero.
  EXPECT_EQ(rows[1].value, std::nullopt);
}

/// The main job's steps (scripts/run-sample) on the five-block sample with its default faults.
class SampleFaultsTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Each backend gets its own TestInstance built from the parameter, and the test skips when that
  // instance is not available. The sqlite backend's URL points at the temporary folder; any other
  // backend uses the instance's own URL.
  void SetUp() override {
    instance_ = std::make_unique<TestInstance>(GetParam());
    if (!instance_->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    ASSERT_TRUE(dir_.isValid());
    project_ = data::test::UniqueProjectName();
    url_ =
        GetParam() == "sqlite" ? QStringLiteral("sqlite://") + dir_.path() : instance_->Get().Url();
  }
  // TearDown also runs after a skip in SetUp, hence the Available check before touching the
  // instance. Only a server project needs dropping; sqlite files go with the temporary folder when
  // dir_ is destroyed.
  void TearDown() override {
    if (instance_ && instance_->Available() && GetParam() != "sqlite" &&
        instance_->Get().HasProject(project_)) {
      instance_->Get().DropProject(project_);
    }
  }
  // Every command runs under the tr_TR.UTF-8 locale.
  cli::test::CliRun Parvex(const QStringList& args) {
    return cli::test::Parvex(args, QStringLiteral("tr_TR.UTF-8"));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

  // Held by pointer so SetUp can build it from the test's parameter.
  std::unique_ptr<TestInstance> instance_;
  QTemporaryDir dir_;
  QString project_;
  QString url_;
};

TEST_P(SampleFaultsTest, TheReportFindsEveryPlantedFaultOnceAndNothingElse) {
  // The sample command fills this folder, and later commands read sample.gpkg and
  // sample-faults.csv from it.
  const QString folder = Path("sample");
  const QStringList where{QStringLiteral("--project"), project_, QStringLiteral("--instance"),
                          url_};
  // For sqlite the sample command gets only --project; for a server it gets the instance URL as
  // well.
  auto run =
      Parvex(QStringList{QStringLiteral("sample"), folder} +
             (GetParam() == "sqlite" ? QStringList{QStringLiteral("--project"), project_} : where));
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
  // Later sqlite commands name the sample folder itself as their instance, not the temporary
  // folder SetUp used.
  const QString instance = GetParam() == "sqlite" ? QStringLiteral("sqlite://") + folder : url_;
  const QStringList on{QStringLiteral("--project"), project_, QStringLiteral("--instance"),
                       instance, QStringLiteral("--yes")};
  // First pass: the full batch on sample.gpkg, written to sample-result.gpkg, which every later
  // step reads.
  run = Parvex(QStringList{QStringLiteral("run"), QStringLiteral("--drawing"),
                           folder + QStringLiteral("/sample.gpkg"), QStringLiteral("--out"),
                           folder + QStringLiteral("/sample-result.gpkg")} +
               on);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  // A zero exit code is not enough; the output must not report failures either.
  EXPECT_FALSE(run.out.contains(QStringLiteral("failures reported"))) << run.out.toStdString();
  // Second pass on the result drawing with a chosen set of operations, the ESKI_PARSEL selection
  // and two options.
  run = Parvex(QStringList{QStringLiteral("run"), QStringLiteral("--drawing"),
                           folder + QStringLiteral("/sample-result.gpkg"), QStringLiteral("--ops"),
                           QStringLiteral("mukerrer,mkdaire,noktalar,icdisalan,olcekmeskun,etiket,"
                                          "malik,muhdesat"),
                           QStringLiteral("--select"), QStringLiteral("ESKI_PARSEL"),
                           QStringLiteral("--option"), QStringLiteral("cxCbIcDisyeni=1"),
                           QStringLiteral("--option"),
                           QStringLiteral("cbEtiket=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14")} +
               on);
  ASSERT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_FALSE(run.out.contains(QStringLiteral("failures reported"))) << run.out.toStdString();
  // The report reads the twice-processed drawing and writes the folder rapor, bulgular.csv among
  // its files.
  run = Parvex({QStringLiteral("report"), QStringLiteral("--drawing"),
                folder + QStringLiteral("/sample-result.gpkg"), QStringLiteral("--project"),
                project_, QStringLiteral("--instance"), instance, QStringLiteral("--out"),
                folder + QStringLiteral("/rapor")});
  ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();

  // The sample's planted list against the report's own findings CSV.
  const auto planted = ReadListedFindings(folder + QStringLiteral("/sample-faults.csv"));
  const auto tallies =
      CompareFindings(planted, ReadListedFindings(folder + QStringLiteral("/rapor/bulgular.csv")));
  // Every kind of finding is planted, and every planted fault is found once.
  ASSERT_EQ(tallies.size(), 10u) << Tallies(tallies).toStdString();
  for (const KindTally& t : tallies) {
    EXPECT_GT(t.planted, 0) << t.kind.toStdString();
    EXPECT_EQ(t.found, t.planted) << t.kind.toStdString();
    EXPECT_EQ(t.missed, 0) << t.kind.toStdString();
    EXPECT_EQ(t.extra, 0) << t.kind.toStdString();
  }
  // The clean blocks (102, 105) have no finding at all.
  QSet<QString> faulty;
  // The blocks come from the planted list only. Since no kind has an extra finding, no finding can
  // lie in a block outside this set either.
  for (const ListedFinding& f : planted) faulty.insert(f.block);
  EXPECT_EQ(faulty, (QSet<QString>{"101", "103", "104"}));

  // The same table on the report's first page, and from the command the main job ends with.
  QFile index(folder + QStringLiteral("/rapor/index.html"));
  // The report's first page shows the same tallies as table rows; the sample plants exactly one
  // tecviz_disi fault.
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(index.readAll())
                  .contains(QStringLiteral(
                      "<tr><td>tecviz_disi</td><td>1</td><td>1</td><td>0</td><td>0</td></tr>")));
  // The sample compare subcommand prints the same comparison, its totals line with counts padded
  // to a fixed width.
  run = Parvex({QStringLiteral("sample"), QStringLiteral("compare"),
                folder + QStringLiteral("/sample-faults.csv"),
                folder + QStringLiteral("/rapor/bulgular.csv")});
  EXPECT_EQ(run.exit_code, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("missed    0, extra    0")));
}

// Both backends; the parameter string itself names each instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, SampleFaultsTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace parvex::report
