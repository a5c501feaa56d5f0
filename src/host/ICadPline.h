#pragma once

#include "host/HostTypes.h"

namespace parvex::host {

/// A polyline of the host: an ordered list of vertices. Read as a ring where an area is meant
/// (area, centroid, point inside); a repeated closing vertex is allowed and changes nothing there.
class ICadPline {
 public:
  virtual ~ICadPline() = default;
  virtual int VertexCount() const = 0;
  /// A copy of the vertex at a 0-based index. \throws HostError for an index out of range.
  virtual Ref<ICadCoor> GetVertex(int index) const = 0;
  /// \throws HostError for an index out of range.
  virtual void SetVertex(int index, const ICadCoor& vertex) = 0;
  virtual void AddVertex(const ICadCoor& vertex) = 0;
  virtual void Clear() = 0;
  virtual void Reverse() = 0;
  /// With -1, brings the ring to clockwise order on the map (positive signed area); with 1,
  /// to counter-clockwise order. Other values change nothing.
  virtual void SetOrientation(int orientation) = 0;
  /// Shoelace area over (X, Y): positive for a ring running clockwise on the map.
  virtual double SignedArea() const = 0;
  /// Length along the vertices (the closing edge is not added).
  virtual double GetLength(int mode = 0, int mode2 = 0) const = 0;
  /// Area centroid of the ring (the vertex mean when the area is zero).
  virtual Ref<ICadCoor> Centroid() const = 0;
  /// Whether a point lies inside the ring or on its boundary.
  virtual bool ContainsPoint(const ICadCoor& point) const = 0;
  /// Whether a point lies on one of the polyline's edges within the host's line tolerance.
  /// With mode -1 the closing edge of a ring counts as well.
  virtual bool IsPointOnLine(int mode, const ICadCoor& point) const = 0;
  /// Puts into `out` the point at `distance` along the polyline, moved `offset` to its right.
  /// Returns false when the distance lies outside [0, length].
  virtual bool PointAtDistance(double distance, double offset, int mode, ICadCoor& out) const = 0;
  /// The pieces of this polyline inside a closed polygon: closed pieces for a closed polyline,
  /// open pieces for an open one.
  virtual Ref<PieceList> ClipByPolygon(const ICadPline& polygon, int mode) const = 0;
  virtual Ref<Region> GetRegion() const = 0;
  /// True when the first and last vertex are the same point, and for the ring of a closed
  /// outline (whose closing edge is implied). Clipping keeps closed pieces for a closed polyline.
  virtual bool IsClosed() const = 0;
};

}  // namespace parvex::host
