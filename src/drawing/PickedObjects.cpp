/*
 * Resolves picked drawing positions into document objects only when asked. PickedObjects stores
 * positions alone, so Copy looks each one up in the shared document at that moment, and an object
 * deleted after the pick surfaces as an error then. WindowSelection fills its list from the
 * viewer's select callback.
 */
#include "drawing/PickedObjects.h"

#include <algorithm>

#include "drawing/DrawingTexts.h"
#include "drawing/EntityHolder.h"

namespace parvex::drawing {

// Both Copy and the host getters pass through this check, so an out-of-range index is reported
// together with the current count.
int PickedObjects::Position(int index) const {
  if (index < 0 || index >= Count()) {
    throw host::HostError(text::kPickedOutOfRange.arg(index).arg(Count()));
  }
  return positions_[index];
}

void PickedObjects::Copy(int index, host::ICadObj& holder) const {
  const int position = Position(index);
  const ObjectData* object = state_->document->ObjectAt(position);
  if (!object) {
    throw host::HostError(text::kPickedObjectGone.arg(position));
  }
  OwnHolder(holder).Fill(*object, position);
}

bool WindowSelection::PromptSelect(const QString& prompt, const host::EnumSetVariant& kinds) {
  std::vector<int> kept;
  if (state_->viewer.select) {
    for (int position : state_->viewer.select(prompt, kinds)) {
      const ObjectData* object = state_->document->ObjectAt(position);
      if (!object) continue;
      // An empty kinds set accepts every kind.
      if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), object->kind) == kinds.end()) {
        continue;
      }
      // Repeats are dropped and first-seen order is kept; for example, positions 4, 2, 4 become 4,
      // 2.
      if (std::find(kept.begin(), kept.end(), position) == kept.end()) kept.push_back(position);
    }
  }
  // The list is replaced even without a callback, so an earlier selection is cleared.
  picked_.Set(std::move(kept));
  return picked_.Count() > 0;
}

}  // namespace parvex::drawing
