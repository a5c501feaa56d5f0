#include "cadastre/parcels/WriteBlocksAndParcels.h"

#include "cadastre/parcels/WriteBlocks.h"
#include "cadastre/parcels/WriteParcelsFromOldAreas.h"
#include "data/TDM.h"
#include "host/NCSObj.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

void WriteBlocksFromOldAreas(settings::ModuleContext& context) {
  host::NCSObj& host = context.Host();
  data::TDM& dm = context.DM();
  struct EndProgress {
    host::NCSObj& host;
    ~EndProgress() {
      try {
        host.EndProgress();
      } catch (...) {
      }
    }
  } end_progress{host};
  data::WriteBatch batch(dm);
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblAda"));
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("DeleteTblParsel"));
  WriteParcelsFromOldAreas(context);
  host.BeginProgress(0, 0, 0, QStringLiteral("Bilgiler Düzenleniyor Lütfen Bekleyiniz..."));
  dm.qrExec().Close();
  dm.qrExec().Execute(QStringLiteral("InsertTblAdaFromParsel"));
  dm.qrExec().Close();
  dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  batch.Commit();
}

void WriteBlocksAndParcels(settings::ModuleContext& context) {
  context.EnsurePrepared();
  if (context.Window().IsChecked(QStringLiteral("cbEskiParselEsle"))) {
    WriteBlocksFromOldAreas(context);
  } else {
    WriteBlocks(context);
  }
  context.Window().ShowMessage(QStringLiteral("ada/parsel bilgileri yazıldı..."));
}

}  // namespace parvex::cadastre
