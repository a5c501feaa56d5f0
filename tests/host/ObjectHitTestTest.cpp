/*
 * Tests the hit tests of the drawing over one shared drawing: FindObjectAt gives the single object
 * under a click or nothing, ObjectsAt gives every object under it in order, and ObjectsInside
 * gives the objects a window holds. Each call takes the document, the place, a tolerance of 0.5
 * where a place is a point, and a HitFilter that narrows the kinds of object, sets which layers
 * are hidden and carries the text reach taken from the drawing's summary. The tables of cases let
 * one object be tried from several sides, just inside and just beyond the tolerance.
 */
#include "ObjectHitTest.h"

#include <gtest/gtest.h>

#include "DrawingSummary.h"
#include "drawing/DrawingBuilder.h"

namespace parvex::desktop {
namespace {

using drawing::DrawingBuilder;

/// A parcel with a hole, a road line beside it, a point inside it, a text, and a sheet holding a
/// second parcel and a circle.
struct HitDrawing {
  DrawingBuilder b;
  // Indices of the objects as the builder's Last returns them, compared against what the hit tests
  // report.
  int parcel, point, road, text, sheet, inner_parcel, circle;
  HitDrawing() {
    b.Layer("PARSEL", 3);
    parcel = b.Outline("101/1", {{0, 0}, {0, 100}, {100, 100}, {100, 0}})
                 .Hole({{40, 40}, {40, 60}, {60, 60}, {60, 40}})
                 .Last();
    inner_parcel = b.Outline("101/2", {{200, 200}, {200, 260}, {260, 260}, {260, 200}}).Last();
    point = b.Layer("NOKTA", 2).Point("N1", 20, 20).Last();
    road = b.Layer("YOL", 1).Line("yol", {0, 150}, {100, 150}).Last();
    text = b.Layer("YAZI", 7).Text("ABC", 200, 0, 5).Last();
    sheet =
        b.Layer("PINDEX", 8).Sheet("P1", {{150, 150}, {150, 400}, {400, 400}, {400, 150}}).Last();
    circle = b.Layer("AGAC", 4).Circle("c", 300, 300, 10).Last();
  }
  // An empty kind set is passed in most cases and, judged by the cases that use it, lets every
  // kind be found; the text reach is computed from the built document, so a text's box follows the
  // drawing's own sizes.
  HitFilter Filter(host::EnumSetVariant kinds = {}) const {
    HitFilter filter;
    filter.kinds = std::move(kinds);
    filter.text_reach = Summarise(*b.Doc()).text_reach;
    return filter;
  }
};

TEST(ObjectHitTest, FindsTheObjectUnderAClick) {
  HitDrawing d;
  struct Case {
    const char* what;
    drawing::Vertex at;
    host::EnumSetVariant kinds;
    std::optional<int> expected;
  };
  // The tolerance of 0.5 decides the close cases: 40.3 lies 0.3 from the hole's edge at x 40, so
  // the parcel is found, while 151 lies 1 from the road at y 150 and 100.6 lies 0.6 past its end,
  // so both find nothing.
  const std::vector<Case> cases = {
      {"inside the outline", {10, 80}, {}, d.parcel},
      {"in the hole", {50, 50}, {}, std::nullopt},
      {"in the hole, near its edge", {40.3, 50}, {}, d.parcel},
      {"near the line, within the tolerance", {50, 150.4}, {}, d.road},
      {"beside the line, beyond the tolerance", {50, 151}, {}, std::nullopt},
      {"past the end of the line", {100.6, 150}, {}, std::nullopt},
      {"on the point inside the outline", {20.2, 20.1}, {}, d.point},
      {"on the point, only outlines wanted", {20.2, 20.1}, {host::kPolylineKind}, d.parcel},
      {"on the point, only lines wanted", {20.2, 20.1}, {host::kLineKind}, std::nullopt},
      {"in the text's box", {202, 6}, {}, d.text},
      {"right of the text's box", {202, 13}, {}, std::nullopt},
      {"inside a parcel inside a sheet", {230, 230}, {}, d.inner_parcel},
      {"inside the sheet only", {170, 170}, {}, d.sheet},
      {"inside the circle inside the sheet", {300, 305}, {}, d.circle},
      {"on the circle's rim", {310.3, 300}, {}, d.circle},
      {"outside everything", {-50, -50}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindObjectAt(*d.b.Doc(), c.at, 0.5, d.Filter(c.kinds)), c.expected) << c.what;
  }
}

TEST(ObjectHitTest, EveryObjectUnderAClickNearestLineFirstThenSmallestArea) {
  HitDrawing d;
  struct Case {
    const char* what;
    drawing::Vertex at;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"the point, then the parcel around it", {20.2, 20.1}, {d.point, d.parcel}},
      {"a parcel inside a sheet", {230, 230}, {d.inner_parcel, d.sheet}},
      {"the circle's rim before the sheet around it", {310.3, 300}, {d.circle, d.sheet}},
      {"the parcel's edge inside the sheet before the sheet",
       {230, 200.2},
       {d.inner_parcel, d.sheet}},
      {"in the hole", {50, 50}, {}},
  };
  for (const Case& c : cases) {
    // Points and rims (distance 0.3 or less) come before areas, and among areas the smaller comes
    // first, as the inner parcel before the sheet.
    const std::vector<int> found = ObjectsAt(*d.b.Doc(), c.at, 0.5, d.Filter());
    EXPECT_EQ(found, c.expected) << c.what;
    // FindObjectAt has to agree with the head of ObjectsAt, or with nothing when that list is
    // empty.
    EXPECT_EQ(FindObjectAt(*d.b.Doc(), c.at, 0.5, d.Filter()),
              found.empty() ? std::nullopt : std::optional<int>(found.front()))
        << c.what;
  }
}

TEST(ObjectHitTest, HiddenLayersAreNotFound) {
  HitDrawing d;
  HitFilter filter = d.Filter();
  // One flag per layer of the document, indexed by FindLayer; 1 hides the layer, 0 leaves it
  // shown.
  filter.hidden_layers.assign(d.b.Doc()->Layers().size(), 0);
  filter.hidden_layers[d.b.Doc()->FindLayer("NOKTA")] = 1;
  // With NOKTA hidden the point is passed over and the click falls through to the parcel around
  // it.
  EXPECT_EQ(FindObjectAt(*d.b.Doc(), {20.2, 20.1}, 0.5, filter), d.parcel);
}

TEST(ObjectHitTest, WindowKeepsObjectsWhollyInside) {
  HitDrawing d;
  struct Case {
    const char* what;
    host::RegionBounds band;
    host::EnumSetVariant kinds;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"parcel, point and road", {-1, -1, 101, 160}, {}, {d.parcel, d.point, d.road}},
      {"only points wanted", {-1, -1, 101, 160}, {host::kPointKind}, {d.point}},
      {"half the parcel", {-1, -1, 50, 160}, {}, {d.point}},
      {"the text needs its whole box", {199, -1, 206, 11}, {}, {}},
      {"the text's whole box", {199, -1, 206, 13}, {}, {d.text}},
      {"nothing", {1000, 1000, 2000, 2000}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectsInside(*d.b.Doc(), c.band, d.Filter(c.kinds)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace parvex::desktop
