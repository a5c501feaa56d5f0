#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// A polygon with holes: outer rings and hole rings.
class ICadComplexPoly {
 public:
  virtual ~ICadComplexPoly() = default;
  virtual Ref<ICadPolyCollection> OuterRings() = 0;
  virtual Ref<ICadPolyCollection> HoleRings() = 0;
};

}  // namespace parvex::host
