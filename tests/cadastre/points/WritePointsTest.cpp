#include "PointsFixture.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/points/PointOperations.h"

namespace parvex::testing {
namespace {

const QString kKoordinat = QStringLiteral(
    "SELECT ADA, NOKTANO, x, y, LAYER, TIP, GNO, GX, GY, GLAYER, ANO, AX, AY, ALAYER "
    "FROM tblKoordinat ORDER BY NOKTANO, TIP, LAYER");
const QString kKoorParsel = QStringLiteral(
    "SELECT ADANO, PARSELNO, NOKTANO, SIRANO, TIP FROM tblKoorParsel "
    "ORDER BY ADANO, PARSELNO, SIRANO, NOKTANO");

class WritePointsTest : public PointsFixture {
 protected:
  /// The roles of the point registry: new points on the given layers, digitised points on
  /// "SAY", field-measured points on "OLC".
  void PointRoles(const QStringList& new_points = {QStringLiteral("YENI")}) {
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("NOKTATABAKA"), new_points);
    Role(QStringLiteral("SAYFOTONOKTA"), {QStringLiteral("SAY")});
    Role(QStringLiteral("OLCGPSNOKTA"), {QStringLiteral("OLC")});
  }

  /// Rows in code-point order, whatever the backend's collation.
  QStringList Sorted(const QString& statement) {
    QStringList rows = Rows(statement);
    rows.sort();
    return rows;
  }

  void Run() {
    const cadastre::Operation* operation = cadastre::FindOperation(QStringLiteral("noktalar"));
    ASSERT_NE(operation, nullptr);
    operation->RunButton(context);
  }
};

/// Block 101 (0..20 × 0..20) split into 101/1 (west) and 101/2 (east), a new point at every
/// corner, field-measured and digitised counterparts at some of them.
TEST_P(WritePointsTest, CornersAreRegisteredWithTheirCounterparts) {
  drawing.Layer(QStringLiteral("ADA"));
  const int block = drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20)).Last();
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 20, 10));
  drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 20, 20));
  drawing.Layer(QStringLiteral("YENI"));
  const int first = drawing.Point(QStringLiteral("101001"), 0, 0).Last();
  drawing.Point(QStringLiteral("101002"), 20, 0.004);
  drawing.Point(QStringLiteral("101003"), 20, 10);
  drawing.Point(QStringLiteral("101004"), 0, 10);
  drawing.Point(QStringLiteral("101005"), 20, 20);
  drawing.Point(QStringLiteral("101006"), 0, 20);
  drawing.Layer(QStringLiteral("YENI2"));
  drawing.Point(QStringLiteral("101005"), 20, 20);  // the same number on another layer: kind 99
  drawing.Layer(QStringLiteral("OLC"));
  drawing.Point(QStringLiteral("A2"), 20.004, 0.001);  // same place to the centimetre
  drawing.Point(QStringLiteral("A3"), 20.001, 9.998);
  drawing.Point(QStringLiteral("A4"), 0.002, 10.0);
  drawing.Point(QStringLiteral("A5"), 20.006, 20.0);  // 20.01: another place
  drawing.Layer(QStringLiteral("SAY"));
  drawing.Point(QStringLiteral("G1"), 0.003, 0.0);  // digitised at the same place
  drawing.Point(QStringLiteral("G3"), 20.3, 10.2);
  drawing.Circle(QString(), 20.3, 10.2, 0.5);  // holds vertex (20, 10): G3 is its digitised point
  drawing.Circle(QString(), 19.8, 9.9, 0.5);   // holds it too, but has no point at its centre
  drawing.Circle(QString(), 0.2, 10.2, 0.1);   // does not hold vertex (0, 10)
  Attach();
  PointRoles({QStringLiteral("YENI"), QStringLiteral("YENI2")});

  Run();

  EXPECT_EQ(window.errors, QStringList{});
  EXPECT_EQ(window.messages, QStringList{"Yeni Noktalar Yazıldı..."});
  EXPECT_EQ(
      Rows(kKoordinat),
      (QStringList{"101|101001|0|0|YENI|1|G1|0.003|0|SAY||0|0|",
                   "101|101002|20|0|YENI|1||0|0||A2|20.004|0.001|OLC",
                   "101|101003|20|10|YENI|1|G3|20.3|10.2|SAY|A3|20.001|9.998|OLC",
                   "101|101004|0|10|YENI|1||0|0||A4|0.002|10|OLC",
                   "101|101005|20|20|YENI|1||0|0|||0|0|", "101|101005|20|20|YENI2|99||0|0|||0|0|",
                   "101|101006|0|20|YENI|1||0|0|||0|0|"}));
  EXPECT_EQ(Rows(kKoorParsel),
            (QStringList{"101|0|101001|0|1", "101|0|101002|1|1", "101|0|101005|2|1",
                         "101|0|101006|3|1", "101|1|101001|0|1", "101|1|101002|1|1",
                         "101|1|101003|2|1", "101|1|101004|3|1", "101|2|101004|0|1",
                         "101|2|101003|1|1", "101|2|101005|2|1", "101|2|101006|3|1"}));
  EXPECT_EQ(TagAt(first), "PARSELNOKTA=101");
  EXPECT_EQ(TagAt(block), "=");
  EXPECT_EQ(ObjectsOn(QStringLiteral("NOKTA_HATA")), QStringList{});
  EXPECT_NE(window.status[0], QString());
  EXPECT_EQ(window.status[1].count(QLatin1Char(':')), 2) << window.status[1];  // the end time
}

/// The corner test works on the distance rounded to the millimetre: below 0.010 is a corner.
struct DistanceCase {
  double offset;
  bool corner;
};

class CornerDistanceTest : public WritePointsTest {};

TEST_P(CornerDistanceTest, DistanceRoundedToThreeDecimals) {
  const std::vector<DistanceCase> cases = {{0.0, true},     {0.0049, true},  {0.0094, true},
                                           {0.0096, false}, {0.0104, false}, {0.3, false}};
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Layer(QStringLiteral("YENI"));
  for (size_t i = 0; i < cases.size(); ++i) {
    const double x0 = 100.0 * static_cast<double>(i);
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("1/%1").arg(i), Box(x0, 0, x0 + 10, 10));
    drawing.Layer(QStringLiteral("YENI"));
    drawing.Point(QStringLiteral("K%1").arg(i), x0 + cases[i].offset, 0);
    // the other three corners have their points
    drawing.Point(QStringLiteral("B%1").arg(i), x0 + 10, 0);
    drawing.Point(QStringLiteral("C%1").arg(i), x0 + 10, 10);
    drawing.Point(QStringLiteral("D%1").arg(i), x0, 10);
  }
  Attach();
  PointRoles();

  Run();

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].offset);
    const QString number = QStringLiteral("K%1").arg(i);
    const QString line =
        QStringLiteral(" DİKKAT: 1/%1 PARSELİN 0 KÖŞESİNDE NOKTA BULUNAMADI..!!!").arg(i);
    EXPECT_EQ(Rows("SELECT TIP FROM tblKoordinat WHERE NOKTANO = '" + number + "'").size(),
              cases[i].corner ? 1 : 0);
    EXPECT_EQ(window.log.contains(line), !cases[i].corner);
  }
  // One marker of radius 2.0 per vertex without a point.
  int markers = 0;
  for (const QString& marker : ObjectsOn(QStringLiteral("NOKTA_HATA"))) {
    EXPECT_TRUE(marker.startsWith(QStringLiteral("r2.000|"))) << marker;
    ++markers;
  }
  EXPECT_EQ(markers, 3);
}

TEST_P(WritePointsTest, VerticesWithoutPointsAreMarkedAndRerunsRenewTheMarkers) {
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("7/1"), Box(0, 0, 10, 10));
  drawing.Layer(QStringLiteral("YENI"));
  drawing.Point(QStringLiteral("7001"), 0, 0);
  Attach();
  PointRoles();

  Run();
  Run();

  EXPECT_EQ(
      ObjectsOn(QStringLiteral("NOKTA_HATA")),
      (QStringList{"r2.000|10.000|0.000|=", "r2.000|10.000|10.000|=", "r2.000|0.000|10.000|="}));
  EXPECT_EQ(window.added_log.count(" DİKKAT: 7/1 PARSELİN 2 KÖŞESİNDE NOKTA BULUNAMADI..!!!"), 2);
  EXPECT_EQ(Rows(kKoordinat), QStringList{"7|7001|0|0|YENI|1||0|0|||0|0|"});
}

TEST_P(WritePointsTest, NoNewPointLayerChosenReportsEveryVertex) {
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("7/1"), Box(0, 0, 10, 10));
  drawing.Layer(QStringLiteral("YENI"));
  drawing.Point(QStringLiteral("7001"), 0, 0);
  Attach();
  PointRoles({});

  Run();

  EXPECT_EQ(ObjectsOn(QStringLiteral("NOKTA_HATA")).size(), 4);
  EXPECT_EQ(Rows(kKoordinat), QStringList{});
  EXPECT_EQ(window.messages, QStringList{"Yeni Noktalar Yazıldı..."});
}

// Parcel 101/5 of neighbourhood 9 and 101/5 of neighbourhood 10, their corners numbered alike,
// have a corner list each; 102/1, drawn after them outside every neighbourhood, has its list
// without one (not that of the outline before it).
TEST_P(WritePointsTest, SameNumberedParcelsOfTwoNeighbourhoodsKeepTheirCornerListsApart) {
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  drawing.Outline(QStringLiteral("A"), Box(-1, -1, 30, 30)).Tag("", "9");
  drawing.Outline(QStringLiteral("B"), Box(99, -1, 130, 30)).Tag("", "10");
  struct Parcel {
    const char* name;
    double x0;
    int first_point;
  };
  const Parcel parcels[] = {{"101/5", 0, 1}, {"101/5", 100, 1}, {"102/1", 200, 5}};
  for (const Parcel& parcel : parcels) {
    const double x0 = parcel.x0;
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QString::fromLatin1(parcel.name), Box(x0, 0, x0 + 10, 10));
    drawing.Layer(QStringLiteral("YENI"));
    const int n = parcel.first_point;
    drawing.Point(QString::number(n), x0, 0);
    drawing.Point(QString::number(n + 1), x0 + 10, 0);
    drawing.Point(QString::number(n + 2), x0 + 10, 10);
    drawing.Point(QString::number(n + 3), x0, 10);
  }
  Attach();
  PointRoles();
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  Run();

  EXPECT_EQ(window.messages, QStringList{"Yeni Noktalar Yazıldı..."});
  EXPECT_EQ(Rows("SELECT MAHID, ADANO, PARSELNO, NOKTANO, SIRANO FROM tblKoorParsel "
                 "ORDER BY COALESCE(MAHID, 0), SIRANO"),
            (QStringList{"NULL|102|1|5|0", "NULL|102|1|6|1", "NULL|102|1|7|2", "NULL|102|1|8|3",
                         "9|101|5|1|0", "9|101|5|2|1", "9|101|5|3|2", "9|101|5|4|3", "10|101|5|1|0",
                         "10|101|5|2|1", "10|101|5|3|2", "10|101|5|4|3"}));
}

// The registry sends only the rows that its statements' existence tests would let through: a
// number met again is registered once (once more for each other layer at a corner), and a
// corner list holds a number once, neighbourhood ids compared as the integers they are written
// as. Each case is a parcel "B/5" of neighbourhood 9 and a parcel of the same name 100 to the
// east, both with the corner numbers B1, B2, B3 and B1 again; "B" stands for the case's block.
// (Two outlines of one name in one neighbourhood are set aside before the registry sees them.)
struct RegisteredOnceCase {
  const char* what;
  const char* second_neighbourhood;
  const char* second_layer;  // of the second parcel's points
  QStringList koordinat;     // ADA|NOKTANO|y|LAYER|TIP
  QStringList koor_parsel;   // MAHID|ADANO|PARSELNO|NOKTANO|SIRANO
};

TEST_P(WritePointsTest, NumbersAndCornerListsAreWrittenOnce) {
  const QStringList first_koordinat = {"B|B1|0|YENI|1", "B|B2|0|YENI|1", "B|B3|10|YENI|1"};
  const QStringList first_list = {"9|B|5|B1|0", "9|B|5|B2|1", "9|B|5|B3|2"};
  const QStringList second_list = {"10|B|5|B1|0", "10|B|5|B2|1", "10|B|5|B3|2"};
  const std::vector<RegisteredOnceCase> cases = {
      {"the same neighbourhood with a leading zero", "09", "YENI", first_koordinat, first_list},
      {"another neighbourhood", "10", "YENI", first_koordinat, first_list + second_list},
      {"another neighbourhood and layer", "10", "YENI2",
       first_koordinat + QStringList{"B|B1|0|YENI2|99", "B|B2|0|YENI2|99", "B|B3|10|YENI2|99"},
       first_list + second_list},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const double x = 1000.0 * static_cast<double>(i);
    const QString block = QString::number(101 + i);
    drawing.Layer(QStringLiteral("YENI_MAHALLE"));
    drawing.Outline(QStringLiteral("A"), Box(x - 1, -1, x + 30, 30)).Tag("", "9");
    drawing.Outline(QStringLiteral("B"), Box(x + 99, -1, x + 130, 30))
        .Tag("", QString::fromLatin1(cases[i].second_neighbourhood));
    for (const double x0 : {x, x + 100}) {
      drawing.Layer(QStringLiteral("PARSEL"));
      drawing.Outline(block + QStringLiteral("/5"), Box(x0, 0, x0 + 10, 10));
      drawing.Layer(x0 == x ? QStringLiteral("YENI") : QString::fromLatin1(cases[i].second_layer));
      drawing.Point(block + QLatin1Char('1'), x0, 0);
      drawing.Point(block + QLatin1Char('2'), x0 + 10, 0);
      drawing.Point(block + QLatin1Char('3'), x0 + 10, 10);
      drawing.Point(block + QLatin1Char('1'), x0, 10);
    }
  }
  Attach();
  PointRoles({QStringLiteral("YENI"), QStringLiteral("YENI2")});
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  Run();

  EXPECT_EQ(window.errors, QStringList{});
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const QString block = QString::number(101 + i);
    auto expected = [&block](QStringList rows) {
      rows.replaceInStrings(QStringLiteral("B"), block);
      rows.sort();
      return rows;
    };
    EXPECT_EQ(
        Sorted("SELECT ADA, NOKTANO, y, LAYER, TIP FROM tblKoordinat WHERE ADA = '" + block + "'"),
        expected(cases[i].koordinat));
    EXPECT_EQ(Sorted("SELECT MAHID, ADANO, PARSELNO, NOKTANO, SIRANO FROM tblKoorParsel "
                     "WHERE ADANO = '" +
                     block + "'"),
              expected(cases[i].koor_parsel));
  }
}

/// Block 101 with its corner points and the points around it.
class BlockPointsTest : public WritePointsTest {
 protected:
  void StateBlock() {
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20));
    drawing.Layer(QStringLiteral("YENI"));
    drawing.Point(QStringLiteral("101001"), 0, 0);
    drawing.Point(QStringLiteral("101002"), 20, 0);
    drawing.Point(QStringLiteral("101003"), 20, 20);
    drawing.Point(QStringLiteral("P5"), 0, 20);  // a control point that is a corner
  }
};

TEST_P(BlockPointsTest, DetailAndControlPointsByTheirNames) {
  StateBlock();
  const int detail = drawing.Point(QStringLiteral("101/23"), 25, 5).Last();
  const int os = drawing.Point(QStringLiteral("101/OS4"), 5, 25).Last();
  const int st = drawing.Point(QStringLiteral("ST7"), 5, -5).Last();
  const int zeros = drawing.Point(QStringLiteral("0101023"), -5, 5).Last();
  const int other = drawing.Point(QStringLiteral("102/5"), 10, 30).Last();
  const int near = drawing.Point(QStringLiteral("P12"), 30, 30).Last();
  const int far = drawing.Point(QStringLiteral("N7"), 500, 500).Last();
  Attach();
  PointRoles();

  Run();

  EXPECT_EQ(window.errors, QStringList{});
  EXPECT_EQ(
      Sorted("SELECT TIP, ADA, NOKTANO, x, y, LAYER FROM tblKoordinat WHERE TIP <> 1"),
      (QStringList{"2|101|0101023|-5|5|YENI", "2|101|101/23|25|5|YENI", "2|101|101/OS4|5|25|YENI",
                   "3|000|N7|500|500|YENI", "3|000|P5|0|20|YENI", "3|101|P12|30|30|YENI"}));
  // A corner control point is listed once more by the control-point phase.
  EXPECT_EQ(Sorted("SELECT TIP FROM tblKoordinat WHERE NOKTANO = 'P5'"), (QStringList{"1", "3"}));
  EXPECT_EQ(TagAt(detail), "DETAYNOKTA=101");
  EXPECT_EQ(TagAt(os), "OSNOKTA=101");
  EXPECT_EQ(TagAt(st), "=");
  EXPECT_EQ(TagAt(zeros), "DETAYNOKTA=101");
  EXPECT_EQ(TagAt(other), "=");
  EXPECT_EQ(TagAt(near), "YKN=101");
  EXPECT_EQ(TagAt(far), "YKN=");
}

TEST_P(BlockPointsTest, TagsOfAnEarlierRunDoNotHidePointsFromTheRebuiltRegistry) {
  StateBlock();
  // Tagged by an earlier run when they were corners or control points; no longer corners now.
  const int former_corner =
      drawing.Point(QStringLiteral("P9"), 25, 25).Tag("PARSELNOKTA", "101").Last();
  drawing.Point(QStringLiteral("101/8"), 25, 10).Tag("PARSELNOKTA", "101");
  drawing.Point(QStringLiteral("N7"), 500, 500).Tag("YKN", "");
  Attach();
  PointRoles();

  Run();
  Run();

  EXPECT_EQ(Sorted("SELECT NOKTANO, ADA, TIP FROM tblKoordinat WHERE TIP <> 1"),
            (QStringList{"101/8|101|2", "N7|000|3", "P5|000|3", "P9|101|3"}));
  EXPECT_EQ(TagAt(former_corner), "YKN=101");
}

// A point whose number the registry cannot hold is set aside: one log line names its layer,
// its name (or that it has none), its drawing position and the reason; it is neither written
// nor tagged, its vertex is not marked as one without a point, and the run goes on to its end.
TEST_P(BlockPointsTest, APointWhoseNumberCannotBeRegisteredIsSetAside) {
  const QString long_number(300, u'7');
  struct Case {
    QString name;
    double x, y;  ///< (20, 0) is a corner of block 101, (25, 5) a detail point beside it
    QString reason;
  };
  const std::vector<Case> cases = {
      {"A12", 25, 5, "'A12' nokta numarası tam sayı değil; noktanın adası adından çıkarılamadı"},
      {"1 2", 25, 5, "'1 2' nokta numarası tam sayı değil; noktanın adası adından çıkarılamadı"},
      {"", 25, 5, "'' nokta numarası tam sayı değil; noktanın adası adından çıkarılamadı"},
      {long_number, 25, 5, "nokta numarası 300 karakter; kayıtta en çok 50 karakter tutulur"},
      {long_number, 20, 0, "nokta numarası 300 karakter; kayıtta en çok 50 karakter tutulur"},
      {"P" + long_number, 30, 30,
       "nokta numarası 301 karakter; kayıtta en çok 50 karakter tutulur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.left(8).toStdString() + " at " + std::to_string(c.x));
    drawing = drawing::DrawingBuilder();
    window.log = QStringList{QStringLiteral("Kontrol")};
    window.errors.clear();
    window.messages.clear();
    window.ResetFailures();
    StateBlock();
    const int bad = drawing.Point(c.name, c.x, c.y).Last();
    drawing.Point(QStringLiteral("101/23"), 25, 6);
    Attach();
    PointRoles();

    Run();

    const QString place =
        c.name.isEmpty()
            ? QStringLiteral("YENI tabakasındaki adsız nesne (çizim konumu %1)").arg(bad)
            : QStringLiteral(
                  "YENI tabakasındaki '%1' adlı nesne (çizim konumu "
                  "%2)")
                  .arg(c.name)
                  .arg(bad);
    EXPECT_EQ(window.log.filter(QStringLiteral(" atlandı: ")),
              QStringList{place + QStringLiteral(" atlandı: ") + c.reason});
    EXPECT_EQ(window.Failures(), 1);
    EXPECT_EQ(window.errors, QStringList{});
    EXPECT_EQ(window.messages, QStringList{"Yeni Noktalar Yazıldı..."});
    EXPECT_EQ(TagAt(bad), "=");
    EXPECT_EQ(Sorted("SELECT NOKTANO, TIP FROM tblKoordinat WHERE LENGTH(NOKTANO) < 10"),
              (QStringList{"101/23|2", "101001|1", "101002|1", "101003|1", "P5|1", "P5|3"}));
    EXPECT_EQ(ObjectsOn(QStringLiteral("NOKTA_HATA")), QStringList{});
  }
}

TEST_P(BlockPointsTest, ControlPointsNamedByOneLetterAndBlocksNamedByText) {
  drawing.Layer(QStringLiteral("ADA"));
  drawing.Outline(QStringLiteral("KÖY"), Box(0, 0, 20, 20));
  drawing.Layer(QStringLiteral("YENI"));
  drawing.Point(QStringLiteral("P"), 25, 5);
  drawing.Point(QStringLiteral("123"), 5, 25);  // derives block "123", not "KÖY"
  Attach();
  PointRoles();

  Run();

  EXPECT_EQ(window.errors, QStringList{});
  EXPECT_EQ(Sorted("SELECT ADA, NOKTANO, TIP FROM tblKoordinat WHERE TIP <> 1"),
            QStringList{"KÖY|P|3"});
  EXPECT_EQ(window.added_log.filter("KÖY PARSELİN").size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, WritePointsTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, CornerDistanceTest, ::testing::Values("sqlite"),
                         data::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, BlockPointsTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);

}  // namespace
}  // namespace parvex::testing
