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

/// An R-tree of object bounding boxes by drawing position. Changed entry by entry, so that a
/// drawing of many objects is never re-indexed for one change.
class SpatialIndex {
 public:
  /// Bulk-loads the boxes of `objects` (empty slots skipped).
  explicit SpatialIndex(const ObjectSlots& objects);
  ~SpatialIndex();
  SpatialIndex(const SpatialIndex&) = delete;
  SpatialIndex& operator=(const SpatialIndex&) = delete;

  void Insert(int position, const ObjectData& object);
  /// Removes the entry of an object as it was indexed (the same data as inserted).
  void Remove(int position, const ObjectData& object);
  /// Positions whose box meets `bounds` (touching counts), ascending.
  std::vector<int> Meeting(const host::RegionBounds& bounds) const;
  std::size_t Size() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace parvex::drawing
