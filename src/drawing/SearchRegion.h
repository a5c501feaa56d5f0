#pragma once

#include "host/Region.h"

namespace parvex::drawing {

/// A search region: the axis-aligned rectangle spanned by two corners. A scan given a region
/// delivers every object whose bounding box meets the rectangle, edges and corners included.
class SearchRegion : public host::Region {
 public:
  SearchRegion() = default;
  explicit SearchRegion(const host::RegionBounds& bounds);
  void SetCorner1(const host::ICadCoor& corner) override;
  void SetCorner2(const host::ICadCoor& corner) override;
  /// Moves both X edges out by dx and both Y edges by dy (negative values shrink, never past the
  /// centre).
  void Inflate(double dx, double dy) override;
  host::RegionBounds Bounds() const override;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double grow_x_ = 0, grow_y_ = 0;
};

}  // namespace parvex::drawing
