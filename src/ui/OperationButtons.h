#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::ui {

/// What an operation button does. It runs inside the window's standard error handling: an
/// exception that escapes it is shown in an error box. It reaches the window through
/// `module.window`.
using OperationHandler = std::function<void(settings::ModuleContext& module)>;

/// One operation button of the main window, by its control name.
struct OperationButton {
  QString control;
  OperationHandler handler;  ///< empty while the operation is not available: the button is disabled
};

/// Every operation button of the main window with its handler: the button of every registry
/// entry, the batch button `cxButton4` (it runs `RunCheckedOperations`) and `btnBosSinir`
/// (none).
const std::vector<OperationButton>& OperationButtons();

/// The handler of one button; empty when the table has none.
OperationHandler FindOperationHandler(const QString& control);

}  // namespace parvex::ui
