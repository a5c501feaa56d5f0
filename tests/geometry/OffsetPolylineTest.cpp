/*
 * Checks OffsetPolyline, which grows or shrinks a polyline by a signed distance using a numbered
 * join kind. As these tests use them, kind 1 gives round corners, 2 keeps sharp miter corners and
 * 3 cuts corners square. Each test builds a host polyline from a plain Path with Line, passes it
 * through OffsetPolyline on the session's main host object, and reads the vertices back with
 * VerticesOf. The checks then compare bounds, vertex counts, millimetre-grid positions, areas and
 * error texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "geometry/GeometryError.h"
#include "geometry/GeometryTexts.h"
#include "geometry/PolygonOffset.h"
#include "host/Host.h"

namespace parvex::geometry {
namespace {

using drawing::Path;
using drawing::Vertex;

// Gives the four corners in turn with no repeated closing vertex, so a closed input has to be
// built by hand, as at 346.
Path Rect(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Copies coordinates in vertex order, so a closing vertex, if the host kept one, would show up as
// the last element.
Path VerticesOf(const host::ICadPline& line) {
  Path path;
  for (int i = 0; i < line.VertexCount(); ++i) {
    const auto v = line.GetVertex(i);
    path.push_back({v->GetX(), v->GetY()});
  }
  return path;
}

struct Box {
  double min_x, min_y, max_x, max_y;
};
// Seeds the box from the first vertex, so the path must hold at least one vertex.
Box BoundsOf(const Path& path) {
  Box box{path[0].x, path[0].y, path[0].x, path[0].y};
  for (const Vertex& v : path) {
    box.min_x = std::min(box.min_x, v.x), box.max_x = std::max(box.max_x, v.x);
    box.min_y = std::min(box.min_y, v.y), box.max_y = std::max(box.max_y, v.y);
  }
  return box;
}

class OffsetPolylineTest : public ::testing::Test {
 protected:
  host::CadSObj& Host() { return *session_->Main(); }
  host::Ref<host::ICadPline> Line(const Path& vertices) {
    auto line = Host().CreatePline();
    // The host coordinate takes Y before X. The bounds checks below, which expect X near 4512000,
    // depend on this swap.
    for (const Vertex& v : vertices) line->AddVertex(*Host().CreateCoor(v.y, v.x, 0));
    return line;
  }
  Path Offset(const Path& source, int kind, double distance) {
    return VerticesOf(*OffsetPolyline(Host(), *Line(source), kind, distance));
  }

  // Each test gets a fresh session. The square sits at projected-size coordinates, so millimetre
  // rounding is tested on large values.
  std::shared_ptr<drawing::DrawingSession> session_ = drawing::DrawingBuilder().Session();
  const Path square_ = Rect(4512000, 512000, 4512010, 512010);
};

TEST_F(OffsetPolylineTest, RoundCornersAroundABlock) {
  const Path grown = Offset(square_, 1, 35.0);
  // The round corners are approximated by many arc vertices, so a bare 4 or 8 would mean the arcs
  // are missing.
  ASSERT_GT(grown.size(), 40u);
  EXPECT_NE(grown.front(), grown.back());  // no closing vertex
  const Box box = BoundsOf(grown);
  // The bounds are the square grown by 35 on every side: 4512000 - 35 = 4511965 and 4512010 + 35 =
  // 4512045.
  EXPECT_DOUBLE_EQ(box.min_x, 4511965);
  EXPECT_DOUBLE_EQ(box.max_x, 4512045);
  EXPECT_DOUBLE_EQ(box.min_y, 511965);
  EXPECT_DOUBLE_EQ(box.max_y, 512045);
  for (const Vertex& v : grown) {
    // On the millimetre grid, and 35 m from the square within the arc tolerance.
    EXPECT_NEAR(v.x * 1000, std::round(v.x * 1000), 1e-3);
    EXPECT_NEAR(v.y * 1000, std::round(v.y * 1000), 1e-3);
    // The three-way max is the distance outside the square along one axis, or 0 within its span.
    // hypot of the two is therefore the distance to the square: straight out along the sides, and
    // radial at the corner arcs.
    const double dx = std::max({4512000 - v.x, 0.0, v.x - 4512010});
    const double dy = std::max({512000 - v.y, 0.0, v.y - 512010});
    // The 1.5 mm tolerance covers both the arc approximation and the millimetre rounding.
    EXPECT_NEAR(std::hypot(dx, dy), 35.0, 0.0015);
  }
}

TEST_F(OffsetPolylineTest, MiterKeepsRightAnglesSquareCutsThem) {
  const Path miter = Offset(square_, 2, 35.0);
  // A miter keeps one vertex per right angle: 4 corners, each 35 out, giving a side of 10 + 2 × 35
  // = 80.
  ASSERT_EQ(miter.size(), 4u);
  const Box box = BoundsOf(miter);
  EXPECT_DOUBLE_EQ(box.max_x - box.min_x, 80.0);
  EXPECT_DOUBLE_EQ(box.max_y - box.min_y, 80.0);
  for (const Vertex& v : miter) {
    EXPECT_TRUE(v.x == box.min_x || v.x == box.max_x);
    EXPECT_TRUE(v.y == box.min_y || v.y == box.max_y);
  }
  // Square joins replace each corner with two vertices (8 in all), while the flat sides still
  // reach 35 out.
  const Path square = Offset(square_, 3, 35.0);
  EXPECT_EQ(square.size(), 8u);
  EXPECT_DOUBLE_EQ(BoundsOf(square).max_x, 4512045);
}

TEST_F(OffsetPolylineTest, VerticesAreCutToTheMillimetre) {
  // 1234.5678 enters as 1234.567 and 20.0009 as 20.000: the 1 m miter offset lands on whole
  // millimetres below them.
  const Path grown = Offset(Rect(1234.5678, 20.0009, 1244.5678, 30.0009), 2, 1.0);
  const Box box = BoundsOf(grown);
  // 1234.5678 truncates to 1234.567, and the 1 m offset gives 1233.567 and 1244.567 + 1 =
  // 1245.567. In y, 20.000 - 1 = 19 and 30.000 + 1 = 31.
  EXPECT_DOUBLE_EQ(box.min_x, 1233.567);
  EXPECT_DOUBLE_EQ(box.max_x, 1245.567);
  EXPECT_DOUBLE_EQ(box.min_y, 19.0);
  EXPECT_DOUBLE_EQ(box.max_y, 31.0);
  // Negative values are cut toward zero as well.
  EXPECT_DOUBLE_EQ(BoundsOf(Offset(Rect(-10.0009, -10.0009, -0.0009, -0.0009), 2, 1.0)).min_x,
                   -11.0);
}

// 0, 4 and -1 lie below, above and on the negative side of the known kinds. Each gives a polyline
// with no vertices rather than null or an error.
TEST_F(OffsetPolylineTest, UnknownKindsGiveAnEmptyPolyline) {
  for (int kind : {0, 4, -1}) {
    const auto result = OffsetPolyline(Host(), *Line(square_), kind, 35.0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->VertexCount(), 0) << kind;
  }
}

TEST_F(OffsetPolylineTest, ClosingVertexAndOrientationDoNotMatter) {
  Path closed = square_;
  closed.push_back(square_.front());
  Path reversed(square_.rbegin(), square_.rend());
  const Path expected = Offset(square_, 1, 35.0);
  // Rebuilds a host polyline so its signed area can be compared. Reversing the ring may flip the
  // sign, hence the abs at 352.
  const auto area = [this](const Path& p) { return Line(p)->SignedArea(); };
  EXPECT_NEAR(area(Offset(closed, 1, 35.0)), area(expected), 1e-6);
  EXPECT_NEAR(std::abs(area(Offset(reversed, 1, 35.0))), area(expected), 1e-6);
}

TEST_F(OffsetPolylineTest, ShrinkingKeepsTheFirstPieceOnly) {
  // Shrinking a 10 m square by 6 m from each side leaves nothing, so the result is an empty path.
  EXPECT_EQ(Offset(square_, 1, -6.0).size(), 0u);

  // Two 10 m squares joined by a 1 m corridor fall apart when shrunk by 1 m.
  const Path dumbbell = {{0, 0},   {10, 0}, {10, 10}, {5.5, 10}, {5.5, 11}, {10, 11},
                         {10, 21}, {0, 21}, {0, 11},  {4.5, 11}, {4.5, 10}, {0, 10}};
  // The 1 m corridor disappears when each side moves in by 1 m. That leaves two 8 × 8 squares, and
  // only the first comes back: 4 vertices and 64 m².
  const Path piece = Offset(dumbbell, 2, -1.0);
  ASSERT_EQ(piece.size(), 4u);
  EXPECT_NEAR(std::abs(Line(piece)->SignedArea()), 8.0 * 8.0, 1e-6);
}

TEST_F(OffsetPolylineTest, ErrorsReachTheCallerInTurkish) {
  // Returns the message of a GeometryError, or a marker text when Offset does not throw.
  const auto message = [&](const Path& path, double delta) {
    try {
      Offset(path, 1, delta);
    } catch (const GeometryError& error) {
      return error.Message();
    }
    return QStringLiteral("<no error>");
  };
  EXPECT_EQ(message(square_, std::numeric_limits<double>::quiet_NaN()),
            QStringLiteral("Öteleme mesafesi nan sonlu bir sayı değil"));
  // 1e16 is out of the coordinate range. The expected text formats it with 17 significant digits.
  EXPECT_EQ(message(Rect(1e16, 0, 1e16 + 10, 10), 35.0),
            text::kCoordinateOutOfRange.arg(1e16, 0, 'g', 17));
}

}  // namespace
}  // namespace parvex::geometry
