/*
 * Rebuilds the coordinate registry tables from the drawing. Prepare empties both tables and
 * gathers the layer sets. The corner phase then walks every vertex of each new-parcel and
 * new-block outline, finds the new points closer than ten millimetres to it, and writes rows for
 * each point, its measured and digitised counterparts and the outline's corner list. Writes are
 * sent through ExecuteLater and answered later. Drawing changes (tag stamps, error markers,
 * set-aside reports) wait in a queue until every write sent before them is answered. The first
 * failed write or failed change becomes the run's error, rethrown by the next Write or Flush.
 * WritePoints runs the phases in order with a flush after each and commits the batch at the end,
 * or after an error that is not a commit error.
 */
#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointRegistry.h"
#include "cadastre/points/PointSupport.h"
#include "cadastre/points/PointTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = points::text;
using settings::LayerSets;

namespace points {

namespace {

/// Within this distance (rounded to the millimetre) a new point is the vertex's corner point.
constexpr qlonglong kCornerMillimetres = 10;
// The region scanned around a vertex is widened by this much on each axis; the distance test in
// VertexStep then decides which points count.
constexpr double kVertexInflate = 0.01;
const QString kNewPointRole = QStringLiteral("cbLYRNOKTATABAKA");
/// The registry is rebuilt from the drawing at every run, so its rows are committed in large
/// groups: a commit (and its wait for the disk) per thousand rows cost more than the rows did.
constexpr int kRowsPerCommit = 10000;
/// The most characters of a point number the registry holds (`NOKTANO`).
constexpr qsizetype kPointNumberLength = 50;

// Local short date plus 24-hour time, shown in the status bar when the run starts and when it
// ends.
QString Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         now.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

PointRegistry::PointRegistry(settings::ModuleContext& context)
    : context_(context),
      host_(context.Host()),
      window_(context.Window()),
      query_(context.DM().qrSorgu()),
      dm_(context.DM()) {}

// Each write gets the next serial number, so its answer can tell Answered how far the writes have
// settled. Checking afterwards makes an earlier refused write end the run at the next write.
void PointRegistry::Write(const QString& statement, const QVariantList& values) {
  const long long write = ++sent_;
  dm_.ExecuteLater(
      statement, values, [this, write](const data::DataError* error) { Answered(write, error); },
      write > 1);
  ThrowIfFailed();
}

// Once a failure is held, every later answer is ignored. Otherwise settled_ moves to this write,
// and every queued change recorded at or before it runs in queue order. For example, changes
// queued while sent_ was 3 run when write 3 is answered.
void PointRegistry::Answered(long long write, const data::DataError* error) {
  if (failure_) return;
  if (error) {
    // The message is copied into an exception held by failure_, so ThrowIfFailed can rethrow it
    // after this callback has returned.
    failure_ = std::make_exception_ptr(data::DataError(error->Message()));
    waiting_.clear();
    return;
  }
  settled_ = write;
  while (!waiting_.empty() && waiting_.front().first <= settled_) {
    const std::function<void()> change = std::move(waiting_.front().second);
    waiting_.pop_front();
    try {
      change();
    } catch (const std::exception&) {
      // Ends the run as it would have ended it here (thrown by the next write or flush).
      failure_ = std::current_exception();
      waiting_.clear();
      return;
    }
  }
}

// A change runs at once only when nothing is pending or queued, so it can never overtake an
// earlier queued change. Otherwise it waits for the writes sent so far. After a failure it is
// dropped.
void PointRegistry::AfterWrites(std::function<void()> change) {
  if (!failure_ && settled_ == sent_ && waiting_.empty()) {
    change();
    return;
  }
  if (!failure_) waiting_.emplace_back(sent_, std::move(change));
}

// The holder is the one a scan keeps filling. When the change must wait, the object is kept in the
// closure and the caller gets a fresh holder, so the scan's next object cannot replace the one the
// change will touch.
void PointRegistry::ChangeAfterWrites(host::Ref<host::ICadObj>& holder,
                                      std::function<void(host::ICadObj&)> change) {
  if (!failure_ && settled_ == sent_ && waiting_.empty()) {
    change(*holder);
    return;
  }
  host::Ref<host::ICadObj> kept = holder;
  holder = host_.CreateObjectHolder();
  AfterWrites([kept, change = std::move(change)] { change(*kept); });
}

void PointRegistry::ThrowIfFailed() const {
  if (failure_) std::rethrow_exception(failure_);
}

// Flushes the data module's pending calls, then rethrows any failure that their answers recorded.
void PointRegistry::Flush() {
  dm_.FlushCalls();
  ThrowIfFailed();
}

// Both registry tables are emptied first, so each run writes the registry from scratch. Missing
// layer sets are skipped. measured_layers_ and digitised_layers_ keep the Olc and Say layers
// apart, and counterpart_layers_ holds both for a single scan.
void PointRegistry::Prepare() {
  query_.Close();
  query_.Execute(QStringLiteral("DeleteTblKoordinat"));
  query_.Close();
  query_.Execute(QStringLiteral("DeleteTblKoorParsel"));

  error_layer_ = RenewLayer(context_, text::kErrorLayer, text::kErrorLayerColour);
  host::CadLayerManagerMC& layers = context_.Layers();

  areas_ = host_.CreateEnumSet();
  for (const auto& set : {context_.sets.YeniParsel, context_.sets.YeniAda}) {
    for (int i = 0; set && i < set->Count(); ++i) areas_->Add(set->Item(i));
  }
  counterpart_layers_ = host_.CreateEnumSet();
  for (const auto& [set, layers] : {std::pair{context_.sets.Olc, &measured_layers_},
                                    std::pair{context_.sets.Say, &digitised_layers_}}) {
    for (int i = 0; set && i < set->Count(); ++i) {
      layers->insert(set->Item(i));
      counterpart_layers_->Add(set->Item(i));
    }
  }
  new_points_ = host_.CreateEnumSet();
  settings::RoleControls& roles = window_.Roles();
  const QStringList items = roles.Items(kNewPointRole);
  for (int i = 0; i < items.size(); ++i) {
    if (roles.IsItemChecked(kNewPointRole, i)) new_points_->Add(layers.FindLayer(items[i]));
  }
}

// Gives the progress total for the corner phase; zero when no new-parcel or new-block layer is
// selected.
int PointRegistry::CountOutlines() {
  if (!SelectsLayers(areas_)) return 0;
  auto holder = host_.CreateObjectHolder();
  ScopedScan scan(host_, nullptr, LayerSets::Variant(areas_),
                  LayerSets::Variant(context_.sets.OutlineKinds));
  int count = 0;
  while (scan.Next(*holder)) ++count;
  return count;
}

// Layer names are cached by index, since every row of the same layer would otherwise ask the host
// again.
QString PointRegistry::LayerName(int index) {
  auto found = layer_names_.constFind(index);
  if (found != layer_names_.constEnd()) return *found;
  const QString name = host_.GetLayerName(index);
  layer_names_.insert(index, name);
  return name;
}

// Answered from the rows this run noted or wrote, not from the database.
bool PointRegistry::HasNumber(const QString& number) const {
  const auto found = rows_.constFind(number);
  return found != rows_.constEnd() && !found->rows.empty();
}

bool PointRegistry::HasNumberInBlock(const QString& number, const QString& block) const {
  const auto found = rows_.constFind(number);
  if (found == rows_.constEnd()) return false;
  for (const RowKey& row : found->rows) {
    if (row.block == block) return true;
  }
  return false;
}

void PointRegistry::NoteRow(const QString& number, const QString& block, const QString& layer) {
  RowsOf(number).rows.push_back({block, layer});
}

// A new entry gets the entry count from before its insertion plus one. Numbers therefore start at
// 1 and stay distinct: the third new point number gets 3. Zero marks an entry not yet numbered.
PointRegistry::Registered& PointRegistry::RowsOf(const QString& number) {
  const auto size = static_cast<std::uint32_t>(rows_.size());
  Registered& registered = rows_[number];
  if (registered.number == 0) registered.number = size + 1;
  return registered;
}

// The unit separator 0x1f keeps block "1" with parcel "23" apart from block "12" with parcel "3".
// Lists are numbered from 0 in the order they are first met.
std::uint32_t PointRegistry::ListNumber(const CornerList& list) {
  const QString key =
      list.block + QChar(0x1f) + list.parcel + QChar(0x1f) + NeighbourhoodKey(list.neighbourhood);
  const auto found = list_numbers_.constFind(key);
  if (found != list_numbers_.constEnd()) return *found;
  const auto number = static_cast<std::uint32_t>(list_numbers_.size());
  list_numbers_.insert(key, number);
  return number;
}

// Each scan position is reported once; the report waits for the writes sent before it.
void PointRegistry::SetAside(const host::ICadObj& point, int position, const QString& reason) {
  if (set_aside_.contains(position)) return;
  set_aside_.insert(position);
  AfterWrites([this, place = ObjectPlace(context_, point, position), reason] {
    SetAsideFailure().ReportTo(window_, place, BadInput(reason));
  });
}

// True when the point is already set aside, or when its name is longer than the registry holds. A
// 51-character name is set aside with the numbers 51 and 50. False means the name fits and the
// point goes on.
bool PointRegistry::SetAsideByName(const host::ICadObj& point, int position, const QString& name) {
  if (set_aside_.contains(position)) return true;
  if (name.size() <= kPointNumberLength) return false;
  SetAside(point, position, text::kNumberTooLong.arg(name.size()).arg(kPointNumberLength));
  return true;
}

void PointRegistry::CornerPhase(int outline_count) {
  if (!SelectsLayers(areas_)) return;
  auto outline = host_.CreateObjectHolder();
  ScopedScan scan(host_, nullptr, LayerSets::Variant(areas_),
                  LayerSets::Variant(context_.sets.OutlineKinds));
  int i = 0;
  while (scan.Next(*outline)) {
    ++i;
    const QString name = outline->GetName();
    host_.SetProgress(i, QString::number(i) + QLatin1Char('/') + QString::number(outline_count) +
                             text::kOutlineProgressInfix + name + text::kOutlineProgress);
    // A name that is not a parcel name is kept whole as the block, with parcel "0".
    BlockParcel fields{name, QStringLiteral("0")};
    if (IsParcelName(name)) fields = ParseBlockParcel(name);
    // The neighbourhood whose outline holds the centroid, as the outline's row carries it; none
    // (not the one of the outline before) for an outline outside every neighbourhood.
    CornerList list{fields.block, fields.parcel,
                    NeighbourhoodLookup(context_).AtCentroid(*outline)};
    list.number = ListNumber(list);
    auto ring = outline->GetPline();
    const int m = ring->VertexCount();
    for (int k = 0; k < m; ++k) VertexStep(name, list, k, *ring->GetVertex(k));
  }
}

// Scans the new-point layers around the vertex, and writes rows and stamps a corner tag for each
// point that stands at it. A vertex with no point at it gets an error marker.
void PointRegistry::VertexStep(const QString& outline_name, const CornerList& list, int k,
                               const host::ICadCoor& vertex) {
  const QString& block = list.block;
  const QString& parcel = list.parcel;
  window_.SetStatus(1, outline_name + QStringLiteral("__") + QString::number(k));
  bool corner = false;
  bool looked_up = false;
  Counterpart digitised{{}, {}, host_.CreateCoor(0, 0, 0)};
  Counterpart measured{{}, {}, host_.CreateCoor(0, 0, 0)};
  auto around = host_.RegionAtPoint(vertex);
  around->Inflate(kVertexInflate, kVertexInflate);

  if (SelectsLayers(new_points_)) {
    auto point = host_.CreateObjectHolder();
    ScopedScan scan(host_, around.get(), LayerSets::Variant(new_points_),
                    LayerSets::Variant(context_.sets.PointKinds));
    while (scan.Next(*point)) {
      const int position = host_.GetScanPosition();
      host_.MarkObject(*point, 4);
      const double d = context_.Math().Distance(vertex, *point->GetCoor(), 0);
      // Distances are compared in whole millimetres after rounding: 0.0094 gives 9 and counts,
      // 0.0100 gives 10 and is skipped.
      if (RoundedUnits(d, 3) >= kCornerMillimetres) continue;

      // A point set aside still stands at the vertex: the vertex is not marked as without one.
      corner = true;
      const QString number = point->GetName();
      if (SetAsideByName(*point, position, number)) continue;
      // The counterparts depend on the vertex alone: every point at it gets the same.
      if (!looked_up) {
        looked_up = true;
        FindAtSamePlace(*around, vertex, measured, digitised);
        // Counterparts are searched for through circles only when a measured point stands at the
        // vertex but no digitised point does.
        if (!measured.number.isEmpty() && digitised.number.isEmpty()) {
          FindThroughCircles(vertex, digitised);
        }
      }

      const QString layer = LayerName(point->GetLayerIndex());
      const QVariantList row = {
          block,           number,           vertex.GetX(),          vertex.GetY(),
          layer,           digitised.number, digitised.coor->GetX(), digitised.coor->GetY(),
          digitised.layer, measured.number,  measured.coor->GetX(),  measured.coor->GetY(),
          measured.layer};
      // The number query of the registry, answered from what this run wrote.
      Registered& registered = RowsOf(number);
      // The first row of a number is a corner row. The same number on another layer adds a repeat
      // row naming that layer. The same number and layer again adds no row.
      if (registered.rows.empty()) {
        Write(QStringLiteral("AppendKoordinatKose"), QVariantList{number} + row);
        registered.rows.push_back({block, layer});
      } else if (std::none_of(registered.rows.begin(), registered.rows.end(),
                              [&layer](const RowKey& key) { return key.layer == layer; })) {
        Write(QStringLiteral("AppendKoordinatTekrar"), QVariantList{number, layer} + row);
        registered.rows.push_back({block, layer});
      }
      // The key packs the point's registry number into the high 32 bits and the list number into
      // the low ones. Point 3 in list 5 gives (3 << 32) | 5, so each point is listed at most once
      // per corner list.
      const std::uint64_t listed = (std::uint64_t{registered.number} << 32) | list.number;
      if (!corner_list_.contains(listed)) {
        Write(QStringLiteral("AppendKoorParsel"), {number, block, parcel, list.neighbourhood, block,
                                                   parcel, number, k, list.neighbourhood});
        corner_list_.insert(listed);
      }
      ChangeAfterWrites(point, [this, position, block](host::ICadObj& object) {
        StampTag(host_, position, object, text::kCornerTag, block);
      });
      corners_.insert(position);
    }
  }

  // The vertex is cloned because the deferred change may run after this call has returned and the
  // reference is gone.
  if (!corner) {
    AfterWrites([this, at = vertex.Clone(), outline_name, k] {
      auto marker = host_.CreateCircle(*at, text::kMarkerRadius, error_layer_, 0, 10.0);
      host_.AddObject(*marker);
      window_.AddLog(text::kMissingBefore + outline_name + text::kMissingInfix +
                     QString::number(k) + text::kMissingAfter);
    });
  }
}

// Coordinates are compared at two decimals. A point on a measured layer fills measured and one on
// a digitised layer fills digitised; a later match overwrites an earlier one, and a layer in both
// sets fills both.
void PointRegistry::FindAtSamePlace(const host::Region& region, const host::ICadCoor& vertex,
                                    Counterpart& measured, Counterpart& digitised) {
  if (counterpart_layers_->Count() == 0) return;
  const qlonglong vx = RoundedUnits(vertex.GetX(), 2);
  const qlonglong vy = RoundedUnits(vertex.GetY(), 2);
  auto point = host_.CreateObjectHolder();
  ScopedScan scan(host_, &region, LayerSets::Variant(counterpart_layers_),
                  LayerSets::Variant(context_.sets.PointKinds));
  while (scan.Next(*point)) {
    auto at = point->GetCoor();
    if (RoundedUnits(at->GetX(), 2) != vx || RoundedUnits(at->GetY(), 2) != vy) continue;
    const int layer = point->GetLayerIndex();
    for (auto [layers, found] :
         {std::pair{&measured_layers_, &measured}, std::pair{&digitised_layers_, &digitised}}) {
      if (!layers->contains(layer)) continue;
      found->coor = at->Clone();
      found->number = point->GetName();
      found->layer = LayerName(layer);
    }
  }
}

// Takes each digitised circle at the vertex whose radius reaches the vertex and which contains it.
// The digitised point standing exactly at that circle's centre becomes the counterpart; the last
// one scanned wins.
void PointRegistry::FindThroughCircles(const host::ICadCoor& vertex, Counterpart& found) {
  if (!SelectsLayers(context_.sets.Say)) return;
  auto at_vertex = host_.RegionAtPoint(vertex);
  auto circle = host_.CreateObjectHolder();
  auto point = host_.CreateObjectHolder();
  ScopedScan circles(host_, at_vertex.get(), LayerSets::Variant(context_.sets.Say),
                     LayerSets::Variant(context_.sets.CircleKinds));
  while (circles.Next(*circle)) {
    auto centre = circle->GetCoor();
    const double dc = context_.Math().Distance(vertex, *centre, 0);
    if (!(circle->GetRadius() >= dc && circle->ContainsPoint(vertex))) continue;
    // A circle without its digitised point at the centre (left from an earlier drawing)
    // changes nothing.
    auto at_centre = host_.RegionAtPoint(*centre);
    ScopedScan points(host_, at_centre.get(), LayerSets::Variant(context_.sets.Say),
                      LayerSets::Variant(context_.sets.PointKinds));
    while (points.Next(*point)) {
      auto at = point->GetCoor();
      if (!at->IsEqual(*centre)) continue;
      found.coor = at->Clone();
      found.number = point->GetName();
      found.layer = LayerName(point->GetLayerIndex());
    }
  }
}

}  // namespace points

void WritePoints(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  window.ProcessMessages();
  window.SetStatus(0, points::Now());
  window.AddLog(text::kWriting);
  ScopedProgress progress(host);
  // The batch commits in groups of kRowsPerCommit rows instead of per row.
  data::TDM::WriteBatch batch(context.DM(), points::kRowsPerCommit);
  try {
    points::PointRegistry registry(context);
    try {
      registry.Prepare();
      const int outlines = registry.CountOutlines();
      progress.Begin(outlines, text::kProgress);
      // Each phase reads the points as the phases before it left them.
      registry.CornerPhase(outlines);
      registry.Flush();
      registry.BlockPointPhase();
      registry.Flush();
      registry.ControlPointPhase();
      registry.Flush();
    } catch (const data::CommitError&) {
      throw;
    } catch (const std::exception&) {
      // A write refused before this error would have ended the run first.
      registry.Flush();
      throw;
    }
    batch.Commit();
    window.SetStatus(1, points::Now());
    window.ShowMessage(text::kDone);
  } catch (const std::exception& error) {
    // What was written before the error stays (a refused commit is already known as lost).
    if (dynamic_cast<const data::CommitError*>(&error) == nullptr) {
      try {
        // A failing commit here is swallowed, so the error reported below stays the one that ended
        // the run.
        batch.Commit();
      } catch (const std::exception&) {
      }
    }
    window.ReportFailure(settings::WindowState::Shown::Error, text::kFailure + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
