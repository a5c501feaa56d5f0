/*
 * Writes one parcel row per old-parcel area outline, in two passes over the same layer sets. A
 * silent first pass counts the areas to size the progress display. The second pass parses each
 * area's name, gathers its sheet numbers and its matching old parcel, and queues `spParselYaz` on
 * a CallsInOrder. When a call is answered, its callback either reports the failure under the
 * area's name or stamps the area with the sequence number it had when the call was queued.
 */
#include "cadastre/parcels/WriteParcelsFromOldAreas.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = parcels::text;

void WriteParcelsFromOldAreas(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  QString old_id = window.Value(settings::ctl::cxEmahAdi);
  QString new_id = window.Value(settings::ctl::cxYmahAdi);
  CallsInOrder calls(context.DM());
  try {
    host::CadSObj& host = context.Host();
    window.SetStatus(0, text::kWritingParcels);
    // Reset so that the stamps run 1, 2, 3… in each run; an area skipped for its name takes no
    // number.
    context.ParcelSequence = 0;
    const bool from_centroid = SheetsFromCentroid(context);

    // Counting pass: failures are ignored and the callback does nothing, so only the returned
    // count is used, as the progress total.
    const int count =
        ForEachObject(host, nullptr, context.sets.EskiParselAlan, context.sets.OutlineKinds, window,
                      ObjectFailure::Ignore(), [](ScannedObject&) {});
    ScopedProgress progress(host, count, text::kMatchingProgress);

    const ObjectFailure failure =
        ObjectFailure::Message(text::kParcelFailurePrefix, text::kObjectFailure);
    ForEachObject(
        host, nullptr, context.sets.EskiParselAlan, context.sets.OutlineKinds, window, failure,
        calls, [&](ScannedObject& area) {
          if (!IsParcelName(area.Name())) {
            calls.Show([&window, name = area.Name()] {
              window.AddLog(text::kNotAParcelBefore + name + text::kNotAParcelAfter);
            });
            return;
          }
          ++context.ParcelSequence;
          host.SetProgress(context.ParcelSequence,
                           text::kMatchingStep.arg(context.ParcelSequence).arg(count));
          const int position = area.Position();
          const BlockParcel number = ParseBlockParcel(area.Name());

          QString sheets;
          if (from_centroid) {
            auto centroid = area->GetPline()->Centroid();
            sheets = SheetNumbersInRegion(context, *host.RegionAtPoint(*centroid), false);
          } else {
            sheets = SheetNumbersInRegion(context, *area->GetRegion(), false);
          }
          const OldParcel old =
              FindOldParcel(context, *area, old_id, &new_id, text::kLabelInAreaRoute, &calls);

          context.DM().qrExec().Close();
          // The answer may come after later areas were handled, so the callback captures the
          // position, a kept object and the sequence by value instead of reading
          // `context.ParcelSequence` when it runs.
          calls.Call(
              QStringLiteral("spParselYaz"),
              {new_id, number.block, number.parcel, sheets, area->GetArea(),
               LayerNameOf(context, *area), old_id, old.block, old.parcel, area->GetMeasure()},
              [&host, &window, failure, position, object = area.Keep(), name = area.Name(),
               sequence = context.ParcelSequence](const data::DataError* error) {
                if (error) {
                  failure.ReportTo(window, name, *error);
                  return;
                }
                StampTag(host, position, *object, text::kParcelTag, QString::number(sequence));
              });
        });
    calls.Flush();
  } catch (const data::CommitError&) {
    throw;
  } catch (const std::exception& error) {
    calls.Flush();
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kFailure + ErrorMessage(error));
  }
}

}  // namespace parvex::cadastre
