#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/EntityHolder.h"
#include "drawing/Pline.h"
#include "geometry/PolygonIntersection.h"
#include "host/Host.h"

namespace parvex::geometry {
namespace {

using drawing::DrawingBuilder;
using drawing::EntityHolder;
using drawing::Path;
using drawing::Vertex;

// National-grid coordinates with micrometre digits: the grid must keep them exactly.
constexpr double kX0 = 4512345.123456;
constexpr double kY0 = 512345.654321;

/// A rectangle between two corners, clockwise on the map (positive host area).
Path Rect(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}
Path Reversed(Path path) {
  std::reverse(path.begin(), path.end());
  return path;
}
/// The 10 m square at the origin and its neighbour overlapping it in a 2 m strip.
const Path kSquare = Rect(kX0, kY0, kX0 + 10, kY0 + 10);
const Path kNeighbour = Rect(kX0 + 8, kY0, kX0 + 18, kY0 + 10);

/// An area object as a scan would deliver it.
EntityHolder AreaOf(const DrawingBuilder& b, int position) {
  return EntityHolder(*b.Doc()->ObjectAt(position));
}

/// An area object whose rings are handed out exactly as given, closing vertex and all.
class RawRingsObject : public EntityHolder {
 public:
  explicit RawRingsObject(std::vector<Path> outers) : outers_(std::move(outers)) {}
  host::Ref<host::ICadComplexPoly> GetComplexPoly() const override {
    return std::make_shared<Poly>(outers_);
  }

 private:
  class Rings : public host::ICadPolyCollection {
   public:
    explicit Rings(const std::vector<Path>& paths) {
      for (const Path& p : paths) rings_.push_back(std::make_shared<drawing::Pline>(p));
    }
    int Count() const override { return static_cast<int>(rings_.size()); }
    host::Ref<host::ICadPline> Item(int index) const override { return rings_.at(index); }
    void Add(const host::ICadPline&) override {}

   private:
    std::vector<host::Ref<host::ICadPline>> rings_;
  };
  class Poly : public host::ICadComplexPoly {
   public:
    explicit Poly(const std::vector<Path>& outers)
        : outers_(std::make_shared<Rings>(outers)), holes_(std::make_shared<Rings>(Paths{})) {}
    host::Ref<host::ICadPolyCollection> OuterRings() override { return outers_; }
    host::Ref<host::ICadPolyCollection> HoleRings() override { return holes_; }

   private:
    using Paths = std::vector<Path>;
    host::Ref<host::ICadPolyCollection> outers_, holes_;
  };
  std::vector<Path> outers_;
};

/// An area object whose geometry the host refuses to hand out.
class RefusingObject : public EntityHolder {
 public:
  host::Ref<host::ICadComplexPoly> GetComplexPoly() const override {
    throw host::HostError(QStringLiteral("object was deleted"));
  }
};

Path VerticesOf(const host::ICadPline& ring) {
  Path path;
  for (int i = 0; i < ring.VertexCount(); ++i) {
    const auto v = ring.GetVertex(i);
    path.push_back({v->GetX(), v->GetY()});
  }
  return path;
}

Path Sorted(Path path) {
  std::sort(path.begin(), path.end(),
            [](Vertex a, Vertex b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return path;
}

class IntersectAreasTest : public ::testing::Test {
 protected:
  host::Ref<host::ICadComplexPoly> Intersect(const host::ICadObj& subject,
                                             const host::ICadObj& clip) {
    return IntersectAreas(*b_.Session()->Main(), subject, clip);
  }
  /// Intersects two outlines stored in a drawing.
  host::Ref<host::ICadComplexPoly> IntersectOutlines(const Path& subject, const Path& clip) {
    b_.Layer("A").Outline("1/1", subject);
    const EntityHolder a = AreaOf(b_, b_.Last());
    b_.Outline("1/2", clip);
    return Intersect(a, AreaOf(b_, b_.Last()));
  }

  DrawingBuilder b_;
};

TEST_F(IntersectAreasTest, SquaresSharingAStripGiveTheStripToTheMicrometre) {
  const auto result = IntersectOutlines(kSquare, kNeighbour);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->OuterRings()->Count(), 1);
  EXPECT_EQ(result->HoleRings()->Count(), 0);
  const auto ring = result->OuterRings()->Item(0);
  EXPECT_NEAR(ring->SignedArea(), 20.0, 1e-6);
  const Path vertices = Sorted(VerticesOf(*ring));
  const Path expected = Sorted(Rect(kX0 + 8, kY0, kX0 + 10, kY0 + 10));
  ASSERT_EQ(vertices.size(), expected.size());  // no closing vertex
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-8) << i;
    EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-8) << i;
  }
}

TEST_F(IntersectAreasTest, RingOrientationDoesNotChangeTheResult) {
  const struct {
    const char* name;
    Path subject, clip;
  } rows[] = {
      {"both clockwise", kSquare, kNeighbour},
      {"subject counter-clockwise", Reversed(kSquare), kNeighbour},
      {"clip counter-clockwise", kSquare, Reversed(kNeighbour)},
      {"both counter-clockwise", Reversed(kSquare), Reversed(kNeighbour)},
  };
  for (const auto& row : rows) {
    const auto result = IntersectOutlines(row.subject, row.clip);
    ASSERT_TRUE(result) << row.name;
    ASSERT_EQ(result->OuterRings()->Count(), 1) << row.name;
    EXPECT_NEAR(result->OuterRings()->Item(0)->SignedArea(), 20.0, 1e-6) << row.name;
  }
}

TEST_F(IntersectAreasTest, RepeatedClosingVertexIsDropped) {
  // The ring starts at a corner inside the clip, so a last vertex that is kept tilts the side
  // of the result that runs from there.
  const Path ring = {{kX0 + 10, kY0}, {kX0 + 10, kY0 + 10}, {kX0, kY0 + 10}, {kX0, kY0}};
  const auto with_last = [&ring](double dy) {
    Path path = ring;
    path.push_back({kX0 + 10, kY0 + dy});
    return path;
  };
  b_.Outline("1/2", kNeighbour);
  const EntityHolder clip = AreaOf(b_, b_.Last());
  const auto plain = Intersect(RawRingsObject({ring}), clip);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->OuterRings()->Count(), 1);
  const Path expected = VerticesOf(*plain->OuterRings()->Item(0));

  // Within a micrometre of the first vertex (but on another grid point): the same point.
  const auto repeated = Intersect(RawRingsObject({with_last(0.0000006)}), clip);
  ASSERT_TRUE(repeated);
  ASSERT_EQ(repeated->OuterRings()->Count(), 1);
  EXPECT_EQ(VerticesOf(*repeated->OuterRings()->Item(0)), expected);

  // Two micrometres away: a vertex of its own.
  const auto distinct = Intersect(RawRingsObject({with_last(0.000002)}), clip);
  ASSERT_TRUE(distinct);
  ASSERT_EQ(distinct->OuterRings()->Count(), 1);
  EXPECT_NE(VerticesOf(*distinct->OuterRings()->Item(0)), expected);
}

TEST_F(IntersectAreasTest, HolesCutTheCommonArea) {
  const Path hole = Rect(kX0 + 2, kY0 + 2, kX0 + 8, kY0 + 8);
  b_.Layer("A").Outline("1/1", kSquare).Hole(hole);
  const EntityHolder holed = AreaOf(b_, b_.Last());

  // A hole that covers the whole clip leaves nothing.
  b_.Outline("inner", Rect(kX0 + 3, kY0 + 3, kX0 + 7, kY0 + 7));
  const auto empty = Intersect(holed, AreaOf(b_, b_.Last()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->OuterRings()->Count(), 0);
  EXPECT_EQ(empty->HoleRings()->Count(), 0);

  // A clip over the whole object gives the outline and its hole: 100 - 36 m².
  b_.Outline("cover", Rect(kX0 - 1, kY0 - 1, kX0 + 11, kY0 + 11));
  const auto both = Intersect(holed, AreaOf(b_, b_.Last()));
  ASSERT_TRUE(both);
  ASSERT_EQ(both->OuterRings()->Count(), 1);
  ASSERT_EQ(both->HoleRings()->Count(), 1);
  EXPECT_NEAR(both->OuterRings()->Item(0)->SignedArea(), 100.0, 1e-6);
  EXPECT_NEAR(std::abs(both->HoleRings()->Item(0)->SignedArea()), 36.0, 1e-6);
}

TEST_F(IntersectAreasTest, ObjectsThatOnlyTouchShareNoArea) {
  const Path touching[] = {
      Rect(kX0 + 10, kY0, kX0 + 20, kY0 + 10),       // along an edge
      Rect(kX0 + 10, kY0 + 10, kX0 + 20, kY0 + 20),  // at a corner
      Rect(kX0 + 30, kY0, kX0 + 40, kY0 + 10),       // apart
  };
  for (const Path& clip : touching) {
    const auto result = IntersectOutlines(kSquare, clip);
    ASSERT_TRUE(result);
    const auto outers = result->OuterRings();
    for (int i = 0; i < outers->Count(); ++i) EXPECT_LE(outers->Item(i)->SignedArea(), 0.0);
  }
}

TEST_F(IntersectAreasTest, FailuresGiveNoResult) {
  b_.Outline("1/2", kNeighbour);
  const EntityHolder clip = AreaOf(b_, b_.Last());
  EXPECT_EQ(Intersect(RefusingObject(), clip), nullptr);
  EXPECT_EQ(Intersect(clip, RefusingObject()), nullptr);
  // Beyond the micrometre grid's range.
  EXPECT_EQ(IntersectOutlines(Rect(1e13, 0, 1e13 + 10, 10), kNeighbour), nullptr);
}

}  // namespace
}  // namespace parvex::geometry
