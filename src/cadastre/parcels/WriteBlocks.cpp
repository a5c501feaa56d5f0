#include "cadastre/parcels/WriteBlocks.h"

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/ParcelLookups.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "cadastre/parcels/WriteBlockParcels.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = parcels::text;

/// Tag value of the last outline of a neighbourhood layer that a scan in the region delivers;
/// `id` keeps its value when none is delivered.
static void NeighbourhoodInRegion(settings::ModuleContext& context, const host::Region& region,
                                  const host::Ref<host::ICadEnumSet>& layers, QString& id) {
  host::CadSObj& host = context.Host();
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, &region, LayerSets::Variant(layers),
                  LayerSets::Variant(context.sets.OutlineKinds));
  while (scan.Next(*outline)) id = outline->GetTagValue();
}

int WriteBlocks(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  CallsInOrder calls(dm);
  ScopedProgress progress(host);
  int blocks = 0;
  try {
    auto region = host.CreateRegion(0.0, 0.0, 0.0, 0.0);
    context.ParcelSequence = 0;
    int block_sequence = 0;
    window.SetStatus(0, text::kWritingBlocks);
    progress.Begin(500, text::kBlockProgress);

    const bool from_drawing = window.IsChecked(settings::ctl::cxMahGeo);
    QString new_id;
    QString old_id;
    blocks = ForEachObject(
        host, nullptr, context.sets.YeniAda, context.sets.OutlineKinds, window,
        ObjectFailure::Log({}, text::kBlockFailure), calls, [&](ScannedObject& block) {
          const int position = block.Position();
          ++block_sequence;
          window.SetStatus(1, block.Name());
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
            old_id = window.Value(settings::ctl::cxEmahAdi);
            new_id = window.Value(settings::ctl::cxYmahAdi);
          }
          const QString sheets = SheetNumbersInRegion(context, *block->GetRegion(), true);

          dm.qrExec().Close();
          // The block's parcels are numbered and written only once its own row is:
          // this call waits for its answer (and for the calls still in flight).
          dm.CallProcedure(QStringLiteral("spAdaYaz"),
                           {new_id, old_id, block.Name(), block->GetArea(), sheets});
          StampTag(host, position, *block, text::kBlockTag, QString::number(block_sequence));

          WriteBlockParcels(context, *block, new_id, old_id, calls);
        });
    calls.Flush();
    window.SetStatus(0, text::kBlocksWritten);
  } catch (const std::exception& error) {
    const bool lost = dynamic_cast<const data::CommitError*>(&error) != nullptr;
    if (!lost) calls.Flush();
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kFailure + ErrorMessage(error));
    if (lost) return blocks;
  }

  // Always: the block list is completed and the progress display closed.
  dm.qrExec().Close();
  dm.CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  batch.Commit();
  ReportRowsWithoutNeighbourhood(context, text::kWithoutNeighbourhood);
  return blocks;
}

}  // namespace parvex::cadastre
