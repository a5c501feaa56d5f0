/*
 * Adds SQL views to a GeoPackage that present the native objects table as one feature layer per
 * drawing layer and geometry kind. PlanLayerViews counts objects per layer and kind and gives each
 * non-empty pair a view name that is unique regardless of case. WriteLayerViews creates the colour
 * table and the empty column-type table, then creates and registers each view with its extent and
 * geometry column, and writes the styles last. GeometryOfObject, which counts and bounds objects,
 * and Condition, which selects rows in SQL, must classify objects alike.
 */
#include "drawing/formats/GeoPackageLayers.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "drawing/AciColours.h"
#include "drawing/formats/GeoPackageRows.h"
#include "drawing/formats/OgrSupport.h"
#include "host/HostTypes.h"
#include "styles/QgisStyles.h"

namespace parvex::drawing::formats {

namespace {

constexpr int kForeground = 7;  ///< the colour index drawn in the canvas's foreground

/// A colour index as "r,g,b" on a GIS's white page: the foreground, white on the host's dark
/// canvas, is black there.
QString Rgb(int index) {
  // Index 7 and anything outside 1..255 give black, so Rgb(0) and Rgb(300) both give "0,0,0".
  if (index == kForeground || index < 1 || index > 255) return QStringLiteral("0,0,0");
  const QColor c = AciColour(index);
  return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Point, circle and text kinds map directly. Every other kind is a line unless IsOutline holds,
// and an outline with outers is a multi-outline.
ViewGeometry GeometryOfObject(const ObjectData& object) {
  switch (object.kind) {
    case host::kPointKind:
      return ViewGeometry::kPoint;
    case host::kCircleKind:
      return ViewGeometry::kCircle;
    case host::kTextKind:
      return ViewGeometry::kText;
    default:
      break;
  }
  if (!IsOutline(object)) return ViewGeometry::kLine;
  return object.outers.empty() ? ViewGeometry::kOutline : ViewGeometry::kMultiOutline;
}

// Sets the order in which a layer's views are planned. Counts are indexed by static_cast of a
// ViewGeometry, so its values must lie below kGeometries.size().
constexpr std::array kGeometries = {ViewGeometry::kOutline, ViewGeometry::kMultiOutline,
                                    ViewGeometry::kLine,    ViewGeometry::kPoint,
                                    ViewGeometry::kCircle,  ViewGeometry::kText};

/// What follows the layer's name in a view's name when the layer holds several kinds.
QString Suffix(ViewGeometry geometry) {
  switch (geometry) {
    case ViewGeometry::kOutline:
      return QStringLiteral("alan");
    case ViewGeometry::kMultiOutline:
      return QStringLiteral("cok_parcali_alan");
    case ViewGeometry::kLine:
      return QStringLiteral("cizgi");
    case ViewGeometry::kPoint:
      return QStringLiteral("nokta");
    case ViewGeometry::kCircle:
      return QStringLiteral("daire");
    case ViewGeometry::kText:
      return QStringLiteral("yazi");
  }
  return {};
}

// Circles and texts are stored as points, so they share POINT.
const char* GeometryTypeName(ViewGeometry geometry) {
  switch (geometry) {
    case ViewGeometry::kOutline:
      return "POLYGON";
    case ViewGeometry::kMultiOutline:
      return "MULTIPOLYGON";
    case ViewGeometry::kLine:
      return "LINESTRING";
    default:
      return "POINT";
  }
}

/// The rows of `objects` a view shows, by the columns the native schema gives. Areas with several
/// outer rings are told from those with one by the geometry type in their WKB (after the 8 bytes
/// of the GeoPackage header and the 32 of its envelope, then the byte-order mark).
QString Condition(ViewGeometry geometry) {
  // Sheets are always outlines. Any other kind except point, circle and text is an outline when
  // flag bit 1 is set and a line when it is clear.
  const QString outline =
      QStringLiteral("(o.kind = %1 OR (o.kind NOT IN (%2, %3, %4) AND (o.flags & 1) = 1))")
          .arg(host::kSheetKind)
          .arg(host::kPointKind)
          .arg(host::kCircleKind)
          .arg(host::kTextKind);
  switch (geometry) {
    case ViewGeometry::kOutline:
      // substr is 1-based: bytes 1 to 40 hold the header and envelope, byte 41 the byte-order
      // mark, and byte 42 the first byte of the type code, which is 6 for MultiPolygon in
      // little-endian WKB.
      return outline + QStringLiteral(" AND substr(o.geom, 42, 1) <> x'06'");
    case ViewGeometry::kMultiOutline:
      return outline + QStringLiteral(" AND substr(o.geom, 42, 1) = x'06'");
    case ViewGeometry::kLine:
      return QStringLiteral("o.kind NOT IN (%1, %2, %3, %4) AND (o.flags & 1) = 0")
          .arg(host::kSheetKind)
          .arg(host::kPointKind)
          .arg(host::kCircleKind)
          .arg(host::kTextKind);
    case ViewGeometry::kPoint:
      return QStringLiteral("o.kind = %1").arg(host::kPointKind);
    case ViewGeometry::kCircle:
      return QStringLiteral("o.kind = %1").arg(host::kCircleKind);
    case ViewGeometry::kText:
      return QStringLiteral("o.kind = %1").arg(host::kTextKind);
  }
  return {};
}

QString Literal(const QString& text) { return styles::SqlLiteral(text); }

// Doubles inner quotes, so a"b becomes "a""b".
QString Identifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

/// Names SQLite or the GeoPackage keep for themselves, or that the drawing's own tables hold.
bool IsTaken(const QString& lower) {
  static const QStringList kTables = {
      QStringLiteral("objects"), QStringLiteral("layers"), QStringLiteral("drawing_colours"),
      QStringLiteral("view_column_types"), QStringLiteral("layer_styles")};
  return kTables.contains(lower) || lower.startsWith(QLatin1String("gpkg_")) ||
         lower.startsWith(QLatin1String("rtree_")) || lower.startsWith(QLatin1String("sqlite_"));
}

/// Bounds in file coordinates (x = easting).
struct Bounds {
  double min_x = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  // Vertex y becomes file x (easting) and vertex x becomes file y. The margin widens the box
  // around a circle's centre by its radius.
  void Add(const Vertex& v, double margin = 0) {
    min_x = std::min(min_x, v.y - margin);
    max_x = std::max(max_x, v.y + margin);
    min_y = std::min(min_y, v.x - margin);
    max_y = std::max(max_y, v.x + margin);
  }
  void Add(const ObjectData& object) {
    // Only circles get a margin, and outer rings are added without one.
    const double margin = object.kind == host::kCircleKind ? std::abs(object.radius) : 0;
    for (const Vertex& v : object.path) Add(v, margin);
    for (const Path& ring : object.outers) {
      for (const Vertex& v : ring) Add(v);
    }
  }
  // Stays true until the first Add, because the bounds start as inverted infinities.
  bool IsEmpty() const { return min_x > max_x; }
};

class Sql {
 public:
  explicit Sql(sqlite3* db) : db_(db) {}
  // sqlite3_exec runs every statement in the text. Its error message is freed here and appended to
  // `what` in the Problem.
  void Run(const QString& sql, const QString& what) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
      const QString reason = message ? QString::fromUtf8(message) : QString();
      sqlite3_free(message);
      throw Problem(what + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
  }

 private:
  sqlite3* db_;
};

}  // namespace

std::vector<LayerView> PlanLayerViews(const Document& document) {
  const auto& layers = document.Layers();
  std::vector<std::array<long long, kGeometries.size()>> counts(layers.size());
  for (auto& row : counts) row.fill(0);
  // Objects with no path, or on a missing or out-of-range layer slot, are not counted, and
  // WriteLayerViews skips the same objects when bounding.
  for (const auto& slot : document.Objects()) {
    if (!slot || slot->path.empty() || slot->layer < 0 ||
        slot->layer >= static_cast<int>(layers.size()) || !layers[slot->layer]) {
      continue;
    }
    ++counts[slot->layer][static_cast<std::size_t>(GeometryOfObject(*slot))];
  }
  std::vector<LayerView> views;
  QSet<QString> taken;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i]) continue;
    const auto& row = counts[i];
    const auto kinds = std::count_if(row.begin(), row.end(), [](long long n) { return n > 0; });
    for (ViewGeometry geometry : kGeometries) {
      const long long n = row[static_cast<std::size_t>(geometry)];
      if (n == 0) continue;
      QString name = layers[i]->name;
      // The suffix is added only when the layer holds more than one kind, so a layer of outlines
      // alone keeps its plain name.
      if (kinds > 1) name += QLatin1Char('_') + Suffix(geometry);
      // A blank name, or one that clashes with a reserved table, gets "_katman" appended, so a
      // layer "objects" becomes "objects_katman".
      if (name.trimmed().isEmpty() || IsTaken(name.toLower())) name += QStringLiteral("_katman");
      // SQLite's names are case-blind: "Parsel" and "PARSEL" would be one table.
      const QString base = name;
      // Two layers "Parsel" and "PARSEL" with one kind each give "Parsel" and "PARSEL_2", and a
      // third would get "_3".
      for (int k = 2; taken.contains(name.toLower()); ++k)
        name = base + QStringLiteral("_%1").arg(k);
      taken.insert(name.toLower());
      // Each view keeps the original layer name for its WHERE clause, separate from the view name,
      // which may have been changed.
      views.push_back({name, layers[i]->name, geometry, n});
    }
  }
  return views;
}

QString ViewStyle(ViewGeometry geometry, int colour) {
  const QString rgb = Rgb(colour);
  // Names the views' rgb column, from which the style takes each object's colour. rgb carries the
  // layer's colour.
  const QString by_object = QStringLiteral("rgb");
  switch (geometry) {
    case ViewGeometry::kOutline:
    case ViewGeometry::kMultiOutline:
      // Outlines as the host draws them: the edge only, no fill.
      return styles::SingleSymbolStyle(styles::Symbol::kOutline, rgb, by_object);
    case ViewGeometry::kLine:
      return styles::SingleSymbolStyle(styles::Symbol::kLine, rgb, by_object);
    case ViewGeometry::kPoint:
      return styles::SingleSymbolStyle(styles::Symbol::kCross, rgb, by_object);
    case ViewGeometry::kCircle:
      return styles::SingleSymbolStyle(styles::Symbol::kCircleAtRadius, rgb, by_object);
    case ViewGeometry::kText:
      return styles::TextLabelStyle(rgb);
  }
  return {};
}

void WriteLayerViews(sqlite3* db, const Document& document, int srs_id) {
  Sql sql(db);
  const std::vector<LayerView> views = PlanLayerViews(document);

  // The colours of the drawing's colour indices, for the objects that have their own.
  sql.Run(QStringLiteral("CREATE TABLE drawing_colours (colour INTEGER PRIMARY KEY NOT NULL, "
                         "rgb TEXT NOT NULL)"),
          QStringLiteral("could not write the drawing's colours"));
  QString colours = QStringLiteral("INSERT INTO drawing_colours (colour, rgb) VALUES ");
  // Builds one INSERT with a row for each index from 1 to 255, so colours outside that range have
  // no row.
  for (int i = 1; i <= 255; ++i) {
    if (i > 1) colours += QStringLiteral(", ");
    colours += QStringLiteral("(%1, '%2')").arg(i).arg(Rgb(i));
  }
  sql.Run(colours, QStringLiteral("could not write the drawing's colours"));
  // No rows: its columns give the views their column types.
  sql.Run(
      QStringLiteral("CREATE TABLE view_column_types (fid INTEGER PRIMARY KEY, polygon POLYGON, "
                     "multipolygon MULTIPOLYGON, linestring LINESTRING, point POINT, "
                     "whole INTEGER, real REAL, word TEXT)"),
      QStringLiteral("could not write the views' column types"));

  // drawing_colours is registered in gpkg_contents as attributes, since it has no geometry column.
  sql.Run(
      QStringLiteral("INSERT INTO gpkg_contents (table_name, data_type, identifier, description, "
                     "last_change) VALUES "
                     "('drawing_colours', 'attributes', 'drawing_colours', "
                     "'Çizim renk numaralarının renkleri', strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"),
      QStringLiteral("could not register the drawing's colours"));

  // Each view's extent, gathered in one pass over the objects.
  QHash<QString, int> view_of;  // layer name + kind -> view
  // Each key joins the layer name and the kind with a NUL separator. The kind's character is
  // offset by one, so it is never NUL itself.
  for (std::size_t v = 0; v < views.size(); ++v) {
    view_of.insert(views[v].layer + QChar(0) + QChar(static_cast<int>(views[v].geometry) + 1),
                   static_cast<int>(v));
  }
  std::vector<Bounds> bounds(views.size());
  std::vector<std::pair<QString, QString>> styled;
  const auto& layers = document.Layers();
  // The view of each layer slot and kind (-1 for none), looked up once per slot, not per object.
  std::vector<std::array<int, kGeometries.size()>> view_of_slot(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    for (ViewGeometry geometry : kGeometries) {
      view_of_slot[i][static_cast<std::size_t>(geometry)] =
          layers[i] ? view_of.value(
                          layers[i]->name + QChar(0) + QChar(static_cast<int>(geometry) + 1), -1)
                    : -1;
    }
  }
  // In one pass, each object's box goes to the view planned for its layer slot and kind, if there
  // is one.
  for (const auto& slot : document.Objects()) {
    if (!slot || slot->path.empty() || slot->layer < 0 ||
        slot->layer >= static_cast<int>(layers.size()) || !layers[slot->layer]) {
      continue;
    }
    const int found = view_of_slot[slot->layer][static_cast<std::size_t>(GeometryOfObject(*slot))];
    if (found >= 0) bounds[found].Add(*slot);
  }

  for (std::size_t v = 0; v < views.size(); ++v) {
    const LayerView& view = views[v];
    // The layer is looked up by name, and when none is found the foreground colour is used.
    const int layer_index = document.FindLayer(view.layer);
    const LayerData* layer = document.LayerAt(layer_index);
    const int colour = layer ? layer->colour : kForeground;
    // The first, empty SELECT gives each column of the view its declared type (SQLite takes a
    // view's column types from its first SELECT): the geometry's as gpkg_geometry_columns says.
    QString types = QStringLiteral(
                        "t.fid AS OGC_FID, t.%1 AS geom, t.whole AS pos, t.word AS name, "
                        "t.word AS tag_name, t.word AS tag_value, t.word AS rgb")
                        .arg(QString::fromLatin1(GeometryTypeName(view.geometry)).toLower());
    // These columns match the types list one to one. COALESCE gives the object's own colour from
    // drawing_colours, or the layer's colour when the object's colour has no row. For circle and
    // text views, GeometryTypeName gives POINT, so their geometry is typed by t.point.
    QString columns = QStringLiteral(
                          "o.fid, o.geom, o.pos, o.name, o.tag_name, o.tag_value, "
                          "COALESCE(c.rgb, %1)")
                          .arg(Literal(Rgb(colour)));
    // Text views add their label columns, reading a missing angle as 0, and circle views add the
    // radius.
    if (view.geometry == ViewGeometry::kText) {
      types += QStringLiteral(
          ", t.word AS text, t.real AS height, t.real AS angle, t.word AS justification");
      columns += QStringLiteral(", o.text, o.height, COALESCE(o.angle, 0), o.justification");
    } else if (view.geometry == ViewGeometry::kCircle) {
      types += QStringLiteral(", t.real AS radius");
      columns += QStringLiteral(", o.radius");
    }
    const QString what = QStringLiteral("could not write the view of layer '%1'").arg(view.layer);
    // WHERE 0 makes the typing SELECT return no rows. Rows come only from objects on this layer
    // that have a geometry and meet Condition.
    sql.Run(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM view_column_types t WHERE 0 "
                           "UNION ALL SELECT %3 FROM objects o LEFT JOIN drawing_colours c "
                           "ON c.colour = o.colour WHERE o.layer = %4 AND o.geom IS NOT NULL "
                           "AND %5")
                .arg(Identifier(view.name), types, columns, Literal(view.layer),
                     Condition(view.geometry)),
            what);
    const Bounds& box = bounds[v];
    // Seventeen significant digits let each bound read back as the same double, and an empty box
    // is stored as NULLs.
    const QString extent = box.IsEmpty() ? QStringLiteral("NULL, NULL, NULL, NULL")
                                         : QStringLiteral("%1, %2, %3, %4")
                                               .arg(box.min_x, 0, 'g', 17)
                                               .arg(box.min_y, 0, 'g', 17)
                                               .arg(box.max_x, 0, 'g', 17)
                                               .arg(box.max_y, 0, 'g', 17);
    sql.Run(QStringLiteral("INSERT INTO gpkg_contents (table_name, data_type, identifier, "
                           "description, last_change, min_x, min_y, max_x, max_y, srs_id) VALUES "
                           "(%1, 'features', %1, %2, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), %3, "
                           "%4)")
                .arg(Literal(view.name),
                     Literal(QStringLiteral("Çizim tabakası %1 (%2 nesne)")
                                 .arg(view.layer, QString::number(view.objects))),
                     extent, QString::number(srs_id)),
            what);
    // z and m are 0 because the views are 2D, and the srs_id is the same one written to
    // gpkg_contents.
    sql.Run(QStringLiteral("INSERT INTO gpkg_geometry_columns (table_name, column_name, "
                           "geometry_type_name, srs_id, z, m) VALUES (%1, 'geom', '%2', %3, 0, 0)")
                .arg(Literal(view.name), QLatin1String(GeometryTypeName(view.geometry)),
                     QString::number(srs_id)),
            what);
    styled.emplace_back(view.name, ViewStyle(view.geometry, colour));
  }
  // Styles are written once every view exists, in the views' order.
  for (const QString& statement : styles::LayerStyleStatements(styled))
    sql.Run(statement, QStringLiteral("could not write the layer styles"));
}

}  // namespace parvex::drawing::formats
