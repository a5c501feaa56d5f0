#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// What a button or a batch step runs. It reaches the window through `context.Window()`; an
/// error that escapes it is the caller's to show (the window's error box, the batch's
/// "Hata Oluştu..." + message).
using OperationHandler = std::function<void(settings::ModuleContext& context)>;

/// One operation of the module: how the window, the batch and the command-line runner reach
/// it. Entries are listed explicitly, one line each, in `Operations()`.
struct Operation {
  QString name;             ///< the command-line name (`parvex run --ops NAME`)
  QStringList buttons;      ///< the window buttons that start it (control names)
  QString batch_box;        ///< its batch check box; empty when it is not a batch step
  OperationHandler button;  ///< what its button does (guard, operation, closing message)
  OperationHandler batch;   ///< what its batch step does; empty when it is not a batch step
  QStringList reads;        ///< the window controls it reads besides the layer roles
};

/// Every operation this build offers, one registry line each. The batch runs its steps in the
/// fixed order of its check boxes (`BatchSlots`), whatever the order of the lines.
const std::vector<Operation>& Operations();

/// The operation of a command-line name; null when there is none.
const Operation* FindOperation(const QString& name);

/// The operation started by a window button; null when the button starts none.
const Operation* FindOperationByButton(const QString& button);

/// The batch check boxes of the window in batch order, with the operation behind each (null for
/// a step this build does not offer: its box stays disabled).
struct BatchSlot {
  QString box;
  const Operation* operation;
};
std::vector<BatchSlot> BatchSlots();

}  // namespace parvex::cadastre
