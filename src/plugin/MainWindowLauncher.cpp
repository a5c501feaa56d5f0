#include "data/Instance.h"
#include "data/TDM.h"
#include "plugin/ModuleState.h"
#include "ui/TfrmKadGun.h"

namespace parvex::plugin {

void ShowMainWindow(ModuleState& module) {
  if (module.window) {
    // One window at a time: all windows would share the one module state, and the first to
    // close would release the host objects of the others. The open window is brought forward.
    module.window->show();
    module.window->raise();
    module.window->activateWindow();
    return;
  }
  // A data module left behind by a window that could not be created is replaced.
  module.context.AdoptDataModule(std::make_shared<data::TDM>(data::Instance::Resolve()));
  auto* window = new ui::TfrmKadGun(module.context);
  module.window = window;
  window->show();
}

}  // namespace parvex::plugin
