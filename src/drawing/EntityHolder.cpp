/*
 * Implements the object holder the host sees. It either owns a copy of an object's data or reads
 * the object in place inside a Document, and Data() hides which of the two it is doing. View
 * registers the holder with the document once per document. KeepCopy turns the view into an own
 * copy, and StopViewing unregisters the holder; the destructor and assignment also run
 * StopViewing. The geometric getters read Data(): areas combine the main path with the extra outer
 * rings and subtract the holes, and circles use the first vertex as their centre.
 */
#include "drawing/EntityHolder.h"

#include <cmath>
#include <numbers>

#include "drawing/ComplexPoly.h"
#include "drawing/Coor.h"
#include "drawing/DrawingTexts.h"
#include "drawing/PathGeometry.h"
#include "drawing/Pline.h"
#include "drawing/SearchRegion.h"
#include "drawing/SpatialIndex.h"
#include "drawing/Tolerances.h"

namespace parvex::drawing {

namespace {

host::HostError Foreign() { return host::HostError(text::kForeignObject); }

}  // namespace

EntityHolder::EntityHolder(const EntityHolder& other)
    : host::ICadObj(other),
      data_(other.Data()),
      filled_(other.filled_),
      position_(other.position_) {}

EntityHolder& EntityHolder::operator=(const EntityHolder& other) {
  if (this != &other) {
    // The copy is made before anything changes, so an exception while copying leaves this holder
    // reading and registered as before.
    ObjectData copy = other.Data();
    StopViewing();
    data_ = std::move(copy);
    filled_ = other.filled_;
    position_ = other.position_;
  }
  return *this;
}

EntityHolder::~EntityHolder() { StopViewing(); }

// data_ is left untouched, so afterwards Data() returns whatever was last owned; KeepCopy copies
// the viewed object before calling this.
void EntityHolder::StopViewing() {
  if (document_ != nullptr) document_->RemoveViewer(this);
  document_ = nullptr;
  view_ = nullptr;
}

void EntityHolder::Fill(const ObjectData& data, int position) {
  // Filling with the very object being read just turns the view into an own copy; otherwise the
  // view is dropped and the data is copied.
  if (view_ == &data) {
    KeepCopy();
  } else {
    StopViewing();
    data_ = data;
  }
  filled_ = true;
  position_ = position;
}

void EntityHolder::View(const Document& document, int position) {
  const ObjectData* object = document.ObjectAt(position);
  // The lookup comes first, so an empty position throws with the holder unchanged.
  if (object == nullptr) {
    throw host::HostError(text::kNoObjectAt.arg(position));
  }
  // Registration happens once per document; reading another position in the same document only
  // moves view_.
  if (document_ != &document) {
    StopViewing();
    document.AddViewer(this);
    document_ = &document;
  }
  view_ = object;
  filled_ = true;
  position_ = position;
}

void EntityHolder::KeepCopy() {
  if (view_ == nullptr) return;
  data_ = *view_;
  StopViewing();
}

const EntityHolder& OwnHolder(const host::ICadObj& object) {
  if (auto* own = dynamic_cast<const EntityHolder*>(&object)) return *own;
  throw Foreign();
}

EntityHolder& OwnHolder(host::ICadObj& object) {
  if (auto* own = dynamic_cast<EntityHolder*>(&object)) return *own;
  throw Foreign();
}

bool EntityHolder::IsArea() const {
  const ObjectData& d = Data();
  return (d.kind == host::kPolylineKind && d.IsClosed()) || d.kind == host::kSheetKind;
}

void EntityHolder::NeedVertices() const {
  const ObjectData& d = Data();
  // An unfilled holder reports itself as empty even though data_ exists; a filled holder without
  // vertices is named in the message.
  if (!filled_ || d.path.empty()) {
    throw host::HostError(filled_ ? text::kObjectWithoutVertices.arg(d.name) : text::kEmptyHolder);
  }
}

int EntityHolder::GetIntProperty(int which) const {
  const ObjectData& d = Data();
  switch (which) {
    case 0:
      return d.colour;
    case 1:
      return d.flags;
    case 2:
      return d.int_property;
    default:
      throw host::HostError(text::kUnknownIntProperty.arg(which));
  }
}

host::Ref<host::ICadCoor> EntityHolder::GetCoor() const {
  const ObjectData& d = Data();
  NeedVertices();
  return Coor::Make(d.path.front());
}

host::Ref<host::ICadCoor> EntityHolder::GetCoor2() const {
  const ObjectData& d = Data();
  NeedVertices();
  return Coor::Make(d.path.back());
}

double EntityHolder::GetArea() const {
  const ObjectData& d = Data();
  if (!IsArea() || d.path.empty()) return 0;
  // Example: a main path of signed area -100, one extra outer of 20 and one hole of 10 give
  // 100+20-10=110, returned as -110. The orientation of outers and holes does not matter, since
  // only their magnitudes are used.
  const double first = SignedArea(d.path);
  double area = std::abs(first);
  for (const Path& ring : d.outers) area += std::abs(SignedArea(ring));
  for (const Path& ring : d.holes) area -= std::abs(SignedArea(ring));
  return first < 0 ? -area : area;
}

// The mode is ignored. A closed polyline takes the area branch first, so only open polylines reach
// the open-path case below.
double EntityHolder::GetLength(int) const {
  const ObjectData& d = Data();
  if (IsArea()) {
    double length = PathLength(d.path, true);
    for (const Path& ring : d.outers) length += PathLength(ring, true);
    return length;
  }
  switch (d.kind) {
    case host::kLineKind:
    case host::kPolylineKind:
      return PathLength(d.path, false);
    case host::kCircleKind:
      return 2 * std::numbers::pi * std::abs(d.radius);
    default:
      return 0;
  }
}

double EntityHolder::GetMeasure() const {
  const ObjectData& d = Data();
  if (!IsArea()) return GetLength();
  double length = GetLength();
  for (const Path& ring : d.holes) length += PathLength(ring, true);
  return length;
}

host::Ref<host::Region> EntityHolder::GetRegion() const {
  NeedVertices();
  return std::make_shared<SearchRegion>(*ObjectBounds(Data()));
}

host::Ref<host::ICadPline> EntityHolder::GetPline() const {
  const ObjectData& d = Data();
  return std::make_shared<Pline>(d.path, IsArea());
}

host::Ref<host::ICadComplexPoly> EntityHolder::GetComplexPoly() const {
  const ObjectData& d = Data();
  auto poly = std::make_shared<ComplexPoly>();
  if (!d.path.empty()) poly->OuterCollection().AddPath(d.path);
  for (const Path& ring : d.outers) poly->OuterCollection().AddPath(ring);
  for (const Path& ring : d.holes) poly->HoleCollection().AddPath(ring);
  return poly;
}

bool EntityHolder::ContainsPoint(const host::ICadCoor& point) const {
  const ObjectData& d = Data();
  const Vertex p = VertexOf(point);
  if (d.kind == host::kCircleKind && !d.path.empty()) {
    const Vertex c = d.path.front();
    // Example: with centre (0,0) and radius 5, the point (3,4) lies at distance 5 and is inside. A
    // negative radius counts by its magnitude.
    return std::hypot(p.x - c.x, p.y - c.y) <= std::abs(d.radius) + kEqualTolerance;
  }
  if (!IsArea() || d.path.empty()) return false;
  bool in_outer = PointInRing(d.path, p, kEqualTolerance);
  for (std::size_t i = 0; !in_outer && i < d.outers.size(); ++i) {
    in_outer = PointInRing(d.outers[i], p, kEqualTolerance);
  }
  if (!in_outer) return false;
  for (const Path& hole : d.holes) {
    // The boundary-0 ring test combined with the tolerance check means a point on a hole's edge
    // stays inside the area.
    if (PointInRing(hole, p, 0) && !PointOnPath(hole, p, true, kEqualTolerance)) return false;
  }
  return true;
}

}  // namespace parvex::drawing
