// The document's R-tree and layer lists stay true to the objects through every kind of change,
// compared with a brute-force answer after a long seeded sequence of changes.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <random>

#include "QtPrinters.h"
#include "drawing/Document.h"
#include "drawing/SpatialIndex.h"

namespace parvex::drawing {
namespace {

std::vector<int> BruteMeeting(const Document& doc, const host::RegionBounds& r) {
  std::vector<int> out;
  for (int pos = 0; pos < static_cast<int>(doc.Objects().size()); ++pos) {
    const ObjectData* o = doc.ObjectAt(pos);
    if (!o) continue;
    const auto b = ObjectBounds(*o);
    if (b && b->min_x <= r.max_x && r.min_x <= b->max_x && b->min_y <= r.max_y &&
        r.min_y <= b->max_y) {
      out.push_back(pos);
    }
  }
  return out;
}

std::vector<int> BruteOnLayer(const Document& doc, int layer) {
  std::vector<int> out;
  for (int pos = 0; pos < static_cast<int>(doc.Objects().size()); ++pos) {
    if (const ObjectData* o = doc.ObjectAt(pos); o && o->layer == layer) out.push_back(pos);
  }
  return out;
}

TEST(DocumentIndex, MatchesBruteForceThroughChangesOfEveryKind) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::uniform_int_distribution<int> action(0, 9);
  Document doc;
  std::vector<int> layers{0};
  for (const char* name : {"A", "B", "C"}) layers.push_back(doc.AddLayer(name, 1));
  auto make = [&]() {
    ObjectData o;
    o.kind = host::kPolylineKind;
    o.flags = 1;
    o.layer = layers[random() % layers.size()];
    const double x = coordinate(random), y = coordinate(random);
    o.path = {{x, y}, {x + 1, y}, {x + 1, y + 2}};
    return o;
  };
  for (int i = 0; i < 50; ++i) doc.AddObject(make());
  // Build both structures, then change the drawing in every way a host or a file can.
  doc.ObjectsMeeting({0, 0, 1, 1});
  doc.ObjectsOnLayers({0});
  for (int step = 0; step < 2000; ++step) {
    const int slot_count = static_cast<int>(doc.Objects().size());
    const int pos = static_cast<int>(random() % slot_count);
    const ObjectData* existing = doc.ObjectAt(pos);
    switch (action(random)) {
      case 0:
      case 1:
        doc.AddObject(make());
        break;
      case 2:
        if (existing) doc.EraseObject(pos);
        break;
      case 3:
        if (existing) {  // tag only
          ObjectData o = *existing;
          o.tag_value = QString::number(step);
          doc.ReplaceObject(pos, o);
        }
        break;
      case 4:
        if (existing) {  // another layer
          ObjectData o = *existing;
          o.layer = layers[random() % layers.size()];
          doc.ReplaceObject(pos, o);
        }
        break;
      case 5:
        if (existing) doc.ReplaceObject(pos, make());  // moved
        break;
      case 6:
        doc.SetObjectAt(pos, make());  // files that keep positions
        break;
      case 7:
        if (step % 500 == 499 && layers.size() > 2) {
          doc.EraseLayer(layers.back());
          layers.pop_back();
          layers.push_back(doc.AddLayer(QString("L%1").arg(step), 2));
        }
        break;
      default: {
        const double x = coordinate(random), y = coordinate(random);
        const host::RegionBounds r{x, y, x + coordinate(random) / 5, y + coordinate(random) / 5};
        ASSERT_EQ(doc.ObjectsMeeting(r), BruteMeeting(doc, r)) << "step " << step;
        const int layer = layers[random() % layers.size()];
        ASSERT_EQ(doc.ObjectsOnLayers({layer}), BruteOnLayer(doc, layer)) << "step " << step;
      }
    }
  }
  // A copy and a moved-to document answer the same.
  const host::RegionBounds all{-1, -1, 200, 200};
  Document copy = doc;
  EXPECT_EQ(copy.ObjectsMeeting(all), BruteMeeting(doc, all));
  Document moved = std::move(copy);
  EXPECT_EQ(moved.ObjectsMeeting(all), BruteMeeting(doc, all));
  EXPECT_EQ(moved.ObjectsOnLayers({layers[1]}), BruteOnLayer(doc, layers[1]));
}

int BruteFindLayer(const Document& doc, const QString& name) {
  for (int i = 0; i < static_cast<int>(doc.Layers().size()); ++i) {
    if (doc.Layers()[i] && doc.Layers()[i]->name == name) return i;
  }
  return -1;
}

// The layer lookup by name answers as a walk over the layers would (the lowest index of a name
// that several layers share) through additions, layers placed at given indices as files place
// them, layer "0" renamed, erasures, copies and moves.
TEST(DocumentIndex, LayerNamesMatchBruteForceThroughChangesOfEveryKind) {
  std::mt19937 random(5);
  const QStringList names{"0", "A", "B", "PARSEL", "ADA", "İ", "i", ""};
  Document doc;
  auto check = [&](const Document& d, int step) {
    for (const QString& name : names) {
      ASSERT_EQ(d.FindLayer(name), BruteFindLayer(d, name))
          << "step " << step << " '" << name.toStdString() << "'";
    }
  };
  for (int step = 0; step < 3000; ++step) {
    const QString name = names[random() % names.size()];
    const int count = static_cast<int>(doc.Layers().size());
    switch (random() % 4) {
      case 0: {
        const int index = doc.AddLayer(name, 1);
        ASSERT_EQ(doc.LayerAt(index)->name, name);
        break;
      }
      case 1: {
        // A file's layer table: a free index (gaps allowed), the same name again, or layer 0.
        const int index = static_cast<int>(random() % (count + 3));
        const LayerData* there = doc.LayerAt(index);
        if (!there || there->name == name || index == 0) doc.SetLayerAt(index, LayerData{name, 2});
        break;
      }
      case 2:
        if (const int index = static_cast<int>(random() % count); doc.LayerAt(index))
          doc.EraseLayer(index);
        break;
      default:
        break;
    }
    check(doc, step);
  }
  Document copy = doc;
  check(copy, -1);
  Document moved = std::move(copy);
  check(moved, -2);
  check(copy, -3);  // a moved-from document holds layer "0" only
  EXPECT_EQ(copy.FindLayer(QStringLiteral("0")), 0);
}

// Adding objects never moves the objects already in the drawing (a growing drawing is not
// copied to a larger block of memory), so a label run adding a million texts to a large
// drawing pays the same for each text; the index and the layer lists keep up.
TEST(DocumentIndex, AddingObjectsLeavesTheOthersWhereTheyAre) {
  Document doc;
  const int layer = doc.AddLayer(QStringLiteral("ETIKET"), 5);
  auto text = [&](double x) {
    ObjectData o;
    o.kind = host::kTextKind;
    o.layer = layer;
    o.path = {{x, x}};
    return o;
  };
  doc.AddObject(text(0));
  ASSERT_EQ(doc.ObjectsMeeting({-1, -1, 1, 1}), std::vector<int>{0});
  const ObjectData* first = doc.ObjectAt(0);
  for (int i = 1; i <= 100000; ++i) doc.AddObject(text(i));
  EXPECT_EQ(doc.ObjectAt(0), first);
  EXPECT_EQ(doc.ObjectsMeeting({99999.5, 99999.5, 100001, 100001}), std::vector<int>{100000});
  EXPECT_EQ(doc.ObjectsOnLayers({layer}).size(), 100001u);
}

// Queries for some layers only, between runs of additions that wait outside the trees until
// their layer is next read: the same answer as the brute force filtered by layer.
TEST(DocumentIndex, LayerQueriesMatchBruteForceThroughRunsOfAdditions) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(0, 100);
  Document doc;
  std::vector<int> layers{0};
  for (const char* name : {"A", "B", "C"}) layers.push_back(doc.AddLayer(name, 1));
  auto make = [&](int layer) {
    ObjectData o;
    o.kind = host::kPolylineKind;
    o.layer = layer;
    const double x = coordinate(random), y = coordinate(random);
    o.path = {{x, y}, {x + 2, y + 1}};
    return o;
  };
  for (int i = 0; i < 200; ++i) doc.AddObject(make(layers[i % layers.size()]));
  auto brute = [&](const host::RegionBounds& r, const std::vector<int>& wanted) {
    std::vector<int> out;
    for (int pos : BruteMeeting(doc, r)) {
      if (std::find(wanted.begin(), wanted.end(), doc.ObjectAt(pos)->layer) != wanted.end()) {
        out.push_back(pos);
      }
    }
    return out;
  };
  doc.ObjectsMeeting({0, 0, 1, 1}, {layers[1]});
  for (int round = 0; round < 60; ++round) {
    // A run of additions to one layer (long runs are bulk-loaded, short ones inserted), with
    // a few moves to another layer, a move in place and an erasure among them.
    const int target = layers[1 + round % 3];
    const int run = round % 4 == 0 ? 400 : 3;
    for (int k = 0; k < run; ++k) doc.AddObject(make(target));
    const int slot_count = static_cast<int>(doc.Objects().size());
    for (int k = 0; k < 3; ++k) {
      const int pos = static_cast<int>(random() % slot_count);
      if (const ObjectData* o = doc.ObjectAt(pos)) {
        ObjectData moved = *o;
        moved.layer = layers[random() % layers.size()];
        doc.ReplaceObject(pos, moved);
      }
    }
    if (const int pos = static_cast<int>(random() % slot_count); doc.ObjectAt(pos)) {
      doc.ReplaceObject(pos, make(doc.ObjectAt(pos)->layer));
    }
    if (const int pos = static_cast<int>(random() % slot_count); doc.ObjectAt(pos))
      doc.EraseObject(pos);
    if (round == 30) {
      doc.EraseLayer(layers[2]);
      layers[2] = doc.AddLayer("D", 3);
    }
    const double x = coordinate(random), y = coordinate(random);
    const host::RegionBounds r{x, y, x + coordinate(random) / 3, y + coordinate(random) / 3};
    for (const std::vector<int>& wanted :
         {std::vector<int>{target}, std::vector<int>{layers[0], target, layers[0]},
          std::vector<int>{layers[1], layers[2], layers[3]}, std::vector<int>{99}}) {
      ASSERT_EQ(doc.ObjectsMeeting(r, wanted), brute(r, wanted)) << "round " << round;
    }
    ASSERT_EQ(doc.ObjectsMeeting(r), BruteMeeting(doc, r)) << "round " << round;
  }
}

// A query for some layers loads only their trees (a drawing of millions of objects whose scans
// read a few layers holds no tree of the others); changes on a layer not loaded wait for its load,
// and loading everything indexes later additions on any layer at once.
TEST(SpatialIndex, LoadsOnlyTheLayersAQueryWants) {
  ObjectSlots objects;
  auto add = [&](int layer, double x) {
    ObjectData o;
    o.kind = host::kPolylineKind;
    o.layer = layer;
    o.path = {{x, 0}, {x + 1, 1}};
    objects.emplace_back(std::move(o));
  };
  for (int i = 0; i < 30; ++i) add(i % 3, i);
  const host::RegionBounds all{-1, -1, 100, 100};
  SpatialIndex index;
  index.Load(objects, {1, 7});
  EXPECT_EQ(index.Size(), 10u);
  EXPECT_TRUE(index.Meeting(all, {2}).empty());
  // An addition on a loaded layer counts at once (layer 7 was loaded without objects); one on a
  // layer not loaded is taken from the objects when that layer is loaded, once.
  add(7, 50);
  index.Insert(30, *objects[30]);
  add(2, 51);
  index.Insert(31, *objects[31]);
  EXPECT_EQ(index.Meeting({49, 0, 52, 1}, {7}), std::vector<int>{30});
  index.Remove(0, *objects[0]);
  objects[0].reset();
  index.Load(objects, {0, 2});
  EXPECT_EQ(index.Meeting({50.5, 0, 52, 1}, {2, 7}), (std::vector<int>{30, 31}));
  EXPECT_EQ(index.Meeting(all, {0}).size(), 9u);
  EXPECT_EQ(index.Size(), 31u);
  index.LoadAll(objects);
  add(5, 60);
  index.Insert(32, *objects[32]);
  EXPECT_EQ(index.Meeting({59, 0, 61, 1}), std::vector<int>{32});
}

}  // namespace
}  // namespace parvex::drawing
