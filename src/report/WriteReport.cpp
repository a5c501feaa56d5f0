/*
 * Writes a collected Report as a folder that holds a GeoPackage and a CSV of numbered findings, a
 * QGIS project over them, an HTML index with one page per block and, when asked for, a PDF.
 * WriteReport builds everything in a hidden staging folder beside the target and renames that
 * folder to the target only at the end. NumberFindings runs once so that every file shows the same
 * number for the same finding. kColumns and Cells set the row layout that the CSV and both
 * GeoPackage layers share. The GeoPackage is written before the QGIS project, whose layers and
 * styles are read from it. Any failure throws, and the staging folder, still set to remove itself,
 * is deleted.
 */
#include "report/WriteReport.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>

#include "common/Error.h"
#include "common/StagingFolder.h"
#include "report/PlantedFaults.h"
#include "report/QgisProject.h"
#include "report/Report.h"
#include "report/ReportTexts.h"
#include "styles/QgisStyles.h"

namespace parvex::report {

// Formats with a fixed count of decimals and a decimal comma, with no thousands grouping:
// 12345.678 with 2 decimals gives "12345,68". A non-finite value gives an empty string.
QString TurkishNumber(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  const double unit = std::pow(10.0, decimals);
  // A value that rounds to zero at this precision is set to 0 first: -0.004 with 2 decimals prints
  // "0,00" rather than "-0,00".
  if (std::round(std::abs(value) * unit) == 0) value = 0;  // no "-0,00"
  return QString::number(value, 'f', decimals).replace(u'.', u',');
}

namespace {

/// The staging folders of reports beside their targets, and the file each holds locked while its
/// report is written.
constexpr const char* kStagingPrefix = ".parvex-report-";
// The lock file's name; it is passed with the prefix to RemoveStaleStagingFolders and
// StagingOwner, and is removed just before the staging folder is renamed.
constexpr const char* kStagingOwner = ".parvex-report.lock";

/// A finding with the number it carries in every file.
struct Numbered {
  // Numbered from 1: placed findings take 1..N in report order, and unplaced ones go on from N+1.
  int id;
  const Finding* finding;
  // True for entries of report.findings, false for report.unplaced. WritePages routes each finding
  // by it, and it fills the raporda column.
  bool placed;
};

// With 3 findings and 2 unplaced ones the ids are 1,2,3 and then 4,5. Each entry points into
// report, so the result must not outlive the report.
std::vector<Numbered> NumberFindings(const Report& report) {
  std::vector<Numbered> all;
  int id = 0;
  for (const Finding& f : report.findings) all.push_back({++id, &f, true});
  for (const Finding& f : report.unplaced) all.push_back({++id, &f, false});
  return all;
}

// An empty cell when there is no value, so that absent numbers are not shown as 0.
QString Comma(const std::optional<double>& value, int decimals = 2) {
  return value ? TurkishNumber(*value, decimals) : QString();
}

/// A finding's value as the HTML shows it.
QString ValueForReader(const Finding& f) {
  if (!f.value) return {};
  const QString unit = ValueUnit(f.kind);
  // Corner counts are whole numbers, so they are rounded and printed without decimals: 3.0 shows
  // as "3" followed by the kind's unit.
  if (f.kind == FindingKind::CornerWithoutPoint)
    return QString::number(std::llround(*f.value)) + u' ' + unit;
  QString s = TurkishNumber(*f.value, 2) + u' ' + unit;
  // Only findings that carry a tolerance get it added: a value of 12.5 and a tolerance of 9.3 in
  // unit U give "12,50 U (tecviz 9,30 U)".
  if (f.tolerance)
    s += QStringLiteral(" (tecviz ") + TurkishNumber(*f.tolerance, 2) + u' ' + unit + u')';
  return s;
}

// Every text taken from the report goes through this before it goes into HTML; Page and Row insert
// what they are given unchanged.
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  // A short write or a failed flush counts as failure as well. A partial file is left in the
  // staging folder, which is removed along with it.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
    throw Error(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
  }
}

// ---------------------------------------------------------------------------------------------
// CSV

QString CsvField(const QString& text) {
  // Quotes a field only when it holds the ';' separator, a quote or a line break; inner quotes are
  // doubled, so a"b becomes "a""b".
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

/// The columns of a finding, in `bulgular.csv` and in both layers of `bulgular.gpkg`, in order;
/// the CSV has the marker's coordinates (kCsvCoordinates) after the first kCsvCoordinatesAt.
enum class Type { Integer, Boolean, Real, Text };
struct Column {
  const char* name;
  Type type;
};
// A column's index here is also its GeoPackage field index, because WriteGeoPackage creates the
// fields in this order on new layers and SetCells writes them by index. Reordering this list
// changes both files.
constexpr Column kColumns[] = {
    {"no", Type::Integer},        {"tur", Type::Text},    {"kural_kodu", Type::Text},
    {"kural", Type::Text},        {"ada", Type::Text},    {"parsel", Type::Text},
    {"deger", Type::Real},        {"tecviz", Type::Real}, {"birim", Type::Text},
    {"ayrinti", Type::Text},      {"kaynak", Type::Text}, {"raporda", Type::Boolean},
    {"mahalle_kodu", Type::Text}, {"mahalle", Type::Text}};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
/// The marker's easting (the drawing's Y) and northing (the drawing's X).
constexpr const char* kCsvCoordinates[] = {"dogu_y", "kuzey_x"};
// Index 12 is mahalle_kodu, so in the CSV the two coordinates sit between raporda and
// mahalle_kodu.
constexpr int kCsvCoordinatesAt = 12;

/// A finding's cells in the order of kColumns: a null value where it has none (no value, no
/// unit without a value, no parcel, no detail).
std::array<QVariant, kColumnCount> Cells(const Numbered& n) {
  const Finding& f = *n.finding;
  // Empty strings become null cells, which show as an empty CSV cell and a NULL GeoPackage field.
  const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  const auto number = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
  // The entries must follow kColumns one for one. The unit is given only when there is a value, so
  // a finding without a number has no birim.
  return {n.id,
          KindCode(f.kind),
          RuleCode(f.kind),
          RuleStatement(f.kind),
          text(f.block),
          text(f.parcel),
          number(f.value),
          number(f.tolerance),
          f.value ? text(ValueUnit(f.kind)) : QVariant(),
          text(f.detail),
          text(f.source),
          n.placed,
          text(f.neighbourhood),
          text(f.neighbourhood_name)};
}

void WriteCsv(const std::vector<Numbered>& findings, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw Error(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
  }
  // Line by line: the file of a large project need not be held in memory.
  const auto write = [&](const QString& line) {
    // Each line ends in CRLF and is written at once, so a failure is reported with the line that
    // caused it.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size()) {
      throw Error(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
    }
  };
  // A UTF-8 byte-order mark, for readers that look for it to recognise the file as UTF-8.
  file.write("\xEF\xBB\xBF");
  QStringList header;
  for (const Column& column : kColumns) header << QLatin1String(column.name);
  // The second insert at the same index pushes kuzey_x one place right, so the header reads
  // dogu_y;kuzey_x before mahalle_kodu.
  header.insert(kCsvCoordinatesAt, QLatin1String(kCsvCoordinates[1]));
  header.insert(kCsvCoordinatesAt, QLatin1String(kCsvCoordinates[0]));
  write(header.join(u';'));
  for (const Numbered& n : findings) {
    const auto cells = Cells(n);
    QStringList row;
    for (int i = 0; i < kColumnCount; ++i) {
      const QVariant& cell = cells[i];
      if (cell.isNull()) {
        row << QString();
        continue;
      }
      switch (kColumns[i].type) {
        case Type::Integer:
          row << QString::number(cell.toInt());
          break;
        case Type::Boolean:
          row << (cell.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
          break;
        case Type::Real:
          // Real numbers are written with a point and three decimals, unlike the comma the HTML
          // uses, so the CSV stays machine-readable.
          row << QString::number(cell.toDouble(), 'f', 3);
          break;
        case Type::Text:
          row << CsvField(cell.toString());
          break;
      }
    }
    const Finding& f = *n.finding;
    // The same double insert as the header: y (easting) ends at 12 and x (northing) at 13. A
    // finding without a marker gets two empty cells.
    row.insert(kCsvCoordinatesAt, f.marker ? QString::number(f.marker->x(), 'f', 3) : QString());
    row.insert(kCsvCoordinatesAt, f.marker ? QString::number(f.marker->y(), 'f', 3) : QString());
    write(row.join(u';'));
  }
  if (!file.flush()) throw Error(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
}

// ---------------------------------------------------------------------------------------------
// GeoPackage

struct DatasetCloser {
  // Used with unique_ptr so that GDALClose finalises the file on every path, including when an
  // exception is thrown.
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// Swaps the drawing's axes: file x is easting (the drawing's y) and file y is northing, so the
// drawing point (4500000, 500000) is written as POINT(500000 4500000).
OGRPoint FilePoint(const QPointF& p) { return OGRPoint(p.y(), p.x()); }

std::unique_ptr<OGRGeometry> ShapeGeometry(const Finding& f) {
  if (f.shape.empty()) return nullptr;
  // An open shape uses only its first ring, as one line string.
  if (!f.closed_shape) {
    auto line = std::make_unique<OGRLineString>();
    for (const QPointF& p : f.shape.front()) line->addPoint(p.y(), p.x());
    return line;
  }
  std::vector<OGRGeometry*> polygons;
  for (const Vertices& ring : f.shape) {
    // Rings of fewer than three points cannot make a polygon and are skipped. If every ring is
    // skipped, the finding gets no row in bulgu_sekilleri.
    if (ring.size() < 3) continue;
    auto* polygon = new OGRPolygon();
    auto* r = new OGRLinearRing();
    for (const QPointF& p : ring) r->addPoint(p.y(), p.x());
    // Repeats the first point at the end when the ring does not already close.
    r->closeRings();
    polygon->addRingDirectly(r);
    polygons.push_back(polygon);
  }
  if (polygons.empty()) return nullptr;
  int valid = 0;
  // Holes go into the outer rings that hold them; one or several, the polygons of a finding are
  // one multipolygon, as the view of the polygons declares.
  return std::unique_ptr<OGRGeometry>(
      OGRGeometryFactory::forceToMultiPolygon(OGRGeometryFactory::organizePolygons(
          polygons.data(), static_cast<int>(polygons.size()), &valid, nullptr)));
}

/// The reference system of the report's layers: `crs` ("EPSG:N" or WKT), or GeoPackage's
/// undefined Cartesian system for none.
OGRSpatialReference ReferenceOf(const QString& crs, const QString& path) {
  OGRSpatialReference reference;
  if (crs.isEmpty()) {
    reference.SetLocalCS("Undefined cartesian SRS");
  } else if (reference.SetFromUserInput(crs.toUtf8().constData()) != OGRERR_NONE) {
    // An unparsable crs fails here, before any layer is created, with a message naming the file
    // and the crs text.
    throw Error(QStringLiteral("%1 yazılamadı: %2").arg(path, crs));
  }
  // Keeps x as easting whatever axis order the EPSG definition declares, which matches what
  // FilePoint writes.
  reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return reference;
}

/// Sets a feature's fields from a finding's cells; a null cell stays NULL.
void SetCells(OGRFeature& feature, const std::array<QVariant, kColumnCount>& cells) {
  // Field i is column i, which holds because the layers have no fields other than those made from
  // kColumns.
  for (int i = 0; i < kColumnCount; ++i) {
    const QVariant& cell = cells[i];
    if (cell.isNull()) {
      feature.SetFieldNull(i);
      continue;
    }
    switch (kColumns[i].type) {
      case Type::Integer:
        feature.SetField(i, cell.toInt());
        break;
      case Type::Boolean:
        // Booleans are stored as 0 or 1 in an integer field that has the boolean subtype.
        feature.SetField(i, cell.toBool() ? 1 : 0);
        break;
      case Type::Real:
        feature.SetField(i, cell.toDouble());
        break;
      case Type::Text:
        feature.SetField(i, cell.toString().toUtf8().constData());
        break;
    }
  }
}

/// Each kind of finding as `symbol` in a colour of its own, named by the kind's rule.
QString FindingsStyle(styles::Symbol symbol) {
  // One colour for each FindingKind, in enum order. Adding a kind means adding a colour here as
  // well.
  static const char* const kColours[kFindingKinds] = {
      "228,26,28",  "255,127,0", "152,78,163", "166,86,40", "247,129,191",
      "55,126,184", "77,175,74", "0,139,139",  "255,215,0", "102,102,102"};
  std::vector<styles::Category> categories;
  for (int k = 0; k < kFindingKinds; ++k) {
    const auto kind = static_cast<FindingKind>(k);
    // Each category matches on KindCode, the value of the tur column, and is labelled with the
    // rule's code and text.
    categories.push_back({KindCode(kind), RuleCode(kind) + QStringLiteral(" ") + RuleText(kind),
                          QString::fromLatin1(kColours[k])});
  }
  return styles::CategorizedStyle(symbol, QStringLiteral("tur"), categories);
}

/// The views that show the edges and the polygons of `bulgu_sekilleri` apart, each of one kind
/// of geometry as a GIS wants it: name, geometry type, type byte of its WKB.
struct ShapeView {
  const char* name;
  const char* geometry;
  const char* wkb_type;
  // Grows with the envelope of each shape written to the view. It stays uninitialised when no
  // shape of that kind exists, and the view's extent is then registered as NULL.
  OGREnvelope extent;
};

/// Registers each view of `bulgu_sekilleri` with the extent of its shapes. The type byte follows
/// the GeoPackage header (8 bytes), the envelope GDAL gives every shape that is no point (32
/// bytes) and the byte-order mark. SQLite takes a view's column types from its first SELECT: an
/// empty one gives the geometry its type from the columns of `view_column_types`, a table
/// without rows.
QStringList ShapeViewStatements(const std::vector<ShapeView>& views) {
  QStringList names, typed;
  for (const Column& column : kColumns) {
    names << QLatin1String(column.name);
    typed << QStringLiteral("s.") + QLatin1String(column.name);
  }
  const QString columns = names.join(QStringLiteral(", "));
  // A table that never gets rows; it exists only to supply typed geometry columns to the first
  // SELECT of each view.
  QStringList statements{
      QStringLiteral("CREATE TABLE view_column_types (fid INTEGER PRIMARY KEY, "
                     "linestring LINESTRING, multipolygon MULTIPOLYGON)")};
  for (const ShapeView& view : views) {
    const QString name = QString::fromLatin1(view.name);
    // The first SELECT joins with WHERE 0 and so yields no rows, but it fixes the column types.
    // The second SELECT keeps a shape when byte 42 of its blob equals wkb_type: substr counts from
    // 1, and the header, envelope and byte-order mark take the 41 bytes before it.
    statements << QStringLiteral(
                      "CREATE VIEW %1 AS SELECT t.fid AS OGC_FID, t.%2 AS geom, %3 FROM "
                      "view_column_types t, bulgu_sekilleri s WHERE 0 UNION ALL SELECT fid, geom, "
                      "%4 FROM bulgu_sekilleri WHERE substr(geom, 42, 1) = x'%5'")
                      .arg(name, QString::fromLatin1(view.geometry).toLower(),
                           typed.join(QStringLiteral(", ")), columns, QLatin1String(view.wkb_type));
    // 17 significant digits, so the registered extent reproduces the doubles exactly.
    const QString extent = view.extent.IsInit() ? QStringLiteral("%1, %2, %3, %4")
                                                      .arg(view.extent.MinX, 0, 'g', 17)
                                                      .arg(view.extent.MinY, 0, 'g', 17)
                                                      .arg(view.extent.MaxX, 0, 'g', 17)
                                                      .arg(view.extent.MaxY, 0, 'g', 17)
                                                : QStringLiteral("NULL, NULL, NULL, NULL");
    // strftime's %Y, %m and similar codes contain no digit, so arg leaves them alone. The srs_id
    // is copied from bulgu_sekilleri, so each view shares its reference system.
    statements << QStringLiteral(
                      "INSERT INTO gpkg_contents (table_name, data_type, identifier, description, "
                      "last_change, min_x, min_y, max_x, max_y, srs_id) SELECT '%1', 'features', "
                      "'%1', '', strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), %2, srs_id FROM "
                      "gpkg_geometry_columns WHERE table_name = 'bulgu_sekilleri'")
                      .arg(name, extent);
    statements << QStringLiteral(
                      "INSERT INTO gpkg_geometry_columns (table_name, column_name, "
                      "geometry_type_name, srs_id, z, m) SELECT '%1', 'geom', '%2', srs_id, 0, 0 "
                      "FROM gpkg_geometry_columns WHERE table_name = 'bulgu_sekilleri'")
                      .arg(name, QLatin1String(view.geometry));
  }
  return statements;
}

void WriteGeoPackage(const std::vector<Numbered>& findings, const QString& path,
                     const QString& crs) {
  // Drivers are registered once per process, even when reports are written from several threads.
  static std::once_flag registered;
  std::call_once(registered, [] { GDALAllRegister(); });
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  if (!driver) throw Error(QStringLiteral("GDAL'ın GeoPackage sürücüsü yok"));
  // The file lies in the temporary folder until the whole report is written: a crash leaves
  // nothing a reader could take for a report, so waiting for the disk on every page is useless.
  CPLConfigOptionSetter no_sync("OGR_SQLITE_SYNCHRONOUS", "OFF", true);
  // Zero raster size and GDT_Unknown create a vector-only GeoPackage.
  std::unique_ptr<GDALDataset, DatasetCloser> dataset(
      driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) {
    throw Error(
        QStringLiteral("%1 yazılamadı: %2").arg(path, QString::fromUtf8(CPLGetLastErrorMsg())));
  }
  // Every GDAL failure after creation throws with GDAL's last error message and the file's path.
  const auto fail = [&] {
    throw Error(
        QStringLiteral("%1 yazılamadı: %2").arg(path, QString::fromUtf8(CPLGetLastErrorMsg())));
  };
  OGRSpatialReference reference = ReferenceOf(crs, path);
  // A finding without a marker still gets a row here, with no geometry, so this layer lists every
  // finding.
  OGRLayer* markers = dataset->CreateLayer("bulgular", &reference, wkbPoint, nullptr);
  // Lines and multipolygons share this table, so its geometry type is left unknown; the views
  // below split it by type.
  OGRLayer* shapes = dataset->CreateLayer("bulgu_sekilleri", &reference, wkbUnknown, nullptr);
  if (!markers || !shapes) fail();
  for (OGRLayer* layer : {markers, shapes}) {
    for (const Column& column : kColumns) {
      const bool integer = column.type == Type::Integer || column.type == Type::Boolean;
      OGRFieldDefn field(column.name, integer                     ? OFTInteger
                                      : column.type == Type::Real ? OFTReal
                                                                  : OFTString);
      if (column.type == Type::Boolean) field.SetSubType(OFSTBoolean);
      if (layer->CreateField(&field) != OGRERR_NONE) fail();
    }
  }
  // Clears any message left by layer creation, so the check after the SQL statements does not see
  // an old error.
  CPLErrorReset();
  std::vector<ShapeView> views = {{"bulgu_sekilleri_cizgi", "LINESTRING", "02", {}},
                                  {"bulgu_sekilleri_alan", "MULTIPOLYGON", "06", {}}};
  // One transaction for all features, so a large project is written with a single commit.
  if (dataset->StartTransaction() != OGRERR_NONE) fail();
  for (const Numbered& n : findings) {
    const Finding& f = *n.finding;
    const auto cells = Cells(n);
    OGRFeature feature(markers->GetLayerDefn());
    SetCells(feature, cells);
    if (f.marker) {
      OGRPoint point = FilePoint(*f.marker);
      feature.SetGeometry(&point);
    }
    if (markers->CreateFeature(&feature) != OGRERR_NONE) fail();
    if (auto geometry = ShapeGeometry(f)) {
      OGREnvelope envelope;
      geometry->getEnvelope(&envelope);
      // views[0] is the line view and views[1] the polygon view, in the order of their declaration
      // above.
      views[f.closed_shape ? 1 : 0].extent.Merge(envelope);
      OGRFeature shape(shapes->GetLayerDefn());
      SetCells(shape, cells);
      // Hands the geometry to the feature, which owns it from here on.
      shape.SetGeometryDirectly(geometry.release());
      if (shapes->CreateFeature(&shape) != OGRERR_NONE) fail();
    }
  }
  if (dataset->CommitTransaction() != OGRERR_NONE) fail();
  // QGIS opens the markers, edges and polygons coloured by their kind.
  const QString lines = FindingsStyle(styles::Symbol::kLine);
  // The views are created before the style statements, since some of the styles name the views.
  // These statements return no result set, so a failure can be seen only through GDAL's error
  // state.
  for (const QString& statement :
       ShapeViewStatements(views) +
           styles::LayerStyleStatements(
               {{QStringLiteral("bulgular"), FindingsStyle(styles::Symbol::kMarker)},
                {QStringLiteral("bulgu_sekilleri"), lines},
                {QStringLiteral("bulgu_sekilleri_cizgi"), lines},
                {QStringLiteral("bulgu_sekilleri_alan"), FindingsStyle(styles::Symbol::kFill)}})) {
    // Reset before each statement, so that a failure is blamed on the statement that caused it.
    CPLErrorReset();
    dataset->ExecuteSQL(statement.toUtf8().constData(), nullptr, nullptr);
    if (CPLGetLastErrorType() == CE_Failure) fail();
  }
  // Flushed and closed here, because WriteGisProject reads this file's layers and styles next.
  dataset->FlushCache();
  if (CPLGetLastErrorType() == CE_Failure) fail();
  dataset.reset();
}

/// The drawing, when the report holds it, and `proje.qgz` with the findings over it.
void WriteGisProject(const QDir& out, const WriteOptions& options) {
  // The findings group comes first and so lies on top. The drawing, when there is one, is added
  // below it and frames the project's opening extent.
  std::vector<ProjectGroup> groups = {
      {QStringLiteral("Bulgular"), out.filePath(QStringLiteral("bulgular.gpkg"))}};
  if (options.save_drawing) {
    const QString drawing = out.filePath(QStringLiteral("cizim.gpkg"));
    // The caller's save_drawing writes the drawing GeoPackage to this path, and it must exist
    // before the QGIS project is written.
    options.save_drawing(drawing);
    groups.push_back({QStringLiteral("Çizim"), drawing, true});
  }
  WriteQgisProject(out.filePath(QStringLiteral("proje.qgz")), groups, options.crs);
}

// ---------------------------------------------------------------------------------------------
// HTML

const char* const kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "table{border-collapse:collapse;margin:0.5em 0 1.2em}"
    "th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}"
    "td.n{text-align:right}th{background:#eee}"
    ".eksik{background:#fdd;border:2px solid #c00;padding:0.5em}"
    ".DISINDA{color:#c00;font-weight:bold}h3{margin-top:1.5em}";

QString Page(const QString& title, const QString& body) {
  // The title is escaped here, but the body goes in unchanged, so callers must escape the texts
  // inside it.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"tr\">\n"
             "<head><meta charset=\"UTF-8\"/><title>%1</title><style>%2</style></head>\n"
             "<body>\n%3</body>\n</html>\n")
      .arg(Esc(title), QString::fromLatin1(kStyle), body);
}

QString Row(const QStringList& cells, bool header = false) {
  QString row = QStringLiteral("<tr>");
  for (const QString& c : cells) {
    // Cells are inserted unchanged, so callers pass text through Esc and may insert links or
    // markup on purpose.
    row += header ? QStringLiteral("<th>") + c + QStringLiteral("</th>")
                  : QStringLiteral("<td>") + c + QStringLiteral("</td>");
  }
  return row + QStringLiteral("</tr>\n");
}

/// The colours of boundary types 0 (undefined) to 15 on the maps.
QString TypeColour(int type) {
  static const char* const kColours[] = {
      "#ff00ff", "#1f77b4", "#8c564b", "#d62728", "#9467bd", "#2ca02c", "#17becf", "#7f7f7f",
      "#bcbd22", "#e377c2", "#ff7f0e", "#aec7e8", "#98df8a", "#ff9896", "#c5b0d5", "#c49c94"};
  // Types outside 0..15 are clamped: 20 takes type 15's colour, and -1 takes type 0's.
  return QString::fromLatin1(kColours[std::clamp(type, 0, 15)]);
}

QString BlockFile(int index) {
  // Index 0 gives ada_0001.html; numbers wider than four digits are not cut off.
  return QStringLiteral("ada_%1.html").arg(index + 1, 4, 10, QChar(u'0'));
}

struct Bounds {
  // Starts inverted so that Valid is false until a point has been added.
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
  void Add(const QPointF& p) {
    min_x = std::min(min_x, p.x());
    max_x = std::max(max_x, p.x());
    min_y = std::min(min_y, p.y());
    max_y = std::max(max_y, p.y());
  }
  bool Valid() const { return min_x <= max_x; }
};

/// The block's map: parcels, pieces coloured by boundary type, findings marked. North up.
QString BlockMap(const Report& report, const std::vector<int>& parcels,
                 const std::vector<const Piece*>& pieces,
                 const std::vector<const Numbered*>& findings) {
  // The bounds come from parcel outlines only, so pieces and markers beyond the block's parcels
  // fall outside the drawn area.
  Bounds b;
  for (int i : parcels) {
    for (const Vertices& ring : report.parcels[i].outline) {
      for (const QPointF& p : ring) b.Add(p);
    }
  }
  if (!b.Valid())
    return QStringLiteral("<p>Bu adanın parselleri çizimde yok: harita çizilemedi.</p>\n");
  const double width = 800;
  // One scale for both axes keeps shapes undistorted. The floor of 1 avoids a division by zero
  // when all points coincide.
  const double span = std::max({b.max_y - b.min_y, b.max_x - b.min_x, 1.0});
  const double scale = width / span;
  // A block 400 wide east-west and 200 north-south gives span 400, scale 2 and height max(200,
  // 400) = 400, so an SVG of 820 by 420 with a 10 margin on each side.
  const double height = std::max(200.0, (b.max_x - b.min_x) * scale);
  const auto sx = [&](const QPointF& p) {
    return QString::number((p.y() - b.min_y) * scale + 10, 'f', 1);
  };
  // SVG y grows downwards, so northing is measured from the top; this is what puts north up.
  const auto sy = [&](const QPointF& p) {
    return QString::number((b.max_x - p.x()) * scale + 10, 'f', 1);
  };
  const auto points = [&](const Vertices& v) {
    QStringList s;
    for (const QPointF& p : v) s << sx(p) + u',' + sy(p);
    return s.join(u' ');
  };
  QString svg = QStringLiteral(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                    "viewBox=\"0 0 %1 %2\">\n")
                    .arg(width + 20)
                    .arg(height + 20);
  for (int i : parcels) {
    const Parcel& p = report.parcels[i];
    for (const Vertices& ring : p.outline) {
      svg += QStringLiteral(
                 "<polygon points=\"%1\" fill=\"#f4f1e8\" stroke=\"#444\" stroke-width=\"0.8\"/>\n")
                 .arg(points(ring));
    }
    if (!p.outline.empty()) {
      QPointF c;
      for (const QPointF& v : p.outline.front()) c += v;
      // The label sits at the mean of the first ring's vertices, and a ring that repeats its first
      // point counts that point twice.
      c /= double(p.outline.front().size());
      svg += QStringLiteral(
                 "<text x=\"%1\" y=\"%2\" font-size=\"10\" text-anchor=\"middle\">%3</text>\n")
                 .arg(sx(c), sy(c), Esc(p.parcel));
    }
  }
  for (const Piece* piece : pieces) {
    svg +=
        QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\"/>\n")
            .arg(points(piece->line), TypeColour(piece->type));
  }
  for (const Numbered* n : findings) {
    // Findings without a marker are not drawn, but they still appear in the parcel tables.
    if (!n->finding->marker) continue;
    const QPointF& m = *n->finding->marker;
    svg +=
        QStringLiteral(
            "<circle cx=\"%1\" cy=\"%2\" r=\"5\" fill=\"none\" stroke=\"#e00\" stroke-width=\"2\">"
            "<title>%3 %4</title></circle>\n")
            .arg(sx(m), sy(m), QString::number(n->id), Esc(RuleText(n->finding->kind)));
  }
  return svg + QStringLiteral("</svg>\n");
}

QString FindingsTable(const std::vector<const Numbered*>& findings) {
  QString html = QStringLiteral("<table>\n") +
                 Row({QStringLiteral("No"), QStringLiteral("Kural"), QStringLiteral("Ada"),
                      QStringLiteral("Parsel"), QStringLiteral("Değer"), QStringLiteral("Ayrıntı"),
                      QStringLiteral("Kaynak")},
                     true);
  for (const Numbered* n : findings) {
    const Finding& f = *n->finding;
    html += Row({QString::number(n->id), Esc(RuleText(f.kind)), Esc(f.block), Esc(f.parcel),
                 Esc(ValueForReader(f)), Esc(f.detail), Esc(f.source)});
  }
  return html + QStringLiteral("</table>\n");
}

QString ToleranceInputs(const Parcel& p) {
  if (!p.tolerance) return QStringLiteral("hesaplanamadı (tapu alanı veya ölçek yok)");
  // A parcel counts as settled only when settled is exactly 1; a missing value is shown with the
  // formula for areas that are not settled.
  const bool settled = p.settled && *p.settled == 1;
  return QStringLiteral("%1 m² (%2; ölçek 1/%3, tapu alanı %4 m²)")
      .arg(TurkishNumber(*p.tolerance, 2),
           settled ? QStringLiteral("meskun: 0,013·√(ölçek·alan) + 0,0003·alan")
                   : QStringLiteral("meskun değil: 0,0004·ölçek·√alan + 0,0003·alan"),
           TurkishNumber(p.scale.value_or(0), 0), Comma(p.register_area));
}

QString ParcelSection(const Parcel& p, const std::vector<const Numbered*>& findings,
                      bool several_neighbourhoods) {
  // The heading carries the anchor p<id>, and its label names the neighbourhood only when the
  // project spans several.
  QString html = QStringLiteral("<h3 id=\"p%1\">Parsel %2</h3>\n<table>\n")
                     .arg(p.id)
                     .arg(Esc(ParcelLabel(p, several_neighbourhoods)));
  const auto line = [&](const QString& caption, const QString& value) {
    html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(caption, value);
  };
  line(QStringLiteral("Eski parsel"), p.old_block.isEmpty() && p.old_parcel.isEmpty()
                                          ? QString()
                                          : Esc(p.old_block + u'/' + p.old_parcel));
  line(QStringLiteral("Pafta"), Esc(p.sheet));
  line(QStringLiteral("Tapu alanı"), Comma(p.register_area));
  line(QStringLiteral("Yeni alan"), Comma(p.area));
  line(QStringLiteral("Fark"), Comma(p.difference));
  line(QStringLiteral("Ölçek"),
       p.scale ? QStringLiteral("1/") + TurkishNumber(*p.scale, 0) : QString());
  line(
      QStringLiteral("Meskun"),
      p.settled ? (*p.settled == 1 ? QStringLiteral("Evet") : QStringLiteral("Hayır")) : QString());
  line(QStringLiteral("Tecviz"), Esc(ToleranceInputs(p)));
  line(QStringLiteral("Karar"),
       p.verdict.isEmpty() ? QString()
                           : QStringLiteral("<span class=\"%1\">%2</span>")
                                 .arg(p.verdict == text::kOutside ? QStringLiteral("DISINDA")
                                                                  : QStringLiteral("ICINDE"),
                                      Esc(p.verdict)));
  line(QStringLiteral("Malikler"), Esc(p.owners.join(QStringLiteral(", "))));
  line(QStringLiteral("Çizimde"),
       p.outline.empty() ? QStringLiteral("YOK") : QStringLiteral("var"));
  html += QStringLiteral("</table>\n");
  if (!p.neighbours.empty()) {
    html +=
        QStringLiteral("<table>\n") +
        Row({QStringLiteral("Komşu"), QStringLiteral("Yön"), QStringLiteral("Sınır Tipi")}, true);
    for (const Neighbour& n : p.neighbours)
      html += Row({Esc(n.name), Esc(n.direction), Esc(n.type)});
    html += QStringLiteral("</table>\n");
  }
  if (!findings.empty()) html += FindingsTable(findings);
  return html;
}

/// Writes index.html and the block pages into `out`, one page at a time. \returns the whole
/// report without maps as one HTML body when `whole` is asked for (the PDF), else nothing.
QString WritePages(const Report& report, const std::vector<Numbered>& numbered, const QDir& out,
                   bool whole, const QString& planted) {
  // Parcels and blocks by neighbourhood as well: their numbers repeat between neighbourhoods.
  const auto key = [](const QString& neighbourhood, const QString& block, const QString& parcel) {
    // Joins the parts with a control character, so that ("1","23","4") and ("12","3","4") do not
    // produce the same key.
    return neighbourhood + QChar(0x1f) + block + QChar(0x1f) + parcel;
  };
  const bool several = report.SeveralNeighbourhoods();
  QHash<QString, std::vector<const Numbered*>> by_parcel;
  std::vector<const Numbered*> unplaced;
  std::array<int, kFindingKinds> placed_count{};
  std::array<int, kFindingKinds> unplaced_count{};
  for (const Numbered& n : numbered) {
    if (n.placed) {
      // Placed findings are grouped by their parcel's key; unplaced ones have no parcel and are
      // listed apart.
      by_parcel[key(n.finding->neighbourhood, n.finding->block, n.finding->parcel)].push_back(&n);
      ++placed_count[static_cast<int>(n.finding->kind)];
    } else {
      unplaced.push_back(&n);
      ++unplaced_count[static_cast<int>(n.finding->kind)];
    }
  }
  const auto blocks = report.Blocks();
  QHash<int, int> block_of_number;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (int i : blocks[b].second) {
      // Maps each YPARSEL number to its block's index. Numbers of 0 or below are not mapped, so a
      // piece whose owner is empty or not a number, which toInt turns into 0, never lands on a
      // map.
      if (report.parcels[i].number > 0) block_of_number.insert(report.parcels[i].number, int(b));
    }
  }
  QHash<int, std::vector<const Piece*>> pieces_of_block;
  for (const Piece& piece : report.pieces) {
    const auto it = block_of_number.constFind(piece.owner.toInt());
    if (it != block_of_number.constEnd()) pieces_of_block[it.value()].push_back(&piece);
  }

  int outside = 0, inside = 0, undecided = 0;
  for (const Parcel& p : report.parcels) {
    // Parcels whose verdict is neither kOutside nor kInside, empty included, are counted as
    // undecided.
    if (p.verdict == text::kOutside)
      ++outside;
    else if (p.verdict == text::kInside)
      ++inside;
    else
      ++undecided;
  }
  QString summary;
  if (!report.gaps.isEmpty()) {
    summary +=
        QStringLiteral("<div class=\"eksik\"><strong>%1</strong><ul>\n").arg(text::kIncomplete);
    for (const QString& gap : report.gaps) summary += QStringLiteral("<li>%1</li>\n").arg(Esc(gap));
    summary += QStringLiteral("</ul></div>\n");
  }
  summary += QStringLiteral("<h2>%1</h2>\n<table>\n").arg(text::kSummary);
  const auto line = [&](const QString& caption, const QString& value) {
    summary += QStringLiteral("<tr><th>%1</th><td class=\"n\">%2</td></tr>\n").arg(caption, value);
  };
  line(QStringLiteral("Proje"), Esc(report.project));
  line(QStringLiteral("Çizim"), Esc(report.drawing));
  line(QStringLiteral("Yazılan ada"), QString::number(report.blocks));
  line(QStringLiteral("Yazılan parsel"), QString::number(report.parcels_written));
  line(QStringLiteral("Tapu ile eşleşen parsel"), QString::number(report.parcels_matched));
  line(QStringLiteral("Tecviz ") + text::kInside, QString::number(inside));
  line(QStringLiteral("Tecviz ") + text::kOutside, QString::number(outside));
  line(QStringLiteral("Tecviz hesaplanamayan"), QString::number(undecided));
  // The summary counts take in unplaced findings too, so they match the totals of the findings
  // table below.
  line(QStringLiteral("Tanımsız sınır tipi"),
       QString::number(placed_count[int(FindingKind::UndefinedType)] +
                       unplaced_count[int(FindingKind::UndefinedType)]));
  line(QStringLiteral("Kapsanmayan kenar"),
       QString::number(placed_count[int(FindingKind::UncoveredEdge)] +
                       unplaced_count[int(FindingKind::UncoveredEdge)]));
  line(QStringLiteral("Parselinin dışındaki bina"),
       QString::number(placed_count[int(FindingKind::BuildingOutside)] +
                       unplaced_count[int(FindingKind::BuildingOutside)]));
  summary += QStringLiteral("</table>\n<h2>%1</h2>\n<table>\n").arg(text::kFindings);
  summary += Row({QStringLiteral("Kural"), QStringLiteral("Parsellerde"),
                  QStringLiteral("Rapora alınamayan"), QStringLiteral("Toplam")},
                 true);
  int total_placed = 0, total_unplaced = 0;
  for (int k = 0; k < kFindingKinds; ++k) {
    total_placed += placed_count[k];
    total_unplaced += unplaced_count[k];
    summary += Row({Esc(RuleText(FindingKind(k))), QString::number(placed_count[k]),
                    QString::number(unplaced_count[k]),
                    QString::number(placed_count[k] + unplaced_count[k])});
  }
  summary += Row({QStringLiteral("<strong>Toplam</strong>"), QString::number(total_placed),
                  QString::number(total_unplaced), QString::number(total_placed + total_unplaced)});
  summary += QStringLiteral("</table>\n");

  QString block_list =
      QStringLiteral("<h2>Adalar</h2>\n<table>\n") +
      Row({QStringLiteral("Ada"), QStringLiteral("Parsel"), QStringLiteral("Bulgu")}, true);
  QString whole_blocks;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto& [number, parcels] = blocks[b];
    // "101", or "101 (CUMHURİYET)" where the project spans several neighbourhoods.
    const Parcel& first = report.parcels[parcels.front()];
    const QString block =
        several ? QStringLiteral("%1 (%2)").arg(
                      number, NeighbourhoodLabel(first.neighbourhood, first.neighbourhood_name))
                : number;
    QString body = QStringLiteral("<p><a href=\"index.html\">%1</a></p>\n<h1>Ada %2</h1>\n")
                       .arg(text::kTitle, Esc(block));
    std::vector<const Numbered*> block_findings;
    QString sections;
    for (int i : parcels) {
      const Parcel& p = report.parcels[i];
      // A parcel without findings gets an empty list. The returned copy stays alive for the loop
      // body because it is bound to a const reference.
      const auto& f = by_parcel.value(key(p.neighbourhood, p.block, p.parcel));
      block_findings.insert(block_findings.end(), f.begin(), f.end());
      sections += ParcelSection(p, f, several);
    }
    // The map takes all of the block's findings, gathered from its parcels in parcel order.
    body += BlockMap(report, parcels, pieces_of_block.value(int(b)), block_findings) + sections;
    WriteFile(out.filePath(BlockFile(int(b))), Page(QStringLiteral("Ada ") + block, body).toUtf8());
    // The PDF body repeats the parcel sections without the SVG maps.
    if (whole) whole_blocks += QStringLiteral("<h2>Ada %1</h2>\n").arg(Esc(block)) + sections;
    block_list += Row({QStringLiteral("<a href=\"%1\">%2</a>").arg(BlockFile(int(b)), Esc(block)),
                       QString::number(parcels.size()), QString::number(block_findings.size())});
  }
  block_list += QStringLiteral("</table>\n");

  QString omitted = QStringLiteral("<h2 id=\"alinamayanlar\">%1</h2>\n").arg(text::kNotIncluded);
  // "Yok" appears only when there are neither omissions nor unplaced findings.
  if (report.omissions.empty() && unplaced.empty()) {
    omitted += QStringLiteral("<p>Yok.</p>\n");
  }
  if (report.omissions.empty()) {
  } else {
    omitted += QStringLiteral("<table>\n") +
               Row({QStringLiteral("Ne"), QStringLiteral("Ad"), QStringLiteral("Neden")}, true);
    for (const Omission& o : report.omissions)
      omitted += Row({Esc(o.what), Esc(o.name), Esc(o.reason)});
    omitted += QStringLiteral("</table>\n");
  }
  if (!unplaced.empty()) {
    omitted += QStringLiteral("<p>Parseli bulunamayan bulgular (%1):</p>\n").arg(unplaced.size()) +
               FindingsTable(unplaced);
  }

  const QString head = QStringLiteral("<h1>%1</h1>\n").arg(text::kTitle);
  WriteFile(out.filePath(QStringLiteral("index.html")),
            Page(text::kTitle, head + summary + planted + block_list + omitted).toUtf8());
  // The PDF body has no block list, with its links, and no planted-fault table; index.html has
  // both.
  return whole ? head + summary + omitted + whole_blocks : QString();
}

/// The findings compared with the faults planted in a sample project, kind by kind; empty
/// without a list of planted faults.
QString PlantedTable(const Report& report, const QString& path) {
  // A missing path or a path that is not a file gives no table rather than an error.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
  const auto tallies = CompareFindings(ReadListedFindings(path), ListFindings(report));
  QString html =
      QStringLiteral("<h2>%1</h2>\n<p>%2</p>\n<table>\n")
          .arg(text::kPlantedFaults, Esc(text::kPlantedNote.arg(QFileInfo(path).fileName())));
  html += Row({QStringLiteral("Tür"), QStringLiteral("Yerleştirilen"), QStringLiteral("Bulunan"),
               QStringLiteral("Kaçırılan"), QStringLiteral("Fazla")},
              true);
  for (const KindTally& t : tallies) {
    html += Row({Esc(t.kind), QString::number(t.planted), QString::number(t.found),
                 QString::number(t.missed), QString::number(t.extra)});
  }
  return html + QStringLiteral("</table>\n");
}

void WritePdf(const QString& html, const QString& path) {
  // QPdfWriter and QTextDocument printing need a QGuiApplication; without one the call throws this
  // message.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw Error(QStringLiteral("PDF yazmak için grafik uygulaması gerekir"));
  }
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setTitle(text::kTitle);
  writer.setCreator(QStringLiteral("parvex"));
  QTextDocument document;
  document.setHtml(Page(text::kTitle, html));
  document.print(&writer);
  // Success is judged by the file existing and being non-empty.
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
    throw Error(QStringLiteral("%1 yazılamadı").arg(path));
  }
}

}  // namespace

void WriteReport(const Report& report, const QString& dir, const WriteOptions& options) {
  const QFileInfo target(dir);
  // The target must not exist, so that a report never writes into another folder.
  if (target.exists()) throw BadInput(text::kOutExists.arg(target.absoluteFilePath()));
  const QString parent = target.absolutePath();
  if (!QFileInfo(parent).isDir()) {
    throw BadInput(
        text::kOutUnwritable.arg(target.absoluteFilePath(), QStringLiteral("üst klasör yok")));
  }
  // Clears staging folders left by earlier runs before a new one is created next to them.
  RemoveStaleStagingFolders(QDir(parent), QLatin1String(kStagingPrefix),
                            QLatin1String(kStagingOwner));
  // The staging folder sits in the target's own parent folder, so the final rename stays within
  // one file system.
  QTemporaryDir temporary(parent + QLatin1Char('/') + QLatin1String(kStagingPrefix) +
                          target.fileName() + QStringLiteral("-XXXXXX"));
  if (!temporary.isValid()) {
    throw BadInput(text::kOutUnwritable.arg(target.absoluteFilePath(), temporary.errorString()));
  }
  StagingOwner owner(temporary.path(), QLatin1String(kStagingOwner));
  const QDir out(temporary.path());
  const auto numbered = NumberFindings(report);
  WriteGeoPackage(numbered, out.filePath(QStringLiteral("bulgular.gpkg")), options.crs);
  WriteGisProject(out, options);
  WriteCsv(numbered, out.filePath(QStringLiteral("bulgular.csv")));
  const QString whole =
      WritePages(report, numbered, out, options.pdf, PlantedTable(report, options.planted_faults));
  if (options.pdf) WritePdf(whole, out.filePath(QStringLiteral("rapor.pdf")));
  // Adds read and traverse rights for group and others, since QTemporaryDir creates the folder
  // readable by its owner only.
  QFile::setPermissions(temporary.path(), QFile::permissions(temporary.path()) | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // The lock file is removed before the rename, so the finished report does not contain it.
  owner.RemoveOwnerFile();
  // Checked again, because the target may have appeared while the report was being written; the
  // rename also fails when it exists.
  if (QFileInfo::exists(dir) || !QDir().rename(temporary.path(), target.absoluteFilePath())) {
    throw BadInput(text::kOutExists.arg(target.absoluteFilePath()));
  }
  // Auto-removal is turned off only after a successful rename. On any earlier throw, the staging
  // folder is deleted.
  temporary.setAutoRemove(false);
}

}  // namespace parvex::report
