#pragma once

#include <vector>

#include "drawing/Document.h"
#include "host/ICadPolyCollection.h"

namespace parvex::drawing {

class Pline;

/// Rings of one side of a complex polygon. Items are the rings themselves.
class PolyCollection : public host::ICadPolyCollection {
 public:
  int Count() const override { return static_cast<int>(rings_.size()); }
  /// The ring itself. An empty collection gives a new empty ring (area 0) for index 0, so that
  /// an empty intersection reads as "no area" rather than as a failure.
  host::Ref<host::ICadPline> Item(int index) const override;
  /// Adds a copy of the polyline as a ring (a repeated closing vertex is dropped).
  void Add(const host::ICadPline& ring) override;
  void AddPath(const Path& ring);
  /// The rings' vertices.
  std::vector<Path> Paths() const;

 private:
  std::vector<std::shared_ptr<Pline>> rings_;
};

}  // namespace parvex::drawing
