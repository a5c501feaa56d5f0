/*
 * Chooses the route for writing blocks and parcels. With `cbEskiParselEsle` checked, the block and
 * parcel tables are rebuilt from old areas in one batch. Otherwise the block route in
 * `WriteBlocks` runs, followed by a message saying why nothing was written when that is the case.
 */
#include "cadastre/parcels/WriteBlocksAndParcels.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "cadastre/parcels/WriteBlocks.h"
#include "cadastre/parcels/WriteParcelsFromOldAreas.h"
#include "data/TDM.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = parcels::text;

void WriteBlocksFromOldAreas(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  ScopedProgress progress(host);
  data::WriteBatch batch(dm);
  // Both tables are emptied first, and `InsertTblAdaFromParsel` runs only after the parcels are
  // written.
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblAda"));
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParsel"));
  WriteParcelsFromOldAreas(context);
  progress.Begin(0, text::kArranging);
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("InsertTblAdaFromParsel"));
  dm.qrExec().Close();
  dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  batch.Commit();
  ReportRowsWithoutNeighbourhood(context, text::kWithoutNeighbourhood);
}

Outcome WriteBlocksAndParcels(settings::ModuleContext& context, RunMode mode) {
  if (context.Window().IsChecked(settings::ctl::cbEskiParselEsle)) {
    WriteBlocksFromOldAreas(context);
    return mode == RunMode::Batch ? Outcome::NoLine : Outcome::Done;
  }
  const bool roles = SelectsLayers(context.sets.YeniAda) && SelectsLayers(context.sets.YeniParsel);
  // In a batch run, a missing layer selection skips the operation silently; run alone, it still
  // runs `WriteBlocks` and then says which layer is missing.
  if (!roles && mode == RunMode::Batch) return Outcome::NoLine;
  // This is the failure count before the run; if it grows, an already shown failure explains why
  // no parcel was written, so no extra message follows.
  const int failures = context.Window().Failures();
  const int blocks = WriteBlocks(context);
  // What was missing, when nothing else (a failure already shown) says why nothing was written.
  if (!roles) {
    NothingToWorkOn(context, text::kNoBlockOrParcelLayer);
  } else if (blocks == 0) {
    NothingToWorkOn(context, text::kNoBlocks);
  } else if (context.ParcelSequence == 0 && context.Window().Failures() == failures) {
    NothingToWorkOn(context, text::kNoParcels);
  }
  return Outcome::Done;
}

}  // namespace parvex::cadastre
