/*
 * Writes the new parcels of one block. For each new-parcel outline in the block's region that
 * names this block, it gathers the sheet numbers, old parcel, area, layer and measure, then queues
 * an `spParselYaz` call through `CallsInOrder`. When a call is answered, in order, a success
 * stamps the outline with its sequence number and a failure goes to the shared `ObjectFailure`.
 * `context.ParcelSequence` numbers parcels across all blocks of a run.
 */
#include "cadastre/parcels/WriteBlockParcels.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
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
static QString ParcelSheetNumbers(settings::ModuleContext& context, const host::ICadObj& parcel,
                                  bool from_centroid) {
  host::CadSObj& host = context.Host();
  if (!from_centroid) return SheetNumbersInRegion(context, *parcel.GetRegion(), true);

  auto centroid = parcel.GetPline()->Centroid();
  auto region = host.RegionAtPoint(*centroid);
  // Widening by 0.01 each way lets the scan meet sheets whose edge runs through the centroid; the
  // containment test below then keeps only the sheets that actually hold it.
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

void WriteBlockParcels(settings::ModuleContext& context, const host::ICadObj& block,
                       const QString& new_neighbourhood_id, QString old_neighbourhood_id,
                       CallsInOrder& calls) {
  settings::WindowState& window = context.Window();
  try {
    host::CadSObj& host = context.Host();
    window.SetStatus(0, text::kWritingParcels);
    const bool from_centroid = SheetsFromCentroid(context);
    const QString block_name = block.GetName();
    auto block_region = block.GetRegion();
    const ObjectFailure failure =
        ObjectFailure::Message(text::kParcelFailurePrefix, text::kObjectFailure);
    ForEachObject(
        host, block_region.get(), context.sets.YeniParsel, context.sets.OutlineKinds, window,
        failure, calls, [&](ScannedObject& parcel) {
          if (!IsParcelName(parcel.Name())) {
            FirstNaming(host, parcel.Position());
            // Not written: counted among the failures, so that no run reports it done.
            calls.Show([&window, name = parcel.Name()] {
              window.ReportFailure(settings::WindowState::Shown::Log,
                                   text::kNotAParcelBefore + name + text::kNotAParcelAfter);
            });
            return;
          }
          // Incremented before the block check, so an outline naming another block still uses up a
          // number and the stamped numbers can have gaps.
          ++context.ParcelSequence;
          const int position = parcel.Position();
          const BlockParcel number = ParseBlockParcel(parcel.Name());
          // Outlines of another block that fall within this block's region are delivered by the
          // scan too and are skipped here.
          if (number.block != block_name) return;

          const QString sheets = ParcelSheetNumbers(context, *parcel, from_centroid);
          // `old_neighbourhood_id` is a by-value parameter passed on by reference, so an id found
          // in the drawing for one parcel stays for the later parcels of this block only.
          const OldParcel old = FindOldParcel(context, *parcel, old_neighbourhood_id, nullptr,
                                              text::kLabelInBlockRoute, &calls);
          const double area = parcel->GetArea();
          const QString layer_name = LayerNameOf(context, *parcel);
          const double measure = parcel->GetMeasure();

          context.DM().qrExec().Close();
          calls.Call(
              QStringLiteral("spParselYaz"),
              {new_neighbourhood_id, number.block, number.parcel, sheets, area, layer_name,
               old_neighbourhood_id, old.block, old.parcel, measure},
              [&host, &window, failure, position, object = parcel.Keep(), name = parcel.Name(),
               sequence = context.ParcelSequence](const data::DataError* error) {
                if (error) {
                  failure.ReportTo(window, name, *error);
                  return;
                }
                StampTag(host, position, *object, text::kParcelTag, QString::number(sequence));
              });
        });
  } catch (const data::CommitError&) {
    throw;
  } catch (const std::exception& error) {
    calls.Show([&window, message = ErrorMessage(error)] {
      window.ReportFailure(settings::WindowState::Shown::Message, text::kFailure + message);
    });
  }
}

}  // namespace parvex::cadastre
