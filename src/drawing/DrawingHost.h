#pragma once

#include <memory>
#include <vector>

#include "drawing/SessionState.h"
#include "host/CadSObj.h"

namespace parvex::drawing {

/// The engine's main host object over one document.
///
/// Scans: `BeginObjectScan` takes its candidate list at once (the R-tree of bounding boxes for a
/// region, every object otherwise; an empty layer or kind set filters nothing; layer indices
/// that name no layer match nothing) and delivers it in drawing-position order. Objects added
/// later are not delivered by that scan, objects deleted meanwhile are skipped, and a delivered
/// object is read as it is at that moment. Scans nest on a stack.
///
/// Objects handed in (`UpdateObject`, `AddObject`, ...) must be holders this engine made; an
/// object must lie on an existing layer. Every refused call throws `host::HostError`.
class DrawingHost : public host::CadSObj {
 public:
  explicit DrawingHost(std::shared_ptr<SessionState> state);

  void BeginObjectScan(const host::Region* region, const host::EnumSetVariant& layers,
                       const host::EnumSetVariant& kinds) override;
  bool NextScanObject(host::ICadObj& holder) override;
  /// \throws host::HostError without an open scan or before its first object.
  int GetScanPosition() const override;
  /// \throws host::HostError without an open scan.
  void EndObjectScan() override;
  /// Number of open scans.
  int ScanDepth() const { return static_cast<int>(scans_.size()); }

  host::Ref<host::ICadObj> CreateObjectHolder() override;
  void UpdateObject(int position, const host::ICadObj& object) override;
  int AddObject(const host::ICadObj& object) override;
  void DeleteObject(int position, const host::ICadObj& object) override;
  void MarkObject(const host::ICadObj& object, int mode) override;
  void RefreshView() override;
  void StartCheck() override;
  void ZoomToRegion(const host::Region& region, int mode) override;

  host::Ref<host::ICadCoor> CreateCoor(double y, double x, double z) override;
  host::Ref<host::ICadPline> CreatePline() override;
  host::Ref<host::Region> CreateRegion(double y1, double x1, double y2, double x2) override;
  /// A square of ±`kLineTolerance` (1 cm) around the point.
  host::Ref<host::Region> RegionAtPoint(const host::ICadCoor& point) override;
  host::Ref<host::ICadEnumSet> CreateEnumSet() override;
  host::Ref<host::ICadComplexPoly> CreateComplexPoly() override;
  host::Ref<host::PieceList> CreatePieceList() override;
  host::Ref<host::PickHolder> CreatePickHolder() override;
  host::Ref<host::Selection> CreateSelection() override;
  /// The second text is kept as the point's text.
  host::Ref<host::ICadObj> CreatePoint(const host::ICadCoor& position, const QString& name,
                                       const QString& text2, int layer) override;
  host::Ref<host::ICadObj> CreateCircle(const host::ICadCoor& centre, double radius, int layer,
                                        int int_property, double real_property) override;
  host::Ref<host::ICadObj> CreateText(const host::ICadCoor& position, const QString& text,
                                      double angle, double height, double width_factor,
                                      const QString& justification, int layer) override;
  /// A repeated closing vertex of a closed outline is dropped.
  host::Ref<host::ICadObj> CreatePolylineObject(const QString& name, int flags, double measure,
                                                int layer, int int_property, double real_property,
                                                const host::ICadPline& vertices) override;
  /// The object becomes a closed outline (flags made odd) with the polygon's outer rings and
  /// holes; a polygon without rings gives an object without vertices, which region scans never
  /// find.
  int AddComplexPolyObject(host::ICadObj& object, const host::ICadComplexPoly& geometry) override;
  int AddLayer(const QString& name, int colour) override;

  QString GetLayerName(int layer) const override;
  host::Ref<host::ICadPline> GetObjectOutline(const host::ICadObj& object) override;
  /// \throws host::HostError for an object that is no text.
  host::Ref<host::ICadCoor> GetTextPoint(const host::ICadObj& object) override;
  /// The longest stretch of a's boundary lying within `kLineTolerance` of b's, running the way
  /// a's ring runs; 0 vertices when they share no stretch longer than the tolerance.
  int CommonBoundary(const host::ICadObj& a, const host::ICadObj& b, host::ICadPline& out) override;
  /// Through the viewer's `pick`; false without one or when the user cancelled.
  bool PickObject(const QString& prompt, int mode, const host::EnumSetVariant& kinds,
                  host::PickHolder& holder) override;
  int GetMainWindowHandle() override;

  void BeginProgress(int maximum, int a, int b, const QString& caption) override;
  void SetProgress(int position, const QString& caption) override;
  void SetProgressPosition(int position) override;
  void EndProgress() override;

 private:
  struct Scan {
    std::vector<int> candidates;
    std::size_t next = 0;
    int last = -1;
  };
  void CheckLayer(int layer) const;
  void CheckStorable(const ObjectData& object) const;

  std::shared_ptr<SessionState> state_;
  std::vector<Scan> scans_;
};

}  // namespace parvex::drawing
