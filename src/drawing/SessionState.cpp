/*
 * Looks up a layer in the shared document and turns a missing one into a host error naming the
 * index.
 */
#include "drawing/SessionState.h"

#include "drawing/DrawingTexts.h"

namespace parvex::drawing {

const LayerData& SessionState::LayerOrThrow(int index) const {
  if (const LayerData* layer = document->LayerAt(index)) return *layer;
  throw host::HostError(text::kNoLayerAtIndex.arg(index));
}

}  // namespace parvex::drawing
