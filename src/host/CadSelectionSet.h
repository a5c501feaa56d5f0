#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// The host's current selection. Held by the module, read by no operation.
class CadSelectionSet {
 public:
  virtual ~CadSelectionSet() = default;
  virtual int Count() const = 0;
};

}  // namespace parvex::host
