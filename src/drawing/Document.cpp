/*
 * Keeps a drawing's layers and objects in slots that never shift, plus a layer-name lookup,
 * per-layer position lists and a spatial index built lazily and then patched by each change. Every
 * mutator bumps the revision and first calls ReleaseViews so EntityHolders reading objects in
 * place take copies. Layer lists may hold stale or unordered entries, flagged in layer_list_dirty_
 * and cleaned when ObjectsOnLayers next reads them.
 */
#include "drawing/Document.h"

#include <algorithm>

#include "drawing/DrawingTexts.h"
#include "drawing/EntityHolder.h"
#include "drawing/SpatialIndex.h"

namespace parvex::drawing {

using host::HostError;

// A fresh document has layer "0" at index 0 with colour 7; the move operations leave the source in
// this same state.
Document::Document() {
  layers_.push_back(LayerData{QStringLiteral("0"), 7});
  layer_by_name_.insert(QStringLiteral("0"), 0);
}

Document::~Document() { ReleaseViews(-1); }

// The spatial index, layer lists and viewer list start empty, so the copy rebuilds them on first
// query.
Document::Document(const Document& other)
    : layers_(other.layers_),
      layer_by_name_(other.layer_by_name_),
      objects_(other.objects_),
      object_count_(other.object_count_),
      revision_(other.revision_),
      crs_(other.crs_) {}

Document& Document::operator=(const Document& other) {
  if (this != &other) {
    ReleaseViews(-1);
    layers_ = other.layers_;
    layer_by_name_ = other.layer_by_name_;
    objects_ = other.objects_;
    object_count_ = other.object_count_;
    crs_ = other.crs_;
    // The revision is bumped rather than copied, and the index and lists are dropped, because they
    // described the old content.
    ++revision_;
    index_.reset();
    layer_lists_.clear();
    layer_list_dirty_.clear();
    layer_lists_built_ = false;
  }
  return *this;
}

Document::Document(Document&& other) noexcept
    : layers_(std::move(other.layers_)),
      layer_by_name_(std::move(other.layer_by_name_)),
      objects_(std::move(other.objects_)),
      object_count_(other.object_count_),
      revision_(other.revision_),
      crs_(std::move(other.crs_)),
      index_(std::move(other.index_)),
      layer_lists_(std::move(other.layer_lists_)),
      layer_list_dirty_(std::move(other.layer_list_dirty_)),
      layer_lists_built_(other.layer_lists_built_) {
  // The moved objects keep their places; the holders reading them take copies all the same.
  other.ReleaseViews(-1);
  other.layer_lists_built_ = false;
  other.layers_.assign(1, LayerData{QStringLiteral("0"), 7});
  other.layer_by_name_ = {{QStringLiteral("0"), 0}};
  other.objects_.clear();
  other.object_count_ = 0;
}

Document& Document::operator=(Document&& other) noexcept {
  if (this != &other) {
    ReleaseViews(-1);
    other.ReleaseViews(-1);
    layers_ = std::move(other.layers_);
    layer_by_name_ = std::move(other.layer_by_name_);
    objects_ = std::move(other.objects_);
    object_count_ = other.object_count_;
    // One past the larger revision keeps the number moving forward, so an index built for either
    // earlier revision counts as stale.
    revision_ = std::max(revision_, other.revision_) + 1;
    crs_ = std::move(other.crs_);
    index_ = std::move(other.index_);
    layer_lists_ = std::move(other.layer_lists_);
    layer_list_dirty_ = std::move(other.layer_list_dirty_);
    layer_lists_built_ = other.layer_lists_built_;
    other.layer_lists_built_ = false;
    other.layers_.assign(1, LayerData{QStringLiteral("0"), 7});
    other.layer_by_name_ = {{QStringLiteral("0"), 0}};
    other.objects_.clear();
    other.object_count_ = 0;
  }
  return *this;
}

// The index is created on the first region query; after that IndexInsert and IndexRemove keep it
// in step with changes, while LoadAll is handed the objects each time.
std::vector<int> Document::ObjectsMeeting(const host::RegionBounds& bounds) const {
  if (!index_) index_ = std::make_unique<SpatialIndex>();
  index_->LoadAll(objects_);
  return index_->Meeting(bounds);
}

std::vector<int> Document::ObjectsMeeting(const host::RegionBounds& bounds,
                                          const std::vector<int>& layers) const {
  // Only the layers asked for get their trees.
  if (!index_) index_ = std::make_unique<SpatialIndex>();
  index_->Load(objects_, layers);
  return index_->Meeting(bounds, layers);
}

// The per-layer lists are built in one pass over all slots on first use, skipping empty slots and
// layers beyond the table.
std::vector<int> Document::ObjectsOnLayers(const std::vector<int>& layers) const {
  if (!layer_lists_built_) {
    layer_lists_.assign(layers_.size(), {});
    layer_list_dirty_.assign(layers_.size(), 0);
    for (int pos = 0; pos < static_cast<int>(objects_.size()); ++pos) {
      const int layer = objects_[pos] ? objects_[pos]->layer : -1;
      if (layer >= 0 && layer < static_cast<int>(layer_lists_.size())) {
        layer_lists_[layer].push_back(pos);
      }
    }
    layer_lists_built_ = true;
  }
  std::vector<int> positions;
  std::vector<int> seen_layers;
  for (int layer : layers) {
    if (layer < 0 || layer >= static_cast<int>(layer_lists_.size())) continue;
    // Duplicate layer indices are skipped, so asking for {3, 1, 3} reads layer 3 once and layer 1
    // once.
    if (std::find(seen_layers.begin(), seen_layers.end(), layer) != seen_layers.end()) continue;
    seen_layers.push_back(layer);
    std::vector<int>& list = layer_lists_[layer];
    // Sorted, deduplicated, then stripped of emptied or moved positions: {9, 4, 9} with 4 erased
    // becomes {9}.
    if (layer_list_dirty_[layer]) {
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
      std::erase_if(list, [&](int pos) { return !objects_[pos] || objects_[pos]->layer != layer; });
      layer_list_dirty_[layer] = 0;
    }
    positions.insert(positions.end(), list.begin(), list.end());
  }
  // Each list is ascending on its own; only a merge of two or more layers needs the final sort.
  if (seen_layers.size() > 1) std::sort(positions.begin(), positions.end());
  return positions;
}

void Document::ListOnLayer(int position) {
  if (!layer_lists_built_) return;
  const int layer = objects_[position]->layer;
  if (layer < 0) return;
  // A layer added after the lists were built lies beyond the table, so the lists grow to reach it.
  if (layer >= static_cast<int>(layer_lists_.size())) {
    layer_lists_.resize(layer + 1);
    layer_list_dirty_.resize(layer + 1, 0);
  }
  std::vector<int>& list = layer_lists_[layer];
  // A repeat or out-of-order position flags the list: with {4, 9}, adding 6 or 9 marks it dirty,
  // 12 does not.
  if (!list.empty() && list.back() >= position) layer_list_dirty_[layer] = 1;
  list.push_back(position);
}

void Document::MarkLayerList(int layer) const {
  if (layer_lists_built_ && layer >= 0 && layer < static_cast<int>(layer_list_dirty_.size())) {
    layer_list_dirty_[layer] = 1;
  }
}

void Document::AddViewer(EntityHolder* holder) const { viewers_.push_back(holder); }

void Document::RemoveViewer(EntityHolder* holder) const {
  const auto found = std::find(viewers_.rbegin(), viewers_.rend(), holder);
  if (found == viewers_.rend()) return;
  *found = viewers_.back();
  viewers_.pop_back();
}

void Document::ReleaseViews(int position) const {
  for (std::size_t i = 0; i < viewers_.size();) {
    EntityHolder* holder = viewers_[i];
    if (position >= 0 && holder->ViewedPosition() != position) {
      ++i;
      continue;
    }
    // KeepCopy removes the holder from the list: the next one has moved to `i`.
    holder->KeepCopy();
  }
}

void Document::IndexRemove(int position) {
  if (index_ && objects_[position]) index_->Remove(position, *objects_[position]);
}

void Document::IndexInsert(int position) {
  if (index_ && objects_[position]) index_->Insert(position, *objects_[position]);
}

int Document::FindLayer(const QString& name) const {
  const auto found = layer_by_name_.constFind(name);
  return found == layer_by_name_.constEnd() ? -1 : *found;
}

void Document::NameLayer(const QString& name, int index) {
  auto found = layer_by_name_.find(name);
  if (found == layer_by_name_.end()) {
    layer_by_name_.insert(name, index);
  } else if (index < *found) {
    *found = index;
  }
}

// Acts only when the lookup points at this index; with layers named A at 2 and 5, unnaming 2 moves
// the lookup to 5.
void Document::UnnameLayer(const QString& name, int index) {
  const auto found = layer_by_name_.find(name);
  if (found == layer_by_name_.end() || *found != index) return;
  // Rare (an erased or renamed layer): the next holder of the name, if any, is looked for.
  for (int i = index + 1; i < static_cast<int>(layers_.size()); ++i) {
    if (layers_[i] && layers_[i]->name == name) {
      *found = i;
      return;
    }
  }
  layer_by_name_.erase(found);
}

// An existing name returns its index and the colour given is ignored.
int Document::AddLayer(const QString& name, int colour) {
  if (int found = FindLayer(name); found >= 0) return found;
  layers_.push_back(LayerData{name, colour});
  const int index = static_cast<int>(layers_.size()) - 1;
  layer_by_name_.insert(name, index);
  ++revision_;
  return index;
}

// Gaps are filled with empty slots. Index 0 may be renamed; any other occupied index only under
// its current name, and the check throws before anything changes.
void Document::SetLayerAt(int index, const LayerData& layer) {
  if (index < 0) throw HostError(text::kInvalidLayerIndex.arg(index));
  if (index >= static_cast<int>(layers_.size())) layers_.resize(index + 1);
  if (layers_[index] && layers_[index]->name != layer.name && index != 0) {
    throw HostError(text::kLayerIndexTaken.arg(index).arg(layers_[index]->name));
  }
  std::optional<LayerData> previous = std::move(layers_[index]);
  layers_[index] = layer;
  if (previous && previous->name != layer.name) UnnameLayer(previous->name, index);
  NameLayer(layer.name, index);
  ++revision_;
}

void Document::EraseLayer(int index) {
  if (!LayerAt(index)) throw HostError(text::kNoLayerAtIndex.arg(index));
  ReleaseViews(-1);
  if (index_) index_->RemoveLayer(index);
  for (int pos = 0; pos < static_cast<int>(objects_.size()); ++pos) {
    if (objects_[pos] && objects_[pos]->layer == index) {
      objects_[pos].reset();
      --object_count_;
    }
  }
  const QString name = layers_[index]->name;
  layers_[index].reset();
  UnnameLayer(name, index);
  // The layer's list is emptied outright instead of being marked dirty, since none of its objects
  // remain.
  if (layer_lists_built_ && index < static_cast<int>(layer_lists_.size())) {
    layer_lists_[index].clear();
  }
  ++revision_;
}

const LayerData* Document::LayerAt(int index) const {
  if (index < 0 || index >= static_cast<int>(layers_.size()) || !layers_[index]) return nullptr;
  return &*layers_[index];
}

// The new position is one past the last slot, so appending it to its layer list keeps that list
// ascending.
int Document::AddObject(ObjectData object) {
  objects_.emplace_back(std::move(object));
  ++object_count_;
  ++revision_;
  const int position = static_cast<int>(objects_.size()) - 1;
  IndexInsert(position);
  ListOnLayer(position);
  return position;
}

// Negative positions throw; larger ones grow the slots, and the count rises only when an empty
// slot is filled.
void Document::SetObjectAt(int position, ObjectData object) {
  if (position < 0) throw HostError(text::kInvalidObjectPosition.arg(position));
  ReleaseViews(position);
  if (position >= static_cast<int>(objects_.size())) objects_.resize(position + 1);
  if (!objects_[position]) ++object_count_;
  // The position stays in its old layer's list until a cleanup, so that list is flagged before the
  // object may change layer.
  if (objects_[position]) MarkLayerList(objects_[position]->layer);
  IndexRemove(position);
  objects_[position] = std::move(object);
  IndexInsert(position);
  ListOnLayer(position);
  ++revision_;
}

void Document::ReplaceObject(int position, ObjectData object) {
  if (!ObjectAt(position)) throw HostError(text::kNoObjectAt.arg(position));
  ReleaseViews(position);
  const int old_layer = objects_[position]->layer;
  // The index keeps objects by layer: a new layer or a new box moves the entry.
  bool reindex = false;
  // Without an index nothing needs reindexing; with one, the entry moves only when the box or the
  // layer differs.
  if (index_) {
    const auto old_bounds = ObjectBounds(*objects_[position]);
    const auto new_bounds = ObjectBounds(object);
    const bool same =
        old_bounds.has_value() == new_bounds.has_value() &&
        (!old_bounds ||
         (old_bounds->min_x == new_bounds->min_x && old_bounds->min_y == new_bounds->min_y &&
          old_bounds->max_x == new_bounds->max_x && old_bounds->max_y == new_bounds->max_y));
    reindex = !same || old_layer != object.layer;
    if (reindex) IndexRemove(position);
  }
  if (old_layer != object.layer) {
    MarkLayerList(old_layer);
    const int new_layer = object.layer;
    // Setting the layer on the stored object first lets ListOnLayer, which reads the slot, file
    // the position under the new layer before the object is replaced.
    objects_[position]->layer = new_layer;  // listed under its new layer from now on
    ListOnLayer(position);
  }
  objects_[position] = std::move(object);
  if (reindex) IndexInsert(position);
  ++revision_;
}

void Document::EraseObject(int position) {
  if (!ObjectAt(position)) throw HostError(text::kNoObjectAt.arg(position));
  ReleaseViews(position);
  IndexRemove(position);
  // The erased position stays listed under its layer until that list is next read and cleaned.
  MarkLayerList(objects_[position]->layer);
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
