#include "drawing/SessionState.h"

namespace parvex::drawing {

const LayerData& SessionState::LayerOrThrow(int index) const {
  if (const LayerData* layer = document->LayerAt(index)) return *layer;
  throw host::HostError(QStringLiteral("there is no layer with index %1").arg(index));
}

}  // namespace parvex::drawing
