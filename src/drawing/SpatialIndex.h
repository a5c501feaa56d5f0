#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "drawing/Document.h"
#include "host/Region.h"

namespace parvex::drawing {

/// Axis-aligned bounding box of an object's geometry (a circle's box holds the whole circle);
/// none for an object without vertices.
std::optional<host::RegionBounds> ObjectBounds(const ObjectData& object);

/// R-trees of object bounding boxes by drawing position, one per layer, so that a query for
/// some layers never walks the objects of the others. A layer's tree is loaded from the objects
/// when a query first wants that layer (`Load`, `LoadAll`): a drawing of millions of objects
/// whose queries read a few layers holds only their trees. Loaded trees are changed entry by
/// entry, so that a drawing of many objects is never re-indexed for one change; a change on a
/// layer not loaded yet is left for that layer's load. An added entry waits in its layer's list
/// of new entries until that layer is next queried: a long run of additions (pieces drawn one by
/// one on a layer nobody reads meanwhile) then costs one bulk load instead of one tree insert
/// each.
class SpatialIndex {
 public:
  /// An index with no layer loaded.
  SpatialIndex();
  /// Bulk-loads the boxes of `objects` (empty slots skipped), every layer.
  explicit SpatialIndex(const ObjectSlots& objects);
  ~SpatialIndex();
  SpatialIndex(const SpatialIndex&) = delete;
  SpatialIndex& operator=(const SpatialIndex&) = delete;

  /// Bulk-loads the trees of those of `layers` not loaded yet from `objects`, which must be the
  /// objects every earlier change was made to.
  void Load(const ObjectSlots& objects, const std::vector<int>& layers);
  /// Bulk-loads every layer not loaded yet; later additions on new layers are indexed at once.
  void LoadAll(const ObjectSlots& objects);

  void Insert(int position, const ObjectData& object);
  /// Removes the entry of an object as it was indexed (the same data as inserted).
  void Remove(int position, const ObjectData& object);
  /// Removes the entries of every object on a layer.
  void RemoveLayer(int layer);
  /// Positions whose box meets `bounds` (touching counts) on the loaded layers, ascending.
  std::vector<int> Meeting(const host::RegionBounds& bounds) const;
  /// Positions on any of `layers` whose box meets `bounds`, ascending. Indices that name no
  /// layer, and layers not loaded, find nothing.
  std::vector<int> Meeting(const host::RegionBounds& bounds, const std::vector<int>& layers) const;
  /// Entries in the loaded trees.
  std::size_t Size() const;

 private:
  struct Tree;
  struct Layers;
  std::unique_ptr<Layers> layers_;
};

}  // namespace parvex::drawing
