/*
 * Tests the "bina" button, which writes a tblBina row per building outline named "ada/parsel/bina
 * no" with its area and its area inside its own parcel, and the "tecavuz" button, which finds the
 * pieces of buildings lying in other parcels or neighbour areas. The tecavuz button draws those
 * pieces on BINA_TECAVUZ and writes them to tblBinaOverlap. The fixture draws the parcels, stores
 * matching tblParsel rows under MAHID 222 and assigns the layer roles. Each test adds buildings
 * and texts, attaches, presses a button, and compares rows, the log, messages, object tags and
 * progress calls.
 */
#include "StructureFixture.h"
#include "cadastre/structures/WriteBuildings.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

/// Parcels 101/1, 101/2 (west to east) and 102/1 of the next block, a U-shaped parcel 103/1
/// further east, and the layers buildings and their texts go on.
class BuildingsTest : public StructureFixture {
 protected:
  // Parcels are stacked along y: 101/1 spans y 0..10, 101/2 spans 10..20 and 102/1 spans 20..30,
  // all at x 0..10. 103/1 is a U over y 40..50 with a notch at x 0..8, y 43..47, leaving arms at y
  // 40..43 and 47..50.
  void StateParcels() {
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
    drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 10, 30));
    drawing.Outline(QStringLiteral("103/1"),
                    {{0, 40}, {10, 40}, {10, 50}, {0, 50}, {0, 47}, {8, 47}, {8, 43}, {0, 43}});
    // Later outlines in each test land on BINA unless a test switches layer.
    drawing.Layer(QStringLiteral("BINA"));
    HoldParcelRows();
  }
  /// The rows of the parcels above, as "Ada/Parsel" writes them before the buildings.
  void HoldParcelRows() {
    Sql("DELETE FROM tblParsel");
    // 101/5 has no outline here. The hole test draws it.
    for (const char* parcel : {"101|1", "101|2", "102|1", "103|1", "101|5"}) {
      const QStringList key = QString::fromLatin1(parcel).split(QLatin1Char('|'));
      Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (222, '%1', '%2')")
              .arg(key[0], key[1]));
    }
  }
  void Roles() {
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
    Role(QStringLiteral("YAPINITELIK"), {QStringLiteral("NITELIK")});
    Role(QStringLiteral("YAPIYIL"), {QStringLiteral("YIL")});
  }
  QStringList BuildingRows() {
    return Rows(QStringLiteral(
        "SELECT MAHID, ADANO, PARSELNO, BINANO, TABAKA, ALAN, PARSELICIALAN, COALESCE(NITELIK, "
        "''), COALESCE(YIL, '') FROM tblBina ORDER BY BINANO, PARSELICIALAN"));
  }
  QStringList OverlapRows() {
    return Rows(
        QStringLiteral("SELECT MAHID, ADANO, PARSELNO, BINANO, KOMSUAD, ALAN, TIP FROM "
                       "tblBinaOverlap ORDER BY TIP, KOMSUAD"));
  }
};

TEST_P(BuildingsTest, RecordsEachBuildingWithItsPartInItsOwnParcel) {
  StateParcels();
  // A (2..4 × 2..4) lies wholly in 101/1: area 4, inside 4. B (y 8..12) is half in 101/2: area 8,
  // inside 4. C, named for 101/2, lies in 101/1: inside 0, and it is logged as outside.
  const int a = drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4)).Last();
  const int b = drawing.Outline(QStringLiteral("101/1/B"), Box(2, 8, 4, 12)).Last();
  const int c = drawing.Outline(QStringLiteral("101/2/C"), Box(6, 2, 8, 4)).Last();
  // The name carries "D E" after the parcel part, yet the row records building D.
  drawing.Outline(QStringLiteral("101/1/D E"), Box(6, 6, 8, 8));
  // "101/3" has only two fields, so no row is written and its tag stays "=".
  const int e = drawing.Outline(QStringLiteral("101/3"), Box(6, 12, 8, 14)).Last();
  // F covers x -1..2, y 42..48, for an area of 18. The parts inside 103/1 are the arm strips y
  // 42..43 and 47..48 within x 0..2, each 2 × 1 = 2, giving two rows of 18|2.
  drawing.Outline(QStringLiteral("103/1/F"), Box(-1, 42, 2, 48));  // over both arms of the U
  drawing.Layer(QStringLiteral("NITELIK"));
  // Kagir and Betonarme both fall inside A. Ahşap at x 4.5 lies just past A's edge at 4. The DIGER
  // text sits in A but its layer has no role.
  drawing.Text(QStringLiteral("Kagir"), 3, 3);
  drawing.Text(QStringLiteral("Betonarme"), 3.5, 3.5);  // the later text wins
  drawing.Text(QStringLiteral("Ahşap"), 4.5, 3);        // outside every building
  drawing.Layer(QStringLiteral("YIL"));
  drawing.Text(QStringLiteral("1990"), 2.5, 2.5);
  drawing.Layer(QStringLiteral("DIGER"));
  drawing.Text(QStringLiteral("başka"), 3, 3.2);
  Attach();
  Roles();

  PressButton("bina", context);

  // B's row carries no text: every text here lies in A, and B spans y 8..12.
  EXPECT_EQ(BuildingRows(),
            (QStringList{"222|101|1|A|BINA|4|4|Betonarme|1990", "222|101|1|B|BINA|8|4||",
                         "222|101|2|C|BINA|4|0||", "222|101|1|D|BINA|4|4||",
                         "222|103|1|F|BINA|18|2||", "222|103|1|F|BINA|18|2||"}));
  ASSERT_EQ(window.log.size(), 3);
  EXPECT_EQ(window.log[1], "101/2/C Bina Parselin DIŞINDA....");
  EXPECT_TRUE(window.log[2].startsWith("101/3: Bina Bilgisi Yazılamadı.ad \"ada/parsel/bina no\""))
      << window.log[2].toStdString();
  EXPECT_EQ(window.messages, QStringList{"Bina bilgileri yazıldı..."});
  // Buildings whose rows were written are tagged "BINA=". The two-field name e keeps "=".
  EXPECT_EQ(TagAt(a), "BINA=");
  EXPECT_EQ(TagAt(b), "BINA=");
  EXPECT_EQ(TagAt(c), "BINA=");
  EXPECT_EQ(TagAt(e), "=");
  EXPECT_EQ(progress.value(0), "begin 500 Bina Bilgileri Yazılıyor..");
  EXPECT_EQ(progress.last(), "end");
  EXPECT_EQ(last_position, 6);
}

// Only YENIPARSEL is assigned, so no layer holds buildings and both buttons refuse with the same
// message.
TEST_P(BuildingsTest, WithoutBuildingLayersTheButtonRefusesAndEmptiesNothing) {
  StateParcels();
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  // This earlier row shows the refusal leaves tblBina as it was.
  Sql("INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO) VALUES (1, '9', '9', 'X')");

  PressButton("bina", context);
  PressButton("tecavuz", context);

  EXPECT_EQ(window.messages,
            (QStringList{"Bina Tabakalarını Seçiniz...", "Bina Tabakalarını Seçiniz..."}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT BINANO FROM tblBina")), QStringList{"X"});
  EXPECT_EQ(window.Failures(), 0);
}

/// Neighbourhood 12 holds the parcels of block 101; 13 is an L whose extent covers them too.
TEST_P(BuildingsTest, NeighbourhoodComesOnlyFromOutlinesHoldingTheCentroid) {
  drawing.Layer(QStringLiteral("MAH"));
  // 12 covers x 0..10, y 0..12 and holds A's centroid (3,3). The L below has a bounding box over A
  // too, but does not contain that centroid.
  drawing.Outline(QStringLiteral("12"), Box(0, 0, 10, 12)).Tag(QString(), QStringLiteral("12"));
  drawing
      .Outline(QStringLiteral("13"),
               {{0, 12}, {10, 12}, {10, 30}, {-5, 30}, {-5, -5}, {-1, -5}, {-1, 12}})
      .Tag(QString(), QStringLiteral("13"));
  StateParcels();
  // Z lies in no neighbourhood and comes before every other building, so it has no neighbourhood
  // to fall back on. Its write fails ("sp"). H lies outside the L, past x 10, and is still
  // recorded under 13.
  drawing.Outline(QStringLiteral("101/1/Z"), Box(11, 2, 12, 3));  // in no neighbourhood, first
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4));
  drawing.Outline(QStringLiteral("102/1/G"), Box(2, 22, 4, 24));
  drawing.Outline(QStringLiteral("102/1/H"), Box(11, 22, 12, 23));  // keeps 13 from G
  Attach();
  Roles();
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("MAH")});
  // cxMahGeo makes the neighbourhood come from the MAH outlines.
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  PressButton("bina", context);

  EXPECT_EQ(Rows(QStringLiteral("SELECT BINANO, MAHID FROM tblBina ORDER BY BINANO")),
            (QStringList{"A|12", "G|13", "H|13"}));
  EXPECT_EQ(window.log.value(1), "101/1/Z Bina Parselin DIŞINDA....");
  EXPECT_TRUE(window.log.value(2).startsWith("101/1/Z: Bina Bilgisi Yazılamadı.sp"))
      << window.log.value(2).toStdString();
  EXPECT_EQ(window.log.value(3), "102/1/H Bina Parselin DIŞINDA....");
}

TEST_P(BuildingsTest, ARefusedWriteIsReportedOnceAndNotRepeatedAsOutside) {
  StateParcels();
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4));
  drawing.Outline(QStringLiteral("101/1/B"), Box(6, 6, 8, 8));
  drawing.Layer(QStringLiteral("YIL"));
  // The 60-digit year inside A makes A's write fail. The failure goes to messages and counts one
  // failure, but adds no "outside" line to the log.
  drawing.Text(QString(60, QLatin1Char('9')), 3, 3);  // longer than the year column
  Attach();
  Roles();

  PressButton("bina", context);

  EXPECT_EQ(Rows(QStringLiteral("SELECT BINANO FROM tblBina")), QStringList{"B"});
  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_TRUE(window.messages[0].startsWith("101/1/A: Bina Bilgisi Yazılamadı."))
      << window.messages[0].toStdString();
  EXPECT_EQ(window.messages[1], "Bina bilgileri yazıldı...");
  EXPECT_EQ(window.log, QStringList{"Kontrol"});
  EXPECT_EQ(window.Failures(), 1);
}

TEST_P(BuildingsTest, ManyBuildingsFailingAlikeAreEachReportedPastTheProgressMaximum) {
  StateParcels();
  // A 30 × 20 grid. x reaches 0.5 + 29 × 0.3 = 9.2, halved to 4.6. y reaches 0.5 + 19 × 0.45 =
  // 9.05. Every building therefore lies in 101/1.
  for (int i = 0; i < 600; ++i) {
    const double x = 0.5 + (i % 30) * 0.3, y = 0.5 + (i / 30) * 0.45;
    drawing.Outline(QStringLiteral("101/1/%1").arg(i), Box(x * 0.5, y, x * 0.5 + 0.1, y + 0.1));
  }
  Attach();
  Roles();
  // With no neighbourhood chosen, all 600 writes fail. That gives 600 messages plus the closing
  // one, and the last position goes past the progress maximum the first test sees.
  window.values.insert(QStringLiteral("cxYmahAdi"), QString());  // no neighbourhood chosen

  PressButton("bina", context);

  EXPECT_EQ(window.messages.size(), 601);
  EXPECT_TRUE(window.messages[599].startsWith("101/1/599: Bina Bilgisi Yazılamadı."));
  EXPECT_EQ(window.Failures(), 600);
  EXPECT_EQ(last_position, 600);
  // Zero open progress means the progress was ended despite the failures.
  EXPECT_EQ(open_progress, 0);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblBina")), QStringList{"0"});
}

/// Building B crosses its own parcel into two others, one of the next block, and into the
/// neighbour area south of the parcels; A stands inside its parcel; C touches 102/1 along an
/// edge only. A polygon named like B's first encroachment is left from an earlier run and is
/// renewed with its layer.
TEST_P(BuildingsTest, EncroachmentsAreDrawnAndRecordedWithTheirOwnAreas) {
  StateParcels();
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4));
  // B spans x -1..4, y 8..22. It covers 4 × 10 = 40 of 101/2, 4 × 2 = 8 of 102/1 and 1 × 14 = 14
  // of N1 (x -10..0). Its own 101/1 is not an encroachment.
  drawing.Outline(QStringLiteral("101/1/B"), Box(-1, 8, 4, 22));
  // C touches 102/1 only along y = 20, which gives no row.
  drawing.Outline(QStringLiteral("101/2/C"), Box(2, 18, 4, 20));
  drawing.Layer(QStringLiteral("KOMSU"));
  drawing.Outline(QStringLiteral("N1"), Box(-10, 0, 0, 30));
  drawing.Layer(QStringLiteral("BINA_TECAVUZ"));
  // The old 1 × 1 piece is replaced: the object of that name afterwards carries B's area of 40 in
  // 101/2.
  drawing.Outline(QStringLiteral("1T101/1/B"), Box(0, 15, 1, 16));
  Attach();
  Roles();
  Role(QStringLiteral("KOMSUALAN"), {QStringLiteral("KOMSU")});

  PressButton("tecavuz", context);

  // TIP 1 marks a parcel and TIP 2 a neighbour area. Rows are ordered by TIP, then by name.
  EXPECT_EQ(OverlapRows(), (QStringList{"222|101|1|B|101/2|40|1", "222|101|1|B|102/1|8|1",
                                        "222|101|1|B|N1|14|2"}));
  EXPECT_EQ(ObjectsOn(QStringLiteral("BINA_TECAVUZ")),
            (QStringList{"1T101/1/B|||40", "2T101/1/B|||8", "3T101/1/B|||14"}));
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "40", "8", "14"}));
  EXPECT_EQ(window.messages,
            QStringList{"Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi..."});
  EXPECT_EQ(progress, (QStringList{"begin 3 Bina Tecavüz Bilgileri Yazılıyor..",
                                   "1 1/3 Tecavüzler Bulunuyor..", "2 2/3 Tecavüzler Bulunuyor..",
                                   "3 3/3 Tecavüzler Bulunuyor..", "end"}));
  EXPECT_EQ(window.process_messages, 3);
}

TEST_P(BuildingsTest, EncroachmentsWithoutNeighbourAreasOrParcelLayersFindNothingThere) {
  StateParcels();
  drawing.Outline(QStringLiteral("101/1/B"), Box(-1, 8, 4, 22));
  drawing.Layer(QStringLiteral("KOMSU"));
  drawing.Outline(QStringLiteral("N1"), Box(-10, 0, 0, 30));
  Attach();
  // Only YAPI is assigned: there is neither a parcel role nor a neighbour role.
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});

  PressButton("tecavuz", context);

  // Neither role names a layer: no layer is scanned, not every layer.
  EXPECT_TRUE(OverlapRows().isEmpty());
  EXPECT_TRUE(ObjectsOn(QStringLiteral("BINA_TECAVUZ")).isEmpty());
  // The BINA_TECAVUZ layer is still created although nothing is drawn on it.
  EXPECT_EQ(drawing.Doc()->FindLayer(QStringLiteral("BINA_TECAVUZ")) > 0, true);
}

// A building whose name cannot be read is set aside, named by its layer, name (or that it has
// none) and drawing position; the buildings after it are worked on, and so is the batch.
TEST_P(BuildingsTest, AnUnreadableBuildingNameIsSetAsideAndTheRunGoesOn) {
  StateParcels();
  // B (y 8..12) crosses into 101/2 over y 10..12: 2 × 2 = 4. C, with the same box and named for
  // 101/2, crosses into 101/1 over y 8..10, also 4.
  drawing.Outline(QStringLiteral("101/1/B"), Box(2, 8, 4, 12));
  // The unnamed outline has 0 name fields and the one named "101/1" has 2. Both are skipped and
  // logged by drawing position, counting two failures.
  const int unnamed = drawing.Outline(QString(), Box(2, 8, 4, 12)).Last();
  const int parcel_name = drawing.Outline(QStringLiteral("101/1"), Box(2, 2, 4, 4)).Last();
  drawing.Outline(QStringLiteral("101/2/C"), Box(2, 8, 4, 12));
  Attach();
  Roles();
  // Prepares the context as a batch would, because RunBatchStep does not go through the button.
  context.EnsurePrepared();  // as the batch does before its steps

  RunBatchStep("tecavuz", context);

  // "101/1" sorts before "101/2" in KOMSUAD, so C's row comes first.
  EXPECT_EQ(OverlapRows(), (QStringList{"222|101|2|C|101/1|4|1", "222|101|1|B|101/2|4|1"}));
  EXPECT_EQ(ObjectsOn(QStringLiteral("BINA_TECAVUZ")).size(), 2);
  EXPECT_EQ(
      window.log,
      (QStringList{"Kontrol", "4",
                   QStringLiteral("BINA tabakasındaki adsız nesne (çizim konumu %1) atlandı: ad "
                                  "\"ada/parsel/bina no\" biçiminde değil (0 alan)")
                       .arg(unnamed),
                   QStringLiteral("BINA tabakasındaki '101/1' adlı nesne (çizim konumu %1) "
                                  "atlandı: ad \"ada/parsel/bina no\" biçiminde değil (2 alan)")
                       .arg(parcel_name),
                   "4", "Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi"}));
  EXPECT_EQ(window.Failures(), 2);
  EXPECT_EQ(open_progress, 0);
}

TEST_P(BuildingsTest, AnUnusableNeighbourhoodIdFailsEveryWriteWithTheBuildingsName) {
  StateParcels();
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4));
  drawing.Outline(QStringLiteral("101/1/B"), Box(20, 2, 22, 4));  // outside every parcel
  Attach();
  Roles();
  // None of the three can serve as a neighbourhood id, whether empty, with a letter or with a
  // fraction. All fail alike.
  for (const QString& id : {QString(), QStringLiteral("12a"), QStringLiteral("1.5")}) {
    SCOPED_TRACE(id.toStdString());
    window.messages.clear();
    // The log is reset to the state a fresh run starts from, so log[1] and log[2] refer to this
    // round's entries.
    window.log = QStringList{QStringLiteral("Kontrol")};
    window.values.insert(QStringLiteral("cxYmahAdi"), id);
    PressButton("bina", context);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblBina")), QStringList{"0"});
    ASSERT_EQ(window.messages.size(), 2);
    EXPECT_TRUE(window.messages[0].startsWith("101/1/A: Bina Bilgisi Yazılamadı.sp"))
        << window.messages[0].toStdString();
    ASSERT_EQ(window.log.size(), 3);
    EXPECT_EQ(window.log[1], "101/1/B Bina Parselin DIŞINDA....");
    EXPECT_TRUE(window.log[2].startsWith("101/1/B: Bina Bilgisi Yazılamadı.sp"));
  }
}

// Outlines that bound no single area would give meaningless rows: both are left out, named,
// and counted once although both buttons pass over them.
TEST_P(BuildingsTest, FlatAndSelfCrossingOutlinesAreLeftOutAndNamed) {
  StateParcels();
  // Three collinear points enclose no area.
  drawing.Outline(QStringLiteral("101/1/FLAT"), {{1, 1}, {2, 2}, {3, 3}});
  const int flat = drawing.Last();
  // The edges (2,2)-(6,6) and (6,2)-(2,6) cross at (4,4).
  drawing.Outline(QStringLiteral("101/1/BOW"), {{2, 2}, {6, 6}, {6, 2}, {2, 6}});
  const int bow = drawing.Last();
  Attach();
  Roles();
  PressButton("bina", context);
  EXPECT_TRUE(Rows(QStringLiteral("SELECT BINANO FROM tblBina")).isEmpty());
  EXPECT_EQ(window.added_log.filter(QStringLiteral(" atlandı: ")),
            (QStringList{QStringLiteral("BINA tabakasındaki '101/1/FLAT' adlı nesne (çizim konumu "
                                        "%1) atlandı: sınırı bir alan çevrelemiyor")
                             .arg(flat),
                         QStringLiteral("BINA tabakasındaki '101/1/BOW' adlı nesne (çizim konumu "
                                        "%1) atlandı: sınırı kendini kesiyor")
                             .arg(bow)}));
  EXPECT_EQ(window.Failures(), 2);
  // Tecavuz passes over the same two outlines and writes no overlap for them.
  PressButton("tecavuz", context);
  EXPECT_TRUE(OverlapRows().isEmpty());
}

/// Parcel 101/5 fills a hole of 101/1; building A stands over the hole's corner.
TEST_P(BuildingsTest, LandInAHoleOfTheOwnParcelIsNotInsideIt) {
  drawing.Layer(QStringLiteral("PARSEL"));
  // 101/1 has a 2 × 2 hole at 4..6 that 101/5 exactly fills.
  drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10)).Hole(Box(4, 4, 6, 6));
  drawing.Outline(QStringLiteral("101/5"), Box(4, 4, 6, 6));
  drawing.Layer(QStringLiteral("BINA"));
  // A (3..5) has area 4, of which 1 (4..5 × 4..5) lies in the hole. That leaves 3 in 101/1, and
  // the hole part appears as a 1-unit overlap with 101/5.
  drawing.Outline(QStringLiteral("101/1/A"), Box(3, 3, 5, 5));
  // B has area 1, inside 0, so it is logged as outside, and it overlaps 101/5 by 1.
  drawing.Outline(QStringLiteral("101/1/B"), Box(4.5, 4.5, 5.5, 5.5));  // wholly in the hole
  HoldParcelRows();
  Attach();
  Roles();

  PressButton("bina", context);
  PressButton("tecavuz", context);

  EXPECT_EQ(BuildingRows(), (QStringList{"222|101|1|A|BINA|4|3||", "222|101|1|B|BINA|1|0||"}));
  EXPECT_EQ(OverlapRows(), (QStringList{"222|101|1|A|101/5|1|1", "222|101|1|B|101/5|1|1"}));
  EXPECT_EQ(window.log.value(1), "101/1/B Bina Parselin DIŞINDA....");
}

// F lies over both arms of the U: two pieces in its own parcel. Its first piece is refused, so
// its second is neither written nor reported, whether the calls wait for their answers or
// travel while earlier ones are unanswered; A and B around it are written and tagged.
TEST_P(BuildingsTest, ARefusedPieceEndsItsParcelsPiecesOnEveryCallPath) {
  // calls 0 and 256 are the two call-window sizes passed to SetCallWindow. Each round starts over
  // with a fresh connection, an empty drawing and cleared messages and failures.
  for (int calls : {0, 256}) {
    SCOPED_TRACE(calls);
    context.ReleaseAll();
    dm.reset();
    Connect(project_);
    drawing = drawing::DrawingBuilder();
    window.events.clear();
    window.messages.clear();
    window.ResetFailures();
    StateParcels();
    const int a = drawing.Outline(QStringLiteral("101/1/A"), Box(2, 2, 4, 4)).Last();
    const int f = drawing.Outline(QStringLiteral("103/1/F"), Box(-1, 42, 2, 48)).Last();
    const int b = drawing.Outline(QStringLiteral("101/2/B"), Box(6, 12, 8, 14)).Last();
    drawing.Layer(QStringLiteral("YIL"));
    // (1,45) lies in F and in the notch of the U, so the too-long year applies to F's write.
    drawing.Text(QString(60, QLatin1Char('9')), 1, 45);  // longer than the year column
    Attach();
    Roles();
    dm->SetCallWindow(calls);

    PressButton("bina", context);

    EXPECT_EQ(Rows(QStringLiteral("SELECT BINANO FROM tblBina ORDER BY BINANO")),
              (QStringList{"A", "B"}));
    ASSERT_EQ(window.messages.size(), 2);
    EXPECT_TRUE(window.messages[0].startsWith("103/1/F: Bina Bilgisi Yazılamadı."))
        << window.messages[0].toStdString();
    EXPECT_EQ(window.Failures(), 1);
    EXPECT_EQ(TagAt(a), "BINA=");
    // F's tag stays "=" because none of its pieces was written.
    EXPECT_EQ(TagAt(f), "=");
    EXPECT_EQ(TagAt(b), "BINA=");
  }
}

PARVEX_ON_EVERY_BACKEND(BuildingsTest);

}  // namespace
}  // namespace parvex::testing
