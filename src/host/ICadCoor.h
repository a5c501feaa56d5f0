#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// A coordinate of the drawing: X is the northing, Y the easting, Z the height.
class ICadCoor {
 public:
  virtual ~ICadCoor() = default;
  virtual double GetX() const = 0;
  virtual void SetX(double x) = 0;
  virtual double GetY() const = 0;
  virtual void SetY(double y) = 0;
  virtual double GetZ() const = 0;
  virtual void SetZ(double z) = 0;
  /// A new coordinate with the same values.
  virtual Ref<ICadCoor> Clone() const = 0;
  /// True when both points are the same to the micrometre (X and Y; Z is not compared).
  virtual bool IsEqual(const ICadCoor& other) const = 0;
};

}  // namespace parvex::host
