/*
 * Imports the features of one layer of a GDAL vector source into a Document as named objects.
 * ImportFeatures parses the name template first, opens the file and hands over to Import. Import
 * picks the source layer, resolves each template field to a field index and checks the coordinate
 * system. It then reads every feature, building its name from the pieces and splitting its
 * geometry into parts. All objects are gathered before any is added, so a Problem thrown midway
 * leaves the document unchanged, and each Problem is rethrown as a FileError naming the path.
 */
#include "drawing/formats/FeatureImport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing {

using formats::Problem;

namespace {

/// A piece of a name template: literal text, or the field whose value stands there.
struct TemplatePiece {
  // Literal text, or, when field is true, the field's name trimmed of spaces.
  QString text;
  bool field = false;
};

// Splits a template from left to right: a '{' starts a field that runs to the next '}', and every
// other character adds to the literal text. "{ADA}/{PARSEL}" gives field ADA, literal "/", field
// PARSEL, and "{ A }" gives field A. A stray '}', an unclosed '{', an empty field or a '{' inside
// one ("{a{b}") throws FileError. Adjacent literal characters stay one piece, and an empty
// template yields no pieces.
std::vector<TemplatePiece> ParseTemplate(const QString& name_template) {
  std::vector<TemplatePiece> pieces;
  QString literal;
  for (qsizetype i = 0; i < name_template.size(); ++i) {
    const QChar c = name_template[i];
    if (c == QLatin1Char('}'))
      throw FileError(
          QStringLiteral("the name template '%1' has a '}' without its '{'").arg(name_template));
    if (c != QLatin1Char('{')) {
      literal += c;
      continue;
    }
    const qsizetype end = name_template.indexOf(QLatin1Char('}'), i + 1);
    if (end < 0)
      throw FileError(
          QStringLiteral("the name template '%1' has a '{' without its '}'").arg(name_template));
    const QString field = name_template.mid(i + 1, end - i - 1).trimmed();
    if (field.isEmpty() || field.contains(QLatin1Char('{')))
      throw FileError(QStringLiteral("the name template '%1' names no field between '{' and '}'")
                          .arg(name_template));
    // The literal gathered so far is emitted before the field, and std::exchange resets it to
    // empty.
    if (!literal.isEmpty()) pieces.push_back({std::exchange(literal, {}), false});
    pieces.push_back({field, true});
    // Resumes after the '}', because the loop's ++i steps past it.
    i = end;
  }
  if (!literal.isEmpty()) pieces.push_back({literal, false});
  return pieces;
}

/// A field's value as the name takes it: a whole number without decimals, text trimmed.
QString FieldText(const OGRFeature& feature, int index) {
  // An unset or null field gives an empty string, which Import treats as a missing value.
  if (!feature.IsFieldSetAndNotNull(index)) return {};
  const OGRFieldDefn* defn = feature.GetFieldDefnRef(index);
  if (defn->GetType() == OFTReal) {
    const double value = feature.GetFieldAsDouble(index);
    // A whole real prints without decimals, so 12.0 gives "12" while 12.5 falls through to GDAL's
    // string form. The 1e15 bound keeps the value inside long long and well within the range where
    // doubles hold integers exactly.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
      return QString::number(static_cast<long long>(value));
  }
  return QString::fromUtf8(feature.GetFieldAsString(index)).trimmed();
}

/// The parts of a file geometry: each member of a multi-geometry or collection on its own.
std::vector<formats::Shape> PartsOf(const OGRGeometry& geometry) {
  std::vector<formats::Shape> parts;
  const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
  if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    for (const OGRGeometry* member : *geometry.toGeometryCollection()) {
      for (formats::Shape& shape : PartsOf(*member)) parts.push_back(std::move(shape));
    }
    return parts;
  }
  return formats::ShapesOf(geometry);
}

QString Feature(long long fid, const QString& name) {
  return formats::DescribeObject(QStringLiteral("feature %1").arg(fid), QString(), name);
}

// With a name given, only that layer is used. Without one, the import needs exactly one layer with
// a geometry field, and the error for several such layers lists their names.
OGRLayer& SourceLayer(GDALDataset& dataset, const QString& wanted) {
  if (!wanted.isEmpty()) {
    OGRLayer* layer = dataset.GetLayerByName(wanted.toUtf8().constData());
    if (!layer) throw Problem(QStringLiteral("it has no layer '%1'").arg(wanted));
    return *layer;
  }
  std::vector<OGRLayer*> candidates;
  QStringList names;
  for (OGRLayer* layer : dataset.GetLayers()) {
    if (layer->GetLayerDefn()->GetGeomFieldCount() == 0) continue;
    candidates.push_back(layer);
    names << QString::fromUtf8(layer->GetName());
  }
  if (candidates.empty()) throw Problem(QStringLiteral("it has no layer with geometry"));
  if (candidates.size() > 1) {
    throw Problem(
        QStringLiteral("it has several layers (%1); name the one to import").arg(names.join(", ")));
  }
  return *candidates.front();
}

/// Refuses coordinates in longitude and latitude: a drawing is in metres.
void CheckProjected(OGRLayer& layer) {
  const OGRSpatialReference* reference = layer.GetSpatialRef();
  // Nothing is checked for a layer without a reference or with a projected one.
  if (!reference || !reference->IsGeographic()) return;
  OGREnvelope extent;
  // A layer whose extent cannot be computed is let through.
  if (layer.GetExtent(&extent, TRUE) != OGRERR_NONE) return;
  // Only a geographic layer whose whole extent fits within ±180 by ±90 is refused. A geographic
  // layer with coordinates outside those ranges is accepted.
  if (extent.MinX >= -180 && extent.MaxX <= 180 && extent.MinY >= -90 && extent.MaxY <= 90) {
    throw Problem(
        QStringLiteral("its coordinates are longitudes and latitudes; project it to the "
                       "drawing's system first (e.g. ogr2ogr -t_srs EPSG:5254)"));
  }
}

ImportResult Import(Document& document, GDALDataset& dataset, const ImportRequest& request,
                    const std::vector<TemplatePiece>& pieces) {
  OGRLayer& source = SourceLayer(dataset, request.source_layer);
  const OGRFeatureDefn& defn = *source.GetLayerDefn();
  // Fields are resolved before any feature is read, so a missing field fails the import at once,
  // and the message lists the layer's fields. field_of stays -1 for literal pieces.
  std::vector<int> field_of(pieces.size(), -1);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].field) continue;
    field_of[i] = defn.GetFieldIndex(pieces[i].text.toUtf8().constData());
    if (field_of[i] < 0) {
      QStringList fields;
      for (int f = 0; f < defn.GetFieldCount(); ++f)
        fields << QString::fromUtf8(defn.GetFieldDefn(f)->GetNameRef());
      throw Problem(QStringLiteral("the layer '%1' has no field '%2' (its fields: %3)")
                        .arg(QString::fromUtf8(source.GetName()), pieces[i].text,
                             fields.isEmpty() ? QStringLiteral("none") : fields.join(", ")));
    }
  }
  CheckProjected(source);
  const OGRSpatialReference* reference = source.GetSpatialRef();
  // A missing or geographic reference gives an empty CRS, which neither conflicts with the
  // drawing's CRS nor is copied to it.
  const QString crs =
      reference && !reference->IsGeographic() ? formats::CrsOf(reference) : QString();
  // Systems are compared as strings. A system that is not an EPSG code is shown as "(WKT)" rather
  // than in full.
  if (!crs.isEmpty() && !document.Crs().isEmpty() && crs != document.Crs()) {
    throw Problem(QStringLiteral("its coordinate reference system %1 is not the drawing's %2")
                      .arg(crs.startsWith(QLatin1String("EPSG:")) ? crs : QStringLiteral("(WKT)"),
                           document.Crs()));
  }

  const int layer = document.FindLayer(request.layer);
  // Holds the names already on the target layer, for the duplicate warning. A layer that does not
  // exist yet starts with an empty set.
  QSet<QString> names_on_layer;
  if (layer >= 0) {
    for (const auto& slot : document.Objects()) {
      if (slot && slot->layer == layer && !slot->name.isEmpty()) names_on_layer.insert(slot->name);
    }
  }

  ImportResult result;
  std::vector<ObjectData> objects;
  source.ResetReading();
  for (auto& feature : source) {
    const long long fid = feature->GetFID();
    QString name;
    QString missing;
    // The whole name is still built, but only the first field without a value is named in the
    // warning.
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!pieces[i].field) {
        name += pieces[i].text;
        continue;
      }
      const QString value = FieldText(*feature, field_of[i]);
      if (value.isEmpty() && missing.isEmpty()) missing = pieces[i].text;
      name += value;
    }
    if (!missing.isEmpty()) {
      result.warnings
          << Feature(fid, QString()) +
                 QStringLiteral(" has no value in the field '%1': left out").arg(missing);
      ++result.left_out;
      continue;
    }
    const OGRGeometry* geometry = feature->GetGeometryRef();
    // A fetch failure counts only when no geometry came back, and then it stops the whole import
    // instead of leaving the feature out.
    const QString failure = formats::TakeFetchFailure();
    if (!failure.isEmpty() && !geometry) {
      throw Problem(Feature(fid, name) + QLatin1Char(' ') +
                    QLatin1String(formats::kUnreadableGeometry) +
                    QStringLiteral(" (%1)").arg(failure));
    }
    std::vector<formats::Shape> parts;
    if (geometry) parts = PartsOf(*geometry);
    if (parts.empty()) {
      result.warnings << Feature(fid, name) + QStringLiteral(" has no geometry: left out");
      ++result.left_out;
      continue;
    }
    if (parts.size() > 1) {
      result.warnings << Feature(fid, name) +
                             QStringLiteral(" has %1 parts: drawn as %1 objects of that name")
                                 .arg(parts.size());
    }
    // Names are inserted after this check, so a later feature with the same name in this file is
    // warned about too. A feature with several parts warns only once.
    if (names_on_layer.contains(name)) {
      result.warnings << Feature(fid, name) +
                             QStringLiteral(
                                 ": the layer '%1' already holds an object of that "
                                 "name")
                                 .arg(request.layer);
    }
    names_on_layer.insert(name);
    for (formats::Shape& part : parts) {
      ObjectData object;
      object.name = name;
      object.kind = part.type == formats::Shape::kPoint ? host::kPointKind : host::kPolylineKind;
      // Flag bit 1 marks a closed outline, and lines and points get 0.
      object.flags = part.type == formats::Shape::kPolygon ? 1 : 0;
      object.path = std::move(part.path);
      object.outers = std::move(part.outers);
      object.holes = std::move(part.holes);
      // Coordinates are checked per object, and a bad one aborts the import with nothing added.
      if (const QString problem = formats::CoordinateProblem(object); !problem.isEmpty())
        throw Problem(Feature(fid, name) + QLatin1Char(' ') + problem);
      objects.push_back(std::move(object));
    }
  }
  // With nothing to add, the CRS is left alone and a missing layer is not created. Past this
  // point, a missing layer is created with colour 7.
  if (objects.empty()) return result;
  if (document.Crs().isEmpty()) document.SetCrs(crs);
  const int target = layer >= 0 ? layer : document.AddLayer(request.layer, 7);
  for (ObjectData& object : objects) {
    object.layer = target;
    document.AddObject(std::move(object));
    ++result.added;
  }
  return result;
}

}  // namespace

// Returns field names in template order, and a field used twice appears twice.
QStringList NameTemplateFields(const QString& name_template) {
  QStringList fields;
  for (const TemplatePiece& piece : ParseTemplate(name_template)) {
    if (piece.field) fields << piece.text;
  }
  return fields;
}

ImportResult ImportFeatures(Document& document, const QString& path, const ImportRequest& request) {
  // The template is parsed before the file is opened, and its FileError is not rewrapped with the
  // path.
  const std::vector<TemplatePiece> pieces = ParseTemplate(request.name_template);
  const auto error = [&](const QString& reason) {
    return FileError(
        QStringLiteral("cannot import '%1': %2").arg(QDir::toNativeSeparators(path), reason));
  };
  formats::EnsureGdalRegistered();
  // Holds GDAL's errors for this call, and its Explain builds the reason when opening fails.
  formats::GdalErrorScope errors;
  try {
    GDALDatasetUniquePtr dataset(GDALDataset::Open(
        path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset) {
      // A file that does not exist and one GDAL cannot open get different reasons.
      throw Problem(errors.Explain(QFileInfo::exists(path)
                                       ? QStringLiteral("not a GIS file GDAL can read")
                                       : QStringLiteral("no such file")));
    }
    return Import(document, *dataset, request, pieces);
  } catch (const Problem& problem) {
    // Every Problem from below becomes one FileError, "cannot import 'path': reason", with the
    // path in native separators.
    throw error(problem.Reason());
  }
}

}  // namespace parvex::drawing
