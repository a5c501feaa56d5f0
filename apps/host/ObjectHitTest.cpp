/*
 * Hit testing for the canvas. ObjectsAt asks the document for objects meeting a square probe
 * around the click, drops those the filter rejects, and measures each one against the click. It
 * orders line hits before inside hits, nearer lines and smaller areas first, and the higher
 * position first on ties. FindObjectAt takes the head of that order. ObjectsInside serves window
 * selection by keeping objects whose shown box lies wholly in the band.
 */
#include "ObjectHitTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ObjectShapes.h"

namespace parvex::desktop {

namespace {

using drawing::ObjectData;
using drawing::Path;
using drawing::Vertex;

constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty path is infinitely far, and a single vertex is measured as a point. A closed path also
// measures its closing segment from the last vertex back to the first.
double PathDistance(const Vertex& p, const Path& path, bool closed) {
  if (path.empty()) return kInf;
  if (path.size() == 1) return std::hypot(p.x - path[0].x, p.y - path[0].y);
  double best = kInf;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    best = std::min(best, SegmentDistance(p, path[i], path[i + 1]));
  }
  if (closed) best = std::min(best, SegmentDistance(p, path.back(), path.front()));
  return best;
}

// The shoelace sum; abs makes the winding direction irrelevant. For example, the square (0,0),
// (2,0), (2,2), (0,2) gives twice = 8 and area 4.
double RingArea(const Path& ring) {
  double twice = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

/// How a click meets one object: the distance to its drawn lines, and whether it falls inside
/// (with the area it falls in, for areas).
struct Hit {
  // Infinity means no drawn line was measured.
  double distance = kInf;
  bool inside = false;
  // Stays infinite unless an area was measured.
  double area = kInf;
};

Hit Measure(const ObjectData& o, const Vertex& at) {
  Hit hit;
  switch (o.kind) {
    case host::kPointKind:
      hit.distance = PathDistance(at, o.path, false);
      break;
    case host::kLineKind:
      hit.distance = PathDistance(at, o.path, false);
      break;
    case host::kCircleKind:
      if (!o.path.empty()) {
        const double from_centre = std::hypot(at.x - o.path[0].x, at.y - o.path[0].y);
        // The distance to the circumference. With centre (0,0) and radius 5, a click at (3,4)
        // gives 0, and a click at (0,1) gives 4 but is inside.
        hit.distance = std::abs(from_centre - std::abs(o.radius));
        hit.inside = from_centre <= std::abs(o.radius);
        // The radius is squared, so a negative radius still gives a positive area.
        hit.area = 3.141592653589793 * o.radius * o.radius;
      }
      break;
    case host::kTextKind:
      if (!o.path.empty()) {
        const auto corners = TextCorners(o);
        const Path ring(corners.begin(), corners.end());
        hit.inside = InsideRings(at, {&ring});
        // A text counts as met by its box, as near as a line through it.
        if (hit.inside) hit.distance = 0;
      }
      break;
    default:
      // The outer path plus extra outers add area and holes subtract it. All rings go into one
      // even-odd test, so a click in a hole is not inside.
      if (IsArea(o)) {
        std::vector<const Path*> rings{&o.path};
        double area = RingArea(o.path);
        hit.distance = PathDistance(at, o.path, true);
        for (const Path& ring : o.outers) {
          rings.push_back(&ring);
          area += RingArea(ring);
          hit.distance = std::min(hit.distance, PathDistance(at, ring, true));
        }
        for (const Path& ring : o.holes) {
          rings.push_back(&ring);
          area -= RingArea(ring);
          hit.distance = std::min(hit.distance, PathDistance(at, ring, true));
        }
        hit.inside = InsideRings(at, rings);
        hit.area = area;
      } else {
        hit.distance = PathDistance(at, o.path, false);
      }
      break;
  }
  return hit;
}

}  // namespace

bool HitFilter::Accepts(const ObjectData& object) const {
  if (object.layer >= 0 && object.layer < static_cast<int>(hidden_layers.size()) &&
      hidden_layers[object.layer]) {
    return false;
  }
  return kinds.empty() || std::find(kinds.begin(), kinds.end(), object.kind) != kinds.end();
}

double SegmentDistance(const Vertex& p, const Vertex& a, const Vertex& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  // The projection onto the segment is clamped to its ends, and a zero-length segment uses t = 0.
  // For example, a (0,0), b (10,0), p (15,3) gives t = 1.5, clamped to 1, and a distance of about
  // 5.83.
  if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd ray casting over all rings together: each edge crossed by the ray to the right of p
// flips the result.
bool InsideRings(const Vertex& p, const std::vector<const Path*>& rings) {
  bool inside = false;
  for (const Path* ring : rings) {
    const std::size_t n = ring->size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vertex& a = (*ring)[i];
      const Vertex& b = (*ring)[j];
      // The first test needs a.y and b.y on opposite sides of p.y, so they differ and the division
      // is defined.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

std::optional<int> FindObjectAt(const drawing::Document& document, const Vertex& at,
                                double tolerance, const HitFilter& filter) {
  const std::vector<int> found = ObjectsAt(document, at, tolerance, filter);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<int> ObjectsAt(const drawing::Document& document, const Vertex& at, double tolerance,
                           const HitFilter& filter) {
  // The probe is a square with half-width max(tolerance, text_reach). For example, tolerance 0.5
  // and text reach 12 give a square 24 units wide.
  const double reach = std::max(tolerance, filter.text_reach);
  const host::RegionBounds probe{at.x - reach, at.y - reach, at.x + reach, at.y + reach};
  struct Found {
    bool by_line;
    double measure;  // distance to the lines, or the area around the click
    int position;
  };
  std::vector<Found> found;
  for (int position : document.ObjectsMeeting(probe)) {
    const ObjectData* o = document.ObjectAt(position);
    if (!o || !filter.Accepts(*o)) continue;
    const Hit hit = Measure(*o, at);
    // Being near a line wins over being inside, so a border click ranks as a line hit.
    if (hit.distance <= tolerance) {
      found.push_back({true, hit.distance, position});
    } else if (hit.inside) {
      found.push_back({false, hit.area, position});
    }
  }
  // For example, a line hit at 0.3 sorts before one at 0.1 only if the latter is an inside hit.
  // Among inside hits, area 50 sorts before area 200.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.by_line != b.by_line) return a.by_line;
    if (a.measure != b.measure) return a.measure < b.measure;
    return a.position > b.position;
  });
  std::vector<int> positions;
  positions.reserve(found.size());
  for (const Found& f : found) positions.push_back(f.position);
  return positions;
}

std::vector<int> ObjectsInside(const drawing::Document& document, const host::RegionBounds& band,
                               const HitFilter& filter) {
  std::vector<int> inside;
  for (int position : document.ObjectsMeeting(band)) {
    const ObjectData* o = document.ObjectAt(position);
    if (!o || !filter.Accepts(*o)) continue;
    const auto box = ShownBounds(*o);
    // Objects without shown bounds are never selected by a window.
    if (box && Contains(band, *box)) inside.push_back(position);
  }
  return inside;
}

}  // namespace parvex::desktop
