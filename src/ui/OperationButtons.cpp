#include "ui/OperationButtons.h"

#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "settings/Controls.h"

namespace parvex::ui {

const std::vector<OperationButton>& OperationButtons() {
  static const std::vector<OperationButton> buttons = [] {
    std::vector<OperationButton> table;
    for (const QString& control : settings::WindowButtons()) {
      OperationHandler handler;
      if (control == settings::ctl::cxButton4) {
        handler = cadastre::RunCheckedOperations;
      } else if (const cadastre::Operation* operation = cadastre::FindOperationByButton(control)) {
        handler = [operation](settings::ModuleContext& module) { operation->RunButton(module); };
      }
      table.push_back({control, handler});
    }
    return table;
  }();
  return buttons;
}

OperationHandler FindOperationHandler(const QString& control) {
  for (const OperationButton& button : OperationButtons()) {
    if (button.control == control) return button.handler;
  }
  return {};
}

}  // namespace parvex::ui
