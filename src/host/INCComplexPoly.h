#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// A polygon with holes: outer rings and hole rings.
class INCComplexPoly {
 public:
  virtual ~INCComplexPoly() = default;
  virtual Ref<INCPolyCollection> OuterRings() = 0;
  virtual Ref<INCPolyCollection> HoleRings() = 0;
};

}  // namespace parvex::host
