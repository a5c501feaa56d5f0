#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/boundaries/Direction.h"
#include "host/Host.h"
#include "support/OperationFixture.h"

namespace parvex::testing {
namespace {

using cadastre::BearingGrads;
using cadastre::DirectionCode;

struct BearingCase {
  double dx, dy;
  double grads;
};

TEST(BearingGradsTest, MeasuresFromNorthTowardsEast) {
  const BearingCase cases[] = {
      {0, 1, 100},  {-1, 0, 200},  {0, -1, 300}, {1, 1, 50},
      {-1, 1, 150}, {-1, -1, 250}, {1, -1, 350}, {3, 4, 200 * std::atan2(4.0, 3.0) / M_PI},
  };
  for (const BearingCase& c : cases) {
    EXPECT_NEAR(static_cast<double>(BearingGrads(c.dx, c.dy)), c.grads, 1e-9)
        << c.dx << "," << c.dy;
  }
  // No defined quotient: length 0 and the exact +X axis.
  EXPECT_TRUE(std::isnan(static_cast<double>(BearingGrads(0, 0))));
  EXPECT_TRUE(std::isnan(static_cast<double>(BearingGrads(5, 0))));
}

struct CodeCase {
  double angle;
  bool main_only;
  const char* code;
};

TEST(DirectionCodeTest, FollowsBothTablesToTheirBorders) {
  const CodeCase cases[] = {
      // Main directions only.
      {0, true, "B"},
      {50.5, true, "B"},
      {51, true, "K"},
      {100, true, "K"},
      {150.5, true, "K"},
      {151, true, "D"},
      {250.5, true, "D"},
      {251, true, "G"},
      {350, true, "G"},
      {350.5, true, "B"},
      {399, true, "B"},
      // All eight.
      {25.5, false, "B"},
      {26, false, "KB"},
      {75.5, false, "KB"},
      {76, false, "K"},
      {125.5, false, "K"},
      {126, false, "KD"},
      {175.5, false, "KD"},
      {176, false, "D"},
      {225.5, false, "D"},
      {226, false, "GD"},
      {275.5, false, "GD"},
      {276, false, "G"},
      {325.5, false, "G"},
      {326, false, "GB"},
      {375, false, "GB"},
      {375.5, false, "B"},
      {400, false, "B"},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(DirectionCode(c.angle, c.main_only), QString::fromLatin1(c.code))
        << c.angle << (c.main_only ? " main" : " eight");
  }
  EXPECT_EQ(DirectionCode(NAN, true), QStringLiteral("B"));
  EXPECT_EQ(DirectionCode(NAN, false), QStringLiteral("B"));
}

class DirectionTest : public OperationFixture {
 protected:
  void SetMainOnly(bool on) {
    data::Dataset& row = dm->tblListeLayer();
    if (row.IsEmpty()) {
      row.Insert();
    } else {
      row.Edit();
    }
    row.SetField(QStringLiteral("ANAYON"), on);
    row.Post();
  }

  /// The object at a drawing position, read through a scan as operations read it.
  host::Ref<host::ICadObj> ObjectAt(int position) {
    auto holder = context.Host().CreateObjectHolder();
    cadastre::ScopedScan scan(context.Host(), nullptr, {}, {});
    while (scan.Next(*holder)) {
      if (context.Host().GetScanPosition() == position) return holder;
    }
    ADD_FAILURE() << "no object at " << position;
    return holder;
  }
};

TEST_F(DirectionTest, PieceNamesTheSideOfItsNeighbourAndReadsTheSettingEachTime) {
  drawing.Layer(QStringLiteral("SINIRLAR"));
  // Travel from the last vertex to the first: eastward along a north side.
  const int north = drawing.Polyline(QStringLiteral("p"), {{10, 10}, {10, 0}}).Last();
  // Travelling north-east the neighbour lies to the north-west.
  const int north_east = drawing.Polyline(QStringLiteral("q"), {{10, 10}, {0, 0}}).Last();
  const int ring = drawing.Polyline(QStringLiteral("r"), {{0, 0}, {5, 0}, {5, 5}, {0, 0}}).Last();
  Attach();
  EXPECT_EQ(cadastre::PieceDirection(context, *ObjectAt(north)->GetPline()), QStringLiteral("K"));
  EXPECT_EQ(cadastre::PieceDirection(context, *ObjectAt(north_east)->GetPline()),
            QStringLiteral("KB"));
  EXPECT_EQ(cadastre::PieceDirection(context, *ObjectAt(ring)->GetPline()), QStringLiteral("B"));
  SetMainOnly(true);
  EXPECT_EQ(cadastre::PieceDirection(context, *ObjectAt(north_east)->GetPline()),
            QStringLiteral("B"));  // 50 grads with main directions only
  SetMainOnly(false);
  EXPECT_EQ(cadastre::PieceDirection(context, *ObjectAt(north_east)->GetPline()),
            QStringLiteral("KB"));
}

// A centre block with a neighbour on each of its eight sides: the code names the side on which
// the neighbour lies.
TEST_F(DirectionTest, BlockNeighboursOnAllEightSides) {
  drawing.Layer(QStringLiteral("ADA"));
  const int centre = drawing.Outline(QStringLiteral("1"), Box(0, 0, 10, 10)).Last();
  struct Side {
    const char* code;
    drawing::Path ring;
  };
  // X is north, Y east. Corner neighbours share an edge stretch with the centre block through
  // an L shape, so that their common boundary has a length.
  const Side sides[] = {
      {"K", Box(10, 2, 20, 8)},
      {"G", Box(-10, 2, 0, 8)},
      {"D", Box(2, 10, 8, 20)},
      {"B", Box(2, -10, 8, 0)},
      {"KD", {{10, 9}, {20, 9}, {20, 20}, {9, 20}, {9, 10}, {10, 10}}},
      {"KB", {{10, -10}, {20, -10}, {20, 1}, {10, 1}, {10, 0}, {9, 0}, {9, -10}}},
      {"GD", {{-10, 9}, {0, 9}, {0, 10}, {1, 10}, {1, 20}, {-10, 20}}},
      {"GB", {{-10, -10}, {1, -10}, {1, 0}, {0, 0}, {0, 1}, {-10, 1}}},
  };
  std::vector<int> positions;
  for (const Side& side : sides) {
    positions.push_back(drawing.Outline(QString::fromLatin1(side.code), side.ring).Last());
  }
  const int apart = drawing.Outline(QStringLiteral("far"), Box(50, 50, 60, 60)).Last();
  const int corner = drawing.Outline(QStringLiteral("corner"), Box(10, 10, 20, 20)).Last();
  Attach();
  auto a = ObjectAt(centre);
  for (size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(cadastre::BlockDirection(context, *a, *ObjectAt(positions[i])),
              QString::fromLatin1(sides[i].code));
  }
  EXPECT_EQ(cadastre::BlockDirection(context, *a, *ObjectAt(apart)), QStringLiteral("Yok"));
  EXPECT_EQ(cadastre::BlockDirection(context, *a, *ObjectAt(corner)), QStringLiteral("Yok"));
  // Seen from the other side the direction turns round.
  EXPECT_EQ(cadastre::BlockDirection(context, *ObjectAt(positions[0]), *a), QStringLiteral("G"));
  EXPECT_EQ(cadastre::BlockDirection(context, *ObjectAt(positions[2]), *a), QStringLiteral("B"));
}

}  // namespace
}  // namespace parvex::testing
