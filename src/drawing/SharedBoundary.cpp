#include "drawing/SharedBoundary.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

/// A rectangle along the axes.
struct Extent {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;

  static Extent Of(Vertex p, Vertex q, double margin) {
    return {std::min(p.x, q.x) - margin, std::min(p.y, q.y) - margin, std::max(p.x, q.x) + margin,
            std::max(p.y, q.y) + margin};
  }
  bool Meets(const Extent& other) const {
    return other.min_x <= max_x && other.max_x >= min_x && other.min_y <= max_y &&
           other.max_y >= min_y;
  }
  void Add(const Extent& other) {
    min_x = std::min(min_x, other.min_x), min_y = std::min(min_y, other.min_y);
    max_x = std::max(max_x, other.max_x), max_y = std::max(max_y, other.max_y);
  }
};

/// The edges of `b` that can come within the tolerance of an edge of `a`, in the order of their
/// rings, and a grid over them: an edge of `a` is compared only with the edges of `b` whose
/// extent, widened by twice the tolerance, meets its own. (A point within the tolerance of
/// another lies within it along each axis too.) Long outlines, such as a street outline with its
/// holes or two large blocks, are then compared edge by edge only where they come close.
class EdgesNear {
 public:
  EdgesNear(const std::vector<Path>& a, const std::vector<Path>& b, double tolerance)
      : margin_(2 * tolerance) {
    std::optional<Extent> around;
    for (const Path& raw : a) {
      const Path ring = OpenRing(raw);
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const Extent edge = Extent::Of(ring[i], ring[(i + 1) % ring.size()], margin_);
        if (around) {
          around->Add(edge);
        } else {
          around = edge;
        }
      }
    }
    if (!around) return;
    for (const Path& raw : b) {
      const Path other = OpenRing(raw);
      const std::size_t m = other.size();
      for (std::size_t j = 0; m > 1 && j < m; ++j) {
        const Vertex p = other[j];
        const Vertex q = other[(j + 1) % m];
        if (!around->Meets(Extent::Of(p, q, 0))) continue;
        edges_.push_back({p, q});
        extents_.push_back(Extent::Of(p, q, 0));
      }
    }
    if (edges_.size() < kGridFrom) return;
    origin_ = {around->min_x, around->min_y};
    const double extent = std::max(around->max_x - around->min_x, around->max_y - around->min_y);
    cell_ = std::max({extent / std::sqrt(static_cast<double>(edges_.size())), 4 * margin_, 1e-6});
    columns_ = static_cast<long>(std::floor((around->max_x - around->min_x) / cell_)) + 1;
    rows_ = static_cast<long>(std::floor((around->max_y - around->min_y) / cell_)) + 1;
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      ForCells(extents_[e], [&](std::vector<int>& cell) { cell.push_back(static_cast<int>(e)); });
    }
  }

  bool empty() const { return edges_.empty(); }

  /// Calls `visit(from, to)` for every edge of `b` near the edge p-q, in ring order.
  template <typename Visit>
  void ForEachNear(Vertex p, Vertex q, Visit visit) {
    const Extent edge = Extent::Of(p, q, margin_);
    if (cells_.empty()) {
      for (std::size_t e = 0; e < edges_.size(); ++e) {
        if (edge.Meets(extents_[e])) visit(edges_[e].first, edges_[e].second);
      }
      return;
    }
    found_.clear();
    ForCells(edge, [&](std::vector<int>& cell) {
      for (const int e : cell) {
        if (edge.Meets(extents_[static_cast<std::size_t>(e)])) found_.push_back(e);
      }
    });
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    for (const int e : found_) {
      visit(edges_[static_cast<std::size_t>(e)].first, edges_[static_cast<std::size_t>(e)].second);
    }
  }

 private:
  static constexpr std::size_t kGridFrom = 64;

  long Column(double x) const {
    return std::clamp(static_cast<long>(std::floor((x - origin_.x) / cell_)), 0L, columns_ - 1);
  }
  long Row(double y) const {
    return std::clamp(static_cast<long>(std::floor((y - origin_.y) / cell_)), 0L, rows_ - 1);
  }
  template <typename Apply>
  void ForCells(const Extent& extent, Apply apply) {
    for (long cx = Column(extent.min_x); cx <= Column(extent.max_x); ++cx) {
      for (long cy = Row(extent.min_y); cy <= Row(extent.max_y); ++cy) {
        apply(cells_[static_cast<std::size_t>(cy * columns_ + cx)]);
      }
    }
  }

  double margin_;
  std::vector<std::pair<Vertex, Vertex>> edges_;
  std::vector<Extent> extents_;
  Vertex origin_{};
  double cell_ = 1;
  long columns_ = 0;
  long rows_ = 0;
  std::vector<std::vector<int>> cells_;
  std::vector<int> found_;
};

void Push(Path& path, Vertex v) {
  if (path.empty() || !SamePoint(path.back(), v)) path.push_back(v);
}

}  // namespace

Path LongestSharedStretch(const std::vector<Path>& a, const std::vector<Path>& b,
                          double tolerance) {
  constexpr double kJoin = 1e-7;
  Path best;
  double best_length = tolerance;
  EdgesNear near(a, b, tolerance);
  if (near.empty()) return best;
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
      near.ForEachNear(p, q, [&](Vertex from, Vertex to) {
        if (auto iv = Beside(p, q, from, to, tolerance)) found.push_back(*iv);
      });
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
