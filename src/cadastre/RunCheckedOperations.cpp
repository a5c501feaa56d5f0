/*
 * Runs the batch step of each operation whose box is ticked, in registry order, under one
 * set-aside run shared by all the steps.
 */
#include "cadastre/RunCheckedOperations.h"

#include "cadastre/OperationRegistry.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

void RunCheckedOperations(settings::ModuleContext& context) {
  context.EnsurePrepared();
  // Opened before the loop, so SetAsideRun objects opened inside the steps reuse this run.
  const SetAsideRun set_aside(context);
  settings::WindowState& window = context.Window();
  try {
    for (const BatchSlot& slot : BatchSlots()) {
      if (!window.IsChecked(slot.box)) continue;
      slot.operation->RunBatchStep(context);
      // A close request leaves after the current step, without the completion message.
      if (window.CloseRequested()) return;
    }
  } catch (const std::exception& error) {
    window.ReportFailure(settings::WindowState::Shown::Message,
                         QStringLiteral("Hata Oluştu...") + ErrorMessage(error));
    return;
  }
  window.ShowMessage(QStringLiteral("İşaretli işlemler  Tamamlandı"));
}

}  // namespace parvex::cadastre
