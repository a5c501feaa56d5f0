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

// Every line of the registry names controls the window has (the window test checks that the
// window has every control of Controls.h), a command-line name of its own and the handlers its
// entry promises.
TEST(OperationRegistryTest, EveryEntryIsReachableFromTheWindowAndTheCommandLine) {
  QSet<QString> names;
  QSet<QString> buttons;
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name.toStdString());
    EXPECT_FALSE(operation.name.isEmpty());
    EXPECT_EQ(operation.name, operation.name.toLower());
    EXPECT_FALSE(names.contains(operation.name)) << "two entries share the name";
    names << operation.name;

    EXPECT_FALSE(operation.buttons.isEmpty()) << "no window button starts it";
    EXPECT_TRUE(operation.work) << "no work";
    for (const QString& button : operation.buttons) {
      EXPECT_TRUE(settings::WindowButtons().contains(button)) << button;
      EXPECT_NE(button, settings::ctl::cxButton4) << "the batch button is not an operation's";
      EXPECT_FALSE(buttons.contains(button)) << button << " starts two operations";
      buttons << button;
    }
    if (!operation.batch_box.isEmpty()) {
      bool slot_found = false;
      for (const BatchSlot& slot : BatchSlots()) {
        if (slot.box == operation.batch_box) {
          slot_found = true;
          EXPECT_EQ(slot.operation, &operation);
        }
      }
      EXPECT_TRUE(slot_found) << operation.batch_box << " is not a batch check box";
    }
    for (const QString& control : operation.reads) {
      EXPECT_TRUE(settings::WindowCheckBoxes().contains(control) ||
                  settings::WindowValueControls().contains(control) || IsRoleControl(control))
          << "reads " << control << ", which the window does not have";
    }
    EXPECT_EQ(FindOperation(operation.name), &operation);
  }
  EXPECT_EQ(FindOperation(QStringLiteral("uçak")), nullptr);
}

TEST(OperationRegistryTest, BatchSlotsStandInTheFixedBatchOrder) {
  QStringList boxes;
  for (const BatchSlot& slot : BatchSlots()) boxes << slot.box;
  EXPECT_EQ(boxes, (QStringList{"cbAdaparsel", "cbBina", "cbTecavuz", "cbIrtifak", "cbTescilsiz",
                                "cbSinirlar", "cbTabakaSinir", "cbKomsu"}));
}

}  // namespace
}  // namespace parvex::cadastre
