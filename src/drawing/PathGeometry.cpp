/*
 * Plain planar helpers on paths of vertices: area and orientation, length, centroid, distances,
 * containment, bounds and walking a distance along a path. Area and centroid sums are taken
 * relative to the first vertex. A ring may or may not repeat its first vertex at the end; the
 * zero-length closing edge this adds changes none of these results.
 */
#include "drawing/PathGeometry.h"

#include <algorithm>
#include <cmath>

#include "drawing/Tolerances.h"

namespace parvex::drawing {

bool SamePoint(Vertex a, Vertex b) {
  // A hair above the micrometre so that values stored as decimal micrometres compare equal.
  constexpr double kLimit = kEqualTolerance * (1 + 1e-9);
  // Points are compared per axis, not by distance, so a point one tolerance off in both X and Y
  // still counts as the same.
  return std::abs(a.x - b.x) <= kLimit && std::abs(a.y - b.y) <= kLimit;
}

Path OpenRing(const Path& ring) {
  Path out = ring;
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

double SignedArea(const Path& ring) {
  const std::size_t n = ring.size();
  if (n < 3) return 0;
  const Vertex o = ring[0];
  double twice = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[(i + 1) % n];
    // Example: the square (0,0),(1,0),(1,1),(0,1) sums 0+1+1+0=2, giving area 1; the same vertices
    // in reverse order give -1.
    twice += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
  }
  return twice / 2;
}

double PathLength(const Path& path, bool closed) {
  double length = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  }
  if (closed && path.size() > 2) {
    length += std::hypot(path.front().x - path.back().x, path.front().y - path.back().y);
  }
  return length;
}

Vertex RingCentroid(const Path& ring) {
  const std::size_t n = ring.size();
  // Needs at least one vertex, since ring[0] is read unconditionally.
  const Vertex o = ring[0];
  double twice_area = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double ax = ring[i].x - o.x, ay = ring[i].y - o.y;
    const double bx = ring[(i + 1) % n].x - o.x, by = ring[(i + 1) % n].y - o.y;
    const double cross = ax * by - bx * ay;
    twice_area += cross;
    cx += (ax + bx) * cross;
    cy += (ay + by) * cross;
  }
  // Zero area, as with collinear points, falls back to the mean of the opened ring's vertices:
  // (0,0),(2,0) gives (1,0).
  if (std::abs(twice_area) > 1e-12) {
    return Vertex{o.x + cx / (3 * twice_area), o.y + cy / (3 * twice_area)};
  }
  const Path open = OpenRing(ring);
  double sx = 0, sy = 0;
  for (const Vertex& v : open) {
    sx += v.x - o.x;
    sy += v.y - o.y;
  }
  return Vertex{o.x + sx / open.size(), o.y + sy / open.size()};
}

double SegmentDistance(Vertex p, Vertex a, Vertex b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = 0;
  if (len2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool PointOnPath(const Path& path, Vertex p, bool closed, double tolerance) {
  if (path.empty()) return false;
  if (path.size() == 1) return std::hypot(p.x - path[0].x, p.y - path[0].y) <= tolerance;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (SegmentDistance(p, path[i - 1], path[i]) <= tolerance) return true;
  }
  return closed && path.size() > 2 && SegmentDistance(p, path.back(), path.front()) <= tolerance;
}

bool PointInRing(const Path& ring, Vertex p, double boundary) {
  const std::size_t n = ring.size();
  if (n == 0) return false;
  // A point within `boundary` of an edge counts as inside; with a boundary of 0, only exact edge
  // points do.
  if (PointOnPath(ring, p, true, boundary)) return true;
  if (n < 3) return false;
  bool inside = false;
  // Half-open crossing test: an edge counts only if it spans p's Y. This skips horizontal edges,
  // so b.y-a.y is never zero, and counts a vertex on the ray once.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x_cross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x_cross) inside = !inside;
    }
  }
  return inside;
}

std::optional<host::RegionBounds> PathBounds(const Path& path) {
  if (path.empty()) return std::nullopt;
  host::RegionBounds b{path[0].x, path[0].y, path[0].x, path[0].y};
  for (const Vertex& v : path) {
    b.min_x = std::min(b.min_x, v.x);
    b.min_y = std::min(b.min_y, v.y);
    b.max_x = std::max(b.max_x, v.x);
    b.max_y = std::max(b.max_y, v.y);
  }
  return b;
}

// Example: a=(0,0), b=(10,0), distance 3 and offset 2 give (3,2). The length is a divisor here, so
// a and b must differ.
Vertex PointAlongSegment(Vertex a, Vertex b, double distance, double offset) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
  // Right of a heading (ux, uy) on the map (X north, Y east) is (-uy, ux).
  return Vertex{a.x + ux * distance - uy * offset, a.y + uy * distance + ux * offset};
}

std::optional<Vertex> PointAlongPath(const Path& path, double distance, double offset) {
  if (path.empty() || distance < 0) return std::nullopt;
  double walked = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double edge = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    // Zero-length edges are skipped, and a distance exactly at a vertex lands on the earlier edge.
    // On (0,0),(3,0),(3,4), distance 3 gives (3,0) and distance 5 gives (3,2).
    if (edge > 0 && distance <= walked + edge) {
      return PointAlongSegment(path[i - 1], path[i], distance - walked, offset);
    }
    walked += edge;
  }
  // Past the last edge by less than rounding, or a path of one point at distance 0.
  if (distance <= walked + 1e-9) {
    // Returns the end of the last nonzero edge, with the offset applied across that edge; if all
    // points coincide, the last point is returned without offset.
    for (std::size_t i = path.size() - 1; i > 0; --i) {
      if (!(path[i] == path[i - 1])) {
        const double edge = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        return PointAlongSegment(path[i - 1], path[i], edge, offset);
      }
    }
    return path.back();
  }
  return std::nullopt;
}

}  // namespace parvex::drawing
