#pragma once

#include <QString>
#include <memory>

#include "drawing/Document.h"

namespace parvex::drawing {

class DrawingSession;

/// States a drawing for a test in a few lines. Coordinates are host coordinates: x the
/// northing, y the easting. Objects go to the layer last named with `Layer` (layer "0" before
/// that); `Tag`, `Colour`, `Flags` and `Hole` change the object added last.
///
///     DrawingBuilder b;
///     b.Layer("PARSEL").Outline("101/1", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}).Tag("YPARSEL",
///     "1"); b.Layer("NOKTA").Point("P1", 5, 5); auto session = b.Session();
class DrawingBuilder {
 public:
  DrawingBuilder();

  /// Adds the layer (or finds it) and makes it current.
  DrawingBuilder& Layer(const QString& name, int colour = 7);
  /// A closed outline (flags 1) with its vertices as given (no closing vertex needed).
  DrawingBuilder& Outline(const QString& name, const Path& ring);
  /// An open polyline (flags 0).
  DrawingBuilder& Polyline(const QString& name, const Path& vertices);
  /// A sheet-index object (kind 11) named by its sheet number.
  DrawingBuilder& Sheet(const QString& name, const Path& ring);
  DrawingBuilder& Point(const QString& name, double x, double y);
  DrawingBuilder& Text(const QString& text, double x, double y, double height = 1.0);
  DrawingBuilder& Line(const QString& name, Vertex a, Vertex b);
  DrawingBuilder& Circle(const QString& name, double x, double y, double radius);
  /// Adds a hole to the last outline.
  DrawingBuilder& Hole(const Path& ring);
  /// Adds a further outer ring to the last outline.
  DrawingBuilder& OuterRing(const Path& ring);
  DrawingBuilder& Tag(const QString& tag_name, const QString& tag_value);
  DrawingBuilder& Colour(int colour);
  DrawingBuilder& Flags(int flags);

  /// Position of the object added last. \throws host::HostError before the first object.
  int Last() const;
  /// Index of the current layer.
  int CurrentLayer() const { return layer_; }
  std::shared_ptr<Document> Doc() const { return document_; }
  /// The session over this drawing (the same one on every call).
  std::shared_ptr<DrawingSession> Session();

 private:
  DrawingBuilder& Add(ObjectData object);
  ObjectData LastObject() const;
  void ReplaceLast(ObjectData object);

  std::shared_ptr<Document> document_;
  std::shared_ptr<DrawingSession> session_;
  int layer_ = 0;
  int last_ = -1;
};

}  // namespace parvex::drawing
