// Drawing objects through the host: areas and measures, point inside with holes, makers, the
// refusals, and the viewer callbacks (pick, window selection, progress).
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <thread>
#include <vector>

#include "drawing/Coor.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/DrawingTexts.h"
#include "drawing/EntityHolder.h"
#include "host/Host.h"

namespace parvex::drawing {
namespace {

using host::Ref;

const Path kOuterClockwise = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};  // north, east, south, west
// Hole walked east, north, west and south, opposite to the outer ring; it is 2 by 2, so an outline
// with it has area 100 - 4 = 96.
const Path kHole = {{4, 4}, {4, 6}, {6, 6}, {6, 4}};

// Scans every object with no filter and stops at the first one delivered at the given position.
// EndObjectScan runs after both the early break and a scan that runs out, so each call opens and
// closes its own scan; callers pass positions that exist, since otherwise the holder comes back
// from an exhausted scan.
Ref<host::ICadObj> Fetch(host::CadSObj& host, int position) {
  auto holder = host.CreateObjectHolder();
  host.BeginObjectScan(nullptr, {}, {});
  while (host.NextScanObject(*holder)) {
    if (host.GetScanPosition() == position) break;
  }
  host.EndObjectScan();
  return holder;
}

struct InsideCase {
  const char* label;
  Vertex point;
  bool inside;
};

class OutlineInside : public testing::TestWithParam<InsideCase> {};

// The outline is built with one hole and read back through a scan, so ContainsPoint goes through
// the host's holder rather than the document's data.
TEST_P(OutlineInside, HolesAreOutsideTheirBoundaryIsInside) {
  const auto& c = GetParam();
  DrawingBuilder b;
  b.Layer("PARSEL").Outline("101/1", kOuterClockwise).Hole(kHole);
  auto object = Fetch(*b.Session()->Main(), b.Last());
  EXPECT_EQ(object->ContainsPoint(Coor(c.point)), c.inside);
}

// Both boundaries count as inside, the hole's included, while the hole's interior is outside.
INSTANTIATE_TEST_SUITE_P(Points, OutlineInside,
                         testing::Values(InsideCase{"between_ring_and_hole", {2, 2}, true},
                                         InsideCase{"inside_hole", {5, 5}, false},
                                         InsideCase{"on_hole_edge", {4, 5}, true},
                                         InsideCase{"on_hole_vertex", {6, 6}, true},
                                         InsideCase{"on_outer_edge", {0, 5}, true},
                                         InsideCase{"outside", {-1, 5}, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// A scan's holder reads the object in place; whatever the document then does to it, the holder
// shows it as it was delivered, and the holder's own changes stay its own.
struct DocumentChange {
  const char* label;
  // Runs after two holders have been fetched; it receives the session, its document and the
  // object's position, and may reach the object through the host or change the document directly.
  std::function<void(DrawingSession&, Document&, int position)> change;
};

class HolderAfterChange : public testing::TestWithParam<DocumentChange> {};

// Whichever change runs, the first holder must keep the name, tag, four outer vertices and area 96
// (100 less the hole) of the object as first delivered, and the second holder its own unsaved
// rename.
TEST_P(HolderAfterChange, KeepsTheObjectAsDelivered) {
  DrawingBuilder b;
  b.Layer("PARSEL").Outline("101/1", kOuterClockwise).Hole(kHole).Tag("YPARSEL", "7");
  const int position = b.Last();
  auto session = b.Session();
  auto holder = Fetch(*session->Main(), position);
  auto second = Fetch(*session->Main(), position);
  second->SetName("changed");  // the second holder's own change
  // A holder's SetName alone does not reach the document; only UpdateObject writes it back.
  EXPECT_EQ(b.Doc()->ObjectAt(position)->name, "101/1");

  GetParam().change(*session, *b.Doc(), position);

  EXPECT_EQ(holder->GetName(), "101/1");
  EXPECT_EQ(holder->GetTagValue(), "7");
  EXPECT_EQ(holder->GetPline()->VertexCount(), 4);
  EXPECT_DOUBLE_EQ(std::abs(holder->GetArea()), 96.0);
  EXPECT_EQ(second->GetName(), "changed");
}

// The changes cover rewriting through a third holder, moving to a new layer, deleting the object
// or its whole layer, overwriting the slot with empty data, replacing the document and adding many
// copies.
INSTANTIATE_TEST_SUITE_P(
    Changes, HolderAfterChange,
    testing::Values(DocumentChange{"rewritten",
                                   [](DrawingSession& s, Document&, int position) {
                                     auto other = Fetch(*s.Main(), position);
                                     other->SetName("101/2");
                                     other->SetTagValue("8");
                                     s.Main()->UpdateObject(position, *other);
                                   }},
                    DocumentChange{"moved_to_another_layer",
                                   [](DrawingSession& s, Document&, int position) {
                                     auto other = Fetch(*s.Main(), position);
                                     // AddLayer returns the new layer's index, which becomes the
                                     // object's layer before the update.
                                     other->SetLayerIndex(s.Main()->AddLayer("ESKI", 1));
                                     s.Main()->UpdateObject(position, *other);
                                   }},
                    DocumentChange{"deleted",
                                   [](DrawingSession& s, Document&, int position) {
                                     s.Main()->DeleteObject(position, *Fetch(*s.Main(), position));
                                   }},
                    DocumentChange{"layer_deleted",
                                   [](DrawingSession& s, Document&, int) {
                                     s.Layers()->DeleteLayer(s.Layers()->FindLayer("PARSEL"), -1);
                                   }},
                    DocumentChange{"set_anew",
                                   [](DrawingSession&, Document& d, int position) {
                                     // SetObjectAt overwrites the slot directly with empty object
                                     // data, without going through the host.
                                     d.SetObjectAt(position, ObjectData{});
                                   }},
                    DocumentChange{"document_replaced",
                                   [](DrawingSession&, Document& d, int) { d = Document(); }},
                    DocumentChange{"many_objects_added",
                                   [](DrawingSession& s, Document&, int position) {
                                     auto other = Fetch(*s.Main(), position);
                                     // Five thousand copies of the object are added, so the
                                     // document grows far past its size when the first holder was
                                     // filled.
                                     for (int i = 0; i < 5000; ++i) s.Main()->AddObject(*other);
                                   }}),
    [](const auto& info) { return std::string(info.param.label); });

// The holder is fetched inside a scope that ends the builder and session, yet still reads its name
// and area afterwards; the area is 100 because this outline has no hole.
TEST(Objects, HolderOutlivesItsDocument) {
  host::Ref<host::ICadObj> holder;
  {
    DrawingBuilder b;
    b.Layer("PARSEL").Outline("101/1", kOuterClockwise).Tag("YPARSEL", "7");
    auto session = b.Session();
    holder = Fetch(*session->Main(), b.Last());
  }
  EXPECT_EQ(holder->GetName(), "101/1");
  EXPECT_DOUBLE_EQ(std::abs(holder->GetArea()), 100.0);
}

TEST(Objects, AreaSignMeasureAndLengthByKind) {
  DrawingBuilder b;
  b.Layer("PARSEL");
  const int clockwise = b.Outline("cw", kOuterClockwise).Hole(kHole).Last();
  const int counter = b.Outline("ccw", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}).Last();
  const int two_parts =
      b.Outline("two", kOuterClockwise).OuterRing({{20, 0}, {22, 0}, {22, 2}, {20, 2}}).Last();
  const int sheet = b.Sheet("G21-B-01", kOuterClockwise).Last();
  const int open = b.Polyline("road", {{0, 0}, {3, 4}, {3, 10}}).Last();
  const int line = b.Line("l", {0, 0}, {0, 2}).Last();
  const int circle = b.Circle("c", 0, 0, 2).Last();
  const int point = b.Point("p", 1, 1).Last();
  auto host = b.Session()->Main();

  struct Expect {
    int position;
    double area, length, measure;
  };
  // Clockwise with a hole: area 100 - 4 = 96, outer perimeter 40, measure 40 + 8 for the hole. The
  // counter-clockwise ring gives a negative area. Two parts: 100 + 4 area and 40 + 8 for both
  // length and measure. The open road runs 5 from (0,0) to (3,4) and 6 on to (3,10), 11 in all.
  // The circle of radius 2 has length 4π but area 0.
  const Expect cases[] = {
      {clockwise, 96, 40, 48},  // holes are subtracted and add to the perimeter measure
      {counter, -100, 40, 40}, {two_parts, 104, 48, 48},
      {sheet, 100, 40, 40},    {open, 0, 11, 11},
      {line, 0, 2, 2},         {circle, 0, 4 * std::numbers::pi, 4 * std::numbers::pi},
      {point, 0, 0, 0},
  };
  for (const Expect& e : cases) {
    auto o = Fetch(*host, e.position);
    SCOPED_TRACE(o->GetName().toStdString());
    EXPECT_NEAR(o->GetArea(), e.area, 1e-9);
    EXPECT_NEAR(o->GetLength(0), e.length, 1e-9);
    EXPECT_NEAR(o->GetMeasure(), e.measure, 1e-9);
  }
  // The outline as a polyline is the first outer ring, read as a ring.
  auto pline = Fetch(*host, two_parts)->GetPline();
  // Of the two outer rings only the first, with its 4 vertices, comes back, and it reads as
  // closed, while the open polyline's does not.
  EXPECT_EQ(pline->VertexCount(), 4);
  EXPECT_TRUE(pline->IsClosed());
  EXPECT_FALSE(Fetch(*host, open)->GetPline()->IsClosed());
  auto poly = Fetch(*host, clockwise)->GetComplexPoly();
  EXPECT_EQ(poly->OuterRings()->Count(), 1);
  EXPECT_EQ(poly->HoleRings()->Count(), 1);
  // The hole keeps its counter-clockwise walk, so its ring reads -4.
  EXPECT_NEAR(poly->HoleRings()->Item(0)->SignedArea(), -4, 1e-9);
  // A circle contains what lies within its radius.
  auto c = Fetch(*host, circle);
  // (0,2) lies exactly on the radius of 2 and counts; (1.5,1.5) is about 2.12 from the centre and
  // does not. The region's minimum X is the centre less the radius.
  EXPECT_TRUE(c->ContainsPoint(Coor(0, 2)));
  EXPECT_FALSE(c->ContainsPoint(Coor(1.5, 1.5)));
  EXPECT_DOUBLE_EQ(c->GetRegion()->Bounds().min_x, -2);
  // An open polyline contains no point, even one it passes near.
  EXPECT_FALSE(Fetch(*host, open)->ContainsPoint(Coor(1, 1)));
}

TEST(Objects, MakersAddUpdateDeleteAndTexts) {
  DrawingBuilder b;
  b.Layer("ETIKET");
  auto session = b.Session();
  auto host = session->Main();
  const int layer = b.CurrentLayer();

  // CreateCoor takes Y before X: this call gives X = 4520000.25 and Y = 420000.5.
  auto coor = host->CreateCoor(420000.5, 4520000.25, 0);  // Y first
  EXPECT_DOUBLE_EQ(coor->GetX(), 4520000.25);
  EXPECT_DOUBLE_EQ(coor->GetY(), 420000.5);

  auto text = host->CreateText(*coor, "101/1", 0, 2.5, 0, "C", layer);
  const int text_position = host->AddObject(*text);
  auto read = Fetch(*host, text_position);
  EXPECT_EQ(read->GetKind(), host::kTextKind);
  EXPECT_EQ(read->GetText(), "101/1");
  EXPECT_DOUBLE_EQ(read->GetTextHeight(), 2.5);
  // The text's point reads back equal to the coordinate it was made at.
  EXPECT_TRUE(host->GetTextPoint(*read)->IsEqual(*coor));

  auto point = host->CreatePoint(*coor, "P1", "0", layer);
  // GetTextPoint refuses an object that is not a text.
  EXPECT_THROW(host->GetTextPoint(*point), host::HostError);
  const int point_position = host->AddObject(*point);
  // Objects take positions in the order added, each the next one.
  EXPECT_EQ(point_position, text_position + 1);

  auto circle = host->CreateCircle(*coor, 2.0, layer, 0, 10.0);
  EXPECT_EQ(circle->GetKind(), host::kCircleKind);
  // A radius of 0 is refused when the circle is made, before any addition.
  EXPECT_THROW(host->CreateCircle(*coor, 0, layer, 0, 0), host::HostError);

  // Closed outline from a polyline with a closing vertex: the vertex is dropped.
  auto pline = host->CreatePline();
  // The last vertex repeats the first, and CreatePolylineObject drops it, leaving three.
  for (Vertex v : {Vertex{0, 0}, Vertex{10, 0}, Vertex{10, 10}, Vertex{0, 0}}) {
    pline->AddVertex(Coor(v));
  }
  auto outline = host->CreatePolylineObject("T", 1, 0, layer, 0, 1.0, *pline);
  EXPECT_EQ(outline->GetPline()->VertexCount(), 3);
  EXPECT_EQ(outline->GetIntProperty(1), 1);
  // GetIntProperty answers 1 for property 1 and throws for 7.
  EXPECT_THROW(outline->GetIntProperty(7), host::HostError);

  // Update and delete by position; positions never shift.
  read->SetTagName("ETIKET");
  // UpdateObject writes the holder's new tag name back to the document at the same position.
  host->UpdateObject(text_position, *read);
  EXPECT_EQ(b.Doc()->ObjectAt(text_position)->tag_name, "ETIKET");
  host->DeleteObject(text_position, *read);
  // After the delete the text's slot reads empty, yet the point added after it keeps its position.
  EXPECT_EQ(b.Doc()->ObjectAt(text_position), nullptr);
  EXPECT_NE(b.Doc()->ObjectAt(point_position), nullptr);
  // An emptied slot can be neither updated nor deleted again, and a holder never filled cannot be
  // added.
  EXPECT_THROW(host->UpdateObject(text_position, *read), host::HostError);
  EXPECT_THROW(host->DeleteObject(text_position, *read), host::HostError);
  EXPECT_THROW(host->AddObject(*host->CreateObjectHolder()), host::HostError);
}

// A refused host call reaches the user after an operation's Turkish message, in Turkish too.
TEST(Objects, RefusalsAreTurkishTexts) {
  // Each refused call must throw HostError whose message equals the named text constant, with the
  // position, radius or layer index filled in where the text takes one.
  DrawingBuilder b;
  b.Layer("PARSEL").Point("P1", 0, 0);
  auto session = b.Session();
  auto host = session->Main();
  auto layers = session->Layers();
  auto holder = host->CreateObjectHolder();
  struct Case {
    const char* label;
    std::function<void()> call;
    QString message;
  };
  // Only one object exists, at position 0, so position 7 and layer index 9 name nothing; layer 0
  // can never be deleted.
  const std::vector<Case> cases = {
      {"next without a scan", [&] { host->NextScanObject(*holder); }, text::kNoScanOpen},
      {"end without a scan", [&] { host->EndObjectScan(); }, text::kNoScanToEnd},
      {"add an empty holder", [&] { host->AddObject(*holder); }, text::kEmptyHolderNotAdded},
      {"delete a missing object", [&] { host->DeleteObject(7, *Fetch(*host, 0)); },
       text::kNoObjectToDelete.arg(7)},
      {"circle without radius", [&] { host->CreateCircle(*host->CreateCoor(0, 0, 0), 0, 1, 0, 0); },
       text::kCircleRadius.arg(0)},
      {"delete layer 0", [&] { layers->DeleteLayer(0, -1); }, text::kLayerZeroKept},
      {"unknown layer", [&] { host->GetLayerName(9); }, text::kNoLayerAtIndex.arg(9)},
  };
  // A call that returns normally is itself a failure, reported by ADD_FAILURE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      ADD_FAILURE() << "not refused";
    } catch (const host::HostError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

TEST(Objects, AddComplexPolyObjectGivesTheHolderItsGeometry) {
  DrawingBuilder b;
  b.Layer("PGMUKERRER_ALN");
  auto host = b.Session()->Main();
  auto poly = host->CreateComplexPoly();
  auto ring = host->CreatePline();
  for (const Vertex& v : kOuterClockwise) ring->AddVertex(Coor(v));
  poly->OuterRings()->Add(*ring);
  // The ring is cleared and reused for the hole; the area of 96 found later shows the outer ring
  // added first kept its square.
  ring->Clear();
  for (const Vertex& v : kHole) ring->AddVertex(Coor(v));
  poly->HoleRings()->Add(*ring);

  auto object =
      host->CreatePolylineObject("MKR1", 1, 0, b.CurrentLayer(), 0, 0, *host->CreatePline());
  // AddComplexPolyObject both stores the object and fills the given holder with the polygon's
  // geometry, so its area is already 96 before any fetch.
  const int position = host->AddComplexPolyObject(*object, *poly);
  EXPECT_NEAR(object->GetArea(), 96, 1e-9);
  auto stored = Fetch(*host, position);
  EXPECT_EQ(stored->GetName(), "MKR1");
  EXPECT_NEAR(stored->GetArea(), 96, 1e-9);
  // (5,5) lies inside the hole, so the stored outline does not contain it.
  EXPECT_FALSE(stored->ContainsPoint(Coor(5, 5)));

  // An empty polygon gives an empty outline with area 0; it is kept in the drawing, but no scan
  // delivers an object without geometry.
  auto empty =
      host->CreatePolylineObject("MKR2", 1, 0, b.CurrentLayer(), 0, 0, *host->CreatePline());
  // An empty polygon still takes a position and is stored in the drawing.
  const int empty_position = host->AddComplexPolyObject(*empty, *host->CreateComplexPoly());
  EXPECT_EQ(empty->GetArea(), 0);
  ASSERT_NE(b.Doc()->ObjectAt(empty_position), nullptr);
  auto scanned = host->CreateObjectHolder();
  host->BeginObjectScan(nullptr, {}, {});
  while (host->NextScanObject(*scanned)) EXPECT_NE(host->GetScanPosition(), empty_position);
  host->EndObjectScan();
  // An empty polygon's first outer ring reads as a ring without area.
  auto none = host->CreateComplexPoly();
  EXPECT_EQ(none->OuterRings()->Count(), 0);
  // Item(0) on an empty ring list yields a ring with zero area, and Count stays 0 afterwards;
  // Item(1) is refused here, as it is on the one-hole list.
  EXPECT_EQ(none->OuterRings()->Item(0)->SignedArea(), 0);
  EXPECT_EQ(none->OuterRings()->Count(), 0);
  EXPECT_THROW(none->OuterRings()->Item(1), host::HostError);
  EXPECT_THROW(poly->HoleRings()->Item(1), host::HostError);
  // The empty outline has no region to give.
  EXPECT_THROW(empty->GetRegion(), host::HostError);
}

TEST(Objects, EmptyHoldersAreRefused) {
  DrawingBuilder b;
  b.Point("P", 0, 0);
  auto host = b.Session()->Main();
  auto empty = host->CreateObjectHolder();
  // A holder never filled has kind 0, no coordinate, and cannot be used to update an object.
  EXPECT_EQ(empty->GetKind(), 0);
  EXPECT_THROW(empty->GetCoor(), host::HostError);
  EXPECT_THROW(host->UpdateObject(0, *empty), host::HostError);
}

TEST(Viewer, PickAndSelectionGoThroughTheCallbacks) {
  DrawingBuilder b;
  b.Layer("SINIRLAR")
      .Polyline("S1", {{0, 0}, {0, 10}})
      .Point("P", 1, 1)
      .Polyline("S2", {{5, 5}, {6, 6}});
  auto session = b.Session();
  auto host = session->Main();

  auto picked = host->CreatePickHolder();
  // With no pick callback set, PickObject returns false and the pick holder stays empty.
  EXPECT_FALSE(host->PickObject("Sınır seçin", 1, {7}, *picked));  // no viewer: cancelled
  EXPECT_EQ(picked->Count(), 0);

  QString asked;
  session->Viewer().pick = [&](const QString& prompt, const host::EnumSetVariant&) {
    asked = prompt;
    // Position 2 is S2, the second polyline, as objects take positions in the order added.
    return std::optional<int>(2);
  };
  ASSERT_TRUE(host->PickObject("Sınır seçin", 1, {7}, *picked));
  EXPECT_EQ(asked, "Sınır seçin");
  EXPECT_EQ(picked->GetPickedPosition(0), 2);
  auto holder = host->CreateObjectHolder();
  picked->GetPicked(0, *holder);
  EXPECT_EQ(holder->GetName(), "S2");
  // Only one object was picked, so index 1 is refused.
  EXPECT_THROW(picked->GetPicked(1, *holder), host::HostError);
  session->Viewer().pick = [](const QString&, const host::EnumSetVariant&) {
    return std::optional<int>(1);  // a point, not of the wanted kind
  };
  // Position 1 is the point, not of the wanted kind, so the pick fails; below, a callback
  // returning no position fails the same way.
  EXPECT_FALSE(host->PickObject("", 1, {7}, *picked));
  session->Viewer().pick = [](const QString&, const host::EnumSetVariant&) {
    return std::optional<int>();
  };
  EXPECT_FALSE(host->PickObject("", 1, {7}, *picked));

  auto selection = host->CreateSelection();
  // With no select callback, PromptSelect returns false.
  EXPECT_FALSE(selection->PromptSelect("", {7}));
  session->Viewer().select = [](const QString&, const host::EnumSetVariant&) {
    return std::vector<int>{2, 1, 0, 2, 99};
  };
  // From 2, 1, 0, 2, 99: 1 is the point and is dropped by kind, the second 2 is a duplicate and 99
  // names no object, leaving 2 then 0 in the order given.
  ASSERT_TRUE(selection->PromptSelect("", {7}));
  ASSERT_EQ(selection->Count(), 2);  // kinds kept, duplicates and missing objects dropped
  EXPECT_EQ(selection->GetItemPosition(0), 2);
  EXPECT_EQ(selection->GetItemPosition(1), 0);
  // Item 1 is position 0, which holds S1.
  selection->GetItem(1, *holder);
  EXPECT_EQ(holder->GetName(), "S1");
}

TEST(Viewer, ProgressMarksAndZoomReachTheViewerAndAreQuietWithout) {
  DrawingBuilder b;
  b.Point("P", 0, 0);
  auto session = b.Session();
  auto host = session->Main();
  auto holder = Fetch(*host, 0);
  // Without callbacks nothing happens.
  host->BeginProgress(3, 0, 0, "Bina Bilgileri Yazılıyor..");
  // Progress, marks and zoom are called with no viewer callbacks; they must not throw, the window
  // handle reads 0 and the selection set stays empty.
  host->SetProgressPosition(1);
  host->MarkObject(*holder, 4);
  host->ZoomToRegion(*holder->GetRegion(), -1);
  host->EndProgress();
  EXPECT_EQ(host->GetMainWindowHandle(), 0);
  EXPECT_EQ(session->SelectionSet()->Count(), 0);

  QStringList events;
  auto& viewer = session->Viewer();
  viewer.begin_progress = [&](int max, const QString& caption) {
    events << QString("begin %1 %2").arg(max).arg(caption);
  };
  viewer.progress = [&](int pos, const QString& caption) {
    // SetProgressPosition passes an empty caption, so trimming turns "at 1 " into "at 1".
    events << QString("at %1 %2").arg(pos).arg(caption).trimmed();
  };
  viewer.end_progress = [&] { events << "end"; };
  viewer.mark = [&](int position, const ObjectData& o, int mode) {
    events << QString("mark %1@%2 %3").arg(o.name).arg(position).arg(mode);
  };
  viewer.clear_marks = [&] { events << "clear"; };
  viewer.zoom = [&](const host::RegionBounds& r, int) {
    events << QString("zoom %1").arg(r.min_x);
  };
  viewer.refresh = [&] { events << "refresh"; };
  viewer.main_window_handle = [] { return 42; };

  host->BeginProgress(3, 0, 0, "Yazılıyor");
  host->SetProgressPosition(1);
  host->SetProgress(2, "2/3");
  host->EndProgress();
  // StartCheck shows up as the clear event.
  host->StartCheck();
  host->MarkObject(*holder, 4);
  // A point made but never added has no position and is marked at -1.
  host->MarkObject(*host->CreatePoint(Coor(1, 1), "new", "", 0), 3);
  host->ZoomToRegion(*holder->GetRegion(), -1);
  host->RefreshView();
  // zoom 0 is the minimum X of the region of the point at (0,0).
  EXPECT_EQ(events, (QStringList{"begin 3 Yazılıyor", "at 1", "at 2 2/3", "end", "clear",
                                 "mark P@0 4", "mark new@-1 3", "zoom 0", "refresh"}));
  EXPECT_EQ(host->GetMainWindowHandle(), 42);
}

TEST(Session, HostObjectsKeepTheDrawingAlive) {
  Ref<host::CadSObj> host;
  {
    DrawingBuilder b;
    b.Layer("L").Point("P", 1, 2);
    // The host reference keeps the drawing readable after the builder and session leave scope.
    host = b.Session()->Main();
  }
  EXPECT_EQ(Fetch(*host, 0)->GetName(), "P");
  // Opening a session on a null document is refused.
  EXPECT_THROW(DrawingSession::Open(nullptr), host::HostError);
}

// Texts of objects live in the process-wide text pool; several threads (the automation server's
// and the window's) may add texts at the same time.
TEST(TextPool, EachTextHasOneNumberWhateverThreadGivesIt) {
  // Four threads intern the same 20,000 texts, each holding non-ASCII letters.
  constexpr int kTexts = 20'000;
  constexpr int kThreads = 4;
  auto text = [](int i) { return QStringLiteral("havuz-%1-ğüşiöç").arg(i); };
  std::vector<std::vector<std::uint32_t>> ids(kThreads, std::vector<std::uint32_t>(kTexts));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread goes its own way through the texts, so that they race for new ones.
      for (int k = 0; k < kTexts; ++k) {
        // Even threads walk the texts upward and odd ones downward, so pairs of threads meet on
        // texts neither has interned yet.
        const int i = t % 2 == 0 ? k : kTexts - 1 - k;
        ids[t][i] = parvex::TextPool::Intern(text(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint32_t> distinct;
  for (int i = 0; i < kTexts; ++i) {
    // Every thread must have received the same number for the same text, that number must give the
    // text back, and the 20,000 numbers must all differ.
    for (int t = 1; t < kThreads; ++t) ASSERT_EQ(ids[t][i], ids[0][i]) << i;
    ASSERT_EQ(parvex::TextPool::At(ids[0][i]), text(i));
    distinct.insert(ids[0][i]);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTexts));
  EXPECT_EQ(parvex::TextPool::Intern(QString()), 0u);
  EXPECT_TRUE(parvex::TextPool::At(0).isEmpty());

  // Objects read their texts back as given, and a copy's rings are its own.
  drawing::ObjectData object;
  object.name = text(7);
  object.holes = {drawing::Path{{0, 0}, {1, 0}, {1, 1}}};
  drawing::ObjectData copy = object;
  copy.holes.front().push_back({0, 1});
  copy.name = QStringLiteral("başka");
  // name is set from a QString and read back with Get; renaming the copy leaves the original's
  // name as it was.
  EXPECT_EQ(object.name.Get(), text(7));
  EXPECT_EQ(object.holes.front().size(), 3u);
  EXPECT_EQ(copy.holes.front().size(), 4u);
}

}  // namespace
}  // namespace parvex::drawing
