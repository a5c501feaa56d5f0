#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

class CadMath {
 public:
  virtual ~CadMath() = default;
  /// Plane distance of two coordinates.
  virtual double Distance(const ICadCoor& a, const ICadCoor& b, int mode = 0) const = 0;
  virtual Ref<ICadCoor> MidPoint(const ICadCoor& a, const ICadCoor& b) const = 0;
  /// The point at `distance` from a towards b, moved `offset` to the right of that direction.
  virtual Ref<ICadCoor> PointAlong(const ICadCoor& a, const ICadCoor& b, double distance,
                                   double offset) const = 0;
};

}  // namespace parvex::host
