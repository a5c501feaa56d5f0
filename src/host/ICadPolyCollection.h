#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// The rings of one side (outer rings or holes) of a complex polygon.
class ICadPolyCollection {
 public:
  virtual ~ICadPolyCollection() = default;
  virtual int Count() const = 0;
  /// The ring itself (changes to it change the collection). An empty collection gives an empty
  /// ring (area 0, not part of the collection) for index 0. \throws HostError out of range.
  virtual Ref<ICadPline> Item(int index) const = 0;
  /// Adds a copy of the polyline.
  virtual void Add(const ICadPline& ring) = 0;
};

}  // namespace parvex::host
