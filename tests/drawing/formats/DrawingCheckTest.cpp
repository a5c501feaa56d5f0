#include <gtest/gtest.h>

#include "../QtPrinters.h"
#include "drawing/formats/DrawingCheck.h"

namespace parvex::drawing {
namespace {

struct CheckCase {
  const char* what;
  int kind;
  int flags;
  Path path;
  std::vector<Path> holes;
  /// The faults found, by name, in the order reported; empty: none.
  std::vector<const char*> faults;
  Vertex where;  ///< where the first fault is
};

Path Square(double x, double y, double size) {
  return {{x, y}, {x, y + size}, {x - size, y + size}, {x - size, y}};
}

TEST(DrawingCheck, FindsFaultyOutlinesWithLayerPositionNameAndPlace) {
  // clang-format off
  const std::vector<CheckCase> cases = {
      {"sound parcel", host::kPolylineKind, 1, Square(100, 100, 10), {}, {}, {}},
      {"sound parcel with a hole", host::kPolylineKind, 1, Square(100, 100, 10),
       {Square(98, 102, 2)}, {}, {}},
      {"bow-tie", host::kPolylineKind, 1, {{0, 0}, {0, 10}, {10, 0}, {10, 10}},
       {}, {"self-intersecting"}, {5, 5}},
      {"bow-tie sheet", host::kSheetKind, 1, {{0, 0}, {0, 10}, {10, 0}, {10, 10}},
       {}, {"self-intersecting"}, {5, 5}},
      // An open polyline that ends where it starts (a boundary piece around an enclave) is a
      // ring: no "unclosed", and checked as an outline.
      {"ends meet", host::kPolylineKind, 0, {{0, 0}, {0, 10}, {10, 10}, {0, 0}}, {}, {}, {}},
      {"ends meet, bow-tie", host::kPolylineKind, 0, {{0, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 0}},
       {}, {"self-intersecting"}, {5, 5}},
      {"ends meet, repeated corner", host::kPolylineKind, 0,
       {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {0, 0}}, {}, {"duplicate vertex"}, {0, 10}},
      {"ends meet, there and back", host::kPolylineKind, 0, {{0, 0}, {0, 10}, {0, 0}}, {}, {}, {}},
      {"ends 5 mm apart", host::kPolylineKind, 0, {{0, 0}, {0, 10}, {10, 10}, {0.005, 0}},
       {}, {"unclosed"}, {0.005, 0}},
      {"open road", host::kPolylineKind, 0, {{0, 0}, {0, 10}, {10, 10}, {1, 0}}, {}, {}, {}},
      {"two vertices", host::kPolylineKind, 1, {{0, 0}, {0, 10}, {0, 10}}, {},
       {"degenerate", "duplicate vertex"}, {0, 0}},
      {"no area", host::kPolylineKind, 1, {{0, 0}, {0, 10}, {0, 20}}, {}, {"degenerate"}, {0, 0}},
      {"repeated corner", host::kPolylineKind, 1, {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}},
       {}, {"duplicate vertex"}, {0, 10}},
      {"closing vertex repeated", host::kPolylineKind, 1, {{0, 0}, {0, 10}, {10, 10}, {0, 0}},
       {}, {"duplicate vertex"}, {0, 0}},
      {"hole outside", host::kPolylineKind, 1, Square(100, 100, 10), {Square(50, 50, 2)},
       {"invalid"}, {50, 50}},
  };
  // clang-format on
  Document document;
  const int layer = document.AddLayer(QStringLiteral("PARSEL"), 1);
  ObjectData point;
  point.kind = host::kPointKind;
  point.path = {{1, 1}};
  document.AddObject(point);  // points are no outlines
  for (const CheckCase& c : cases) {
    ObjectData object;
    object.kind = c.kind;
    object.flags = c.flags;
    object.layer = layer;
    object.path = c.path;
    object.holes = c.holes;
    object.name = QString::fromLatin1(c.what);
    document.AddObject(object);
  }
  const std::vector<OutlineFinding> findings = CheckOutlines(document);
  for (size_t i = 0; i < cases.size(); ++i) {
    const CheckCase& c = cases[i];
    SCOPED_TRACE(c.what);
    std::vector<const OutlineFinding*> mine;
    for (const auto& finding : findings) {
      if (finding.position == static_cast<int>(i) + 1) mine.push_back(&finding);
    }
    ASSERT_EQ(mine.size(), c.faults.size());
    for (size_t f = 0; f < mine.size(); ++f) {
      EXPECT_EQ(FaultName(mine[f]->fault), QString::fromLatin1(c.faults[f]));
      EXPECT_EQ(mine[f]->layer, QStringLiteral("PARSEL"));
      EXPECT_EQ(mine[f]->name, QString::fromLatin1(c.what));
    }
    if (!mine.empty()) {
      EXPECT_NEAR(mine[0]->where.x, c.where.x, 1e-9);
      EXPECT_NEAR(mine[0]->where.y, c.where.y, 1e-9);
    }
  }
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(DescribeFinding(findings.front()),
            QStringLiteral("layer 'PARSEL', position 3, name 'bow-tie': self-intersecting at "
                           "X 5.000 Y 5.000 (Self-intersection)"));
}

}  // namespace
}  // namespace parvex::drawing
