#include "cadastre/OperationRegistry.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/boundaries/BoundaryFixture.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "settings/Controls.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

class BoundaryTest : public BoundaryFixture {};

/// The path moved `dx` to the north.
Path North(Path path, double dx) {
  for (auto& v : path) v.x += dx;
  return path;
}

// A parcel with neighbours on its four sides: every piece is named with the side on which the
// neighbour lies, and the pair's piece belongs to the parcel drawn first. Two scenes: the
// centre parcel drawn first (number 1) and drawn last (number 10).
TEST_P(BoundaryTest, NeighboursOnFourSidesGetTheirSideWhicheverParcelOwnsThePiece) {
  for (const bool centre_first : {true, false}) {
    const double dx = centre_first ? 0 : 100;
    const QString block = centre_first ? QStringLiteral("1/") : QStringLiteral("2/");
    if (centre_first) Parcel(block + "5", North(Box(110, 110, 120, 120), dx));
    Parcel(block + "1", North(Box(120, 110, 130, 120), dx));  // north
    Parcel(block + "2", North(Box(110, 120, 120, 130), dx));  // east
    Parcel(block + "3", North(Box(100, 110, 110, 120), dx));  // south
    Parcel(block + "4", North(Box(110, 100, 120, 110), dx));  // west
    if (!centre_first) Parcel(block + "5", North(Box(110, 110, 120, 120), dx));
  }
  Attach();
  cadastre::ExtractBoundaries(context);
  EXPECT_EQ(SortedPieces(false), (QStringList{"1|P2WK", "1|P3WD", "1|P4WG", "1|P5WB", "6|P10WG",
                                              "7|P10WB", "8|P10WK", "9|P10WD"}));
  EXPECT_EQ(context.ParcelCount, 10);
}

// A parcel outline whose row the project does not hold (refused, not a parcel, or never
// written) is not numbered and loses the number of an earlier run: a tag never claims a row.
// Its neighbours are compared among themselves only; the line names it.
TEST_P(BoundaryTest, OnlyParcelsWithTheirRowAreNumbered) {
  const int a = Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int without = Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120), 0);
  drawing.Tag(QStringLiteral("YPARSEL"), QStringLiteral("2"));  // from an earlier run
  const int not_parcel = Parcel(QStringLiteral("--- YOL ---"), Box(100, 120, 110, 130));
  const int c = Parcel(QStringLiteral("7/3"), Box(110, 100, 120, 110));
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(TagAt(a), QStringLiteral("YPARSEL=1"));
  EXPECT_EQ(TagAt(without), QStringLiteral("="));
  EXPECT_EQ(TagAt(not_parcel), QStringLiteral("="));
  EXPECT_EQ(TagAt(c), QStringLiteral("YPARSEL=2"));
  EXPECT_EQ(SortedPieces(false), QStringList{"1|P2WK"});
  EXPECT_TRUE(window.log.contains(QStringLiteral(
      "2 parsel projede kayıtlı olmadığından sınırları bulunmadı: 7/2, --- YOL ---")))
      << window.log.join('\n').toStdString();
  EXPECT_EQ(window.Failures(), 0);
}

// 7/2 has its row in neighbourhood 1 only: the outline of that name in neighbourhood 2 takes no
// part, as one without any row.
TEST_P(BoundaryTest, AParcelWithoutARowInItsOwnNeighbourhoodTakesNoPart) {
  const int a = Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int b = Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  const int elsewhere = Parcel(QStringLiteral("7/2"), Box(300, 100, 310, 110), 0);
  Parcel(QStringLiteral("7/3"), Box(300, 110, 310, 120), 0);
  drawing.Layer(QStringLiteral("MAHALLE"));
  drawing.Outline(QStringLiteral("BİR"), Box(90, 90, 130, 130)).Tag("", "1");
  drawing.Outline(QStringLiteral("İKİ"), Box(290, 90, 330, 130)).Tag("", "2");
  Attach();
  window.roles.SetText(QStringLiteral("cxLYRYENIMAHALLE"), QStringLiteral("MAHALLE"));
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  context.BuildLayerSets();
  PressButton("sinirlar", context);
  EXPECT_EQ(TagAt(a), QStringLiteral("YPARSEL=1"));
  EXPECT_EQ(TagAt(b), QStringLiteral("YPARSEL=2"));
  EXPECT_EQ(TagAt(elsewhere), QStringLiteral("="));
  EXPECT_EQ(SortedPieces(false), QStringList{"1|P2WD"});
  EXPECT_TRUE(window.log.contains(
      QStringLiteral("2 parsel projede kayıtlı olmadığından sınırları bulunmadı: 7/2, 7/3")))
      << window.log.join('\n').toStdString();
}

// With no parcel row at all there is nothing to work on: the run says so, as a failure.
TEST_P(BoundaryTest, WithoutParcelRowsNothingIsNumberedAndTheRunSaysWhy) {
  const int a = Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110), 0);
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(TagAt(a), QStringLiteral("="));
  EXPECT_TRUE(window.log.contains(QStringLiteral(
      "Projede parsel kaydı yok: sınırlar bulunamadı. Önce Ada/Parsel Bilgilerini Yazın.")));
  EXPECT_EQ(window.Failures(), 1);
}

TEST_P(BoundaryTest, PieceRunsAgainstItsParcelAlongTheSharedEdgeAndEveryOtherEdgeIsMarked) {
  const int a = Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int b = Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Attach();
  PressButton("sinirlar", context);

  EXPECT_EQ(TagAt(a), QStringLiteral("YPARSEL=1"));
  EXPECT_EQ(TagAt(b), QStringLiteral("YPARSEL=2"));
  // Parcel 1 runs clockwise on the map, so south along its east side; the piece runs north.
  EXPECT_EQ(Pieces(true), QStringList{"1|P2WD|100.000,110.000 110.000,110.000"});
  // Three open sides each (the edge closing each outline among them), none on the shared one.
  EXPECT_EQ(Circles(), (QStringList{"100.00,105.00", "100.00,115.00", "105.00,100.00",
                                    "105.00,120.00", "110.00,105.00", "110.00,115.00"}));
  EXPECT_EQ(window.log.size(), 8);
  EXPECT_TRUE(window.log.front().startsWith(QStringLiteral("Başlangıç:")));
  EXPECT_EQ(window.log.mid(1, 6).count(QStringLiteral("7/1 Nolu parselde sınır hatası")), 3);
  EXPECT_EQ(window.log.mid(1, 6).count(QStringLiteral("7/2 Nolu parselde sınır hatası")), 3);
  EXPECT_TRUE(window.log.back().startsWith(QStringLiteral("Bitiş:")));
  EXPECT_EQ(window.messages, QStringList{"Sınırlar bulundu..."});
  EXPECT_EQ(window.Failures(), 0);
}

TEST_P(BoundaryTest, NeighbourAreasAreNumberedAndCoverTheRest) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int area = Area(QStringLiteral("MERA"),
                        {{90, 90}, {90, 130}, {100, 130}, {100, 110}, {100, 100}, {100, 90}});
  const int other = Area(QStringLiteral("ORMAN"), {{100, 90},
                                                   {100, 100},
                                                   {110, 100},
                                                   {110, 110},
                                                   {100, 110},
                                                   {100, 130},
                                                   {130, 130},
                                                   {130, 90}});
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(TagAt(area), QStringLiteral("KOMSU=N1"));
  EXPECT_EQ(TagAt(other), QStringLiteral("KOMSU=N2"));
  // The second area wraps the parcel on three sides: one piece, named by the parcel's way from
  // the piece's end to its start (east, so "K").
  EXPECT_EQ(SortedPieces(false), (QStringList{"1|KN1WG", "1|KN2WK"}));
  EXPECT_EQ(Circles(), QStringList{});
}

// Twelve thousand neighbour areas: the 1,000th and the 10,000th each border a parcel. Each
// piece is coded by its area's whole number, and the neighbour rows name the right areas.
TEST_P(BoundaryTest, NeighbourAreaCodesStayDistinctPastTenThousandAreas) {
  Parcel(QStringLiteral("7/1"), Box(0, 0, 10, 10));
  Parcel(QStringLiteral("7/2"), Box(0, 20, 10, 30));
  for (int k = 1; k <= 12000; ++k) {
    const QString name = QStringLiteral("ALAN %1").arg(k);
    if (k == 1000) {
      Area(name, Box(0, -10, 10, 0));
    } else if (k == 10000) {
      Area(name, Box(0, 30, 10, 40));
    } else {
      const double x = 1000 + 3 * (k % 100);
      const double y = 1000 + 3 * (k / 100);
      Area(name, Box(x, y, x + 2, y + 2));
    }
  }
  Attach();
  window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("1"));
  PressButton("sinirlar", context);
  EXPECT_EQ(SortedPieces(false), (QStringList{"1|KN1000WB", "2|KN10000WD"}));

  cadastre::WriteParcelNeighbours(context);
  EXPECT_EQ(Rows(QStringLiteral("SELECT P.ADANO || '/' || P.PARSELNO || '>' || K.KOMSUAD "
                                "FROM tblParselKomsu K JOIN tblParsel P ON P.ID = K.PARSELID "
                                "ORDER BY P.PARSELNO")),
            (QStringList{"7/1>ALAN 1000", "7/2>ALAN 10000"}));
}

// A parcel wrapped on three sides by a U-shaped neighbour: every vertex of the parcel lies on
// the U, and the three shared sides must make one piece whichever outline comes first. Three
// scenes: the U as a neighbour area, as a parcel drawn first, as a parcel drawn last.
TEST_P(BoundaryTest, UShapedNeighbourSharesThreeSidesWhateverTheOrder) {
  const Path u{{100, 90},  {120, 90},  {120, 120}, {100, 120},
               {100, 110}, {110, 110}, {110, 100}, {100, 100}};
  const Path inner = Box(100, 100, 110, 110);
  Parcel(QStringLiteral("7/1"), inner);
  Area(QStringLiteral("U"), u);
  Parcel(QStringLiteral("8/2"), North(u, 100), 2);
  Parcel(QStringLiteral("8/1"), North(inner, 100));
  Parcel(QStringLiteral("9/1"), North(inner, 200));
  Parcel(QStringLiteral("9/2"), North(u, 200), 2);
  Attach();
  PressButton("sinirlar", context);
  const QStringList pieces = SortedPieces();
  ASSERT_EQ(pieces.size(), 3) << pieces.join(QLatin1Char('\n')).toStdString();
  for (const QString& piece : pieces) {
    EXPECT_EQ(piece.split(QLatin1Char('|'))[2].split(QLatin1Char(' ')).size(), 4)
        << piece.toStdString();
  }
  // Only the open south side of each inner parcel is uncovered.
  EXPECT_EQ(Circles(), (QStringList{"100.00,105.00", "200.00,105.00", "300.00,105.00"}));
}

// A true enclave: a neighbour area runs round the parcel through a slit, so every edge of the
// parcel is shared; the piece closes on itself.
TEST_P(BoundaryTest, EnclaveGivesOneClosedPieceAndNoMark) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  Area(QStringLiteral("CEVRE"), {{90, 90},
                                 {90, 100},
                                 {100, 100},
                                 {100, 110},
                                 {110, 110},
                                 {110, 100},
                                 {100, 100},
                                 {90, 100},
                                 {90, 120},
                                 {120, 120},
                                 {120, 90}});
  Attach();
  PressButton("sinirlar", context);
  const QStringList pieces = Pieces(true);
  ASSERT_EQ(pieces.size(), 1);
  const QStringList vertices = pieces[0].split(QLatin1Char('|'))[2].split(QLatin1Char(' '));
  EXPECT_EQ(vertices.size(), 5);
  EXPECT_EQ(vertices.front(), vertices.back());
  EXPECT_EQ(Circles(), QStringList{});
}

// Shared vertices a little apart: up to 0.005 the edges still match; with a neighbour area,
// vertices closer than 0.001 are first merged. One scene per offset, each 100 m further north.
TEST_P(BoundaryTest, EdgesMatchWithinHalfACentimetre) {
  const std::vector<double> offsets{0.0, 0.004, 0.0049, 0.006, 0.02};
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const double dx = 100.0 * static_cast<double>(k);
    Parcel(QStringLiteral("7/%1").arg(2 * k + 1), North(Box(100, 100, 110, 110), dx));
    Parcel(QStringLiteral("7/%1").arg(2 * k + 2), North(Box(100, 110 + offsets[k], 110, 120), dx));
  }
  Attach();
  cadastre::ExtractBoundaries(context);
  EXPECT_EQ(SortedPieces(false), (QStringList{"1|P2WD", "3|P4WD", "5|P6WD"}));
}

TEST_P(BoundaryTest, NeighbourAreaVerticesCloserThanAMillimetreAreSnapped) {
  const std::vector<double> offsets{0.0009, 0.003, 0.0051};
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const double dx = 100.0 * static_cast<double>(k);
    const double d = offsets[k];
    Parcel(QStringLiteral("7/%1").arg(k + 1), North(Box(100, 100, 110, 110), dx));
    Area(QStringLiteral("MERA"), North(Box(100 + d, 110 + d, 110, 120), dx));
  }
  Attach();
  cadastre::ExtractBoundaries(context);
  EXPECT_EQ(SortedPieces(false), (QStringList{"1|KN1WD", "2|KN2WD"}));
}

// The north side is shared in two stretches, interrupted by a notch of the neighbour.
TEST_P(BoundaryTest, InterruptedSideGivesOnePiecePerStretch) {
  Parcel(QStringLiteral("7/1"),
         {{100, 100}, {110, 100}, {110, 103}, {110, 107}, {110, 110}, {100, 110}});
  Parcel(QStringLiteral("7/2"), {{110, 100},
                                 {120, 100},
                                 {120, 110},
                                 {110, 110},
                                 {110, 107},
                                 {112, 107},
                                 {112, 103},
                                 {110, 103}});
  Attach();
  PressButton("sinirlar", context);
  // The parcel runs east along its north side; its pieces run west.
  EXPECT_EQ(SortedPieces(), (QStringList{"1|P2WK|110.000,103.000 110.000,100.000",
                                         "1|P2WK|110.000,110.000 110.000,107.000"}));
  EXPECT_EQ(Circles().count(QStringLiteral("110.00,105.00")), 1);
}

// A piece is left out only when its owner already has the same stretch towards the same
// neighbour. Neighbour codes that begin alike and a pair's further stretches whose extents
// meet are pieces of their own.
TEST_P(BoundaryTest, OnlyTheSameStretchOfTheSamePairIsAnEqualPiece) {
  Attach();
  const int layer = cadastre::RenewLayer(context, QStringLiteral("SINIRLAR"), 5);
  struct Emitted {
    QString owner;
    QString code;
    Path vertices;
  };
  const Emitted emitted[] = {
      // Neighbours numbered 100000 and 100001 meeting at a corner of parcel 5.
      {"5", "P100000", {{100, 110}, {100, 100}}},
      {"5", "P100001", {{110, 110}, {100, 110}}},
      // Two stretches of one pair whose extents meet, with a code of six characters.
      {"6", "P10000", {{200, 100}, {200, 110}, {205, 110}}},
      {"6", "P10000", {{204, 100}, {204, 104}}},
      // The same stretch again, also the other way round: left out.
      {"7", "P17", {{300, 100}, {300, 110}, {310, 110}}},
      {"7", "P17", {{300, 100}, {300, 110}, {310, 110}}},
      {"7", "P17", {{310, 110}, {300, 110}, {300, 100}}},
      // The same stretch for another owner or towards another neighbour: kept.
      {"8", "P17", {{300, 100}, {300, 110}, {310, 110}}},
      {"7", "KN1", {{300, 100}, {300, 110}, {310, 110}}},
  };
  host::CadSObj& host = context.Host();
  for (const Emitted& e : emitted) {
    auto line = host.CreatePline();
    for (const auto& v : e.vertices) line->AddVertex(*host.CreateCoor(v.y, v.x, 0));
    cadastre::EmitBoundaryPiece(context, *line, layer, e.owner, e.code);
  }
  QStringList codes;
  for (const QString& piece : Pieces(false)) codes << piece.section(QLatin1Char('W'), 0, 0);
  EXPECT_EQ(codes, (QStringList{"5|P100000", "5|P100001", "6|P10000", "6|P10000", "7|P17", "8|P17",
                                "7|KN1"}));
}

TEST_P(BoundaryTest, NoPieceForATouchingCornerAMissingVertexOrAParcelInsideAnother) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  Parcel(QStringLiteral("7/2"), Box(110, 110, 120, 120));                         // corner only
  Parcel(QStringLiteral("7/3"), {{110, 90}, {110, 105}, {120, 105}, {120, 90}});  // T-vertex
  Parcel(QStringLiteral("7/4"), Box(103, 103, 106, 106));                         // inside 7/1
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(Pieces(), QStringList{});
  EXPECT_EQ(Circles().size(), 16);
}

// Degenerate outlines end nothing and lose nothing: a repeated vertex, a zero-length edge, a
// two-vertex outline.
TEST_P(BoundaryTest, DegenerateOutlinesAreHandled) {
  Parcel(QStringLiteral("7/1"),
         {{100, 100}, {110, 100}, {110, 100}, {110, 110}, {100, 110}, {100, 110}});
  Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Parcel(QStringLiteral("7/3"), {{200, 200}, {210, 200}});
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(Pieces(), QStringList{"1|P2WD"});
  EXPECT_EQ(window.messages, QStringList{"Sınırlar bulundu..."});
}

TEST_P(BoundaryTest, AnOutlineNamingNoParcelIsSetAsideAndTheCheckGoesOn) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int road = Parcel(QStringLiteral("YOL"), Box(100, 110, 110, 120));
  Parcel(QStringLiteral("7/3"), Box(100, 120, 110, 130));
  Attach();
  PressButton("sinirlar", context);
  // "YOL" has no row, so it takes no part in the extraction: 7/1 and 7/3 share nothing.
  EXPECT_EQ(SortedPieces(false), QStringList{});
  // 7/1 and 7/3 were checked, four marks each.
  EXPECT_EQ(Circles().size(), 8);
  EXPECT_EQ(window.log.filter(QStringLiteral("'YOL' adlı")),
            QStringList{QStringLiteral("PARSEL tabakasındaki 'YOL' adlı nesne (çizim konumu %1) "
                                       "atlandı: 'YOL' bir parsel adı değil (ada/parsel)")
                            .arg(road)});
  EXPECT_EQ(window.log.filter(QStringLiteral("7/3 Nolu parselde")).size(), 4);
  EXPECT_EQ(window.messages, QStringList{QStringLiteral("Sınırlar bulundu...")});
  EXPECT_EQ(window.Failures(), 1);
}

TEST_P(BoundaryTest, OnlyParcelsOfTypeOneAreChecked) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110), 1);
  Parcel(QStringLiteral("7/2"), Box(200, 100, 210, 110), 2);
  Parcel(QStringLiteral("7/3"), Box(300, 100, 310, 110), 0);
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(Circles().size(), 4);
  EXPECT_EQ(window.log.count(QStringLiteral("7/1 Nolu parselde sınır hatası")), 4);
}

// A parcel outline of several parts would sum their areas into one row: it takes no part and
// is named once.
TEST_P(BoundaryTest, AnOutlineOfSeveralPartsIsLeftOut) {
  drawing.Layer(QStringLiteral("PARSEL"));
  const int parts = Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  drawing.OuterRing(Box(200, 100, 210, 110));
  Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Attach();
  PressButton("sinirlar", context);
  EXPECT_EQ(Circles().size(), 4);  // the open sides of 7/2 alone
  EXPECT_EQ(window.added_log.filter(QStringLiteral(" atlandı: ")),
            QStringList{QStringLiteral("PARSEL tabakasındaki '7/1' adlı nesne (çizim konumu %1) "
                                       "atlandı: birden çok parçadan oluşuyor")
                            .arg(parts)});
  EXPECT_EQ(window.Failures(), 1);
}

TEST_P(BoundaryTest, EmptyNeighbourRoleNumbersNoOtherOutline) {
  drawing.Layer(QStringLiteral("ADA"));
  drawing.Outline(QStringLiteral("7"), Box(100, 100, 110, 120)).Tag(QStringLiteral("YADA"), {});
  const int block = drawing.Last();
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  const int area = Area(QStringLiteral("MERA"), Box(90, 90, 100, 130));
  Attach(false);
  PressButton("sinirlar", context);
  EXPECT_EQ(TagAt(block), QStringLiteral("YADA="));
  EXPECT_EQ(TagAt(area), QStringLiteral("="));
  EXPECT_EQ(Pieces(), QStringList{});
}

// Without a parcel layer chosen there is nothing to find: the pieces and marks of an earlier
// run stay, and the run says why, as a failure.
TEST_P(BoundaryTest, WithoutAParcelLayerTheEarlierPiecesStayAndTheRunSaysWhy) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Attach();
  PressButton("sinirlar", context);
  ASSERT_EQ(Pieces(), QStringList{"1|P2WD"});
  const int circles = Circles().size();
  window.roles.SetValue(QStringLiteral("cbLYRYENIPARSEL"), QString());
  context.BuildLayerSets();
  PressButton("sinirlar", context);
  EXPECT_EQ(Pieces(), QStringList{"1|P2WD"});
  EXPECT_EQ(Circles().size(), circles);
  EXPECT_TRUE(
      window.log.contains(QStringLiteral("Yeni parsel tabakası seçilmemiş: sınırlar bulunmadı.")))
      << window.log.join('\n').toStdString();
  EXPECT_EQ(window.Failures(), 1);
}

TEST_P(BoundaryTest, EachRunStartsWithFreshLayers) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Attach();
  PressButton("sinirlar", context);
  PressButton("sinirlar", context);
  EXPECT_EQ(Pieces(), QStringList{"1|P2WD"});
  EXPECT_EQ(Circles().size(), 6);
}

TEST_P(BoundaryTest, ButtonAndBatchStepAreRegistered) {
  Parcel(QStringLiteral("7/1"), Box(100, 100, 110, 110));
  Parcel(QStringLiteral("7/2"), Box(100, 110, 110, 120));
  Attach();
  const cadastre::Operation* operation = cadastre::FindOperation(QStringLiteral("sinirlar"));
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(cadastre::FindOperationByButton(settings::ctl::cxBtnSinirBul), operation);
  EXPECT_EQ(operation->batch_box, settings::ctl::cbSinirlar);

  window.SetChecked(settings::ctl::cbSinirlar, true);
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(Pieces(), QStringList{"1|P2WD"});
  EXPECT_EQ(window.log.back(), QStringLiteral("Sınırlar bulundu"));
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
}

PARVEX_ON_EVERY_BACKEND(BoundaryTest);

}  // namespace
}  // namespace parvex::testing
