/*
 * Finds the longest stretch along which one side's rings run within a tolerance of another side's
 * edges. OutlineEdges collects the other side's edges, optionally only those near a limiting set
 * of rings, with one extent per edge and, from kGridFrom edges up, a uniform grid for finding
 * candidates. LongestSharedStretch walks each edge of the first side and asks Near for candidates.
 * Beside measures the part of the edge lying alongside each candidate; those parts are merged into
 * spans per edge, and spans that meet across a vertex are chained into stretches, of which the
 * longest is kept.
 */
#include "drawing/SharedBoundary.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "drawing/PathGeometry.h"

namespace parvex::drawing {

namespace {

// Distances along an edge, measured from its start vertex, with from below to.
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
  // The signed distance across the edge's line, in the edge's own frame.
  auto across = [&](Vertex v) { return (v.y - p.y) * ux - (v.x - p.x) * uy; };
  const double ta = along(a), tb = along(b);
  const double da = across(a), db = across(b);
  // This also covers a degenerate a-b, since a equal to b gives ta equal to tb.
  if (ta == tb) return std::nullopt;  // a-b stands square to p-q
  // Offset of a-b from p-q's line as a linear function of the distance along p-q.
  auto offset_at = [&](double t) { return da + (db - da) * (t - ta) / (tb - ta); };
  // Clip to where a-b's projection overlaps the edge itself.
  double lo = std::max(0.0, std::min(ta, tb));
  double hi = std::min(length, std::max(ta, tb));
  if (hi <= lo) return std::nullopt;
  // Narrow [lo, hi] to where |offset| <= tol.
  const double slope = (db - da) / (tb - ta);
  if (slope == 0) {
    if (std::abs(da) > tol) return std::nullopt;
  } else {
    // Solving offset_at(t) = ±tol gives where a-b leaves the band. For example, da 0, db 2, ta 0,
    // tb 10 gives slope 0.2; with tol 0.5 the band is [-2.5, 2.5], and the result is [0, 2.5].
    double t1 = ta + (tol - da) / slope;
    double t2 = ta + (-tol - da) / slope;
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
  }
  if (hi <= lo) return std::nullopt;
  // The midpoint of the final interval is checked again, with a tiny relative allowance for
  // rounding.
  if (std::abs(offset_at((lo + hi) / 2)) > tol * (1 + 1e-9)) return std::nullopt;
  return Interval{lo, hi};
}

// A covered interval on one edge of the ring being searched, found by the edge's index.
struct Span {
  int edge;
  double from;
  double to;
};

Vertex At(const Path& ring, int edge, double t) {
  const Vertex p = ring[edge];
  const Vertex q = ring[(edge + 1) % ring.size()];
  const double length = std::hypot(q.x - p.x, q.y - p.y);
  // A zero-length edge maps every distance to its start vertex.
  if (length == 0) return p;
  return Vertex{p.x + (q.x - p.x) * t / length, p.y + (q.y - p.y) * t / length};
}

void Push(Path& path, Vertex v) {
  // A joint vertex that is added again at the end of one span and the start of the next is kept
  // only once.
  if (path.empty() || !SamePoint(path.back(), v)) path.push_back(v);
}

}  // namespace

OutlineEdges::Extent OutlineEdges::Extent::Of(Vertex p, Vertex q, double margin) {
  return {std::min(p.x, q.x) - margin, std::min(p.y, q.y) - margin, std::max(p.x, q.x) + margin,
          std::max(p.y, q.y) + margin};
}

// Touching counts as meeting.
bool OutlineEdges::Extent::Meets(const Extent& other) const {
  return other.min_x <= max_x && other.max_x >= min_x && other.min_y <= max_y &&
         other.max_y >= min_y;
}

void OutlineEdges::Extent::Add(const Extent& other) {
  min_x = std::min(min_x, other.min_x), min_y = std::min(min_y, other.min_y);
  max_x = std::max(max_x, other.max_x), max_y = std::max(max_y, other.max_y);
}

OutlineEdges::OutlineEdges(const std::vector<const Path*>& rings, double tolerance,
                           const std::vector<const Path*>* within)
    : margin_(2 * tolerance) {
  std::optional<Extent> bounds;
  if (within != nullptr) {
    for (const Path* raw : *within) {
      const Path ring = OpenRing(*raw);
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const Extent edge = Extent::Of(ring[i], ring[(i + 1) % ring.size()], margin_);
        if (bounds) {
          bounds->Add(edge);
        } else {
          bounds = edge;
        }
      }
    }
    // With a limiting set that has no edges, nothing is collected at all.
    if (!bounds) return;
  }
  for (const Path* raw : rings) {
    // The ring without its closing vertices, as `OpenRing` has it, without a copy.
    const Path& ring = *raw;
    std::size_t m = ring.size();
    while (m > 1 && ring.front() == ring[m - 1]) --m;
    for (std::size_t j = 0; m > 1 && j < m; ++j) {
      const Vertex p = ring[j];
      const Vertex q = ring[(j + 1) % m];
      const Extent extent = Extent::Of(p, q, 0);
      // An edge whose own box misses the limiting area is dropped.
      if (bounds && !bounds->Meets(extent)) continue;
      edges_.push_back({p, q});
      extents_.push_back(extent);
    }
  }
  if (edges_.empty()) return;
  bounds_ = extents_.front();
  for (const Extent& extent : extents_) bounds_.Add(extent);
  // Below kGridFrom edges cells_ stays empty, and Near then scans every edge.
  if (edges_.size() < kGridFrom) return;
  const Extent& all = bounds_;
  origin_ = {all.min_x, all.min_y};
  const double size = std::max(all.max_x - all.min_x, all.max_y - all.min_y);
  // The size divided by the square root of the edge count aims at roughly one edge per cell; for
  // example, 400 edges over 1000 units give cells of 50 unless 4 × margin is larger. The 1e-6
  // floor keeps the cell size positive when every edge lies at one point.
  cell_ = std::max({size / std::sqrt(static_cast<double>(edges_.size())), 4 * margin_, 1e-6});
  columns_ = static_cast<long>(std::floor((all.max_x - all.min_x) / cell_)) + 1;
  rows_ = static_cast<long>(std::floor((all.max_y - all.min_y) / cell_)) + 1;
  cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  // An edge is listed in every cell its box covers, so it can turn up several times in Near.
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const Extent& extent = extents_[e];
    for (long cx = Column(extent.min_x); cx <= Column(extent.max_x); ++cx) {
      for (long cy = Row(extent.min_y); cy <= Row(extent.max_y); ++cy) {
        cells_[static_cast<std::size_t>(cy * columns_ + cx)].push_back(static_cast<int>(e));
      }
    }
  }
}

long OutlineEdges::Column(double x) const {
  // Clamping maps boxes grown past the grid onto its border cells.
  return std::clamp(static_cast<long>(std::floor((x - origin_.x) / cell_)), 0L, columns_ - 1);
}

long OutlineEdges::Row(double y) const {
  return std::clamp(static_cast<long>(std::floor((y - origin_.y) / cell_)), 0L, rows_ - 1);
}

bool OutlineEdges::Reaches(Vertex p, Vertex q) const {
  // A quick rejection against the union of all edge boxes.
  return !edges_.empty() && Extent::Of(p, q, margin_).Meets(bounds_);
}

void OutlineEdges::Near(Vertex p, Vertex q, std::vector<int>& out) const {
  out.clear();
  const Extent edge = Extent::Of(p, q, margin_);
  if (cells_.empty()) {
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      if (edge.Meets(extents_[e])) out.push_back(static_cast<int>(e));
    }
    return;
  }
  for (long cx = Column(edge.min_x); cx <= Column(edge.max_x); ++cx) {
    for (long cy = Row(edge.min_y); cy <= Row(edge.max_y); ++cy) {
      for (const int e : cells_[static_cast<std::size_t>(cy * columns_ + cx)]) {
        if (edge.Meets(extents_[static_cast<std::size_t>(e)])) out.push_back(e);
      }
    }
  }
  // Results come back ascending and unique, the same as on the linear path.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

Path LongestSharedStretch(const std::vector<const Path*>& a, const std::vector<const Path*>& b,
                          double tolerance) {
  // The other side's edges are limited to the neighbourhood of `a` before searching.
  return LongestSharedStretch(a, OutlineEdges(b, tolerance, &a), tolerance);
}

Path LongestSharedStretch(const std::vector<const Path*>& a, const OutlineEdges& near,
                          double tolerance) {
  constexpr double kJoin = 1e-7;
  Path best;
  // A stretch must be longer than the tolerance to win; otherwise the result is empty.
  double best_length = tolerance;
  if (near.EdgeCount() == 0) return best;
  std::vector<int> edges;
  for (const Path* raw : a) {
    const Path ring = OpenRing(*raw);
    const int n = static_cast<int>(ring.size());
    if (n < 2) continue;
    std::vector<double> lengths(n);
    std::vector<Span> spans;
    for (int i = 0; i < n; ++i) {
      const Vertex p = ring[i], q = ring[(i + 1) % n];
      lengths[i] = std::hypot(q.x - p.x, q.y - p.y);
      // An edge away from every edge of `b` shares nothing: a long street outline compared
      // with one block is looked at closely only where the block lies.
      if (!near.Reaches(p, q)) continue;
      std::vector<Interval> found;
      near.Near(p, q, edges);
      for (const int e : edges) {
        const auto& [from, to] = near.Edge(e);
        if (auto iv = Beside(p, q, from, to, tolerance)) found.push_back(*iv);
      }
      // Sorting by start lets overlapping intervals merge in one pass; for example, [0, 3] and
      // [3.00000005, 5] join into [0, 5] because the gap is within kJoin.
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
    // The modulo lets the last edge's span lead into the first edge's span.
    auto follows = [&](const Span& prev, const Span& next) {
      return ends_edge(prev) && starts_edge(next) && (prev.edge + 1) % n == next.edge;
    };
    const int count = static_cast<int>(spans.size());
    // Start at a span that does not continue the one before it, so that a stretch running over
    // the ring's first vertex stays whole.
    int start = 0;
    while (start < count && follows(spans[(start + count - 1) % count], spans[start])) ++start;
    if (start == count) {  // shared all round
      // The whole ring, closed by repeating its first vertex, becomes the candidate.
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
      // A stretch starts at its first span's start point, adds the start vertex of each chained
      // edge, and ends at the last span's end point.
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
      // Two points at least are required, so a stretch collapsed to one point never wins.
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
