#include <gtest/gtest.h>

#include <QStringList>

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

// On the layers of blocks, parcels and buildings an outline stands for one row: open polylines
// there and names carried twice are faults; on other layers they are not. Objects without
// geometry are listed on every layer.
TEST(DrawingCheck, RoleLayersAlsoFindOpenPolylinesAndNamesCarriedTwice) {
  Document document;
  const int parcels = document.AddLayer(QStringLiteral("PARSEL"), 1);
  const int blocks = document.AddLayer(QStringLiteral("ADA"), 1);
  const int other = document.AddLayer(QStringLiteral("ESKI_PARSEL_ALAN"), 1);
  auto add = [&](int layer, const char* name, int flags, Path path) {
    ObjectData object;
    object.flags = flags;
    object.layer = layer;
    object.name = QString::fromLatin1(name);
    object.path = std::move(path);
    return document.AddObject(object);
  };
  add(parcels, "101/1", 1, Square(10, 0, 10));                    // 0
  add(parcels, "101/1", 1, Square(20, 0, 10));                    // 1: carried twice
  add(blocks, "101/1", 1, Square(30, 0, 10));                     // 2: and on another role layer
  add(parcels, "101/2", 0, {{0, 0}, {0, 10}, {10, 10}, {5, 0}});  // 3: open
  add(other, "7", 1, Square(10, 0, 10));
  add(other, "7", 1, Square(20, 0, 10));
  add(other, "8", 0, {{0, 0}, {0, 10}, {10, 10}, {5, 0}});
  add(other, "9", 1, {});  // 7: no geometry
  std::vector<QString> found;
  for (const auto& finding :
       CheckOutlines(document, {QStringLiteral("PARSEL"), QStringLiteral("ADA")})) {
    found.push_back(QStringLiteral("%1 %2 %3")
                        .arg(finding.position)
                        .arg(FaultName(finding.fault), finding.detail));
  }
  EXPECT_EQ(found,
            (std::vector<QString>{"0 duplicate name also at position 1, 2",
                                  "1 duplicate name also at position 0, 2",
                                  "2 duplicate name also at position 0, 1",
                                  "3 unclosed an open polyline on a layer of parcels or buildings",
                                  "7 no geometry kept in the file, left out of every operation"}));
  EXPECT_EQ(CheckOutlines(document).size(), 1u);  // without roles: only the object without one
}

// Block and parcel numbers repeat between neighbourhoods: a name counts twice only within the
// neighbourhood outline that holds both outlines, or outside all of them.
TEST(DrawingCheck, ANameCarriedInTwoNeighbourhoodsIsNoDuplicate) {
  Document document;
  const int parcels = document.AddLayer(QStringLiteral("PARSEL"), 1);
  const int neighbourhoods = document.AddLayer(QStringLiteral("YENI_MAHALLE"), 1);
  auto add = [&](int layer, const char* name, Path path, const char* tag = "") {
    ObjectData object;
    object.flags = 1;
    object.layer = layer;
    object.name = QString::fromLatin1(name);
    object.tag_value = QString::fromLatin1(tag);
    object.path = std::move(path);
    return document.AddObject(object);
  };
  add(neighbourhoods, "MERKEZ", Square(100, 0, 100), "2001");  // 0
  add(neighbourhoods, "YENİ", Square(200, 0, 100), "2011");    // 1
  add(parcels, "101/1", Square(20, 10, 10));                   // 2: in the first
  add(parcels, "101/1", Square(120, 10, 10));                  // 3: in the second
  add(parcels, "101/2", Square(40, 10, 10));                   // 4: twice in the first
  add(parcels, "101/2", Square(60, 10, 10));                   // 5
  add(parcels, "101/3", Square(400, 10, 10));                  // 6: twice outside both
  add(parcels, "101/3", Square(420, 10, 10));                  // 7
  const auto duplicates = [&](const QString& neighbourhood_layer) {
    QStringList found;
    for (const auto& finding :
         CheckOutlines(document, {QStringLiteral("PARSEL")}, neighbourhood_layer)) {
      if (finding.fault == OutlineFault::kDuplicateName)
        found << QStringLiteral("%1 %2").arg(finding.position).arg(finding.detail);
    }
    return found;
  };
  EXPECT_EQ(duplicates(QStringLiteral("YENI_MAHALLE")),
            (QStringList{"4 also at position 5", "5 also at position 4", "6 also at position 7",
                         "7 also at position 6"}));
  // Without the layer of neighbourhoods every name counts once in the drawing.
  EXPECT_EQ(duplicates({}).size(), 6);
  EXPECT_EQ(duplicates(QStringLiteral("YOK")).size(), 6);
}

}  // namespace
}  // namespace parvex::drawing
