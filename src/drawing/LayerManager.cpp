/*
 * Answers layer queries through the session's document and adds or deletes layers there after
 * checks. A blank name is refused, and layer 0 is never deleted.
 */
#include "drawing/LayerManager.h"

#include "drawing/DrawingLayer.h"
#include "drawing/DrawingTexts.h"

namespace parvex::drawing {

int AddLayerTo(Document& document, const QString& name, int colour) {
  if (name.trimmed().isEmpty()) throw host::HostError(text::kLayerNeedsName);
  return document.AddLayer(name, colour);
}

int LayerManager::LayerCount() const { return static_cast<int>(state_->document->Layers().size()); }

int LayerManager::FindLayer(const QString& name) const { return state_->document->FindLayer(name); }

host::Ref<host::Layer> LayerManager::GetLayer(int index) const {
  return std::make_shared<DrawingLayer>(state_->LayerOrThrow(index));
}

int LayerManager::AddLayer(const QString& name, int colour) {
  return AddLayerTo(*state_->document, name, colour);
}

void LayerManager::DeleteLayer(int index, int) {
  if (index == 0) throw host::HostError(text::kLayerZeroKept);
  // The result is discarded; the call serves only as the existence check before erasing.
  state_->LayerOrThrow(index);
  state_->document->EraseLayer(index);
}

}  // namespace parvex::drawing
