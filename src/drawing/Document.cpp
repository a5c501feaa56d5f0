#include "drawing/Document.h"

namespace parvex::drawing {

using host::HostError;

Document::Document() { layers_.push_back(LayerData{QStringLiteral("0"), 7}); }

int Document::FindLayer(const QString& name) const {
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
    if (layers_[i] && layers_[i]->name == name) return i;
  }
  return -1;
}

int Document::AddLayer(const QString& name, int colour) {
  if (int found = FindLayer(name); found >= 0) return found;
  layers_.push_back(LayerData{name, colour});
  ++revision_;
  return static_cast<int>(layers_.size()) - 1;
}

void Document::SetLayerAt(int index, const LayerData& layer) {
  if (index < 0) throw HostError(QStringLiteral("invalid layer index %1").arg(index));
  if (index >= static_cast<int>(layers_.size())) layers_.resize(index + 1);
  if (layers_[index] && layers_[index]->name != layer.name && index != 0) {
    throw HostError(QStringLiteral("layer index %1 is taken by layer %2").arg(index).arg(layers_[index]->name));
  }
  layers_[index] = layer;
  ++revision_;
}

void Document::EraseLayer(int index) {
  if (!LayerAt(index)) throw HostError(QStringLiteral("no layer at index %1").arg(index));
  for (int pos = 0; pos < static_cast<int>(objects_.size()); ++pos) {
    if (objects_[pos] && objects_[pos]->layer == index) {
      objects_[pos].reset();
      --object_count_;
    }
  }
  layers_[index].reset();
  ++revision_;
}

const LayerData* Document::LayerAt(int index) const {
  if (index < 0 || index >= static_cast<int>(layers_.size()) || !layers_[index]) return nullptr;
  return &*layers_[index];
}

int Document::AddObject(ObjectData object) {
  objects_.push_back(std::move(object));
  ++object_count_;
  ++revision_;
  return static_cast<int>(objects_.size()) - 1;
}

void Document::SetObjectAt(int position, ObjectData object) {
  if (position < 0) throw HostError(QStringLiteral("invalid object position %1").arg(position));
  if (position >= static_cast<int>(objects_.size())) objects_.resize(position + 1);
  if (!objects_[position]) ++object_count_;
  objects_[position] = std::move(object);
  ++revision_;
}

void Document::ReplaceObject(int position, ObjectData object) {
  if (!ObjectAt(position)) throw HostError(QStringLiteral("no object at position %1").arg(position));
  objects_[position] = std::move(object);
  ++revision_;
}

void Document::EraseObject(int position) {
  if (!ObjectAt(position)) throw HostError(QStringLiteral("no object at position %1").arg(position));
  objects_[position].reset();
  --object_count_;
  ++revision_;
}

const ObjectData* Document::ObjectAt(int position) const {
  if (position < 0 || position >= static_cast<int>(objects_.size()) || !objects_[position]) {
    return nullptr;
  }
  return &*objects_[position];
}

}  // namespace parvex::drawing
