/*
 * Tests four point operations, each started by its registry key through Press: accuracy circles
 * ("mkdaire"), scale and settlement for selected old-parcel points ("olcekmeskun"), one matching
 * point per old-parcel area ("eskinokta"), and inner/outer areas ("icdisalan"). Each test follows
 * the same order. It builds the drawing with the builder, calls Attach(), and only then sets
 * roles, rows in the tables, and the window's checks and values. It presses the operation and
 * compares the window's messages and log, the table rows and the drawing objects. The subclasses
 * add helpers that set up the project rows each group shares.
 */
#include <QLocale>

#include "PointsFixture.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/points/PointOperations.h"
#include "drawing/DrawingSession.h"
#include "drawing/ViewerCallbacks.h"

namespace parvex::testing {
namespace {

class PointAccuracyTest : public PointsFixture {
 protected:
  // Looks the operation up by name and runs its button handler on the fixture's shared context. A
  // failed ASSERT_NE leaves only this helper, so the calling test continues but is already marked
  // failed.
  void Press(const char* name) {
    const cadastre::Operation* operation = cadastre::FindOperation(QString::fromLatin1(name));
    ASSERT_NE(operation, nullptr);
    operation->RunButton(context);
  }
  // Sorts the rows so a comparison does not depend on the order in which a backend returns them.
  QStringList Sorted(const QString& statement) {
    QStringList rows = Rows(statement);
    rows.sort();
    return rows;
  }
};

// --- "MK İçin Daire At" ---------------------------------------------------------------------

TEST_P(PointAccuracyTest, CirclesTakeEachRolesErrorAndTheStaffReadingRule) {
  // Each Layer call makes the following points land on that layer.
  drawing.Layer(QStringLiteral("FOTO"));
  drawing.Point(QStringLiteral("F1"), 0, 0);
  drawing.Layer(QStringLiteral("PRIZ"));
  drawing.Point(QStringLiteral("R1"), 10, 0);
  drawing.Layer(QStringLiteral("TAKEO"));
  drawing.Point(QStringLiteral("T1"), 20, 0);  // reading 250
  drawing.Point(QStringLiteral("T2"), 30, 0);  // reading 100
  drawing.Point(QStringLiteral("T3"), 40, 0);  // no reading
  Attach();
  // Empties the role table so that the single row inserted next alone decides which layer plays
  // which role.
  Sql("DELETE FROM tblListeLayer");
  // FOTO named by two roles; PRIZ with no error value.
  Sql("INSERT INTO tblListeLayer (SAYFOTONOKTA, SAYFOTONOKTA_HT, SAYGPSNOKTA, SAYGPSNOKTA_HT, "
      "SAYPRIZMNOKTA, SAYPRIZMNOKTA_HT, SAYTAKEONOKTA, SAYTAKEONOKTA_HT) "
      "VALUES ('FOTO', 1.5, 'FOTO', 0.2, 'PRIZ', 0, 'TAKEO', 0.8)");
  // The project-wide error and the staff readings below feed the radii of T1 and T2. T3 has no
  // reading, so it keeps the TAKEO role's 0.8.
  Sql("INSERT INTO tblListeProjeSabit (DONUSUMHATA) VALUES (0.3)");
  Sql("INSERT INTO tblMiraOkuma (NOKTANO, MESAFE) VALUES ('T1', 250)");
  Sql("INSERT INTO tblMiraOkuma (NOKTANO, MESAFE) VALUES ('T2', 100)");
  // This check turns the staff-reading rule on.
  window.checks.insert(QStringLiteral("cxCbMirkullan"), true);

  Press("mkdaire");

  EXPECT_EQ(window.messages, QStringList{"Maksimum Konum Hatası Daireleri Atıldı..."});
  QStringList circles;
  // ObjectsOn names circles "r<radius>". The test keeps only names starting with a lowercase 'r',
  // so the point R1 on PRIZ is not counted.
  for (const QString& layer : {"FOTO", "PRIZ", "TAKEO"}) {
    for (const QString& object : ObjectsOn(layer)) {
      if (object.startsWith(QLatin1Char('r'))) circles << layer + QLatin1Char(':') + object;
    }
  }
  // FOTO gets two circles because two roles name it, photo with 1.5 and GPS with 0.2. PRIZ gets
  // none because its error value is 0. Each circle is centred on its point and tagged MKDAIRE with
  // the point's name.
  EXPECT_EQ(
      circles,
      (QStringList{"FOTO:r1.500|0.000|0.000|MKDAIRE=F1", "FOTO:r0.200|0.000|0.000|MKDAIRE=F1",
                   "TAKEO:r1.044|20.000|0.000|MKDAIRE=T1", "TAKEO:r0.583|30.000|0.000|MKDAIRE=T2",
                   "TAKEO:r0.800|40.000|0.000|MKDAIRE=T3"}));

  // Without the reading rule every tacheometric point takes the role's value; the circles of
  // the run before are renewed.
  window.checks.insert(QStringLiteral("cxCbMirkullan"), false);
  Press("mkdaire");
  // All three tacheometric circles now have the role's radius.
  EXPECT_EQ(ObjectsOn(QStringLiteral("TAKEO")).filter(QStringLiteral("r0.800")).size(), 3);
  // Six objects means three points plus three circles, so the first run's circles were replaced
  // rather than added to.
  EXPECT_EQ(ObjectsOn(QStringLiteral("TAKEO")).size(), 6);
}

// --- "Seçilen Noktalara Ata" ----------------------------------------------------------------

class ScaleTest : public PointAccuracyTest {
 protected:
  /// Old parcels 0/125 (no block) and 12/7 in neighbourhood 111, 12/7 also in 222; new parcels
  /// 1/1 and 1/2 both matched with 0/125, 1/3 with 12/7 of 111, 1/4 with 12/7 of 222.
  void StateProject() {
    // Old parcel 125 has no block. 12/7 exists in both neighbourhood 111 and neighbourhood 222, so
    // only the neighbourhood can tell the two apart.
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, KutukTip) VALUES (1, 111, NULL, "
        "'125', 'Tapu Kütük')");
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, KutukTip) VALUES (2, 111, '12', '7', "
        "'Tapu Kütük')");
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, KutukTip) VALUES (3, 222, '12', '7', "
        "'Tapu Kütük')");
    // New parcels reach their old parcel through ZEMINID, which holds the Zemin ID.
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '1', '1', 1)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '1', '2', 1)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '1', '3', 2)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '1', '4', 3)");
    // The neighbourhood boxes cover y 0..100 (111) and y 200..300 (222), leaving a gap between
    // them. Each box's tag value is its neighbourhood code.
    drawing.Layer(QStringLiteral("MAH"));
    drawing.Outline(QStringLiteral("M111"), Box(0, 0, 100, 100))
        .Tag(QString(), QStringLiteral("111"));
    drawing.Outline(QStringLiteral("M222"), Box(0, 200, 100, 300))
        .Tag(QString(), QStringLiteral("222"));
    // ESKI stays the current layer, so points a test draws after this call are old-parcel points.
    drawing.Layer(QStringLiteral("ESKI"));
  }

  /// The user selects these drawing positions.
  void Select(std::vector<int> positions) {
    // Attach comes before the roles; ESKIPARSEL names the point layer and ESKIMAHALLE the
    // neighbourhood layer.
    Attach();
    Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
    Role(QStringLiteral("ESKIMAHALLE"), {QStringLiteral("MAH")});
    SelectAgain(std::move(positions));
  }
  void SelectAgain(std::vector<int> positions) {
    // Replaces the viewer's selection callback. The lambda captures the positions by value, so the
    // callback still holds them when the operation runs later. It also checks that the operation
    // asks with the expected prompt.
    session->Viewer().select = [positions](const QString& prompt, const host::EnumSetVariant&) {
      EXPECT_EQ(prompt, "Eski Parsel Noktalarını Seçiniz.");
      return positions;
    };
  }

  // Each row reads "PARSELNO|OLCEK|MESKUN", with NULL for an unset column.
  QStringList Scales() {
    return Rows("SELECT PARSELNO, OLCEK, MESKUN FROM tblParsel ORDER BY PARSELNO");
  }
};

// With cxMahGeo the neighbourhood comes from where the point lies. 0/125 at (10,10) lies in 111,
// reaching parcels 1 and 2. 12/7 at (10,250) lies in 222, reaching parcel 4. The BASKA point is
// not on the ESKIPARSEL layer and is ignored. Parcel 3 (12/7 of 111) stays NULL.
TEST_P(ScaleTest, SelectedOldParcelPointsGiveTheirNewParcelsScaleAndSettlement) {
  StateProject();
  const int a = drawing.Point(QStringLiteral("0/125"), 10, 10).Last();
  const int b = drawing.Point(QStringLiteral("12/7"), 10, 250).Last();
  drawing.Layer(QStringLiteral("BASKA"));
  const int elsewhere = drawing.Point(QStringLiteral("12/7"), 10, 20).Last();
  Select({a, elsewhere, b});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  window.checks.insert(QStringLiteral("cbMeskun"), true);
  // The spaces around 2000 are part of the input; the expected rows show they are trimmed before
  // the value is read.
  window.values.insert(QStringLiteral("editOlcek"), QStringLiteral(" 2000 "));

  Press("olcekmeskun");

  EXPECT_EQ(Scales(), (QStringList{"1|2000|1", "2|2000|1", "3|NULL|NULL", "4|2000|1"}));
  // "Kontrol" is the log's starting line; each old parcel that filled rows adds one line after it.
  EXPECT_EQ(window.log,
            (QStringList{"Kontrol", "0/125 Eski parselin ölçek ve meskun bilgisi dolduruldu.",
                         "12/7 Eski parselin ölçek ve meskun bilgisi dolduruldu."}));
  EXPECT_EQ(window.messages, QStringList{"Seçilen eski parsel noktalarına uygulandı."});
}

TEST_P(ScaleTest, APointOutsideEveryNeighbourhoodKeepsThePreviousOne) {
  StateProject();
  const int inside = drawing.Point(QStringLiteral("0/125"), 10, 10).Last();
  // At y=150 the point lies in neither box. It takes 111 from the point before it, so 12/7 reaches
  // parcel 3, not parcel 4.
  const int outside = drawing.Point(QStringLiteral("12/7"), 10, 150).Last();  // between both
  Select({inside, outside});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  Press("olcekmeskun");

  // With no scale entered and no settlement check, the written values are 5000 and 0.
  EXPECT_EQ(Scales(), (QStringList{"1|5000|0", "2|5000|0", "3|5000|0", "4|NULL|NULL"}));
}

// What holds for every point (the scale, the old neighbourhood) stops the run at once.
TEST_P(ScaleTest, BadInputForTheWholeRunStopsWithTheFailureText) {
  struct Case {
    const char* scale;
    const char* neighbourhood;
    const char* reason;
  };
  const Case cases[] = {
      {"5.000", "111", "Ölçek '5.000' bir tam sayı değil"},
      {"5,000", "111", "Ölçek '5,000' bir tam sayı değil"},
      {"abc", "111", "Ölçek 'abc' bir tam sayı değil"},
      {"5000", "", "Eski mahalle seçilmemiş"},
  };
  // Under a Turkish default locale, "5.000" and "5,000" could be read as numbers. The cases expect
  // both to be refused, so the scale must be parsed independently of the locale.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  StateProject();
  const int first = drawing.Point(QStringLiteral("0/125"), 10, 10).Last();
  const int second = drawing.Point(QStringLiteral("12/7"), 10, 20).Last();
  Select({first, second});
  // The messages are cleared on each pass, so each case yields exactly one message. The failures
  // are not cleared, so they add up to one per case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    window.messages.clear();
    window.values.insert(QStringLiteral("editOlcek"), QString::fromUtf8(c.scale));
    // An empty neighbourhood with cxMahGeo unset gives the "Eski mahalle seçilmemiş" case.
    window.values.insert(QStringLiteral("cxEmahAdi"), QString::fromUtf8(c.neighbourhood));
    Press("olcekmeskun");
    ASSERT_EQ(window.messages.size(), 1);
    EXPECT_TRUE(window.messages[0].startsWith(
        QStringLiteral("Ölçek-Meskun Bilgileri Atanırken Hata Oluştu...") +
        QString::fromUtf8(c.reason)))
        << window.messages[0];
    // Nothing is read as 5, nothing is written.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParsel WHERE OLCEK IS NOT NULL"), QStringList{"0"});
  }
  EXPECT_EQ(window.Failures(), 4);
  // Restores the C locale so later tests do not parse under the Turkish one.
  QLocale::setDefault(QLocale::c());
}

// A selected point whose name gives no old parcel (none at all, or no "/") is set aside, named
// by its layer, name and drawing position; the other points are updated.
TEST_P(ScaleTest, APointWithoutAnOldParcelInItsNameIsSetAside) {
  StateProject();
  // All four points sit in neighbourhood 111, taken from cxEmahAdi because cxMahGeo is unset.
  const int unnamed = drawing.Point(QString(), 10, 10).Last();
  const int good = drawing.Point(QStringLiteral("0/125"), 10, 10).Last();
  const int no_slash = drawing.Point(QStringLiteral("125"), 10, 10).Last();
  const int after = drawing.Point(QStringLiteral("12/7"), 10, 20).Last();
  Select({unnamed, good, no_slash, after});
  window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));

  Press("olcekmeskun");

  // The two valid points fill parcels 1, 2 and 3 with the defaults. Parcel 4 is 12/7 of 222 and
  // stays NULL.
  EXPECT_EQ(Scales(), (QStringList{"1|5000|0", "2|5000|0", "3|5000|0", "4|NULL|NULL"}));
  EXPECT_EQ(
      window.log,
      (QStringList{"Kontrol",
                   QStringLiteral("ESKI tabakasındaki adsız nesne (çizim konumu %1) atlandı: '' "
                                  "noktasının adında '/' yok; eski ada/parsel okunamadı")
                       .arg(unnamed),
                   "0/125 Eski parselin ölçek ve meskun bilgisi dolduruldu.",
                   QStringLiteral("ESKI tabakasındaki '125' adlı nesne (çizim konumu %1) atlandı: "
                                  "'125' noktasının adında '/' yok; eski ada/parsel okunamadı")
                       .arg(no_slash),
                   "12/7 Eski parselin ölçek ve meskun bilgisi dolduruldu."}));
  EXPECT_EQ(window.messages, QStringList{"Seçilen eski parsel noktalarına uygulandı."});
  // One failure for each set-aside point: the unnamed one and "125".
  EXPECT_EQ(window.Failures(), 2);
}

// A point whose old parcel is matched with no parcel row fills nothing and says so; when no
// point filled anything, the run says what was missing and counts it as a failure.
TEST_P(ScaleTest, NothingFilledIsNeverReportedAsFilled) {
  StateProject();
  // No Zemin row holds 12/9, so this point matches no parcel.
  const int unmatched = drawing.Point(QStringLiteral("12/9"), 10, 10).Last();
  const int good = drawing.Point(QStringLiteral("0/125"), 10, 10).Last();
  drawing.Layer(QStringLiteral("BASKA"));
  const int elsewhere = drawing.Point(QStringLiteral("12/7"), 10, 20).Last();
  Select({unmatched, good});
  window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));

  Press("olcekmeskun");
  EXPECT_EQ(Scales(), (QStringList{"1|5000|0", "2|5000|0", "3|NULL|NULL", "4|NULL|NULL"}));
  EXPECT_EQ(window.log, (QStringList{"Kontrol",
                                     "12/9 Eski parseli projedeki hiçbir parselle eşleşmemiş: "
                                     "ölçek ve meskun bilgisi yazılmadı.",
                                     "0/125 Eski parselin ölçek ve meskun bilgisi dolduruldu."}));
  // No failure is counted, because another point did fill rows.
  EXPECT_EQ(window.Failures(), 0);
  EXPECT_TRUE(window.NothingDone().isEmpty());

  const struct {
    const char* what;
    std::vector<int> picked;
    const char* missing;
  } cases[] = {
      {"only an unmatched point",
       {unmatched},
       "Seçilen noktaların hiçbirinin eski parseli projede kayıtlı değil: ölçek ve meskun "
       "bilgisi yazılmadı."},
      {"no old-parcel point picked",
       {elsewhere},
       "Seçilenler arasında eski parsel noktası yok: ölçek ve meskun bilgisi yazılmadı."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset on each pass so each case's single failure is counted alone. SelectAgain changes only
    // the callback, not the attached drawing or the roles.
    window.ResetFailures();
    window.messages.clear();
    SelectAgain(c.picked);
    Press("olcekmeskun");
    EXPECT_EQ(window.log.last(), QString::fromUtf8(c.missing));
    // The missing text is reported once more under the operation's title.
    EXPECT_EQ(window.NothingDone(),
              QStringList{"Seçilen Noktalara Ata: " + QString::fromUtf8(c.missing)});
    EXPECT_EQ(window.Failures(), 1);
    // The closing message appears even when nothing was written.
    EXPECT_EQ(window.messages, QStringList{"Seçilen eski parsel noktalarına uygulandı."});
  }
}

// An empty selection adds no log line beyond "Kontrol", unlike a selection without old-parcel
// points, which logs what was missing.
TEST_P(ScaleTest, NoSelectionStillEndsWithTheMessage) {
  StateProject();
  Select({});

  Press("olcekmeskun");

  EXPECT_EQ(window.messages, QStringList{"Seçilen eski parsel noktalarına uygulandı."});
  EXPECT_EQ(window.log, QStringList{"Kontrol"});
}

// --- "Eski Parsellere Nokta At" -------------------------------------------------------------

class OldPointsTest : public PointAccuracyTest {
 protected:
  // Layer "0" comes first, so ESKI_ALAN and ESKI get later indexes. Two areas share the name 12/7.
  // ESKI is made with colour 9 and holds one hand-drawn point.
  void StateDrawing() {
    drawing.Layer(QStringLiteral("0"));
    drawing.Layer(QStringLiteral("ESKI_ALAN"));
    drawing.Outline(QStringLiteral("12/7"), Box(0, 0, 10, 10));
    // A U-shaped area whose centroid lies outside it.
    drawing.Outline(QStringLiteral("12/8"),
                    {{20, 0}, {30, 0}, {30, 10}, {28, 10}, {28, 2}, {22, 2}, {22, 10}, {20, 10}});
    drawing.Outline(QStringLiteral("12/7"), Box(40, 0, 50, 10));
    drawing.Layer(QStringLiteral("ESKI"), 9);
    drawing.Point(QStringLiteral("elle"), 5, 5);  // drawn by hand
    Attach();
  }
};

TEST_P(OldPointsTest, TheLayerIsRenewedWithOnePointPerAreaAndTheSetsFollowIt) {
  StateDrawing();
  Role(QStringLiteral("ESKIPARSELALAN"), {QStringLiteral("ESKI_ALAN")});
  Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
  // The sets are built before the press so that `before` records the old index of the ESKI layer.
  context.BuildLayerSets();
  const int before = context.sets.EskiParsel->Item(0);

  Press("eskinokta");

  EXPECT_EQ(window.messages, QStringList{"ESKI Tabakasına Eski Parsel Adında Eşleştirme "
                                         "Noktaları Üretilmiştir."});
  QStringList points = ObjectsOn(QStringLiteral("ESKI"));
  // The hand-drawn point is gone, and each of the three areas has exactly one point.
  EXPECT_EQ(points.size(), 3);
  EXPECT_TRUE(points.contains("12/7|5.000|5.000|=")) << points.join(" ; ");
  EXPECT_TRUE(points.contains("12/7|45.000|5.000|="));
  // The U-shaped area's point is only checked to exist, since its centroid lies outside the area.
  EXPECT_FALSE(points.filter("12/8|").isEmpty());
  const int layer = drawing.Doc()->FindLayer(QStringLiteral("ESKI"));
  // ESKI was deleted and created again, so it has a new index. It kept colour 9, and the prepared
  // sets were rebuilt to point at the new index.
  EXPECT_NE(layer, before);
  ASSERT_TRUE(context.sets.PreparedFlag);
  EXPECT_EQ(context.sets.EskiParsel->Item(0), layer);
  EXPECT_EQ(drawing.Doc()->Layers()[layer]->colour, 9);
}

TEST_P(OldPointsTest, RefusesWhatWouldDeleteTheAreasOrHasNoLayers) {
  StateDrawing();
  Role(QStringLiteral("ESKIPARSELALAN"), {QStringLiteral("ESKI_ALAN")});
  // The point role names the areas' own layer, which the first press refuses.
  Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI_ALAN")});
  const size_t objects = drawing.Doc()->Objects().size();

  Press("eskinokta");
  Role(QStringLiteral("ESKIPARSELALAN"), {});
  Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
  // The roles changed, so the sets are rebuilt before the second press. That press finds no area
  // layer at all.
  context.BuildLayerSets();
  Press("eskinokta");

  EXPECT_EQ(window.messages,
            (QStringList{"Eski Parsel Nokta Tabakası Eski Parsel Alan Tabakalarından Biri "
                         "Olamaz!!! Tabaka silinirse alanlar da silinir.",
                         "Eski Parsel Alan ve Eski Parsel Nokta Tabakaları Seçilmemiş!!!"}));
  // Neither refusal added or removed any drawing object.
  EXPECT_EQ(drawing.Doc()->Objects().size(), objects);
  EXPECT_EQ(ObjectsOn(QStringLiteral("ESKI_ALAN")).size(), 3);
}

// --- "İç/Dış Alan Oku" ----------------------------------------------------------------------

class AreasTest : public PointAccuracyTest {
 protected:
  void StateProject() {
    // Zemin 1 (Tapu Kütük, no block, 125) is linked to 102/1 and 102/2. Zemin 2 (Beyan, block 0,
    // 125) is linked to 102/3. 101/5 has no old parcel.
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, KutukTip) VALUES (1, 111, NULL, "
        "'125', 'Tapu Kütük')");
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, KutukTip) VALUES (2, 111, '0', '125', "
        "'Beyan')");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '101', '5', NULL)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '102', '1', 1)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '102', '2', 1)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, ZEMINID) VALUES (9, '102', '3', 2)");
  }
  QStringList Areas() {
    return Rows("SELECT ADANO, PARSELNO, IcAlan, DisAlan FROM tblParsel ORDER BY ADANO, PARSELNO");
  }
};

TEST_P(AreasTest, NewParcelModeStoresAbsoluteAreasLastOutlineWins) {
  StateProject();
  drawing.Layer(QStringLiteral("TCV_ICALAN"));
  drawing.Outline(QStringLiteral("101/5"), Box(0, 0, 10, 10));
  // Drawn the other way round: its signed area is negative.
  drawing.Outline(QStringLiteral("101/5"), {{0, 0}, {0, 12}, {10, 12}, {10, 0}});
  // The name YOL has no "/". It writes nothing and adds no message.
  drawing.Outline(QStringLiteral("YOL"), Box(0, 0, 1, 1));
  drawing.Layer(QStringLiteral("TCV_DISALAN"));
  // 10.03125 × 20 = 200.625, stored without rounding in new-parcel mode.
  drawing.Outline(QStringLiteral("101/5"), {{0, 0}, {0, 20}, {10.03125, 20}, {10.03125, 0}});
  Attach();
  window.checks.insert(QStringLiteral("cxCbIcDisyeni"), true);

  Press("icdisalan");

  EXPECT_EQ(Areas(), (QStringList{"101|5|120|200.625", "102|1|NULL|NULL", "102|2|NULL|NULL",
                                  "102|3|NULL|NULL"}));
  EXPECT_EQ(window.messages, QStringList{"İÇ-DIŞ ALANLAR YAZILDI"});
  EXPECT_EQ(window.status[0], "iç/dış alan Bilgileri Yazılıyor...");
}

// 101/5 of neighbourhood 10 is another parcel than 101/5 of 9: each outline's area goes to the
// parcel of the neighbourhood it lies in.
TEST_P(AreasTest, NewParcelModeWritesTheParcelOfTheOutlinesNeighbourhood) {
  StateProject();
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (10, '101', '5')");
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  // A is tagged neighbourhood 9 and B neighbourhood 10. The 10×10 outline in A gives 100; the
  // 20×10 outline in B gives 200.
  drawing.Outline(QStringLiteral("A"), Box(-1, -1, 30, 30)).Tag("", "9");
  drawing.Outline(QStringLiteral("B"), Box(99, -1, 130, 30)).Tag("", "10");
  drawing.Layer(QStringLiteral("TCV_ICALAN"));
  drawing.Outline(QStringLiteral("101/5"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101/5"), Box(100, 0, 120, 10));
  Attach();
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  window.checks.insert(QStringLiteral("cxCbIcDisyeni"), true);
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  Press("icdisalan");

  EXPECT_EQ(Rows("SELECT MAHID, IcAlan FROM tblParsel WHERE PARSELNO = '5' ORDER BY MAHID"),
            (QStringList{"9|100", "10|200"}));
}

TEST_P(AreasTest, OldParcelModeReachesTheMatchedNewParcelsWithTwoDecimals) {
  StateProject();
  drawing.Layer(QStringLiteral("TCV_DISALAN"));
  // 10.0004 × 20 = 200.008, stored as 200.01. Only 102/1 and 102/2, the parcels of the Tapu Kütük
  // row without a block, receive it; the Beyan row's 102/3 does not.
  drawing.Outline(QStringLiteral("0/125"), {{0, 0}, {0, 20}, {10.0004, 20}, {10.0004, 0}});
  // "7" has no "/" and is skipped without a message. "0/" has an empty parcel number and yields
  // the error message.
  drawing.Outline(QStringLiteral("7"), Box(0, 0, 5, 5));
  drawing.Outline(QStringLiteral("0/"), Box(0, 0, 5, 5));
  Attach();
  window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));

  Press("icdisalan");

  EXPECT_EQ(Areas(), (QStringList{"101|5|NULL|NULL", "102|1|NULL|200.01", "102|2|NULL|200.01",
                                  "102|3|NULL|NULL"}));
  EXPECT_EQ(window.messages,
            (QStringList{"PARSELNO:0/__Hata Oluştu!!!...adında parsel numarası yok",
                         "İÇ-DIŞ ALANLAR YAZILDI"}));
}

TEST_P(AreasTest, WithoutTheLayersOnlyTheClosingMessage) {
  StateProject();
  // PARSEL is neither TCV_ICALAN nor TCV_DISALAN, the layers used in the tests above, so no area
  // is read.
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/5"), Box(0, 0, 10, 10));
  Attach();
  window.checks.insert(QStringLiteral("cxCbIcDisyeni"), true);

  Press("icdisalan");

  EXPECT_EQ(Areas()[0], "101|5|NULL|NULL");
  EXPECT_EQ(window.messages, QStringList{"İÇ-DIŞ ALANLAR YAZILDI"});
}

// Every suite runs on SQLite and PostgreSQL except OldPointsTest, which runs on SQLite only.
// BackendName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Backends, PointAccuracyTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ScaleTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, OldPointsTest, ::testing::Values("sqlite"),
                         data::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, AreasTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);

}  // namespace
}  // namespace parvex::testing
