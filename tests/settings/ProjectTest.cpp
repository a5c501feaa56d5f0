/*
 * Tests opening a project, and saving and building layer settings, through ModuleContext. SetUp
 * adds five layers after "0", creates the TDM on the temporary project's instance, and creates a
 * TestModule that joins the drawing session with it. The module's RecordingWindowState records
 * cursor and message events and holds the RoleControls. Tests seed the tblMahalle and
 * tblListeLayer tables with SQL and call OpenProject, then check window values, role controls,
 * sets and table states, or change control values and read back what SaveSettings wrote. Some
 * tests wrap the context's host or layer manager in the fault-injecting doubles to count or break
 * host calls.
 */
#include <gtest/gtest.h>

#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "settings/LayerSettings.h"
#include "settings/OpenProject.h"
#include "settings/RoleCatalogue.h"
#include "support/FaultyHost.h"
#include "support/QtPrinters.h"
#include "support/TempProject.h"
#include "support/TestModule.h"

namespace parvex::settings {
namespace {

using Kind = testing::RecordingWindowState::Kind;
using Event = testing::RecordingWindowState::Event;

/// A project with one settings row and a drawing with the layers "0", "ADA", "Yeni Ada",
/// "PARSEL", "PINDEX1", "MAH".
class SettingsProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ADA", "Yeni Ada", "PARSEL", "PINDEX1", "MAH"}) {
      builder_.Layer(QString::fromLatin1(name));
    }
    dm_ = std::make_unique<data::TDM>(project_.instance);
    module_ = std::make_unique<testing::TestModule>(builder_.Session(), dm_.get());
  }

  // Adds one neighbourhood row with its key and name.
  void AddMahalle(int takbis_id, const QString& name) {
    project_.Exec(QStringLiteral("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (?, ?)"),
                  {takbis_id, name});
  }
  // Inserts one settings row with one ? placeholder per value, so columns and values must match in
  // count and order.
  void StoreRoles(const QString& columns, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    project_.Exec(
        QStringLiteral("INSERT INTO tblListeLayer (%1) VALUES (%2)").arg(columns, marks.join(u',')),
        values);
  }
  // Reads the column from the settings table ordered by ID; the save tests expect a single row
  // there.
  QVariant Stored(const QString& column) {
    return project_.Scalar(QStringLiteral("SELECT %1 FROM tblListeLayer ORDER BY ID").arg(column));
  }
  ModuleContext& Context() { return module_->context; }
  testing::RecordingWindowState& Window() { return module_->window; }
  RoleControls& Roles() { return module_->window.roles; }

  testing::TempProject project_;
  drawing::DrawingBuilder builder_;
  std::unique_ptr<data::TDM> dm_;
  std::unique_ptr<testing::TestModule> module_;
};

TEST_F(SettingsProjectTest, CatalogueMatchesTheSettingsTable) {
  dm_->Connect(project_.name);
  dm_->tblListeLayer().Open();
  const data::Dataset& table = dm_->tblListeLayer();
  QStringList catalogue, fields;
  // Every catalogue column must exist in the table in the same order, compared upper-cased, and
  // each string column's field size must equal the catalogue size.
  for (const RoleColumn& column : RoleCatalogue::Columns()) {
    catalogue << column.column.toUpper();
    if (column.type == ColumnType::String) {
      EXPECT_EQ(table.FieldSize(column.column), column.size) << column.column;
    }
  }
  for (const data::FieldDef& field : table.Fields()) fields << field.name.toUpper();
  EXPECT_EQ(fields, catalogue);
}

TEST_F(SettingsProjectTest, OpeningFillsNeighbourhoodsLayersAndRoles) {
  AddMahalle(101, QStringLiteral("Merkez"));
  // The stored roles cover a multi role with existing layers, a single role with a missing layer,
  // a name with a blank, and a multi role whose layers are all missing.
  StoreRoles(QStringLiteral("YENIADA, ESKIPARSEL, SAYPRIZMNOKTA, KOMSUALAN"),
             {QStringLiteral("ADA;PARSEL"), QStringLiteral("MISSING"), QStringLiteral("Eski Nokta"),
              QStringLiteral("GONE;ALSO_GONE")});

  ASSERT_TRUE(OpenProject(Context(), project_.name));

  // One neighbourhood row: the same key in both boxes.
  EXPECT_EQ(Window().Value(QStringLiteral("cxEmahAdi")), QStringLiteral("101"));
  EXPECT_EQ(Window().Value(QStringLiteral("cxYmahAdi")), QStringLiteral("101"));
  // The combo lists hold the sorted layer names; PINDEX1 at index 4 is the only sheet layer.
  EXPECT_EQ(Roles().Items(QStringLiteral("cxLYRDERE")),
            (QStringList{QStringLiteral("0"), QStringLiteral("ADA"), QStringLiteral("MAH"),
                         QStringLiteral("PARSEL"), QStringLiteral("PINDEX1"),
                         QStringLiteral("Yeni Ada")}));
  EXPECT_EQ(Context().sets.SheetLayerSet->AsVariant(), std::vector<int>{4});
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRYENIADA")), QStringLiteral("ADA;PARSEL"));
  // A stored single role whose layer is missing still shows; a blank comes back as a comma.
  EXPECT_EQ(Roles().Value(QStringLiteral("cxLYRESKIPARSEL")), QStringLiteral("MISSING"));
  EXPECT_EQ(Roles().Value(QStringLiteral("cxLYRSAYPRIZMNOKTA")), QStringLiteral("Eski,Nokta"));
  // A multi role none of whose layers exist shows nothing checked.
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRKOMSUALAN")), QString());
  // Opening also activates these two tables.
  EXPECT_TRUE(dm_->tblListeHata().Active());
  EXPECT_TRUE(dm_->tblListeSinirTip().Active());

  // Busy cursor and pending messages before the work, default cursor and messages after it.
  const std::vector<Event> expected = {{Kind::Cursor, {}, 0, true},
                                       {Kind::ProcessMessages, {}},
                                       {Kind::Cursor, {}, 0, false},
                                       {Kind::ProcessMessages, {}}};
  EXPECT_EQ(Window().events, expected);
}

TEST_F(SettingsProjectTest, NeighbourhoodBoxesTakeFirstAndLastRow) {
  AddMahalle(7, QStringLiteral("Birinci"));
  AddMahalle(8, QStringLiteral("İkinci"));
  AddMahalle(9, QStringLiteral("Üçüncü"));
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  // The first row's key goes to cxEmahAdi and the last row's to cxYmahAdi; the middle row reaches
  // neither.
  EXPECT_EQ(Window().Value(QStringLiteral("cxEmahAdi")), QStringLiteral("7"));
  EXPECT_EQ(Window().Value(QStringLiteral("cxYmahAdi")), QStringLiteral("9"));
}

TEST_F(SettingsProjectTest, EmptyNameDoesNothing) {
  Window().SetValue(QStringLiteral("cxEmahAdi"), QStringLiteral("5"));
  // An empty name returns false before any cursor or message event, and leaves the connection, the
  // window values and the project list as they were.
  EXPECT_FALSE(OpenProject(Context(), QString()));
  EXPECT_TRUE(Window().events.empty());
  EXPECT_FALSE(dm_->Connected());
  EXPECT_EQ(Window().Value(QStringLiteral("cxEmahAdi")), QStringLiteral("5"));
  EXPECT_TRUE(dm_->qrprojelist().Active());
}

TEST_F(SettingsProjectTest, UnlistedNameIsRefused) {
  // Names not in the project list are refused, including one that appends connection-string text.
  // Each gives one message starting with HATA:, no connection, and no busy cursor left on.
  for (const QString& name : {QStringLiteral("PVX_NONE"), QStringLiteral("master"),
                              QStringLiteral("PVX_TEST;Data Source=x")}) {
    Window().events.clear();
    Window().messages.clear();
    EXPECT_FALSE(OpenProject(Context(), name));
    ASSERT_EQ(Window().messages.size(), 1) << name;
    EXPECT_TRUE(Window().messages.first().startsWith(QStringLiteral("HATA:"))) << name;
    EXPECT_FALSE(dm_->Connected());
    EXPECT_FALSE(Window().busy);
  }
}

TEST_F(SettingsProjectTest, MissingErrorListTableFailsAfterTheOtherSteps) {
  AddMahalle(42, QStringLiteral("Merkez"));
  StoreRoles(QStringLiteral("YAPI"), {QStringLiteral("PARSEL")});
  // Dropping the error list table makes its opening step fail after the connection, neighbourhood
  // and role steps.
  project_.Exec(QStringLiteral("DROP TABLE TblListeHata"));

  EXPECT_FALSE(OpenProject(Context(), project_.name));

  ASSERT_EQ(Window().messages.size(), 1);
  const QString message = Window().messages.first();
  EXPECT_TRUE(message.startsWith(QStringLiteral("HATA:"))) << message;
  EXPECT_TRUE(message.contains(QStringLiteral("TblListeHata"), Qt::CaseInsensitive)) << message;
  // Every step before stays done, the last one is skipped.
  EXPECT_TRUE(dm_->Connected());
  EXPECT_EQ(Window().Value(QStringLiteral("cxYmahAdi")), QStringLiteral("42"));
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRYAPI")), QStringLiteral("PARSEL"));
  // The boundary-type table is opened after the error list table, so it stays closed.
  EXPECT_FALSE(dm_->tblListeSinirTip().Active());
  // The busy cursor is reset and pending messages are processed even when opening fails.
  EXPECT_FALSE(Window().busy);
  EXPECT_EQ(Window().events.back().kind, Kind::ProcessMessages);
}

TEST_F(SettingsProjectTest, FailingHostCallDuringLayerLoadIsReportedAfterConnecting) {
  testing::HostFaults faults;
  // Wraps the context's layer manager so the layer load fails on its first LayerCount call.
  Context().layers = std::make_shared<testing::FaultyLayerManager>(Context().layers, faults);
  faults.FailAlways(QStringLiteral("LayerCount"));
  EXPECT_FALSE(OpenProject(Context(), project_.name));
  // The message is HATA: followed by the HostError text built by HostFaults.
  EXPECT_EQ(Window().messages,
            QStringList{QStringLiteral("HATA:simulated failure of LayerCount (call 1)")});
  // tblListeLayer is open, so the failure came after connecting; tblListeHata is not, so the later
  // steps did not run.
  EXPECT_TRUE(dm_->tblListeLayer().Active());
  EXPECT_FALSE(dm_->tblListeHata().Active());
}

TEST_F(SettingsProjectTest, SaveIntoEmptyTableCreatesTheRow) {
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  ASSERT_TRUE(dm_->tblListeLayer().IsEmpty());
  Roles().SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("MAH;PARSEL"));
  // A combo text that names no layer is saved as typed, and a role left empty is saved as an empty
  // string.
  Roles().SetValue(QStringLiteral("cxLYRDERE"), QStringLiteral("not a layer"));
  Context().SaveSettings();

  EXPECT_EQ(project_.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblListeLayer")).toInt(), 1);
  EXPECT_EQ(Stored(QStringLiteral("YAPI")).toString(), QStringLiteral("MAH;PARSEL"));
  EXPECT_EQ(Stored(QStringLiteral("DERE")).toString(), QStringLiteral("not a layer"));
  EXPECT_EQ(Stored(QStringLiteral("YENIADA")).toString(), QString());

  // A second save writes the same row again.
  Roles().SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("ADA"));
  Context().SaveSettings();
  EXPECT_EQ(project_.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblListeLayer")).toInt(), 1);
  EXPECT_EQ(Stored(QStringLiteral("YAPI")).toString(), QStringLiteral("ADA"));
}

TEST_F(SettingsProjectTest, SavedValuesAreCutToTheColumnSize) {
  // A 60-character name and twelve long layer names push the joined check-list value past 500
  // characters.
  const QString long_name = QString(60, u'K');
  builder_.Layer(long_name);
  for (int i = 0; i < 12; ++i)
    builder_.Layer(QStringLiteral("LAYER_%1_").arg(i) + QString(40, u'x'));
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  Roles().SetValue(QStringLiteral("cxLYRESKIMAHALLE"), long_name);
  QStringList all = Roles().Items(QStringLiteral("cbLYRYENIPARSEL"));
  Roles().SetValue(QStringLiteral("cbLYRYENIPARSEL"), all.join(u';'));
  ASSERT_GT(Roles().Value(QStringLiteral("cbLYRYENIPARSEL")).size(), 500);
  Context().SaveSettings();
  // Saving keeps the first 50 characters for this combo column and the first 500 for the
  // check-list column.
  EXPECT_EQ(Stored(QStringLiteral("ESKIMAHALLE")).toString(), long_name.left(50));
  EXPECT_EQ(Stored(QStringLiteral("YENIPARSEL")).toString(),
            Roles().Value(QStringLiteral("cbLYRYENIPARSEL")).left(500));
}

TEST_F(SettingsProjectTest, NameWithBlankIsSavedWholeButComesBackSplit) {
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  Roles().SetValue(QStringLiteral("cbLYRYENIADA"), QStringLiteral("Yeni Ada;ADA"));
  Context().SaveSettings();
  // The check-list value comes back in item order, so "ADA" is saved before "Yeni Ada".
  EXPECT_EQ(Stored(QStringLiteral("YENIADA")).toString(), QStringLiteral("ADA;Yeni Ada"));

  Context().LoadSettings();
  // "ADA;Yeni Ada" → "ADA;Yeni,Ada": neither "Yeni,Ada" nor "Ada" is a layer.
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRYENIADA")), QStringLiteral("ADA"));
}

TEST_F(SettingsProjectTest, MultiRoleWithoutExistingLayersSavesEmpty) {
  StoreRoles(QStringLiteral("IRTIFAK"), {QStringLiteral("GONE")});
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  // Loading checks nothing when none of the stored names is a layer, and a later save writes that
  // empty value over the stored one.
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRIRTIFAK")), QString());
  Context().SaveSettings();
  EXPECT_EQ(Stored(QStringLiteral("IRTIFAK")).toString(), QString());
}

TEST_F(SettingsProjectTest, SaveAndBuildPostsBoundEditsFirst) {
  StoreRoles(QStringLiteral("YAPI"), {QStringLiteral("PARSEL")});
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  data::Dataset& table = dm_->tblListeLayer();
  table.Edit();
  table.SetField(QStringLiteral("ANAYON"), true);
  // The table is left in edit state with a change; BuildLayerSets posts it, returning the table to
  // browse, before building, and Yapi then holds PARSEL at index 3.
  Context().BuildLayerSets();
  EXPECT_EQ(table.State(), data::DatasetState::Browse);
  EXPECT_TRUE(Stored(QStringLiteral("ANAYON")).toBool());
  EXPECT_EQ(Context().sets.Yapi->AsVariant(), std::vector<int>{3});

  table.Edit();
  table.SetField(QStringLiteral("MALIKYAZIBOYU"), 2.5);
  Roles().SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("MAH"));
  // SaveSettingsAndBuild posts the pending field edit, saves the roles and builds, so Yapi moves
  // to MAH at index 5.
  Context().SaveSettingsAndBuild();
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("MALIKYAZIBOYU")).toDouble(), 2.5);
  EXPECT_EQ(Stored(QStringLiteral("YAPI")).toString(), QStringLiteral("MAH"));
  EXPECT_EQ(Context().sets.Yapi->AsVariant(), std::vector<int>{5});
  EXPECT_TRUE(Context().sets.PreparedFlag);
}

TEST_F(SettingsProjectTest, GuardBuildsOnceUntilLayersAreRefreshed) {
  testing::HostFaults faults;
  Context().host = std::make_shared<testing::FaultyHost>(Context().host, faults);
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  // CreateEnumSet calls made by one full build.
  const int sets_per_build = 16;

  const int before = faults.Calls(QStringLiteral("CreateEnumSet"));
  Context().EnsurePrepared();
  // The second call finds PreparedFlag set and builds nothing, so only one build's calls are
  // added.
  Context().EnsurePrepared();
  EXPECT_EQ(faults.Calls(QStringLiteral("CreateEnumSet")) - before, sets_per_build);

  // "Tabaka Güncelle": saves, reloads the layer list (one new sheet set) and the roles.
  builder_.Layer(QStringLiteral("NEW"));
  Roles().SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("ADA"));
  // RefreshLayers clears the flag and reloads the list so NEW appears; the ADA check survives
  // because the value is saved before the reload.
  Context().RefreshLayers();
  EXPECT_FALSE(Context().sets.PreparedFlag);
  EXPECT_TRUE(Roles().Items(QStringLiteral("cbLYRYAPI")).contains(QStringLiteral("NEW")));
  EXPECT_EQ(Roles().Value(QStringLiteral("cbLYRYAPI")), QStringLiteral("ADA"));
  const int after_refresh = faults.Calls(QStringLiteral("CreateEnumSet"));
  Context().EnsurePrepared();
  // The next EnsurePrepared builds again in full; ADA is index 1.
  EXPECT_EQ(faults.Calls(QStringLiteral("CreateEnumSet")) - after_refresh, sets_per_build);
  EXPECT_EQ(Context().sets.Yapi->AsVariant(), std::vector<int>{1});
}

TEST_F(SettingsProjectTest, OpeningAnotherProjectNeedsNewSets) {
  // A second project that OpenProject can switch to.
  project_.CreateProject(QStringLiteral("PVX_OTHER"));
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  Context().EnsurePrepared();
  ASSERT_TRUE(Context().sets.PreparedFlag);
  ASSERT_TRUE(OpenProject(Context(), QStringLiteral("PVX_OTHER")));
  EXPECT_EQ(dm_->ProjectName(), QStringLiteral("PVX_OTHER"));
  // Opening another project clears PreparedFlag, so the sets are built again on the next
  // EnsurePrepared.
  EXPECT_FALSE(Context().sets.PreparedFlag);
}

TEST_F(SettingsProjectTest, ReleaseAllDropsHostObjectsAndSets) {
  ASSERT_TRUE(OpenProject(Context(), project_.name));
  Context().EnsurePrepared();
  Context().ReleaseAll();
  EXPECT_FALSE(Context().host);
  EXPECT_FALSE(Context().layers);
  EXPECT_FALSE(Context().math);
  EXPECT_FALSE(Context().selection);
  EXPECT_FALSE(Context().sets.SheetLayerSet);
  EXPECT_FALSE(Context().sets.PreparedFlag);
  // With the host dropped, EnsurePrepared cannot build and throws HostError.
  EXPECT_THROW(Context().EnsurePrepared(), host::HostError);
}

}  // namespace
}  // namespace parvex::settings
