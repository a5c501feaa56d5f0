/*
 * Compares X and Y only, through SamePoint; Z plays no part.
 */
#include "drawing/Coor.h"

#include "drawing/PathGeometry.h"

namespace parvex::drawing {

bool Coor::IsEqual(const host::ICadCoor& other) const {
  return SamePoint(Vertex{x_, y_}, VertexOf(other));
}

}  // namespace parvex::drawing
