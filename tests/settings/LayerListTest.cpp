/*
 * Tests LoadLayerList, which fills every role control with the drawing's layer names and assigns a
 * fresh sheet-layer set to the reference it is given. Each test builds a drawing through the
 * fixture's DrawingBuilder, where layer "0" sits at index 0 and the named layers follow in order.
 * It then calls LoadLayerList with the drawing's main object and layer manager. Set contents are
 * checked through Values, and control items and values through RoleControls. The failure test
 * wraps both host objects in the fault-injecting doubles so that a chosen host call throws.
 */
#include <gtest/gtest.h>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "settings/LayerList.h"
#include "settings/RoleControls.h"
#include "support/FaultyHost.h"
#include "support/QtPrinters.h"

namespace parvex::settings {
namespace {

using host::Ref;

// Reads the layer indices a host set holds, in their stored order, so tests can compare them with
// plain index vectors.
std::vector<int> Values(const Ref<host::ICadEnumSet>& set) { return set->AsVariant(); }

class SettingsLayerListTest : public ::testing::Test {
 protected:
  /// A drawing with the layers named, after layer "0".
  std::shared_ptr<drawing::DrawingSession> Drawing(const QStringList& layers) {
    // Layer appends each name after "0", so the first name gets index 1, the second index 2 and so
    // on; DrawingWithoutLayers erases a layer through builder_ after this returns and expects the
    // session to see it.
    for (const QString& name : layers) builder_.Layer(name);
    return builder_.Session();
  }

  drawing::DrawingBuilder builder_;
  RoleControls controls_;
  // Starts null; LoadLayerList assigns a new set to it on each call, so a test can keep the old
  // reference and compare.
  Ref<host::ICadEnumSet> sheets_;
};

TEST_F(SettingsLayerListTest, SheetLayersAreTheSixLetterPrefixOnly) {
  // Indices are PINDEX 1, pindex 2, PINDEX1000 3, PINDE 4, PİNDEX_5000 5, "A PINDEX" 6. Only names
  // that begin with the exact upper-case prefix, or with dotted İ in second place, count, so 1, 3
  // and 5 are expected; lower case, a five-letter prefix and a leading word are left out.
  auto session =
      Drawing({QStringLiteral("PINDEX"), QStringLiteral("pindex"), QStringLiteral("PINDEX1000"),
               QStringLiteral("PINDE"), QStringLiteral("PİNDEX_5000"), QStringLiteral("A PINDEX")});
  LoadLayerList(*session->Main(), *session->Layers(), controls_, sheets_);
  EXPECT_EQ(Values(sheets_), (std::vector<int>{1, 3, 5}));
}

TEST_F(SettingsLayerListTest, EveryControlOffersAllLayersSorted) {
  auto session = Drawing({QStringLiteral("YAPI"), QStringLiteral("ada"), QStringLiteral("Parsel"),
                          QStringLiteral("BINA")});
  LoadLayerList(*session->Main(), *session->Layers(), controls_, sheets_);
  // Layer "0" sorts first and the rest ignore case, so "ada" comes before "BINA"; no name starts
  // with PINDEX, so the sheet set exists but is empty.
  const QStringList expected = {QStringLiteral("0"), QStringLiteral("ada"), QStringLiteral("BINA"),
                                QStringLiteral("Parsel"), QStringLiteral("YAPI")};
  for (const QString& control : controls_.ControlNames()) {
    EXPECT_EQ(controls_.Items(control), expected) << control;
  }
  EXPECT_EQ(sheets_->Count(), 0);
}

TEST_F(SettingsLayerListTest, ReloadReplacesListsChecksAndSheetSet) {
  auto session = Drawing({QStringLiteral("A"), QStringLiteral("PINDEX")});
  LoadLayerList(*session->Main(), *session->Layers(), controls_, sheets_);
  // One check-list and one combo get a value, to show how each kind survives a reload.
  controls_.SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("A"));
  controls_.SetValue(QStringLiteral("cxLYRDERE"), QStringLiteral("A"));
  // Kept to prove that the reload makes a new set instead of refilling this one.
  const Ref<host::ICadEnumSet> first = sheets_;

  session->Layers()->DeleteLayer(1, 0);  // "A": its index stays unused
  // The new sheet layer takes index 3 because index 1 is not reused; the old set still lists only
  // PINDEX at 2, and the new one lists 2 and 3.
  session->Layers()->AddLayer(QStringLiteral("PİNDEX2"), 7);
  LoadLayerList(*session->Main(), *session->Layers(), controls_, sheets_);

  EXPECT_NE(sheets_, first);
  EXPECT_EQ(Values(first), (std::vector<int>{2}));
  EXPECT_EQ(Values(sheets_), (std::vector<int>{2, 3}));
  EXPECT_EQ(
      controls_.Items(QStringLiteral("cbLYRYAPI")),
      (QStringList{QStringLiteral("0"), QStringLiteral("PINDEX"), QStringLiteral("PİNDEX2")}));
  // The check-list loses item "A" and with it the check mark, so its value is empty, while the
  // combo keeps "A" as text although no layer has that name.
  EXPECT_EQ(controls_.Value(QStringLiteral("cbLYRYAPI")), QString());
  EXPECT_EQ(controls_.Value(QStringLiteral("cxLYRDERE")), QStringLiteral("A"));
}

TEST_F(SettingsLayerListTest, DrawingWithoutLayersLeavesEverythingEmpty) {
  auto session = Drawing({});
  controls_.AppendItemsToAll({QStringLiteral("old")});
  // Erasing the only layer leaves no layers at all; the "old" items added above must still
  // disappear, and a set must still be assigned.
  builder_.Doc()->EraseLayer(0);
  LoadLayerList(*session->Main(), *session->Layers(), controls_, sheets_);
  ASSERT_TRUE(sheets_);
  EXPECT_EQ(sheets_->Count(), 0);
  for (const QString& control : controls_.ControlNames()) {
    EXPECT_TRUE(controls_.Items(control).isEmpty()) << control;
  }
}

TEST_F(SettingsLayerListTest, FailingHostCallLeavesListsEmptyAndRaises) {
  auto session = Drawing({QStringLiteral("PINDEX"), QStringLiteral("B")});
  testing::HostFaults faults;
  auto host = std::make_shared<testing::FaultyHost>(session->Main(), faults);
  auto layers = std::make_shared<testing::FaultyLayerManager>(session->Layers(), faults);
  // Stale items that each failing load is expected to clear.
  controls_.AppendItemsToAll({QStringLiteral("old")});

  faults.FailAlways(QStringLiteral("LayerCount"));
  // With LayerCount failing the call throws, yet sheets_ already holds a new empty set and the
  // lists are empty: the set is created and the lists cleared before the layer count is read.
  EXPECT_THROW(LoadLayerList(*host, *layers, controls_, sheets_), host::HostError);
  ASSERT_TRUE(sheets_);
  EXPECT_EQ(sheets_->Count(), 0);
  EXPECT_TRUE(controls_.Items(QStringLiteral("cbLYRYAPI")).isEmpty());

  faults.Reset();
  const Ref<host::ICadEnumSet> before = sheets_;
  // When creating the set itself fails, sheets_ keeps the reference from the previous call instead
  // of becoming null.
  faults.FailAlways(QStringLiteral("CreateEnumSet"));
  EXPECT_THROW(LoadLayerList(*host, *layers, controls_, sheets_), host::HostError);
  EXPECT_EQ(sheets_, before);
}

}  // namespace
}  // namespace parvex::settings
