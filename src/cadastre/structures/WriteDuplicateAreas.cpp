#include "cadastre/structures/WriteDuplicateAreas.h"

#include <cmath>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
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

/// What the duplicate areas of one run share.
struct DuplicateRun {
  settings::ModuleContext& context;
  NeighbourhoodLookup neighbourhood;
  int overlap_layer;
  int number = 1;
};

/// Draws the part of the duplicate area on `parcel` on the overlap layer, tagged with both names,
/// and records it; nothing stays when they only touch. The row waits for its answer: a refused
/// row ends the run.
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
  const BlockParcel d = structures::RequireBlockParcel(duplicate_name);
  const BlockParcel p = structures::RequireBlockParcel(parcel_name);
  // Stored and compared as absolute values: the drawing direction of the parcel must not
  // decide whether it lies wholly in the duplicate area.
  const double parcel_area = StoredArea(parcel.GetArea());
  const double overlap_area = StoredArea(overlap->GetArea());
  run.context.DM().qrExec().Close();
  run.context.DM().CallProcedure(
      QStringLiteral("spMukererYaz"),
      {duplicate_id, d.block, d.parcel, parcel_id, p.block, p.parcel, overlap_name, parcel_area,
       overlap_area, parcel_area == overlap_area ? 1 : 0});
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
  DuplicateRun run{context, NeighbourhoodLookup(context),
                   RenewLayer(context, text::kDuplicateLayer, 30)};
  const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);
  auto duplicate = host.CreateObjectHolder();
  auto parcel = host.CreateObjectHolder();

  ScopedScan duplicates(host, nullptr, duplicate_layers->AsVariant(),
                        LayerSets::Variant(context.sets.OutlineKinds));
  while (duplicates.Next(*duplicate)) {
    const QString duplicate_name = duplicate->GetName();
    const QString duplicate_id = run.neighbourhood.At(*duplicate->GetPline()->Centroid());
    if (!parcels_chosen) continue;
    auto region = duplicate->GetRegion();
    ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*parcel)) WriteOverlap(run, *duplicate, duplicate_name, duplicate_id, *parcel);
  }
}

}  // namespace parvex::cadastre
