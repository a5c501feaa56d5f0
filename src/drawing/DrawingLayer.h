#pragma once

#include "drawing/Document.h"
#include "host/Layer.h"

namespace parvex::drawing {

/// A layer's name and colour as they were when it was asked for.
class DrawingLayer : public host::Layer {
 public:
  explicit DrawingLayer(LayerData data) : data_(std::move(data)) {}
  QString GetName() const override { return data_.name; }
  int GetColour() const override { return data_.colour; }

 private:
  LayerData data_;
};

}  // namespace parvex::drawing
