// Polylines, coordinates and the math object: orientation, inside/on-line tests, distances.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <cmath>

#include "drawing/Coor.h"
#include "drawing/DrawingMath.h"
#include "drawing/Pline.h"
#include "drawing/SearchRegion.h"

namespace parvex::drawing {
namespace {

// X north, Y east. A square walked north, east, south, west runs clockwise on the map.
const Path kClockwise = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The same square walked east, north, west and south, counter-clockwise on the map; the cases
// below expect its signed area to be -100, against +100 for kClockwise.
const Path kCounterClockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

struct OrientationCase {
  const char* label;
  Path ring;
  double signed_area;
};

class Orientation : public testing::TestWithParam<OrientationCase> {};

// SetOrientation(-1) must leave a positive area and SetOrientation(1) a negative one, whatever the
// start: the counter-clockwise square goes from -100 to +100 and back to -100, and the call with 0
// must leave that -100.
TEST_P(Orientation, SignFollowsMapClockwiseAndSetOrientationTurnsRing) {
  const auto& c = GetParam();
  Pline p(c.ring);
  EXPECT_NEAR(p.SignedArea(), c.signed_area, 1e-9);

  p.SetOrientation(-1);
  EXPECT_NEAR(p.SignedArea(), std::abs(c.signed_area), 1e-9);
  p.SetOrientation(1);
  EXPECT_NEAR(p.SignedArea(), -std::abs(c.signed_area), 1e-9);
  p.SetOrientation(0);  // no orientation: unchanged
  EXPECT_NEAR(p.SignedArea(), -std::abs(c.signed_area), 1e-9);
}

// The repeated closing vertex adds nothing, keeping the square's 100. The triangle runs north 30
// then east 20.5, clockwise on the map, so its area is 30 × 20.5 / 2 = 307.5 although its
// coordinates run into millions.
INSTANTIATE_TEST_SUITE_P(
    Rings, Orientation,
    testing::Values(OrientationCase{"map_clockwise_square", kClockwise, 100},
                    OrientationCase{"map_counter_clockwise_square", kCounterClockwise, -100},
                    OrientationCase{"closing_vertex_repeated",
                                    {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                                    100},
                    // Far from the origin (national grid): the area must keep its precision.
                    OrientationCase{"national_grid_triangle",
                                    {{4520000, 420000}, {4520030, 420000}, {4520030, 420020.5}},
                                    307.5}),
    [](const auto& info) { return std::string(info.param.label); });

// Turning the counter-clockwise square reverses its vertex order, starting from (10,0), with no
// vertex added; Reverse then gives back the original order.
TEST(Orientation, ReverseAndSetOrientationKeepVertices) {
  Pline p(kCounterClockwise);
  p.SetOrientation(-1);
  ASSERT_EQ(p.VertexCount(), 4);
  EXPECT_EQ(p.GetPath(), (Path{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  p.Reverse();
  EXPECT_EQ(p.GetPath(), kCounterClockwise);
}

// An outline with a hole; points inside, outside and on both boundaries.
struct InsideCase {
  const char* label;
  Vertex point;
  bool in_ring;  // Pline::ContainsPoint on the outer ring alone
};

class RingInside : public testing::TestWithParam<InsideCase> {};

// ContainsPoint must not depend on the ring's direction, so each point is checked against both
// squares.
TEST_P(RingInside, BoundaryCountsAsInsideToTheMicrometre) {
  const auto& c = GetParam();
  for (const Path& ring : {kClockwise, kCounterClockwise}) {
    EXPECT_EQ(Pline(ring).ContainsPoint(Coor(c.point)), c.in_ring)
        << "ring area " << Pline(ring).SignedArea();
  }
}

// Half a micrometre past the north edge still counts as inside and two micrometres do not. The
// last point lies on the line through the west edge but 10 beyond its end, so only the segment
// itself counts.
INSTANTIATE_TEST_SUITE_P(Points, RingInside,
                         testing::Values(InsideCase{"centre", {5, 5}, true},
                                         InsideCase{"outside", {15, 5}, false},
                                         InsideCase{"on_edge", {10, 5}, true},
                                         InsideCase{"on_vertex", {0, 10}, true},
                                         InsideCase{"half_micrometre_out", {10.0000005, 5}, true},
                                         InsideCase{"two_micrometres_out", {10.000002, 5}, false},
                                         InsideCase{"three_millimetres_out", {10.003, 5}, false},
                                         InsideCase{"three_millimetres_in", {9.997, 5}, true},
                                         InsideCase{"on_edge_line_beyond_ring", {0, 20}, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct OnLineCase {
  const char* label;
  Vertex point;
  int mode;
  bool on_line;
};

class OnLine : public testing::TestWithParam<OnLineCase> {};

TEST_P(OnLine, OneCentimetreToleranceAndClosingEdgeOnlyWithMinusOne) {
  const auto& c = GetParam();
  // Open chain along the north, east and south sides; the west side is the closing edge.
  const Pline p(kClockwise);
  EXPECT_EQ(p.IsPointOnLine(c.mode, Coor(c.point)), c.on_line);
}

// Nine millimetres off the first edge is on the line and eleven is not. Near the vertex (10,0) the
// straight distance counts: (10.007,-0.007) is about 9.9 mm away and passes, while (10.02,0) lies
// 2 cm past the chain's end and fails. (0,5) lies only on the closing edge, found with mode -1.
INSTANTIATE_TEST_SUITE_P(
    Points, OnLine,
    testing::Values(OnLineCase{"on_edge", {5, 0}, 0, true},
                    OnLineCase{"nine_millimetres_off", {5, 0.009}, 0, true},
                    OnLineCase{"eleven_millimetres_off", {5, -0.011}, 0, false},
                    OnLineCase{"near_vertex_diagonally", {10.007, -0.007}, 0, true},
                    OnLineCase{"past_segment_end", {10.02, 0}, 0, false},
                    OnLineCase{"closing_edge_mode_zero", {0, 5}, 0, false},
                    OnLineCase{"closing_edge_mode_minus_one", {0, 5}, -1, true},
                    OnLineCase{"inside_not_on_line", {5, 5}, -1, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct EqualCase {
  const char* label;
  double dx, dy;
  bool equal;
};

class Equality : public testing::TestWithParam<EqualCase> {};

// Each case is checked both ways, so IsEqual must be symmetric. Offsets up to nine tenths of a
// micrometre on each axis count as the same point; two micrometres on one axis do not.
TEST_P(Equality, SamePointToTheMicrometre) {
  const auto& c = GetParam();
  const Coor a(4520000.123456, 420000.654321, 5);
  const Coor b(a.GetX() + c.dx, a.GetY() + c.dy, 99);  // Z is not compared
  EXPECT_EQ(a.IsEqual(b), c.equal);
  EXPECT_EQ(b.IsEqual(a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Equality,
                         testing::Values(EqualCase{"same", 0, 0, true},
                                         EqualCase{"a_third_micrometre", 3e-7, -3e-7, true},
                                         EqualCase{"nine_tenths_micrometre", 0, 9e-7, true},
                                         EqualCase{"two_micrometres_x", 2e-6, 0, false},
                                         EqualCase{"two_micrometres_y", 0, -2e-6, false},
                                         EqualCase{"one_millimetre", 1e-3, 1e-3, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct AlongCase {
  const char* label;
  double distance;
  double offset;
  bool ok;
  Vertex expected;
};

class AtDistance : public testing::TestWithParam<AlongCase> {};

TEST_P(AtDistance, PointAlongTheVerticesWithOffsetToTheRight) {
  const auto& c = GetParam();
  // North 10, then east 10.
  const Pline p(Path{{0, 0}, {10, 0}, {10, 10}});
  Coor out(-1, -1);
  ASSERT_EQ(p.PointAtDistance(c.distance, c.offset, 0, out), c.ok);
  if (c.ok) {
    EXPECT_NEAR(out.GetX(), c.expected.x, 1e-9);
    EXPECT_NEAR(out.GetY(), c.expected.y, 1e-9);
  } else {
    EXPECT_EQ(out.GetX(), -1);  // untouched
  }
}

// For 15: the first edge takes 10, then 5 east from (10,0) reaches (10,5), and an offset of 2 to
// the right while heading east moves south to (8,5). The chain is 20 long, so 20 succeeds while
// 20.5 and any negative distance fail.
INSTANTIATE_TEST_SUITE_P(
    Distances, AtDistance,
    testing::Values(
        AlongCase{"start", 0, 0, true, {0, 0}}, AlongCase{"first_edge", 4, 0, true, {4, 0}},
        AlongCase{"at_vertex", 10, 0, true, {10, 0}},
        AlongCase{"second_edge", 15, 0, true, {10, 5}}, AlongCase{"end", 20, 0, true, {10, 10}},
        // Heading north, right is east; heading east, right is south.
        AlongCase{"offset_right_heading_north", 4, 2, true, {4, 2}},
        AlongCase{"offset_right_heading_east", 15, 2, true, {8, 5}},
        AlongCase{"offset_left", 4, -2, true, {4, -2}}, AlongCase{"beyond_end", 20.5, 0, false, {}},
        AlongCase{"negative", -0.1, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// GetLength adds only the three drawn edges. In the L shape the 2×1 block (area 2, centre (1,0.5))
// and the 1×1 block (area 1, centre (0.5,1.5)) give (2·1 + 0.5)/3 = 5/6 on each axis, whereas the
// vertex mean would give X = 1; the two-vertex path has no area, so (0+4)/2 = 2.
TEST(Pline, LengthCentroidAndRegion) {
  const Pline p(kCounterClockwise);
  EXPECT_DOUBLE_EQ(p.GetLength(), 30);  // closing edge not added
  const auto c = p.Centroid();
  EXPECT_NEAR(c->GetX(), 5, 1e-9);
  EXPECT_NEAR(c->GetY(), 5, 1e-9);
  // An L-shaped ring: the area centroid, not the vertex mean.
  const auto l = Pline(Path{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).Centroid();
  EXPECT_NEAR(l->GetX(), 5.0 / 6, 1e-9);
  EXPECT_NEAR(l->GetY(), 5.0 / 6, 1e-9);
  // No area: the vertex mean.
  const auto flat = Pline(Path{{0, 0}, {4, 0}}).Centroid();
  EXPECT_NEAR(flat->GetX(), 2, 1e-9);

  const auto b = Pline(Path{{3, -1}, {-2, 4}}).GetRegion()->Bounds();
  EXPECT_EQ(b.min_x, -2);
  EXPECT_EQ(b.min_y, -1);
  EXPECT_EQ(b.max_x, 3);
  EXPECT_EQ(b.max_y, 4);
}

// With four vertices, index 4 is already out of range. Once cleared, Centroid and GetRegion throw,
// while ContainsPoint answers false.
TEST(Pline, RefusesOutOfRangeAndEmpty) {
  Pline p(kClockwise);
  EXPECT_THROW(p.GetVertex(4), host::HostError);
  EXPECT_THROW(p.SetVertex(-1, Coor(0, 0)), host::HostError);
  p.Clear();
  EXPECT_THROW(p.Centroid(), host::HostError);
  EXPECT_THROW(p.GetRegion(), host::HostError);
  EXPECT_FALSE(p.ContainsPoint(Coor(0, 0)));
}

// A 3-4-5 triangle gives distance 5 and midpoint (1.5, 2). PointAlong goes 4 from (0,0) toward
// (10,0), then 1 to the right, ending at (4,1); two equal points give no direction and are
// refused.
TEST(DrawingMath, DistanceMidPointAndPointAlong) {
  const DrawingMath math;
  const Coor a(0, 0), b(3, 4);
  EXPECT_DOUBLE_EQ(math.Distance(a, b), 5);
  const auto m = math.MidPoint(a, b);
  EXPECT_DOUBLE_EQ(m->GetX(), 1.5);
  EXPECT_DOUBLE_EQ(m->GetY(), 2);
  const auto p = math.PointAlong(Coor(0, 0), Coor(10, 0), 4, 1);  // heading north, right = east
  EXPECT_DOUBLE_EQ(p->GetX(), 4);
  EXPECT_DOUBLE_EQ(p->GetY(), 1);
  EXPECT_THROW(math.PointAlong(a, Coor(0, 0), 1, 0), host::HostError);
}

TEST(SearchRegion, CornersInAnyOrderAndInflate) {
  SearchRegion r;
  r.SetCorner1(Coor(5, 1));
  r.SetCorner2(Coor(2, 7));
  r.Inflate(0.5, 1);
  const auto b = r.Bounds();
  EXPECT_DOUBLE_EQ(b.min_x, 1.5);
  EXPECT_DOUBLE_EQ(b.max_x, 5.5);
  EXPECT_DOUBLE_EQ(b.min_y, 0);
  EXPECT_DOUBLE_EQ(b.max_y, 8);
}

}  // namespace
}  // namespace parvex::drawing
