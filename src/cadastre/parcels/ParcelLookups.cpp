/*
 * Looks up what surrounds an outline in the drawing: the sheet numbers met in a region, and the
 * old land-register parcel whose label point lies inside an outline. Both scan the drawing using
 * the layer and kind sets held in the module context. `FindOldParcel` also reads the "Mahalle
 * Bilgisini Grafikten Al" check box and, when it is checked, writes the neighbourhood ids through
 * its reference and pointer arguments.
 */
#include "cadastre/parcels/ParcelLookups.h"

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;

QString SheetNumbersInRegion(settings::ModuleContext& context, const host::Region& region,
                             bool title_case) {
  host::CadSObj& host = context.Host();
  auto sheet = host.CreateObjectHolder();
  QStringList names;
  // No containment test follows, so every sheet the scan delivers for the region is named, in scan
  // order.
  ScopedScan scan(host, &region, LayerSets::VariantOrAll(context.sets.SheetLayerSet),
                  LayerSets::Variant(context.sets.SheetKinds));
  while (scan.Next(*sheet)) {
    names << (title_case ? geometry::TurkishTitleCase(sheet->GetName()) : sheet->GetName());
  }
  return names.join(QStringLiteral(", "));
}

OldParcel FindOldParcel(settings::ModuleContext& context, const host::ICadObj& outline,
                        QString& old_id, QString* new_id, const QString& error_infix,
                        CallsInOrder* calls) {
  const bool from_drawing = context.Window().IsChecked(settings::ctl::cxMahGeo);
  OldParcel old;
  auto region = outline.GetRegion();
  const ObjectFailure failure =
      ObjectFailure::Log({}, error_infix + outline.GetName() + parcels::text::kObjectFailure);
  // Runs once per label point and returns early for points outside the outline, so the first point
  // inside fills `old` and stops the scan.
  const auto act = [&](ScannedObject& label) {
    auto point = label->GetCoor();
    if (!outline.ContainsPoint(*point)) return;
    const QString& label_name = label.Name();
    // A label without "/" is taken whole as the parcel with block "0"; for example, "125" gives
    // block "0" and parcel "125".
    if (!IsParcelName(label_name)) {
      old.block = QStringLiteral("0");
      old.parcel = label_name;
    } else {
      const BlockParcel parts = ParseBlockParcel(label_name);
      old.block = parts.block;
      old.parcel = parts.parcel;
    }
    if (from_drawing) {
      // The first old-neighbourhood outline holding the label names both neighbourhoods.
      const auto outlines = OutlinesHolding(context, context.sets.EskiMahalle, *point);
      if (!outlines.empty()) {
        old_id = outlines.front()->GetTagValue();
        if (new_id) *new_id = old_id;
      }
    }
    label.Stop();
  };
  // Both branches make the same scan; with `calls`, label failures are shown in order behind the
  // outcomes of earlier calls.
  if (calls) {
    ForEachObject(context.Host(), region.get(), context.sets.EskiParsel, context.sets.PointKinds,
                  context.Window(), failure, *calls, act);
  } else {
    ForEachObject(context.Host(), region.get(), context.sets.EskiParsel, context.sets.PointKinds,
                  context.Window(), failure, act);
  }
  return old;
}

}  // namespace parvex::cadastre
