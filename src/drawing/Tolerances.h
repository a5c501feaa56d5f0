#pragma once

/// \file
/// The drawing engine's tolerances, in drawing units (metres).
namespace parvex::drawing {

/// "On the line": a point this close to an edge lies on it. Also the half width of the square
/// that `RegionAtPoint` makes and the distance within which `CommonBoundary` takes two
/// boundaries as shared.
inline constexpr double kLineTolerance = 0.01;

/// Two coordinates closer than this in X and in Y are the same point (the micrometre grid of the
/// polygon operations). Also the width of the boundary that counts as inside an outline.
inline constexpr double kEqualTolerance = 1e-6;

}  // namespace parvex::drawing
