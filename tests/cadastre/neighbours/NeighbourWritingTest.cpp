/*
 * Checks the writing of parcel and block neighbour rows into tblParselKomsu and tblAdaKomsu on
 * each backend, and the parsing of piece names and opposite directions. SetUp seeds three
 * tblParsel rows for neighbourhood 222 and selects 222 in the window. Each test then draws blocks,
 * parcels, the "Mera" area and boundary pieces, attaches the drawing with roles and builds the
 * layer sets, and only then runs WriteParcelNeighbours, WriteBlockNeighbours, the button or the
 * batch. Results are read back as joined database rows, log lines, messages and the failure count.
 */
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "cadastre/neighbours/NeighboursFixture.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "support/FaultyHost.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

namespace text = cadastre::neighbours::text;

/// Blocks 101 and 102 side by side (101 west), parcels 101/1, 101/2 and 102/1 from west to
/// east numbered 1 to 3, the neighbour area "Mera" west of 101/1, and the boundary pieces that
/// extraction draws for them on "SINIRLAR".
class NeighbourWriting : public NeighboursFixture {
 protected:
  // If the base SetUp skipped the test, it returns before seeding, so no rows are inserted for a
  // skipped backend.
  void SetUp() override {
    NeighboursFixture::SetUp();
    if (IsSkipped()) return;
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    Parcel(222, QStringLiteral("101"), QStringLiteral("1"), 1);
    Parcel(222, QStringLiteral("101"), QStringLiteral("2"), 3);
    Parcel(222, QStringLiteral("102"), QStringLiteral("1"), 1);
  }

  // Each parcel outline carries the number (1 to 3) that boundary pieces give as their owner. The
  // "Mera" area lies below 101/1 and is tagged N1.
  void StateBlocksAndParcels() {
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20));
    drawing.Outline(QStringLiteral("102"), Box(0, 20, 20, 40));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 20, 10)).Tag(text::kParcelTag, "1");
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 20, 20)).Tag(text::kParcelTag, "2");
    drawing.Outline(QStringLiteral("102/1"), Box(0, 20, 20, 40)).Tag(text::kParcelTag, "3");
    drawing.Layer(QStringLiteral("KOMSU"));
    drawing.Outline(QStringLiteral("Mera"), Box(0, -10, 20, 0)).Tag("KOMSU", "N1");
  }

  /// A boundary piece: its name, owner parcel number and type, along the given vertices.
  void Piece(const QString& name, const QString& owner, const QString& type,
             const drawing::Path& vertices) {
    drawing.Layer(text::kBoundaryLayer, 5);
    drawing.Polyline(name, vertices).Tag(owner, type);
  }

  // There are three pieces. P2WD runs between 101/1 and 101/2 with type 1. KN1WB runs between
  // 101/1 and Mera with no type. P3WD runs between 101/2 and 102/1 with type 8.
  void StatePieces() {
    Piece("P2WD", "1", "1", {{20, 10}, {0, 10}});
    Piece("KN1WB", "1", "", {{0, 0}, {20, 0}});
    Piece("P3WD", "2", "8", {{0, 20}, {20, 20}});
  }

  // BuildLayerSets runs last, after every role is bound, so the writers see the role layers.
  void AttachWithRoles() {
    Attach();
    Role("YENIADA", {"ADA"});
    Role("YENIPARSEL", {"PARSEL"});
    Role("KOMSUALAN", {"KOMSU"});
    Role("YENIMAHALLE", {"MAHALLE"});
    context.BuildLayerSets();
  }

  // Each row reads owner>neighbour|type|direction|kind. P2WD, owned by parcel 1, gives 101/1>101/2
  // with D and the mirrored 101/2>101/1 with B. KN1WB gives only its owner's row, with type 0
  // because it is untyped and kind 2 because it meets an area.
  const QStringList kAllRows = {"101/1>101/2|1|D|1", "101/1>Mera|0|B|2", "101/2>101/1|1|B|1",
                                "101/2>102/1|8|D|1", "102/1>101/2|8|B|1"};
  // There is one untyped piece in the standard drawing, so the final message reports a count of 1.
  const QString kUndefinedOne = text::kUndefinedCount.arg(1);
};

// The 'old' row for parcel 99 is gone after the run, because the count is 5, exactly the kAllRows
// rows.
TEST_P(NeighbourWriting, ParcelPairsGiveTwoRowsAndAreasOne) {
  StateBlocksAndParcels();
  StatePieces();
  AttachWithRoles();
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD) VALUES (99, 'old')");

  cadastre::WriteParcelNeighbours(context);

  EXPECT_EQ(ParcelNeighbourRows(), kAllRows);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselKomsu"), QStringList{"5"});
  EXPECT_EQ(window.added_log, QStringList{"101/1 ile Mera arasındaki sınır tipi TANIMSIZ."});
  EXPECT_EQ(window.messages, (QStringList{text::kParcelNeighboursWritten, kUndefinedOne}));
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(NeighbourWriting, BlocksSeeBlocksAndAreasButNotThemselves) {
  StateBlocksAndParcels();
  drawing.Layer(QStringLiteral("ADA"));
  // Same number north of 101 (skipped), and 103 touching 102 at one corner only ("Yok").
  drawing.Outline(QStringLiteral("101"), Box(20, 0, 40, 20));
  drawing.Outline(QStringLiteral("103"), Box(20, 40, 30, 50));
  AttachWithRoles();
  Sql("INSERT INTO tblAdaKomsu (ADANO, KOMSUAD) VALUES ('9', 'old')");
  QStringList progress;
  // Both stubs record the progress calls, so the expected list shows one begin followed by one
  // position per block outline.
  session->Viewer().begin_progress = [&](int maximum, const QString& caption) {
    progress << QString::number(maximum) + " " + caption;
  };
  session->Viewer().progress = [&](int position, const QString& caption) {
    progress << QString::number(position) + " " + caption;
  };

  cadastre::WriteBlockNeighbours(context);

  // Block 103 touches 102 only at a corner and gives no row. The area Mera yields a single row
  // from 101, with kind 2.
  EXPECT_EQ(Rows("SELECT MAHALLE_ID, ADANO, KOMSUAD, YON, TIP FROM tblAdaKomsu "
                 "ORDER BY ADANO, KOMSUAD"),
            (QStringList{"222|101|102|D|1", "222|101|Mera|B|2", "222|102|101|B|1"}));
  EXPECT_TRUE(window.added_log.isEmpty());
  // The maximum is the count of the (empty) error list; the positions count the blocks.
  EXPECT_EQ(
      progress,
      (QStringList{"0 Ada Komşuları Yazılıyor...", "1 1/0Ada 101 Komşuları Yazılıyor...",
                   "2 2/0Ada 102 Komşuları Yazılıyor...", "3 3/0Ada 101 Komşuları Yazılıyor...",
                   "4 4/0Ada 103 Komşuları Yazılıyor..."}));
}

// Answering no writes no parcel rows and leaves the window not busy. Answering yes logs the block
// text and the untyped line. The batch run asks nothing and logs the batch texts on both sides of
// that line.
TEST_P(NeighbourWriting, ButtonAsksAndBatchDoesNot) {
  StateBlocksAndParcels();
  StatePieces();
  AttachWithRoles();

  window.answers = {false};
  PressButton("komsu", context);
  EXPECT_EQ(window.questions, QStringList{text::kNeighboursQuestion});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselKomsu"), QStringList{"0"});
  EXPECT_TRUE(window.messages.isEmpty());
  EXPECT_FALSE(window.busy);

  window.answers = {true};
  PressButton("komsu", context);
  EXPECT_EQ(window.log, (QStringList{text::kBlockNeighboursWritten,
                                     "101/1 ile Mera arasındaki sınır tipi TANIMSIZ."}));
  EXPECT_EQ(ParcelNeighbourRows(), kAllRows);
  EXPECT_FALSE(window.busy);

  window.questions.clear();
  window.log.clear();
  window.checks.insert(QStringLiteral("cbKomsu"), true);
  cadastre::RunCheckedOperations(context);
  EXPECT_TRUE(window.questions.isEmpty());
  EXPECT_EQ(window.log, (QStringList{text::kBatchBlockNeighboursWritten,
                                     "101/1 ile Mera arasındaki sınır tipi TANIMSIZ.",
                                     text::kBatchParcelNeighboursWritten}));
  EXPECT_EQ(ParcelNeighbourRows(), kAllRows);
  EXPECT_EQ(window.messages.last(), QStringLiteral("İşaretli işlemler  Tamamlandı"));
}

// The type of the parcel of its own neighbourhood decides the log line of an untyped boundary:
// 101/1 of neighbourhood 333 (of type 3, listed first) is another parcel.
TEST_P(NeighbourWriting, TheParcelOfItsOwnNeighbourhoodDecidesTheUndefinedLine) {
  // An extra 101/1 row under neighbourhood 333, with ID 0 and type 3, is added. The log line
  // expected is the same one the plain drawing gives.
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, PARSELTIP) "
      "VALUES (0, 333, '101', '1', 3)");
  StateBlocksAndParcels();
  StatePieces();
  AttachWithRoles();

  cadastre::WriteParcelNeighbours(context);

  EXPECT_EQ(window.added_log, QStringList{"101/1 ile Mera arasındaki sınır tipi TANIMSIZ."});
}

TEST_P(NeighbourWriting, BadPiecesAreReportedAndTheGoodOnesWritten) {
  StateBlocksAndParcels();
  StatePieces();
  drawing.Layer(QStringLiteral("KOMSU"));
  // This name holds quotes and SQL text. It must reach the row unchanged, and the check at the end
  // shows tblParsel still holds its three rows.
  const QString odd = QStringLiteral("O'Neil \"Tarla\"; DROP TABLE tblParsel;--");
  drawing.Outline(odd, Box(-10, 0, 0, 20)).Tag("KOMSU", "N2");
  Piece("KN2WG", "1", "5", {{0, 0}, {0, 10}});    // the area with quotes south of 101/1
  Piece("P1WK", "2", "abc", {{0, 10}, {0, 20}});  // a type that is no integer
  // Neither this piece nor P77WK yields a row. Each one adds a kPieceWithoutSides line instead.
  Piece("P2K", "3", "1", {{0, 20}, {0, 30}});     // no "W": names no neighbour
  Piece("P77WK", "3", "1", {{5, 20}, {15, 20}});  // a neighbour that is not there
  AttachWithRoles();

  cadastre::WriteParcelNeighbours(context);

  QStringList expected = kAllRows;
  // Sorted by neighbour name, "Mera" comes before "O'Neil", so the new row goes at index 2, right
  // after 101/1>Mera.
  expected.insert(2, QStringLiteral("101/1>") + odd + QStringLiteral("|5|G|2"));
  EXPECT_EQ(ParcelNeighbourRows(), expected);
  // The bad value "abc" on P1WK is reported as a message before the completion message, and no row
  // is written for that piece.
  EXPECT_EQ(window.messages, (QStringList{text::kBadTypeValue.arg("P1WK", "abc"),
                                          text::kParcelNeighboursWritten, kUndefinedOne}));
  // A piece that meets not both of its sides gives no row, and says so.
  EXPECT_EQ(
      window.added_log.filter(QStringLiteral("orta noktasında")),
      (QStringList{text::kPieceWithoutSides.arg("P2K"), text::kPieceWithoutSides.arg("P77WK")}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParsel"), QStringList{"3"});
}

TEST_P(NeighbourWriting, AFailingWriteIsLoggedForItsPairAndNotRepeated) {
  StateBlocksAndParcels();
  // A second outline numbered 2 at the same place would complete the pair again.
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 20, 20)).Tag(text::kParcelTag, "2");
  Piece("P2WD", "1", "1", {{20, 10}, {0, 10}});
  Piece("P3WD", "2", "1", {{0, 20}, {20, 20}});
  AttachWithRoles();
  // With block 102's parcel deleted, 102/1 has no tblParsel row. Its half of the pair is refused
  // while the 101/2 half is still written.
  Sql("DELETE FROM tblParsel WHERE ADANO = '102'");

  cadastre::WriteParcelNeighbours(context);

  // 101/2 is written against 102/1, whose own row fails: the pair is logged once.
  EXPECT_EQ(ParcelNeighbourRows(),
            (QStringList{"101/1>101/2|1|D|1", "101/2>101/1|1|B|1", "101/2>102/1|1|D|1"}));
  // The duplicate 101/2 outline would meet the same pair again, yet only one log line appears and
  // the failure count is 1.
  ASSERT_EQ(window.added_log.size(), 1);
  EXPECT_TRUE(window.added_log[0].startsWith("101/2 ile 102/1 arasındaki komşuluk yazılamadı: "));
  EXPECT_TRUE(window.added_log[0].contains("102/1 parseli (mahalle 222) tblParsel'de yok"));
  EXPECT_EQ(window.Failures(), 1);
  EXPECT_EQ(window.messages, QStringList{text::kParcelNeighboursWritten});
}

TEST_P(NeighbourWriting, EmptyNeighbourhoodIdIsReportedPerPairAndPerBlockRun) {
  StateBlocksAndParcels();
  StatePieces();
  AttachWithRoles();
  // An empty neighbourhood id refuses every write. The count of 4 failures is the block run plus
  // the three parcel pairs; the memo line is logged but not counted.
  window.values.insert(QStringLiteral("cxYmahAdi"), QString());

  cadastre::WriteBlockNeighbours(context);
  cadastre::WriteParcelNeighbours(context);

  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblAdaKomsu"), QStringList{"0"});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselKomsu"), QStringList{"0"});
  ASSERT_EQ(window.added_log.size(), 1 + 3 + 1);  // block run, three pairs, one memo line
  EXPECT_TRUE(window.added_log[0].startsWith(text::kBlockFailure));
  EXPECT_TRUE(window.added_log[0].contains("spAdaKomsulari için mahalle kodu gerekli"));
  EXPECT_TRUE(window.added_log[1].startsWith("101/1 ile 101/2 arasındaki komşuluk yazılamadı"));
  EXPECT_EQ(window.Failures(), 4);
}

TEST_P(NeighbourWriting, AFailingBlockCallKeepsTheRowsWrittenBeforeIt) {
  StateBlocksAndParcels();
  // North of 102, a block whose name is too long for a neighbour row: its call is refused.
  drawing.Layer(QStringLiteral("ADA"));
  // The block name is 600 characters long. Rows written before its refused call remain, as the two
  // rows of 101 show, and WritesLost stays false.
  drawing.Outline(QString(600, QLatin1Char('9')), Box(0, 40, 20, 60));
  AttachWithRoles();

  cadastre::WriteBlockNeighbours(context);

  const QStringList rows = Rows(
      "SELECT ADANO, KOMSUAD FROM tblAdaKomsu WHERE ADANO = '101' "
      "ORDER BY KOMSUAD");
  EXPECT_EQ(rows, (QStringList{"101|102", "101|Mera"}));
  ASSERT_EQ(window.added_log.size(), 1);
  EXPECT_TRUE(window.added_log[0].startsWith(text::kBlockFailure));
  EXPECT_FALSE(dm->WritesLost());
}

// With no boundary pieces at all, no rows are written and only the completion message is shown.
TEST_P(NeighbourWriting, NoBoundaryLayerWritesNothing) {
  StateBlocksAndParcels();
  AttachWithRoles();
  cadastre::WriteParcelNeighbours(context);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselKomsu"), QStringList{"0"});
  EXPECT_EQ(window.messages, QStringList{text::kParcelNeighboursWritten});
}

TEST_P(NeighbourWriting, NeighbourhoodFromTheDrawingComesFromOutlinesHoldingThePoint) {
  // Two neighbourhoods meeting between the blocks, and an L-shaped one whose box meets every
  // midpoint and centroid without holding any, delivered last.
  drawing.Layer(QStringLiteral("MAHALLE"));
  drawing.Outline(QStringLiteral("Bir"), Box(-20, -20, 40, 20)).Tag("", "222");
  drawing.Outline(QStringLiteral("İki"), Box(-20, 20, 40, 60)).Tag("", "333");
  // Köşe is an L-shape whose box meets every midpoint and centroid without holding any of them. It
  // is delivered last, yet 999 appears in no row.
  drawing
      .Outline(QStringLiteral("Köşe"),
               {{-30, -30}, {-30, 70}, {-25, 70}, {-25, -25}, {50, -25}, {50, -30}})
      .Tag("", "999");
  StateBlocksAndParcels();
  Piece("P2WD", "1", "1", {{20, 10}, {0, 10}});
  Piece("P3WD", "2", "1", {{0, 20}, {20, 20}});
  AttachWithRoles();
  // The parcels are reseeded with 102/1 under 333. Its rows can only match if 333 is taken from
  // the outline İki, which holds 102/1.
  Sql("DELETE FROM tblParsel");
  Parcel(222, "101", "1", 3);
  Parcel(222, "101", "2", 3);
  Parcel(333, "102", "1", 3);
  // cxMahGeo makes the writers take the neighbourhood from the MAHALLE outline that holds each
  // object's point, instead of the window value.
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  cadastre::WriteBlockNeighbours(context);
  cadastre::WriteParcelNeighbours(context);

  EXPECT_EQ(
      Rows("SELECT P.MAHID, P.ADANO || '/' || P.PARSELNO, K.KOMSUAD FROM tblParselKomsu K "
           "JOIN tblParsel P ON P.ID = K.PARSELID ORDER BY P.ADANO, P.PARSELNO, K.KOMSUAD"),
      (QStringList{"222|101/1|101/2", "222|101/2|101/1", "222|101/2|102/1", "333|102/1|101/2"}));
  EXPECT_EQ(Rows("SELECT MAHALLE_ID, ADANO, KOMSUAD FROM tblAdaKomsu ORDER BY ADANO, KOMSUAD"),
            (QStringList{"222|101|102", "222|101|Mera", "333|102|101"}));
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(NeighbourWriting, AnObjectInNoNeighbourhoodKeepsTheIdBeforeIt) {
  // One neighbourhood holding block 101's centroid and the first piece's midpoint only: block
  // 102 and the piece between 101/2 and 102/1 lie in none and keep the id met before them.
  drawing.Layer(QStringLiteral("MAHALLE"));
  // This box ends at y 12. It holds block 101's centroid (10, 10) and P2WD's midpoint (10, 10),
  // but not 102's centroid (10, 30) or P3WD's midpoint (10, 20), so those carry 333 forward.
  drawing.Outline(QStringLiteral("Bir"), Box(-20, -20, 40, 12)).Tag("", "333");
  StateBlocksAndParcels();
  Piece("P2WD", "1", "1", {{20, 10}, {0, 10}});
  Piece("P3WD", "2", "1", {{0, 20}, {20, 20}});
  AttachWithRoles();
  // Every parcel is moved to 333 so that rows can match the id carried forward.
  Sql("UPDATE tblParsel SET MAHID = 333");
  window.checks.insert(QStringLiteral("cxMahGeo"), true);

  cadastre::WriteBlockNeighbours(context);
  cadastre::WriteParcelNeighbours(context);

  EXPECT_EQ(Rows("SELECT MAHALLE_ID, ADANO, KOMSUAD FROM tblAdaKomsu ORDER BY ADANO, KOMSUAD"),
            (QStringList{"333|101|102", "333|101|Mera", "333|102|101"}));
  EXPECT_EQ(Rows("SELECT DISTINCT MAHID FROM tblParselKomsu K JOIN tblParsel P ON P.ID = "
                 "K.PARSELID"),
            QStringList{"333"});
  EXPECT_EQ(ParcelNeighbourRows(), (QStringList{"101/1>101/2|1|D|1", "101/2>101/1|1|B|1",
                                                "101/2>102/1|1|D|1", "102/1>101/2|1|B|1"}));
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(NeighbourWriting, ADrawingFailureEndsTheParcelRunAndKeepsItsRows) {
  StateBlocksAndParcels();
  StatePieces();
  AttachWithRoles();
  HostFaults faults;
  // The FaultyHost wraps the session's main host and shares faults, so a fault armed later also
  // affects calls already under way.
  context.host = std::make_shared<FaultyHost>(session->Main(), faults);
  // From the third piece on every scan fails: that piece's own scan (one piece's error) and then
  // the scan of the pieces (which ends the run).
  session->Viewer().progress = [&](int position, const QString&) {
    // The fault is armed when progress reaches the third piece. Its own scan fails first, then the
    // scan over the pieces throws HostError. The rows of the first two pieces stay written.
    if (position == 3) faults.FailAlways(QStringLiteral("NextScanObject"));
  };

  EXPECT_THROW(cadastre::WriteParcelNeighbours(context), host::HostError);

  EXPECT_EQ(ParcelNeighbourRows(),
            (QStringList{"101/1>101/2|1|D|1", "101/1>Mera|0|B|2", "101/2>101/1|1|B|1"}));
  EXPECT_EQ(window.added_log, QStringList{"101/1 ile Mera arasındaki sınır tipi TANIMSIZ."});
  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_TRUE(window.messages[0].contains("simulated failure of NextScanObject"));
  // The host error message comes first, followed by the undefined count for the one untyped piece
  // already met.
  EXPECT_EQ(window.messages[1], kUndefinedOne);
  EXPECT_FALSE(dm->WritesLost());
}

// Every NeighbourWriting test runs once per backend in kBackends, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, NeighbourWriting, kBackends, data::test::BackendName);

struct PieceNameCase {
  QString name, code, direction;
  bool area;
};

// The code is the part before "W" and the direction the part after it. A "KN" code marks an area.
// Without a "W", the code is empty, and a bare "W" leaves every field empty.
TEST(PieceNames, CodeDirectionAndKind) {
  const std::vector<PieceNameCase> cases = {
      {"P17WK", "P17", "K", false}, {"P17WKB", "P17", "KB", false}, {"KN3WGD", "KN3", "GD", true},
      {"P17K", "", "P1", false},    {"W", "", "", false},
  };
  for (const PieceNameCase& c : cases) {
    const cadastre::PieceName parsed = cadastre::ParsePieceName(c.name);
    EXPECT_EQ(parsed.code, c.code) << c.name.toStdString();
    EXPECT_EQ(parsed.direction, c.direction) << c.name.toStdString();
    EXPECT_EQ(parsed.area, c.area) << c.name.toStdString();
  }
}

// The eight directions map onto their opposites in pairs, while "Yok" and an unknown "X" both map
// to the empty string.
TEST(PieceNames, OppositeDirections) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"K", "G"},   {"G", "K"},   {"D", "B"},   {"B", "D"},  {"KB", "GD"},
      {"GD", "KB"}, {"KD", "GB"}, {"GB", "KD"}, {"Yok", ""}, {"X", ""}};
  for (const auto& [direction, opposite] : cases) {
    EXPECT_EQ(cadastre::OppositeDirection(direction), opposite) << direction.toStdString();
  }
}

}  // namespace
}  // namespace parvex::testing
