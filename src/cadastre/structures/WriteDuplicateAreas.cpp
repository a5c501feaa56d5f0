#include "cadastre/structures/WriteDuplicateAreas.h"

#include <cmath>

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

void WriteDuplicateAreas(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  try {
    dm.qrExec().Close();
    dm.qrExec().Execute(QStringLiteral("DeleteTblParselMukerrer"));
    context.EnsurePrepared();
    const QString layer_name = context.Roles().Text(QStringLiteral("cxLYRMUKERRER"));
    const int duplicate_layer = layer_name.isEmpty() ? -1 : context.Layers().FindLayer(layer_name);
    if (duplicate_layer <= 0) {
      batch.Commit();
      return;
    }
    const auto duplicate_layers = structures::SetOf(host, {duplicate_layer});
    const int overlap_layer = RenewLayer(context, text::kDuplicateLayer, 30);
    const bool parcels_chosen = SelectsLayers(context.sets.YeniParsel);

    structures::NeighbourhoodLookup neighbourhood(context);
    auto duplicate = host.CreateObjectHolder();
    auto parcel = host.CreateObjectHolder();
    auto empty = host.CreatePline();
    int number = 1;

    ScopedScan duplicates(host, nullptr, duplicate_layers->AsVariant(),
                          LayerSets::Variant(context.sets.OutlineKinds));
    while (duplicates.Next(*duplicate)) {
      const QString duplicate_name = duplicate->GetName();
      const QString duplicate_id = neighbourhood.At(*duplicate->GetPline()->Centroid());
      if (!parcels_chosen) continue;
      auto region = duplicate->GetRegion();
      ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniParsel),
                      LayerSets::Variant(context.sets.OutlineKinds));
      while (scan.Next(*parcel)) {
        const QString parcel_id = neighbourhood.At(*parcel->GetPline()->Centroid());
        const QString parcel_name = parcel->GetName();
        if (parcel_name == duplicate_name) continue;
        auto common = geometry::IntersectAreas(host, *duplicate, *parcel);
        if (!common) common = host.CreateComplexPoly();
        const QString overlap_name = text::kDuplicatePrefix + QString::number(number);
        auto overlap =
            host.CreatePolylineObject(overlap_name, 1, 0.0, overlap_layer, 0, 0.0, *empty);
        const int position = host.AddComplexPolyObject(*overlap, *common);
        if (!(std::abs(overlap->GetArea()) > 0)) {
          host.DeleteObject(position, *overlap);
          continue;
        }
        overlap->SetTagName(duplicate_name);
        overlap->SetTagValue(parcel_name);
        host.UpdateObject(position, *overlap);
        const BlockParcel d = structures::RequireBlockParcel(duplicate_name);
        const BlockParcel p = structures::RequireBlockParcel(parcel_name);
        // Stored and compared as absolute values: the drawing direction of the parcel must not
        // decide whether it lies wholly in the duplicate area.
        const double parcel_area = StoredArea(parcel->GetArea());
        const double overlap_area = StoredArea(overlap->GetArea());
        dm.qrExec().Close();
        dm.CallProcedure(
            QStringLiteral("spMukererYaz"),
            {duplicate_id, d.block, d.parcel, parcel_id, p.block, p.parcel, overlap_name,
             parcel_area, overlap_area, parcel_area == overlap_area ? 1 : 0});
        ++number;
      }
    }
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kDuplicatesFailure + ErrorMessage(error));
  }
  batch.Commit();
}

}  // namespace parvex::cadastre
