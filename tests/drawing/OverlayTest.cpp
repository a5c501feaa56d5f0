// Polygon operations of the engine: clipping polylines by an outline, and the common boundary
// of two outlines.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <cmath>

#include "drawing/ClipPieceList.h"
#include "drawing/Coor.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/PathGeometry.h"
#include "drawing/Pline.h"
#include "host/Host.h"

namespace parvex::drawing {
namespace {

// Corners start at (x, y) and go along +x, then +y, with no repeated closing vertex, so Square(0,
// 0, 10) has four vertices and an area of 100. Whether the path is treated as closed is decided by
// the caller.
Path Square(double x, double y, double size) {  // map-clockwise
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

/// The same square with each side cut into `cuts` edges, as digitised outlines have them.
Path DenseSquare(double x, double y, double size, int cuts) {
  // Each side is split into `cuts` equal steps starting at its from-corner. The to-corner is not
  // pushed here because it is the next side's first vertex, so the path has 4 * cuts vertices and
  // no repeated point. For example, DenseSquare(0, 0, 100, 100) has 400 vertices, one unit apart.
  Path path;
  const Path corners = Square(x, y, size);
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Vertex from = corners[k];
    // The modulo wraps the last side back to the first corner, so the fourth side ends where the
    // path began.
    const Vertex to = corners[(k + 1) % corners.size()];
    for (int i = 0; i < cuts; ++i) {
      // t takes the values 0, 1/cuts, …, (cuts-1)/cuts and never reaches 1, which keeps the corner
      // from being pushed twice.
      const double t = static_cast<double>(i) / cuts;
      path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  }
  return path;
}

// One table row for the Clip suite. An empty `measures` means ClipByPolygon must return no pieces.
// Otherwise the pieces must come back in the listed order.
struct ClipCase {
  const char* label;
  Path subject;
  // Chooses how each piece is measured: by the absolute value of its area when true, or by its
  // length when false.
  bool closed;
  Path clip;
  std::vector<double> measures;  // |area| of each closed piece or length of each open piece
};

class Clip : public testing::TestWithParam<ClipCase> {};

TEST_P(Clip, PiecesInsideThePolygon) {
  const auto& c = GetParam();
  const Pline subject(c.subject, c.closed);
  auto pieces = subject.ClipByPolygon(Pline(c.clip), 0);
  // ASSERT rather than EXPECT, so the loop below never indexes `measures` past its end.
  ASSERT_EQ(pieces->Count(), static_cast<int>(c.measures.size()));
  for (int i = 0; i < pieces->Count(); ++i) {
    Pline piece;
    pieces->GetPiece(i, piece);
    EXPECT_EQ(piece.IsClosed(), c.closed) << "piece " << i;
    // The absolute value is taken here because direction is checked on its own just below.
    const double measure = c.closed ? std::abs(piece.SignedArea()) : piece.GetLength();
    EXPECT_NEAR(measure, c.measures[i], 1e-6) << "piece " << i;
    // The direction comparison needs a piece that actually has vertices.
    if (c.closed && !piece.GetPath().empty()) {
      // Pieces run the way the source runs.
      EXPECT_EQ(piece.SignedArea() > 0, subject.SignedArea() > 0) << "piece " << i;
    }
  }
}

// A 10 x 10 outline with a notch cut in from x = 0 to x = 8 between y = 3 and y = 7. What remains
// is a band at y 0..3, a band at y 7..10 and a strip at x 8..10. The line x = 5 therefore crosses
// it in two runs of length 3.
const Path kUShape = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 7}, {8, 7}, {8, 3}, {0, 3}};

// Worked values: Square(5, 5, 10) overlaps the parcel in 5..10 x 5..10, giving 25. The building at
// x -1..2, y 2..8 meets the U's bands at y 2..3 and y 7..8 over x 0..2, giving 2 each. A zero-area
// overlap (a shared edge only, or collinear points) yields no piece. The road on x = 0 alone gives
// nothing, but when it turns inside, its on-edge run 0..5 is kept along with 5 inside, giving 10.
// The bent road's inside runs are 5 + 8 + 5 = 18, all in one piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clip,
    testing::Values(
        ClipCase{"building_half_in_parcel", Square(5, 5, 10), true, Square(0, 0, 10), {25}},
        ClipCase{"building_inside_parcel", Square(2, 2, 2), true, Square(0, 0, 10), {4}},
        ClipCase{
            "building_inside_on_the_parcel_edge", Square(0, 2, 2), true, Square(0, 0, 10), {4}},
        ClipCase{"counter_clockwise_building",
                 {{2, 2}, {2, 4}, {4, 4}, {4, 2}},
                 true,
                 Square(0, 0, 10),
                 {4}},
        ClipCase{"disjoint", Square(20, 20, 2), true, Square(0, 0, 10), {}},
        ClipCase{"touching_edge_only", Square(10, 0, 5), true, Square(0, 0, 10), {}},
        ClipCase{"building_across_u_gives_two_pieces",
                 {{-1, 2}, {2, 2}, {2, 8}, {-1, 8}},
                 true,
                 kUShape,
                 {2, 2}},
        ClipCase{"flat_building", {{1, 1}, {2, 2}, {3, 3}}, true, Square(0, 0, 10), {}},
        ClipCase{"road_across_parcel", {{5, -5}, {5, 15}}, false, Square(0, 0, 10), {10}},
        ClipCase{"road_through_u_gives_two_pieces", {{5, -5}, {5, 15}}, false, kUShape, {3, 3}},
        ClipCase{"road_along_edge_does_not_enter", {{0, -5}, {0, 15}}, false, Square(0, 0, 10), {}},
        ClipCase{"road_along_edge_then_inside",
                 {{0, -5}, {0, 5}, {5, 5}},
                 false,
                 Square(0, 0, 10),
                 {10}},
        ClipCase{"road_outside", {{20, -5}, {20, 15}}, false, Square(0, 0, 10), {}},
        ClipCase{"bent_road_stays_one_piece",
                 {{1, -1}, {1, 5}, {9, 5}, {9, 11}},
                 false,
                 Square(0, 0, 10),
                 {18}}),
    [](const auto& info) { return std::string(info.param.label); });

// The road runs from y = 15 down to y = -5, so it meets the U's top band (y 10..7) before the
// bottom band (y 3..0).
TEST(Clip, OpenPiecesRunInSourceOrderAndDirection) {
  const Pline road(Path{{5, 15}, {5, -5}});  // running west
  auto pieces = road.ClipByPolygon(Pline(kUShape), 0);
  ASSERT_EQ(pieces->Count(), 2);
  Pline first, second;
  pieces->GetPiece(0, first);
  pieces->GetPiece(1, second);
  EXPECT_NEAR(first.GetPath().front().y, 10, 1e-6);
  EXPECT_NEAR(first.GetPath().back().y, 7, 1e-6);
  EXPECT_NEAR(second.GetPath().front().y, 3, 1e-6);
  // Count() is 2, so index 2 is out of range and GetPiece throws instead of returning an empty
  // piece.
  EXPECT_THROW(pieces->GetPiece(2, first), host::HostError);
}

// The bow's edges cross at (5, 5). By the shoelace formula its signed area is 0, because the two
// lobes cancel, yet each lobe is a triangle of area 25, such as (5, 5), (10, 10), (10, 0). Summing
// the pieces' absolute areas to 50 shows the lobes are split apart rather than the outline being
// rejected. The piece count itself is not checked.
TEST(Clip, SelfIntersectingOutlineIsRepairedNotRefused) {
  const Pline bow(Path{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
  auto pieces = bow.ClipByPolygon(Pline(Square(-1, -1, 20)), 0);
  double area = 0;
  for (int i = 0; i < pieces->Count(); ++i) {
    Pline piece;
    pieces->GetPiece(i, piece);
    area += std::abs(piece.SignedArea());
  }
  EXPECT_NEAR(area, 50, 1e-6);
}

// One row for CommonBoundary. `vertices` is both the expected return value and the expected vertex
// count of the output stretch.
struct SharedCase {
  const char* label;
  Path a;
  Path b;
  int vertices;   // 0: nothing shared
  double length;  // of the stretch
};

class CommonBoundary : public testing::TestWithParam<SharedCase> {};

// Both outlines go on one layer in the order A, then B. An unfiltered scan hands them back in that
// order, so `a` holds A and `other` holds B.
TEST_P(CommonBoundary, LongestSharedStretchWithinOneCentimetre) {
  const auto& c = GetParam();
  DrawingBuilder b;
  b.Layer("ADA").Outline("A", c.a).Outline("B", c.b);
  auto host = b.Session()->Main();
  auto a = host->CreateObjectHolder();
  auto other = host->CreateObjectHolder();
  host->BeginObjectScan(nullptr, {}, {});
  ASSERT_TRUE(host->NextScanObject(*a));
  ASSERT_TRUE(host->NextScanObject(*other));
  // The scan is closed once both holders are filled, and the holders are used after it ends.
  host->EndObjectScan();
  auto out = host->CreatePline();
  out->AddVertex(Coor(99, 99));  // replaced, not appended to
  // The return value is checked against the same number as the vertex count of `out` on the next
  // line.
  EXPECT_EQ(host->CommonBoundary(*a, *other, *out), c.vertices);
  EXPECT_EQ(out->VertexCount(), c.vertices);
  EXPECT_NEAR(out->GetLength(), c.length, 1e-3);
}

// In part_of_edge, B's bottom spans x 4..14 against A's top at 0..10, giving 6. In
// around_a_corner, the stretch (10, 0), (10, 10), (0, 10) has 3 vertices and a length of 20. In
// stretch_over_first_vertex, the stretch runs through A's start point (5, 0), so it is joined
// across the end of A's vertex list. A gap of 0.005 still counts as shared, but 0.02 does not.
// Identical squares give 5 vertices for 4 corners, with the start repeated, and a length of 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonBoundary,
    testing::Values(
        SharedCase{"whole_edge", Square(0, 0, 10), Square(0, 10, 10), 2, 10},
        SharedCase{"part_of_edge", Square(0, 0, 10), Square(4, 10, 10), 2, 6},
        SharedCase{"around_a_corner",
                   Square(0, 0, 10),
                   {{10, -5}, {10, 10}, {-5, 10}, {-5, 20}, {20, 20}, {20, -5}},
                   3,
                   20},
        SharedCase{"stretch_over_first_vertex",
                   {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                   {{0, -5}, {0, 0}, {10, 0}, {10, -5}},
                   3,
                   10},
        SharedCase{"five_millimetres_apart", Square(0, 0, 10), Square(0, 10.005, 10), 2, 10},
        SharedCase{"two_centimetres_apart", Square(0, 0, 10), Square(0, 10.02, 10), 0, 0},
        SharedCase{"corner_touch_only", Square(0, 0, 10), Square(10, 10, 10), 0, 0},
        SharedCase{"disjoint", Square(0, 0, 10), Square(50, 50, 10), 0, 0},
        SharedCase{"longest_of_two_stretches",
                   {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                   {{0, 10}, {4, 10}, {4, 12}, {6, 12}, {6, 10}, {10, 10}, {10, 15}, {0, 15}},
                   2,
                   4},
        SharedCase{"identical_outlines_share_all_round", Square(0, 0, 10), Square(0, 0, 10), 5, 40},
        // Enough edges on both sides that only those near each edge are compared; the other's
        // vertices fall between this one's.
        SharedCase{"long_digitised_edges", DenseSquare(0, 0, 100, 100),
                   DenseSquare(0, 100, 100, 70), 101, 100}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace parvex::drawing
