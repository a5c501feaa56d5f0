#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::host {

/// The host's main object: the open drawing with its scans, object makers, layers, geometry
/// queries, interactive picks and the progress display. Every call throws `HostError` when the
/// host refuses it.
class CadSObj {
 public:
  virtual ~CadSObj() = default;

  // Scans. A scan delivers the objects whose layer is in `layers` (empty: every layer) and whose
  // kind is in `kinds` (empty: every kind), meeting `region` when one is given. Scans nest: the
  // last begun is the first ended, and the outer one then goes on where it stood.
  virtual void BeginObjectScan(const Region* region, const EnumSetVariant& layers,
                               const EnumSetVariant& kinds) = 0;
  /// Fills the holder with the next object of the innermost scan; false when none is left.
  virtual bool NextScanObject(ICadObj& holder) = 0;
  /// Drawing position of the object last delivered by the innermost scan.
  virtual int GetScanPosition() const = 0;
  virtual void EndObjectScan() = 0;

  // Objects.
  /// An empty entity holder.
  virtual Ref<ICadObj> CreateObjectHolder() = 0;
  /// Writes a changed object back at its position.
  virtual void UpdateObject(int position, const ICadObj& object) = 0;
  /// Adds a detached object to the drawing and returns its new position.
  virtual int AddObject(const ICadObj& object) = 0;
  virtual void DeleteObject(int position, const ICadObj& object) = 0;
  /// Shows an object highlighted; the mode is a colour index.
  virtual void MarkObject(const ICadObj& object, int mode) = 0;
  virtual void RefreshView() = 0;
  /// Clears the marks of an earlier check.
  virtual void StartCheck() = 0;
  virtual void ZoomToRegion(const Region& region, int mode) = 0;

  // Makers. Coordinates are given Y (easting) first.
  virtual Ref<ICadCoor> CreateCoor(double y, double x, double z) = 0;
  virtual Ref<ICadPline> CreatePline() = 0;
  /// A rectangle between (x1, y1) and (x2, y2), given Y first like coordinates.
  virtual Ref<Region> CreateRegion(double y1, double x1, double y2, double x2) = 0;
  /// A square of the host's point tolerance around the coordinate.
  virtual Ref<Region> RegionAtPoint(const ICadCoor& point) = 0;
  virtual Ref<ICadEnumSet> CreateEnumSet() = 0;
  virtual Ref<ICadComplexPoly> CreateComplexPoly() = 0;
  virtual Ref<PieceList> CreatePieceList() = 0;
  virtual Ref<PickHolder> CreatePickHolder() = 0;
  virtual Ref<Selection> CreateSelection() = 0;
  /// A detached point object with its name and second text on a layer.
  virtual Ref<ICadObj> CreatePoint(const ICadCoor& position, const QString& name,
                                   const QString& text2, int layer) = 0;
  virtual Ref<ICadObj> CreateCircle(const ICadCoor& centre, double radius, int layer,
                                    int int_property, double real_property) = 0;
  /// A detached text object; justification "C" centres it on the position.
  virtual Ref<ICadObj> CreateText(const ICadCoor& position, const QString& text, double angle,
                                  double height, double width_factor, const QString& justification,
                                  int layer) = 0;
  /// A detached polyline object; odd flags make it a closed outline.
  virtual Ref<ICadObj> CreatePolylineObject(const QString& name, int flags, double measure,
                                            int layer, int int_property, double real_property,
                                            const ICadPline& vertices) = 0;
  /// Gives the detached object the geometry of the complex polygon and adds it; returns the
  /// new position.
  virtual int AddComplexPolyObject(ICadObj& object, const ICadComplexPoly& geometry) = 0;
  /// Adds a layer (or finds the one of that name) and returns its index.
  virtual int AddLayer(const QString& name, int colour) = 0;

  // Queries.
  /// \throws HostError for an unused index.
  virtual QString GetLayerName(int layer) const = 0;
  virtual Ref<ICadPline> GetObjectOutline(const ICadObj& object) = 0;
  /// Insertion point of a text object.
  virtual Ref<ICadCoor> GetTextPoint(const ICadObj& object) = 0;
  /// Fills `out` with the common boundary of two outlines (the longest shared stretch) and
  /// returns its vertex count, 0 when they share no stretch.
  virtual int CommonBoundary(const ICadObj& a, const ICadObj& b, ICadPline& out) = 0;
  /// Lets the user pick one object of the given kinds, showing the prompt; false when none
  /// was picked.
  virtual bool PickObject(const QString& prompt, int mode, const EnumSetVariant& kinds,
                          PickHolder& holder) = 0;
  virtual int GetMainWindowHandle() = 0;

  // Progress display.
  virtual void BeginProgress(int maximum, int a, int b, const QString& caption) = 0;
  virtual void SetProgress(int position, const QString& caption) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void EndProgress() = 0;
};

}  // namespace parvex::host
