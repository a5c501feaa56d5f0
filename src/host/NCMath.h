#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

class NCMath {
 public:
  virtual ~NCMath() = default;
  /// Plane distance of two coordinates.
  virtual double Distance(const INCCoor& a, const INCCoor& b, int mode = 0) const = 0;
  virtual Ref<INCCoor> MidPoint(const INCCoor& a, const INCCoor& b) const = 0;
  /// The point at `distance` from a towards b, moved `offset` to the right of that direction.
  virtual Ref<INCCoor> PointAlong(const INCCoor& a, const INCCoor& b, double distance,
                                  double offset) const = 0;
};

}  // namespace parvex::host
