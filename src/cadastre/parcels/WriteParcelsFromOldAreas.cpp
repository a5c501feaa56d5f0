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
  try {
    host::NCSObj& host = context.Host();
    window.SetStatus(0, text::kWritingParcels);
    context.ParcelSequence = 0;
    const bool from_centroid = SheetsFromCentroid(context);

    const int count =
        ForEachObject(host, nullptr, context.sets.EskiParselAlan, context.sets.OutlineKinds,
                      window, ObjectFailure::Ignore(), [](ScannedObject&) {});
    ScopedProgress progress(host, count, text::kMatchingProgress);

    ForEachObject(
        host, nullptr, context.sets.EskiParselAlan, context.sets.OutlineKinds, window,
        ObjectFailure::Message(text::kParcelFailurePrefix, text::kObjectFailure),
        [&](ScannedObject& area) {
          if (!IsParcelName(area.Name())) {
            window.AddLog(text::kNotAParcelBefore + area.Name() + text::kNotAParcelAfter);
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
              FindOldParcel(context, *area, old_id, &new_id, text::kLabelInAreaRoute);

          context.DM().qrExec().Close();
          context.DM().CallProcedure(
              QStringLiteral("spParselYaz"),
              {new_id, number.block, number.parcel, sheets, area->GetArea(),
               LayerNameOf(context, *area), old_id, old.block, old.parcel, area->GetMeasure()});
          StampTag(host, position, *area, text::kParcelTag,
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
