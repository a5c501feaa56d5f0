#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// What an interactive pick delivered.
class PickHolder {
 public:
  virtual ~PickHolder() = default;
  virtual int Count() const = 0;
  /// Copies the picked object at a 0-based index into the holder. \throws HostError.
  virtual void GetPicked(int index, ICadObj& holder) const = 0;
  /// Drawing position of the picked object. \throws HostError.
  virtual int GetPickedPosition(int index) const = 0;
};

}  // namespace parvex::host
