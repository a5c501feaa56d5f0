#pragma once

#include "drawing/Document.h"
#include "host/INetCadObj.h"

namespace parvex::drawing {

/// An object as the module holds it: a detached copy of the drawing's data. A new holder is
/// empty (kind 0) until a scan, a pick or a maker fills it.
///
/// Closed outlines (kind 7 with odd flags) and sheet-index objects (kind 11) are areas: they
/// have an area, contain points and are read as rings. A circle contains the points within its
/// radius.
class EntityHolder : public host::INetCadObj {
 public:
  EntityHolder() = default;
  explicit EntityHolder(ObjectData data) : data_(std::move(data)), filled_(true) {}

  const ObjectData& Data() const { return data_; }
  ObjectData& MutableData() { return data_; }
  bool Filled() const { return filled_; }
  /// Copies an object in; `position` is where it was read in the drawing (-1: detached).
  void Fill(const ObjectData& data, int position = -1) {
    data_ = data;
    filled_ = true;
    position_ = position;
  }
  /// The drawing position the object was last read from; -1 for a detached object.
  int SourcePosition() const { return position_; }
  /// Marks a holder whose data was set through `MutableData` as holding an object.
  void MarkFilled() { filled_ = true; }
  /// Whether the object is an area (closed outline or sheet-index object).
  bool IsArea() const;

  QString GetName() const override { return data_.name; }
  void SetName(const QString& name) override { data_.name = name; }
  QString GetTagName() const override { return data_.tag_name; }
  void SetTagName(const QString& tag_name) override { data_.tag_name = tag_name; }
  QString GetTagValue() const override { return data_.tag_value; }
  void SetTagValue(const QString& tag_value) override { data_.tag_value = tag_value; }
  int GetLayerIndex() const override { return data_.layer; }
  void SetLayerIndex(int layer) override { data_.layer = layer; }
  int GetKind() const override { return filled_ ? data_.kind : 0; }
  int GetFlags() const override { return data_.flags; }
  int GetIntProperty(int which) const override;
  int GetColour() const override { return data_.colour; }
  void SetColour(int colour) override { data_.colour = colour; }
  /// \throws host::HostError for an object without vertices.
  host::Ref<host::INCCoor> GetCoor() const override;
  /// \throws host::HostError for an object without vertices.
  host::Ref<host::INCCoor> GetCoor2() const override;
  double GetRadius() const override { return data_.radius; }
  QString GetText() const override { return data_.text; }
  double GetTextHeight() const override { return data_.height; }
  /// Areas: outer rings minus holes, with the sign of the first outer ring. 0 otherwise.
  double GetArea() const override;
  /// Areas: perimeter of the outer rings; lines and open polylines: their length; circles:
  /// circumference; 0 otherwise.
  double GetLength(int mode = 0) const override;
  /// Areas: perimeter of every ring, holes included; otherwise as `GetLength`.
  double GetMeasure() const override;
  /// \throws host::HostError for an object without vertices.
  host::Ref<host::Region> GetRegion() const override;
  /// Areas: the first outer ring (marked closed); otherwise the stored vertices.
  host::Ref<host::INCPline> GetPline() const override;
  host::Ref<host::INCComplexPoly> GetComplexPoly() const override;
  /// Areas: inside an outer ring and not strictly inside a hole (boundaries count as inside, to
  /// the micrometre). Circles: within the radius. False otherwise.
  bool ContainsPoint(const host::INCCoor& point) const override;

 private:
  void NeedVertices() const;
  ObjectData data_;
  bool filled_ = false;
  int position_ = -1;
};

/// The engine's holder behind a host object reference. \throws host::HostError for an object
/// that another host made.
const EntityHolder& OwnHolder(const host::INetCadObj& object);
EntityHolder& OwnHolder(host::INetCadObj& object);

}  // namespace parvex::drawing
