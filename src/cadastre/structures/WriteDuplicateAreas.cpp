#include "cadastre/structures/WriteDuplicateAreas.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "geometry/PolygonIntersection.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = structures::text;

/// An area as stored: its absolute value to two decimals, halves away from zero.
static double StoredArea(double area) { return std::trunc(std::abs(area) * 100.0 + 0.5) / 100.0; }

namespace {

/// The first refused row of a run: the overlap it was made for (its number among the overlaps
/// drawn) and the error.
struct Refusal {
  int overlap = -1;
  std::optional<data::DataError> error;
};

/// What the duplicate areas of one run share.
struct DuplicateRun {
  settings::ModuleContext& context;
  CallsInOrder& calls;
  NeighbourhoodLookup neighbourhood;
  int overlap_layer;
  int number = 1;
  /// The overlaps drawn so far, with their drawing positions.
  std::vector<std::pair<int, host::Ref<host::ICadObj>>> drawn{};
  std::shared_ptr<Refusal> refusal = std::make_shared<Refusal>();
};

/// A refused row ends the run where it stands: the overlaps drawn after the one it was made for
/// are taken away again (their rows were not written, being made only after the refused one),
/// and the refusal is thrown. Nothing when no row was refused.
void EndAtRefusal(DuplicateRun& run) {
  const Refusal& refusal = *run.refusal;
  if (!refusal.error) return;
  host::CadSObj& host = run.context.Host();
  for (size_t i = refusal.overlap + 1; i < run.drawn.size(); ++i)
    host.DeleteObject(run.drawn[i].first, *run.drawn[i].second);
  run.drawn.clear();
  throw *refusal.error;
}

/// Draws the part of the duplicate area on `parcel` on the overlap layer, tagged with both names,
/// and records it; nothing stays when they only touch. A refused row ends the run: the rows
/// travel while the next overlaps are drawn, each made only when the one before it was written.
void WriteOverlap(DuplicateRun& run, host::ICadObj& duplicate, const QString& duplicate_name,
                  const QString& duplicate_id, host::ICadObj& parcel) {
  host::CadSObj& host = run.context.Host();
  const QString parcel_id = run.neighbourhood.At(*parcel.GetPline()->Centroid());
  const QString parcel_name = parcel.GetName();
  if (parcel_name == duplicate_name) return;
  auto common = geometry::IntersectAreas(host, duplicate, parcel);
  if (!common) common = host.CreateComplexPoly();
  const QString overlap_name = text::kDuplicatePrefix + QString::number(run.number);
  auto empty = host.CreatePline();
  auto overlap = host.CreatePolylineObject(overlap_name, 1, 0.0, run.overlap_layer, 0, 0.0, *empty);
  const int position = host.AddComplexPolyObject(*overlap, *common);
  if (!(std::abs(overlap->GetArea()) > 0)) {
    host.DeleteObject(position, *overlap);
    return;
  }
  StampTag(host, position, *overlap, duplicate_name, parcel_name);
  const int drawn = static_cast<int>(run.drawn.size());
  run.drawn.emplace_back(position, overlap);
  const BlockParcel d = structures::RequireBlockParcel(duplicate_name);
  const BlockParcel p = structures::RequireBlockParcel(parcel_name);
  // Stored and compared as absolute values: the drawing direction of the parcel must not
  // decide whether it lies wholly in the duplicate area.
  const double parcel_area = StoredArea(parcel.GetArea());
  const double overlap_area = StoredArea(overlap->GetArea());
  run.context.DM().qrExec().Close();
  run.calls.Call(
      QStringLiteral("spMukererYaz"),
      {duplicate_id, d.block, d.parcel, parcel_id, p.block, p.parcel, overlap_name, parcel_area,
       overlap_area, parcel_area == overlap_area ? 1 : 0},
      [refusal = run.refusal, drawn](const data::DataError* error) {
        if (!error || refusal->error) return;
        refusal->overlap = drawn;
        refusal->error = *error;
      },
      drawn > 0);
  // A value the call refuses before it is sent, or a refusal answered meanwhile, ends the run.
  EndAtRefusal(run);
  ++run.number;
}

}  // namespace

void WriteDuplicateAreas(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParselMukerrer"));
  const QString layer_name = context.Roles().Text(QStringLiteral("cxLYRMUKERRER"));
  const int duplicate_layer = layer_name.isEmpty() ? -1 : context.Layers().FindLayer(layer_name);
  if (duplicate_layer <= 0) return;
  const auto duplicate_layers = structures::SetOf(host, {duplicate_layer});
  CallsInOrder calls(dm);
  DuplicateRun run{context, calls, NeighbourhoodLookup(context),
                   RenewLayer(context, text::kDuplicateLayer, 30)};
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  auto duplicate = host.CreateObjectHolder();
  auto parcel = host.CreateObjectHolder();

  try {
    ScopedScan duplicates(host, nullptr, duplicate_layers->AsVariant(),
                          LayerSets::Variant(context.sets.OutlineKinds));
    while (duplicates.Next(*duplicate)) {
      const QString duplicate_name = duplicate->GetName();
      const QString duplicate_id = run.neighbourhood.At(*duplicate->GetPline()->Centroid());
      if (!parcels_chosen) continue;
      auto region = duplicate->GetRegion();
      ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                      LayerSets::Variant(context.sets.OutlineKinds));
      while (scan.Next(*parcel))
        WriteOverlap(run, *duplicate, duplicate_name, duplicate_id, *parcel);
    }
  } catch (const data::CommitError&) {
    throw;
  } catch (...) {
    // A row refused before this failure ended the run there.
    calls.Flush();
    EndAtRefusal(run);
    throw;
  }
  calls.Flush();
  EndAtRefusal(run);
}

}  // namespace parvex::cadastre
