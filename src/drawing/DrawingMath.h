#pragma once

#include "host/NCMath.h"

namespace parvex::drawing {

/// Plane distances and points of the drawing.
class DrawingMath : public host::NCMath {
 public:
  double Distance(const host::INCCoor& a, const host::INCCoor& b, int mode = 0) const override;
  host::Ref<host::INCCoor> MidPoint(const host::INCCoor& a, const host::INCCoor& b) const override;
  /// Right of the direction a→b on the map (X north, Y east). \throws host::HostError when a
  /// and b are the same point (no direction).
  host::Ref<host::INCCoor> PointAlong(const host::INCCoor& a, const host::INCCoor& b,
                                      double distance, double offset) const override;
};

}  // namespace parvex::drawing
