/*
 * Writes a zipped QGIS project that shows the feature tables of GeoPackage files as layers in
 * named groups. WriteQgisProject runs ReadLayers once per group file and then makes layer ids
 * unique across all files. ReadLayers reads each table's geometry type, extent, reference system
 * and default style through GDAL SQL queries. ProjectReference picks the project's system, and
 * ProjectXml writes the project document with a starting view framed on the groups marked for it.
 * WriteZip then stores that document as the archive's single .qgs entry.
 */
#include "report/QgisProject.h"

#include <cpl_conv.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "common/Error.h"
#include "report/ReportTexts.h"

namespace parvex::report {

namespace {

// Starts inverted, with infinite minima and negative infinite maxima, so it is empty until Add is
// called. Adding an empty extent changes nothing.
struct Extent {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void Add(const Extent& other) {
    min_x = std::min(min_x, other.min_x);
    min_y = std::min(min_y, other.min_y);
    max_x = std::max(max_x, other.max_x);
    max_y = std::max(max_y, other.max_y);
  }
  bool IsEmpty() const { return min_x > max_x || min_y > max_y; }
};

/// A layer of the project: a table or view of a GeoPackage.
struct Layer {
  // Made unique across the whole project by WriteQgisProject after reading.
  QString id;
  QString table;
  QString source;    ///< the data source, relative to the project's folder
  QString geometry;  ///< the geometry type name `gpkg_geometry_columns` gives
  std::optional<Extent> extent;
  // Null when GDAL gives the layer's system no reference. Each layer owns its own clone.
  std::unique_ptr<OGRSpatialReference> reference;
  QString qml;  ///< the default style, empty for none
};

// frames says whether the group's layer extents decide the project's starting view.
struct Group {
  QString name;
  bool frames;
  std::vector<Layer> layers;
};

/// QGIS's name of a GeoPackage geometry type; empty for a mixed or unknown one.
QString WkbType(const QString& geometry) {
  // The lookup ignores case, so "polygon" gives Polygon. A type such as GEOMETRY, which is not in
  // the table, gives an empty string and the layer is skipped.
  static const QHash<QString, QString> kTypes = {
      {QStringLiteral("POINT"), QStringLiteral("Point")},
      {QStringLiteral("MULTIPOINT"), QStringLiteral("MultiPoint")},
      {QStringLiteral("LINESTRING"), QStringLiteral("LineString")},
      {QStringLiteral("MULTILINESTRING"), QStringLiteral("MultiLineString")},
      {QStringLiteral("POLYGON"), QStringLiteral("Polygon")},
      {QStringLiteral("MULTIPOLYGON"), QStringLiteral("MultiPolygon")},
      {QStringLiteral("CURVEPOLYGON"), QStringLiteral("CurvePolygon")},
      {QStringLiteral("MULTISURFACE"), QStringLiteral("MultiSurface")},
  };
  return kTypes.value(geometry.toUpper());
}

/// The kind of geometry QGIS draws a type as.
QString GeometryKind(const QString& wkb_type) {
  // Order matters: MultiPoint gives Point, MultiLineString gives Line, and CurvePolygon and
  // MultiSurface fall through to Polygon.
  if (wkb_type.contains(QLatin1String("Point"))) return QStringLiteral("Point");
  if (wkb_type.contains(QLatin1String("Line"))) return QStringLiteral("Line");
  return QStringLiteral("Polygon");
}

// Lets a unique_ptr close a GDAL dataset with GDALClose when it goes out of scope.
struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

/// The rows of an SQL query on `dataset`, released when done.
class Rows {
 public:
  // ExecuteSQL may return null, which operator bool reports. The result set is released through
  // the same dataset, so a Rows must not outlive it. Copying is deleted so that the set is
  // released once.
  Rows(GDALDataset& dataset, const char* sql)
      : dataset_(dataset), rows_(dataset.ExecuteSQL(sql, nullptr, nullptr)) {}
  ~Rows() {
    if (rows_) dataset_.ReleaseResultSet(rows_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  OGRLayer* operator->() const { return rows_; }
  OGRLayer& operator*() const { return *rows_; }
  explicit operator bool() const { return rows_ != nullptr; }

 private:
  GDALDataset& dataset_;
  OGRLayer* rows_;
};

/// An identifier for a layer id: letters, digits and "_" only.
QString IdPart(const QString& text) {
  QString id;
  // Every character that is not an ASCII letter or digit becomes "_", so "Ada-1ş" gives "Ada_1_".
  for (const QChar c : text) id += c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar(u'_');
  return id;
}

std::vector<Layer> ReadLayers(const QString& file, const QDir& project_folder) {
  static std::once_flag registered;
  // GDAL's drivers are registered once per process, even when several threads get here at once.
  std::call_once(registered, [] { GDALAllRegister(); });
  // Only the GPKG driver may open the file, so any other format fails at the check below.
  const char* const drivers[] = {"GPKG", nullptr};
  std::unique_ptr<GDALDataset, DatasetCloser> dataset(GDALDataset::FromHandle(GDALOpenEx(
      file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
  if (!dataset) {
    throw Error(text::kFileUnreadable.arg(file, QString::fromUtf8(CPLGetLastErrorMsg())));
  }
  QHash<QString, QString> styles;
  {
    Rows has_styles(*dataset,
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'layer_styles'");
    // The layer_styles table is queried only if it exists, so a GeoPackage without styles raises
    // no SQL error. The test needs a returned row, and the unique_ptr deletes that feature.
    const bool found = has_styles && std::unique_ptr<OGRFeature>(has_styles->GetNextFeature());
    if (found) {
      Rows rows(*dataset,
                "SELECT f_table_name, styleQML FROM layer_styles WHERE useAsDefault ORDER BY id");
      if (rows) {
        // The newest default style of a table, as QGIS takes it.
        for (auto& row : *rows) {
          // QHash::insert replaces an earlier entry, so with ORDER BY id the highest id of a table
          // remains.
          styles.insert(QString::fromUtf8(row->GetFieldAsString(0)),
                        QString::fromUtf8(row->GetFieldAsString(1)));
        }
      }
    }
  }
  // With the project in /p, /p/data/a.gpkg gives ./data/a.gpkg and /q/a.gpkg gives ../q/a.gpkg.
  QString relative = project_folder.relativeFilePath(QFileInfo(file).absoluteFilePath());
  if (!relative.startsWith(QLatin1String("../"))) relative = QStringLiteral("./") + relative;
  // completeBaseName keeps inner dots, so parsel.v2.gpkg gives the prefix parsel_v2.
  const QString prefix = IdPart(QFileInfo(file).completeBaseName());

  // Holds a layer with its srs_id until the references are read.
  struct Listed {
    Layer layer;
    int srs_id;
  };
  std::vector<Listed> listed;
  // Every layer of one system has that system's reference, read once: through a table where the
  // system has one, since GDAL opens a view by running its query.
  std::map<int, std::pair<QString, bool>> reference_source;  // srs_id: layer, is a table
  {
    // Only feature tables are listed, in gpkg_contents order. The last column is 1 for a real
    // table and 0 for a view.
    Rows rows(*dataset,
              "SELECT c.table_name, g.geometry_type_name, c.min_x, c.min_y, c.max_x, c.max_y, "
              "g.srs_id, EXISTS (SELECT 1 FROM sqlite_master m WHERE m.type = 'table' AND "
              "m.name = c.table_name) FROM gpkg_contents c JOIN gpkg_geometry_columns g ON "
              "g.table_name = c.table_name WHERE c.data_type = 'features' ORDER BY c.rowid");
    if (!rows) {
      throw Error(text::kFileUnreadable.arg(file, QString::fromUtf8(CPLGetLastErrorMsg())));
    }
    for (auto& row : *rows) {
      Listed entry;
      Layer& layer = entry.layer;
      layer.table = QString::fromUtf8(row->GetFieldAsString(0));
      entry.srs_id = row->GetFieldAsInteger(6);
      const bool table = row->GetFieldAsInteger(7) != 0;
      // The first layer of a system becomes its source. A later layer replaces it only when it is
      // a table and the current source is a view. This happens before the mixed-geometry check, so
      // a skipped layer may still serve as a source.
      const auto source = reference_source.find(entry.srs_id);
      if (source == reference_source.end())
        reference_source.emplace(entry.srs_id, std::pair(layer.table, table));
      else if (table && !source->second.second)
        source->second = {layer.table, true};
      layer.geometry = WkbType(QString::fromUtf8(row->GetFieldAsString(1)));
      if (layer.geometry.isEmpty()) continue;  // mixed geometry
      // Without bounds in gpkg_contents, a layer has no extent and adds nothing to the frame.
      if (!row->IsFieldNull(2) && !row->IsFieldNull(5)) {
        layer.extent = Extent{row->GetFieldAsDouble(2), row->GetFieldAsDouble(3),
                              row->GetFieldAsDouble(4), row->GetFieldAsDouble(5)};
      }
      // For example, prefix parsel_v2 and table Parseller give parsel_v2_Parseller. Clashes across
      // files are resolved in WriteQgisProject.
      layer.id = prefix + QLatin1Char('_') + IdPart(layer.table);
      // The source is in the OGR provider's form: path, then "|layername=" and the table.
      layer.source = relative + QStringLiteral("|layername=") + layer.table;
      layer.qml = styles.value(layer.table);
      listed.push_back(std::move(entry));
    }
  }
  std::map<int, std::unique_ptr<OGRSpatialReference>> references;
  for (const auto& [srs_id, source] : reference_source) {
    OGRLayer* opened = dataset->GetLayerByName(source.first.toUtf8().constData());
    const OGRSpatialReference* reference = opened ? opened->GetSpatialRef() : nullptr;
    // A null entry is kept when the layer cannot be opened by name or has no spatial reference, so
    // its layers get none.
    references[srs_id].reset(reference ? reference->Clone() : nullptr);
  }
  std::vector<Layer> layers;
  for (Listed& entry : listed) {
    // Each layer receives its own clone, because a unique_ptr can hold only one owner.
    if (const auto& reference = references[entry.srs_id])
      entry.layer.reference.reset(reference->Clone());
    layers.push_back(std::move(entry.layer));
  }
  return layers;
}

/// The reference system the project declares: `crs`, or the undefined Cartesian one in metres
/// that GDAL gives the GeoPackages declaring none.
std::unique_ptr<OGRSpatialReference> ProjectReference(const QString& crs,
                                                      const std::vector<Group>& groups) {
  // With no crs given, the first layer with a reference, in group order, sets the project's
  // system.
  if (crs.isEmpty()) {
    for (const Group& group : groups) {
      for (const Layer& layer : group.layers) {
        if (layer.reference) return std::unique_ptr<OGRSpatialReference>(layer.reference->Clone());
      }
    }
  }
  auto reference = std::make_unique<OGRSpatialReference>();
  if (crs.isEmpty()) {
    // Reached only when crs is empty and no layer has a reference.
    reference->SetLocalCS("Undefined Cartesian SRS");
    reference->SetLinearUnits(SRS_UL_METER, 1.0);
  } else if (reference->SetFromUserInput(crs.toUtf8().constData()) != OGRERR_NONE) {
    // SetFromUserInput takes forms such as "EPSG:4326" or WKT; anything it rejects stops the
    // project.
    throw Error(text::kUnknownCrs.arg(crs));
  }
  return reference;
}

/// A reference system as QGIS writes it (`spatialrefsys`).
void WriteReference(QXmlStreamWriter& xml, const OGRSpatialReference* reference) {
  xml.writeStartElement(QStringLiteral("spatialrefsys"));
  // A null reference leaves every field empty, srid "0" and geographicflag false.
  QString wkt, proj4, authid, srid = QStringLiteral("0"), description;
  bool geographic = false;
  if (reference) {
    char* exported = nullptr;
    const char* const options[] = {"FORMAT=WKT2_2018", nullptr};
    if (reference->exportToWkt(&exported, options) == OGRERR_NONE && exported)
      wkt = QString::fromUtf8(exported);
    // GDAL allocates the exported strings, so each one is freed with CPLFree. The pointer is reset
    // before it is reused.
    CPLFree(exported);
    exported = nullptr;
    // PROJ.4 text is skipped for a local system.
    if (!reference->IsLocal() && reference->exportToProj4(&exported) == OGRERR_NONE && exported)
      proj4 = QString::fromUtf8(exported).trimmed();
    CPLFree(exported);
    const char* authority = reference->GetAuthorityName(nullptr);
    const char* code = reference->GetAuthorityCode(nullptr);
    // authid and srid are filled only for EPSG codes; other authorities leave them empty and "0".
    if (authority && code && QByteArray(authority) == "EPSG") {
      authid = QStringLiteral("EPSG:") + QString::fromLatin1(code);
      srid = QString::fromLatin1(code);
    }
    if (const char* name = reference->GetName()) description = QString::fromUtf8(name);
    geographic = reference->IsGeographic();
  }
  xml.writeTextElement(QStringLiteral("wkt"), wkt);
  xml.writeTextElement(QStringLiteral("proj4"), proj4);
  xml.writeTextElement(QStringLiteral("srsid"), QStringLiteral("0"));
  xml.writeTextElement(QStringLiteral("srid"), srid);
  xml.writeTextElement(QStringLiteral("authid"), authid);
  xml.writeTextElement(QStringLiteral("description"), description);
  xml.writeTextElement(QStringLiteral("projectionacronym"), QString());
  xml.writeTextElement(QStringLiteral("ellipsoidacronym"), QString());
  xml.writeTextElement(QStringLiteral("geographicflag"),
                       geographic ? QStringLiteral("true") : QStringLiteral("false"));
  xml.writeEndElement();
}

void WriteExtent(QXmlStreamWriter& xml, const QString& element, const Extent& extent) {
  xml.writeStartElement(element);
  // 17 significant digits let a double be read back unchanged.
  xml.writeTextElement(QStringLiteral("xmin"), QString::number(extent.min_x, 'g', 17));
  xml.writeTextElement(QStringLiteral("ymin"), QString::number(extent.min_y, 'g', 17));
  xml.writeTextElement(QStringLiteral("xmax"), QString::number(extent.max_x, 'g', 17));
  xml.writeTextElement(QStringLiteral("ymax"), QString::number(extent.max_y, 'g', 17));
  xml.writeEndElement();
}

/// Copies the renderer and labeling of a style document (QML) into the open `maplayer` element.
void CopyStyle(QXmlStreamWriter& xml, const QString& qml) {
  QXmlStreamReader style(qml);
  int depth = 0;
  while (!style.atEnd()) {
    const QXmlStreamReader::TokenType token = style.readNext();
    // The root element, a QML file's qgis element, is skipped, and the loop stops at its end. Only
    // the root's children are copied into maplayer, and tokens before the root are never written.
    if (token == QXmlStreamReader::StartElement && ++depth == 1) continue;  // the document's root
    if (token == QXmlStreamReader::EndElement && --depth == 0) break;
    if (depth >= 1) xml.writeCurrentToken(style);
  }
}

/// Whether a style document (QML) labels the features.
bool Labels(const QString& qml) {
  QXmlStreamReader style(qml);
  while (!style.atEnd()) {
    // Only the first start element, the root, is checked. An empty or unparsable document gives
    // false.
    if (style.readNext() == QXmlStreamReader::StartElement)
      return style.attributes().value(QLatin1String("labelsEnabled")) == QLatin1String("1");
  }
  return false;
}

// The root's labelsEnabled attribute is lost by CopyStyle, so it is read separately with Labels.
// The style's elements follow provider inside maplayer.
void WriteLayer(QXmlStreamWriter& xml, const Layer& layer) {
  xml.writeStartElement(QStringLiteral("maplayer"));
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("vector"));
  xml.writeAttribute(QStringLiteral("geometry"), GeometryKind(layer.geometry));
  xml.writeAttribute(QStringLiteral("wkbType"), layer.geometry);
  xml.writeAttribute(QStringLiteral("readOnly"), QStringLiteral("0"));
  xml.writeAttribute(QStringLiteral("styleCategories"), QStringLiteral("AllStyleCategories"));
  xml.writeAttribute(QStringLiteral("labelsEnabled"),
                     Labels(layer.qml) ? QStringLiteral("1") : QStringLiteral("0"));
  if (layer.extent) WriteExtent(xml, QStringLiteral("extent"), *layer.extent);
  xml.writeTextElement(QStringLiteral("id"), layer.id);
  xml.writeTextElement(QStringLiteral("datasource"), layer.source);
  xml.writeTextElement(QStringLiteral("layername"), layer.table);
  xml.writeStartElement(QStringLiteral("srs"));
  WriteReference(xml, layer.reference.get());
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("provider"));
  xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
  xml.writeCharacters(QStringLiteral("ogr"));
  xml.writeEndElement();
  if (!layer.qml.isEmpty()) CopyStyle(xml, layer.qml);
  xml.writeEndElement();
}

QByteArray ProjectXml(const QString& title, const std::vector<Group>& groups,
                      const OGRSpatialReference& reference) {
  // The frame covers the extents of the groups marked frames. If that leaves it empty, it covers
  // every layer's extent instead.
  Extent frame;
  for (const Group& group : groups) {
    if (!group.frames) continue;
    for (const Layer& layer : group.layers) {
      if (layer.extent) frame.Add(*layer.extent);
    }
  }
  if (frame.IsEmpty()) {
    for (const Group& group : groups) {
      for (const Layer& layer : group.layers) {
        if (layer.extent) frame.Add(*layer.extent);
      }
    }
  }
  if (!frame.IsEmpty()) {
    // A margin around the drawing, and never a frame of no size.
    const double margin =
        std::max({(frame.max_x - frame.min_x) * 0.05, (frame.max_y - frame.min_y) * 0.05, 10.0});
    frame = {frame.min_x - margin, frame.min_y - margin, frame.max_x + margin,
             frame.max_y + margin};
  }

  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  xml.writeDTD(QStringLiteral("<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>"));
  xml.writeStartElement(QStringLiteral("qgis"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.22.0-Białowieża"));
  xml.writeAttribute(QStringLiteral("projectname"), title);
  xml.writeEmptyElement(QStringLiteral("homePath"));
  xml.writeAttribute(QStringLiteral("path"), QString());
  xml.writeTextElement(QStringLiteral("title"), title);
  xml.writeStartElement(QStringLiteral("projectCrs"));
  WriteReference(xml, &reference);
  xml.writeEndElement();

  // One root group holds one child group per Group, in the given order, and each child holds that
  // group's layers.
  xml.writeStartElement(QStringLiteral("layer-tree-group"));
  for (const Group& group : groups) {
    xml.writeStartElement(QStringLiteral("layer-tree-group"));
    xml.writeAttribute(QStringLiteral("name"), group.name);
    xml.writeAttribute(QStringLiteral("checked"), QStringLiteral("Qt::Checked"));
    xml.writeAttribute(QStringLiteral("expanded"), QStringLiteral("1"));
    for (const Layer& layer : group.layers) {
      xml.writeEmptyElement(QStringLiteral("layer-tree-layer"));
      xml.writeAttribute(QStringLiteral("id"), layer.id);
      xml.writeAttribute(QStringLiteral("name"), layer.table);
      xml.writeAttribute(QStringLiteral("source"), layer.source);
      xml.writeAttribute(QStringLiteral("providerKey"), QStringLiteral("ogr"));
      xml.writeAttribute(QStringLiteral("checked"), QStringLiteral("Qt::Checked"));
      xml.writeAttribute(QStringLiteral("expanded"), QStringLiteral("0"));
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();

  // With no extent anywhere, neither the canvas nor the default view is written.
  if (!frame.IsEmpty()) {
    // The desktop's first view, and the one a project without a window reports.
    xml.writeStartElement(QStringLiteral("mapcanvas"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("theMapCanvas"));
    xml.writeAttribute(QStringLiteral("annotationsVisible"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("units"), QStringLiteral("meters"));
    WriteExtent(xml, QStringLiteral("extent"), frame);
    xml.writeTextElement(QStringLiteral("rotation"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("destinationsrs"));
    WriteReference(xml, &reference);
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("rendermaptile"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ProjectViewSettings"));
    xml.writeAttribute(QStringLiteral("UseProjectScales"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("rotation"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("Scales"));
    xml.writeStartElement(QStringLiteral("DefaultViewExtent"));
    xml.writeAttribute(QStringLiteral("xmin"), QString::number(frame.min_x, 'g', 17));
    xml.writeAttribute(QStringLiteral("ymin"), QString::number(frame.min_y, 'g', 17));
    xml.writeAttribute(QStringLiteral("xmax"), QString::number(frame.max_x, 'g', 17));
    xml.writeAttribute(QStringLiteral("ymax"), QString::number(frame.max_y, 'g', 17));
    WriteReference(xml, &reference);
    xml.writeEndElement();
    xml.writeEndElement();
  }

  // Every layer of every group is written once, in group order. layerorder then repeats the same
  // ids in the same order.
  xml.writeStartElement(QStringLiteral("projectlayers"));
  for (const Group& group : groups) {
    for (const Layer& layer : group.layers) WriteLayer(xml, layer);
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("layerorder"));
  for (const Group& group : groups) {
    for (const Layer& layer : group.layers) {
      xml.writeEmptyElement(QStringLiteral("layer"));
      xml.writeAttribute(QStringLiteral("id"), layer.id);
    }
  }
  xml.writeEndElement();

  // Paths relative to the project's file, its system in use, lengths and areas in the plane of
  // the drawing, in metres.
  xml.writeStartElement(QStringLiteral("properties"));
  // Writes one property as group, then name, then a typed text value.
  const auto property = [&](const QString& group, const QString& name, const QString& type,
                            const QString& value) {
    xml.writeStartElement(group);
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeCharacters(value);
    xml.writeEndElement();
    xml.writeEndElement();
  };
  property(QStringLiteral("Paths"), QStringLiteral("Absolute"), QStringLiteral("bool"),
           QStringLiteral("false"));
  property(QStringLiteral("SpatialRefSys"), QStringLiteral("ProjectionsEnabled"),
           QStringLiteral("int"), QStringLiteral("1"));
  property(QStringLiteral("Measure"), QStringLiteral("Ellipsoid"), QStringLiteral("QString"),
           QStringLiteral("NONE"));
  xml.writeStartElement(QStringLiteral("Measurement"));
  // Distances in metres and areas in square metres, matching the Ellipsoid value NONE above.
  for (const auto& [name, unit] : {std::pair{QStringLiteral("DistanceUnits"), "meters"},
                                   std::pair{QStringLiteral("AreaUnits"), "m2"}}) {
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("QString"));
    xml.writeCharacters(QLatin1String(unit));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();

  xml.writeEndElement();
  // writeEndDocument closes any element still open.
  xml.writeEndDocument();
  return bytes;
}

/// Writes `content` as the only file `name` of the new zip archive `path`.
void WriteZip(const QString& path, const QString& name, const QByteArray& content) {
  const auto fail = [&] {
    // Throws with GDAL's last error message. CPLErrorReset before the first call keeps that
    // message from an earlier failure.
    throw Error(text::kFileUnwritable.arg(path, QString::fromUtf8(CPLGetLastErrorMsg())));
  };
  CPLErrorReset();
  void* zip = CPLCreateZip(path.toUtf8().constData(), nullptr);
  if (!zip) fail();
  bool written = CPLCreateFileInZip(zip, name.toUtf8().constData(), nullptr) == CE_None;
  written = written && CPLWriteFileInZip(zip, content.constData(),
                                         static_cast<int>(content.size())) == CE_None;
  // The entry and the archive are closed even after a failed write. A failure at any step leaves
  // written false and ends in the error.
  written = CPLCloseFileInZip(zip) == CE_None && written;
  written = CPLCloseZip(zip) == CE_None && written;
  if (!written) fail();
}

}  // namespace

void WriteQgisProject(const QString& path, const std::vector<ProjectGroup>& groups,
                      const QString& crs) {
  const QFileInfo project(path);
  // The project's absolute folder is the base for every layer's relative path.
  const QDir folder = project.absoluteDir();
  std::vector<Group> read;
  QSet<QString> ids;
  for (const ProjectGroup& group : groups) {
    // An unreadable GeoPackage or failed query throws here, before any file is written.
    read.push_back({group.name, group.frames, ReadLayers(group.file, folder)});
    for (Layer& layer : read.back().layers) {
      const QString base = layer.id;
      // A clashing id gets the first free suffix from 2 up: a second a_b becomes a_b_2 and a third
      // becomes a_b_3.
      for (int k = 2; ids.contains(layer.id); ++k) layer.id = base + QStringLiteral("_%1").arg(k);
      ids.insert(layer.id);
    }
  }
  const auto reference = ProjectReference(crs, read);
  // For the path out/proje.qgz, the archive holds proje.qgs and the project's title is proje.
  WriteZip(project.absoluteFilePath(), project.completeBaseName() + QStringLiteral(".qgs"),
           ProjectXml(project.completeBaseName(), read, *reference));
}

}  // namespace parvex::report
