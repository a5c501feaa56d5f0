#include <QLocale>

#include "cadastre/labels/LabelNumbers.h"
#include "cadastre/labels/LabelsFixture.h"
#include "cadastre/labels/WriteLabels.h"
#include "cadastre/labels/WriteOwnerAttributes.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

/// Old-parcel label points on "ESKI" and their land-register records.
class WriteOwnerAttributesTest : public LabelsFixture {
 protected:
  void SetUp() override {
    LabelsFixture::SetUp();
    if (IsSkipped()) return;
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik) "
        "VALUES (1001, '5', '12', 1234.5, 'TARLA')");
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik) "
        "VALUES (1002, NULL, '7', 80, 'bağ')");
    // Two share-holders of different name lengths: the shorter one stands for the record.
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1001, 'ALİ', 'IŞIK', 'VELİ', 1)");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1001, 'MEHMETCAN', 'YILDIRIM', 'HÜSEYİN', 1)");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1002, 'ŞÜKRÜ', 'ÖZ', 'GÜL', 1)");
    Sql("INSERT INTO tblListeLayer (MALIKYAZIBOYU) VALUES (2)");
    dm->tblListeLayer().Open();
  }

  void StateDrawing() {
    drawing.Layer(QStringLiteral("ESKI"));
    drawing.Point(QStringLiteral("5/12"), 100, 50);
    drawing.Point(QStringLiteral("7"), 200, 50);
    drawing.Point(QStringLiteral("9/99"), 300, 50);
    Attach();
    Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
  }
};

TEST_P(WriteOwnerAttributesTest, FourTextsStackedBelowEveryPointWithARecord) {
  StateDrawing();
  PressButton("malik", context);

  EXPECT_EQ(TextsOn("EPARSEL_AD"), (QStringList{"(5/12)", "(7)"}));
  // The record's share-holders number two: the owner label says so with " Müşt.".
  EXPECT_EQ(TextsOn("PARSEL_MALIK"), (QStringList{"ALİ IŞIK: VELİ Müşt.", "ŞÜKRÜ ÖZ: GÜL"}));
  EXPECT_EQ(TextsOn("PARSEL_NITELIK"), (QStringList{"TARLA", "bağ"}));
  EXPECT_EQ(TextsOn("TAPU_ALAN"), (QStringList{Regional("1234.5"), "80"}));
  // At the point and 1.5, 3 and 5 text heights (2) below it, northing decreasing.
  std::vector<double> northings;
  for (const QString layer : {"EPARSEL_AD", "PARSEL_MALIK", "PARSEL_NITELIK", "TAPU_ALAN"}) {
    const auto texts = TextObjectsOn(layer);
    ASSERT_FALSE(texts.empty()) << layer;
    northings.push_back(texts.front().path.front().x);
    EXPECT_EQ(texts.front().path.front().y, 50.0);
    EXPECT_EQ(texts.front().height, 2.0);
    EXPECT_EQ(texts.front().justification, "C");
  }
  EXPECT_EQ(northings, (std::vector<double>{100, 97, 94, 90}));
  // The point without a record is reported on its own and the run goes on to its end.
  EXPECT_EQ(window.messages, (QStringList{" HATA:Parsel Bilgisi Tapuda Bulunamadı:9/99",
                                          "Malik/Nitelik bilgileri yazıldı..."}));
  EXPECT_TRUE(context.sets.PreparedFlag);
}

// Old block numbers repeat between neighbourhoods: 5/12 of neighbourhood 2 is another record.
// Each point takes the record of the old neighbourhood it stands in (or of the box); with
// neither, a name that records of two neighbourhoods carry gets a log line and no texts.
TEST_P(WriteOwnerAttributesTest, EachPointTakesTheRecordOfItsOwnNeighbourhood) {
  Sql("UPDATE Zemin SET MahalleKoyKodu = 1");
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik) "
      "VALUES (2001, 2, '5', '12', 555, 'BAHÇE')");
  Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
      "VALUES (2001, 'CAN', 'ER', 'ONUR', 1)");
  drawing.Layer(QStringLiteral("ESKI"));
  drawing.Point(QStringLiteral("5/12"), 100, 50);
  drawing.Point(QStringLiteral("5/12"), 100, 500);
  drawing.Point(QStringLiteral("7"), 200, 50);
  drawing.Layer(QStringLiteral("ESKI_MAHALLE"));
  drawing.Outline(QStringLiteral("BİR"), Box(0, 0, 300, 100)).Tag("", "1");
  drawing.Outline(QStringLiteral("İKİ"), Box(0, 400, 300, 600)).Tag("", "2");
  Attach();
  Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
  Role(QStringLiteral("ESKIMAHALLE"), {QStringLiteral("ESKI_MAHALLE")});
  const QString unknown = QStringLiteral(
      "5/12 eski parseli birden çok mahallede kayıtlı, mahallesi belirlenemedi: malik/nitelik "
      "yazılmadı.");

  struct Case {
    bool from_drawing;
    const char* box;
    QStringList owners;
    int unknown;
  };
  const Case cases[] = {
      {true, "", {"ALİ IŞIK: VELİ Müşt.", "CAN ER: ONUR", "ŞÜKRÜ ÖZ: GÜL"}, 0},
      {false, "2", {"CAN ER: ONUR", "CAN ER: ONUR"}, 0},
      {false, "", {"ŞÜKRÜ ÖZ: GÜL"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from_drawing << " '" << c.box << "'");
    window.checks.insert(QStringLiteral("cxMahGeo"), c.from_drawing);
    window.values.insert(QStringLiteral("cxEmahAdi"), QString::fromUtf8(c.box));
    window.log.clear();
    PressButton("malik", context);
    EXPECT_EQ(TextsOn("PARSEL_MALIK"), c.owners);  // those of the run before are renewed
    EXPECT_EQ(window.log.count(unknown), c.unknown);
  }
}

TEST_P(WriteOwnerAttributesTest, MissingLabelLayersAreMadeAndExistingLabelsStay) {
  drawing.Layer(QStringLiteral("PARSEL_MALIK")).Text(QStringLiteral("önceki"), 1, 1);
  Sql("UPDATE tblListeLayer SET MALIKYAZIBOYU = 0");
  dm->tblListeLayer().Open();
  window.checks.insert(QStringLiteral("cxMalikLCase"), true);
  StateDrawing();
  PressButton("malik", context);

  EXPECT_EQ(TextsOn("PARSEL_MALIK"),
            (QStringList{"önceki", "Ali Işık: Veli Müşt.", "Şükrü Öz: Gül"}));
  EXPECT_EQ(TextsOn("PARSEL_NITELIK"), (QStringList{"Tarla", "Bağ"}));
  EXPECT_EQ(TextsOn("TAPU_ALAN").size(), 2);  // made although "PARSEL_MALIK" existed
  for (const auto& text : TextObjectsOn("TAPU_ALAN")) {
    EXPECT_EQ(text.height, 0.0);  // the height as stored: every text at the point
    EXPECT_EQ(text.path.front().y, 50.0);
  }
  EXPECT_EQ(TextObjectsOn("TAPU_ALAN").front().path.front().x, 100.0);
}

// A record with one share-holder has no " Müşt."; one with two has it even when their names
// differ in length (the label tells the surveyor that the land is shared).
TEST_P(WriteOwnerAttributesTest, SharedOwnershipMarkOfTheOwnerData) {
  Sql("INSERT INTO Zemin (ID, Ada, Parsel) VALUES (1003, '5', '13')");
  Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd) VALUES (1003, 'AYŞE', 'KARA', 'ALİ')");
  Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd) VALUES (1003, 'AYŞE', 'KARA', 'ALİ')");
  dm->qrMalik().Open();
  QStringList rows;
  for (dm->qrMalik().First(); !dm->qrMalik().Eof(); dm->qrMalik().Next()) {
    rows << dm->qrMalik().FieldText("ADAPARSEL") + "|" + dm->qrMalik().FieldText("MUST");
  }
  EXPECT_EQ(rows, (QStringList{"5/12| Müşt.", "0/7|", "5/13| Müşt."}));
}

TEST_P(WriteOwnerAttributesTest, AFailureEndsTheRunWithItsMessage) {
  StateDrawing();
  Sql("DROP VIEW IF EXISTS vwParselTapu");
  Sql("DROP TABLE ZeminHisse");
  PressButton("malik", context);
  ASSERT_EQ(window.messages.size(), 1);
  EXPECT_TRUE(window.messages[0].startsWith("Tapu Malik/nitelik Bilgisi Yazılamadı..."))
      << window.messages[0];
  EXPECT_EQ(window.Failures(), 1);
}

PARVEX_ON_EVERY_BACKEND(WriteOwnerAttributesTest);

/// One new parcel per case with its own recorded owner: the owner labels (items 2, 3 and 4)
/// show the Turkish title case of first and father's names and the capitals of the surname,
/// whatever the case they were stored in.
class OwnerCasingTest : public LabelsFixture {};

TEST_P(OwnerCasingTest, OwnerLabelsInTurkishCase) {
  struct Case {
    QString first, surname, father;  ///< as stored (NULL for "-")
    int gender;
    QString name, with_father, with_gender;
  };
  const std::vector<Case> cases = {
      {"ahmet", "ışık", "ismail", 1, "Ahmet IŞIK", "Ahmet IŞIK:İsmail ", "Ahmet IŞIK:İsmail Oğlu "},
      {"İSMAİL", "ÇAĞLAYAN", "ŞEVKET", 2, "İsmail ÇAĞLAYAN", "İsmail ÇAĞLAYAN:Şevket ",
       "İsmail ÇAĞLAYAN:Şevket Kızı "},
      {"gönül", "güçlü", "ÖMER", 2, "Gönül GÜÇLÜ", "Gönül GÜÇLÜ:Ömer ", "Gönül GÜÇLÜ:Ömer Kızı "},
      {"AYŞE NUR", "o'neil", "ŞÜKRÜ \"DEDE\"", 0, "Ayşe Nur O'NEİL",
       "Ayşe Nur O'NEİL:Şükrü \"dede\" ", "Ayşe Nur O'NEİL:Şükrü \"dede\" "},
      {"IRMAK", "ığdır", "ALİ-VELİ", 1, "Irmak IĞDIR", "Irmak IĞDIR:Ali-veli ",
       "Irmak IĞDIR:Ali-veli Oğlu "},
      {"Qasım", "quli", "-", 0, "Qasım QULİ", "Qasım QULİ ", "Qasım QULİ "},
  };
  drawing.Layer(QStringLiteral("PARSEL"));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    auto quoted = [](const QString& v) {
      return v == "-" ? QStringLiteral("NULL") : "'" + QString(v).replace("'", "''") + "'";
    };
    Sql(QStringLiteral("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, PARSELTIP) "
                       "VALUES (%1, 222, '1', '%1', 3)")
            .arg(i + 1));
    Sql(QStringLiteral("INSERT INTO tblListeKisi (ID, AD, SOYAD, BABAAD, CINSIYET) "
                       "VALUES (%1, %2, %3, %4, %5)")
            .arg(i + 1)
            .arg(quoted(c.first), quoted(c.surname), quoted(c.father))
            .arg(c.gender));
    Sql(QStringLiteral("INSERT INTO Tblparselmalik (PARSELID, KISIID) VALUES (%1, %1)").arg(i + 1));
    drawing.Outline(QStringLiteral("1/%1").arg(i + 1), Box(0, 10.0 * i, 10, 10.0 * i + 10));
  }
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  window.values.insert(QStringLiteral("cbEtiket"), QStringLiteral("2,3,4"));
  PressButton("etiket", context);

  const QStringList labels = TextsOn("PARSEL_YMALIK");
  ASSERT_EQ(labels.size(), 3 * static_cast<int>(cases.size())) << labels.join(" | ");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first.toStdString());
    EXPECT_EQ(labels[3 * i], cases[i].name);
    EXPECT_EQ(labels[3 * i + 1], cases[i].with_father);
    EXPECT_EQ(labels[3 * i + 2], cases[i].with_gender);
  }
}

PARVEX_ON_EVERY_BACKEND(OwnerCasingTest);

TEST(LabelNumbersTest, RegionalSeparatorWithoutGrouping) {
  const QString separator = QLocale::system().decimalPoint();
  if (qEnvironmentVariable("LC_ALL").startsWith("tr_TR")) {
    EXPECT_EQ(separator, ",");
  }
  EXPECT_EQ(cadastre::labels::FixedTwoDecimals(1234567.5), "1234567" + separator + "50");
  EXPECT_EQ(cadastre::labels::FixedTwoDecimals(-0.004), "-0" + separator + "00");
  EXPECT_EQ(cadastre::labels::NumberAsText(14.42), "14" + separator + "42");
  EXPECT_EQ(cadastre::labels::NumberAsText(250.0), "250");
  EXPECT_EQ(cadastre::labels::FixedTwoDecimals(QVariant()), "");
  EXPECT_EQ(cadastre::labels::NumberAsText(QVariant()), "");
}

}  // namespace
}  // namespace parvex::testing
