#include "cadastre/labels/LabelRows.h"
#include "cadastre/labels/LabelsFixture.h"
#include "cadastre/labels/WriteLabels.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using cadastre::ParseLabelItems;

const QString kEveryLabel = QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,14");

/// Four new parcels with their label rows, and one parcel without a row:
/// - 101/1: old 5/12 of 1234.5 m² with two share-holders, now 1240 m², scale 1000 outside
///   settlements (tolerance 14.42, difference 5.50: inside);
/// - 101/2: old 0/25 of 400 m², one share-holder without father's name, now 410 m² with a new
///   quality, scale 1000 in a settlement (tolerance 8.34, difference 10.00: outside);
/// - 12 (block 0): newly registered Treasury land without an old record;
/// - 101/3: old 7/3 of 90 m² without share-holders and without scale;
/// - 101/9: no row.
class WriteLabelsTest : public LabelsFixture {
 protected:
  void SetUp() override {
    LabelsFixture::SetUp();
    if (IsSkipped()) return;
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik, Mevkii) "
        "VALUES (1001, '5', '12', 1234.5, 'TARLA', 'KÖYİÇİ')");
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik) "
        "VALUES (1002, NULL, '25', 400, 'bağ')");
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik, Mevkii) "
        "VALUES (1003, '7', '3', 90, 'MERA', 'çamlık')");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1001, 'ALİ', 'IŞIK', 'VELİ', 1)");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1001, 'MEHMETCAN', 'YILDIRIM', 'HÜSEYİN', 1)");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1002, 'ayşe', 'o''neil', NULL, 2)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP, OLCEK, "
        "MESKUN, NITELIK) VALUES (222, '101', '1', 1240, 1001, 1, 1000, 0, NULL)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP, OLCEK, "
        "MESKUN, NITELIK) VALUES (222, '101', '2', 410, 1002, 1, 1000, 1, 'zeytinlik')");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, PARSELTIP) "
        "VALUES (222, '0', '12', 50, 3)");
    Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP) "
        "VALUES (222, '101', '3', 100, 1003, 1)");
    Sql("INSERT INTO tblListeLayer (MALIKYAZIBOYU) VALUES (2.5)");
    dm->tblListeLayer().Open();

    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
    drawing.Outline(QStringLiteral("12"), Box(0, 20, 10, 30));
    drawing.Outline(QStringLiteral("101/3"), Box(0, 30, 10, 40));
    drawing.Outline(QStringLiteral("101/9"), Box(0, 40, 10, 50));
  }

  void Run(const QString& items) {
    window.values.insert(QStringLiteral("cbEtiket"), items);
    PressButton("etiket", context);
  }
};

TEST_P(WriteLabelsTest, EveryLabelItemOnEveryParcelWithARow) {
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Run(kEveryLabel);

  EXPECT_EQ(window.messages, QStringList{"Etiketleme İşlemi Tamamlandı."});
  EXPECT_EQ(window.Failures(), 0);
  EXPECT_EQ(TextsOn("PARSEL_EMALIK"),
            (QStringList{"Ali IŞIK Müşt.", "Ali IŞIK:Veli  Müşt.",  // 101/1
                         "Ayşe O'NEİL", "Ayşe O'NEİL ",             // 101/2
                         "Maliye Hazinesi ", "Maliye Hazinesi  ",   // 12
                         " ", "  "}));                              // 101/3: no owner
  EXPECT_EQ(TextsOn("PARSEL_YMALIK"),
            (QStringList{"Ali IŞIK Müşt.", "Ali IŞIK:Veli  Müşt.", "Ali IŞIK:Veli Oğlu  Müşt.",
                         "Ayşe O'NEİL", "Ayşe O'NEİL ", "Ayşe O'NEİL Kızı ", "Maliye Hazinesi ",
                         "Maliye Hazinesi  ", "Maliye Hazinesi  "}));
  EXPECT_EQ(TextsOn("PARSEL_ENITELIK"), (QStringList{"Tarla", "Bağ", "Mera"}));
  EXPECT_EQ(TextsOn("PARSEL_YNITELIK"), (QStringList{"Tarla", "Zeytinlik", "Mera"}));
  EXPECT_EQ(TextsOn("TAPU_ALAN"),
            (QStringList{Regional("1234.50"), Regional("400.00"), Regional("90.00")}));
  EXPECT_EQ(TextsOn("ALAN_FARK"), (QStringList{Regional("5.50"), Regional("10.00"),
                                               Regional("50.00"), Regional("10.00")}));
  EXPECT_EQ(TextsOn("PARSEL_MEVKI"), (QStringList{"Köyiçi", "Çamlık"}));
  EXPECT_EQ(TextsOn("ESKI_PARSELNO"), (QStringList{"5/12", "0/25", "7/3"}));
  EXPECT_EQ(TextsOn("YENI_PARSELNO"), (QStringList{"1", "2", "12", "3"}));
  // Tolerance: 101/1 0.0004·1000·√1234.5 + 0.0003·1234.5 = 14.42 ≥ |1240 − 1234.5|;
  // 101/2 0.013·√(1000·400) + 0.0003·400 = 8.34 < |410 − 400|. Without an old area (12) or a
  // scale (101/3) there is no verdict, and the value is empty.
  EXPECT_EQ(TextsOn("TECVIZ_DURUM"), (QStringList{"İÇİNDE", "DIŞINDA"}));
  EXPECT_EQ(TextsOn("TECVIZ_BILGI"),
            (QStringList{"(TECVİZ:" + Regional("14.42") + ")", "(TECVİZ:" + Regional("8.34") + ")",
                         "(TECVİZ:)", "(TECVİZ:)"}));

  // Every label of a parcel stands centred on its centroid, as high as "Malik Yazı Boyu".
  for (const auto& label : TextObjectsOn("TAPU_ALAN")) {
    EXPECT_EQ(label.height, 2.5);
    EXPECT_EQ(label.justification, "C");
    EXPECT_EQ(label.path.front().x, 5.0);
  }
  EXPECT_EQ(TextObjectsOn("TAPU_ALAN").front().path.front().y, 5.0);
  EXPECT_EQ(TextObjectsOn("TAPU_ALAN").back().path.front().y, 35.0);
}

// Block numbers repeat between neighbourhoods: 101/1 of neighbourhood 333 is another parcel with
// its own record. Each outline takes the row of its own neighbourhood: the outline holding it
// with "Mahalle Bilgisini Grafikten Al", else the box; with neither, a name that rows of two
// neighbourhoods carry gets no label and a log line. (333's outline is on a layer of its own,
// chosen only with the neighbourhoods from the drawing: without them, two outlines of one name
// on the parcel layers would be set aside.)
TEST_P(WriteLabelsTest, EachParcelTakesTheRowOfItsOwnNeighbourhood) {
  Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum) VALUES (2001, '5', '12', 777)");
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP) "
      "VALUES (333, '101', '1', 780, 2001, 1)");
  drawing.Layer(QStringLiteral("PARSEL_B"));
  drawing.Outline(QStringLiteral("101/1"), Box(20, 0, 30, 10));
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  drawing.Outline(QStringLiteral("A"), Box(-1, -1, 11, 51)).Tag("", "222");
  drawing.Outline(QStringLiteral("B"), Box(19, -1, 31, 11)).Tag("", "333");
  Attach();
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});

  struct Case {
    bool from_drawing;
    const char* box;
    QStringList areas;  // "Tapu Yüzölçümü" in drawing order
    int unknown;        // outlines left without labels for want of their neighbourhood
  };
  const Case cases[] = {
      {true, "", {"1234.50", "400.00", "90.00", "777.00"}, 0},
      {false, "333", {"777.00"}, 0},
      {false, "222", {"1234.50", "400.00", "90.00"}, 0},
      {false, "", {"400.00", "90.00"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from_drawing << " '" << c.box << "'");
    QStringList layers{QStringLiteral("PARSEL")};
    if (c.from_drawing) layers << QStringLiteral("PARSEL_B");
    Role(QStringLiteral("YENIPARSEL"), layers);
    window.checks.insert(QStringLiteral("cxMahGeo"), c.from_drawing);
    window.values.insert(QStringLiteral("cxYmahAdi"), QString::fromUtf8(c.box));
    window.ResetFailures();
    Run(QStringLiteral("7"));
    QStringList areas;
    for (const QString& area : c.areas) areas << Regional(area);
    EXPECT_EQ(TextsOn("TAPU_ALAN"), areas);
    const QString unknown = QStringLiteral(
        "101/1 parseli birden çok mahallede kayıtlı, mahallesi belirlenemedi: "
        "etiketi yazılmadı.");
    EXPECT_EQ(window.log.count(unknown), c.unknown);
    EXPECT_EQ(window.Failures(), c.unknown);
  }
}

TEST_P(WriteLabelsTest, LabelLayersAreRenewedOnlyForCheckedItems) {
  drawing.Layer(QStringLiteral("TAPU_ALAN")).Text(QStringLiteral("eski etiket"), 1, 1);
  drawing.Layer(QStringLiteral("PARSEL_MEVKI")).Text(QStringLiteral("elle yazılmış"), 1, 1);
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Sql("UPDATE tblListeLayer SET MALIKYAZIBOYU = 0");
  dm->tblListeLayer().Open();

  Run(QString());  // nothing checked: only the closing message
  EXPECT_EQ(TextsOn("TAPU_ALAN"), QStringList{"eski etiket"});
  EXPECT_EQ(drawing.Doc()->FindLayer("PARSEL_EMALIK"), -1);
  EXPECT_EQ(window.messages, QStringList{"Etiketleme İşlemi Tamamlandı."});

  Run(QStringLiteral("0,7"));
  Run(QStringLiteral("0,7"));
  EXPECT_EQ(TextsOn("TAPU_ALAN"),
            (QStringList{Regional("1234.50"), Regional("400.00"), Regional("90.00")}));
  EXPECT_EQ(TextsOn("PARSEL_EMALIK").size(), 4);
  EXPECT_EQ(TextsOn("PARSEL_MEVKI"), QStringList{"elle yazılmış"});
  EXPECT_EQ(TextObjectsOn("TAPU_ALAN").front().height, 1.0);  // 0 means 1.0
}

TEST_P(WriteLabelsTest, ARoleNamingARenewedLabelLayerFollowsTheNewLayer) {
  drawing.Layer(QStringLiteral("YENI_PARSELNO"));
  drawing.Outline(QStringLiteral("101/1"), Box(100, 100, 110, 110));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL"), QStringLiteral("YENI_PARSELNO")});
  Run(QStringLiteral("11"));
  // The outline went with its layer; the sets point at the new layer, which holds labels only.
  EXPECT_EQ(TextsOn("YENI_PARSELNO"), (QStringList{"1", "2", "12", "3"}));
  ASSERT_EQ(context.sets.YeniParsel->Count(), 2);
  EXPECT_EQ(context.sets.YeniParsel->Item(1), drawing.Doc()->FindLayer("YENI_PARSELNO"));
}

TEST_P(WriteLabelsTest, PointsAndBuildingsAreRenamed) {
  Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum) VALUES (1004, NULL, '1', 300)");
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP) "
      "VALUES (222, '101', '4', 300, 1004, 1)");
  drawing.Layer(QStringLiteral("YENI_NOKTA"));
  const int p1 = drawing.Point(QStringLiteral("101/1"), 1, 1).Last();
  const int p2 = drawing.Point(QStringLiteral("5/12"), 2, 2).Last();
  const int p3 = drawing.Point(QStringLiteral("12345/1/9"), 3, 3).Last();
  const int p4 = drawing.Point(QStringLiteral("P17"), 4, 4).Last();
  const int p5 = drawing.Point(QStringLiteral("A/"), 5, 5).Last();
  drawing.Layer(QStringLiteral("DIGER_NOKTA"));
  const int other = drawing.Point(QStringLiteral("7/7"), 6, 6).Last();
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/4"), Box(20, 0, 30, 10));
  drawing.Layer(QStringLiteral("BINA"));
  const int b1 = drawing.Outline(QStringLiteral("0/1/A"), Box(21, 1, 22, 2)).Last();
  const int b2 = drawing.Outline(QStringLiteral("0/1"), Box(23, 3, 24, 4)).Last();
  const int b3 = drawing.Outline(QStringLiteral("9/9/B"), Box(5, 5, 6, 6)).Last();
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("NOKTATABAKA"), {QStringLiteral("YENI_NOKTA")});
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  Run(QStringLiteral("12;13"));

  auto name = [&](int position) { return drawing.Doc()->ObjectAt(position)->name; };
  EXPECT_EQ(name(p1), "01010001");
  EXPECT_EQ(name(p2), "00050012");
  EXPECT_EQ(name(p3), "123450001");  // long fields stay, further fields are dropped
  EXPECT_EQ(name(p4), "P17");
  EXPECT_EQ(name(p5), "000A0000");
  EXPECT_EQ(name(other), "7/7");  // not a chosen point layer
  EXPECT_EQ(name(b1), "101/4/A");
  EXPECT_EQ(name(b2), "0/1");
  EXPECT_EQ(name(b3), "9/9/B");  // no parcel was made from 9/9
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "0/1 bina adı yanlış..... "}));
  EXPECT_EQ(window.messages, QStringList{"Etiketleme İşlemi Tamamlandı."});
  EXPECT_EQ(drawing.Doc()->FindLayer("PARSEL_EMALIK"), -1);
}

// Old 0/1 was split into 101/4 and 101/5: each building takes the new parcel it stands in, and
// one standing in neither (here in 101/1, made from another old parcel) keeps its name.
TEST_P(WriteLabelsTest, BuildingsOfASplitOldParcelTakeTheParcelTheyStandIn) {
  Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum) VALUES (1004, NULL, '1', 300)");
  for (const char* parcel : {"4", "5"}) {
    Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, "
                       "PARSELTIP) VALUES (222, '101', '%1', 150, 1004, 1)")
            .arg(QLatin1String(parcel)));
  }
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/4"), Box(20, 0, 30, 10));
  drawing.Outline(QStringLiteral("101/5"), Box(30, 0, 40, 10));
  drawing.Layer(QStringLiteral("BINA"));
  const int in_first = drawing.Outline(QStringLiteral("0/1/A"), Box(21, 1, 22, 2)).Last();
  const int in_second = drawing.Outline(QStringLiteral("0/1/B"), Box(31, 1, 32, 2)).Last();
  const int elsewhere = drawing.Outline(QStringLiteral("0/1/C"), Box(1, 1, 2, 2)).Last();
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  Run(QStringLiteral("13"));

  auto name = [&](int position) { return drawing.Doc()->ObjectAt(position)->name; };
  EXPECT_EQ(name(in_first), "101/4/A");
  EXPECT_EQ(name(in_second), "101/5/B");
  EXPECT_EQ(name(elsewhere), "0/1/C");
}

// Old 0/1 of neighbourhood 1 became 101/4, old 0/1 of neighbourhood 2 became 101/1 of
// neighbourhood 333: a building takes the new parcel of its own neighbourhoods.
TEST_P(WriteLabelsTest, BuildingsTakeTheParcelMadeInTheirOwnNeighbourhood) {
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum) "
      "VALUES (1004, 1, NULL, '1', 300)");
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum) "
      "VALUES (2004, 2, NULL, '1', 300)");
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP) "
      "VALUES (222, '101', '4', 300, 1004, 1)");
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM, ZEMINID, PARSELTIP) "
      "VALUES (333, '101', '1', 300, 2004, 1)");
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/4"), Box(20, 0, 30, 10));
  drawing.Outline(QStringLiteral("101/1"), Box(50, 0, 60, 10));
  drawing.Outline(QStringLiteral("101/5"), Box(50, 10, 60, 20));  // made of other old parcels
  drawing.Layer(QStringLiteral("ESKI_MAHALLE"));
  drawing.Outline(QStringLiteral("ESKİ 1"), Box(-1, -1, 31, 51)).Tag("", "1");
  drawing.Outline(QStringLiteral("ESKİ 2"), Box(49, -1, 61, 21)).Tag("", "2");
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  drawing.Outline(QStringLiteral("A"), Box(-1, -1, 31, 51)).Tag("", "222");
  drawing.Outline(QStringLiteral("B"), Box(49, -1, 61, 21)).Tag("", "333");
  drawing.Layer(QStringLiteral("BINA"));
  const int first = drawing.Outline(QStringLiteral("0/1/A"), Box(21, 1, 22, 2)).Last();
  const int second = drawing.Outline(QStringLiteral("0/1/B"), Box(51, 1, 52, 2)).Last();
  const int third = drawing.Outline(QStringLiteral("0/1/C"), Box(51, 11, 52, 12)).Last();
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  Role(QStringLiteral("ESKIMAHALLE"), {QStringLiteral("ESKI_MAHALLE")});
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  auto name = [&](int position) { return drawing.Doc()->ObjectAt(position)->name; };

  // Without neighbourhoods the old parcel 0/1 is one of two: nothing is renamed, each building
  // is named in the log.
  Run(QStringLiteral("13"));
  EXPECT_EQ(name(first), "0/1/A");
  EXPECT_EQ(window.log.count(QStringLiteral(
                "0/1/A binasının eski parseli birden çok mahallede kayıtlı, mahallesi "
                "belirlenemedi: adı değiştirilmedi.")),
            1);
  EXPECT_EQ(window.Failures(), 3);

  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  window.ResetFailures();
  Run(QStringLiteral("13"));
  EXPECT_EQ(name(first), "101/4/A");
  EXPECT_EQ(name(second), "101/1/B");
  EXPECT_EQ(name(third), "0/1/C");
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(WriteLabelsTest, NoChosenPointOrBuildingLayerRenamesNothing) {
  drawing.Layer(QStringLiteral("YENI_NOKTA"));
  const int point = drawing.Point(QStringLiteral("101/1"), 1, 1).Last();
  Attach();
  Run(QStringLiteral("12,13"));
  EXPECT_EQ(drawing.Doc()->ObjectAt(point)->name, "101/1");
  EXPECT_EQ(window.messages, QStringList{"Etiketleme İşlemi Tamamlandı."});
}

TEST_P(WriteLabelsTest, AFailureEndsTheRunWithItsMessage) {
  drawing.Layer(QStringLiteral("YENI_NOKTA"));
  drawing.Point(QStringLiteral("\"5/1\""), 1, 1);  // one quoted part: cannot be renumbered
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("NOKTATABAKA"), {QStringLiteral("YENI_NOKTA")});
  Run(QStringLiteral("11,12"));
  EXPECT_EQ(window.messages,
            QStringList{"Bina adları değiştirilemedi...Nokta adı numaralanamadı: \"5/1\""});
  EXPECT_EQ(window.Failures(), 1);
  EXPECT_EQ(TextsOn("YENI_PARSELNO").size(), 4);  // written before the failure, kept
}

// The label data's columns are found by name in any case, however often a label asks; a name
// the data does not have is refused every time.
TEST_P(WriteLabelsTest, LabelRowsFindColumnsByNameInAnyCase) {
  cadastre::labels::LabelRows rows(dm->qrEtiket(), QStringLiteral("YADAPARSEL"),
                                   QStringLiteral("MAHID"));
  ASSERT_EQ(rows.Locate(QStringLiteral("222"), QStringLiteral("101/2")),
            cadastre::labels::LabelRows::Found::Row);
  for (const char* name : {"Adi", "ADI", "adi", "Adi"}) {
    EXPECT_EQ(rows.Text(QString::fromLatin1(name)), "ayşe") << name;
  }
  for (const char* name : {"Yuzolcum", "YUZOLCUM", "Yuzolcum"}) {
    EXPECT_EQ(rows.Value(QString::fromLatin1(name)).toDouble(), 400.0) << name;
  }
  for (int i = 0; i < 2; ++i) EXPECT_THROW(rows.Text(QStringLiteral("Adi2")), data::DataError);
}

PARVEX_ON_EVERY_BACKEND(WriteLabelsTest);

TEST(ParseLabelItemsTest, CaptionsAndPositions) {
  struct Case {
    QString value;
    std::vector<int> checked;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"0,5,7,14", {0, 5, 7, 14}},
      {" 3 ; 12 ", {3, 12}},
      {"EskiMalik Adı Soyadı;Mevki;Tecviz Bilgilerini Yaz", {0, 9, 14}},
      {"Eski Parsel BinaAdı Düzelt(0/1/A-->101/1/A)", {13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    cadastre::LabelItems expected{};
    for (int i : c.checked) expected[i] = true;
    EXPECT_EQ(ParseLabelItems(c.value), expected);
  }
  for (const QString bad : {"15", "-1", "Malik"}) {
    EXPECT_THROW(ParseLabelItems(bad), BadInput) << bad;
  }
}

}  // namespace
}  // namespace parvex::testing
