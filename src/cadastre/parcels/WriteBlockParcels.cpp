#include "cadastre/parcels/WriteBlockParcels.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = parcels::text;

/// Sheet numbers of a parcel: with the centroid setting, the sheets whose outline holds the
/// centroid, found in a slightly widened region at it; otherwise every sheet met by the
/// parcel's region.
static QString ParcelSheetNumbers(settings::ModuleContext& context, const host::INetCadObj& parcel,
                                  bool from_centroid) {
  host::NCSObj& host = context.Host();
  if (!from_centroid) return SheetNumbersInRegion(context, *parcel.GetRegion(), true);

  auto centroid = parcel.GetPline()->Centroid();
  auto region = host.RegionAtPoint(*centroid);
  region->Inflate(0.01, 0.01);
  auto sheet = host.CreateObjectHolder();
  QStringList names;
  ScopedScan scan(host, region.get(), LayerSets::VariantOrAll(context.sets.SheetLayerSet),
                  LayerSets::Variant(context.sets.SheetKinds));
  while (scan.Next(*sheet)) {
    if (sheet->GetPline()->ContainsPoint(*centroid)) {
      names << geometry::TurkishTitleCase(sheet->GetName());
    }
  }
  return names.join(QStringLiteral(", "));
}

void WriteBlockParcels(settings::ModuleContext& context, const host::INetCadObj& block,
                       const QString& new_neighbourhood_id, QString old_neighbourhood_id) {
  settings::WindowState& window = context.Window();
  try {
    host::NCSObj& host = context.Host();
    window.SetStatus(0, text::kWritingParcels);
    const bool from_centroid = SheetsFromCentroid(context);
    const QString block_name = block.GetName();
    auto block_region = block.GetRegion();
    ForEachObject(
        host, block_region.get(), context.sets.YeniParsel, context.sets.OutlineKinds, window,
        ObjectFailure::Message(text::kParcelFailurePrefix, text::kObjectFailure),
        [&](ScannedObject& parcel) {
          if (!IsParcelName(parcel.Name())) {
            window.AddLog(text::kNotAParcelBefore + parcel.Name() + text::kNotAParcelAfter);
            return;
          }
          ++context.ParcelSequence;
          const int position = parcel.Position();
          const BlockParcel number = ParseBlockParcel(parcel.Name());
          if (number.block != block_name) return;

          const QString sheets = ParcelSheetNumbers(context, *parcel, from_centroid);
          const OldParcel old = FindOldParcel(context, *parcel, old_neighbourhood_id, nullptr,
                                              text::kLabelInBlockRoute);
          const double area = parcel->GetArea();
          const QString layer_name = LayerNameOf(context, *parcel);
          const double measure = parcel->GetMeasure();

          context.DM().qrExec().Close();
          context.DM().CallProcedure(
              QStringLiteral("spParselYaz"),
              {new_neighbourhood_id, number.block, number.parcel, sheets, area, layer_name,
               old_neighbourhood_id, old.block, old.parcel, measure});
          StampTag(host, position, *parcel, text::kParcelTag,
                   QString::number(context.ParcelSequence));
        });
  } catch (const data::CommitError&) {
    throw;
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kFailure + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
