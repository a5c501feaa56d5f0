/*
 * Converts host coordinates to Clipper's integer grids and wraps Clipper's intersection and
 * offset, so that each refusal reaches the caller as a GeometryError carrying a Turkish text from
 * GeometryTexts. Both grid conversions share one range check against Clipper's hiRange; the
 * intersection grid rounds to micrometres, and the offset grid cuts off toward zero at
 * millimetres.
 */
#include "geometry/ClipperPaths.h"

#include <cmath>

#include "geometry/GeometryError.h"
#include "geometry/GeometryTexts.h"

namespace parvex::geometry {
namespace {

// Clipper's full range for 64-bit coordinates.
constexpr double kGridLimit = static_cast<double>(ClipperLib::hiRange);

// The check runs on the scaled value, so a finite coordinate whose product becomes infinite or
// passes hiRange is refused before the cast. `value` only appears in the message.
ClipperLib::cInt CheckedGridValue(double value, double scaled) {
  if (!std::isfinite(scaled) || std::fabs(scaled) > kGridLimit) {
    throw GeometryError(text::kCoordinateOutOfRange.arg(value, 0, 'g', 17));
  }
  return static_cast<ClipperLib::cInt>(scaled);
}

}  // namespace

// std::round takes halves away from zero, so +2.5 grid units become 3 and -2.5 become -3.
ClipperLib::cInt ToMicrometreGrid(double value) {
  return CheckedGridValue(value, std::round(value * kClipperScale));
}

ClipperLib::cInt ToMillimetreGrid(double value) {
  return CheckedGridValue(value, std::trunc(value * kOffsetScale));
}

ClipperLib::Paths IntersectPaths(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip) {
  ClipperLib::Paths solution;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    // Both inputs are read even-odd, so a hole inside an outer ring is removed whatever its
    // orientation. A false return and a clipperException both end as GeometryError.
    if (!clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd,
                         ClipperLib::pftEvenOdd)) {
      throw GeometryError(text::kIntersectionFailed);
    }
  } catch (const ClipperLib::clipperException& e) {
    throw GeometryError(text::kIntersectionFailedBecause.arg(e.what()));
  }
  return solution;
}

std::optional<ClipperLib::JoinType> OffsetJoinType(int kind) {
  switch (kind) {
    case 1:
      return ClipperLib::jtRound;
    case 2:
      return ClipperLib::jtMiter;
    case 3:
      return ClipperLib::jtSquare;
    default:
      return std::nullopt;
  }
}

ClipperLib::Paths OffsetPath(const ClipperLib::Path& ring, ClipperLib::JoinType join,
                             double delta) {
  // A NaN or infinite delta is refused before Clipper sees it; the message shows the delta as
  // given.
  if (!std::isfinite(delta)) {
    throw GeometryError(text::kOffsetNotANumber.arg(delta));
  }
  ClipperLib::Paths solution;
  try {
    ClipperLib::ClipperOffset offset(kOffsetMiterLimit, kOffsetArcTolerance);
    offset.AddPath(ring, join, ClipperLib::etClosedPolygon);
    offset.Execute(solution, delta);
  } catch (const ClipperLib::clipperException& e) {
    throw GeometryError(text::kOffsetFailed.arg(e.what()));
  }
  return solution;
}

}  // namespace parvex::geometry
