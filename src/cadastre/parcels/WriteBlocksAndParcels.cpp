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

void WriteBlocksAndParcels(settings::ModuleContext& context) {
  context.EnsurePrepared();
  if (context.Window().IsChecked(settings::ctl::cbEskiParselEsle)) {
    WriteBlocksFromOldAreas(context);
  } else {
    WriteBlocks(context);
  }
  context.Window().ShowMessage(text::kDone);
}

static int CountOf(const host::Ref<host::ICadEnumSet>& set) { return set ? set->Count() : 0; }

void BlocksAndParcelsStep(settings::ModuleContext& context) {
  if (context.Window().IsChecked(settings::ctl::cbEskiParselEsle)) {
    WriteBlocksFromOldAreas(context);
    return;
  }
  if (CountOf(context.sets.YeniAda) == 0 || CountOf(context.sets.YeniParsel) == 0) return;
  WriteBlocks(context);
  context.Window().AddLog(text::kBatchDone);
}

}  // namespace parvex::cadastre
