/*
 * Builds a deterministic cadastre drawing for benchmarks. GenerateCadastre splits the parcel count
 * into blocks and places them on a square grid. For each block it fills in a BlockLattice and
 * takes the rim, the parcel outlines and the corner points from it. Every vertex comes from
 * BlockLattice::Node, whose jitter depends only on seed, block, node index and axis, so a node
 * reached from two parcels or from the rim gets identical coordinates.
 */
#include "CadastreGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace parvex::bench {

namespace {

constexpr int kParcelsPerBlock = 20;
constexpr double kParcelWidth = 20.0;  // along the street (easting)
constexpr double kParcelDepth = 30.0;  // away from the street (northing)
constexpr double kRoadWidth = 15.0;
constexpr double kJitter = 0.4;
constexpr double kOriginNorth = 4520000.0;
constexpr double kOriginEast = 420000.0;

// Mixes all bits of its input, so consecutive block or node numbers give unrelated outputs.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

/// A value in [-kJitter, kJitter] that depends only on its arguments.
double Jitter(unsigned seed, int block, int node, int axis) {
  // Three chained mixes fold in seed, block, node and axis, so the offset depends on nothing else.
  std::uint64_t h = SplitMix(seed);
  h = SplitMix(h ^ static_cast<std::uint64_t>(block));
  // Node goes above the lowest bit and axis into it, so the two coordinates of one node draw
  // different offsets.
  h = SplitMix(h ^ (static_cast<std::uint64_t>(node) << 1 | static_cast<std::uint64_t>(axis)));
  // The top 53 bits over 2^53 give unit in [0, 1); for example 0.75 maps to (1.5 - 1) * 0.4 = 0.2
  // m.
  const double unit = static_cast<double>(h >> 11) / static_cast<double>(1ULL << 53);
  return (unit * 2.0 - 1.0) * kJitter;
}

/// The vertex lattice of one block: nodes at half-parcel steps, (2*cols+1) x (2*rows+1).
/// Row 0 is the northern rim; column 0 the western rim.
struct BlockLattice {
  int block = 0;
  int rows = 0;
  int cols = 0;
  double north = 0;  // northing of the northern rim
  double west = 0;   // easting of the western rim
  unsigned seed = 0;

  drawing::Vertex Node(int r, int c) const {
    // Row-major index, unique within a block: with cols 10 a lattice row is 21 nodes, so node (2,
    // 3) is 45, lying 30 m south and 30 m east of the north-west corner before jitter.
    const int node = r * (2 * cols + 1) + c;
    return drawing::Vertex{north - r * kParcelDepth / 2 + Jitter(seed, block, node, 0),
                           west + c * kParcelWidth / 2 + Jitter(seed, block, node, 1)};
  }

  /// The 8 vertices of the parcel in row `pr`, column `pc`, map-clockwise from its north-west
  /// corner.
  drawing::Path Parcel(int pr, int pc) const {
    // Parcel (pr, pc) spans lattice rows 2pr..2pr+2 and columns 2pc..2pc+2, so its east side uses
    // the nodes of parcel pc+1's west side.
    const int r = 2 * pr;
    const int c = 2 * pc;
    return {Node(r, c),         Node(r, c + 1),     Node(r, c + 2), Node(r + 1, c + 2),
            Node(r + 2, c + 2), Node(r + 2, c + 1), Node(r + 2, c), Node(r + 1, c)};
  }

  /// The rim, map-clockwise from the north-west corner.
  drawing::Path Rim() const {
    drawing::Path rim;
    const int last_r = 2 * rows;
    const int last_c = 2 * cols;
    // Each side stops one node short of the corner the next side starts from, so every rim node
    // appears once: 4 * (rows + cols) vertices, 48 for a full block.
    for (int c = 0; c < last_c; ++c) rim.push_back(Node(0, c));
    for (int r = 0; r < last_r; ++r) rim.push_back(Node(r, last_c));
    for (int c = last_c; c > 0; --c) rim.push_back(Node(last_r, c));
    for (int r = last_r; r > 0; --r) rim.push_back(Node(r, 0));
    return rim;
  }
};

drawing::ObjectData Outline(int layer, const QString& name, drawing::Path path) {
  drawing::ObjectData object;
  object.kind = host::kPolylineKind;
  object.layer = layer;
  object.flags = 1;
  object.name = name;
  object.path = std::move(path);
  return object;
}

}  // namespace

drawing::Document GenerateCadastre(int parcels, unsigned seed) {
  drawing::Document document;
  // Layers are added before the early return, so an empty request still yields all three layers.
  const int block_layer = document.AddLayer(QString::fromLatin1(kBlockLayer), 3);
  const int parcel_layer = document.AddLayer(QString::fromLatin1(kParcelLayer), 1);
  const int point_layer = document.AddLayer(QString::fromLatin1(kPointLayer), 5);
  if (parcels <= 0) return document;

  // Ceiling division: 45 parcels give 3 blocks of 20, 20 and 5.
  const int blocks = (parcels + kParcelsPerBlock - 1) / kParcelsPerBlock;
  // Blocks fill the grid row by row; 3 blocks give grid 2, so the third block starts a second row.
  const int grid = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(blocks))));
  // 10 * 20 + 15 = 215 m east per grid column and 2 * 30 + 15 = 75 m south per grid row.
  const double block_east_step = (kParcelsPerBlock / 2) * kParcelWidth + kRoadWidth;
  const double block_north_step = 2 * kParcelDepth + kRoadWidth;

  int point_number = 1;
  int remaining = parcels;
  for (int b = 0; b < blocks; ++b) {
    const int count = std::min(remaining, kParcelsPerBlock);
    remaining -= count;
    BlockLattice lattice;
    lattice.block = b + 1;
    // Only a full block gets two rows; a remainder of 1 to 19 parcels becomes one row.
    lattice.rows = count == kParcelsPerBlock ? 2 : 1;
    lattice.cols = count == kParcelsPerBlock ? kParcelsPerBlock / 2 : count;
    lattice.north = kOriginNorth - (b / grid) * block_north_step;
    lattice.west = kOriginEast + (b % grid) * block_east_step;
    lattice.seed = seed;

    const QString block_name = QString::number(lattice.block);
    document.AddObject(Outline(block_layer, block_name, lattice.Rim()));
    int parcel_number = 1;
    for (int pr = 0; pr < lattice.rows; ++pr) {
      for (int pc = 0; pc < lattice.cols; ++pc) {
        document.AddObject(Outline(parcel_layer,
                                   block_name + QLatin1Char('/') + QString::number(parcel_number++),
                                   lattice.Parcel(pr, pc)));
      }
    }
    // Even indices are parcel corners, giving 33 points for a full block; point numbers run on
    // across blocks, while parcel numbers restart per block.
    for (int r = 0; r <= 2 * lattice.rows; r += 2) {
      for (int c = 0; c <= 2 * lattice.cols; c += 2) {
        drawing::ObjectData point;
        point.kind = host::kPointKind;
        point.layer = point_layer;
        point.name = QString::number(point_number++);
        point.path = {lattice.Node(r, c)};
        document.AddObject(std::move(point));
      }
    }
  }
  return document;
}

}  // namespace parvex::bench
