// Which rings bound an area, as the operations judge them before writing an outline.
#include <gtest/gtest.h>

#include "geometry/RingCheck.h"

namespace parvex::geometry {
namespace {

// One ring and the fault CheckRing should report for it. `what` names the case in failure output.
struct RingCase {
  const char* what;
  std::vector<RingVertex> ring;
  RingFault fault;
};

// A closing vertex or a repeated consecutive vertex is accepted. Any crossing counts as
// self-intersecting, including a vertex lying on an edge or a pass through a shared vertex. Fewer
// than three distinct vertices, even none, are too few. Three distinct vertices on one line bound
// no area.
TEST(RingCheckTest, JudgesRings) {
  const RingCase cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, RingFault::kNone},
      {"square with its closing vertex",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       RingFault::kNone},
      {"repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, RingFault::kNone},
      {"concave L", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, RingFault::kNone},
      {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, RingFault::kSelfIntersecting},
      {"spike out and back",
       {{0, 0}, {10, 0}, {10, 10}, {10, 5000}, {10, 10}, {0, 10}},
       RingFault::kSelfIntersecting},
      {"spike back over the edge",
       {{0, 0}, {10, 0}, {5, 0}, {5, 10}, {0, 10}},
       RingFault::kSelfIntersecting},
      {"vertex touching an edge",
       {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}},
       RingFault::kSelfIntersecting},
      {"figure eight through a vertex",
       {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}},
       RingFault::kSelfIntersecting},
      {"two vertices", {{0, 0}, {10, 0}, {0, 0}}, RingFault::kTooFewVertices},
      {"one vertex repeated", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, RingFault::kTooFewVertices},
      {"on one line", {{0, 0}, {5, 0}, {10, 0}, {5, 0}}, RingFault::kNoArea},
      {"empty", {}, RingFault::kTooFewVertices},
  };
  // Checks every case even after a failure, so one run lists all rings judged wrongly.
  for (const RingCase& c : cases) {
    EXPECT_EQ(CheckRing(c.ring), c.fault) << c.what;
  }
}

// Real coordinates are large: a sound parcel there is sound too, a crossing one crosses.
TEST(RingCheckTest, JudgesRingsAtProjectedCoordinates) {
  // Millions of units with millimetre decimals: the same rectangle, and the bow-tie made by
  // swapping two corners.
  const double x = 4520000.123, y = 420000.456;
  EXPECT_EQ(CheckRing({{x, y}, {x + 12.3, y}, {x + 12.3, y + 8.1}, {x, y + 8.1}}),
            RingFault::kNone);
  EXPECT_EQ(CheckRing({{x, y}, {x + 12.3, y + 8.1}, {x + 12.3, y}, {x, y + 8.1}}),
            RingFault::kSelfIntersecting);
}

}  // namespace
}  // namespace parvex::geometry
