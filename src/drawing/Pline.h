#pragma once

#include "drawing/Document.h"
#include "host/ICadPline.h"

namespace parvex::drawing {

/// A polyline of the engine: planar vertices and whether it is the ring of a closed outline
/// (the closing edge is then implied, not stored). Area, centroid and point-inside read every
/// polyline as a ring.
class Pline : public host::ICadPline {
 public:
  Pline() = default;
  explicit Pline(Path path, bool ring = false) : path_(std::move(path)), ring_(ring) {}

  const Path& GetPath() const { return path_; }
  void Assign(Path path, bool ring) {
    path_ = std::move(path);
    ring_ = ring;
  }

  int VertexCount() const override { return static_cast<int>(path_.size()); }
  host::Ref<host::ICadCoor> GetVertex(int index) const override;
  void SetVertex(int index, const host::ICadCoor& vertex) override;
  void AddVertex(const host::ICadCoor& vertex) override;
  void Clear() override { path_.clear(); }
  void Reverse() override;
  /// -1: map-clockwise (positive area); 1: map-counter-clockwise; a ring of zero area and other
  /// values are left as they are.
  void SetOrientation(int orientation) override;
  double SignedArea() const override;
  double GetLength(int mode = 0, int mode2 = 0) const override;
  host::Ref<host::ICadCoor> Centroid() const override;
  /// Inside or within a micrometre of the ring's edges.
  bool ContainsPoint(const host::ICadCoor& point) const override;
  /// Within `kLineTolerance` (1 cm) of an edge; mode -1 adds the closing edge.
  bool IsPointOnLine(int mode, const host::ICadCoor& point) const override;
  bool PointAtDistance(double distance, double offset, int mode,
                       host::ICadCoor& out) const override;
  /// Read as closed when `IsClosed`: closed pieces (rings) of the part inside `polygon`;
  /// otherwise the open pieces inside it (its boundary included), in order along this polyline.
  host::Ref<host::PieceList> ClipByPolygon(const host::ICadPline& polygon, int mode) const override;
  /// The vertices' bounding box. \throws host::HostError for an empty polyline.
  host::Ref<host::Region> GetRegion() const override;
  /// True for the ring of a closed outline, and when the first and last vertex are the same.
  bool IsClosed() const override;

 private:
  void CheckIndex(int index) const;
  Path path_;
  bool ring_ = false;
};

/// The vertices of any host polyline.
Path PathOf(const host::ICadPline& pline);
/// Whether any host polyline is closed.
bool IsRing(const host::ICadPline& pline);

}  // namespace parvex::drawing
