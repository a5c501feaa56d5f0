/*
 * Tests LayerSets, which turns the values of the role controls into host sets of layer indices.
 * SetUp builds a drawing with twelve layers and wraps its main object and layer manager in
 * fault-injecting doubles that share one HostFaults. It then loads the layer list into the
 * controls and the sheet-layer set, and resets the fault counters so each test counts only its own
 * host calls. Tests set control values through Set, call Build, and read the public set members,
 * the LayerSet look-up and the static Variant helpers. The failure tests make one host call throw
 * partway through a build.
 */
#include <gtest/gtest.h>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "settings/LayerList.h"
#include "settings/LayerSets.h"
#include "settings/RoleControls.h"
#include "support/FaultyHost.h"
#include "support/QtPrinters.h"

namespace parvex::settings {
namespace {

using host::Ref;
using Ints = std::vector<int>;

/// Layers 0 "0", 1 "ADA", 2 "ADA2", 3 "PARSEL", 4 "BINA", 5 "MAH", 6 "ESKI", 7 "FOTO",
/// 8 "PRIZMA", 9 "TAKEO", 10 "GPS", 11 "IRTIFAK".
class SettingsLayerSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ADA", "ADA2", "PARSEL", "BINA", "MAH", "ESKI", "FOTO", "PRIZMA",
                             "TAKEO", "GPS", "IRTIFAK"}) {
      builder_.Layer(QString::fromLatin1(name));
    }
    session_ = builder_.Session();
    host_ = std::make_shared<testing::FaultyHost>(session_->Main(), faults_);
    layers_ = std::make_shared<testing::FaultyLayerManager>(session_->Layers(), faults_);
    // Fills every control with the sorted layer names that Set values must match, and gives sets_
    // its sheet-layer set before any build.
    LoadLayerList(*host_, *layers_, controls_, sets_.SheetLayerSet);
    // Zeroes the counts from loading, so later counts, such as the 16 CreateEnumSet calls of one
    // build, start from here.
    faults_.Reset();
  }

  // Sets a control's text; for a check-list the semicolon-separated names become its check marks.
  void Set(const char* control, const char* value) {
    controls_.SetValue(QString::fromLatin1(control), QString::fromLatin1(value));
  }
  // Builds every set from the current control values through the faulty doubles, so any armed
  // fault applies.
  void Build() { sets_.Build(*host_, *layers_, controls_); }

  drawing::DrawingBuilder builder_;
  std::shared_ptr<drawing::DrawingSession> session_;
  testing::HostFaults faults_;
  Ref<testing::FaultyHost> host_;
  Ref<testing::FaultyLayerManager> layers_;
  RoleControls controls_;
  LayerSets sets_;
};

TEST_F(SettingsLayerSetsTest, RolesGiveTheirLayerIndices) {
  // Check-list roles take several names separated by semicolons; combo roles hold one name.
  Set("cbLYRYENIADA", "ADA2;ADA");
  Set("cbLYRYENIPARSEL", "PARSEL");
  Set("cbLYRYAPI", "BINA;IRTIFAK");
  Set("cxLYRESKIMAHALLE", "MAH");
  Set("cxLYRYENIMAHALLE", "nowhere");  // names no layer: -1, still added
  Set("cxLYRESKIPARSEL", "0");         // layer 0 counts for the single roles
  Build();

  EXPECT_TRUE(sets_.PreparedFlag);
  EXPECT_EQ(sets_.YeniAda->AsVariant(), (Ints{1, 2}));  // item order, not value order
  EXPECT_EQ(sets_.YeniParsel->AsVariant(), Ints{3});
  EXPECT_EQ(sets_.Yapi->AsVariant(), (Ints{4, 11}));
  EXPECT_EQ(sets_.EskiMahalle->AsVariant(), Ints{5});
  EXPECT_EQ(sets_.YeniMahalle->AsVariant(), Ints{-1});
  EXPECT_EQ(sets_.EskiParsel->AsVariant(), Ints{0});
  // An empty multi-layer role is an empty set, which selects no layer in a scan.
  EXPECT_EQ(sets_.KomsuAlan->Count(), 0);
  EXPECT_EQ(sets_.Irtifak->Count(), 0);
  EXPECT_EQ(sets_.EskiParselAlan->Count(), 0);
  // LayerSet finds a set by its column name and returns the same reference as the member; a name
  // that is not a set role gives null.
  EXPECT_EQ(sets_.LayerSet(QStringLiteral("YAPI")), sets_.Yapi);
  EXPECT_EQ(sets_.LayerSet(QStringLiteral("SAY")), sets_.Say);
  EXPECT_FALSE(sets_.LayerSet(QStringLiteral("NOKTATABAKA")));
}

TEST_F(SettingsLayerSetsTest, KindSetsAndAllLayers) {
  Build();
  // Each kind set holds one fixed value chosen by LayerSets, independent of the controls.
  EXPECT_EQ(sets_.OutlineKinds->AsVariant(), Ints{7});
  EXPECT_EQ(sets_.PointKinds->AsVariant(), Ints{1});
  EXPECT_EQ(sets_.TextKinds->AsVariant(), Ints{5});
  EXPECT_EQ(sets_.SheetKinds->AsVariant(), Ints{11});
  EXPECT_EQ(sets_.CircleKinds->AsVariant(), Ints{3});
  // Every layer is no set at all; a set that holds no layer selects none.
  EXPECT_FALSE(sets_.AllLayers);
  // Variant maps a null set to an empty vector and an empty set to {-1}, an index no layer has;
  // VariantOrAll instead maps an empty set to the empty vector, the form that stands for every
  // layer.
  EXPECT_TRUE(LayerSets::Variant(sets_.AllLayers).empty());
  EXPECT_EQ(LayerSets::Variant(sets_.KomsuAlan), Ints{-1});
  EXPECT_EQ(LayerSets::Variant(sets_.Say), Ints{-1});
  EXPECT_TRUE(LayerSets::VariantOrAll(sets_.KomsuAlan).empty());
}

// Control values for one case and the Say and Olc sets it should produce.
struct PointCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> roles;
  Ints say;
  Ints olc;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class SettingsPointSetsTest : public SettingsLayerSetsTest,
                              public ::testing::WithParamInterface<PointCase> {};

// Say and Olc gather layers from several point-role combos. An index is added only when it is
// above zero, so layer 0 and names with no layer (-1) drop out; each index appears once, in the
// order Build visits the roles.
TEST_P(SettingsPointSetsTest, TakeOnlyIndicesAboveZeroFromTheirOwnCombos) {
  for (const auto& [control, value] : GetParam().roles) Set(control, value);
  Build();
  EXPECT_EQ(sets_.Say->AsVariant(), GetParam().say);
  EXPECT_EQ(sets_.Olc->AsVariant(), GetParam().olc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPointSetsTest,
    ::testing::Values(
        PointCase{"OlcPrizmWithEmptySayPrizm", {{"cxLYROLCPRIZMNOKTA", "PRIZMA"}}, {}, {8}},
        PointCase{"SayPrizmOnly", {{"cxLYRSAYPRIZMNOKTA", "PRIZMA"}}, {8}, {}},
        PointCase{"LayerZeroAndMissingLeftOut",
                  {{"cxLYRSAYFOTONOKTA", "0"},
                   {"cxLYRSAYGPSNOKTA", "nowhere"},
                   {"cxLYROLCGPSNOKTA", "0"},
                   {"cxLYROLCTAKEONOKTA", "GPS"}},
                  {},
                  {10}},
        PointCase{"RoleOrderNotLayerOrder",
                  {{"cxLYRSAYPAFTANOKTA", "FOTO"},
                   {"cxLYRSAYTAKEONOKTA", "TAKEO"},
                   {"cxLYRSAYFOTONOKTA", "GPS"},
                   {"cxLYROLCTAKEONOKTA", "FOTO"},
                   {"cxLYROLCGPSNOKTA", "TAKEO"}},
                  {10, 9, 7},
                  {9, 7}},
        PointCase{"SameLayerTwiceCountsOnce",
                  {{"cxLYRSAYTAKEONOKTA", "TAKEO"}, {"cxLYRSAYELKTAKEONOKTA", "TAKEO"}},
                  {9},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsLayerSetsTest, RebuildReplacesEverySetButTheSheetLayers) {
  Set("cbLYRYAPI", "BINA");
  Build();
  // The copy shares the set references, so first keeps pointing at the first build's sets after
  // the rebuild.
  const LayerSets first = sets_;
  Set("cbLYRYAPI", "");
  Build();
  EXPECT_NE(sets_.Yapi, first.Yapi);
  EXPECT_EQ(sets_.Yapi->Count(), 0);
  EXPECT_EQ(first.Yapi->AsVariant(), Ints{4});
  // The sheet-layer set comes from LoadLayerList, not from Build, so it is the same object after
  // the rebuild.
  EXPECT_EQ(sets_.SheetLayerSet, first.SheetLayerSet);
}

TEST_F(SettingsLayerSetsTest, PendingEditsArePostedBeforeAnySetIsMade) {
  QStringList order;
  // The callback stands for posting pending edits; Build must call it exactly once, before it
  // creates its first set.
  sets_.Build(*host_, *layers_, controls_, [&] {
    order << QStringLiteral("post");
    EXPECT_EQ(faults_.Calls(QStringLiteral("CreateEnumSet")), 0);
  });
  EXPECT_EQ(order, QStringList{QStringLiteral("post")});
  // One complete build creates 16 host sets.
  EXPECT_EQ(faults_.Calls(QStringLiteral("CreateEnumSet")), 16);
}

TEST_F(SettingsLayerSetsTest, FailingHostCallKeepsSetsMadeSoFarAndLeavesUnprepared) {
  Set("cbLYRYENIADA", "ADA");
  Build();
  // Copy taken so the failed build can be compared set by set.
  const LayerSets before = sets_;

  // The fourth set made is the neighbour-area set: the three before it are new, the rest old.
  faults_.FailOn(QStringLiteral("CreateEnumSet"), 4);
  EXPECT_THROW(Build(), host::HostError);
  // Sets are stored as they are made, so the three made before the failure are new and the later
  // members keep the previous build's objects; the flag is false because the build did not finish.
  EXPECT_FALSE(sets_.PreparedFlag);
  EXPECT_NE(sets_.YeniAda, before.YeniAda);
  EXPECT_NE(sets_.EskiParselAlan, before.EskiParselAlan);
  EXPECT_NE(sets_.YeniParsel, before.YeniParsel);
  EXPECT_EQ(sets_.KomsuAlan, before.KomsuAlan);
  EXPECT_EQ(sets_.Say, before.Say);
  EXPECT_EQ(sets_.AllLayers, before.AllLayers);
  EXPECT_EQ(sets_.YeniAda->AsVariant(), Ints{1});

  // A failing look-up stops the build the same way; a complete build prepares again.
  faults_.Reset();
  faults_.FailAlways(QStringLiteral("FindLayer"));
  EXPECT_THROW(Build(), host::HostError);
  EXPECT_FALSE(sets_.PreparedFlag);
  faults_.Reset();
  Build();
  EXPECT_TRUE(sets_.PreparedFlag);
}

TEST_F(SettingsLayerSetsTest, ReleaseAllDropsEverySetAndTheFlag) {
  Build();
  // ReleaseAll nulls every member, SheetLayerSet included, and clears PreparedFlag; Variant of a
  // released set is then empty.
  sets_.ReleaseAll();
  EXPECT_FALSE(sets_.PreparedFlag);
  EXPECT_FALSE(sets_.Yapi);
  EXPECT_FALSE(sets_.AllLayers);
  EXPECT_FALSE(sets_.SheetLayerSet);
  EXPECT_TRUE(LayerSets::Variant(sets_.Yapi).empty());
}

}  // namespace
}  // namespace parvex::settings
