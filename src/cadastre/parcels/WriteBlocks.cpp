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

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace parvex::cadastre {

using settings::LayerSets;
namespace text = parcels::text;

namespace {

/// A block whose row is on its way to the database, with what stamping it and writing its
/// parcels need once the row is answered.
struct BlockInFlight {
  host::Ref<host::ICadObj> object;
  QString name;
  int position = 0;
  int sequence = 0;  // 0 when its position could not be read
  QString new_id;
  QString old_id;
  long long call = 0;        // its spAdaYaz call in the operation's calls
  std::exception_ptr error;  // reading the block failed: no call was made
  std::optional<QString> refused;
};

}  // namespace

int WriteBlocks(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  data::WriteBatch batch(dm);
  CallsInOrder calls(dm);
  ScopedProgress progress(host);
  const ObjectFailure failure = ObjectFailure::Log({}, text::kBlockFailure);
  int blocks = 0;

  // A block's row travels while the block before it has its parcels written; its parcels are
  // numbered and written only once its row is answered. What reading the next block showed
  // meanwhile is shown after those parcels, where a run that waits for every row shows it.
  std::shared_ptr<BlockInFlight> previous;
  auto finish_previous = [&] {
    std::vector<std::function<void()>> held = calls.StopHolding();
    auto show_held = [&] {
      for (auto& show : held) calls.Show(std::move(show));
      held.clear();
    };
    if (!previous) return show_held();
    const std::shared_ptr<BlockInFlight> block = std::move(previous);
    previous.reset();
    if (block->sequence > 0) {
      window.SetStatus(1, block->name);
      window.ProcessMessages();
      host.SetProgressPosition(block->sequence);
    }
    try {
      ForOneObject(calls, window, failure, block->name, [&] {
        if (block->error) std::rethrow_exception(block->error);
        calls.Await(block->call);
        if (block->refused) throw data::DataError(*block->refused);
        StampTag(host, block->position, *block->object, text::kBlockTag,
                 QString::number(block->sequence));
        WriteBlockParcels(context, *block->object, block->new_id, block->old_id, calls);
        calls.Send();
      });
    } catch (...) {
      show_held();
      throw;
    }
    show_held();
  };

  try {
    context.ParcelSequence = 0;
    int block_sequence = 0;
    window.SetStatus(0, text::kWritingBlocks);
    progress.Begin(500, text::kBlockProgress);

    // The neighbourhoods of a block are those whose outlines hold its centroid, as they are for
    // every other object: outlines merely near it do not count.
    NeighbourhoodLookup old_neighbourhood(context, NeighbourhoodKind::Old);
    NeighbourhoodLookup new_neighbourhood(context);
    calls.HoldShows();
    blocks = ForEachObject(
        host, nullptr, context.sets.YeniAda, context.sets.OutlineKinds, window, failure, calls,
        [&](ScannedObject& scanned) {
          auto block = std::make_shared<BlockInFlight>();
          block->name = scanned.Name();
          try {
            block->position = scanned.Position();
            block->sequence = ++block_sequence;
            block->object = scanned.Keep();
            block->old_id = old_neighbourhood.AtCentroid(*scanned);
            block->new_id = new_neighbourhood.AtCentroid(*scanned);
            const QString sheets = SheetNumbersInRegion(context, *scanned->GetRegion(), true);
            dm.qrExec().Close();
            block->call =
                calls.Call(QStringLiteral("spAdaYaz"),
                           {block->new_id, block->old_id, block->name, scanned->GetArea(), sheets},
                           [block](const data::DataError* error) {
                             if (error) block->refused = error->Message();
                           });
            calls.Send();
          } catch (const data::CommitError&) {
            throw;
          } catch (const std::exception&) {
            block->error = std::current_exception();
          }
          finish_previous();
          previous = std::move(block);
          calls.HoldShows();
        });
    finish_previous();
    calls.Flush();
    window.SetStatus(0, text::kBlocksWritten);
  } catch (const std::exception& error) {
    const bool lost = dynamic_cast<const data::CommitError*>(&error) != nullptr;
    if (!lost) {
      // The block read last still has its parcels written before the failure is shown.
      try {
        finish_previous();
      } catch (const data::CommitError&) {
      }
      calls.Flush();
    }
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
