#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "drawing/Document.h"

namespace parvex::drawing {

/// The edges of an outline's rings, in ring order, in a grid: an edge of another outline is
/// compared only with the edges whose extent, widened by twice the tolerance, meets its own (a
/// point within the tolerance of another lies within it along each axis too). Made once, it
/// serves every outline compared with a large one, such as the blocks along a street outline
/// with its holes. It copies the edges; it is stale once the outline changes.
class OutlineEdges {
 public:
  /// Every edge of `rings`, or only those whose extent meets the widened extent of `within`.
  OutlineEdges(const std::vector<const Path*>& rings, double tolerance,
               const std::vector<const Path*>* within = nullptr);

  std::size_t EdgeCount() const { return edges_.size(); }
  const std::pair<Vertex, Vertex>& Edge(int index) const {
    return edges_[static_cast<std::size_t>(index)];
  }
  /// Whether the edge p-q comes near the extent of these edges at all.
  bool Reaches(Vertex p, Vertex q) const;
  /// The edges near the edge p-q, by index, ascending.
  void Near(Vertex p, Vertex q, std::vector<int>& out) const;

 private:
  struct Extent {
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
    static Extent Of(Vertex p, Vertex q, double margin);
    bool Meets(const Extent& other) const;
    void Add(const Extent& other);
  };
  static constexpr std::size_t kGridFrom = 64;
  long Column(double x) const;
  long Row(double y) const;

  double margin_;
  std::vector<std::pair<Vertex, Vertex>> edges_;
  std::vector<Extent> extents_;
  Extent bounds_;
  Vertex origin_{};
  double cell_ = 1;
  long columns_ = 0;
  long rows_ = 0;
  std::vector<std::vector<int>> cells_;
};

/// The longest stretch of the boundary of `a` (its rings, outer and holes) that lies within
/// `tolerance` of the boundary of `b`, running the way a's ring runs. Stretches shorter than
/// the tolerance (outlines that only touch at a point or cross) do not count. A ring shared
/// all round comes back closed (its first vertex repeated at the end). Empty when nothing is
/// shared. The rings are borrowed for the call: an outline's rings are not copied.
Path LongestSharedStretch(const std::vector<const Path*>& a, const std::vector<const Path*>& b,
                          double tolerance);
/// The same with the edges of `b` made beforehand (with the same tolerance).
Path LongestSharedStretch(const std::vector<const Path*>& a, const OutlineEdges& b,
                          double tolerance);

}  // namespace parvex::drawing
