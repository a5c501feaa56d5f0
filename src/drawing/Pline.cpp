/*
 * Implements the host polyline over a plain vertex list. Area, length, centroid, containment and
 * distance are handed to the path geometry functions, and clipping goes to ClipRingByRing or
 * ClipPathByRing. Whether the polyline counts as closed comes from the ring flag or from a
 * repeated end vertex, and that choice decides which clip is used and what kind of pieces come
 * back.
 */
#include "drawing/Pline.h"

#include <algorithm>

#include "drawing/ClipPieceList.h"
#include "drawing/Coor.h"
#include "drawing/DrawingTexts.h"
#include "drawing/GeosContext.h"
#include "drawing/PathGeometry.h"
#include "drawing/SearchRegion.h"
#include "drawing/Tolerances.h"

namespace parvex::drawing {

Path PathOf(const host::ICadPline& pline) {
  // The engine's own polylines give back their path directly, with no coordinate object made per
  // vertex.
  if (auto* own = dynamic_cast<const Pline*>(&pline)) return own->GetPath();
  Path path;
  const int n = pline.VertexCount();
  path.reserve(n);
  for (int i = 0; i < n; ++i) path.push_back(VertexOf(*pline.GetVertex(i)));
  return path;
}

bool IsRing(const host::ICadPline& pline) { return pline.IsClosed(); }

void Pline::CheckIndex(int index) const {
  if (index < 0 || index >= VertexCount()) {
    throw host::HostError(text::kVertexOutOfRange.arg(index).arg(VertexCount()));
  }
}

host::Ref<host::ICadCoor> Pline::GetVertex(int index) const {
  CheckIndex(index);
  return Coor::Make(path_[index]);
}

void Pline::SetVertex(int index, const host::ICadCoor& vertex) {
  CheckIndex(index);
  path_[index] = VertexOf(vertex);
}

void Pline::AddVertex(const host::ICadCoor& vertex) { path_.push_back(VertexOf(vertex)); }

void Pline::Reverse() { std::reverse(path_.begin(), path_.end()); }

void Pline::SetOrientation(int orientation) {
  const double area = drawing::SignedArea(path_);
  // A positive area means map-clockwise, so -1 reverses only a negative area; for example, area
  // -12 with orientation -1 becomes +12. A zero area matches neither test.
  if ((orientation == -1 && area < 0) || (orientation == 1 && area > 0)) Reverse();
}

double Pline::SignedArea() const { return drawing::SignedArea(path_); }

// Both mode arguments are ignored, and the closing edge is never counted, even for a ring.
double Pline::GetLength(int, int) const { return PathLength(path_, false); }

host::Ref<host::ICadCoor> Pline::Centroid() const {
  if (path_.empty()) throw host::HostError(text::kEmptyPolylineCentroid);
  return Coor::Make(RingCentroid(path_));
}

bool Pline::ContainsPoint(const host::ICadCoor& point) const {
  return PointInRing(path_, VertexOf(point), kEqualTolerance);
}

bool Pline::IsPointOnLine(int mode, const host::ICadCoor& point) const {
  return PointOnPath(path_, VertexOf(point), mode == -1, kLineTolerance);
}

bool Pline::PointAtDistance(double distance, double offset, int, host::ICadCoor& out) const {
  const auto point = PointAlongPath(path_, distance, offset);
  // When the distance falls outside the path, out is left untouched.
  if (!point) return false;
  out.SetX(point->x);
  out.SetY(point->y);
  return true;
}

host::Ref<host::PieceList> Pline::ClipByPolygon(const host::ICadPline& polygon, int) const {
  const Path clip = PathOf(polygon);
  if (IsClosed()) return std::make_shared<ClipPieceList>(ClipRingByRing(path_, clip), true);
  return std::make_shared<ClipPieceList>(ClipPathByRing(path_, clip), false);
}

host::Ref<host::Region> Pline::GetRegion() const {
  const auto bounds = PathBounds(path_);
  if (!bounds) throw host::HostError(text::kEmptyPolylineRegion);
  return std::make_shared<SearchRegion>(*bounds);
}

bool Pline::IsClosed() const {
  // More than two vertices are required, so A, B, A counts as closed but A, A does not.
  return ring_ || (path_.size() > 2 && SamePoint(path_.front(), path_.back()));
}

}  // namespace parvex::drawing
