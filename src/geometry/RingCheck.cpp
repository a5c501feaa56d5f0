#include "geometry/RingCheck.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace parvex::geometry {

namespace {

constexpr double kSamePoint = 1e-6;

bool Same(const RingVertex& a, const RingVertex& b) {
  return std::abs(a.x - b.x) < kSamePoint && std::abs(a.y - b.y) < kSamePoint;
}

/// The ring without repeated vertices, following ones and the closing one alike.
std::vector<RingVertex> Distinct(const std::vector<RingVertex>& ring) {
  std::vector<RingVertex> out;
  out.reserve(ring.size());
  for (const RingVertex& v : ring) {
    if (out.empty() || !Same(out.back(), v)) out.push_back(v);
  }
  while (out.size() > 1 && Same(out.front(), out.back())) out.pop_back();
  return out;
}

double Cross(const RingVertex& a, const RingVertex& b, const RingVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int Sign(double value) { return (value > 0) - (value < 0); }

/// True when c, known to lie on the line through a and b, lies within their rectangle.
bool Within(const RingVertex& a, const RingVertex& b, const RingVertex& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

/// True when the segments ab and cd have any point in common.
bool Meet(const RingVertex& a, const RingVertex& b, const RingVertex& c, const RingVertex& d) {
  const int d1 = Sign(Cross(c, d, a));
  const int d2 = Sign(Cross(c, d, b));
  const int d3 = Sign(Cross(a, b, c));
  const int d4 = Sign(Cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) ||
         (d3 == 0 && Within(a, b, c)) || (d4 == 0 && Within(a, b, d));
}

bool OnOneLine(const std::vector<RingVertex>& ring) {
  const RingVertex& a = ring.front();
  const RingVertex* far = &a;
  double length = 0;
  for (const RingVertex& v : ring) {
    const double d = std::hypot(v.x - a.x, v.y - a.y);
    if (d > length) {
      length = d;
      far = &v;
    }
  }
  if (length < kSamePoint) return true;
  return std::all_of(ring.begin(), ring.end(), [&](const RingVertex& v) {
    return std::abs(Cross(a, *far, v)) / length <= kSamePoint;
  });
}

}  // namespace

RingFault CheckRing(const std::vector<RingVertex>& ring) {
  const std::vector<RingVertex> v = Distinct(ring);
  const size_t n = v.size();
  if (n < 3) return RingFault::kTooFewVertices;
  {
    // Three distinct vertices at least, also when some repeat further apart.
    std::vector<RingVertex> sorted = v;
    std::sort(sorted.begin(), sorted.end(), [](const RingVertex& a, const RingVertex& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    size_t distinct = 0;
    for (size_t i = 0; i < sorted.size() && distinct < 3; ++i) {
      if (i == 0 || !Same(sorted[i], sorted[i - 1])) ++distinct;
    }
    if (distinct < 3) return RingFault::kTooFewVertices;
  }
  if (OnOneLine(v)) return RingFault::kNoArea;

  // Edge i runs from v[i] to v[i + 1]. Sweep over X: each edge is compared with the edges
  // whose X range reaches its start.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  auto low = [&](size_t i) { return std::min(v[i].x, v[(i + 1) % n].x); };
  auto high = [&](size_t i) { return std::max(v[i].x, v[(i + 1) % n].x); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return low(a) < low(b); });
  std::vector<size_t> open;
  for (size_t i : order) {
    const double start = low(i);
    std::erase_if(open, [&](size_t j) { return high(j) < start; });
    const RingVertex& a = v[i];
    const RingVertex& b = v[(i + 1) % n];
    for (size_t j : open) {
      const RingVertex& c = v[j];
      const RingVertex& d = v[(j + 1) % n];
      if ((i + 1) % n == j || (j + 1) % n == i) {
        // Following edges share a vertex; they are faulty only when one turns back over the
        // other (both on one line, pointing apart from the shared vertex the same way).
        const RingVertex& shared = (i + 1) % n == j ? b : a;
        const RingVertex& p = (i + 1) % n == j ? a : b;
        const RingVertex& q = (i + 1) % n == j ? d : c;
        if (Cross(shared, p, q) == 0 &&
            (p.x - shared.x) * (q.x - shared.x) + (p.y - shared.y) * (q.y - shared.y) > 0) {
          return RingFault::kSelfIntersecting;
        }
        continue;
      }
      if (Meet(a, b, c, d)) return RingFault::kSelfIntersecting;
    }
    open.push_back(i);
  }
  return RingFault::kNone;
}

}  // namespace parvex::geometry
