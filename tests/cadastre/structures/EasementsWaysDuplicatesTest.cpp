/*
 * Tests the easement ("irtifak"), unregistered-way ("tescilsiz") and duplicate-area ("mukerrer")
 * operations, and the batch runner that chains them. Each test lays out a small drawing: usually
 * the three parcels of OnParcels, then one layer per structure. It then attaches the drawing,
 * binds layers to roles such as YENIPARSEL and IRTIFAK, and presses the operation's button. In
 * every test the drawing is finished before Attach and the roles are bound after it. Results are
 * read back as "|"-joined table rows, objects on the generated piece layers, entity tags, window
 * messages, log lines and progress text.
 */
#include "StructureFixture.h"
#include "cadastre/RunCheckedOperations.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

/// Parcels 101/1, 101/2 (west to east) and 102/1 of the next block.
class OnParcels : public StructureFixture {
 protected:
  // Boxes run from 0 to 30 along the second coordinate in steps of 10, so each parcel is 100 m²
  // and neighbours share an edge. The expected rows all carry MAHID 222, although no neighbourhood
  // is drawn.
  void StateParcels() {
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
    drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 10, 30));
  }
};

// ---- Easements ---------------------------------------------------------------------------

class EasementsTest : public OnParcels {
 protected:
  // Edits the current tblListeLayer row and posts it. With TECAVUZALANEKLE on, each easement is
  // tied to the parcel its own name gives instead of being cut by geometry.
  void ByName(bool on) {
    data::Dataset& row = dm->tblListeLayer();
    row.Edit();
    row.SetField(QStringLiteral("TECAVUZALANEKLE"), on);
    row.Post();
  }
  // Rows are ordered by IRTIFAKNO so that the expected lists keep a fixed order across runs and
  // backends.
  QStringList EasementRows() {
    return Rows(
        QStringLiteral("SELECT MAHID, ADANO, PARSELNO, IRTIFAKNO, TABAKA, IRTIFAKALAN, "
                       "YUKLUALAN FROM TblParselIrtifak ORDER BY IRTIFAKNO"));
  }
};

// In name mode the easement is recorded whole for the named parcel 101/1. Box(1, 1, 3, 9) is 2 ×
// 8, giving 16 for both area columns.
TEST_P(EasementsTest, ByNameEachEasementIsRecordedForTheParcelItNames) {
  StateParcels();
  drawing.Layer(QStringLiteral("IRT"));
  const int named = drawing.Outline(QStringLiteral("101/1/I1"), Box(1, 1, 3, 9)).Last();
  // A name without a "/" cannot name a parcel. It yields the first message, and the run still goes
  // on to the final success message.
  drawing.Outline(QStringLiteral("101"), Box(5, 1, 6, 2));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("IRTIFAK"), {QStringLiteral("IRT")});
  ByName(true);

  PressButton("irtifak", context);

  EXPECT_EQ(EasementRows(), QStringList{"222|101|1|101/1/I1|IRT|16|16"});
  // Only the easement that was written gets the IRTIFAK tag.
  EXPECT_EQ(TagAt(named), "IRTIFAK=");
  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_TRUE(window.messages[0].startsWith("101__Irtifak Bilgileri Yazılamadı.'101' adı"))
      << window.messages[0].toStdString();
  EXPECT_EQ(window.messages[1], "İrtifak bilgileri yazıldı...");
  EXPECT_EQ(progress.value(0), "begin 500 İrtifak Bilgileri Yazılıyor..");
  // The progress dialog has been closed again by the end of the run.
  EXPECT_EQ(open_progress, 0);
}

/// E1 lies across 101/1 and 101/2; E2 only shares an edge with 101/1.
TEST_P(EasementsTest, ByGeometryEachPieceIsDrawnAndRecordedAndARunReplacesTheLast) {
  // E1 is 2 × 10 = 20 m² and is split at y = 10 into two 10 m² pieces, one in each parcel. E2
  // touches 101/1 only along x = 10, so it has no area inside any parcel and no row.
  StateParcels();
  drawing.Layer(QStringLiteral("IRT"));
  drawing.Outline(QStringLiteral("E1"), Box(4, 5, 6, 15));
  drawing.Outline(QStringLiteral("E2"), Box(10, 0, 12, 5));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("IRTIFAK"), {QStringLiteral("IRT")});

  // Pressing twice checks that the second run replaces the first run's rows and pieces instead of
  // adding to them.
  for (int run = 0; run < 2; ++run) {
    PressButton("irtifak", context);
    EXPECT_EQ(EasementRows(),
              (QStringList{"222|101|1|101/1/I2|IRT|20|10", "222|101|2|101/2/I3|IRT|20|10"}));
    EXPECT_EQ(ObjectsOn(QStringLiteral("PGIRTIFAK_ALN")),
              (QStringList{"IR_1|E1|101/1|10", "IR_2|E1|101/2|10"}));
  }
  EXPECT_TRUE(progress.contains("3   İrtifak Bilgileri Yazılıyor.."))
      << progress.join("\n").toStdString();
  EXPECT_EQ(window.messages,
            (QStringList{"İrtifak bilgileri yazıldı...", "İrtifak bilgileri yazıldı..."}));
}

// PGIRTIFAK_ALN is bound to the YENIPARSEL role before the run. When the operation renews that
// layer, the parcel set must hold the new layer's index, or later steps would read a layer that is
// gone.
TEST_P(EasementsTest, RenewingThePieceLayerRebuildsASetThatHeldIt) {
  StateParcels();
  drawing.Layer(QStringLiteral("PGIRTIFAK_ALN"));
  drawing.Outline(QStringLiteral("101/9"), Box(20, 20, 21, 21));
  drawing.Layer(QStringLiteral("IRT"));
  drawing.Outline(QStringLiteral("E1"), Box(4, 5, 6, 8));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL"), QStringLiteral("PGIRTIFAK_ALN")});
  Role(QStringLiteral("IRTIFAK"), {QStringLiteral("IRT")});

  PressButton("irtifak", context);

  const int renewed = drawing.Doc()->FindLayer(QStringLiteral("PGIRTIFAK_ALN"));
  const auto parcels = context.sets.YeniParsel->AsVariant();
  EXPECT_NE(std::find(parcels.begin(), parcels.end(), renewed), parcels.end());
  // E1 is Box(4, 5, 6, 8), 2 × 3 = 6 m², and lies wholly in 101/1. The old 101/9 outline on the
  // renewed layer gives no row.
  EXPECT_EQ(EasementRows(), QStringList{"222|101|1|101/1/I2|IRT|6|6"});
}

// No IRTIFAK role is bound, so the button stops at the prompt before writing anything.
TEST_P(EasementsTest, WithoutEasementLayersTheButtonRefuses) {
  StateParcels();
  Attach();
  PressButton("irtifak", context);
  EXPECT_EQ(window.messages, QStringList{"İrtifak Tabakalarını Seçiniz..."});
}

// The TEST_P cases of EasementsTest are run through this macro, once per backend the macro covers.
PARVEX_ON_EVERY_BACKEND(EasementsTest);

// ---- Unregistered roads, streams and channels ---------------------------------------------

class WaysTest : public OnParcels {
 protected:
  // The ORDER BY groups rows by layer first. That is why the SU rows come before the YOLLAR rows
  // in the expectations.
  QStringList WayRows() {
    return Rows(
        QStringLiteral("SELECT MAHID, ADANO, PARSELNO, TABAKA, TUR FROM "
                       "tblParselTescilsiz ORDER BY TABAKA, ADANO, PARSELNO"));
  }
};

// The road crosses all three parcels, so it gets one row per parcel. "along" lies on the x = 10
// boundary and "outside" lies beyond every parcel; both get only "=" as a tag. The lake and the
// canal both cross 101/2 and 102/1, yet each parcel appears once under SU.
TEST_P(WaysTest, EachParcelAWayCrossesIsRecordedWithTheWordOfItsLayer) {
  StateParcels();
  drawing.Outline(QStringLiteral("YOL"), Box(0, 30, 10, 40));  // a parcel named without "/"
  drawing.Layer(QStringLiteral("YOLLAR"));
  const int road = drawing.Polyline(QStringLiteral("KÖY YOLU"), {{5, -5}, {5, 25}}).Last();
  const int along = drawing.Polyline(QStringLiteral("SINIR YOLU"), {{10, 0}, {10, 20}}).Last();
  const int outside = drawing.Polyline(QStringLiteral("DIŞ YOL"), {{50, 0}, {50, 10}}).Last();
  drawing.Layer(QStringLiteral("SU"));
  const int lake = drawing.Outline(QStringLiteral("GÖL"), Box(8, 5, 9, 35)).Last();
  const int canal = drawing.Line(QStringLiteral("KANAL"), {2, 15}, {2, 25}).Last();
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("TESCILSIZYOL"), {QStringLiteral("YOLLAR")});
  Role(QStringLiteral("DERE"), {QStringLiteral("SU")});
  // SU is bound to both DERE and ARK. Its rows carry the word "Ark", the role bound last.
  Role(QStringLiteral("ARK"), {QStringLiteral("SU")});  // the later role wins

  PressButton("tescilsiz", context);

  EXPECT_EQ(WayRows(),
            (QStringList{"222|101|1|SU|Ark", "222|101|2|SU|Ark", "222|102|1|SU|Ark",
                         "222|101|1|YOLLAR|Yol", "222|101|2|YOLLAR|Yol", "222|102|1|YOLLAR|Yol"}));
  EXPECT_EQ(TagAt(road), "TESCILSIZ=");
  EXPECT_EQ(TagAt(along), "=");
  EXPECT_EQ(TagAt(outside), "=");
  // The lake still gets its tag although the parcel YOL it also crosses could not be recorded.
  EXPECT_EQ(TagAt(lake), "TESCILSIZ=");
  EXPECT_EQ(TagAt(canal), "TESCILSIZ=");
  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_TRUE(window.messages[0].startsWith("GÖL: Tescilsiz Yol/dere/ark Bilgisi Yazılamadı.'YOL'"))
      << window.messages[0].toStdString();
  EXPECT_EQ(window.messages[1], "Tescilsiz Yol/Dere/Ark bilgileri yazıldı...");
  EXPECT_EQ(progress.value(0), "begin 500 Tescilsiz Yol/Dere/Ark Bilgileri Yazılıyor..");
  // Five objects lie on the two way layers YOLLAR and SU.
  EXPECT_EQ(last_position, 5);
}

// A road running from neighbourhood 222 into 333, where the block numbers begin again: each
// parcel it crosses is recorded with the neighbourhood it lies in, and linked to its own row
// (the way's middle lies in 333, which would give 333's 101/1 and 101/2 to the first two).
TEST_P(WaysTest, AWayCrossingIntoTheNextNeighbourhoodNamesEachParcelOfItsOwn) {
  // Both neighbourhoods have parcels 101/1 and 101/2 in tblParsel, so a lookup by block and parcel
  // alone cannot tell them apart.
  for (const char* mahid : {"222", "333"}) {
    for (const char* parcel : {"1", "2"}) {
      Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (%1, '101', '%2')")
              .arg(QLatin1String(mahid), QLatin1String(parcel)));
    }
  }
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
  drawing.Outline(QStringLiteral("101/1"), Box(0, 20, 10, 30));
  drawing.Outline(QStringLiteral("101/2"), Box(0, 30, 10, 40));
  drawing.Outline(QStringLiteral("101/3"), Box(0, 40, 10, 50));
  drawing.Layer(QStringLiteral("YENI_MAHALLE"));
  drawing.Outline(QStringLiteral("A"), Box(-1, -1, 11, 20)).Tag("", "222");
  // The Tag calls give the neighbourhood outlines their MAHID values. A spans y from -1 to 20, and
  // B spans y from 20 to 41.
  drawing.Outline(QStringLiteral("B"), Box(-1, 20, 11, 41)).Tag("", "333");
  drawing.Layer(QStringLiteral("YOLLAR"));
  drawing.Polyline(QStringLiteral("MAHALLE YOLU"), {{5, 2}, {5, 45}});
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  Role(QStringLiteral("TESCILSIZYOL"), {QStringLiteral("YOLLAR")});
  // cxMahGeo makes the operation take each parcel's neighbourhood from the YENI_MAHALLE outlines.
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  PressButton("tescilsiz", context);

  // 101/3 lies in no neighbourhood: it keeps the one found last, and has no row to link to.
  EXPECT_EQ(Rows(QStringLiteral("SELECT T.MAHID, T.ADANO, T.PARSELNO, P.MAHID FROM "
                                "tblParselTescilsiz T LEFT JOIN tblParsel P ON P.ID = T.PARSELID "
                                "ORDER BY T.MAHID, T.PARSELNO")),
            (QStringList{"222|101|1|222", "222|101|2|222", "333|101|1|333", "333|101|2|333",
                         "333|101|3|NULL"}));
  // 101/3, which has no tblParsel row, still counts as no failure.
  EXPECT_EQ(window.Failures(), 0);
}

// The TESCILSIZYOL role names a layer that does not exist. The stream at x = 5 from y 5 to 15
// crosses only 101/1 and 101/2, so only DERE rows appear.
TEST_P(WaysTest, OnlyAStreamLayerGivesOnlyStreamRows) {
  StateParcels();
  drawing.Layer(QStringLiteral("DERE"));
  drawing.Polyline(QStringLiteral("KURU DERE"), {{5, 5}, {5, 15}});
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("TESCILSIZYOL"), {QStringLiteral("YOK BÖYLE")});
  Role(QStringLiteral("DERE"), {QStringLiteral("DERE")});

  PressButton("tescilsiz", context);

  EXPECT_EQ(WayRows(), (QStringList{"222|101|1|DERE|Dere", "222|101|2|DERE|Dere"}));
}

TEST_P(WaysTest, WithoutWayLayersTheOperationRefusesAndChangesNothing) {
  StateParcels();
  Attach();
  // This row is there to show that a refused run leaves the table untouched.
  Sql("INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO) VALUES (1, '9', '9')");

  PressButton("tescilsiz", context);
  // The batch step runs only with cbTescilsiz checked. It refuses with the same prompt as the
  // button, and the log shows only the "Kontrol" line.
  window.checks.insert(QStringLiteral("cbTescilsiz"), true);
  RunBatchStep("tescilsiz", context);

  EXPECT_EQ(window.messages,
            (QStringList{" Tescilsiz Yol/dere/ark tabakalarından en az birini seçiniz.",
                         " Tescilsiz Yol/dere/ark tabakalarından en az birini seçiniz."}));
  EXPECT_EQ(window.log, QStringList{"Kontrol"});
  EXPECT_EQ(WayRows(), QStringList{"1|9|9|NULL|NULL"});
}

PARVEX_ON_EVERY_BACKEND(WaysTest);

// ---- Duplicate areas ------------------------------------------------------------------------

class DuplicatesTest : public OnParcels {
 protected:
  // Rows are ordered by MKRAD, the piece name (MKR1, MKR2, …), in the order the pieces were drawn.
  QStringList DuplicateRows() {
    return Rows(
        QStringLiteral("SELECT EMAHID, EADA, EPARSEL, MAHID, ADANO, PARSELNO, MKRAD, "
                       "PARSELALAN, MKRALAN, TAMAMI FROM TblParselMukerrer ORDER BY MKRAD"));
  }
};

/// 101/1 is drawn the other way round (negative area); D covers it wholly and half of 101/2;
/// 102/1 has a duplicate area of its own name, which only touches 101/2.
TEST_P(DuplicatesTest, OverlapsAreDrawnAndRecordedWithAbsoluteAreas) {
  drawing.Layer(QStringLiteral("PARSEL"));
  // The vertices run the other way round from Box, so the signed area is -100. PARSELALAN must
  // still read 100.
  drawing.Outline(QStringLiteral("101/1"), {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
  drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 10, 30));
  drawing.Layer(QStringLiteral("MUK"));
  // 101/9 covers y from 0 to 15. That is all 100 m² of 101/1, with TAMAMI 1, and half of 101/2, 50
  // m² with TAMAMI 0. The 102/1 duplicate area, named after the parcel it lies on, gives no row.
  drawing.Outline(QStringLiteral("101/9"), Box(0, 0, 10, 15));
  drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 10, 30));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("MUKERRER"), {QStringLiteral("MUK")});

  // Two runs must leave the same rows and pieces, so a run replaces the previous one.
  for (int run = 0; run < 2; ++run) {
    PressButton("mukerrer", context);
    EXPECT_EQ(DuplicateRows(), (QStringList{"222|101|9|222|101|1|MKR1|100|100|1",
                                            "222|101|9|222|101|2|MKR2|100|50|0"}));
    EXPECT_EQ(ObjectsOn(QStringLiteral("PGMUKERRER_ALN")),
              (QStringList{"MKR1|101/9|101/1|100", "MKR2|101/9|101/2|50"}));
  }
  EXPECT_TRUE(window.messages.isEmpty());
}

TEST_P(DuplicatesTest, WithoutTheLayerTheTableIsEmptiedAndNothingShown) {
  StateParcels();
  Attach();
  // The table is emptied even though no MUKERRER layer is bound, and the piece layer is never
  // created.
  Sql("INSERT INTO TblParselMukerrer (MAHID, ADANO, PARSELNO) VALUES (1, '9', '9')");
  PressButton("mukerrer", context);
  EXPECT_EQ(DuplicateRows().size(), 0);
  EXPECT_TRUE(window.messages.isEmpty());
  EXPECT_LT(drawing.Doc()->FindLayer(QStringLiteral("PGMUKERRER_ALN")), 0);
}

TEST_P(DuplicatesTest, AnUnreadableNameEndsTheRunWithItsMessage) {
  StateParcels();
  drawing.Layer(QStringLiteral("MUK"));
  // "MERA" has no "/". Its 5 × 5 = 25 m² piece in 101/1 is drawn before the name fails, and the
  // failure ends the run with one message.
  drawing.Outline(QStringLiteral("MERA"), Box(0, 0, 5, 5));
  Attach();
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("MUKERRER"), {QStringLiteral("MUK")});

  PressButton("mukerrer", context);

  ASSERT_EQ(window.messages.size(), 1);
  EXPECT_TRUE(window.messages[0].startsWith("Mükerrer Alan Bilgisi Yazılamadı.'MERA' adı"))
      << window.messages[0].toStdString();
  EXPECT_EQ(window.Failures(), 1);
  EXPECT_EQ(ObjectsOn(QStringLiteral("PGMUKERRER_ALN")), QStringList{"MKR1|MERA|101/1|25"});
}

PARVEX_ON_EVERY_BACKEND(DuplicatesTest);

// ---- Batch ---------------------------------------------------------------------------------

TEST_P(OnParcels, BatchStepsRunInOrderWithTheirLines) {
  StateParcels();
  drawing.Layer(QStringLiteral("BINA"));
  // The building spans y from 8 to 12 across 101/1 and 101/2. Its part in 101/2 gives the one
  // encroachment row in tblBinaOverlap.
  drawing.Outline(QStringLiteral("101/1/A"), Box(2, 8, 4, 12));
  drawing.Layer(QStringLiteral("IRT"));
  drawing.Outline(QStringLiteral("101/1/I1"), Box(1, 1, 3, 3));
  drawing.Layer(QStringLiteral("YOL"));
  // The road ends at y = 5 inside 101/1, so exactly one unregistered-way row is written.
  drawing.Polyline(QStringLiteral("YOL"), {{5, -5}, {5, 5}});
  Attach();
  // The parcel row gives the building, easement and way steps a parcel to link to.
  Sql("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO) VALUES (222, '101', '1')");
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  Role(QStringLiteral("IRTIFAK"), {QStringLiteral("IRT")});
  Role(QStringLiteral("TESCILSIZYOL"), {QStringLiteral("YOL")});
  for (const char* box : {"cbBina", "cbTecavuz", "cbIrtifak", "cbTescilsiz"}) {
    window.checks.insert(QString::fromLatin1(box), true);
  }

  cadastre::RunCheckedOperations(context);

  // The log shows the order in which the batch runs its steps: buildings, then encroachments, then
  // easements, then ways.
  EXPECT_EQ(window.log,
            (QStringList{"Kontrol", "Bina bilgileri yazıldı", "4",
                         "Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi",
                         "İrtifak bilgileri yazıldı", "Tescilsiz yol/dere/ark bilgileri yazıldı"}));
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblBina")), QStringList{"1"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblBinaOverlap")), QStringList{"1"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TblParselIrtifak")), QStringList{"1"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParselTescilsiz")), QStringList{"1"});
}

// Only the TESCILSIZYOL role is bound, to an empty layer. The building, encroachment and easement
// steps leave no log line, while the way step still runs and reports.
TEST_P(OnParcels, BatchSkipsBuildingAndEasementStepsWithoutTheirLayers) {
  StateParcels();
  drawing.Layer(QStringLiteral("YOL"));
  Attach();
  Role(QStringLiteral("TESCILSIZYOL"), {QStringLiteral("YOL")});
  for (const char* box : {"cbBina", "cbTecavuz", "cbIrtifak", "cbTescilsiz"}) {
    window.checks.insert(QString::fromLatin1(box), true);
  }
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "Tescilsiz yol/dere/ark bilgileri yazıldı"}));
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
}

// Runs the OnParcels batch cases on each backend as well.
PARVEX_ON_EVERY_BACKEND(OnParcels);

}  // namespace
}  // namespace parvex::testing
