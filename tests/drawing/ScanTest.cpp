// Object scans: regions, layer and kind filters, nesting, snapshots, changes during a scan, and
// the layer table.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "drawing/Coor.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingHost.h"
#include "drawing/DrawingSession.h"
#include "drawing/SearchRegion.h"
#include "host/Host.h"

namespace parvex::drawing {
namespace {

using host::Ref;

// Same corner order as the outlines in OverlayTest: (x, y), then along +x, then +y.
Path Square(double x, double y, double size) {
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

/// Names delivered by one scan, in order.
QStringList ScanNames(host::CadSObj& host, const host::Region* region,
                      const host::EnumSetVariant& layers = {},
                      const host::EnumSetVariant& kinds = {}) {
  // The scan is opened, drained and ended here. Since EndObjectScan ends only the innermost scan,
  // calling this inside another scan leaves the outer one running.
  QStringList names;
  auto holder = host.CreateObjectHolder();
  host.BeginObjectScan(region, layers, kinds);
  while (host.NextScanObject(*holder)) names << holder->GetName();
  host.EndObjectScan();
  return names;
}

/// Three 10 m squares in a row on PARSEL (A at 0..10, B at 10..20 touching A, C at 30..40), a
/// point inside A on NOKTA and a point far away.
class ScanFixture : public testing::Test {
 protected:
  // Objects are added in the order A, B, C, P, FAR, so A, B and C sit at scan positions 0, 1 and
  // 2, and scans deliver in this order. Despite the class comment, B is Square(0, 10, 10), so it
  // occupies y 10..20 and shares A's top edge. C occupies y 30..40. Outline("C") stays on PARSEL
  // because Layer switches the current layer only when called.
  void SetUp() override {
    b_.Layer("PARSEL").Outline("A", Square(0, 0, 10)).Outline("B", Square(0, 10, 10));
    b_.Outline("C", Square(0, 30, 10));
    b_.Layer("NOKTA").Point("P", 5, 5).Point("FAR", 500, 500);
    host_ = b_.Session()->Main();
    parcels_ = b_.Doc()->FindLayer("PARSEL");
    points_ = b_.Doc()->FindLayer("NOKTA");
  }
  SearchRegion Rect(double x1, double y1, double x2, double y2) {
    return SearchRegion(host::RegionBounds{x1, y1, x2, y2});
  }
  DrawingBuilder b_;
  Ref<host::CadSObj> host_;
  // These stay -1 until SetUp looks up the layers. A value of -1 is what the layer lookups return
  // for an unknown name.
  int parcels_ = -1;
  int points_ = -1;
};

struct RegionCase {
  const char* label;
  host::RegionBounds region;
  QStringList expected;
};

class RegionScan : public ScanFixture, public testing::WithParamInterface<RegionCase> {};

// Box tests include their boundaries. The line y = 10 meets A's top and B's bottom. The box
// starting at (10, 20) meets B only at its corner. The box starting at y 20.001 misses B's top by
// 0.001. Results come in insertion order, not in order of distance.
TEST_P(RegionScan, DeliversEveryObjectWhoseBoxMeetsTheRegion) {
  const auto& c = GetParam();
  const SearchRegion region(c.region);
  EXPECT_EQ(ScanNames(*host_, &region), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RegionScan,
    testing::Values(RegionCase{"inside_a", {2, 2, 3, 3}, {"A"}},
                    RegionCase{"shared_edge_of_a_and_b", {4, 10, 6, 10}, {"A", "B"}},
                    RegionCase{"touching_corner_only", {10, 20, 12, 22}, {"B"}},
                    RegionCase{"just_beyond_b", {0, 20.001, 5, 25}, {}},
                    RegionCase{"degenerate_at_point_p", {5, 5, 5, 5}, {"A", "P"}},
                    RegionCase{"everything_near", {-1, -1, 11, 41}, {"A", "B", "C", "P"}}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty set means no filtering. When both filters are given, an object must pass both, so
// parcels restricted to point kind give nothing. Unknown indices in a set are ignored, leaving the
// valid ones to match.
TEST_F(ScanFixture, LayerAndKindFiltersAndEmptySetsMeanAll) {
  EXPECT_EQ(ScanNames(*host_, nullptr), (QStringList{"A", "B", "C", "P", "FAR"}));
  EXPECT_EQ(ScanNames(*host_, nullptr, {points_}), (QStringList{"P", "FAR"}));
  EXPECT_EQ(ScanNames(*host_, nullptr, {}, {host::kPolylineKind}), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(ScanNames(*host_, nullptr, {parcels_}, {host::kPointKind}), QStringList{});
  // A layer index that names no layer (a failed lookup) matches nothing, and is no error.
  EXPECT_EQ(ScanNames(*host_, nullptr, {-1}), QStringList{});
  EXPECT_EQ(ScanNames(*host_, nullptr, {-1, points_}), (QStringList{"P", "FAR"}));
}

// P at (5, 5) is found from offsets of 0.009 on each axis but not from 0.011. Inflate(0.01, 0.01)
// grows the same region until it reaches P again.
TEST_F(ScanFixture, RegionAtPointIsASquareOfOneCentimetre) {
  const auto at = [&](double x, double y) {
    auto region = host_->RegionAtPoint(Coor(x, y));
    return ScanNames(*host_, region.get(), {points_});
  };
  EXPECT_EQ(at(5.009, 4.991), QStringList{"P"});
  EXPECT_EQ(at(5.011, 5), QStringList{});
  auto region = host_->RegionAtPoint(Coor(5.011, 5));
  region->Inflate(0.01, 0.01);
  EXPECT_EQ(ScanNames(*host_, region.get(), {points_}), QStringList{"P"});
}

// The inner scan uses the box of each parcel the outer scan delivers, with no filters. A's box
// meets A, B (over the shared edge) and P. B's box meets A and B. C's box meets only C. After each
// inner scan ends, the outer scan resumes at its own next object.
TEST_F(ScanFixture, NestedScansEndInnermostFirstAndOuterGoesOn) {
  auto outer = host_->CreateObjectHolder();
  auto inner = host_->CreateObjectHolder();
  QStringList pairs;
  QList<int> outer_positions;
  host_->BeginObjectScan(nullptr, {parcels_}, {});
  while (host_->NextScanObject(*outer)) {
    // Captured before the inner scan so the check after it can show that the outer position was
    // restored.
    const int outer_position = host_->GetScanPosition();
    host_->BeginObjectScan(outer->GetRegion().get(), {}, {});
    while (host_->NextScanObject(*inner)) {
      pairs << outer->GetName() + ":" + inner->GetName();
      EXPECT_NE(host_->GetScanPosition(), -1);
    }
    host_->EndObjectScan();
    EXPECT_EQ(host_->GetScanPosition(), outer_position);  // innermost is the outer one again
    outer_positions << outer_position;
  }
  host_->EndObjectScan();
  EXPECT_EQ(pairs, (QStringList{"A:A", "A:B", "A:P", "B:A", "B:B", "C:C"}));
  EXPECT_EQ(outer_positions, (QList<int>{0, 1, 2}));
  // Once the outermost scan has ended, there is no scan left, so both asking for a position and
  // ending again throw.
  EXPECT_THROW(host_->GetScanPosition(), host::HostError);
  EXPECT_THROW(host_->EndObjectScan(), host::HostError);
}

// Deleting B at position 1 after A is delivered makes the running scan skip it. D, added during
// the scan, is not delivered until a later scan, where it follows C.
TEST_F(ScanFixture, SnapshotSkipsDeletedObjectsAndLeavesOutAddedOnes) {
  auto holder = host_->CreateObjectHolder();
  QStringList seen;
  host_->BeginObjectScan(nullptr, {parcels_}, {});
  while (host_->NextScanObject(*holder)) {
    seen << holder->GetName();
    if (holder->GetName() == "A") {
      host_->DeleteObject(1, *holder);  // B, not yet delivered
      auto copy = host_->CreatePolylineObject("D", 1, 0, parcels_, 0, 0,
                                              *holder->GetPline());  // added during the scan
      host_->AddObject(*copy);
    }
  }
  host_->EndObjectScan();
  EXPECT_EQ(seen, (QStringList{"A", "C"}));
  EXPECT_EQ(ScanNames(*host_, nullptr, {parcels_}), (QStringList{"A", "C", "D"}));
}

// `number` counts delivered objects 1, 2, 3, and each update writes the holder back to the
// position just delivered. C, the third object at position 2, therefore ends up with the tag value
// "3".
TEST_F(ScanFixture, UpdatesDuringAScanAreReadByLaterScans) {
  auto holder = host_->CreateObjectHolder();
  int number = 0;
  host_->BeginObjectScan(nullptr, {parcels_}, {});
  while (host_->NextScanObject(*holder)) {
    holder->SetTagName("YPARSEL");
    holder->SetTagValue(QString::number(++number));
    host_->UpdateObject(host_->GetScanPosition(), *holder);
  }
  host_->EndObjectScan();
  const auto* c = b_.Doc()->ObjectAt(2);
  EXPECT_EQ(c->tag_name, "YPARSEL");
  EXPECT_EQ(c->tag_value, "3");
  // A changed geometry moves the object in the index.
  auto pline = host_->CreatePline();
  for (const Vertex& v : Square(100, 100, 1)) pline->AddVertex(Coor(v));
  auto moved = host_->CreatePolylineObject("A2", 1, 0, parcels_, 0, 0, *pline);
  // Replacing position 0 with a square at 100..101 must also update the region index. Otherwise
  // the old box inside A would still find it, and the point (100.5, 100.5) would not.
  host_->UpdateObject(0, *moved);
  const SearchRegion old_place(host::RegionBounds{2, 2, 3, 3});
  const SearchRegion new_place(host::RegionBounds{100.5, 100.5, 100.5, 100.5});
  EXPECT_EQ(ScanNames(*host_, &old_place), QStringList{});
  EXPECT_EQ(ScanNames(*host_, &new_place), QStringList{"A2"});
}

// Calling NextScanObject with no scan open throws. GetScanPosition also throws after Begin until
// the first object has been delivered.
TEST_F(ScanFixture, ScanRefusals) {
  auto holder = host_->CreateObjectHolder();
  EXPECT_THROW(host_->NextScanObject(*holder), host::HostError);
  host_->BeginObjectScan(nullptr, {}, {});
  EXPECT_THROW(host_->GetScanPosition(), host::HostError);  // nothing delivered yet
  host_->EndObjectScan();
}

// Layer "0" exists before any is added, at index 0. Name lookup is case-sensitive. Adding an
// existing name returns its index.
TEST(Layers, StableIndicesAndDeletionLeavesTheIndexUnused) {
  DrawingBuilder b;
  b.Layer("ADA").Outline("101", Square(0, 0, 10));
  b.Layer("PARSEL").Outline("101/1", Square(0, 0, 5));
  auto session = b.Session();
  auto layers = session->Layers();
  auto host = session->Main();

  EXPECT_EQ(layers->FindLayer("0"), 0);
  EXPECT_EQ(layers->FindLayer("ADA"), 1);
  EXPECT_EQ(layers->FindLayer("PARSEL"), 2);
  EXPECT_EQ(layers->FindLayer("parsel"), -1);
  EXPECT_EQ(layers->LayerCount(), 3);
  EXPECT_EQ(layers->AddLayer("ADA", 3), 1);  // existing name: existing index
  EXPECT_EQ(layers->GetLayer(2)->GetName(), "PARSEL");
  EXPECT_EQ(host->GetLayerName(1), "ADA");

  // Deleting a layer keeps its slot, so LayerCount stays 3. Lookups by its index throw, and its
  // objects vanish from both unfiltered and region scans.
  layers->DeleteLayer(1, -1);
  EXPECT_EQ(layers->FindLayer("ADA"), -1);
  EXPECT_EQ(layers->LayerCount(), 3);
  EXPECT_THROW(layers->GetLayer(1), host::HostError);
  EXPECT_THROW(host->GetLayerName(1), host::HostError);
  EXPECT_EQ(ScanNames(*host, nullptr), QStringList{"101/1"});  // its objects went with it
  const SearchRegion all(host::RegionBounds{-1, -1, 11, 11});
  EXPECT_EQ(ScanNames(*host, &all), QStringList{"101/1"});

  // Re-adding the deleted name gets index 3 rather than reusing 1. Deleting the unused index 1
  // again, or deleting layer 0, throws, and so does adding a blank name.
  EXPECT_EQ(layers->AddLayer("ADA", 3), 3);  // a new index, never the deleted one
  EXPECT_EQ(layers->GetLayer(3)->GetColour(), 3);
  EXPECT_THROW(layers->DeleteLayer(1, -1), host::HostError);
  EXPECT_THROW(layers->DeleteLayer(0, -1), host::HostError);
  EXPECT_THROW(layers->AddLayer("  ", 1), host::HostError);

  // Objects cannot go to an unused layer.
  auto point = host->CreatePoint(Coor(1, 1), "P", "0", 2);
  point->SetLayerIndex(1);
  EXPECT_THROW(host->AddObject(*point), host::HostError);
  EXPECT_THROW(host->CreatePoint(Coor(1, 1), "P", "0", 1), host::HostError);
}

// Positions are a1 0, b1 1, a2 2 and a3 3, with a4 appended last. During the A-filtered scan, a1
// moves to B and a2 is deleted. A later B scan then meets a1 before b1.
TEST(Layers, LayerFilteredScansFollowMovesAddsAndDeletes) {
  DrawingBuilder b;
  b.Layer("A").Point("a1", 0, 0);
  b.Layer("B").Point("b1", 1, 1);
  b.Layer("A").Point("a2", 2, 2).Point("a3", 3, 3);
  auto session = b.Session();
  auto host = session->Main();
  const int a = b.Doc()->FindLayer("A");
  const int layer_b = b.Doc()->FindLayer("B");
  EXPECT_EQ(ScanNames(*host, nullptr, {a}), (QStringList{"a1", "a2", "a3"}));

  auto holder = host->CreateObjectHolder();
  host->BeginObjectScan(nullptr, {a}, {});
  while (host->NextScanObject(*holder)) {
    if (holder->GetName() == "a1") {  // moved to B
      holder->SetLayerIndex(layer_b);
      host->UpdateObject(host->GetScanPosition(), *holder);
    }
    if (holder->GetName() == "a2") host->DeleteObject(host->GetScanPosition(), *holder);
  }
  host->EndObjectScan();
  host->AddObject(*host->CreatePoint(Coor(4, 4), "a4", "", a));
  auto back = host->CreateObjectHolder();
  host->BeginObjectScan(nullptr, {layer_b}, {});
  ASSERT_TRUE(host->NextScanObject(*back));  // a1, now on B, comes first by position
  EXPECT_EQ(back->GetName(), "a1");
  back->SetLayerIndex(a);  // and back again
  host->UpdateObject(host->GetScanPosition(), *back);
  host->EndObjectScan();

  EXPECT_EQ(ScanNames(*host, nullptr, {a}), (QStringList{"a1", "a3", "a4"}));
  EXPECT_EQ(ScanNames(*host, nullptr, {layer_b}), (QStringList{"b1"}));
  // Delivery follows position order, not the order of the layer set, and the repeated index
  // delivers nothing twice.
  EXPECT_EQ(ScanNames(*host, nullptr, {layer_b, a, a}), (QStringList{"a1", "b1", "a3", "a4"}));
  // A fresh layer scans empty until an object is added to it.
  const int c = session->Layers()->AddLayer("C", 1);
  EXPECT_EQ(ScanNames(*host, nullptr, {c}), QStringList{});
  host->AddObject(*host->CreatePoint(Coor(5, 5), "c1", "", c));
  EXPECT_EQ(ScanNames(*host, nullptr, {c}), QStringList{"c1"});
}

// Layer A is deleted after a1 is delivered. a2, on A and not yet reached, is skipped, while b1 on
// B is still delivered.
TEST(Layers, DeletingALayerDuringAScanSkipsItsObjects) {
  DrawingBuilder b;
  b.Layer("A").Point("a1", 0, 0);
  b.Layer("B").Point("b1", 1, 1);
  b.Layer("A").Point("a2", 2, 2);
  auto session = b.Session();
  auto host = session->Main();
  auto holder = host->CreateObjectHolder();
  QStringList seen;
  host->BeginObjectScan(nullptr, {}, {});
  while (host->NextScanObject(*holder)) {
    seen << holder->GetName();
    if (seen.size() == 1) session->Layers()->DeleteLayer(b.Doc()->FindLayer("A"), -1);
  }
  host->EndObjectScan();
  EXPECT_EQ(seen, (QStringList{"a1", "b1"}));
}

}  // namespace
}  // namespace parvex::drawing
