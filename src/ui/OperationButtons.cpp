/*
 * Builds the table of main-window buttons and their handlers once, on the first call, and looks
 * handlers up by button name.
 */
#include "ui/OperationButtons.h"

#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "settings/Controls.h"

namespace parvex::ui {

const std::vector<OperationButton>& OperationButtons() {
  static const std::vector<OperationButton> buttons = [] {
    std::vector<OperationButton> table;
    for (const cadastre::Operation& operation : cadastre::Operations()) {
      // Captures a reference into the registry's list, so that list must outlive this static
      // table.
      table.push_back({operation.button, [&operation](settings::ModuleContext& module) {
                         operation.RunButton(module);
                       }});
    }
    table.push_back({settings::ctl::cxButton4, cadastre::RunCheckedOperations});
    // "Boş Sınırları Listele" starts no operation of this build.
    table.push_back({settings::ctl::btnBosSinir, {}});
    return table;
  }();
  return buttons;
}

OperationHandler FindOperationHandler(const QString& control) {
  for (const OperationButton& button : OperationButtons()) {
    // The first match wins; an unknown name and btnBosSinir both give an empty handler.
    if (button.control == control) return button.handler;
  }
  return {};
}

}  // namespace parvex::ui
