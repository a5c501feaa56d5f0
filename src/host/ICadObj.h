#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::host {

/// One drawing object as the module holds it: a detached copy filled by a scan, a pick or a
/// maker. Changes reach the drawing only through `CadSObj::UpdateObject` or `CadSObj::AddObject`.
class ICadObj {
 public:
  virtual ~ICadObj() = default;
  virtual QString GetName() const = 0;
  virtual void SetName(const QString& name) = 0;
  virtual QString GetTagName() const = 0;
  virtual void SetTagName(const QString& tag_name) = 0;
  virtual QString GetTagValue() const = 0;
  virtual void SetTagValue(const QString& tag_value) = 0;
  virtual int GetLayerIndex() const = 0;
  virtual void SetLayerIndex(int layer) = 0;
  /// The ObjectKind; 0 for an empty holder.
  virtual int GetKind() const = 0;
  /// Object flags; odd for a closed outline.
  virtual int GetFlags() const = 0;
  /// An integer property by number: 0 the colour, 1 the flags, 2 the integer property the
  /// maker was given. \throws HostError for an unknown number.
  virtual int GetIntProperty(int which) const = 0;
  virtual int GetColour() const = 0;
  virtual void SetColour(int colour) = 0;
  /// Position of a point, text or circle centre; first vertex of a line or polyline.
  virtual Ref<ICadCoor> GetCoor() const = 0;
  /// Second point of a line; last vertex of a polyline.
  virtual Ref<ICadCoor> GetCoor2() const = 0;
  virtual double GetRadius() const = 0;
  virtual QString GetText() const = 0;
  virtual double GetTextHeight() const = 0;
  /// Signed area of a closed outline (holes subtracted); 0 for other kinds.
  virtual double GetArea() const = 0;
  virtual double GetLength(int mode = 0) const = 0;
  /// The second measure: the perimeter of an outline (holes included), the length of a line.
  virtual double GetMeasure() const = 0;
  /// The object's extent as a search region.
  virtual Ref<Region> GetRegion() const = 0;
  /// The outline (first outer ring) or the polyline's vertices, as a new polyline.
  virtual Ref<ICadPline> GetPline() const = 0;
  /// A copy of the geometry as outer rings and holes.
  virtual Ref<ICadComplexPoly> GetComplexPoly() const = 0;
  /// Whether a point lies inside a closed outline or sheet-index object (in an outer ring and in
  /// no hole; the boundary counts as inside) or within a circle's radius. False for other kinds.
  virtual bool ContainsPoint(const ICadCoor& point) const = 0;
};

}  // namespace parvex::host
