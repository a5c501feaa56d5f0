#pragma once

#include "drawing/Document.h"
#include "host/ICadObj.h"

namespace parvex::drawing {

/// An object as the module holds it: a detached copy of the drawing's data. A new holder is
/// empty (kind 0) until a scan, a pick or a maker fills it.
///
/// A scan does not copy the object: the holder reads it where the document stores it (`View`),
/// and takes its own copy only when it is changed, or when the document is about to change or
/// drop that object (the document tells the holders reading it). Either way the holder shows
/// the object as it was when it was delivered.
///
/// Closed outlines (kind 7 with odd flags) and sheet-index objects (kind 11) are areas: they
/// have an area, contain points and are read as rings. A circle contains the points within its
/// radius.
class EntityHolder : public host::ICadObj {
 public:
  EntityHolder() = default;
  explicit EntityHolder(ObjectData data) : data_(std::move(data)), filled_(true) {}
  /// A copy holds its own data, whatever the original reads.
  EntityHolder(const EntityHolder& other);
  EntityHolder& operator=(const EntityHolder& other);
  ~EntityHolder() override;

  const ObjectData& Data() const { return view_ != nullptr ? *view_ : data_; }
  /// The holder's own data (taken from the document first when it only reads it there).
  ObjectData& MutableData() {
    KeepCopy();
    return data_;
  }
  bool Filled() const { return filled_; }
  /// Copies an object in; `position` is where it was read in the drawing (-1: detached).
  void Fill(const ObjectData& data, int position = -1);
  /// Reads the object at `position` of `document` in place. \throws host::HostError for an
  /// empty position.
  void View(const Document& document, int position);
  /// The position read in place; -1 when the holder holds its own data.
  int ViewedPosition() const { return view_ != nullptr ? position_ : -1; }
  /// Takes the object read in place as the holder's own data, without telling the document
  /// (which calls this before it changes or drops the object).
  void KeepCopy();
  /// The drawing position the object was last read from; -1 for a detached object.
  int SourcePosition() const { return position_; }
  /// Marks a holder whose data was set through `MutableData` as holding an object.
  void MarkFilled() { filled_ = true; }
  /// Whether the object is an area (closed outline or sheet-index object).
  bool IsArea() const;

  QString GetName() const override { return Data().name; }
  void SetName(const QString& name) override { MutableData().name = name; }
  QString GetTagName() const override { return Data().tag_name; }
  void SetTagName(const QString& tag_name) override { MutableData().tag_name = tag_name; }
  QString GetTagValue() const override { return Data().tag_value; }
  void SetTagValue(const QString& tag_value) override { MutableData().tag_value = tag_value; }
  int GetLayerIndex() const override { return Data().layer; }
  void SetLayerIndex(int layer) override { MutableData().layer = layer; }
  int GetKind() const override { return filled_ ? Data().kind : 0; }
  int GetFlags() const override { return Data().flags; }
  int GetIntProperty(int which) const override;
  int GetColour() const override { return Data().colour; }
  void SetColour(int colour) override { MutableData().colour = colour; }
  /// \throws host::HostError for an object without vertices.
  host::Ref<host::ICadCoor> GetCoor() const override;
  /// \throws host::HostError for an object without vertices.
  host::Ref<host::ICadCoor> GetCoor2() const override;
  double GetRadius() const override { return Data().radius; }
  QString GetText() const override { return Data().text; }
  double GetTextHeight() const override { return Data().height; }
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
  host::Ref<host::ICadPline> GetPline() const override;
  host::Ref<host::ICadComplexPoly> GetComplexPoly() const override;
  /// Areas: inside an outer ring and not strictly inside a hole (boundaries count as inside, to
  /// the micrometre). Circles: within the radius. False otherwise.
  bool ContainsPoint(const host::ICadCoor& point) const override;

 private:
  void NeedVertices() const;
  /// Stops reading in place (the own data is left as it is).
  void StopViewing();
  ObjectData data_;
  bool filled_ = false;
  int position_ = -1;
  const Document* document_ = nullptr;  ///< whose object `view_` is
  const ObjectData* view_ = nullptr;
};

/// The engine's holder behind a host object reference. \throws host::HostError for an object
/// that another host made.
const EntityHolder& OwnHolder(const host::ICadObj& object);
EntityHolder& OwnHolder(host::ICadObj& object);

}  // namespace parvex::drawing
