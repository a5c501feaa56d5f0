#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// Axis-aligned bounds of a region, in drawing coordinates.
struct RegionBounds {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

/// A search region of the drawing: an axis-aligned rectangle. A scan given a region delivers
/// every object whose bounding box meets it (touching counts).
class Region {
 public:
  virtual ~Region() = default;
  virtual void SetCorner1(const ICadCoor& corner) = 0;
  virtual void SetCorner2(const ICadCoor& corner) = 0;
  /// Widens the region by dx on both sides in X and dy on both sides in Y.
  virtual void Inflate(double dx, double dy) = 0;
  virtual RegionBounds Bounds() const = 0;
};

}  // namespace parvex::host
