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

/// Where the window places an operation's button.
enum class ButtonArea {
  OwnTab,       ///< the tab or group of the controls it works with places it beside them
  LeftColumn,   ///< the left button column of "İşlemler", its batch box beside it
  RightColumn,  ///< the right button column of "İşlemler", its batch box beside it
};

/// An operation button's place: its area and, within a column, its rank (lower ranks stand
/// higher; equal ranks stand in registry order).
struct ButtonPlace {
  ButtonArea area = ButtonArea::OwnTab;
  int rank = 0;
};

/// One operation of the module: how the window, the batch and the command-line runner reach
/// it. Entries are listed explicitly, one each, in `Operations()`, in batch order. The window
/// creates the button of every entry under its name and caption, and its batch box, from the
/// entry.
struct Operation {
  QString name{};          ///< the command-line name (`parvex run --ops NAME`)
  QString button{};        ///< the window button that starts it (control name)
  QString caption{};       ///< that button's caption
  ButtonPlace place{};     ///< where the window places that button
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

/// The batch check boxes alone, in batch order.
QStringList BatchBoxes();

/// The operations whose buttons stand in one column of "İşlemler", top to bottom.
std::vector<const Operation*> ColumnOperations(ButtonArea column);

}  // namespace parvex::cadastre
