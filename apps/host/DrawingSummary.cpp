/*
 * Summarise builds the whole-drawing summary in one pass over the document. Existing layers become
 * rows in index order. Every non-empty object slot is then counted and credited to its layer's
 * row. An object with shown bounds is also folded into the overall extent, and a text object
 * widens the largest distance its box reaches from its first vertex.
 */
#include "DrawingSummary.h"

#include <algorithm>
#include <cmath>

#include "ObjectShapes.h"
#include "host/HostTypes.h"

namespace parvex::desktop {

DrawingSummary Summarise(const drawing::Document& document) {
  DrawingSummary summary;
  summary.revision = document.Revision();
  const auto& layers = document.Layers();
  // -1 marks a layer slot with no row; for example layers {A, null, C} give row_of_layer {0, -1,
  // 1}.
  std::vector<int> row_of_layer(layers.size(), -1);
  for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
    if (!layers[i]) continue;
    row_of_layer[i] = static_cast<int>(summary.layers.size());
    summary.layers.push_back({i, layers[i]->name, layers[i]->colour, 0});
  }
  for (const auto& slot : document.Objects()) {
    if (!slot) continue;
    ++summary.objects;
    if (slot->layer >= 0 && slot->layer < static_cast<int>(row_of_layer.size()) &&
        row_of_layer[slot->layer] >= 0) {
      ++summary.layers[row_of_layer[slot->layer]].objects;
    }
    const auto box = ShownBounds(*slot);
    // An object without shown bounds is still counted, but stays out of the extent and the text
    // reach.
    if (!box) continue;
    Extend(summary.extent, *box);
    if (slot->kind == host::kTextKind) {
      const drawing::Vertex at = slot->path.front();
      const double reach = std::max({std::abs(box->min_x - at.x), std::abs(box->max_x - at.x),
                                     std::abs(box->min_y - at.y), std::abs(box->max_y - at.y)});
      summary.text_reach = std::max(summary.text_reach, reach);
    }
  }
  return summary;
}

}  // namespace parvex::desktop
