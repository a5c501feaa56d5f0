/*
 * Plane geometry for the host over ICadCoor values. `Distance` ignores Z and its mode argument.
 * `MidPoint` averages all three coordinates, and `PointAlong` hands off to `PointAlongSegment`
 * once two distinct points fix a direction.
 */
#include "drawing/DrawingMath.h"

#include <cmath>

#include "drawing/Coor.h"
#include "drawing/DrawingTexts.h"
#include "drawing/PathGeometry.h"

namespace parvex::drawing {

double DrawingMath::Distance(const host::ICadCoor& a, const host::ICadCoor& b, int) const {
  // Only X and Y count: (0,0,7) and (3,4,0) are 5 apart.
  return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY());
}

host::Ref<host::ICadCoor> DrawingMath::MidPoint(const host::ICadCoor& a,
                                                const host::ICadCoor& b) const {
  return std::make_shared<Coor>((a.GetX() + b.GetX()) / 2, (a.GetY() + b.GetY()) / 2,
                                (a.GetZ() + b.GetZ()) / 2);
}

host::Ref<host::ICadCoor> DrawingMath::PointAlong(const host::ICadCoor& a, const host::ICadCoor& b,
                                                  double distance, double offset) const {
  const Vertex va = VertexOf(a), vb = VertexOf(b);
  // Coinciding points give no direction along which to measure, so they are refused.
  if (va == vb) {
    throw host::HostError(text::kDirectionNeedsTwoPoints);
  }
  return Coor::Make(PointAlongSegment(va, vb, distance, offset));
}

}  // namespace parvex::drawing
