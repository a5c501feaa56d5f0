#include "drawing/PickedObjects.h"

#include <algorithm>

#include "drawing/EntityHolder.h"

namespace parvex::drawing {

int PickedObjects::Position(int index) const {
  if (index < 0 || index >= Count()) {
    throw host::HostError(
        QStringLiteral("picked object %1 is out of range (there are %2)").arg(index).arg(Count()));
  }
  return positions_[index];
}

void PickedObjects::Copy(int index, host::ICadObj& holder) const {
  const int position = Position(index);
  const ObjectData* object = state_->document->ObjectAt(position);
  if (!object) {
    throw host::HostError(
        QStringLiteral("the picked object at position %1 no longer exists").arg(position));
  }
  OwnHolder(holder).Fill(*object, position);
}

bool WindowSelection::PromptSelect(const QString& prompt, const host::EnumSetVariant& kinds) {
  std::vector<int> kept;
  if (state_->viewer.select) {
    for (int position : state_->viewer.select(prompt, kinds)) {
      const ObjectData* object = state_->document->ObjectAt(position);
      if (!object) continue;
      if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), object->kind) == kinds.end()) {
        continue;
      }
      if (std::find(kept.begin(), kept.end(), position) == kept.end()) kept.push_back(position);
    }
  }
  picked_.Set(std::move(kept));
  return picked_.Count() > 0;
}

}  // namespace parvex::drawing
