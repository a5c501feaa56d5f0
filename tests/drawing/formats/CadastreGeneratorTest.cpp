/*
 * Checks GenerateCadastre(count, seed). It lays parcels out in blocks, each parcel an eight-vertex
 * ring sharing corners with its neighbours, with block rims and points on their own layers. For
 * the same arguments it gives the same paths.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "CadastreGenerator.h"

namespace parvex::bench {
namespace {

using drawing::Document;
using drawing::ObjectData;
using drawing::Path;

// Shoelace formula, wrapping the last vertex to the first; e.g. (0,0), (0,1), (1,1), (1,0) sums 0
// - 1 - 1 + 0 = -2 and gives -1.
double SignedArea(const Path& path) {
  double sum = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto& a = path[i];
    const auto& b = path[(i + 1) % path.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

std::vector<const ObjectData*> OnLayer(const Document& document, const char* layer) {
  const int index = document.FindLayer(QString::fromLatin1(layer));
  std::vector<const ObjectData*> objects;
  for (const auto& object : document.Objects()) {
    if (object && object->layer == index) objects.push_back(&*object);
  }
  return objects;
}

TEST(CadastreGenerator, MakesBlocksOfParcelsThatShareTheirBoundaries) {
  const Document document = GenerateCadastre(47, 3);  // two full blocks and one of 7
  const auto parcels = OnLayer(document, kParcelLayer);
  const auto blocks = OnLayer(document, kBlockLayer);
  const auto points = OnLayer(document, kPointLayer);
  ASSERT_EQ(parcels.size(), 47u);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(points.size(), 33u + 33u + 16u);
  EXPECT_EQ(parcels.front()->name, QStringLiteral("1/1"));
  EXPECT_EQ(parcels.back()->name, QStringLiteral("3/7"));
  EXPECT_EQ(blocks[1]->name, QStringLiteral("2"));

  for (const auto* parcel : parcels) {
    EXPECT_TRUE(parcel->IsClosed());
    EXPECT_EQ(parcel->path.size(), 8u);
    EXPECT_GT(SignedArea(parcel->path), 500.0)
        << parcel->name.Get().toStdString();  // clockwise on the map
  }
  // Parcels 1/1 and 1/2 sit side by side: the east side of the first is the west side of the
  // second; parcel 1/11 lies behind 1/1 and shares its south side.
  EXPECT_EQ(parcels[0]->path[2], parcels[1]->path[0]);
  EXPECT_EQ(parcels[0]->path[3], parcels[1]->path[7]);
  EXPECT_EQ(parcels[0]->path[4], parcels[1]->path[6]);
  EXPECT_EQ(parcels[0]->path[6], parcels[10]->path[0]);
  EXPECT_EQ(parcels[0]->path[5], parcels[10]->path[1]);
  EXPECT_NE(parcels[0]->path[5].x, parcels[0]->path[4].x);  // jittered

  // The block rim runs through every vertex of its parcels that is not inside the block.
  std::set<std::pair<double, double>> rim;
  for (const auto& v : blocks[0]->path) rim.insert({v.x, v.y});
  std::map<std::pair<double, double>, int> uses;
  // The first twenty parcels are those of block 1, whose rim is blocks[0].
  for (int i = 0; i < 20; ++i) {
    for (const auto& v : parcels[i]->path) ++uses[{v.x, v.y}];
  }
  int outer = 0;
  for (const auto& [vertex, count] : uses) {
    const bool on_rim = rim.count(vertex) != 0;
    // A vertex used by four parcels, or by two off the rim, lies inside the block. One used once
    // or three times, or twice on the rim, must be on the rim, so each vertex is exactly one of
    // the two.
    const bool inner = count == 4 || (count == 2 && !on_rim);
    EXPECT_NE(on_rim, inner);
    outer += on_rim;
  }
  // Each rim vertex counted above was found among the parcels' vertices, so equality means the rim
  // has no vertex of its own.
  EXPECT_EQ(outer, static_cast<int>(rim.size()));
  EXPECT_GT(SignedArea(blocks[0]->path), 0.0);
}

TEST(CadastreGenerator, DependsOnlyOnCountAndSeed) {
  const Document a = GenerateCadastre(30, 7);
  const Document b = GenerateCadastre(30, 7);
  const Document c = GenerateCadastre(30, 8);
  ASSERT_EQ(a.Objects().size(), b.Objects().size());
  bool differs_by_seed = false;
  for (size_t i = 0; i < a.Objects().size(); ++i) {
    EXPECT_EQ(a.Objects()[i]->path, b.Objects()[i]->path);
    // Compared slot by slot: equal seeds must give equal paths in the same order, and another seed
    // must change at least one path.
    differs_by_seed |= a.Objects()[i]->path != c.Objects()[i]->path;
  }
  EXPECT_TRUE(differs_by_seed);
}

}  // namespace
}  // namespace parvex::bench
