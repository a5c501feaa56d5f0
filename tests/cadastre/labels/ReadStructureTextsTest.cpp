/*
 * Tests the "muhdesat" button, which reads structure texts from drawing layers and writes one row
 * per quality text into tblParselMuhdesat for the parcel holding it. StateDrawing lays out the
 * parcels and texts, attaches the drawing, binds each role to its layer and sets neighbourhood
 * 222. CheckAll and single checks choose which kinds of text are read. Each test then presses the
 * button and compares Records, the messages and the log. Extra layers must be drawn before
 * StateDrawing, because it calls Attach.
 */
#include "cadastre/labels/LabelsFixture.h"
#include "cadastre/labels/ReadStructureTexts.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

/// Two new parcels: 101/1 is L-shaped (its extent covers the corner square of 101/2) and holds
/// a house and a barn with their owner, identity number, year and locality texts; 101/2 holds
/// one shed in its corner square, inside the extent of 101/1.
class ReadStructureTextsTest : public LabelsFixture {
 protected:
  // The default year is numeric; the set-aside test passes "1985 yılı" so that the year of 101/1
  // cannot be read.
  void StateDrawing(const QString& year = QStringLiteral("1985")) {
    drawing.Layer(QStringLiteral("PARSEL"));
    // The L-shape's bounding box (0..20 by 0..20) covers the square of 101/2, so "Kulübe" at
    // (15,15) shows that the ring decides the parcel, not the extent.
    drawing.Outline(QStringLiteral("101/1"),
                    Path{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    drawing.Outline(QStringLiteral("101/2"), Box(10, 10, 20, 20));
    drawing.Outline(QStringLiteral("101/3"), Box(30, 30, 40, 40));  // no structure text
    drawing.Layer(QStringLiteral("MUH_NITELIK"));
    drawing.Text(QStringLiteral("Ev"), 2, 2);
    // (15,3) lies in the lower arm of 101/1 (x 10..20, y 0..10), outside 101/2.
    drawing.Text(QStringLiteral("Ahır"), 15, 3);
    drawing.Text(QStringLiteral("Kulübe"), 15, 15);
    drawing.Text(QStringLiteral("Kuyu"), 50, 50);  // in no parcel
    drawing.Layer(QStringLiteral("MUH_MALIK"));
    // The owner, identity, year and locality texts all stand inside 101/1 only, so both of its
    // structures take them and 101/2's shed takes none.
    drawing.Text(QStringLiteral("Şükrü Öztürk : İsmail"), 3, 3);
    drawing.Layer(QStringLiteral("MUH_TCKIMLIK"));
    drawing.Text(QStringLiteral("12345678901"), 4, 4);
    drawing.Layer(QStringLiteral("MUH_YIL"));
    drawing.Text(year, 5, 5);
    drawing.Layer(QStringLiteral("MUH_MEVKI"));
    drawing.Text(QStringLiteral("Çayırlık"), 6, 6);
    Attach();
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("MUHNITELIK"), {QStringLiteral("MUH_NITELIK")});
    Role(QStringLiteral("MUHMALIK"), {QStringLiteral("MUH_MALIK")});
    Role(QStringLiteral("TCKIMLIK"), {QStringLiteral("MUH_TCKIMLIK")});
    Role(QStringLiteral("MUHYIL"), {QStringLiteral("MUH_YIL")});
    Role(QStringLiteral("MUHMEVKI"), {QStringLiteral("MUH_MEVKI")});
    // This value comes back as MAHID, the first field of every expected record.
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
  }

  void CheckAll() {
    // With none of these checked, only "Nitelik" is on by default.
    for (const char* box : {"cbMuhNitelik", "cbMuhMalik", "cbTcKimlik", "cbMuhYil", "cbMuhMevki"}) {
      window.checks.insert(QString::fromLatin1(box), true);
    }
  }

  QStringList Records() {
    return Rows(
        QStringLiteral("SELECT MAHID, ADANO, PARSELNO, MALIK, TCKIMLIK, NITELIK, YIL, "
                       "MEVKII FROM tblParselMuhdesat ORDER BY ID"));
  }
};

TEST_P(ReadStructureTextsTest, EveryQualityTextIsOneStructureOfTheParcelHoldingIt) {
  StateDrawing();
  CheckAll();
  PressButton("muhdesat", context);

  // The shed's row has empty owner, identity and locality but a NULL year. "Kuyu", in no parcel,
  // gives no row, so there are three records.
  EXPECT_EQ(Records(),
            (QStringList{"222|101|1|Şükrü Öztürk : İsmail|12345678901|Ev|1985|Çayırlık",
                         "222|101|1|Şükrü Öztürk : İsmail|12345678901|Ahır|1985|Çayırlık",
                         "222|101|2|||Kulübe|NULL|"}));
  EXPECT_EQ(window.messages, QStringList{"Muhdesat Bilgileri Parsellere İşlendi."});
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(ReadStructureTextsTest, OnlyTheCheckedKindsAreRead) {
  StateDrawing();
  window.checks.insert(QStringLiteral("cbMuhMalik"), true);  // "Nitelik" checked by default
  PressButton("muhdesat", context);
  // Only the owner is added, so identity and locality stay empty and the year stays NULL.
  EXPECT_EQ(Records(), (QStringList{"222|101|1|Şükrü Öztürk : İsmail||Ev|NULL|",
                                    "222|101|1|Şükrü Öztürk : İsmail||Ahır|NULL|",
                                    "222|101|2|||Kulübe|NULL|"}));

  // With the quality kind off, no structure is read at all, yet the run still reports success.
  window.checks.insert(QStringLiteral("cbMuhNitelik"), false);
  window.messages.clear();
  // Clears the first run's rows so that the second run is judged on its own.
  Sql("DELETE FROM tblParselMuhdesat");
  PressButton("muhdesat", context);
  EXPECT_EQ(Records(), QStringList{});
  EXPECT_EQ(window.messages, QStringList{"Muhdesat Bilgileri Parsellere İşlendi."});
}

TEST_P(ReadStructureTextsTest, TwoBoxesOnOneLayerBothTakeItsText) {
  StateDrawing();
  CheckAll();
  // Points the locality role at the owner layer, so the locality column repeats the owner text.
  Role(QStringLiteral("MUHMEVKI"), {QStringLiteral("MUH_MALIK")});
  PressButton("muhdesat", context);
  EXPECT_EQ(Records().value(0),
            "222|101|1|Şükrü Öztürk : İsmail|12345678901|Ev|1985|Şükrü Öztürk : İsmail");
}

TEST_P(ReadStructureTextsTest, TheNeighbourhoodFromTheDrawing) {
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  // The split at x = 12 puts "Ev" (x = 2) in 333 and "Ahır" and "Kulübe" (x = 15) in 444.
  drawing.Outline(QStringLiteral("A"), Box(0, 0, 12, 40)).Tag("", "333");
  drawing.Outline(QStringLiteral("B"), Box(12, 0, 40, 40)).Tag("", "444");
  StateDrawing();
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  PressButton("muhdesat", context);
  // Each structure takes the neighbourhood outline holding its quality text.
  EXPECT_EQ(Rows("SELECT MAHID, NITELIK FROM tblParselMuhdesat ORDER BY ID"),
            (QStringList{"333|Ev", "444|Ahır", "444|Kulübe"}));
}

// A structure whose year or parcel cannot be read is set aside, named by its quality text; the
// structures before and after it are recorded.
TEST_P(ReadStructureTextsTest, AStructureWithAnUnreadableYearOrParcelIsSetAside) {
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("100/5"), Box(-20, -20, -10, -10));
  drawing.Outline(QStringLiteral("YOL"), Box(-40, -40, -30, -30));
  drawing.Layer(QStringLiteral("MUH_NITELIK"));
  drawing.Text(QStringLiteral("Depo"), -15, -15);  // delivered first
  // The drawing position of "Çeşme" appears in the expected log line for the road outline.
  const int in_road = drawing.Text(QStringLiteral("Çeşme"), -35, -35).Last();
  StateDrawing(QStringLiteral("1985 yılı"));
  CheckAll();

  PressButton("muhdesat", context);

  // "Ev" and "Ahır" of 101/1 share the year text; "Kulübe" of 101/2 has none.
  EXPECT_EQ(Records(), (QStringList{"222|100|5|||Depo|NULL|", "222|101|2|||Kulübe|NULL|"}));
  const QString year = QStringLiteral(" atlandı: Yıl bilgisi sayı değil: 1985 yılı (parsel 101/1)");
  // The first log entry is not checked. Entries 1 to 3 are the three set-aside structures,
  // matching the three failures.
  ASSERT_EQ(window.log.size(), 4);
  EXPECT_EQ(window.log[1],
            QStringLiteral("MUH_NITELIK tabakasındaki adsız nesne (çizim konumu %1) atlandı: "
                           "Parsel adında \"/\" yok: YOL")
                .arg(in_road));
  for (const int i : {2, 3}) {
    EXPECT_TRUE(window.log[i].startsWith("MUH_NITELIK tabakasındaki adsız nesne (çizim konumu "));
    EXPECT_TRUE(window.log[i].endsWith(year)) << window.log[i];
  }
  EXPECT_NE(window.log[2], window.log[3]);  // each names its own text
  EXPECT_EQ(window.messages, QStringList{"Muhdesat Bilgileri Parsellere İşlendi."});
  EXPECT_EQ(window.Failures(), 3);
}

TEST_P(ReadStructureTextsTest, AMissingNeighbourhoodEndsTheRun) {
  StateDrawing();
  // An empty neighbourhood writes no record and gives a single error message that names
  // spMuhdesatYaz.
  window.values.insert(QStringLiteral("cxYmahAdi"), QString());
  PressButton("muhdesat", context);
  EXPECT_EQ(Records(), QStringList{});
  ASSERT_EQ(window.messages.size(), 1);
  EXPECT_TRUE(window.messages[0].startsWith("Muhdesat Bilgileri Okunurken Hata Oluştu..."));
  EXPECT_TRUE(window.messages[0].contains("spMuhdesatYaz")) << window.messages[0];
}

PARVEX_ON_EVERY_BACKEND(ReadStructureTextsTest);

}  // namespace
}  // namespace parvex::testing
