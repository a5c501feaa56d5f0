#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "cadastre/OperationRunner.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// One operation of the module: how the window, the batch and the command-line runner reach
/// it. Entries are listed explicitly, one each, in `Operations()`, in batch order.
struct Operation {
  QString name{};          ///< the command-line name (`parvex run --ops NAME`)
  QStringList buttons{};   ///< the window buttons that start it (control names)
  QString batch_box{};     ///< its batch check box; empty when it is not a batch step
  OperationWork work{};    ///< what it does
  Guard guard{};           ///< what must hold before it works
  OperationTexts texts{};  ///< the closing message and line around it
  QStringList reads{};     ///< the window controls it reads besides the layer roles

  /// Runs it as its window button does. An error that escapes is the caller's to show (the
  /// window's error box, the CLI's summary).
  void RunButton(settings::ModuleContext& context) const;
  /// Runs it as its batch step does.
  void RunBatchStep(settings::ModuleContext& context) const;
};

/// Every operation this build offers, one registry entry each. The batch runs the operations
/// that have a batch check box in the order of their entries.
const std::vector<Operation>& Operations();

/// The operation of a command-line name; null when there is none.
const Operation* FindOperation(const QString& name);

/// The operation started by a window button; null when the button starts none.
const Operation* FindOperationByButton(const QString& button);

/// The batch check boxes of the window in batch order, with the operation behind each.
struct BatchSlot {
  QString box;
  const Operation* operation;
};
std::vector<BatchSlot> BatchSlots();

}  // namespace parvex::cadastre
