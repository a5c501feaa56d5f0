// Writes a sample drawing for pictures of the desktop host:
//   host_sample_drawing OUT.gpkg [--parcels N]
// Without --parcels: a small drawing with every kind of object (parcels, one with a hole, a
// block outline, points, a road line and polyline, a circle, texts, sheet-index objects). With
// --parcels N (when built with the benchmarks' generator): a generated cadastre of N parcels
// with their names as labels, a sheet index and those objects beside it.
#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <cstdio>

#include "drawing/DrawingBuilder.h"
#include "drawing/formats/DrawingFile.h"
#include "host/HostTypes.h"

#ifdef PARVEX_HAVE_GENERATOR
#include "CadastreGenerator.h"
#endif

namespace {

using parvex::drawing::Document;
using parvex::drawing::ObjectData;
using parvex::drawing::Path;
using parvex::drawing::Vertex;

/// Every kind of object around (x0, y0), about 120 m across.
void AddShowcase(Document& doc, double x0, double y0) {
  // The layers are added on every call, so calling this twice on one document would add a second
  // set.
  const int parcels = doc.AddLayer("PARSEL_ORNEK", 3);
  const int blocks = doc.AddLayer("ADA_ORNEK", 1);
  const int points = doc.AddLayer("NOKTA_ORNEK", 2);
  const int roads = doc.AddLayer("YOL", 30);
  const int texts = doc.AddLayer("YAZI", 7);
  const int circles = doc.AddLayer("MKH_DAIRE", 6);
  // Builds a closed outline named `name` on `layer` from a ring given relative to (x0, y0). The
  // ring arrives by value, so the shift changes only this copy.
  auto outline = [&](int layer, const QString& name, Path ring) {
    ObjectData o;
    o.kind = parvex::host::kPolylineKind;
    o.flags = 1;
    o.layer = layer;
    o.name = name;
    for (Vertex& v : ring) v = {x0 + v.x, y0 + v.y};
    o.path = std::move(ring);
    return o;
  };
  // Gives holes and open paths the same shift as the outlines, so all of them stay in one frame.
  auto shift = [&](Path ring) {
    for (Vertex& v : ring) v = {x0 + v.x, y0 + v.y};
    return ring;
  };
  // Parcel 900/1 covers 0..40 by 0..50, and its hole 15..28 by 15..30 lies wholly inside it. 900/2
  // sits directly above it at 50..100, and block 900 covers both.
  ObjectData with_hole = outline(parcels, "900/1", {{0, 0}, {0, 50}, {40, 50}, {40, 0}});
  with_hole.holes.push_back(shift({{15, 15}, {15, 30}, {28, 30}, {28, 15}}));
  doc.AddObject(with_hole);
  doc.AddObject(outline(parcels, "900/2", {{0, 50}, {0, 100}, {40, 100}, {40, 50}}));
  doc.AddObject(outline(blocks, "900", {{0, 0}, {0, 100}, {40, 100}, {40, 0}}));
  // One point stands at each of the six parcel corners. Each is named N plus the integer x+y, so
  // the corners give N0, N50, N100, N40, N90 and N140, all distinct.
  for (const Vertex& v : {Vertex{0, 0}, Vertex{0, 50}, Vertex{0, 100}, Vertex{40, 0},
                          Vertex{40, 50}, Vertex{40, 100}}) {
    ObjectData p;
    p.kind = parvex::host::kPointKind;
    p.layer = points;
    p.name = QStringLiteral("N%1").arg(static_cast<int>(v.x + v.y));
    p.path = {Vertex{x0 + v.x, y0 + v.y}};
    doc.AddObject(p);
  }
  ObjectData line;
  line.kind = parvex::host::kLineKind;
  line.layer = roads;
  // The road line runs 8 m west of the block, from 10 m below it to 10 m above it.
  line.path = shift({{-8, -10}, {-8, 110}});
  doc.AddObject(line);
  ObjectData polyline;
  polyline.kind = parvex::host::kPolylineKind;
  polyline.layer = roads;
  polyline.name = QStringLiteral("dere");
  // The polyline "dere" wanders between x 48 and 56, east of the block's edge at 40.
  polyline.path = shift({{50, -10}, {55, 20}, {48, 55}, {56, 110}});
  doc.AddObject(polyline);
  ObjectData circle;
  circle.kind = parvex::host::kCircleKind;
  circle.layer = circles;
  circle.radius = 3;
  // The circle is centred on the shared corner (40, 50), where point N90 also stands.
  circle.path = {Vertex{x0 + 40, y0 + 50}};
  doc.AddObject(circle);
  // Each label sits at a point inside its own parcel: (32, 10) lies in 900/1 and (20, 75) lies in
  // 900/2.
  for (const auto& [name, at] : {std::pair{QStringLiteral("900/1"), Vertex{32, 10}},
                                 std::pair{QStringLiteral("900/2"), Vertex{20, 75}}}) {
    ObjectData text;
    text.kind = parvex::host::kTextKind;
    text.layer = texts;
    text.text = name;
    text.height = 4;
    text.justification = QStringLiteral("C");
    text.path = {Vertex{x0 + at.x, y0 + at.y}};
    doc.AddObject(text);
  }
  ObjectData note;
  note.kind = parvex::host::kTextKind;
  note.layer = texts;
  note.text = QStringLiteral("Örnek Mahallesi");
  note.height = 3;
  note.angle = 0;
  // The note lies 20 m west of the origin, beyond the road line at -8.
  note.path = {Vertex{x0 - 20, y0}};
  doc.AddObject(note);
}

/// Sheet-index objects in a 3 x 3 grid over a box, named like sheet numbers.
void AddSheets(Document& doc, double min_x, double min_y, double max_x, double max_y) {
  const int layer = doc.AddLayer("PINDEX", 8);
  // Each sheet is a third of the box. For the default call, box -200..160 by -60..140 gives dx 120
  // and dy about 66.7.
  const double dx = (max_x - min_x) / 3, dy = (max_y - min_y) / 3;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      ObjectData sheet;
      sheet.kind = parvex::host::kSheetKind;
      sheet.flags = 1;
      sheet.layer = layer;
      // `row` steps along x and `column` steps along y, so the first number in the name follows x.
      sheet.name = QStringLiteral("G22-b-%1-%2").arg(row + 1).arg(column + 1);
      const double x = min_x + row * dx, y = min_y + column * dy;
      // The four corners are listed without repeating the first one. The outline is closed by
      // flags = 1, as in `outline`.
      sheet.path = {{x, y}, {x, y + dy}, {x + dx, y + dy}, {x + dx, y}};
      doc.AddObject(sheet);
    }
  }
}

#ifdef PARVEX_HAVE_GENERATOR
/// Labels every parcel with its name at the middle of its box.
void AddLabels(Document& doc) {
  // The label's position is the mean of the parcel's vertices, not the centre of its box.
  const int parcels = doc.FindLayer(QString::fromLatin1(parvex::bench::kParcelLayer));
  const int labels = doc.AddLayer("PARSEL_YAZI", 2);
  // The count is taken before the loop, so labels added during it are not visited. Empty slots are
  // skipped by the null check.
  const int count = static_cast<int>(doc.Objects().size());
  for (int position = 0; position < count; ++position) {
    const ObjectData* o = doc.ObjectAt(position);
    if (!o || o->layer != parcels || o->path.empty()) continue;
    double sx = 0, sy = 0;
    for (const Vertex& v : o->path) {
      sx += v.x;
      sy += v.y;
    }
    ObjectData text;
    text.kind = parvex::host::kTextKind;
    text.layer = labels;
    text.text = o->name;
    text.height = 2;
    text.justification = QStringLiteral("C");
    text.path = {Vertex{sx / o->path.size(), sy / o->path.size()}};
    doc.AddObject(text);
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  // Accepted are one argument, or three with "--parcels" as the second. Two arguments or more than
  // three give usage and exit code 2.
  if (args.isEmpty() || args.size() == 2 || (args.size() == 3 && args[1] != "--parcels") ||
      args.size() > 3) {
    std::fprintf(stderr, "usage: host_sample_drawing OUT.gpkg [--parcels N]\n");
    return 2;
  }
  int parcels = 0;
  if (args.size() == 3) {
    bool ok = false;
    parcels = args[2].toInt(&ok);
    // 0 is accepted and gives the same showcase-only drawing as leaving the option out.
    if (!ok || parcels < 0) {
      std::fprintf(stderr, "host_sample_drawing: --parcels wants a number\n");
      return 2;
    }
  }
  Document doc;
  // The default box is used only to place the showcase and the sheets when nothing is generated.
  double min_x = 0, min_y = -40, max_x = 140, max_y = 120;
  if (parcels > 0) {
#ifdef PARVEX_HAVE_GENERATOR
    doc = parvex::bench::GenerateCadastre(parcels, 7);
    AddLabels(doc);
    // The bounds start at opposite extremes so the first vertex sets them.
    min_x = min_y = 1e300;
    max_x = max_y = -1e300;
    for (const auto& slot : doc.Objects()) {
      if (!slot) continue;
      for (const Vertex& v : slot->path) {
        min_x = std::min(min_x, v.x);
        min_y = std::min(min_y, v.y);
        max_x = std::max(max_x, v.x);
        max_y = std::max(max_y, v.y);
      }
    }
#else
    std::fprintf(stderr, "host_sample_drawing: built without the generator; no --parcels\n");
    return 2;
#endif
  }
  // The showcase goes 180 m west of the drawing's box, and the sheet grid extends 200 m west and
  // 20 m beyond every other side, so it covers both.
  AddShowcase(doc, min_x - 180, min_y);
  AddSheets(doc, min_x - 200, min_y - 20, max_x + 20, max_y + 20);
  try {
    // A failed save throws FileError and exits with 1, which keeps it apart from the usage errors
    // that exit with 2.
    parvex::drawing::SaveDrawing(doc, args[0]);
  } catch (const parvex::drawing::FileError& e) {
    std::fprintf(stderr, "host_sample_drawing: %s\n", e.Message().toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s: %d objects\n", args[0].toLocal8Bit().constData(), doc.ObjectCount());
  return 0;
}
