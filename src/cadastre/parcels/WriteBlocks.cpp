#include "cadastre/parcels/WriteBlocks.h"

#include "cadastre/Neighbourhoods.h"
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

int WriteBlocks(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  CallsInOrder calls(dm);
  ScopedProgress progress(host);
  int blocks = 0;
  try {
    context.ParcelSequence = 0;
    int block_sequence = 0;
    window.SetStatus(0, text::kWritingBlocks);
    progress.Begin(500, text::kBlockProgress);

    // The neighbourhoods of a block are those whose outlines hold its centroid, as they are for
    // every other object: outlines merely near it do not count.
    NeighbourhoodLookup old_neighbourhood(context, NeighbourhoodKind::Old);
    NeighbourhoodLookup new_neighbourhood(context);
    blocks = ForEachObject(
        host, nullptr, context.sets.YeniAda, context.sets.OutlineKinds, window,
        ObjectFailure::Log({}, text::kBlockFailure), calls, [&](ScannedObject& block) {
          const int position = block.Position();
          ++block_sequence;
          window.SetStatus(1, block.Name());
          window.ProcessMessages();
          host.SetProgressPosition(block_sequence);

          const QString old_id = old_neighbourhood.AtCentroid(*block);
          const QString new_id = new_neighbourhood.AtCentroid(*block);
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
