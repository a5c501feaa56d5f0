/*
 * Builds a test Document through chained calls. Each shape method fills an ObjectData with its
 * kind, name and path. `Add` then stamps the object with the current layer, stores it and records
 * its position in `last_`. The modifiers (`Hole`, `OuterRing`, `Tag`, `Colour`, `Flags`) copy the
 * last object out, change one field and write it back at the same position, so an object must have
 * been added first. `Session` opens one session over the same document and returns it on later
 * calls.
 */
#include "drawing/DrawingBuilder.h"

#include "drawing/DrawingSession.h"
#include "drawing/LayerManager.h"
#include "drawing/PathGeometry.h"

namespace parvex::drawing {

// The document exists from construction on; `layer_` starts at 0 and `last_` at -1, so the
// modifiers throw until something is added.
DrawingBuilder::DrawingBuilder() : document_(std::make_shared<Document>()) {}

DrawingBuilder& DrawingBuilder::Layer(const QString& name, int colour) {
  layer_ = AddLayerTo(*document_, name, colour);
  return *this;
}

DrawingBuilder& DrawingBuilder::Add(ObjectData object) {
  // The current layer always overrides whatever layer the caller set in `object`.
  object.layer = layer_;
  last_ = document_->AddObject(std::move(object));
  return *this;
}

DrawingBuilder& DrawingBuilder::Outline(const QString& name, const Path& ring) {
  ObjectData o;
  o.kind = host::kPolylineKind;
  // Flags 1 marks the outline as closed, and `OpenRing` drops a repeated closing vertex, so a ring
  // given with or without it is stored the same way.
  o.flags = 1;
  o.name = name;
  o.path = OpenRing(ring);
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Polyline(const QString& name, const Path& vertices) {
  ObjectData o;
  o.kind = host::kPolylineKind;
  o.name = name;
  // Vertices are stored exactly as given, and flags keep their default, so the polyline stays
  // open.
  o.path = vertices;
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Sheet(const QString& name, const Path& ring) {
  ObjectData o;
  o.kind = host::kSheetKind;
  o.flags = 1;
  o.name = name;
  o.path = OpenRing(ring);
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Point(const QString& name, double x, double y) {
  ObjectData o;
  o.kind = host::kPointKind;
  o.name = name;
  o.path = {Vertex{x, y}};
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Text(const QString& text, double x, double y, double height) {
  ObjectData o;
  o.kind = host::kTextKind;
  o.text = text;
  o.height = height;
  o.path = {Vertex{x, y}};
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Line(const QString& name, Vertex a, Vertex b) {
  ObjectData o;
  o.kind = host::kLineKind;
  o.name = name;
  o.path = {a, b};
  return Add(std::move(o));
}

DrawingBuilder& DrawingBuilder::Circle(const QString& name, double x, double y, double radius) {
  ObjectData o;
  o.kind = host::kCircleKind;
  o.name = name;
  o.radius = radius;
  o.path = {Vertex{x, y}};
  return Add(std::move(o));
}

// Returns a copy, not a reference; `Last()` throws first if there is no object to copy.
ObjectData DrawingBuilder::LastObject() const { return *document_->ObjectAt(Last()); }

// Overwrites the slot in place, so the object keeps the position that `Last()` reports.
void DrawingBuilder::ReplaceLast(ObjectData object) {
  document_->ReplaceObject(Last(), std::move(object));
}

// Applies to whatever object was added last; its kind is not checked.
DrawingBuilder& DrawingBuilder::Hole(const Path& ring) {
  ObjectData o = LastObject();
  o.holes.push_back(OpenRing(ring));
  ReplaceLast(std::move(o));
  return *this;
}

DrawingBuilder& DrawingBuilder::OuterRing(const Path& ring) {
  ObjectData o = LastObject();
  o.outers.push_back(OpenRing(ring));
  ReplaceLast(std::move(o));
  return *this;
}

DrawingBuilder& DrawingBuilder::Tag(const QString& tag_name, const QString& tag_value) {
  ObjectData o = LastObject();
  o.tag_name = tag_name;
  o.tag_value = tag_value;
  ReplaceLast(std::move(o));
  return *this;
}

DrawingBuilder& DrawingBuilder::Colour(int colour) {
  ObjectData o = LastObject();
  o.colour = colour;
  ReplaceLast(std::move(o));
  return *this;
}

DrawingBuilder& DrawingBuilder::Flags(int flags) {
  ObjectData o = LastObject();
  o.flags = flags;
  ReplaceLast(std::move(o));
  return *this;
}

int DrawingBuilder::Last() const {
  // `last_` can name an erased slot if the document was changed through the session; `ObjectAt`
  // then yields null, and the call is refused.
  if (last_ < 0 || !document_->ObjectAt(last_)) {
    throw host::HostError(QStringLiteral("the drawing builder has no object to change"));
  }
  return last_;
}

std::shared_ptr<DrawingSession> DrawingBuilder::Session() {
  // Opened lazily on the first call, so objects added before that call are already in the document
  // the session sees.
  if (!session_) session_ = DrawingSession::Open(document_);
  return session_;
}

}  // namespace parvex::drawing
