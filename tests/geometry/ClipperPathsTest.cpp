/*
 * Tests the conversion of metre values onto integer grids, intersection of path sets and
 * offsetting of single paths, all on Clipper's integer coordinates. The micrometre grid rounds to
 * the nearest unit and the millimetre grid cuts toward zero, and both refuse values they cannot
 * hold. Intersection treats each argument as one shape under the even-odd rule, so ring
 * orientation does not decide what is a hole. The offset tests check corner shapes, vertex counts
 * and areas against values worked out by hand.
 */
#include "geometry/ClipperPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/GeometryError.h"

namespace parvex::geometry {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Areas here come out in square micrometres, so 20 m² is checked as 20 × 10¹² units.
constexpr cInt kMetre = 1000000;  // on the micrometre grid

/// An axis-aligned rectangle, counter-clockwise in Clipper's sense (positive area).
Path Rect(cInt x1, cInt y1, cInt x2, cInt y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// Areas are signed, so a hole's negative area subtracts: an outer ring of 100 m² and a hole of 36
// m² give 64 m².
double TotalArea(const Paths& paths) {
  double area = 0;
  for (const Path& path : paths) area += ClipperLib::Area(path);
  return area;
}

// An empty result, or one with only zero-area rings, counts as no area.
bool HasPositiveRing(const Paths& paths) {
  return std::any_of(paths.begin(), paths.end(),
                     [](const Path& path) { return ClipperLib::Area(path) > 0; });
}

// Scaling by a million: 1.0000004 becomes 1000000.4 and rounds down, while 1.0000006 becomes
// 1000000.6 and rounds up; the negative row rounds to -1000001 in the same way.
TEST(GridConversion, MicrometreGridRoundsToNearest) {
  const struct {
    double value;
    cInt expected;
  } rows[] = {
      {0, 0},
      {1.0000004, 1000000},
      {1.0000006, 1000001},
      {-1.0000006, -1000001},
      {4512345.6789012, 4512345678901},
      {-4512345.6789018, -4512345678902},
  };
  for (const auto& row : rows) EXPECT_EQ(ToMicrometreGrid(row.value), row.expected) << row.value;
}

// Scaling by a thousand: 1234.5678 becomes 1234567.8 and is cut to 1234567, and ±0.0009 becomes
// ±0.9 and is cut to 0.
TEST(GridConversion, MillimetreGridCutsTowardZero) {
  const struct {
    double value;
    cInt expected;
  } rows[] = {
      {1234.5678, 1234567}, {-1234.5678, -1234567},     {0.0009, 0},
      {-0.0009, 0},         {4512345.6789, 4512345678},
  };
  for (const auto& row : rows) EXPECT_EQ(ToMillimetreGrid(row.value), row.expected) << row.value;
}

// ±1e13 m is 1e19 on the micrometre grid and is refused, yet the same value is only 1e16 on the
// millimetre grid and passes; 1e16 m is refused there.
TEST(GridConversion, ValuesOffTheGridAreRefused) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -1e13, 1e13}) {
    EXPECT_THROW(ToMicrometreGrid(bad), GeometryError) << bad;
  }
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 1e16}) {
    EXPECT_THROW(ToMillimetreGrid(bad), GeometryError) << bad;
  }
  EXPECT_NO_THROW(ToMillimetreGrid(1e13));
}

TEST(IntersectPaths, SquaresSharingAStripGiveTheStripExactly) {
  // Two 10 m squares at real-world coordinates overlapping in a 2 m wide strip.
  const cInt x0 = 4512345 * kMetre + 123456, y0 = 512345 * kMetre + 654321;
  const Paths result =
      IntersectPaths({Rect(x0, y0, x0 + 10 * kMetre, y0 + 10 * kMetre)},
                     {Rect(x0 + 8 * kMetre, y0, x0 + 18 * kMetre, y0 + 10 * kMetre)});
  ASSERT_EQ(result.size(), 1u);
  EXPECT_DOUBLE_EQ(ClipperLib::Area(result[0]), 20.0 * kMetre * kMetre);
  // Sorting by X, then Y, makes the check independent of Clipper's starting vertex and ring
  // direction.
  Path sorted = result[0];
  std::sort(sorted.begin(), sorted.end(), [](const IntPoint& a, const IntPoint& b) {
    return a.X != b.X ? a.X < b.X : a.Y < b.Y;
  });
  const Path expected = {{x0 + 8 * kMetre, y0},
                         {x0 + 8 * kMetre, y0 + 10 * kMetre},
                         {x0 + 10 * kMetre, y0},
                         {x0 + 10 * kMetre, y0 + 10 * kMetre}};
  EXPECT_EQ(sorted, expected);
}

TEST(IntersectPaths, HolesAndEvenOddRule) {
  const Path outer = Rect(0, 0, 10 * kMetre, 10 * kMetre);
  const Path hole = Rect(2 * kMetre, 2 * kMetre, 8 * kMetre, 8 * kMetre);
  Path reversed_hole = hole;
  std::reverse(reversed_hole.begin(), reversed_hole.end());

  // A hole that covers the whole clip leaves nothing, whichever way the hole runs.
  const Path inner_clip = Rect(3 * kMetre, 3 * kMetre, 7 * kMetre, 7 * kMetre);
  EXPECT_TRUE(IntersectPaths({outer, hole}, {inner_clip}).empty());
  // Under even-odd the hole's direction is ignored, so the reversed hole also cuts the clip away.
  EXPECT_TRUE(IntersectPaths({outer, reversed_hole}, {inner_clip}).empty());

  // A clip over the whole subject gives the ring with its hole: 100 - 36 m².
  const Paths with_hole =
      IntersectPaths({outer, hole}, {Rect(-kMetre, -kMetre, 11 * kMetre, 11 * kMetre)});
  ASSERT_EQ(with_hole.size(), 2u);
  EXPECT_DOUBLE_EQ(TotalArea(with_hole), 64.0 * kMetre * kMetre);
  // The hole comes back as the one ring with negative area.
  EXPECT_EQ(std::count_if(with_hole.begin(), with_hole.end(),
                          [](const Path& p) { return ClipperLib::Area(p) < 0; }),
            1);

  // Two overlapping outer rings in one object: their overlap is outside under even-odd.
  const Paths overlap_excluded = IntersectPaths(
      {Rect(0, 0, 6 * kMetre, 10 * kMetre), Rect(4 * kMetre, 0, 10 * kMetre, 10 * kMetre)},
      {Rect(0, 0, 10 * kMetre, 10 * kMetre)});
  // The rings overlap in a 2 m strip from x = 4 to 6, or 20 m². Even-odd leaves 60 + 60 - 2 × 20 =
  // 80 m².
  EXPECT_DOUBLE_EQ(TotalArea(overlap_excluded), 80.0 * kMetre * kMetre);
}

TEST(IntersectPaths, TouchingOrDisjointGiveNoArea) {
  const Path square = Rect(0, 0, 10 * kMetre, 10 * kMetre);
  // The cases are sharing an edge, sharing a corner, lying 1 m apart and an empty clip. Each is
  // checked for positive area, not emptiness.
  const Paths cases[] = {
      IntersectPaths({square}, {Rect(10 * kMetre, 0, 20 * kMetre, 10 * kMetre)}),  // edge
      IntersectPaths({square},
                     {Rect(10 * kMetre, 10 * kMetre, 20 * kMetre, 20 * kMetre)}),  // corner
      IntersectPaths({square}, {Rect(11 * kMetre, 0, 20 * kMetre, 10 * kMetre)}),  // apart
      IntersectPaths({square}, {}),
  };
  for (const Paths& result : cases) EXPECT_FALSE(HasPositiveRing(result));
}

TEST(IntersectPaths, CoordinatesBeyondTheLibraryRangeAreRefused) {
  // One past Clipper's largest allowed coordinate.
  const cInt huge = ClipperLib::hiRange + 1;
  EXPECT_THROW(IntersectPaths({Rect(0, 0, huge, huge)}, {Rect(0, 0, 10, 10)}), GeometryError);
}

TEST(OffsetJoinType, KindsOneToThreeOnly) {
  EXPECT_EQ(OffsetJoinType(1), ClipperLib::jtRound);
  EXPECT_EQ(OffsetJoinType(2), ClipperLib::jtMiter);
  EXPECT_EQ(OffsetJoinType(3), ClipperLib::jtSquare);
  // Any kind outside 1 to 3 yields no join type, not a default.
  for (int kind : {0, 4, -1, 100}) EXPECT_FALSE(OffsetJoinType(kind).has_value()) << kind;
}

constexpr cInt kMm = 1000;  // one metre on the millimetre grid

TEST(OffsetPath, CornersFollowTheJoinType) {
  const Path square = Rect(0, 0, 10 * kMm, 10 * kMm);
  const double delta = 35 * kMm;
  const double pi = std::acos(-1.0);

  // Clipper's IntRect names its fields top and bottom, but here top holds the smallest Y.
  const auto bounds = [](const Path& path) {
    ClipperLib::IntRect r{path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const IntPoint& p : path) {
      r.left = std::min(r.left, p.X), r.right = std::max(r.right, p.X);
      r.top = std::min(r.top, p.Y), r.bottom = std::max(r.bottom, p.Y);
    }
    return r;
  };

  // Round: 80 m across, area of the square, its grown sides and a 35 m circle.
  const Paths round = OffsetPath(square, ClipperLib::jtRound, delta);
  ASSERT_EQ(round.size(), 1u);
  const auto rb = bounds(round[0]);
  EXPECT_EQ(rb.left, -35 * kMm);
  EXPECT_EQ(rb.right, 45 * kMm);
  EXPECT_EQ(rb.top, -35 * kMm);
  EXPECT_EQ(rb.bottom, 45 * kMm);
  // The square's 100 m², plus four 10 by 35 m strips (1400 m²), plus π × 35² ≈ 3848 m² for the
  // corners together, gives about 5348 m².
  const double round_area = 100.0 * kMm * kMm + 4 * 10.0 * 35 * kMm * kMm + pi * delta * delta;
  EXPECT_NEAR(ClipperLib::Area(round[0]), round_area, round_area * 1e-4);
  EXPECT_GT(round[0].size(), 40u);
  for (const IntPoint& p : round[0]) {
    // Every vertex lies 35 m from the square, to the arc tolerance and the grid.
    const double dx = std::max({-double(p.X), 0.0, double(p.X) - 10 * kMm});
    const double dy = std::max({-double(p.Y), 0.0, double(p.Y) - 10 * kMm});
    EXPECT_NEAR(std::hypot(dx, dy), delta, 1.5);
  }

  // Miter: right angles stay sharp, so the result is the 80 m square.
  const Paths miter = OffsetPath(square, ClipperLib::jtMiter, delta);
  ASSERT_EQ(miter.size(), 1u);
  EXPECT_EQ(miter[0].size(), 4u);
  // Each side grows by 35 m at both ends, so 10 + 70 = 80 m.
  EXPECT_DOUBLE_EQ(ClipperLib::Area(miter[0]), 80.0 * 80.0 * kMm * kMm);

  // Square: each corner cut by one edge, eight vertices, less than the miter's area.
  const Paths cut = OffsetPath(square, ClipperLib::jtSquare, delta);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), 8u);
  EXPECT_LT(ClipperLib::Area(cut[0]), ClipperLib::Area(miter[0]));
  EXPECT_GT(ClipperLib::Area(cut[0]), round_area);
}

TEST(OffsetPath, OrientationDoesNotMatterAndShrinkingCanLeaveNothing) {
  Path square = Rect(0, 0, 10 * kMm, 10 * kMm);
  // Growing by 1 m on every side gives a 12 by 12 m square, whichever way the ring runs.
  const double grown = ClipperLib::Area(OffsetPath(square, ClipperLib::jtMiter, kMm)[0]);
  std::reverse(square.begin(), square.end());
  EXPECT_DOUBLE_EQ(ClipperLib::Area(OffsetPath(square, ClipperLib::jtMiter, kMm)[0]), grown);
  EXPECT_DOUBLE_EQ(grown, 12.0 * 12.0 * kMm * kMm);

  // Shrinking by 2 m leaves 6 by 6 m. Shrinking by 6 m would need a side of 10 - 12 < 0, so
  // nothing is left.
  const Paths shrunk = OffsetPath(square, ClipperLib::jtRound, -2 * kMm);
  ASSERT_EQ(shrunk.size(), 1u);
  EXPECT_DOUBLE_EQ(ClipperLib::Area(shrunk[0]), 6.0 * 6.0 * kMm * kMm);
  EXPECT_TRUE(OffsetPath(square, ClipperLib::jtRound, -6 * kMm).empty());
}

TEST(OffsetPath, DistanceMustBeANumber) {
  EXPECT_THROW(
      OffsetPath(Rect(0, 0, 10, 10), ClipperLib::jtRound, std::numeric_limits<double>::quiet_NaN()),
      GeometryError);
}

}  // namespace
}  // namespace parvex::geometry
