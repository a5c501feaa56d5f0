#include "drawing/Document.h"

#include <algorithm>

#include "drawing/SpatialIndex.h"

namespace parvex::drawing {

using host::HostError;

Document::Document() { layers_.push_back(LayerData{QStringLiteral("0"), 7}); }

Document::~Document() = default;

Document::Document(const Document& other)
    : layers_(other.layers_),
      objects_(other.objects_),
      object_count_(other.object_count_),
      revision_(other.revision_) {}

Document& Document::operator=(const Document& other) {
  if (this != &other) {
    layers_ = other.layers_;
    objects_ = other.objects_;
    object_count_ = other.object_count_;
    ++revision_;
    index_.reset();
  }
  return *this;
}

Document::Document(Document&& other) noexcept
    : layers_(std::move(other.layers_)),
      objects_(std::move(other.objects_)),
      object_count_(other.object_count_),
      revision_(other.revision_),
      index_(std::move(other.index_)) {
  other.layers_.assign(1, LayerData{QStringLiteral("0"), 7});
  other.objects_.clear();
  other.object_count_ = 0;
}

Document& Document::operator=(Document&& other) noexcept {
  if (this != &other) {
    layers_ = std::move(other.layers_);
    objects_ = std::move(other.objects_);
    object_count_ = other.object_count_;
    revision_ = std::max(revision_, other.revision_) + 1;
    index_ = std::move(other.index_);
    other.layers_.assign(1, LayerData{QStringLiteral("0"), 7});
    other.objects_.clear();
    other.object_count_ = 0;
  }
  return *this;
}

std::vector<int> Document::ObjectsMeeting(const host::RegionBounds& bounds) const {
  if (!index_) index_ = std::make_unique<SpatialIndex>(objects_);
  return index_->Meeting(bounds);
}

void Document::IndexRemove(int position) {
  if (index_ && objects_[position]) index_->Remove(position, *objects_[position]);
}

void Document::IndexInsert(int position) {
  if (index_ && objects_[position]) index_->Insert(position, *objects_[position]);
}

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
    throw HostError(
        QStringLiteral("layer index %1 is taken by layer %2").arg(index).arg(layers_[index]->name));
  }
  layers_[index] = layer;
  ++revision_;
}

void Document::EraseLayer(int index) {
  if (!LayerAt(index)) throw HostError(QStringLiteral("no layer at index %1").arg(index));
  for (int pos = 0; pos < static_cast<int>(objects_.size()); ++pos) {
    if (objects_[pos] && objects_[pos]->layer == index) {
      IndexRemove(pos);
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
  const int position = static_cast<int>(objects_.size()) - 1;
  IndexInsert(position);
  return position;
}

void Document::SetObjectAt(int position, ObjectData object) {
  if (position < 0) throw HostError(QStringLiteral("invalid object position %1").arg(position));
  if (position >= static_cast<int>(objects_.size())) objects_.resize(position + 1);
  if (!objects_[position]) ++object_count_;
  IndexRemove(position);
  objects_[position] = std::move(object);
  IndexInsert(position);
  ++revision_;
}

void Document::ReplaceObject(int position, ObjectData object) {
  if (!ObjectAt(position))
    throw HostError(QStringLiteral("no object at position %1").arg(position));
  if (index_) {
    const auto old_bounds = ObjectBounds(*objects_[position]);
    const auto new_bounds = ObjectBounds(object);
    const bool same =
        old_bounds.has_value() == new_bounds.has_value() &&
        (!old_bounds ||
         (old_bounds->min_x == new_bounds->min_x && old_bounds->min_y == new_bounds->min_y &&
          old_bounds->max_x == new_bounds->max_x && old_bounds->max_y == new_bounds->max_y));
    if (!same) {
      IndexRemove(position);
      objects_[position] = std::move(object);
      IndexInsert(position);
      ++revision_;
      return;
    }
  }
  objects_[position] = std::move(object);
  ++revision_;
}

void Document::EraseObject(int position) {
  if (!ObjectAt(position))
    throw HostError(QStringLiteral("no object at position %1").arg(position));
  IndexRemove(position);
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
