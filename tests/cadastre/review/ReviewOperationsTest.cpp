/*
 * Tests the "komsusec" button, which writes a neighbour row into tblParselKomsu for each outline
 * the user picks, and the ZoomToParcel and ZoomToParcelOf functions, which zoom to and mark the
 * outlines of a parcel name. SetUp builds and attaches a small drawing and assigns the layer
 * roles. It also replaces the viewer's pick, zoom, mark and clear_marks callbacks with lambdas:
 * pick hands out queued drawing positions, and the others record prompts, zoomed regions and
 * marked positions. Each test fills the pick queue or calls a zoom function, then compares
 * neighbour rows, window messages and the recorded viewer calls.
 */
#include <gtest/gtest.h>

#include <deque>

#include "cadastre/OperationRegistry.h"
#include "cadastre/review/ReviewTexts.h"
#include "cadastre/review/SelectNeighbours.h"
#include "cadastre/review/ZoomToParcel.h"
#include "drawing/Document.h"
#include "settings/Controls.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::cadastre::review {
namespace {

using testing::Box;
using testing::PressButton;
namespace txt = review::text;

/// Two parcels of block 101 in the project, their outlines on "PARSEL", a neighbour area on
/// "KOMSU", an outline on a layer that both roles name, and one on an unrelated layer.
class ReviewOperations : public testing::BackendOperationFixture {
 protected:
  void SetUp() override {
    testing::BackendOperationFixture::SetUp();
    // A skipped backend returns here, so the drawing, the roles and the viewer hooks are never set
    // up.
    if (IsSkipped()) return;
    // The first 101/2 is its own parcel, touching 101/1 along x = 10. The second lies inside the
    // second neighbourhood, so zoom tests can tell the two apart by where the view ends.
    drawing.Layer(QStringLiteral("PARSEL"))
        .Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10))
        .Outline(QStringLiteral("101/2"), Box(10, 0, 20, 10))
        .Outline(QStringLiteral("101/2"), Box(100, 100, 110, 110));  // a copy far away
    drawing.Layer(QStringLiteral("KOMSU")).Outline(QStringLiteral("N7"), Box(0, 10, 20, 20));
    // ORTAK is named by both YENIPARSEL and KOMSUALAN below, so a pick on it shows which role
    // wins. YOL is named by neither role.
    drawing.Layer(QStringLiteral("ORTAK")).Outline(QStringLiteral("102/4"), Box(20, 0, 30, 10));
    drawing.Layer(QStringLiteral("YOL")).Outline(QStringLiteral("Y1"), Box(0, -5, 30, 0));
    // The empty name feeds the "an outline without a name" case of PicksThatWriteNothing.
    drawing.Layer(QStringLiteral("BOS")).Outline(QString(), Box(30, 0, 40, 10));
    // Two neighbourhoods: the first holds the parcels, the second the copy far away.
    drawing.Layer(QStringLiteral("YENI_MAHALLE"))
        .Outline(QStringLiteral("MERKEZ"), Box(-50, -50, 50, 50))
        .Tag(QStringLiteral("MAHALLE"), QStringLiteral("2001"))
        .Outline(QStringLiteral("YENİ"), Box(90, 90, 200, 200))
        .Tag(QStringLiteral("MAHALLE"), QStringLiteral("2011"));
    // Attach comes after the whole drawing is built and before the roles, which name its layers.
    Attach();
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL"), QStringLiteral("ORTAK")});
    Role(QStringLiteral("KOMSUALAN"),
         {QStringLiteral("KOMSU"), QStringLiteral("ORTAK"), QStringLiteral("BOS")});
    // Each call records its prompt and checks that only polylines are asked for. It returns the
    // next queued position, or nullopt once the queue is empty, which the picking loop takes as a
    // cancel.
    session->Viewer().pick = [this](const QString& prompt, const host::EnumSetVariant& kinds) {
      prompts << prompt;
      EXPECT_EQ(kinds, host::EnumSetVariant{host::kPolylineKind});
      std::optional<int> next;
      if (!picks.empty()) next = picks.front(), picks.pop_front();
      return next;
    };
    // Records every zoomed region in call order, so zooms.back() is where the view ends.
    session->Viewer().zoom = [this](const host::RegionBounds& region, int) {
      zooms.push_back(region);
    };
    session->Viewer().mark = [this](int position, const drawing::ObjectData&, int) {
      marks.push_back(position);
    };
    // Emptying the record here lets a test see that a new zoom drops the marks left by an earlier
    // one.
    session->Viewer().clear_marks = [this] { marks.clear(); };
  }

  // ID 5 is 101/1 and ID 6 is 101/2, both without MAHID. These IDs are the PARSELID values in the
  // expected neighbour rows.
  void AddParcels() {
    Sql(
        QStringLiteral("INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA) VALUES "
                       "(5, '101', '1', 'PARSEL'), (6, '101', '2', 'PARSEL')"));
  }

  // Returns the first matching position in drawing order. For ("PARSEL", "101/2") that is the
  // parcel beside 101/1, not the far copy. A missing object fails the test and yields -1.
  int At(const QString& layer, const QString& name) {
    const auto& doc = *drawing.Doc();
    for (int pos = 0; pos < doc.ObjectCount(); ++pos) {
      const auto* object = doc.ObjectAt(pos);
      if (object && object->name == name && object->layer == doc.FindLayer(layer)) return pos;
    }
    ADD_FAILURE() << "no " << name.toStdString() << " on " << layer.toStdString();
    return -1;
  }

  // Each row comes back as "PARSELID|KOMSUAD|TIP|SINIRTIP|YON", e.g. "6|N7|2|NULL|NULL", in
  // insertion order.
  QStringList Neighbours() {
    return Rows(QStringLiteral(
        "SELECT PARSELID, KOMSUAD, TIP, SINIRTIP, YON FROM tblParselKomsu ORDER BY ID"));
  }

  std::deque<int> picks;
  QStringList prompts;
  std::vector<host::RegionBounds> zooms;
  std::vector<int> marks;
};

// Row 1 of the list is 101/2 (ID 6), so every written row carries PARSELID 6. TIP 1 marks a parcel
// neighbour and TIP 2 a neighbour area, which is why the ORTAK pick 102/4 is written as TIP 1.
TEST_P(ReviewOperations, EachPickBecomesANeighbourRowByTheLayerItLiesOn) {
  AddParcels();
  dm->qrParselListe().Open();
  dm->qrParselListe().MoveTo(1);  // 101/2
  picks = {At("PARSEL", "101/1"), At("KOMSU", "N7"), At("ORTAK", "102/4"), At("YOL", "Y1"),
           At("KOMSU", "N7")};
  PressButton("komsusec", context);

  // Layer of both roles: a parcel neighbour. The same area twice: two rows. Wrong layer: nothing.
  EXPECT_EQ(Neighbours(), (QStringList{"6|101/1|1|NULL|NULL", "6|N7|2|NULL|NULL",
                                       "6|102/4|1|NULL|NULL", "6|N7|2|NULL|NULL"}));
  // Only the YOL pick gives a message. added_log below still lists its layer, because every pick's
  // layer is logged before it is judged.
  EXPECT_EQ(window.messages, QStringList{txt::kWrongLayer});
  EXPECT_EQ(window.added_log, (QStringList{"PARSEL", "KOMSU", "ORTAK", "YOL", "KOMSU"}));
  // Five queued picks plus the sixth call, which returned nullopt and ended the loop.
  EXPECT_EQ(prompts.size(), 6);  // the loop asked again after the wrong layer and until cancelled
  EXPECT_EQ(prompts.value(0), txt::kPickNeighbour);
  // The neighbour grid of the parcel shows the new rows.
  EXPECT_EQ(dm->tblKomsu().RecordCount(), 4);
}

TEST_P(ReviewOperations, PicksThatWriteNothing) {
  struct Case {
    const char* what;
    bool parcels;
    QString parcel_option;
    std::vector<std::pair<const char*, const char*>> picks;
    QStringList messages;
    int prompts;
  };
  // In the expected prompt counts, 0 means the operation refused before asking for any pick. 2
  // means the unnamed pick was rejected and the next prompt was cancelled.
  const Case cases[] = {
      {"cancelled at once", true, {}, {}, {}, 1},
      {"no parcel in the project", false, {}, {{"PARSEL", "101/1"}}, {txt::kChooseParcelFirst}, 0},
      {"a parcel the list does not hold",
       true,
       QStringLiteral("999/9"),
       {{"PARSEL", "101/1"}},
       {txt::kParcelNotListed.arg("999/9")},
       0},
      {"an outline without a name", true, {}, {{"BOS", ""}}, {txt::kPickedWithoutName}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one database, so the parcels are emptied and re-added per case. The list is
    // reopened so it shows the current rows.
    Sql(QStringLiteral("DELETE FROM tblParsel"));
    if (c.parcels) AddParcels();
    dm->qrParselListe().Open();
    window.messages.clear();
    // Empty for most cases, so the list's current row decides the parcel. "999/9" names a parcel
    // the list lacks.
    window.values[settings::ctl::GridManuelParsel] = c.parcel_option;
    prompts.clear();
    picks.clear();
    for (const auto& [layer, name] : c.picks) picks.push_back(At(layer, name));
    PressButton("komsusec", context);
    EXPECT_TRUE(Neighbours().isEmpty());
    EXPECT_EQ(window.messages, c.messages);
    EXPECT_EQ(prompts.size(), c.prompts);
  }
}

// The control outranks the list's current row: the row is written for ID 6, and the list is moved
// onto 101/2.
TEST_P(ReviewOperations, TheParcelNamedByTheControlGetsTheNeighbours) {
  AddParcels();
  dm->qrParselListe().Open();  // its current row is 101/1
  window.values[settings::ctl::GridManuelParsel] = QStringLiteral("101/2");
  picks = {At("KOMSU", "N7")};
  PressButton("komsusec", context);
  EXPECT_EQ(Neighbours(), QStringList{"6|N7|2|NULL|NULL"});
  EXPECT_EQ(dm->qrParselListe().FieldText(QStringLiteral("PARSELNO")), QStringLiteral("2"));
  EXPECT_EQ(window.Failures(), 0);
}

// 101/2 stands in two neighbourhoods: the name alone names neither, the neighbourhood's name
// in front names one.
TEST_P(ReviewOperations, AParcelNumberOfTwoNeighbourhoodsNeedsItsNeighbourhood) {
  // Both 101/2 rows share ADANO and PARSELNO and differ only in MAHID. This makes the bare name
  // "101/2" ambiguous.
  Sql("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (222, 'MERKEZ'), (333, 'KÖY')");
  Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA) VALUES "
      "(5, 222, '101', '1', 'PARSEL'), (6, 222, '101', '2', 'PARSEL'), "
      "(7, 333, '101', '2', 'PARSEL')");
  dm->qrParselListe().Open();
  window.values[settings::ctl::GridManuelParsel] = QStringLiteral("101/2");
  picks = {At("KOMSU", "N7")};
  PressButton("komsusec", context);
  EXPECT_TRUE(Neighbours().isEmpty());
  EXPECT_EQ(window.messages, QStringList{txt::kParcelInSeveralNeighbourhoods.arg("101/2")});

  // With the neighbourhood's name in front, the lookup resolves to ID 7 in KÖY.
  window.values[settings::ctl::GridManuelParsel] = QStringLiteral("KÖY/101/2");
  picks = {At("KOMSU", "N7")};
  PressButton("komsusec", context);
  EXPECT_EQ(Neighbours(), QStringList{"7|N7|2|NULL|NULL"});
}

TEST_P(ReviewOperations, EachPickGoesToTheParcelTheListShowsThen) {
  AddParcels();
  dm->qrParselListe().Open();
  window.values[settings::ctl::GridManuelParsel] = QStringLiteral("101/2");
  picks = {At("KOMSU", "N7"), At("PARSEL", "101/2")};
  // Between the two picks the user chooses 101/1 in the list.
  session->Viewer().pick = [this](const QString&, const host::EnumSetVariant&) {
    std::optional<int> next;
    // On the second call, with one pick left, the list moves to row 0 (101/1, ID 5) before the
    // pick is handed out. The expected rows show that the second neighbour goes to ID 5 while the
    // control still names 101/2.
    if (picks.size() == 1) dm->qrParselListe().MoveTo(0);
    if (!picks.empty()) next = picks.front(), picks.pop_front();
    return next;
  };
  PressButton("komsusec", context);
  EXPECT_EQ(Neighbours(), (QStringList{"6|N7|2|NULL|NULL", "5|101/2|1|NULL|NULL"}));
}

TEST_P(ReviewOperations, KomsuSecIsTheButtonOfItsRegistryLine) {
  const Operation* operation = FindOperation(QStringLiteral("komsusec"));
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(FindOperationByButton(settings::ctl::btnKomsuSec), operation);
  // An empty batch_box keeps this operation out of batch runs. RunButton then takes the same path
  // as the button.
  EXPECT_TRUE(operation->batch_box.isEmpty());
  AddParcels();
  dm->qrParselListe().Open();
  // The list opens on row 0, 101/1 (ID 5), so this PARSEL pick becomes "5|101/2|1".
  picks = {At("PARSEL", "101/2")};
  operation->RunButton(context);
  EXPECT_EQ(Neighbours(), QStringList{"5|101/2|1|NULL|NULL"});
}

TEST_P(ReviewOperations, ZoomShowsEveryOutlineOfTheNameAndEndsOnTheLast) {
  struct Case {
    const char* what;
    QString name;
    QString layer;
    int found;
  };
  // The expected count is also the expected number of zooms and of marks: one of each per matching
  // outline. The name must match whole, so "101/" finds nothing.
  const Case cases[] = {
      {"one outline", QStringLiteral("101/1"), QStringLiteral("PARSEL"), 1},
      {"two outlines of the name", QStringLiteral("101/2"), QStringLiteral("PARSEL"), 2},
      {"a name on another layer", QStringLiteral("N7"), QStringLiteral("PARSEL"), 0},
      {"the name only in part", QStringLiteral("101/"), QStringLiteral("PARSEL"), 0},
      {"no layer", QStringLiteral("101/1"), QString(), 0},
      {"an unknown layer", QStringLiteral("101/1"), QStringLiteral("YOK"), 0},
      {"another kind", QStringLiteral("101/1"), QStringLiteral("PARSEL"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zooms.clear();
    marks.clear();
    // Only the "another kind" case asks for points, where the polyline outlines must not match.
    const int kind = std::string(c.what) == "another kind" ? host::kPointKind : host::kPolylineKind;
    EXPECT_EQ(ZoomToParcel(*context.host, *context.layers, kind, c.name, c.layer), c.found);
    EXPECT_EQ(static_cast<int>(zooms.size()), c.found);
    EXPECT_EQ(static_cast<int>(marks.size()), c.found);
  }
  zooms.clear();
  ZoomToParcel(*context.host, *context.layers, host::kPolylineKind, QStringLiteral("101/1"),
               QStringLiteral("PARSEL"));
  // marks is not cleared here, so the two marks checked below prove that the zoom itself cleared
  // those left by 101/1.
  zooms.clear();
  ZoomToParcel(*context.host, *context.layers, host::kPolylineKind, QStringLiteral("101/2"),
               QStringLiteral("PARSEL"));
  ASSERT_EQ(zooms.size(), 2u);
  // Marks left from the zoom before are gone: only the two outlines of this name stay marked.
  EXPECT_EQ(marks.size(), 2u);
  // The view ends on the copy far away, delivered last.
  EXPECT_GE(std::min(zooms.back().min_x, zooms.back().min_y), 99.0);
}

// A row of the parcel list zooms to the parcel of its own neighbourhood where the number stands
// in two; without "Mahalle Bilgisini Grafikten Al", or for a neighbourhood no outline has, to
// every parcel of that name as before.
TEST_P(ReviewOperations, ARowZoomsToTheParcelOfItsOwnNeighbourhood) {
  // Gives the neighbourhood role to YENI_MAHALLE, whose outlines carry MAHALLE tags 2001 and 2011.
  // 2099, used below, has no outline.
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("YENI_MAHALLE")});
  Sql(
      QStringLiteral("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA) VALUES "
                     "(5, 2001, '101', '2', 'PARSEL'), (6, 2011, '101', '2', 'PARSEL'), "
                     "(7, 2099, '101', '1', 'PARSEL')"));
  data::Dataset& list = dm->qrParselListe();
  list.Open();
  ASSERT_EQ(list.RecordCount(), 3);
  // Each zoom as "mahalle: where the view ends, how many zooms".
  const auto zoom_rows = [&] {
    QStringList shown;
    for (list.First(); !list.Eof(); list.Next()) {
      zooms.clear();
      const int found = ZoomToParcelOf(context, host::kPolylineKind,
                                       ParcelName(list.FieldText(QStringLiteral("ADANO")),
                                                  list.FieldText(QStringLiteral("PARSELNO"))),
                                       list.FieldText(QStringLiteral("TABAKA")),
                                       list.FieldText(QStringLiteral("MAHID")));
      shown << QStringLiteral("%1: %2 %3")
                   .arg(list.FieldText(QStringLiteral("MAHID")))
                   .arg(zooms.empty() ? -1.0 : zooms.back().min_x)
                   .arg(found);
    }
    // Sorted so the comparison does not depend on the list's row order.
    shown.sort();
    return shown;
  };
  window.checks.insert(settings::ctl::cxMahGeo, true);
  // With cxMahGeo set, 2001 reaches only the 101/2 at x 10, inside the first neighbourhood. 2011
  // reaches only the copy at x 100. 2099 has no outline, so it falls back to every 101/1 and finds
  // the one at x 0.
  EXPECT_EQ(zoom_rows(), (QStringList{"2001: 10 1", "2011: 100 1", "2099: 0 1"}));
  window.checks.insert(settings::ctl::cxMahGeo, false);
  // Without cxMahGeo, both 101/2 rows zoom to both outlines and end on the copy: "100 2".
  EXPECT_EQ(zoom_rows(), (QStringList{"2001: 100 2", "2011: 100 2", "2099: 0 1"}));
}

PARVEX_ON_EVERY_BACKEND(ReviewOperations);

}  // namespace
}  // namespace parvex::cadastre::review
