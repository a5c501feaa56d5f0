#pragma once

#include "host/CadMath.h"

namespace parvex::drawing {

/// Plane distances and points of the drawing.
class DrawingMath : public host::CadMath {
 public:
  double Distance(const host::ICadCoor& a, const host::ICadCoor& b, int mode = 0) const override;
  host::Ref<host::ICadCoor> MidPoint(const host::ICadCoor& a,
                                     const host::ICadCoor& b) const override;
  /// Right of the direction a→b on the map (X north, Y east). \throws host::HostError when a
  /// and b are the same point (no direction).
  host::Ref<host::ICadCoor> PointAlong(const host::ICadCoor& a, const host::ICadCoor& b,
                                       double distance, double offset) const override;
};

}  // namespace parvex::drawing
