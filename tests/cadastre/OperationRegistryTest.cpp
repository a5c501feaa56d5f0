#include <gtest/gtest.h>

#include <QSet>

#include "cadastre/OperationRegistry.h"
#include "settings/Controls.h"
#include "settings/RoleCatalogue.h"
#include "support/QtPrinters.h"

namespace parvex::cadastre {
namespace {

bool IsRoleControl(const QString& name) {
  for (const settings::RoleColumn* role : settings::RoleCatalogue::Roles()) {
    if (role->control == name) return true;
  }
  return false;
}

// Every entry has a command-line name of its own, a captioned button of its own, the handlers
// it promises and reads controls the window has (the window test checks that the window has
// every control of Controls.h and every button and batch box of the registry).
TEST(OperationRegistryTest, EveryEntryIsReachableFromTheWindowAndTheCommandLine) {
  QSet<QString> names;
  QSet<QString> buttons;
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name.toStdString());
    EXPECT_FALSE(operation.name.isEmpty());
    EXPECT_EQ(operation.name, operation.name.toLower());
    EXPECT_FALSE(names.contains(operation.name)) << "two entries share the name";
    names << operation.name;

    EXPECT_FALSE(operation.button.isEmpty()) << "no window button starts it";
    EXPECT_FALSE(operation.caption.isEmpty()) << "its button has no caption";
    EXPECT_TRUE(operation.work) << "no work";
    EXPECT_NE(operation.button, settings::ctl::cxButton4)
        << "the batch button is not an operation's";
    EXPECT_FALSE(buttons.contains(operation.button))
        << operation.button << " starts two operations";
    buttons << operation.button;
    EXPECT_EQ(FindOperationByButton(operation.button), &operation);
    if (!operation.batch_box.isEmpty()) {
      // The window puts a batch box beside its button in a column of "İşlemler".
      EXPECT_NE(operation.place.area, ButtonArea::OwnTab)
          << operation.batch_box << " would have no place in the window";
      bool slot_found = false;
      for (const BatchSlot& slot : BatchSlots()) {
        if (slot.box == operation.batch_box) {
          EXPECT_FALSE(slot_found) << operation.batch_box << " is two batch steps' box";
          slot_found = true;
          EXPECT_EQ(slot.operation, &operation);
        }
      }
      EXPECT_TRUE(slot_found) << operation.batch_box << " is not a batch check box";
    }
    for (const QString& control : operation.reads) {
      EXPECT_TRUE(settings::WindowCheckBoxes().contains(control) ||
                  BatchBoxes().contains(control) ||
                  settings::WindowValueControls().contains(control) || IsRoleControl(control))
          << "reads " << control << ", which the window does not have";
    }
    EXPECT_EQ(FindOperation(operation.name), &operation);
  }
  EXPECT_EQ(FindOperation(QStringLiteral("uçak")), nullptr);
  EXPECT_EQ(FindOperationByButton(settings::ctl::cxButton4), nullptr);
}

TEST(OperationRegistryTest, BatchSlotsStandInTheFixedBatchOrder) {
  QStringList boxes;
  for (const BatchSlot& slot : BatchSlots()) boxes << slot.box;
  EXPECT_EQ(boxes, (QStringList{"cbAdaparsel", "cbBina", "cbTecavuz", "cbIrtifak", "cbTescilsiz",
                                "cbSinirlar", "cbTabakaSinir", "cbKomsu"}));
  EXPECT_EQ(BatchBoxes(), boxes);
}

// The columns of "İşlemler" list their buttons as the window always has, whatever the batch
// order of the entries.
TEST(OperationRegistryTest, ColumnsStandInTheirFixedOrder) {
  const auto names = [](ButtonArea column) {
    QStringList listed;
    for (const Operation* operation : ColumnOperations(column)) listed << operation->name;
    return listed;
  };
  EXPECT_EQ(names(ButtonArea::LeftColumn), (QStringList{"adaparsel", "bina", "tecavuz", "irtifak",
                                                        "tescilsiz", "mukerrer", "icdisalan"}));
  EXPECT_EQ(names(ButtonArea::RightColumn),
            (QStringList{"sinirlar", "tabakasinir", "komsu", "noktalar", "etiket", "eskinokta"}));
  EXPECT_EQ(names(ButtonArea::OwnTab),
            (QStringList{"teksinir", "mkdaire", "olcekmeskun", "malik", "muhdesat", "komsusec"}));
}

}  // namespace
}  // namespace parvex::cadastre
