/*
 * Tests the check-list combo box through its public calls and a real mouse click. SetValue takes
 * captions joined with ";", Value returns the checked captions joined in item order, and
 * ValueChanged fires only when the checked set changes. A click on an item in the open popup
 * toggles that item and leaves the popup open.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "support/QtPrinters.h"
#include "ui/CheckListCombo.h"

namespace parvex::ui {
namespace {

TEST(CheckListComboTest, ValueIsCheckedCaptionsInItemOrder) {
  CheckListCombo box;
  box.SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  QSignalSpy changed(&box, &CheckListCombo::ValueChanged);

  // Traced: "C;X;A" matches no item for X, so only C and A get checked; reading them back in item
  // order gives "A;C", with one signal.
  box.SetValue(QStringLiteral("C;X;A"));  // X is no item: dropped
  EXPECT_EQ(box.Value(), QStringLiteral("A;C"));
  EXPECT_EQ(changed.count(), 1);

  box.SetValue(QStringLiteral("A;C"));  // nothing changes, nothing reported
  EXPECT_EQ(changed.count(), 1);

  box.SetValue({});
  EXPECT_EQ(box.Value(), QString());
  EXPECT_EQ(box.CheckedItems(), QStringList());

  box.SetItemChecked(1, true);
  EXPECT_EQ(box.Value(), QStringLiteral("B"));
  box.SetItems({QStringLiteral("B")});  // a new list comes unchecked
  EXPECT_EQ(box.Value(), QString());
}

TEST(CheckListComboTest, ClickingAnItemTogglesItAndKeepsTheListOpen) {
  CheckListCombo box;
  box.SetItems({QStringLiteral("A"), QStringLiteral("B")});
  box.show();
  box.showPopup();
  QAbstractItemView* list = box.view();
  const QRect second = list->visualRect(list->model()->index(1, 0));
  // The click lands on the centre of row 1's rectangle, the item "B"; clicking it again unchecks
  // it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(box.Value(), QStringLiteral("B"));
  EXPECT_TRUE(list->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(box.Value(), QString());
  box.hidePopup();
}

}  // namespace
}  // namespace parvex::ui
