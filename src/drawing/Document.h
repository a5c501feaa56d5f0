#pragma once

#include <QHash>
#include <QString>
#include <boost/container/deque.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "common/TextPool.h"
#include "host/HostTypes.h"
#include "host/Region.h"

namespace parvex::drawing {

/// A vertex in host coordinates: x is the northing, y the easting (files keep x = easting).
struct Vertex {
  double x = 0;
  double y = 0;
  bool operator==(const Vertex&) const = default;
};

using Path = std::vector<Vertex>;

/// Rings of an outline beyond its first (further outer rings, holes): read and changed as a
/// `std::vector<Path>`, stored as one pointer, since most objects have none.
class Rings {
 public:
  using iterator = std::vector<Path>::iterator;
  using const_iterator = std::vector<Path>::const_iterator;

  Rings() = default;
  Rings(std::vector<Path> rings) { *this = std::move(rings); }  // NOLINT: reads as a vector
  Rings(std::initializer_list<Path> rings) : Rings(std::vector<Path>(rings)) {}
  Rings(const Rings& other)
      : rings_(other.rings_ ? std::make_unique<std::vector<Path>>(*other.rings_) : nullptr) {}
  Rings& operator=(const Rings& other) {
    if (this != &other)
      rings_ = other.rings_ ? std::make_unique<std::vector<Path>>(*other.rings_) : nullptr;
    return *this;
  }
  Rings(Rings&&) noexcept = default;
  Rings& operator=(Rings&&) noexcept = default;
  Rings& operator=(std::initializer_list<Path> rings) { return *this = std::vector<Path>(rings); }
  Rings& operator=(std::vector<Path> rings) {
    if (rings.empty()) {
      rings_.reset();
    } else {
      rings_ = std::make_unique<std::vector<Path>>(std::move(rings));
    }
    return *this;
  }

  const std::vector<Path>& Get() const { return rings_ ? *rings_ : Empty(); }
  bool operator==(const Rings& other) const { return Get() == other.Get(); }
  operator const std::vector<Path>&() const { return Get(); }  // NOLINT: reads as a vector

  bool empty() const { return !rings_ || rings_->empty(); }
  std::size_t size() const { return rings_ ? rings_->size() : 0; }
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }
  iterator begin() { return Own().begin(); }
  iterator end() { return Own().end(); }
  const Path& operator[](std::size_t i) const { return (*rings_)[i]; }
  Path& operator[](std::size_t i) { return (*rings_)[i]; }
  const Path& front() const { return rings_->front(); }
  const Path& back() const { return rings_->back(); }
  Path& front() { return rings_->front(); }
  Path& back() { return rings_->back(); }
  void push_back(Path ring) { Own().push_back(std::move(ring)); }
  template <typename... Args>
  Path& emplace_back(Args&&... args) {
    return Own().emplace_back(std::forward<Args>(args)...);
  }
  template <typename It>
  void assign(It first, It last) {
    Own().assign(first, last);
  }
  iterator erase(const_iterator first, const_iterator last) { return Own().erase(first, last); }
  iterator erase(const_iterator at) { return Own().erase(at); }
  void reserve(std::size_t n) { Own().reserve(n); }
  void clear() { rings_.reset(); }

 private:
  static const std::vector<Path>& Empty() {
    static const std::vector<Path> empty;
    return empty;
  }
  std::vector<Path>& Own() {
    if (!rings_) rings_ = std::make_unique<std::vector<Path>>();
    return *rings_;
  }
  std::unique_ptr<std::vector<Path>> rings_;
};

/// Everything one drawing object holds. The geometry by kind:
/// - point (1), text (5), circle (3): `path` holds the one position (circle: the centre);
/// - line (2): `path` holds its two points;
/// - polyline (7) and sheet-index object (11): `path` holds the vertices; a closed outline
///   (odd `flags`) has its first outer ring in `path`, further outer rings in `outers` and its
///   holes in `holes`. Rings are stored without a repeated closing vertex.
/// A drawing holds millions of these: texts are numbers in the text pool, and the rings beyond
/// the first cost a pointer each unless the object has them.
struct ObjectData {
  int kind = host::kPolylineKind;
  int layer = 0;
  int flags = 0;
  int colour = 0;
  InternedText name;
  InternedText tag_name;
  InternedText tag_value;
  InternedText text;           ///< a text's text; a point's second text
  InternedText justification;  ///< a text's justification code ("C": centred on the position)
  int int_property = 0;        ///< the integer a maker was given
  double height = 0;
  double angle = 0;  ///< a text's angle as its maker was given it
  double radius = 0;
  double measure = 0;        ///< the value a maker was given as "second measure"
  double real_property = 0;  ///< the real value a maker was given
  Path path;
  Rings outers;
  Rings holes;

  bool IsClosed() const { return (flags & 1) != 0; }
};

/// A layer of the drawing.
struct LayerData {
  QString name;
  int colour = 7;
};

class SpatialIndex;
class EntityHolder;

/// The slot of one drawing position: empty for a position never used or erased, else the object.
/// Only a filled slot holds the object's storage, so the positions that reruns leave empty (an
/// operation that renews its layer erases its objects and adds new ones at the end) cost a
/// pointer each. Reads like a `std::optional<ObjectData>`; copies copy the object.
class ObjectSlot {
 public:
  ObjectSlot() = default;
  explicit ObjectSlot(ObjectData object) : data_(std::make_unique<ObjectData>(std::move(object))) {}
  ObjectSlot(const ObjectSlot& other)
      : data_(other.data_ ? std::make_unique<ObjectData>(*other.data_) : nullptr) {}
  ObjectSlot& operator=(const ObjectSlot& other) {
    if (this != &other) data_ = other.data_ ? std::make_unique<ObjectData>(*other.data_) : nullptr;
    return *this;
  }
  ObjectSlot(ObjectSlot&&) noexcept = default;
  ObjectSlot& operator=(ObjectSlot&&) noexcept = default;
  ObjectSlot& operator=(ObjectData object) {
    if (data_) {
      *data_ = std::move(object);
    } else {
      data_ = std::make_unique<ObjectData>(std::move(object));
    }
    return *this;
  }

  explicit operator bool() const { return data_ != nullptr; }
  bool has_value() const { return data_ != nullptr; }
  const ObjectData& operator*() const { return *data_; }
  ObjectData& operator*() { return *data_; }
  const ObjectData* operator->() const { return data_.get(); }
  ObjectData* operator->() { return data_.get(); }
  void reset() { data_.reset(); }

 private:
  std::unique_ptr<ObjectData> data_;
};

/// The object slots of a drawing by position. They are kept in blocks, so that adding an object
/// never moves the objects already there: adding costs the same however large the drawing is.
using ObjectSlots =
    boost::container::deque<ObjectSlot, void,
                            boost::container::deque_options_t<boost::container::block_size<1024u>>>;

/// The stored state of a drawing: layers by index and objects by position. An erased layer or
/// object leaves its slot empty, so indices and positions never shift. A new document holds
/// layer "0" at index 0.
///
/// The document keeps R-trees of object bounding boxes, one per layer, built on the first
/// region query and then kept up to date by every change made through this class (a change
/// that keeps an object's box and layer, such as a new tag, leaves the trees as they are).
/// Copies rebuild their own trees when they are first queried.
class Document {
 public:
  Document();
  ~Document();
  Document(const Document& other);
  Document& operator=(const Document& other);
  Document(Document&& other) noexcept;
  Document& operator=(Document&& other) noexcept;

  const std::vector<std::optional<LayerData>>& Layers() const { return layers_; }
  const ObjectSlots& Objects() const { return objects_; }

  /// Index of the layer with exactly this name (the lowest when several share it), -1 when
  /// none. Looked up by name, not by walking the layers.
  int FindLayer(const QString& name) const;
  /// Adds a layer at the next index, or returns the index of an existing one of that name.
  int AddLayer(const QString& name, int colour);
  /// Puts a layer at a given index (files that keep their indices); fills the gap with empty
  /// slots. \throws host::HostError when the index is taken by another name.
  void SetLayerAt(int index, const LayerData& layer);
  /// Erases the layer and every object on it. \throws host::HostError for an unused index.
  void EraseLayer(int index);
  const LayerData* LayerAt(int index) const;

  /// Appends an object and returns its position.
  int AddObject(ObjectData object);
  /// Puts an object at a given position (files that keep positions).
  void SetObjectAt(int position, ObjectData object);
  /// \throws host::HostError for an empty position.
  void ReplaceObject(int position, ObjectData object);
  /// \throws host::HostError for an empty position.
  void EraseObject(int position);
  const ObjectData* ObjectAt(int position) const;
  /// Number of objects that exist (not of slots).
  int ObjectCount() const { return object_count_; }
  /// The coordinate reference system of the coordinates, as a file declares it ("EPSG:5254",
  /// or a WKT text when the system has no EPSG code); empty for an undefined local Cartesian
  /// system, which is what a drawing has unless a file or the user sets one.
  const QString& Crs() const { return crs_; }
  void SetCrs(const QString& crs) { crs_ = crs; }
  /// Bumped by every change; an index built for one revision is stale for the next.
  quint64 Revision() const { return revision_; }

  /// Positions of the objects whose bounding box meets `bounds` (touching counts), ascending.
  /// Objects without vertices are never found this way.
  std::vector<int> ObjectsMeeting(const host::RegionBounds& bounds) const;
  /// The same for the objects on any of the given layers only. Indices that name no layer find
  /// nothing.
  std::vector<int> ObjectsMeeting(const host::RegionBounds& bounds,
                                  const std::vector<int>& layers) const;
  /// Positions of the objects on any of the given layers, ascending. Indices that name no
  /// layer are ignored.
  std::vector<int> ObjectsOnLayers(const std::vector<int>& layers) const;

  /// Holders that read stored objects in place (`EntityHolder::View`). Before the document
  /// changes or drops a stored object, every holder reading it takes its own copy.
  void AddViewer(EntityHolder* holder) const;
  void RemoveViewer(EntityHolder* holder) const;

 private:
  void IndexRemove(int position);
  void IndexInsert(int position);
  /// Notes an object's position in its layer's list (lists are built on first use).
  void ListOnLayer(int position);
  void MarkLayerList(int layer) const;
  /// Puts `index` in the name lookup when no lower index holds the name.
  void NameLayer(const QString& name, int index);
  /// Takes `index` out of the name lookup; the next layer of that name, if any, takes its place.
  void UnnameLayer(const QString& name, int index);
  /// Lets the holders reading the object at `position` (every object: -1) take their copies.
  void ReleaseViews(int position) const;

  std::vector<std::optional<LayerData>> layers_;
  /// The lowest index of each layer name (files may give two layers one name).
  QHash<QString, int> layer_by_name_;
  ObjectSlots objects_;
  int object_count_ = 0;
  quint64 revision_ = 0;
  QString crs_;
  mutable std::unique_ptr<SpatialIndex> index_;
  // Positions by layer. An entry may be stale (object erased or moved to another layer) or out
  // of order until its layer's list is next read; `layer_list_dirty_` marks those lists.
  mutable std::vector<std::vector<int>> layer_lists_;
  mutable std::vector<char> layer_list_dirty_;
  mutable bool layer_lists_built_ = false;
  mutable std::vector<EntityHolder*> viewers_;
};

}  // namespace parvex::drawing
