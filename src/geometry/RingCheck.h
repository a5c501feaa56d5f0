#pragma once

#include <vector>

/// \file
/// Whether a ring of an outline bounds an area: the judgement every operation makes before it
/// writes an outline's area or shape into the project.
namespace parvex::geometry {

/// A vertex in drawing coordinates.
struct RingVertex {
  double x = 0;
  double y = 0;
};

/// What is wrong with a ring.
enum class RingFault {
  kNone,
  kTooFewVertices,    ///< fewer than three distinct vertices
  kNoArea,            ///< every vertex on one straight line
  kSelfIntersecting,  ///< two of its edges cross, touch or run over each other
};

/// Judges a closed ring (a repeated closing vertex is allowed). Vertices closer than a
/// micrometre in X and in Y are one vertex. Edges that meet only where they follow each other
/// are sound; any other meeting, a touch at a vertex too, makes the ring self-intersecting, as
/// does an edge that turns back over the one before it (a spike).
RingFault CheckRing(const std::vector<RingVertex>& ring);

}  // namespace parvex::geometry
