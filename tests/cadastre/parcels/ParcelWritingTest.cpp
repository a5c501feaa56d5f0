/*
 * Tests of the "adaparsel" button: it writes blocks to tblAda and parcels to tblParsel, tags
 * drawing outlines with sequence numbers, fills sheet names and matches old parcels from Zemin.
 * `ParcelWritingTest` seeds Zemin and the chosen neighbourhood ids in `SetUp`, builds its drawing
 * and roles in `StateDrawing`, presses the button and then compares rows, tags, log lines and
 * messages. `OldAreaRouteTest` turns on `cbEskiParselEsle`, where old-area outlines are the
 * parcels. It also records the viewer's progress calls, so their order can be checked.
 */
#include <QSqlQuery>

#include "cadastre/parcels/WriteBlocks.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "drawing/DrawingSession.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

/// Two blocks side by side (101 west, 102 east), three parcels, a road piece that is no
/// parcel, two old-parcel labels and two sheets whose border runs through parcel 101/2.
class ParcelWritingTest : public OperationFixture {
 protected:
  // Runs the base setup first, so the Zemin rows go into the database it prepares.
  void SetUp() override {
    OperationFixture::SetUp();
    // Zemin 1001 holds old parcel 5/12. The label "5/12" at (15,5) lies in 101/1, so that row gets
    // EADA 5, EPARSEL 12 and ZEMINID 1001.
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum) VALUES (1001, 111, '5', "
        "'12', 190)");
    // Zemin 1002 has no block. The label "25" at (15,15) lies in 101/2 and matches it, so that row
    // gets EADA 0, EPARSEL 25 and ZEMINID 1002.
    Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum) VALUES (1002, 111, NULL, "
        "'25', 210)");
    // These combo values become EMAHID 111 and MAHID 222 in every expected row.
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
  }

  // The outlines must be drawn before `Attach`; the roles then name the layers the button reads.
  void StateDrawing() {
    drawing.Layer(QStringLiteral("ADA"));
    block101 = drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20)).Last();
    block102 = drawing.Outline(QStringLiteral("102"), Box(0, 20, 20, 40)).Last();
    drawing.Layer(QStringLiteral("PARSEL"));
    // Parcel areas are the box sizes: 20 x 10 = 200 for each 101 parcel and 20 x 20 = 400 for
    // 102/1.
    p1 = drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 20, 10)).Last();
    p2 = drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 20, 20)).Last();
    p3 = drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 20, 40)).Last();
    road = drawing.Outline(QStringLiteral("YOL"), Box(5, 5, 6, 6)).Last();
    drawing.Layer(QStringLiteral("ESKI"));
    drawing.Point(QStringLiteral("5/12"), 15, 5);
    drawing.Point(QStringLiteral("25"), 15, 15);
    drawing.Layer(QStringLiteral("PINDEX_1000"));
    // The border between the sheets lies at y = 16. 101/2 spans y 10..20, so it meets both sheets.
    drawing.Sheet(QStringLiteral("KARŞIYAKA 1"), Box(0, 0, 20, 16));
    drawing.Sheet(QStringLiteral("IĞDIR 2"), Box(0, 16, 20, 40));
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
  }

  QStringList ParcelRows() {
    return Rows(QStringLiteral(
        "SELECT MAHID, ADANO, PARSELNO, PAFTANO, YUZOLCUM, TABAKA, EMAHID, EADA, EPARSEL, "
        "ZEMINID FROM tblParsel ORDER BY ADANO, PARSELNO"));
  }

  // Object positions taken from `Last()`; `TagAt` reads each one's tag as "name=value".
  int block101 = 0, block102 = 0, p1 = 0, p2 = 0, p3 = 0, road = 0;
};

TEST_F(ParcelWritingTest, BlockRouteWritesBlocksParcelsSheetsAndOldParcels) {
  StateDrawing();
  PressButton("adaparsel", context);

  // The sheet names are expected in title case. Parcels with no old-parcel label get empty EADA
  // and EPARSEL and a NULL ZEMINID.
  EXPECT_EQ(ParcelRows(), (QStringList{"222|101|1|Karşıyaka 1|200|PARSEL|111|5|12|1001",
                                       "222|101|2|Karşıyaka 1, Iğdır 2|200|PARSEL|111|0|25|1002",
                                       "222|102|1|Iğdır 2|400|PARSEL|111|||NULL"}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHALLE_ID, EMAHALLE_ID, ADANO, ADAALAN, PAFTANO FROM "
                                "tblAda ORDER BY ADANO")),
            (QStringList{"222|111|101|400|Karşıyaka 1, Iğdır 2", "222|111|102|400|Iğdır 2"}));
  // Parcels of the neighbouring block met by a block's region use up sequence numbers.
  EXPECT_EQ(TagAt(block101), "YADA=1");
  EXPECT_EQ(TagAt(block102), "YADA=2");
  EXPECT_EQ(TagAt(p1), "YPARSEL=1");
  EXPECT_EQ(TagAt(p2), "YPARSEL=2");
  // 102/1 gets 5 rather than 3, by the numbering rule stated above.
  EXPECT_EQ(TagAt(p3), "YPARSEL=5");
  // "=" means an empty tag name and value: the road has no "/" in its name, so it is only logged.
  EXPECT_EQ(TagAt(road), "=");
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "---YOL--- Bu alan Parsel Değil!!!"}));
  EXPECT_EQ(window.messages, QStringList{"ada/parsel bilgileri yazıldı..."});
  EXPECT_EQ(window.status[0], "Ada Bilgileri Yazıldı!!!");
  EXPECT_EQ(window.status[1], "102");
  EXPECT_TRUE(context.sets.PreparedFlag);
}

// The second press must update the existing rows and keep the tags numbered as before.
TEST_F(ParcelWritingTest, RepeatedRunUpdatesRowsInsteadOfDuplicating) {
  StateDrawing();
  PressButton("adaparsel", context);
  PressButton("adaparsel", context);
  EXPECT_EQ(ParcelRows().size(), 3);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblAda")), QStringList{"2"});
  EXPECT_EQ(TagAt(p3), "YPARSEL=5");
}

// Turns on the sheet-centroid setting in the layer list row before the run.
TEST_F(ParcelWritingTest, CentroidSettingTakesOnlyTheSheetHoldingTheCentroid) {
  StateDrawing();
  data::Dataset& row = dm->tblListeLayer();
  row.Edit();
  row.SetField(QStringLiteral("PAFTAAGIRLIKMERKEZI"), true);
  row.Post();
  PressButton("adaparsel", context);
  const QStringList rows =
      Rows(QStringLiteral("SELECT ADANO || '/' || PARSELNO, PAFTANO FROM "
                          "tblParsel ORDER BY ADANO, PARSELNO"));
  // The centroid of 101/2 is at y = 15, inside KARŞIYAKA 1 (y 0..16), so only that sheet is kept.
  EXPECT_EQ(rows, (QStringList{"101/1|Karşıyaka 1", "101/2|Karşıyaka 1", "102/1|Iğdır 2"}));
  // Blocks always take every sheet their region meets.
  EXPECT_EQ(Rows(QStringLiteral("SELECT PAFTANO FROM tblAda WHERE ADANO = '101'")),
            QStringList{"Karşıyaka 1, Iğdır 2"});
}

// With `cxMahGeo` set, the ids come from the outlines on the EMAH and YMAH layers (333 and 444),
// not from the combo values.
TEST_F(ParcelWritingTest, NeighbourhoodsFromTheDrawingKeepTheirLastValue) {
  drawing.Layer(QStringLiteral("EMAH"));
  drawing.Outline(QStringLiteral("eski"), Box(-1, -1, 21, 21))
      .Tag(QString(), QStringLiteral("333"));
  drawing.Layer(QStringLiteral("YMAH"));
  drawing.Outline(QStringLiteral("yeni"), Box(-1, -1, 21, 21))
      .Tag(QString(), QStringLiteral("444"));
  // An L round the corner of block 102: its extent holds the block's centroid, the L does not.
  drawing
      .Outline(QStringLiteral("köşe"), {{22, 22}, {22, 45}, {-2, 45}, {-2, 42}, {19, 42}, {19, 22}})
      .Tag(QString(), QStringLiteral("555"));
  // Another 5/12 row, this one in neighbourhood 333. Parcel 101/1 matches it (ZEMINID 1003) once
  // its old neighbourhood comes from the drawing.
  Sql("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel) VALUES (1003, 333, '5', '12')");
  StateDrawing();
  Role(QStringLiteral("ESKIMAHALLE"), {QStringLiteral("EMAH")});
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YMAH")});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  PressButton("adaparsel", context);

  // Block 102's centroid lies in no neighbourhood (only in the extent of one): it keeps the ids
  // of block 101.
  EXPECT_EQ(
      Rows(QStringLiteral("SELECT MAHALLE_ID, EMAHALLE_ID, ADANO FROM tblAda ORDER BY ADANO")),
      (QStringList{"444|333|101", "444|333|102"}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHID, EMAHID, ZEMINID FROM tblParsel WHERE PARSELNO = '1' "
                                "AND ADANO = '101'")),
            QStringList{"444|333|1003"});
}

TEST_F(ParcelWritingTest, ABlockThatFailsIsLoggedAndStillUsesASequenceNumber) {
  StateDrawing();
  // A value that is not a number makes each block fail on its own, so two failures are counted.
  window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("12a"));  // not an id
  PressButton("adaparsel", context);

  EXPECT_TRUE(ParcelRows().isEmpty());
  EXPECT_EQ(window.Failures(), 2);
  // The first log line is "Kontrol", followed by one error line for each block in drawing order.
  // The final message is still shown.
  ASSERT_EQ(window.log.size(), 3);
  EXPECT_TRUE(window.log[1].startsWith("101 Ada da Hata Oluştu!!!..."))
      << window.log[1].toStdString();
  EXPECT_TRUE(window.log[2].startsWith("102 Ada da Hata Oluştu!!!..."))
      << window.log[2].toStdString();
  EXPECT_EQ(TagAt(block101), "=");
  EXPECT_EQ(window.messages, QStringList{"ada/parsel bilgileri yazıldı..."});
}

TEST_F(ParcelWritingTest, AParcelThatFailsIsReportedAndTheScanGoesOn) {
  StateDrawing();
  // Refuses only 101/1. The run reports it with the database's text, leaves p1 untagged and still
  // writes the other two parcels.
  Sql("CREATE TRIGGER refuse_101_1 BEFORE INSERT ON tblParsel WHEN NEW.ADANO = '101' AND "
      "NEW.PARSELNO = '1' BEGIN SELECT RAISE(ABORT, 'parcel refused'); END");
  PressButton("adaparsel", context);

  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_TRUE(window.messages[0].startsWith("PARSELNO:101/1__Hata Oluştu!!!..."))
      << window.messages[0].toStdString();
  EXPECT_TRUE(window.messages[0].contains("parcel refused"));
  EXPECT_EQ(window.messages[1], "ada/parsel bilgileri yazıldı...");
  EXPECT_EQ(TagAt(p1), "=");
  EXPECT_EQ(TagAt(p2), "YPARSEL=2");
  EXPECT_EQ(ParcelRows().size(), 2);
}

// With no block outlines, the block list is built from the parcel row already there: MAHALLE_ID 7,
// block 300, area 50.
TEST_F(ParcelWritingTest, DrawingWithoutBlocksStillCompletesTheBlockList) {
  drawing.Layer(QStringLiteral("ADA"));
  Attach();
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, YUZOLCUM) VALUES (7, '300', '1', 50)");
  PressButton("adaparsel", context);
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHALLE_ID, ADANO, ADAALAN FROM tblAda")),
            QStringList{"7|300|50"});
  EXPECT_EQ(window.messages, QStringList{"ada/parsel bilgileri yazıldı..."});
}

class OldAreaRouteTest : public ParcelWritingTest {
 protected:
  // ESKIALAN holds two old areas named "block/parcel" and MERA, which has no "/". Only 5/12 has a
  // label point.
  void StateOldAreas() {
    drawing.Layer(QStringLiteral("ESKIALAN"));
    a1 = drawing.Outline(QStringLiteral("5/12"), Box(0, 0, 20, 10)).Last();
    drawing.Outline(QStringLiteral("MERA"), Box(0, 50, 5, 55));
    a2 = drawing.Outline(QStringLiteral("5/13"), Box(0, 10, 20, 20)).Last();
    drawing.Layer(QStringLiteral("ESKI"));
    drawing.Point(QStringLiteral("5/12"), 15, 5);
    drawing.Layer(QStringLiteral("PINDEX"));
    drawing.Sheet(QStringLiteral("ka 1"), Box(0, 0, 20, 40));
    Attach();
    Role(QStringLiteral("ESKIPARSELALAN"), {QStringLiteral("ESKIALAN")});
    Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});
    window.checks.insert(QStringLiteral("cbEskiParselEsle"), true);
    // Records each progress call as text, so a test can check the order of begin, step and end.
    auto& viewer = session->Viewer();
    viewer.begin_progress = [this](int maximum, const QString& caption) {
      progress << QStringLiteral("begin %1 %2").arg(maximum).arg(caption);
    };
    viewer.progress = [this](int position, const QString& caption) {
      progress << QStringLiteral("%1 %2").arg(position).arg(caption);
    };
    viewer.end_progress = [this] { progress << QStringLiteral("end"); };
  }
  int a1 = 0, a2 = 0;
  QStringList progress;
};

// An old area crossing two sheets: every sheet its region meets, or with the centroid setting
// only the sheet at its centroid.
TEST_F(OldAreaRouteTest, SheetsOfAnAreaCrossingTwoSheetsWithAndWithoutTheCentroidSetting) {
  // Sheet "ka 2" (y 17..40) crosses area 5/13 (y 10..20). The area's centroid (y 15) lies in "ka
  // 1" only.
  drawing.Layer(QStringLiteral("PINDEX_2"));
  drawing.Sheet(QStringLiteral("ka 2"), Box(0, 17, 20, 40));
  StateOldAreas();
  for (const auto& [centroid, sheets] : {std::pair{false, "ka 2, ka 1"}, std::pair{true, "ka 1"}}) {
    data::Dataset& row = dm->tblListeLayer();
    // The layer list may have no row yet, so the first pass inserts one and later passes edit it.
    if (row.IsEmpty()) {
      row.Insert();
    } else {
      row.Edit();
    }
    row.SetField(QStringLiteral("PAFTAAGIRLIKMERKEZI"), centroid);
    row.Post();
    PressButton("adaparsel", context);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PAFTANO FROM tblParsel WHERE PARSELNO = '13'")),
              QStringList{QString::fromUtf8(sheets)})
        << (centroid ? "centroid" : "region");
  }
}

TEST_F(OldAreaRouteTest, WritesParcelsFromOldAreasAndDerivesTheBlocks) {
  StateOldAreas();
  // These rows are not in the drawing; the expected rows show that the route clears them before
  // writing.
  Sql("INSERT INTO tblAda (MAHALLE_ID, ADANO, ADAALAN) VALUES (9, '999', 1)");
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (9, '999', '1')");

  PressButton("adaparsel", context);

  // The areas' names become block and parcel numbers. Only 5/12 has a label, so only it matches
  // Zemin 1001.
  EXPECT_EQ(ParcelRows(), (QStringList{"222|5|12|ka 1|200|ESKIALAN|111|5|12|1001",
                                       "222|5|13|ka 1|200|ESKIALAN|111|||NULL"}));
  // Block 5 is derived from its two areas: 200 + 200 = 400.
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHALLE_ID, ADANO, ADAALAN FROM tblAda")),
            QStringList{"222|5|400"});
  EXPECT_EQ(TagAt(a1), "YPARSEL=1");
  EXPECT_EQ(TagAt(a2), "YPARSEL=2");
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "---MERA--- Bu alan Parsel Değil!!!"}));
  // The area without "/" counts in the maximum, so the positions end below it.
  EXPECT_EQ(progress,
            (QStringList{"begin 3  Eski Parsel Bilgileri Eşleştiriliyor",
                         "1 1/3 Parseller Eşleştiriliyor..", "2 2/3 Parseller Eşleştiriliyor..",
                         "end", "begin 0 Bilgiler Düzenleniyor Lütfen Bekleyiniz...", "end"}));
  EXPECT_EQ(window.messages, QStringList{"ada/parsel bilgileri yazıldı..."});

  // A second run numbers its areas from 1 again.
  PressButton("adaparsel", context);
  EXPECT_EQ(TagAt(a2), "YPARSEL=2");
  EXPECT_EQ(ParcelRows().size(), 2);
}

TEST_F(OldAreaRouteTest, EmptiesTheTablesEvenWhenNothingIsWritten) {
  drawing.Layer(QStringLiteral("ESKIALAN"));
  Attach();
  Role(QStringLiteral("ESKIPARSELALAN"), {QStringLiteral("ESKIALAN")});
  window.checks.insert(QStringLiteral("cbEskiParselEsle"), true);
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (9, '999', '1')");
  PressButton("adaparsel", context);
  // The preset row must be gone, and tblAda must stay empty, even though the layer has no areas.
  EXPECT_TRUE(ParcelRows().isEmpty());
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblAda")), QStringList{"0"});
}

TEST_F(OldAreaRouteTest, NeighbourhoodOutlineSetsBothIds) {
  drawing.Layer(QStringLiteral("EMAH"));
  // This outline (y -1..11) covers only area 5/12 and its label.
  drawing.Outline(QStringLiteral("eski"), Box(-1, -1, 21, 11))
      .Tag(QString(), QStringLiteral("333"));
  StateOldAreas();
  Role(QStringLiteral("ESKIMAHALLE"), {QStringLiteral("EMAH")});
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  PressButton("adaparsel", context);
  // The id found for 5/12 stays for 5/13, which has no label point.
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHID, EMAHID FROM tblParsel ORDER BY PARSELNO")),
            (QStringList{"333|333", "333|333"}));
}

TEST_F(OldAreaRouteTest, AFailureEndsTheRouteWithoutTheFinalMessageAndClosesTheProgress) {
  StateOldAreas();
  // With the block table gone the route throws. Only "end" is recorded: it fails before any
  // progress begins, yet the progress is still closed.
  Sql("DROP TABLE tblAda");
  EXPECT_THROW(PressButton("adaparsel", context), std::exception);
  EXPECT_TRUE(window.messages.isEmpty());
  EXPECT_EQ(progress, QStringList{"end"});
}

}  // namespace
}  // namespace parvex::testing
