/*
 * Implements the host's main object over the document and viewer callbacks held in a shared
 * SessionState. Scans live on a stack: `BeginObjectScan` takes a snapshot of candidate positions,
 * `NextScanObject` and `GetScanPosition` work on the top scan, and `EndObjectScan` pops it. Create
 * methods build filled EntityHolders after checking the layer. `AddObject` and `UpdateObject`
 * check that the holder is filled and that its layer exists before the document changes. Viewer
 * actions (mark, refresh, zoom, pick, progress) do nothing when the matching callback is not
 * installed.
 */
#include "drawing/DrawingHost.h"

#include <algorithm>

#include "drawing/ClipPieceList.h"
#include "drawing/ComplexPoly.h"
#include "drawing/Coor.h"
#include "drawing/DrawingTexts.h"
#include "drawing/EntityHolder.h"
#include "drawing/EnumSet.h"
#include "drawing/LayerManager.h"
#include "drawing/PathGeometry.h"
#include "drawing/PickedObjects.h"
#include "drawing/Pline.h"
#include "drawing/SearchRegion.h"
#include "drawing/SharedBoundary.h"
#include "drawing/Tolerances.h"
#include "host/Region.h"

namespace parvex::drawing {

using host::HostError;
using host::Ref;

namespace {

/// A lookup table of small non-negative integers; an empty filter lets everything through.
class Filter {
 public:
  // `any_` is set only for an empty set; a non-empty set whose values are all out of range lets
  // nothing through.
  explicit Filter(const host::EnumSetVariant& values) : any_(values.empty()) {
    for (int v : values) {
      // Values outside 0..1,000,000 are skipped, so a stray huge value cannot grow the vector. For
      // example, {2, 5} gives `allowed_` a size of 6 with only 2 and 5 true, so Passes(3) and
      // Passes(7) are false.
      if (v < 0 || v > 1'000'000) continue;
      if (v >= static_cast<int>(allowed_.size())) allowed_.resize(v + 1, false);
      allowed_[v] = true;
    }
  }
  bool Passes(int v) const {
    return any_ || (v >= 0 && v < static_cast<int>(allowed_.size()) && allowed_[v]);
  }

 private:
  bool any_;
  std::vector<bool> allowed_;
};

/// The rings of an outline, borrowed: its path, further outer rings, holes.
std::vector<const Path*> RingsOf(const ObjectData& o) {
  std::vector<const Path*> rings;
  // An empty main path is left out; outer rings and holes are added as they are.
  if (!o.path.empty()) rings.push_back(&o.path);
  for (const Path& ring : o.outers) rings.push_back(&ring);
  for (const Path& ring : o.holes) rings.push_back(&ring);
  return rings;
}

}  // namespace

DrawingHost::DrawingHost(std::shared_ptr<SessionState> state) : state_(std::move(state)) {}

void DrawingHost::BeginObjectScan(const host::Region* region, const host::EnumSetVariant& layers,
                                  const host::EnumSetVariant& kinds) {
  const Document& doc = *state_->document;
  const Filter layer_filter(layers);
  const Filter kind_filter(kinds);
  Scan scan;
  // An object without geometry (a file's feature without one) is kept in the drawing and saved
  // as it was, but no scan delivers it: nothing can be measured or found of it.
  auto keep = [&](int position) {
    const ObjectData* o = doc.ObjectAt(position);
    if (o && !o->path.empty() && layer_filter.Passes(o->layer) && kind_filter.Passes(o->kind)) {
      scan.candidates.push_back(position);
    }
  };
  // The index is chosen from what is given. A region with layers asks for bounding-box hits on
  // those layers, a region alone asks for all bounding-box hits, layers alone ask for the layer
  // lists, and with neither every slot is walked. `keep` still rechecks layer, kind and geometry
  // on each candidate.
  if (region && !layers.empty()) {
    for (int position : doc.ObjectsMeeting(region->Bounds(), layers)) keep(position);
  } else if (region) {
    for (int position : doc.ObjectsMeeting(region->Bounds())) keep(position);
  } else if (!layers.empty()) {
    for (int position : doc.ObjectsOnLayers(layers)) keep(position);
  } else {
    // Walks every slot, erased ones included; `keep` drops these because `ObjectAt` returns null
    // for them.
    const int slot_count = static_cast<int>(doc.Objects().size());
    for (int position = 0; position < slot_count; ++position) keep(position);
  }
  // The new scan becomes the top of the stack; an enclosing scan resumes where it stopped once
  // this one is ended.
  scans_.push_back(std::move(scan));
}

bool DrawingHost::NextScanObject(host::ICadObj& holder) {
  if (scans_.empty()) throw HostError(text::kNoScanOpen);
  EntityHolder& target = OwnHolder(holder);
  Scan& scan = scans_.back();
  // Candidates erased since the scan began are skipped, and `next` still advances past them. The
  // holder views the object as it is now.
  while (scan.next < scan.candidates.size()) {
    const int position = scan.candidates[scan.next++];
    if (state_->document->ObjectAt(position) != nullptr) {
      target.View(*state_->document, position);
      scan.last = position;
      return true;
    }
  }
  return false;
}

int DrawingHost::GetScanPosition() const {
  if (scans_.empty()) throw HostError(text::kNoScanOpen);
  // `last` stays -1 until the first delivery. After the scan is exhausted it still reports the
  // last object delivered.
  if (scans_.back().last < 0) {
    throw HostError(text::kScanDeliveredNothing);
  }
  return scans_.back().last;
}

void DrawingHost::EndObjectScan() {
  if (scans_.empty()) throw HostError(text::kNoScanToEnd);
  scans_.pop_back();
}

Ref<host::ICadObj> DrawingHost::CreateObjectHolder() { return std::make_shared<EntityHolder>(); }

void DrawingHost::CheckLayer(int layer) const { state_->LayerOrThrow(layer); }

void DrawingHost::CheckStorable(const ObjectData& object) const { CheckLayer(object.layer); }

void DrawingHost::UpdateObject(int position, const host::ICadObj& object) {
  const EntityHolder& holder = OwnHolder(object);
  // An unfilled holder is refused before the position is looked at.
  if (!holder.Filled()) throw HostError(text::kEmptyHolderNotWritten);
  if (!state_->document->ObjectAt(position)) {
    throw HostError(text::kNoObjectToUpdate.arg(position));
  }
  // The layer is checked before the replace, so a refused update leaves the document unchanged.
  CheckStorable(holder.Data());
  state_->document->ReplaceObject(position, holder.Data());
}

int DrawingHost::AddObject(const host::ICadObj& object) {
  const EntityHolder& holder = OwnHolder(object);
  if (!holder.Filled()) throw HostError(text::kEmptyHolderNotAdded);
  CheckStorable(holder.Data());
  return state_->document->AddObject(holder.Data());
}

// The holder argument is not used; only the position decides what is erased.
void DrawingHost::DeleteObject(int position, const host::ICadObj&) {
  if (!state_->document->ObjectAt(position)) {
    throw HostError(text::kNoObjectToDelete.arg(position));
  }
  state_->document->EraseObject(position);
}

void DrawingHost::MarkObject(const host::ICadObj& object, int mode) {
  const EntityHolder& holder = OwnHolder(object);
  // The viewer receives the holder's source position along with its data.
  if (state_->viewer.mark) state_->viewer.mark(holder.SourcePosition(), holder.Data(), mode);
}

void DrawingHost::RefreshView() {
  if (state_->viewer.refresh) state_->viewer.refresh();
}

void DrawingHost::StartCheck() {
  if (state_->viewer.clear_marks) state_->viewer.clear_marks();
}

void DrawingHost::ZoomToRegion(const host::Region& region, int mode) {
  if (state_->viewer.zoom) state_->viewer.zoom(region.Bounds(), mode);
}

// Parameters arrive as y, x, z and are passed to `Coor` in x, y, z order.
Ref<host::ICadCoor> DrawingHost::CreateCoor(double y, double x, double z) {
  return std::make_shared<Coor>(x, y, z);
}

Ref<host::ICadPline> DrawingHost::CreatePline() { return std::make_shared<Pline>(); }

// The corners are built with the same y-before-x parameter order, swapped into `Coor(x, y)`.
Ref<host::Region> DrawingHost::CreateRegion(double y1, double x1, double y2, double x2) {
  auto region = std::make_shared<SearchRegion>();
  region->SetCorner1(Coor(x1, y1));
  region->SetCorner2(Coor(x2, y2));
  return region;
}

Ref<host::Region> DrawingHost::RegionAtPoint(const host::ICadCoor& point) {
  const Vertex p = VertexOf(point);
  // The square is centred on the point and extends `kLineTolerance` in each direction along both
  // axes.
  return std::make_shared<SearchRegion>(host::RegionBounds{
      p.x - kLineTolerance, p.y - kLineTolerance, p.x + kLineTolerance, p.y + kLineTolerance});
}

Ref<host::ICadEnumSet> DrawingHost::CreateEnumSet() { return std::make_shared<EnumSet>(); }

Ref<host::ICadComplexPoly> DrawingHost::CreateComplexPoly() {
  return std::make_shared<ComplexPoly>();
}

Ref<host::PieceList> DrawingHost::CreatePieceList() { return std::make_shared<ClipPieceList>(); }

Ref<host::PickHolder> DrawingHost::CreatePickHolder() {
  return std::make_shared<PickResult>(state_);
}

Ref<host::Selection> DrawingHost::CreateSelection() {
  return std::make_shared<WindowSelection>(state_);
}

Ref<host::ICadObj> DrawingHost::CreatePoint(const host::ICadCoor& position, const QString& name,
                                            const QString& text2, int layer) {
  // The layer is validated when the holder is made, not only when it is stored.
  CheckLayer(layer);
  ObjectData o;
  o.kind = host::kPointKind;
  o.layer = layer;
  o.name = name;
  o.text = text2;
  o.path = {VertexOf(position)};
  return std::make_shared<EntityHolder>(std::move(o));
}

Ref<host::ICadObj> DrawingHost::CreateCircle(const host::ICadCoor& centre, double radius, int layer,
                                             int int_property, double real_property) {
  CheckLayer(layer);
  // Written as a negation so that a NaN radius is refused along with zero and negative values.
  if (!(radius > 0)) {
    throw HostError(text::kCircleRadius.arg(radius));
  }
  ObjectData o;
  o.kind = host::kCircleKind;
  o.layer = layer;
  o.radius = radius;
  o.int_property = int_property;
  o.real_property = real_property;
  o.path = {VertexOf(centre)};
  return std::make_shared<EntityHolder>(std::move(o));
}

Ref<host::ICadObj> DrawingHost::CreateText(const host::ICadCoor& position, const QString& text,
                                           double angle, double height, double width_factor,
                                           const QString& justification, int layer) {
  CheckLayer(layer);
  ObjectData o;
  o.kind = host::kTextKind;
  o.layer = layer;
  o.text = text;
  o.angle = angle;
  o.height = height;
  // The width factor has no field of its own and is kept in `real_property`.
  o.real_property = width_factor;
  o.justification = justification;
  o.path = {VertexOf(position)};
  return std::make_shared<EntityHolder>(std::move(o));
}

Ref<host::ICadObj> DrawingHost::CreatePolylineObject(const QString& name, int flags, double measure,
                                                     int layer, int int_property,
                                                     double real_property,
                                                     const host::ICadPline& vertices) {
  CheckLayer(layer);
  ObjectData o;
  o.kind = host::kPolylineKind;
  o.layer = layer;
  o.name = name;
  o.flags = flags;
  o.measure = measure;
  o.int_property = int_property;
  o.real_property = real_property;
  o.path = PathOf(vertices);
  // Only closed outlines lose a repeated closing vertex; open polylines keep every vertex.
  if (o.IsClosed()) o.path = OpenRing(o.path);
  return std::make_shared<EntityHolder>(std::move(o));
}

int DrawingHost::AddComplexPolyObject(host::ICadObj& object,
                                      const host::ICadComplexPoly& geometry) {
  EntityHolder& holder = OwnHolder(object);
  std::vector<Path> outers, holes;
  // The engine's own polygon is read directly. Any other polygon is read through its ring
  // collections, with each ring passed through `OpenRing`.
  if (auto* own = dynamic_cast<const ComplexPoly*>(&geometry)) {
    outers = own->Outers();
    holes = own->Holes();
  } else {
    // `OuterRings` and `HoleRings` are called through a non-const reference.
    auto& foreign = const_cast<host::ICadComplexPoly&>(geometry);
    auto read = [](const host::ICadPolyCollection& rings, std::vector<Path>& into) {
      for (int i = 0; i < rings.Count(); ++i) into.push_back(OpenRing(PathOf(*rings.Item(i))));
    };
    read(*foreign.OuterRings(), outers);
    read(*foreign.HoleRings(), holes);
  }
  ObjectData& data = holder.MutableData();
  data.kind = host::kPolylineKind;
  // OR-ing keeps any other flag bits the holder already had while marking the outline closed.
  data.flags |= 1;
  // The first outer ring becomes the main path and the rest go to `outers`. With three outers,
  // `path` is outer 0 and `outers` holds 1 and 2; with one outer, `assign(end, end)` leaves
  // `outers` empty.
  data.path = outers.empty() ? Path{} : outers.front();
  data.outers.assign(outers.size() > 1 ? outers.begin() + 1 : outers.end(), outers.end());
  data.holes = std::move(holes);
  holder.MarkFilled();
  // The holder keeps the rewritten data even when `AddObject` refuses it for its layer.
  return AddObject(holder);
}

int DrawingHost::AddLayer(const QString& name, int colour) {
  return AddLayerTo(*state_->document, name, colour);
}

QString DrawingHost::GetLayerName(int layer) const { return state_->LayerOrThrow(layer).name; }

Ref<host::ICadPline> DrawingHost::GetObjectOutline(const host::ICadObj& object) {
  return OwnHolder(object).GetPline();
}

Ref<host::ICadCoor> DrawingHost::GetTextPoint(const host::ICadObj& object) {
  const EntityHolder& holder = OwnHolder(object);
  // Only a text with a position has an insertion point; any other kind, or an empty path, is
  // refused.
  if (holder.GetKind() != host::kTextKind || holder.Data().path.empty()) {
    throw HostError(text::kOnlyTextHasInsertionPoint);
  }
  return Coor::Make(holder.Data().path.front());
}

int DrawingHost::CommonBoundary(const host::ICadObj& a, const host::ICadObj& b,
                                host::ICadPline& out) {
  // All rings of both objects take part, holes included.
  const Path stretch = LongestSharedStretch(RingsOf(OwnHolder(a).Data()),
                                            RingsOf(OwnHolder(b).Data()), kLineTolerance);
  // The engine's own Pline is assigned in one call; any other Pline is cleared and refilled vertex
  // by vertex.
  if (auto* own = dynamic_cast<Pline*>(&out)) {
    own->Assign(stretch, false);
  } else {
    out.Clear();
    for (const Vertex& v : stretch) out.AddVertex(Coor(v));
  }
  // The vertex count is also the result, so 0 means no shared stretch.
  return static_cast<int>(stretch.size());
}

bool DrawingHost::PickObject(const QString& prompt, int, const host::EnumSetVariant& kinds,
                             host::PickHolder& holder) {
  auto* result = dynamic_cast<PickResult*>(&holder);
  if (!result) throw HostError(text::kForeignPickHolder);
  // The picked set is cleared first, so every false return leaves it empty.
  result->Picked().Set({});
  if (!state_->viewer.pick) return false;
  const std::optional<int> position = state_->viewer.pick(prompt, kinds);
  if (!position) return false;
  const ObjectData* object = state_->document->ObjectAt(*position);
  if (!object) {
    throw HostError(text::kNoObjectAtPick.arg(*position));
  }
  // An object of a kind outside a non-empty kind set gives false rather than an error, while a
  // position that names no object throws.
  if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), object->kind) == kinds.end()) {
    return false;
  }
  result->Picked().Set({*position});
  return true;
}

int DrawingHost::GetMainWindowHandle() {
  // Returns 0 when no callback supplies a handle.
  return state_->viewer.main_window_handle ? state_->viewer.main_window_handle() : 0;
}

// The two middle arguments are ignored; only the maximum and caption reach the viewer.
void DrawingHost::BeginProgress(int maximum, int, int, const QString& caption) {
  if (state_->viewer.begin_progress) state_->viewer.begin_progress(maximum, caption);
}

void DrawingHost::SetProgress(int position, const QString& caption) {
  if (state_->viewer.progress) state_->viewer.progress(position, caption);
}

void DrawingHost::SetProgressPosition(int position) {
  // Reuses the `progress` callback with an empty caption.
  if (state_->viewer.progress) state_->viewer.progress(position, QString());
}

void DrawingHost::EndProgress() {
  if (state_->viewer.end_progress) state_->viewer.end_progress();
}

}  // namespace parvex::drawing
