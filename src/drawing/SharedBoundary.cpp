#include "drawing/SharedBoundary.h"

#include <algorithm>
#include <cmath>

#include "drawing/PathGeometry.h"

namespace parvex::drawing {

namespace {

struct Interval {
  double from;
  double to;
};

/// The part of edge p-q (as distances from p) lying within `tol` of the segment a-b, measured
/// along p-q where a-b runs beside it.
std::optional<Interval> Beside(Vertex p, Vertex q, Vertex a, Vertex b, double tol) {
  const double length = std::hypot(q.x - p.x, q.y - p.y);
  if (length == 0) return std::nullopt;
  const double ux = (q.x - p.x) / length, uy = (q.y - p.y) / length;
  auto along = [&](Vertex v) { return (v.x - p.x) * ux + (v.y - p.y) * uy; };
  auto across = [&](Vertex v) { return (v.y - p.y) * ux - (v.x - p.x) * uy; };
  const double ta = along(a), tb = along(b);
  const double da = across(a), db = across(b);
  if (ta == tb) return std::nullopt;  // a-b stands square to p-q
  // Offset of a-b from p-q's line as a linear function of the distance along p-q.
  auto offset_at = [&](double t) { return da + (db - da) * (t - ta) / (tb - ta); };
  double lo = std::max(0.0, std::min(ta, tb));
  double hi = std::min(length, std::max(ta, tb));
  if (hi <= lo) return std::nullopt;
  // Narrow [lo, hi] to where |offset| <= tol.
  const double slope = (db - da) / (tb - ta);
  if (slope == 0) {
    if (std::abs(da) > tol) return std::nullopt;
  } else {
    double t1 = ta + (tol - da) / slope;
    double t2 = ta + (-tol - da) / slope;
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
  }
  if (hi <= lo) return std::nullopt;
  if (std::abs(offset_at((lo + hi) / 2)) > tol * (1 + 1e-9)) return std::nullopt;
  return Interval{lo, hi};
}

struct Span {
  int edge;
  double from;
  double to;
};

Vertex At(const Path& ring, int edge, double t) {
  const Vertex p = ring[edge];
  const Vertex q = ring[(edge + 1) % ring.size()];
  const double length = std::hypot(q.x - p.x, q.y - p.y);
  if (length == 0) return p;
  return Vertex{p.x + (q.x - p.x) * t / length, p.y + (q.y - p.y) * t / length};
}

void Push(Path& path, Vertex v) {
  if (path.empty() || !SamePoint(path.back(), v)) path.push_back(v);
}

}  // namespace

Path LongestSharedStretch(const std::vector<Path>& a, const std::vector<Path>& b,
                          double tolerance) {
  constexpr double kJoin = 1e-7;
  Path best;
  double best_length = tolerance;
  for (const Path& raw : a) {
    const Path ring = OpenRing(raw);
    const int n = static_cast<int>(ring.size());
    if (n < 2) continue;
    std::vector<double> lengths(n);
    std::vector<Span> spans;
    for (int i = 0; i < n; ++i) {
      const Vertex p = ring[i], q = ring[(i + 1) % n];
      lengths[i] = std::hypot(q.x - p.x, q.y - p.y);
      std::vector<Interval> found;
      for (const Path& other_raw : b) {
        const Path other = OpenRing(other_raw);
        const std::size_t m = other.size();
        for (std::size_t j = 0; m > 1 && j < m; ++j) {
          if (auto iv = Beside(p, q, other[j], other[(j + 1) % m], tolerance)) found.push_back(*iv);
        }
      }
      std::sort(found.begin(), found.end(),
                [](const Interval& x, const Interval& y) { return x.from < y.from; });
      for (const Interval& iv : found) {
        if (!spans.empty() && spans.back().edge == i && iv.from <= spans.back().to + kJoin) {
          spans.back().to = std::max(spans.back().to, iv.to);
        } else {
          spans.push_back(Span{i, iv.from, iv.to});
        }
      }
    }
    if (spans.empty()) continue;

    auto ends_edge = [&](const Span& s) { return s.to >= lengths[s.edge] - kJoin; };
    auto starts_edge = [&](const Span& s) { return s.from <= kJoin; };
    auto follows = [&](const Span& prev, const Span& next) {
      return ends_edge(prev) && starts_edge(next) && (prev.edge + 1) % n == next.edge;
    };
    const int count = static_cast<int>(spans.size());
    // Start at a span that does not continue the one before it, so that a stretch running over
    // the ring's first vertex stays whole.
    int start = 0;
    while (start < count && follows(spans[(start + count - 1) % count], spans[start])) ++start;
    if (start == count) {  // shared all round
      Path closed = ring;
      closed.push_back(ring.front());
      const double length = PathLength(closed, false);
      if (length > best_length) {
        best_length = length;
        best = std::move(closed);
      }
      continue;
    }
    for (int k = 0; k < count;) {
      const Span& first = spans[(start + k) % count];
      Path stretch;
      Push(stretch, At(ring, first.edge, first.from));
      int last = k;
      while (last + 1 < count &&
             follows(spans[(start + last) % count], spans[(start + last + 1) % count])) {
        ++last;
        Push(stretch, ring[spans[(start + last) % count].edge]);
      }
      const Span& end = spans[(start + last) % count];
      Push(stretch, At(ring, end.edge, end.to));
      const double length = PathLength(stretch, false);
      if (stretch.size() >= 2 && length > best_length) {
        best_length = length;
        best = std::move(stretch);
      }
      k = last + 1;
    }
  }
  return best;
}

}  // namespace parvex::drawing
