/*
 * Tests RoleCatalogue, the table of role columns with their control names, kinds and sizes. It
 * also tests RoleControls, which holds one control per catalogue role and keeps item lists, check
 * marks and combo texts. Check-list controls carry the cb prefix and take semicolon-separated
 * names that become check marks; combo controls carry the cx prefix and keep any text. The last
 * test connects to ItemsChanged and ValueChanged to check which calls emit them.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <stdexcept>

#include "settings/RoleCatalogue.h"
#include "settings/RoleControls.h"

namespace parvex::settings {
namespace {

// A multi-layer check-list role and a single-layer combo role used across the tests.
const QString kYapi = QStringLiteral("cbLYRYAPI");
const QString kDere = QStringLiteral("cxLYRDERE");

TEST(SettingsRoleCatalogueTest, ControlNamesGiveBackTheirColumnsAndKinds) {
  int multi = 0;
  for (const RoleColumn* role : RoleCatalogue::Roles()) {
    // Each control name maps back to its own column, kind and catalogue entry.
    EXPECT_EQ(RoleCatalogue::ColumnOfControlName(role->control), role->column) << role->control;
    EXPECT_EQ(RoleCatalogue::KindOfControlName(role->control), role->kind) << role->control;
    EXPECT_EQ(RoleCatalogue::FindControl(role->control), role);
    EXPECT_GT(role->size, 0) << role->column;
    if (role->kind == ControlKind::MultiLayer) ++multi;
  }
  // Seven roles take several layers.
  EXPECT_EQ(multi, 7);
  // The prefix is case-sensitive; other controls bound to the table are no roles.
  EXPECT_EQ(RoleCatalogue::KindOfControlName(QStringLiteral("CBLYRYAPI")), ControlKind::None);
  EXPECT_EQ(RoleCatalogue::KindOfControlName(QStringLiteral("cbPaftaMerkez")), ControlKind::None);
  // Each digitisation role has Ht and Dmax companion columns in the catalogue and is itself a
  // single-layer role.
  for (const QString& role : RoleCatalogue::DigitisationRoles()) {
    ASSERT_NE(RoleCatalogue::FindColumn(RoleCatalogue::HtColumn(role)), nullptr) << role;
    ASSERT_NE(RoleCatalogue::FindColumn(RoleCatalogue::DmaxColumn(role)), nullptr) << role;
    EXPECT_EQ(RoleCatalogue::FindColumn(role)->kind, ControlKind::SingleLayer);
  }
}

TEST(SettingsRoleControlsTest, ControlsExistInCatalogueOrder) {
  RoleControls controls;
  QStringList expected;
  for (const RoleColumn* role : RoleCatalogue::Roles()) expected << role->control;
  EXPECT_EQ(controls.ControlNames(), expected);
  EXPECT_EQ(controls.ControlNames().first(), QStringLiteral("cxLYRESKIMAHALLE"));
  EXPECT_EQ(controls.ControlNames().last(), QStringLiteral("cxLYRMUKERRER"));
  // An unknown control name throws std::invalid_argument.
  EXPECT_THROW(controls.Value(QStringLiteral("cbLYRNONE")), std::invalid_argument);
}

TEST(SettingsRoleControlsTest, CheckListValueIsCheckedCaptionsInItemOrder) {
  RoleControls controls;
  controls.AppendItemsToAll({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  // The value is the checked captions in item order, joined by semicolons: "C;missing;A" checks
  // items 0 and 2, ignores the unknown name, and reads back as "A;C".
  controls.SetValue(kYapi, QStringLiteral("C;missing;A"));
  EXPECT_EQ(controls.Value(kYapi), QStringLiteral("A;C"));
  EXPECT_TRUE(controls.IsItemChecked(kYapi, 0));
  EXPECT_FALSE(controls.IsItemChecked(kYapi, 1));
  // A value replaces every check mark; names are matched exactly.
  controls.SetValue(kYapi, QStringLiteral("b;B"));
  EXPECT_EQ(controls.Value(kYapi), QStringLiteral("B"));
  controls.SetValue(kYapi, QString());
  EXPECT_EQ(controls.Value(kYapi), QString());
  // The other check-lists are untouched.
  EXPECT_EQ(controls.Value(QStringLiteral("cbLYRIRTIFAK")), QString());
}

TEST(SettingsRoleControlsTest, ComboKeepsTextThatNamesNoLayer) {
  RoleControls controls;
  controls.AppendItemsToAll({QStringLiteral("DERE")});
  // Combo text is kept as set even when it is not among the items, and setting it adds no item.
  controls.SetValue(kDere, QStringLiteral("Eski,Dere"));
  EXPECT_EQ(controls.Value(kDere), QStringLiteral("Eski,Dere"));
  EXPECT_EQ(controls.Items(kDere), QStringList{QStringLiteral("DERE")});
  // Emptying the lists drops check marks but keeps combo texts.
  controls.SetValue(kYapi, QStringLiteral("DERE"));
  controls.ClearItems();
  EXPECT_EQ(controls.Value(kYapi), QString());
  EXPECT_EQ(controls.Value(kDere), QStringLiteral("Eski,Dere"));
  EXPECT_TRUE(controls.Items(kYapi).isEmpty());
}

TEST(SettingsRoleControlsTest, NotifiesListAndValueChanges) {
  RoleControls controls;
  QStringList items_changed, values_changed;
  QObject::connect(&controls, &RoleControls::ItemsChanged,
                   [&](const QString& c) { items_changed << c; });
  QObject::connect(&controls, &RoleControls::ValueChanged,
                   [&](const QString& c) { values_changed << c; });
  controls.AppendItemsToAll({QStringLiteral("A"), QStringLiteral("B")});
  // AppendItemsToAll emits ItemsChanged once per control, in ControlNames order, and emits no
  // ValueChanged.
  EXPECT_EQ(items_changed, controls.ControlNames());
  EXPECT_TRUE(values_changed.isEmpty());

  controls.SetItemChecked(kYapi, 1, true);
  controls.SetItemChecked(kYapi, 1, true);  // no change, no notice
  controls.SetValue(kDere, QStringLiteral("A"));
  // Only real changes emit ValueChanged: the repeated check is silent, so each control appears
  // once.
  EXPECT_EQ(values_changed, (QStringList{kYapi, kDere}));

  values_changed.clear();
  controls.ClearItems();
  // ClearItems emits ValueChanged only for the check-list that lost a check mark; combos keep
  // their text and stay silent.
  EXPECT_EQ(values_changed, QStringList{kYapi});
  // Check marks exist only on check-lists, so a combo throws invalid_argument; after clearing,
  // item 0 is out of range.
  EXPECT_THROW(controls.SetItemChecked(kDere, 0, true), std::invalid_argument);
  EXPECT_THROW(controls.IsItemChecked(kYapi, 0), std::out_of_range);
}

}  // namespace
}  // namespace parvex::settings
