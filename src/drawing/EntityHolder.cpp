#include "drawing/EntityHolder.h"

#include <cmath>
#include <numbers>

#include "drawing/ComplexPoly.h"
#include "drawing/Coor.h"
#include "drawing/PathGeometry.h"
#include "drawing/Pline.h"
#include "drawing/SearchRegion.h"
#include "drawing/SpatialIndex.h"
#include "drawing/Tolerances.h"

namespace parvex::drawing {

namespace {

host::HostError Foreign() {
  return host::HostError(QStringLiteral("the object was not made by this drawing's host"));
}

}  // namespace

const EntityHolder& OwnHolder(const host::INetCadObj& object) {
  if (auto* own = dynamic_cast<const EntityHolder*>(&object)) return *own;
  throw Foreign();
}

EntityHolder& OwnHolder(host::INetCadObj& object) {
  if (auto* own = dynamic_cast<EntityHolder*>(&object)) return *own;
  throw Foreign();
}

bool EntityHolder::IsArea() const {
  return (data_.kind == host::kPolylineKind && data_.IsClosed()) || data_.kind == host::kSheetKind;
}

void EntityHolder::NeedVertices() const {
  if (!filled_ || data_.path.empty()) {
    throw host::HostError(filled_
                              ? QStringLiteral("the object \"%1\" has no vertices").arg(data_.name)
                              : QStringLiteral("the object holder is empty"));
  }
}

int EntityHolder::GetIntProperty(int which) const {
  switch (which) {
    case 0:
      return data_.colour;
    case 1:
      return data_.flags;
    case 2:
      return data_.int_property;
    default:
      throw host::HostError(QStringLiteral("unknown integer property %1").arg(which));
  }
}

host::Ref<host::INCCoor> EntityHolder::GetCoor() const {
  NeedVertices();
  return Coor::Make(data_.path.front());
}

host::Ref<host::INCCoor> EntityHolder::GetCoor2() const {
  NeedVertices();
  return Coor::Make(data_.path.back());
}

double EntityHolder::GetArea() const {
  if (!IsArea() || data_.path.empty()) return 0;
  const double first = SignedArea(data_.path);
  double area = std::abs(first);
  for (const Path& ring : data_.outers) area += std::abs(SignedArea(ring));
  for (const Path& ring : data_.holes) area -= std::abs(SignedArea(ring));
  return first < 0 ? -area : area;
}

double EntityHolder::GetLength(int) const {
  if (IsArea()) {
    double length = PathLength(data_.path, true);
    for (const Path& ring : data_.outers) length += PathLength(ring, true);
    return length;
  }
  switch (data_.kind) {
    case host::kLineKind:
    case host::kPolylineKind:
      return PathLength(data_.path, false);
    case host::kCircleKind:
      return 2 * std::numbers::pi * std::abs(data_.radius);
    default:
      return 0;
  }
}

double EntityHolder::GetMeasure() const {
  if (!IsArea()) return GetLength();
  double length = GetLength();
  for (const Path& ring : data_.holes) length += PathLength(ring, true);
  return length;
}

host::Ref<host::Region> EntityHolder::GetRegion() const {
  NeedVertices();
  return std::make_shared<SearchRegion>(*ObjectBounds(data_));
}

host::Ref<host::INCPline> EntityHolder::GetPline() const {
  return std::make_shared<Pline>(data_.path, IsArea());
}

host::Ref<host::INCComplexPoly> EntityHolder::GetComplexPoly() const {
  auto poly = std::make_shared<ComplexPoly>();
  if (!data_.path.empty()) poly->OuterCollection().AddPath(data_.path);
  for (const Path& ring : data_.outers) poly->OuterCollection().AddPath(ring);
  for (const Path& ring : data_.holes) poly->HoleCollection().AddPath(ring);
  return poly;
}

bool EntityHolder::ContainsPoint(const host::INCCoor& point) const {
  const Vertex p = VertexOf(point);
  if (data_.kind == host::kCircleKind && !data_.path.empty()) {
    const Vertex c = data_.path.front();
    return std::hypot(p.x - c.x, p.y - c.y) <= std::abs(data_.radius) + kEqualTolerance;
  }
  if (!IsArea() || data_.path.empty()) return false;
  bool in_outer = PointInRing(data_.path, p, kEqualTolerance);
  for (std::size_t i = 0; !in_outer && i < data_.outers.size(); ++i) {
    in_outer = PointInRing(data_.outers[i], p, kEqualTolerance);
  }
  if (!in_outer) return false;
  for (const Path& hole : data_.holes) {
    if (PointInRing(hole, p, 0) && !PointOnPath(hole, p, true, kEqualTolerance)) return false;
  }
  return true;
}

}  // namespace parvex::drawing
