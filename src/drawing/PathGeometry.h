#pragma once

#include <optional>

#include "drawing/Document.h"
#include "host/Region.h"

/// \file
/// Plain geometry on vertex lists, in host coordinates (X north, Y east). A ring is a path read
/// as closed; a repeated closing vertex changes nothing.
namespace parvex::drawing {

/// The ring without a repeated closing vertex.
Path OpenRing(const Path& ring);

/// Shoelace area over (X, Y): positive for a ring that runs clockwise on the map (north up,
/// east right). Computed relative to the first vertex, so large coordinates keep their precision.
double SignedArea(const Path& ring);

/// Length along the vertices; with `closed` the edge from the last vertex back to the first is
/// added.
double PathLength(const Path& path, bool closed);

/// Area centroid of a ring; the vertex mean when its area is zero. \pre the path is not empty.
Vertex RingCentroid(const Path& ring);

/// Whether `p` lies inside the ring or within `boundary` of its edges.
bool PointInRing(const Path& ring, Vertex p, double boundary = 0);

/// Distance from `p` to the segment a-b.
double SegmentDistance(Vertex p, Vertex a, Vertex b);

/// Whether `p` lies within `tolerance` of an edge of the path; with `closed` the closing edge
/// counts too. A one-vertex path is tested against its vertex.
bool PointOnPath(const Path& path, Vertex p, bool closed, double tolerance);

/// Axis-aligned bounds of a path; none when it is empty.
std::optional<host::RegionBounds> PathBounds(const Path& path);

/// The point at `distance` along the path, moved `offset` to the right of the direction of
/// travel; none when the distance lies outside [0, length] or the path has no vertex.
std::optional<Vertex> PointAlongPath(const Path& path, double distance, double offset);

/// The point at `distance` from a towards b, moved `offset` to the right of that direction.
/// \pre a and b differ.
Vertex PointAlongSegment(Vertex a, Vertex b, double distance, double offset);

/// Whether two vertices are the same to the micrometre.
bool SamePoint(Vertex a, Vertex b);

}  // namespace parvex::drawing
