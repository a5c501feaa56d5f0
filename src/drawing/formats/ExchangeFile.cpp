#include "drawing/formats/ExchangeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <ogr_featurestyle.h>

namespace parvex::drawing::formats {

namespace {

constexpr int kCircleMinVertices = 16;
constexpr int kCircleSegments = 72;

/// Height of a text from its OGR style string: the size of its LABEL tool in ground units.
double LabelHeight(const char* style) {
  if (!style) return 0;
  OGRStyleMgr manager;
  if (!manager.InitStyleString(style)) return 0;
  for (int i = 0; i < manager.GetPartCount(); ++i) {
    std::unique_ptr<OGRStyleTool> tool(manager.GetPart(i));
    if (!tool || tool->GetType() != OGRSTCLabel) continue;
    tool->SetUnit(OGRSTUGround, 1.0);
    GBool missing = TRUE;
    const double height = static_cast<OGRStyleLabel*>(tool.get())->Size(missing);
    if (!missing && height > 0) return height;
  }
  return 0;
}

/// The longest name a DXF symbol table entry may have.
constexpr int kDxfNameLimit = 255;

/// Characters CAD programs do not take in a layer name (GDAL turns them into "_"), and the
/// backslash that starts an escape.
bool IsReservedInDxfName(char16_t c) { return QStringView(u"<>/\\\":;?*|,=`").contains(QChar(c)); }

/// A layer name as DXF spells it: ASCII, with every other and every reserved character written
/// \U+XXXX, which CAD programs and DecodeDxfEscapes read back as the character.
QByteArray DxfName(const QString& name) {
  QByteArray spelled;
  for (const QChar c : name) {
    if (c.unicode() < 0x80 && c.unicode() >= 0x20 && !IsReservedInDxfName(c.unicode())) {
      spelled.append(static_cast<char>(c.unicode()));
    } else {
      spelled.append("\\U+").append(
          QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0'));
    }
  }
  return spelled;
}

/// GDAL would change such names, so they go to it as placeholders that RestoreDxfLayerNames
/// replaces in the written file (group codes 8 and 2, where layer names stand).
void RestoreDxfLayerNames(const QString& path, const QHash<QByteArray, QByteArray>& names) {
  if (names.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Problem(QStringLiteral("could not read back the file"));
  QList<QByteArray> lines = file.readAll().split('\n');
  file.close();
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QByteArray code = lines[i].trimmed();
    if (code != "8" && code != "2") continue;
    QByteArray& value = lines[++i];
    const bool cr = value.endsWith('\r');
    auto found = names.constFind(cr ? value.chopped(1) : value);
    if (found == names.constEnd()) continue;
    value = cr ? *found + '\r' : *found;
  }
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(lines.join('\n')) < 0 ||
      !file.flush()) {
    throw Problem(QStringLiteral("could not write the file (%1)").arg(file.errorString()));
  }
}

/// Resolves the \U+XXXX escapes of a DXF name.
QString DecodeDxfEscapes(QString text) {
  static const QRegularExpression escape(QStringLiteral("\\\\U\\+([0-9A-Fa-f]{4})"));
  if (!text.contains(QLatin1String("\\U+"), Qt::CaseInsensitive)) return text;
  QString out;
  qsizetype last = 0;
  for (auto it = escape.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += text.mid(last, match.capturedStart() - last);
    out += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
    last = match.capturedEnd();
  }
  return out + text.mid(last);
}

/// Whether values of a DXF group code are real numbers: coordinates, sizes, angles, scales,
/// directions and the reals of extended data.
bool IsRealGroupCode(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
         (code >= 210 && code <= 239) || (code >= 460 && code <= 469) ||
         (code >= 1010 && code <= 1059);
}

/// Refuses a DXF whose entities (in ENTITIES or BLOCKS) have something other than a number where
/// a real number belongs: GDAL would read it as 0 and move the object unseen. The message names
/// the entity, its line and layer, and the value. A binary DXF carries its numbers as numbers.
void CheckDxfNumbers(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.peek(18) == "AutoCAD Binary DXF") return;
  struct BadValue {
    int code = 0;
    qint64 line = 0;
    QByteArray value;
  };
  QByteArray entity;
  qint64 entity_line = 0;
  QByteArray layer;
  std::optional<BadValue> bad;
  bool section_name_next = false;
  bool checked_section = false;
  const auto refuse_bad = [&] {
    if (!bad) return;
    QString value = QString::fromUtf8(bad->value);
    if (value.size() > 40) value = value.left(40) + QStringLiteral("...");
    throw Problem(DescribeObject(QStringLiteral("the %1 entity on line %2")
                                     .arg(QString::fromUtf8(entity))
                                     .arg(entity_line),
                                 DecodeDxfEscapes(QString::fromUtf8(layer)), QString()) +
                  QStringLiteral(" has '%1' where a number belongs (group code %2, line %3)")
                      .arg(value)
                      .arg(bad->code)
                      .arg(bad->line));
  };
  qint64 line = 0;
  while (!file.atEnd()) {
    const QByteArray code_text = file.readLine().trimmed();
    if (file.atEnd()) return;  // a cut-off file: GDAL says it is damaged
    const QByteArray value = file.readLine().trimmed();
    line += 2;
    bool is_code = false;
    const int code = code_text.toInt(&is_code);
    if (!is_code) return;  // no group code: GDAL judges the file
    if (code == 0) {
      refuse_bad();
      if (value == "EOF") return;
      section_name_next = value == "SECTION";
      if (value == "ENDSEC") checked_section = false;
      entity = value;
      entity_line = line - 1;
      layer.clear();
      continue;
    }
    if (code == 2 && section_name_next) {
      checked_section = value == "ENTITIES" || value == "BLOCKS";
      section_name_next = false;
      continue;
    }
    if (!checked_section) continue;
    if (code == 8) layer = value;
    if (bad || !IsRealGroupCode(code)) continue;
    bool number = false;
    value.toDouble(&number);
    if (!number) bad = BadValue{code, line, value};
  }
  refuse_bad();
}

struct ExchangeFields {
  int name, tag_name, tag_value, layer, paper_space, sub_classes, text;
};

ExchangeFields FieldsOf(const OGRFeatureDefn& defn, bool dxf) {
  ExchangeFields f{defn.GetFieldIndex(field::kName),
                   defn.GetFieldIndex(field::kTagName),
                   defn.GetFieldIndex(field::kTagValue),
                   -1,
                   -1,
                   -1,
                   -1};
  if (dxf) {
    f.layer = defn.GetFieldIndex("Layer");
    f.paper_space = defn.GetFieldIndex("PaperSpace");
    f.sub_classes = defn.GetFieldIndex("SubClasses");
    f.text = defn.GetFieldIndex("Text");
  }
  return f;
}

}  // namespace

std::optional<std::pair<Vertex, double>> CircleOfRing(const Path& ring, bool any_vertex_count) {
  const int n = static_cast<int>(ring.size());
  if (n < (any_vertex_count ? 3 : kCircleMinVertices)) return std::nullopt;
  Vertex centre;
  for (const Vertex& v : ring) {
    centre.x += v.x;
    centre.y += v.y;
  }
  centre.x /= n;
  centre.y /= n;
  double radius = 0;
  for (const Vertex& v : ring) radius += std::hypot(v.x - centre.x, v.y - centre.y);
  radius /= n;
  if (!(radius > 0)) return std::nullopt;
  const double tolerance = 1e-6 * std::max(1.0, radius);
  const double chord = std::hypot(ring[1].x - ring[0].x, ring[1].y - ring[0].y);
  for (int i = 0; i < n; ++i) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[(i + 1) % n];
    if (std::abs(std::hypot(a.x - centre.x, a.y - centre.y) - radius) > tolerance)
      return std::nullopt;
    if (!any_vertex_count && std::abs(std::hypot(b.x - a.x, b.y - a.y) - chord) > tolerance)
      return std::nullopt;
  }
  return std::make_pair(centre, radius);
}

Document ReadExchangeFile(GDALDataset& dataset, FileFormat format, const QString& path) {
  const bool dxf = format == FileFormat::kDxf;
  if (dxf) CheckDxfNumbers(path);
  const bool single_layer = format == FileFormat::kGeoJson || format == FileFormat::kShapefile;
  const QString file_layer = QFileInfo(path).completeBaseName();
  Document document;
  QHash<QString, int> dxf_layers;
  for (int i = 0; i < static_cast<int>(document.Layers().size()); ++i) {
    if (const LayerData* existing = document.LayerAt(i)) dxf_layers.insert(existing->name, i);
  }
  for (OGRLayer* source : dataset.GetLayers()) {
    if (source->GetLayerDefn()->GetGeomFieldCount() == 0) continue;  // a table without geometry
    // The first layer's system is the drawing's; a DXF has none and GeoJSON none of its own.
    if (document.Crs().isEmpty() && !dxf && format != FileFormat::kGeoJson)
      document.SetCrs(CrsOf(source->GetSpatialRef()));
    const QString source_name = single_layer ? file_layer : QString::fromUtf8(source->GetName());
    const int source_layer = dxf ? -1 : document.AddLayer(source_name, 7);
    const ExchangeFields f = FieldsOf(*source->GetLayerDefn(), dxf);
    source->ResetReading();
    for (auto& feature : *source) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (const QString failure = TakeFetchFailure(); !failure.isEmpty() && !geometry) {
        throw Problem(
            DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                           dxf ? DecodeDxfEscapes(StringField(*feature, f.layer)) : source_name,
                           StringField(*feature, f.name)) +
            QLatin1Char(' ') + QLatin1String(kUnreadableGeometry) +
            QStringLiteral(" (%1)").arg(failure));
      }
      if (!geometry) continue;
      if (f.paper_space >= 0 && feature->GetFieldAsInteger(f.paper_space) != 0) continue;
      int layer = source_layer;
      if (dxf) {
        // Looked up by name here: the document's own lookup walks all its layers, and a DXF
        // names the layer on every entity.
        QString name = DecodeDxfEscapes(StringField(*feature, f.layer));
        if (name.isEmpty()) name = QStringLiteral("0");
        auto known = dxf_layers.constFind(name);
        if (known == dxf_layers.constEnd()) {
          const int index = static_cast<int>(document.Layers().size());
          document.SetLayerAt(index, LayerData{name, 7});
          known = dxf_layers.insert(name, index);
        }
        layer = *known;
      }
      if (geometry->IsEmpty()) {
        const LayerData* layer_data = document.LayerAt(layer);
        throw Problem(DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                                     layer_data ? layer_data->name : QString(),
                                     StringField(*feature, f.name)) +
                      QLatin1Char(' ') + QLatin1String(kEmptyGeometry));
      }
      const QString sub_classes = StringField(*feature, f.sub_classes);
      const bool dxf_circle = sub_classes.contains(QLatin1String("AcDbCircle")) &&
                              !sub_classes.contains(QLatin1String("AcDbArc"));
      const QString text = StringField(*feature, f.text);

      for (Shape& shape : ShapesOf(*geometry)) {
        ObjectData object;
        object.layer = layer;
        object.name = StringField(*feature, f.name);
        object.tag_name = StringField(*feature, f.tag_name);
        object.tag_value = StringField(*feature, f.tag_value);
        switch (shape.type) {
          case Shape::kPoint:
            if (dxf && !text.isEmpty()) {
              object.kind = host::kTextKind;
              object.text = text;
              object.height = LabelHeight(feature->GetStyleString());
            } else {
              object.kind = host::kPointKind;
            }
            object.path = std::move(shape.path);
            break;
          case Shape::kLine: {
            object.kind = host::kPolylineKind;
            const bool closed =
                dxf && shape.path.size() >= 4 && shape.path.front() == shape.path.back();
            if (closed) {
              shape.path.pop_back();
              if (auto circle = CircleOfRing(shape.path, dxf_circle)) {
                object.kind = host::kCircleKind;
                object.path = {circle->first};
                object.radius = circle->second;
                break;
              }
              object.flags = 1;
            }
            object.path = std::move(shape.path);
            break;
          }
          case Shape::kPolygon:
            object.kind = host::kPolylineKind;
            object.flags = 1;
            object.path = std::move(shape.path);
            object.outers = std::move(shape.outers);
            object.holes = std::move(shape.holes);
            break;
        }
        if (const QString problem = CoordinateProblem(object); !problem.isEmpty()) {
          const LayerData* layer_data = document.LayerAt(object.layer);
          throw Problem(DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                                       layer_data ? layer_data->name : QString(), object.name) +
                        QLatin1Char(' ') + problem);
        }
        document.AddObject(std::move(object));
      }
    }
  }
  return document;
}

namespace {

std::unique_ptr<OGRGeometry> CircleGeometry(const ObjectData& object) {
  auto line = std::make_unique<OGRLineString>();
  const Vertex& c = object.path.front();
  line->setNumPoints(kCircleSegments + 1, FALSE);
  for (int i = 0; i < kCircleSegments; ++i) {
    const double angle = 2 * std::numbers::pi * i / kCircleSegments;
    line->setPoint(i, c.y + object.radius * std::cos(angle), c.x + object.radius * std::sin(angle));
  }
  line->setPoint(kCircleSegments, line->getX(0), line->getY(0));
  return line;
}

QString QuotedStyleText(QString text) {
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('"'), QLatin1String("\\\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

void CreateField(OGRLayer& layer, const char* name, OGRFieldType type, int width,
                 const GdalErrorScope& errors) {
  OGRFieldDefn defn(name, type);
  defn.SetWidth(width);
  if (type == OFTReal) defn.SetPrecision(6);
  if (layer.CreateField(&defn) != OGRERR_NONE) {
    throw Problem(
        errors.Explain(QStringLiteral("could not create the field '%1'").arg(QLatin1String(name))));
  }
}

}  // namespace

void WriteDxfFile(const Document& document, GDALDriver& driver, const QString& path) {
  GdalErrorScope errors;
  GDALDatasetUniquePtr dataset(
      driver.Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) throw Problem(errors.Explain(QStringLiteral("could not create the file")));
  OGRLayer* entities = dataset->CreateLayer("entities", nullptr, wkbUnknown, nullptr);
  if (!entities) throw Problem(errors.Explain(QStringLiteral("could not create the entities")));
  const int layer_field = entities->GetLayerDefn()->GetFieldIndex("Layer");
  OGRFeature feature(entities->GetLayerDefn());
  const auto& entries = document.Objects();
  // The name each layer goes to GDAL with: itself when GDAL writes it unchanged, else a
  // placeholder; the names in the file are put right after GDAL has written it.
  std::vector<QByteArray> given(document.Layers().size());
  QHash<QByteArray, QByteArray> placeholders;
  QSet<QString> used;
  const QByteArray nonce =
      QByteArray::number(QRandomGenerator::global()->generate64(), 36).toUpper();
  for (const auto& slot : entries) {
    if (!slot || slot->path.empty()) continue;
    const LayerData* layer = document.LayerAt(slot->layer);
    const QString name = layer && !layer->name.isEmpty() ? layer->name : QStringLiteral("0");
    used.insert(name);
    if (!layer || !given[slot->layer].isEmpty()) continue;
    const QByteArray spelled = DxfName(name);
    if (spelled.size() > kDxfNameLimit) {
      throw Problem(QStringLiteral("the layer name '%1' is too long for DXF: %2 characters once "
                                   "written (letters outside ASCII and any of <>/\\\":;?*|,=` "
                                   "take 7), at most %3")
                        .arg(name)
                        .arg(spelled.size())
                        .arg(kDxfNameLimit));
    }
    if (spelled == name.toUtf8()) {
      given[slot->layer] = spelled;
    } else {
      given[slot->layer] = "PARVEX_" + nonce + '_' + QByteArray::number(slot->layer);
      placeholders.insert(given[slot->layer], spelled);
    }
  }
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos] || entries[pos]->path.empty()) continue;
    const ObjectData& object = *entries[pos];
    feature.SetFID(OGRNullFID);
    const bool has_layer = document.LayerAt(object.layer) && !given[object.layer].isEmpty();
    feature.SetField(layer_field, has_layer ? given[object.layer].constData() : "0");
    if (object.kind == host::kTextKind) {
      QString style = QStringLiteral("LABEL(f:\"Arial\",t:%1").arg(QuotedStyleText(object.text));
      if (object.height > 0) style += QStringLiteral(",s:%1g").arg(object.height, 0, 'g', 17);
      feature.SetStyleString((style + QLatin1Char(')')).toUtf8().constData());
    } else {
      feature.SetStyleString(nullptr);
    }
    if (object.kind == host::kCircleKind && object.radius > 0) {
      feature.SetGeometryDirectly(CircleGeometry(object).release());
    } else {
      feature.SetGeometryDirectly(GeometryOf(object).release());
    }
    if (entities->CreateFeature(&feature) != OGRERR_NONE) {
      throw Problem(
          errors.Explain(QStringLiteral("could not write the object at position %1").arg(pos)));
    }
  }
  dataset.reset();
  if (!errors.LastFailure().isEmpty())
    throw Problem(errors.Explain(QStringLiteral("could not finish writing")));
  RestoreDxfLayerNames(path, placeholders);

  // A DXF that does not read back as written is no success: read it as LoadDrawing would.
  const char* const drivers[] = {"DXF", nullptr};
  GDALDatasetUniquePtr written(GDALDataset::Open(
      path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
  if (!written || !errors.LastFailure().isEmpty())
    throw Problem(errors.Explain(QStringLiteral("the written file does not read back")));
  const Document back = ReadExchangeFile(*written, FileFormat::kDxf, path);
  if (!errors.LastFailure().isEmpty())
    throw Problem(errors.Explain(QStringLiteral("the written file does not read back")));
  QSet<QString> read;
  for (const auto& layer : back.Layers()) {
    if (layer) read.insert(layer->name);
  }
  for (const QString& name : used) {
    if (!read.contains(name)) {
      throw Problem(
          QStringLiteral("the layer '%1' does not read back from the written file").arg(name));
    }
  }
}

void WriteShapefiles(const Document& document, GDALDriver& driver, const QString& path) {
  enum Family { kPolygons, kLines, kPoints };
  auto family_of = [](const ObjectData& object) {
    switch (object.kind) {
      case host::kPointKind:
      case host::kCircleKind:
      case host::kTextKind:
        return kPoints;
      case host::kSheetKind:
        return kPolygons;
      default:
        return object.IsClosed() ? kPolygons : kLines;
    }
  };
  bool present[3] = {true, false, false};
  for (const auto& slot : document.Objects()) {
    if (slot && !slot->path.empty()) present[family_of(*slot)] = true;
  }
  const QFileInfo info(path);
  const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  const QString paths[3] = {path, stem + QStringLiteral("_lines.shp"),
                            stem + QStringLiteral("_points.shp")};
  const OGRwkbGeometryType types[3] = {wkbPolygon, wkbLineString, wkbPoint};

  for (int family = kPolygons; family <= kPoints; ++family) {
    if (!present[family]) continue;
    GdalErrorScope errors;
    GDALDatasetUniquePtr dataset(
        driver.Create(paths[family].toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) throw Problem(errors.Explain(QStringLiteral("could not create the file")));
    StringList options;
    options.Add(QStringLiteral("ENCODING"), QStringLiteral("UTF-8"));
    // A Shapefile without a system has no .prj; an undefined Cartesian one would be a strange one.
    const std::unique_ptr<OGRSpatialReference> reference =
        document.Crs().isEmpty() ? nullptr : SpatialReferenceOf(document.Crs());
    OGRLayer* layer =
        dataset->CreateLayer(QFileInfo(paths[family]).completeBaseName().toUtf8().constData(),
                             reference.get(), types[family], options.Get());
    if (!layer) throw Problem(errors.Explain(QStringLiteral("could not create the layer")));
    CreateField(*layer, field::kLayer, OFTString, 254, errors);
    CreateField(*layer, field::kKind, OFTInteger, 4, errors);
    CreateField(*layer, field::kName, OFTString, 254, errors);
    CreateField(*layer, field::kTagName, OFTString, 254, errors);
    CreateField(*layer, field::kTagValue, OFTString, 254, errors);
    CreateField(*layer, field::kColour, OFTInteger, 6, errors);
    if (family == kPoints) {
      CreateField(*layer, field::kText, OFTString, 254, errors);
      CreateField(*layer, field::kHeight, OFTReal, 24, errors);
      CreateField(*layer, field::kRadius, OFTReal, 24, errors);
    }
    OGRFeature feature(layer->GetLayerDefn());
    const auto& entries = document.Objects();
    for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
      if (!entries[pos] || entries[pos]->path.empty() || family_of(*entries[pos]) != family)
        continue;
      const ObjectData& object = *entries[pos];
      feature.SetFID(OGRNullFID);
      const LayerData* layer_data = document.LayerAt(object.layer);
      feature.SetField(0, layer_data ? layer_data->name.toUtf8().constData() : "");
      feature.SetField(1, object.kind);
      feature.SetField(2, object.name.toUtf8().constData());
      feature.SetField(3, object.tag_name.toUtf8().constData());
      feature.SetField(4, object.tag_value.toUtf8().constData());
      feature.SetField(5, object.colour);
      if (family == kPoints) {
        feature.SetField(6, object.text.toUtf8().constData());
        feature.SetField(7, object.height);
        feature.SetField(8, object.radius);
      }
      feature.SetGeometryDirectly(GeometryOf(object).release());
      if (layer->CreateFeature(&feature) != OGRERR_NONE) {
        throw Problem(
            errors.Explain(QStringLiteral("could not write the object at position %1").arg(pos)));
      }
    }
    dataset.reset();
    if (!errors.LastFailure().isEmpty())
      throw Problem(errors.Explain(QStringLiteral("could not finish writing")));
  }
}

}  // namespace parvex::drawing::formats
