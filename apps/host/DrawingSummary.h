#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "drawing/Document.h"
#include "host/Region.h"

namespace parvex::desktop {

/// One existing layer of a drawing as the layer panel lists it.
struct LayerRow {
  int index = 0;
  QString name;
  int colour = 7;
  int objects = 0;
};

/// What the canvas and the panels need to know about a whole drawing, taken at one revision.
struct DrawingSummary {
  quint64 revision = 0;
  /// The box of everything shown (texts with their boxes); none for an empty drawing.
  std::optional<host::RegionBounds> extent;
  std::vector<LayerRow> layers;  ///< existing layers by index
  /// How far a text's box reaches from its insertion point at most (drawing units).
  double text_reach = 0;
  int objects = 0;
};

DrawingSummary Summarise(const drawing::Document& document);

}  // namespace parvex::desktop
