#include "drawing/SpatialIndex.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <utility>

#include "drawing/Document.h"

namespace parvex::drawing {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using Entry = std::pair<Box, int>;

Box ToBox(const host::RegionBounds& b) {
  return Box(BoxPoint(b.min_x, b.min_y), BoxPoint(b.max_x, b.max_y));
}

void Extend(host::RegionBounds& b, const Path& path) {
  for (const Vertex& v : path) {
    b.min_x = std::min(b.min_x, v.x);
    b.min_y = std::min(b.min_y, v.y);
    b.max_x = std::max(b.max_x, v.x);
    b.max_y = std::max(b.max_y, v.y);
  }
}

}  // namespace

std::optional<host::RegionBounds> ObjectBounds(const ObjectData& object) {
  if (object.path.empty()) return std::nullopt;
  host::RegionBounds b{object.path[0].x, object.path[0].y, object.path[0].x, object.path[0].y};
  Extend(b, object.path);
  for (const Path& ring : object.outers) Extend(b, ring);
  for (const Path& ring : object.holes) Extend(b, ring);
  if (object.kind == host::kCircleKind) {
    const double r = std::abs(object.radius);
    b.min_x -= r;
    b.min_y -= r;
    b.max_x += r;
    b.max_y += r;
  }
  return b;
}

struct SpatialIndex::Tree {
  bgi::rtree<Entry, bgi::rstar<16>> rtree;
};

SpatialIndex::SpatialIndex(const ObjectSlots& objects) {
  std::vector<Entry> entries;
  entries.reserve(objects.size());
  for (int pos = 0; pos < static_cast<int>(objects.size()); ++pos) {
    if (!objects[pos]) continue;
    if (auto bounds = ObjectBounds(*objects[pos])) entries.emplace_back(ToBox(*bounds), pos);
  }
  tree_ = std::make_unique<Tree>(Tree{bgi::rtree<Entry, bgi::rstar<16>>(entries)});
}

SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::Insert(int position, const ObjectData& object) {
  if (auto bounds = ObjectBounds(object)) tree_->rtree.insert(Entry(ToBox(*bounds), position));
}

void SpatialIndex::Remove(int position, const ObjectData& object) {
  if (auto bounds = ObjectBounds(object)) tree_->rtree.remove(Entry(ToBox(*bounds), position));
}

std::vector<int> SpatialIndex::Meeting(const host::RegionBounds& bounds) const {
  std::vector<int> positions;
  const Box query = ToBox(bounds);
  for (auto it = tree_->rtree.qbegin(bgi::intersects(query)); it != tree_->rtree.qend(); ++it) {
    positions.push_back(it->second);
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

std::size_t SpatialIndex::Size() const { return tree_->rtree.size(); }

}  // namespace parvex::drawing
