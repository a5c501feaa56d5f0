#pragma once

#include "drawing/Document.h"
#include "host/ICadCoor.h"

namespace parvex::drawing {

/// A coordinate of the engine. X is the northing, Y the easting; Z is carried but not stored
/// in drawing objects (vertices are planar).
class Coor : public host::ICadCoor {
 public:
  Coor() = default;
  Coor(double x, double y, double z = 0) : x_(x), y_(y), z_(z) {}
  explicit Coor(Vertex v) : x_(v.x), y_(v.y) {}

  static host::Ref<host::ICadCoor> Make(Vertex v) { return std::make_shared<Coor>(v); }

  double GetX() const override { return x_; }
  void SetX(double x) override { x_ = x; }
  double GetY() const override { return y_; }
  void SetY(double y) override { y_ = y; }
  double GetZ() const override { return z_; }
  void SetZ(double z) override { z_ = z; }
  host::Ref<host::ICadCoor> Clone() const override { return std::make_shared<Coor>(x_, y_, z_); }
  /// Same point when X and Y each differ by at most a micrometre.
  bool IsEqual(const host::ICadCoor& other) const override;

 private:
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
};

/// The plane position of any host coordinate.
inline Vertex VertexOf(const host::ICadCoor& c) { return Vertex{c.GetX(), c.GetY()}; }

}  // namespace parvex::drawing
