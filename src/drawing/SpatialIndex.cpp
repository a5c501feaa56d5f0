#include "drawing/SpatialIndex.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <map>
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
  /// Entries added since the layer was last queried, not yet in `rtree`.
  std::vector<Entry> pending;

  /// Puts the pending entries into the tree: one by one when they are few beside it, by
  /// bulk-loading the whole layer anew when they are many.
  void Settle() {
    if (pending.empty()) return;
    if (pending.size() * 16 < rtree.size()) {
      rtree.insert(pending.begin(), pending.end());
    } else {
      std::vector<Entry> entries(rtree.begin(), rtree.end());
      entries.insert(entries.end(), pending.begin(), pending.end());
      rtree = bgi::rtree<Entry, bgi::rstar<16>>(entries);
    }
    pending.clear();
    pending.shrink_to_fit();
  }

  void Query(const Box& query, std::vector<int>& positions) {
    Settle();
    for (auto it = rtree.qbegin(bgi::intersects(query)); it != rtree.qend(); ++it) {
      positions.push_back(it->second);
    }
  }
};

struct SpatialIndex::Layers {
  /// The loaded layers' trees; a layer without one is not loaded.
  std::map<int, Tree> by_layer;
  /// Every layer is loaded: a layer without a tree has no objects.
  bool all = false;

  /// Loads the trees of the layers `wanted` accepts that have none yet.
  template <typename Wanted>
  void LoadWhere(const ObjectSlots& objects, Wanted&& wanted) {
    // The boxes are gathered a few layers at a time (about a million boxes per pass), so that
    // a drawing of millions of objects never holds every box twice while its trees are loaded.
    constexpr std::size_t kBoxesPerPass = 1 << 20;
    std::map<int, std::size_t> counts;
    for (const ObjectSlot& slot : objects) {
      if (slot && !slot->path.empty() && wanted(slot->layer) && !by_layer.contains(slot->layer))
        ++counts[slot->layer];
    }
    auto next = counts.begin();
    while (next != counts.end()) {
      std::map<int, std::vector<Entry>> entries;
      std::size_t boxes = 0;
      for (; next != counts.end() && (boxes == 0 || boxes + next->second <= kBoxesPerPass);
           ++next) {
        entries[next->first].reserve(next->second);
        boxes += next->second;
      }
      for (int pos = 0; pos < static_cast<int>(objects.size()); ++pos) {
        if (!objects[pos]) continue;
        const auto list = entries.find(objects[pos]->layer);
        if (list == entries.end()) continue;
        if (auto bounds = ObjectBounds(*objects[pos]))
          list->second.emplace_back(ToBox(*bounds), pos);
      }
      for (auto& [layer, list] : entries) {
        by_layer[layer].rtree = bgi::rtree<Entry, bgi::rstar<16>>(list);
        std::vector<Entry>().swap(list);
      }
    }
  }
};

SpatialIndex::SpatialIndex() : layers_(std::make_unique<Layers>()) {}

SpatialIndex::SpatialIndex(const ObjectSlots& objects) : SpatialIndex() { LoadAll(objects); }

SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::Load(const ObjectSlots& objects, const std::vector<int>& layers) {
  if (layers_->all) return;
  std::vector<int> missing;
  for (int layer : layers) {
    if (!layers_->by_layer.contains(layer)) missing.push_back(layer);
  }
  if (missing.empty()) return;
  layers_->LoadWhere(objects, [&](int layer) {
    return std::find(missing.begin(), missing.end(), layer) != missing.end();
  });
  // A wanted layer without objects is loaded too: its tree takes its additions from now on.
  for (int layer : missing) layers_->by_layer.try_emplace(layer);
}

void SpatialIndex::LoadAll(const ObjectSlots& objects) {
  if (layers_->all) return;
  layers_->LoadWhere(objects, [](int) { return true; });
  layers_->all = true;
}

void SpatialIndex::Insert(int position, const ObjectData& object) {
  auto found = layers_->by_layer.find(object.layer);
  if (found == layers_->by_layer.end()) {
    if (!layers_->all) return;  // taken from the objects when its layer is loaded
    found = layers_->by_layer.try_emplace(object.layer).first;
  }
  if (auto bounds = ObjectBounds(object)) {
    found->second.pending.emplace_back(ToBox(*bounds), position);
  }
}

void SpatialIndex::Remove(int position, const ObjectData& object) {
  const auto bounds = ObjectBounds(object);
  if (!bounds) return;
  const auto found = layers_->by_layer.find(object.layer);
  if (found == layers_->by_layer.end()) return;
  found->second.Settle();
  found->second.rtree.remove(Entry(ToBox(*bounds), position));
}

void SpatialIndex::RemoveLayer(int layer) { layers_->by_layer.erase(layer); }

std::vector<int> SpatialIndex::Meeting(const host::RegionBounds& bounds) const {
  std::vector<int> positions;
  const Box query = ToBox(bounds);
  for (auto& [layer, tree] : layers_->by_layer) tree.Query(query, positions);
  std::sort(positions.begin(), positions.end());
  return positions;
}

std::vector<int> SpatialIndex::Meeting(const host::RegionBounds& bounds,
                                       const std::vector<int>& layers) const {
  std::vector<int> positions;
  const Box query = ToBox(bounds);
  std::vector<int> seen;
  for (int layer : layers) {
    if (std::find(seen.begin(), seen.end(), layer) != seen.end()) continue;
    seen.push_back(layer);
    const auto found = layers_->by_layer.find(layer);
    if (found != layers_->by_layer.end()) found->second.Query(query, positions);
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

std::size_t SpatialIndex::Size() const {
  std::size_t size = 0;
  for (const auto& [layer, tree] : layers_->by_layer)
    size += tree.rtree.size() + tree.pending.size();
  return size;
}

}  // namespace parvex::drawing
