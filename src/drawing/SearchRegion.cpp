/*
 * Keeps the two corners as given and the total inflation separately, and sorts them out only when
 * Bounds is read. Corners can therefore be set in any order, and inflations add up.
 */
#include "drawing/SearchRegion.h"

#include <algorithm>

#include "host/ICadCoor.h"

namespace parvex::drawing {

SearchRegion::SearchRegion(const host::RegionBounds& bounds)
    : x1_(bounds.min_x), y1_(bounds.min_y), x2_(bounds.max_x), y2_(bounds.max_y) {}

void SearchRegion::SetCorner1(const host::ICadCoor& corner) {
  x1_ = corner.GetX();
  y1_ = corner.GetY();
}

void SearchRegion::SetCorner2(const host::ICadCoor& corner) {
  x2_ = corner.GetX();
  y2_ = corner.GetY();
}

void SearchRegion::Inflate(double dx, double dy) {
  grow_x_ += dx;
  grow_y_ += dy;
}

host::RegionBounds SearchRegion::Bounds() const {
  host::RegionBounds b{std::min(x1_, x2_) - grow_x_, std::min(y1_, y2_) - grow_y_,
                       std::max(x1_, x2_) + grow_x_, std::max(y1_, y2_) + grow_y_};
  // A shrink past the centre collapses that axis to its midpoint; for example, X from 0 to 10
  // inflated by -7 gives 7 to 3, which becomes 5 to 5.
  if (b.min_x > b.max_x) b.min_x = b.max_x = (b.min_x + b.max_x) / 2;
  if (b.min_y > b.max_y) b.min_y = b.max_y = (b.min_y + b.max_y) / 2;
  return b;
}

}  // namespace parvex::drawing
