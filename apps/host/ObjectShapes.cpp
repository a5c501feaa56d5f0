/*
 * Turns a drawing object into what the canvas and panels need: a kind name for the user, whether
 * it counts as an area, and the box it covers. For text, TextCorners estimates a rotated box from
 * height, character count and justification. ShownBounds grows a box over those corners with
 * Extend; every other object takes its box from ObjectBounds.
 */
#include "ObjectShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/SpatialIndex.h"
#include "host/HostTypes.h"

namespace parvex::desktop {

QString KindName(const drawing::ObjectData& object) {
  switch (object.kind) {
    case host::kPointKind:
      return QStringLiteral("point");
    case host::kLineKind:
      return QStringLiteral("line");
    case host::kCircleKind:
      return QStringLiteral("circle");
    case host::kTextKind:
      return QStringLiteral("text");
    case host::kPolylineKind:
      return object.IsClosed() ? QStringLiteral("closed outline") : QStringLiteral("polyline");
    case host::kSheetKind:
      return QStringLiteral("sheet-index object");
    default:
      return QStringLiteral("object of kind %1").arg(object.kind);
  }
}

bool IsArea(const drawing::ObjectData& object) {
  return object.kind == host::kSheetKind ||
         (object.kind == host::kPolylineKind && object.IsClosed());
}

std::array<drawing::Vertex, 4> TextCorners(const drawing::ObjectData& text) {
  const drawing::Vertex at = text.path.empty() ? drawing::Vertex{} : text.path.front();
  const double h = std::abs(text.height);
  // Width is the height times kAdvanceShare times the character count, counting at least one
  // character: height 2 and "AB" give 2 × 0.8 × 2 = 3.2.
  const double w =
      h * kAdvanceShare * static_cast<double>(std::max<qsizetype>(1, text.text.Get().size()));
  // Box in text coordinates (u along the baseline to the east, v up to the north).
  double u0 = 0, v0 = 0;
  // Only "C", in any case, centres the box on the position; any other justification leaves the
  // position at the lower-left corner.
  if (text.justification.Get().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
    u0 = -w / 2;
    v0 = -h / 2;
  }
  const double a = text.angle * std::numbers::pi / 180.0;
  const double cos_a = std::cos(a), sin_a = std::sin(a);
  // Rotates (u, v) by the angle and adds it to the position, putting north into x and east into y;
  // at 90 degrees a baseline of length w runs w units north.
  auto corner = [&](double u, double v) {
    const double east = u * cos_a - v * sin_a;
    const double north = u * sin_a + v * cos_a;
    return drawing::Vertex{at.x + north, at.y + east};
  };
  return {corner(u0, v0), corner(u0 + w, v0), corner(u0 + w, v0 + h), corner(u0, v0 + h)};
}

std::optional<host::RegionBounds> ShownBounds(const drawing::ObjectData& object) {
  // A text with no vertices falls through to ObjectBounds.
  if (object.kind == host::kTextKind && !object.path.empty()) {
    std::optional<host::RegionBounds> box;
    for (const drawing::Vertex& v : TextCorners(object)) Extend(box, {v.x, v.y, v.x, v.y});
    return box;
  }
  return drawing::ObjectBounds(object);
}

bool Contains(const host::RegionBounds& outer, const host::RegionBounds& inner) {
  return inner.min_x >= outer.min_x && inner.max_x <= outer.max_x && inner.min_y >= outer.min_y &&
         inner.max_y <= outer.max_y;
}

void Extend(std::optional<host::RegionBounds>& bounds, const host::RegionBounds& more) {
  // An empty box simply takes the new one, so growing can start from nullopt.
  if (!bounds) {
    bounds = more;
    return;
  }
  bounds->min_x = std::min(bounds->min_x, more.min_x);
  bounds->min_y = std::min(bounds->min_y, more.min_y);
  bounds->max_x = std::max(bounds->max_x, more.max_x);
  bounds->max_y = std::max(bounds->max_y, more.max_y);
}

}  // namespace parvex::desktop
