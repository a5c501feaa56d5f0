#include "cadastre/parcels/WriteBlocks.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "cadastre/parcels/WriteBlockParcels.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;

/// Tag value of the last outline of a neighbourhood layer that a scan in the region delivers;
/// `id` keeps its value when none is delivered.
static void NeighbourhoodInRegion(settings::ModuleContext& context, const host::Region& region,
                                  const host::Ref<host::INCEnumSet>& layers, QString& id) {
  host::NCSObj& host = context.Host();
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, &region, LayerSets::Variant(layers),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*outline)) id = outline->GetTagValue();
}

void WriteBlocks(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::NCSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  try {
    auto block = host.CreateObjectHolder();
    auto region = host.CreateRegion(0.0, 0.0, 0.0, 0.0);
    context.ParcelSequence = 0;
    int block_sequence = 0;
    window.SetStatus(0, QStringLiteral("Ada Bilgileri Yazılıyor..."));
    host.BeginProgress(500, 0, 0, QStringLiteral("Ada/Parsel Bilgileri Yazılıyor.."));

    const bool from_drawing = window.IsChecked(QStringLiteral("cxMahGeo"));
    QString new_id;
    QString old_id;
    ScopedScan scan(host, nullptr, LayerSets::Variant(context.sets.YeniAda),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*block)) {
      QString name;
      try {
        const int position = host.GetScanPosition();
        ++block_sequence;
        name = block->GetName();
        window.SetStatus(1, name);
        auto outline = block->GetPline();
        window.ProcessMessages();
        host.SetProgressPosition(block_sequence);

        auto centroid = outline->Centroid();
        region->SetCorner1(*centroid);
        region->SetCorner2(*centroid);
        if (from_drawing) {
          NeighbourhoodInRegion(context, *region, context.sets.EskiMahalle, old_id);
          NeighbourhoodInRegion(context, *region, context.sets.YeniMahalle, new_id);
        } else {
          old_id = window.Value(QStringLiteral("cxEmahAdi"));
          new_id = window.Value(QStringLiteral("cxYmahAdi"));
        }
        const QString sheets = SheetNumbersInRegion(context, *block->GetRegion(), true);

        dm.qrExec().Close();
        dm.CallProcedure(QStringLiteral("spAdaYaz"),
                         {new_id, old_id, name, block->GetArea(), sheets});

        block->SetTagName(QStringLiteral("YADA"));
        block->SetTagValue(QString::number(block_sequence));
        host.UpdateObject(position, *block);

        WriteBlockParcels(context, *block, new_id, old_id);
      } catch (const std::exception& error) {
        window.AddLog(name + QStringLiteral(" Ada da Hata Oluştu!!!...") + ErrorMessage(error));
      }
    }
    scan.End();
    window.SetStatus(0, QStringLiteral("Ada Bilgileri Yazıldı!!!"));
  } catch (const std::exception& error) {
    window.ShowMessage(QStringLiteral("Hata Oluştu!!!...") + ErrorMessage(error));
  }

  // Always: the block list is completed and the progress display closed.
  struct EndProgress {
    host::NCSObj& host;
    ~EndProgress() {
      try {
        host.EndProgress();
      } catch (...) {
      }
    }
  } end_progress{host};
  dm.qrExec().Close();
  dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  batch.Commit();
}

}  // namespace parvex::cadastre
