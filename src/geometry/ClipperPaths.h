#pragma once

#include <polyclipping/clipper.hpp>

#include <optional>

/// \file
/// The integer side of the polygon operations: host coordinates on an integer grid, and the
/// intersection and offset of Clipper paths. A path is one ring without a repeated closing
/// vertex; X comes from the host X (northing), Y from the host Y (easting).
namespace parvex::geometry {

/// Grid of the intersection: one unit is a micrometre.
inline constexpr double kClipperScale = 1000000.0;
/// Grid of the offset: one unit is a millimetre.
inline constexpr double kOffsetScale = 1000.0;
/// Miter limit of the offset (in multiples of the distance).
inline constexpr double kOffsetMiterLimit = 2.0;
/// Largest deviation of a rounded corner from the true arc, in grid units (0.25 mm).
inline constexpr double kOffsetArcTolerance = 0.25;

/// The micrometre grid value of a coordinate: the integer nearest to value × kClipperScale.
/// \throws GeometryError for a value that is not finite or lies outside the grid's range.
ClipperLib::cInt ToMicrometreGrid(double value);

/// The millimetre grid value of a coordinate: value × kOffsetScale with the fraction cut off
/// toward zero (1234.5678 → 1234567).
/// \throws GeometryError for a value that is not finite or lies outside the grid's range.
ClipperLib::cInt ToMillimetreGrid(double value);

/// The common area of two sets of closed rings, each read with the even-odd rule. Outer rings of
/// the result have a positive `ClipperLib::Area`, holes a negative one. Rings that only touch
/// give no area.
/// \throws GeometryError when a coordinate lies outside the library's range.
ClipperLib::Paths IntersectPaths(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip);

/// The join of an offset's kind argument: 1 round, 2 miter, 3 square; none for any other kind.
std::optional<ClipperLib::JoinType> OffsetJoinType(int kind);

/// One closed ring grown by `delta` grid units (shrunk when negative) with the given join, a
/// miter limit of kOffsetMiterLimit and an arc tolerance of kOffsetArcTolerance. The ring's
/// orientation does not matter.
/// \throws GeometryError for a delta that is not finite or a coordinate out of range.
ClipperLib::Paths OffsetPath(const ClipperLib::Path& ring, ClipperLib::JoinType join, double delta);

}  // namespace parvex::geometry
