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

/// Height and angle of a text from its OGR style string: the size of its LABEL tool in ground
/// units and its angle in degrees.
struct LabelStyle {
  double height = 0;
  double angle = 0;
};

LabelStyle LabelOf(const char* style) {
  if (!style) return {};
  OGRStyleMgr manager;
  if (!manager.InitStyleString(style)) return {};
  for (int i = 0; i < manager.GetPartCount(); ++i) {
    std::unique_ptr<OGRStyleTool> tool(manager.GetPart(i));
    if (!tool || tool->GetType() != OGRSTCLabel) continue;
    tool->SetUnit(OGRSTUGround, 1.0);
    auto* label = static_cast<OGRStyleLabel*>(tool.get());
    LabelStyle found;
    GBool missing = TRUE;
    const double height = label->Size(missing);
    if (!missing && height > 0) found.height = height;
    const double angle = label->Angle(missing);
    if (!missing && std::isfinite(angle)) found.angle = angle;
    return found;
  }
  return {};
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

/// The registered application name under which our extended entity data stands.
constexpr const char* kDxfApplication = "PARVEX";
/// The most bytes one string of extended data gets; DXF allows 255.
constexpr int kXdataChunk = 240;

/// A text as a DXF string: ASCII, with every other character, control characters and the
/// backslash written \U+XXXX (which DecodeDxfEscapes reads back), cut into pieces of at most
/// kXdataChunk bytes that never split an escape.
QList<QByteArray> DxfTextPieces(const QString& text) {
  QList<QByteArray> pieces;
  QByteArray piece;
  for (const QChar c : text) {
    QByteArray spelled;
    if (c.unicode() < 0x80 && c.unicode() >= 0x20 && c != QLatin1Char('\\')) {
      spelled.append(static_cast<char>(c.unicode()));
    } else {
      spelled.append("\\U+").append(
          QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0'));
    }
    if (piece.size() + spelled.size() > kXdataChunk) pieces.append(std::exchange(piece, {}));
    piece.append(spelled);
  }
  if (!piece.isEmpty()) pieces.append(piece);
  return pieces;
}

QByteArray DxfReal(double value) { return QByteArray::number(value, 'g', 17); }

/// One group of a DXF file: its code and its value line.
struct DxfGroup {
  int code = 0;
  QByteArray value;
};
/// The groups from one group 0 to the next: a header section, a table, a table entry, an entity.
using DxfRecord = std::vector<DxfGroup>;

/// The extended data of our application for an object: its kind, flags, texts and values, which
/// DXF entities do not carry, and the number of further outer rings that follow the first among
/// the rings of its hatch (see DxfGeometryOf).
void AppendObjectData(DxfRecord& record, const ObjectData& object) {
  record.push_back({1001, kDxfApplication});
  record.push_back({1070, QByteArray::number(object.kind)});
  record.push_back({1071, QByteArray::number(object.flags)});
  for (const QString* text : {&object.name.Get(), &object.tag_name.Get(), &object.tag_value.Get(),
                              &object.justification.Get()}) {
    record.push_back({1002, "{"});
    for (const QByteArray& piece : DxfTextPieces(*text)) record.push_back({1000, piece});
    record.push_back({1002, "}"});
  }
  record.push_back({1071, QByteArray::number(object.int_property)});
  record.push_back({1040, DxfReal(object.measure)});
  record.push_back({1040, DxfReal(object.real_property)});
  record.push_back({1071, QByteArray::number(qsizetype(object.outers.size()))});
}

/// What GDAL cannot write of an entity: its colour, a circle as a CIRCLE (GDAL was given its
/// centre as a point), a closed outline as a closed polyline (see DxfGeometryOf) and our
/// extended data.
void CompleteEntity(DxfRecord& record, const ObjectData& object) {
  std::erase_if(record, [](const DxfGroup& g) { return g.code == 62; });
  if (object.colour != 0) {
    auto layer =
        std::find_if(record.begin(), record.end(), [](const DxfGroup& g) { return g.code == 8; });
    record.insert(layer == record.end() ? record.end() : layer + 1,
                  {62, QByteArray::number(object.colour)});
  }
  if (object.kind == host::kCircleKind && object.radius > 0 && !record.empty() &&
      record.front().value == "POINT") {
    record.front().value = "CIRCLE";
    auto elevation = record.end();
    for (auto it = record.begin(); it != record.end(); ++it) {
      if (it->code == 100 && it->value == "AcDbPoint") it->value = "AcDbCircle";
      if (it->code == 10) it->value = DxfReal(object.path.front().y);
      if (it->code == 20) it->value = DxfReal(object.path.front().x);
      if (it->code == 20 || it->code == 30) elevation = it;
    }
    record.insert(elevation == record.end() ? record.end() : elevation + 1,
                  {40, DxfReal(object.radius)});
  }
  // A closed outline of one ring: GDAL wrote an open polyline that repeats its first vertex.
  const bool closed = object.IsClosed() || object.kind == host::kSheetKind;
  if (closed && object.outers.empty() && object.holes.empty() && object.path.size() >= 3 &&
      !record.empty() && record.front().value == "LWPOLYLINE") {
    auto last_x = std::find_if(record.rbegin(), record.rend(),
                               [](const DxfGroup& g) { return g.code == 10; });
    if (last_x != record.rend()) {
      const auto from = std::prev(last_x.base());
      auto to = from + 1;
      while (to != record.end() && (to->code == 20 || to->code == 30)) ++to;
      record.erase(from, to);
    }
    for (DxfGroup& group : record) {
      if (group.code == 70) group.value = QByteArray::number(1).rightJustified(6, ' ');
      if (group.code == 90) group.value = QByteArray::number(qsizetype(object.path.size()));
    }
  }
  // GDAL writes coordinates to 15 digits: the vertices of a point, text or polyline go out to the
  // last bit, so that they read back as they were.
  const bool vertices_only =
      !record.empty() && (record.front().value == "LWPOLYLINE" || record.front().value == "POINT" ||
                          record.front().value == "MTEXT");
  if (vertices_only &&
      static_cast<size_t>(std::count_if(record.begin(), record.end(), [](const DxfGroup& g) {
        return g.code == 10;
      })) == object.path.size()) {
    size_t vertex = 0;
    for (DxfGroup& group : record) {
      if (group.code == 10) group.value = DxfReal(object.path[vertex].y);
      if (group.code == 20) group.value = DxfReal(object.path[vertex++].x);
    }
  }
  AppendObjectData(record, object);
}

std::vector<DxfRecord> ReadDxfRecords(const QString& path, bool& crlf) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Problem(QStringLiteral("could not read back the file"));
  const QList<QByteArray> lines = file.readAll().split('\n');
  crlf = !lines.isEmpty() && lines.front().endsWith('\r');
  std::vector<DxfRecord> records;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    bool number = false;
    const int code = lines[i].trimmed().toInt(&number);
    if (!number)
      throw Problem(QStringLiteral("the written file has no group code on line %1").arg(i + 1));
    QByteArray value = lines[i + 1];
    if (value.endsWith('\r')) value.chop(1);
    if (code == 0 || records.empty()) records.emplace_back();
    records.back().push_back({code, std::move(value)});
  }
  return records;
}

void WriteDxfRecords(const QString& path, const std::vector<DxfRecord>& records, bool crlf) {
  const QByteArray end = crlf ? "\r\n" : "\n";
  QByteArray text;
  for (const DxfRecord& record : records) {
    for (const DxfGroup& group : record) {
      text.append(QByteArray::number(group.code).rightJustified(3, ' ')).append(end);
      text.append(group.value).append(end);
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0 ||
      !file.flush()) {
    throw Problem(QStringLiteral("could not write the file (%1)").arg(file.errorString()));
  }
}

QByteArray GroupValue(const DxfRecord& record, int code) {
  for (const DxfGroup& group : record) {
    if (group.code == code) return group.value;
  }
  return {};
}

/// Completes the DXF that GDAL wrote: the layer names GDAL would have changed (given to it as
/// placeholders), the layers' colours, our application in the APPID table, and each entity's
/// colour, circle and extended data. `written` holds the position of the object of each entity,
/// in the order GDAL wrote them.
void CompleteDxfFile(const QString& path, const Document& document, const std::vector<int>& written,
                     const QHash<QByteArray, QByteArray>& placeholders,
                     const QHash<QByteArray, int>& layer_colours) {
  bool crlf = false;
  std::vector<DxfRecord> records = ReadDxfRecords(path, crlf);
  std::vector<DxfRecord> out;
  out.reserve(records.size() + 1);
  QByteArray section, table, table_handle;
  qulonglong seed = 0;  // the next free handle, 0 until the header gives it
  size_t entity = 0;
  for (DxfRecord& record : records) {
    const QByteArray type = record.front().code == 0 ? record.front().value : QByteArray();
    if (type == "SECTION") {
      section = GroupValue(record, 2);
      for (size_t i = 0; section == "HEADER" && i + 1 < record.size(); ++i) {
        if (record[i].code != 9 || record[i].value != "$HANDSEED") continue;
        seed = record[i + 1].value.trimmed().toULongLong(nullptr, 16);
        if (seed > 0)
          record[i + 1].value = QByteArray::number(seed + 1, 16).toUpper().rightJustified(8, '0');
      }
    } else if (type == "ENDSEC") {
      section.clear();
    } else if (type == "TABLE") {
      table = GroupValue(record, 2);
      table_handle = GroupValue(record, 5);
      for (DxfGroup& group : record) {
        if (table == "APPID" && group.code == 70)
          group.value =
              QByteArray::number(group.value.trimmed().toInt() + 1).rightJustified(6, ' ');
      }
    } else if (type == "ENDTAB") {
      if (table == "APPID") {
        if (seed == 0) throw Problem(QStringLiteral("the written file has no handle seed"));
        out.push_back({{0, "APPID"},
                       {5, QByteArray::number(seed, 16).toUpper()},
                       {330, table_handle},
                       {100, "AcDbSymbolTableRecord"},
                       {100, "AcDbRegAppTableRecord"},
                       {2, kDxfApplication},
                       {70, "     0"}});
      }
      table.clear();
    } else if (type == "LAYER" && table == "LAYER") {
      const auto colour = layer_colours.constFind(GroupValue(record, 2));
      for (DxfGroup& group : record) {
        if (group.code == 62 && colour != layer_colours.constEnd())
          group.value = QByteArray::number(*colour).rightJustified(6, ' ');
      }
    } else if (section == "ENTITIES" && !type.isEmpty()) {
      if (entity >= written.size())
        throw Problem(
            QStringLiteral("the written file has more entities than the drawing objects"));
      CompleteEntity(record, *document.ObjectAt(written[entity++]));
    }
    for (DxfGroup& group : record) {
      if (group.code != 8 && group.code != 2) continue;
      if (auto found = placeholders.constFind(group.value); found != placeholders.constEnd())
        group.value = *found;
    }
    out.push_back(std::move(record));
  }
  if (entity != written.size()) {
    throw Problem(QStringLiteral("the written file holds %1 entities for %2 objects")
                      .arg(entity)
                      .arg(written.size()));
  }
  WriteDxfRecords(path, out, crlf);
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

/// What our extended data tells of an object.
struct ObjectExtras {
  int kind = 0;
  int flags = 0;
  QString name, tag_name, tag_value, justification;
  int int_property = 0;
  double measure = 0;
  double real_property = 0;
  int outer_parts = 0;
};

/// What GDAL does not tell of an entity of the ENTITIES section.
struct DxfEntityFacts {
  std::optional<int> colour;
  std::optional<std::pair<Vertex, double>> circle;  ///< centre and radius of a CIRCLE
  std::optional<ObjectExtras> extras;
};

/// What GDAL does not tell of a DXF: layer colours by name and entity facts by handle.
struct DxfFacts {
  QHash<QString, int> layer_colours;
  QHash<QByteArray, DxfEntityFacts> entities;
};

/// Our extended data of an entity (the groups after "1001 PARVEX"), or nothing when the groups do
/// not follow the layout AppendObjectData writes.
std::optional<ObjectExtras> ParseObjectExtras(const DxfRecord& record, size_t at) {
  ObjectExtras extras;
  size_t i = at;
  auto next = [&](int code) -> const QByteArray* {
    if (i >= record.size() || record[i].code != code) return nullptr;
    return &record[i++].value;
  };
  auto integer = [&](int code, int& target) {
    const QByteArray* value = next(code);
    bool ok = false;
    if (value) target = value->trimmed().toInt(&ok);
    return ok;
  };
  auto real = [&](double& target) {
    const QByteArray* value = next(1040);
    bool ok = false;
    if (value) target = value->trimmed().toDouble(&ok);
    return ok;
  };
  auto text = [&](QString& target) {
    const QByteArray* open = next(1002);
    if (!open || open->trimmed() != "{") return false;
    QByteArray spelled;
    while (const QByteArray* piece = next(1000)) spelled += *piece;
    const QByteArray* close = next(1002);
    target = DecodeDxfEscapes(QString::fromUtf8(spelled));
    return close && close->trimmed() == "}";
  };
  if (integer(1070, extras.kind) && integer(1071, extras.flags) && text(extras.name) &&
      text(extras.tag_name) && text(extras.tag_value) && text(extras.justification) &&
      integer(1071, extras.int_property) && real(extras.measure) && real(extras.real_property) &&
      integer(1071, extras.outer_parts) && extras.outer_parts >= 0) {
    return extras;
  }
  return std::nullopt;
}

/// Reads the layer table's colours and, for each entity of ENTITIES with a handle, its colour,
/// its circle and our extended data. A binary DXF gives nothing.
/// \throws Problem naming the entity whose extended data of our application cannot be read.
DxfFacts ReadDxfFacts(const QString& path) {
  DxfFacts facts;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.peek(18) == "AutoCAD Binary DXF") return facts;
  QByteArray section;
  DxfRecord record;
  qint64 record_line = 0;
  auto finish = [&] {
    if (record.empty()) return;
    const QByteArray& type = record.front().value;
    if (type == "SECTION") section = GroupValue(record, 2);
    if (type == "ENDSEC") section.clear();
    if (section == "TABLES" && type == "LAYER") {
      bool ok = false;
      const int colour = GroupValue(record, 62).trimmed().toInt(&ok);
      if (ok)
        facts.layer_colours.insert(DecodeDxfEscapes(QString::fromUtf8(GroupValue(record, 2))),
                                   std::abs(colour));
    }
    const QByteArray handle = GroupValue(record, 5).trimmed().toUpper();
    if (section != "ENTITIES" || handle.isEmpty() || type == "ENDSEC") return;
    DxfEntityFacts entity;
    std::optional<double> x, y, radius;
    for (size_t i = 1; i < record.size(); ++i) {
      const DxfGroup& group = record[i];
      bool ok = false;
      if (group.code == 1001) {
        if (group.value.trimmed() != kDxfApplication) continue;
        entity.extras = ParseObjectExtras(record, i + 1);
        if (!entity.extras) {
          throw Problem(DescribeObject(QStringLiteral("the %1 entity on line %2")
                                           .arg(QString::fromUtf8(type))
                                           .arg(record_line),
                                       DecodeDxfEscapes(QString::fromUtf8(GroupValue(record, 8))),
                                       QString()) +
                        QStringLiteral(" has extended data of %1 that cannot be read")
                            .arg(QLatin1String(kDxfApplication)));
        }
        break;
      }
      const double number = group.value.trimmed().toDouble(&ok);
      if (!ok) continue;
      if (group.code == 62 && !entity.colour) entity.colour = static_cast<int>(number);
      if (group.code == 10 && !x) x = number;
      if (group.code == 20 && !y) y = number;
      if (group.code == 40 && !radius) radius = number;
    }
    if (type == "CIRCLE" && x && y && radius && entity.extras)
      entity.circle = std::make_pair(Vertex{*y, *x}, *radius);
    facts.entities.insert(handle, std::move(entity));
  };
  qint64 line = 0;
  while (!file.atEnd()) {
    const QByteArray code_text = file.readLine().trimmed();
    if (file.atEnd()) break;
    QByteArray value = file.readLine();
    while (value.endsWith('\n') || value.endsWith('\r')) value.chop(1);
    line += 2;
    bool is_code = false;
    const int code = code_text.toInt(&is_code);
    if (!is_code) break;
    if (code == 0) {
      finish();
      record.clear();
      record_line = line - 1;
    }
    record.push_back({code, std::move(value)});
  }
  finish();
  return facts;
}

/// Field of a text's angle in the Shapefiles we write (its points file).
constexpr const char* kAngleField = "angle";
/// The names a Shapefile gives the fields whose own names are longer than its ten letters.
constexpr const char* kShortJustification = "justify";
constexpr const char* kShortIntProperty = "int_prop";
constexpr const char* kShortRealProperty = "real_prop";

/// Positions of the fields an exchange file may carry; -1 for a missing one.
struct ExchangeFields {
  int name = -1, tag_name = -1, tag_value = -1, layer = -1, paper_space = -1, sub_classes = -1,
      text = -1, handle = -1;
  // Our attributes in a Shapefile or GeoJSON we wrote (and a GIS program kept).
  int pos = -1, kind = -1, flags = -1, colour = -1, height = -1, radius = -1, angle = -1,
      justification = -1, measure = -1, int_property = -1, real_property = -1;
};

ExchangeFields FieldsOf(const OGRFeatureDefn& defn, bool dxf) {
  ExchangeFields f;
  f.name = defn.GetFieldIndex(field::kName);
  f.tag_name = defn.GetFieldIndex(field::kTagName);
  f.tag_value = defn.GetFieldIndex(field::kTagValue);
  if (dxf) {
    f.layer = defn.GetFieldIndex("Layer");
    f.paper_space = defn.GetFieldIndex("PaperSpace");
    f.sub_classes = defn.GetFieldIndex("SubClasses");
    f.text = defn.GetFieldIndex("Text");
    f.handle = defn.GetFieldIndex("EntityHandle");
    return f;
  }
  f.layer = defn.GetFieldIndex(field::kLayer);
  f.text = defn.GetFieldIndex(field::kText);
  f.pos = defn.GetFieldIndex(field::kPos);
  f.kind = defn.GetFieldIndex(field::kKind);
  f.flags = defn.GetFieldIndex(field::kFlags);
  f.colour = defn.GetFieldIndex(field::kColour);
  f.height = defn.GetFieldIndex(field::kHeight);
  f.radius = defn.GetFieldIndex(field::kRadius);
  f.angle = defn.GetFieldIndex(kAngleField);
  const auto either = [&](const char* name, const char* short_name) {
    const int index = defn.GetFieldIndex(name);
    return index >= 0 ? index : defn.GetFieldIndex(short_name);
  };
  f.justification = either(field::kJustification, kShortJustification);
  f.measure = defn.GetFieldIndex(field::kMeasure);
  f.int_property = either(field::kIntProperty, kShortIntProperty);
  f.real_property = either(field::kRealProperty, kShortRealProperty);
  return f;
}

bool IsSet(const OGRFeature& feature, int index) {
  return index >= 0 && feature.IsFieldSetAndNotNull(index);
}

/// Whether a kind stands for a point of the file (point, circle, text) or for a line or polygon.
bool IsPointKind(int kind) {
  return kind == host::kPointKind || kind == host::kCircleKind || kind == host::kTextKind;
}
bool IsLinearKind(int kind) {
  return kind == host::kLineKind || kind == host::kPolylineKind || kind == host::kSheetKind;
}

/// Gives an object read by its geometry the kind and flags its file says, when they fit the
/// geometry: a point may be a circle or a text, a line or polygon a line, polyline or sheet
/// object; whether it is closed stays what the geometry says.
void ApplyKind(ObjectData& object, int kind, std::optional<int> flags) {
  const bool closed = object.IsClosed();
  if (IsPointKind(object.kind) && IsPointKind(kind)) {
    object.kind = kind;
    if (kind == host::kCircleKind && !(object.radius > 0)) object.kind = host::kPointKind;
  } else if (IsLinearKind(object.kind) && IsLinearKind(kind)) {
    object.kind = kind;
    if (flags) object.flags = (*flags & ~1) | (closed ? 1 : 0);
  }
}

/// An object read, with the name of its layer and its position when the file gives one.
struct ReadObject {
  long long pos = -1;
  QString layer;
  ObjectData object;
};

/// The Shapefiles written with `path` ("_lines", "_points"), when they exist.
QStringList SiblingShapefiles(const QString& path) {
  const QFileInfo info(path);
  QStringList found;
  for (const char* suffix : {"_lines.shp", "_points.shp"}) {
    const QString sibling =
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(suffix);
    if (QFileInfo::exists(sibling)) found << sibling;
  }
  return found;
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
  const DxfFacts facts = dxf ? ReadDxfFacts(path) : DxfFacts{};
  const bool single_layer = format == FileFormat::kGeoJson || format == FileFormat::kShapefile;
  const QString file_layer = QFileInfo(path).completeBaseName();
  Document document;
  QHash<QString, int> layer_index;
  for (int i = 0; i < static_cast<int>(document.Layers().size()); ++i) {
    if (const LayerData* existing = document.LayerAt(i)) layer_index.insert(existing->name, i);
  }
  // Looked up by name here: the document's own lookup walks all its layers, and a file may name
  // the layer on every object.
  auto layer_named = [&](QString name) {
    if (name.isEmpty()) name = QStringLiteral("0");
    auto known = layer_index.constFind(name);
    if (known == layer_index.constEnd()) {
      const int index = static_cast<int>(document.Layers().size());
      document.SetLayerAt(index, LayerData{name, facts.layer_colours.value(name, 7)});
      known = layer_index.insert(name, index);
    }
    return *known;
  };

  std::vector<OGRLayer*> sources;
  for (OGRLayer* source : dataset.GetLayers()) sources.push_back(source);
  // A Shapefile we wrote keeps its lines and points beside it: they belong to the drawing.
  std::vector<GDALDatasetUniquePtr> siblings;
  if (format == FileFormat::kShapefile && sources.size() == 1 &&
      sources.front()->GetLayerDefn()->GetFieldIndex(field::kLayer) >= 0 &&
      sources.front()->GetLayerDefn()->GetFieldIndex(field::kKind) >= 0) {
    for (const QString& sibling : SiblingShapefiles(path)) {
      const char* const drivers[] = {"ESRI Shapefile", nullptr};
      GDALDatasetUniquePtr opened(GDALDataset::Open(sibling.toUtf8().constData(),
                                                    GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                                    nullptr, nullptr));
      if (!opened || opened->GetLayerCount() != 1) {
        throw Problem(QStringLiteral("the file '%1' written with it cannot be read")
                          .arg(QFileInfo(sibling).fileName()));
      }
      const OGRFeatureDefn& defn = *opened->GetLayer(0)->GetLayerDefn();
      if (defn.GetFieldIndex(field::kLayer) < 0 || defn.GetFieldIndex(field::kKind) < 0) {
        throw Problem(QStringLiteral("the file '%1' written with it lacks the fields 'layer' and "
                                     "'kind' (is its .dbf missing?)")
                          .arg(QFileInfo(sibling).fileName()));
      }
      sources.push_back(opened->GetLayer(0));
      siblings.push_back(std::move(opened));
    }
  }

  std::vector<ReadObject> read;
  bool every_pos = true;
  for (OGRLayer* source : sources) {
    if (source->GetLayerDefn()->GetGeomFieldCount() == 0) continue;  // a table without geometry
    // The first layer's system is the drawing's; a DXF has none and GeoJSON none of its own.
    if (document.Crs().isEmpty() && !dxf && format != FileFormat::kGeoJson)
      document.SetCrs(CrsOf(source->GetSpatialRef()));
    const ExchangeFields f = FieldsOf(*source->GetLayerDefn(), dxf);
    // Shapefiles and GeoJSON may name each object's layer; other files are a layer each.
    const bool layer_per_object = dxf || (single_layer && f.layer >= 0);
    const QString source_name = single_layer ? file_layer : QString::fromUtf8(source->GetName());
    if (!layer_per_object) layer_named(source_name);
    every_pos &= f.pos >= 0;
    source->ResetReading();
    for (auto& feature : *source) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      QString layer_name = source_name;
      if (layer_per_object) {
        layer_name = StringField(*feature, f.layer);
        if (dxf) layer_name = DecodeDxfEscapes(layer_name);
        if (!dxf && layer_name.isEmpty()) layer_name = source_name;
      }
      if (const QString failure = TakeFetchFailure(); !failure.isEmpty() && !geometry) {
        throw Problem(DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                                     layer_name, StringField(*feature, f.name)) +
                      QLatin1Char(' ') + QLatin1String(kUnreadableGeometry) +
                      QStringLiteral(" (%1)").arg(failure));
      }
      if (!geometry) continue;
      if (f.paper_space >= 0 && feature->GetFieldAsInteger(f.paper_space) != 0) continue;
      if (dxf && layer_name.isEmpty()) layer_name = QStringLiteral("0");
      if (geometry->IsEmpty()) {
        throw Problem(DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                                     layer_name, StringField(*feature, f.name)) +
                      QLatin1Char(' ') + QLatin1String(kEmptyGeometry));
      }
      const QString sub_classes = StringField(*feature, f.sub_classes);
      const bool dxf_circle = sub_classes.contains(QLatin1String("AcDbCircle")) &&
                              !sub_classes.contains(QLatin1String("AcDbArc"));
      const QString text = StringField(*feature, f.text);
      const DxfEntityFacts* entity = nullptr;
      if (dxf) {
        const auto found =
            facts.entities.constFind(StringField(*feature, f.handle).toUtf8().toUpper());
        if (found != facts.entities.constEnd()) entity = &*found;
      }
      const long long pos = IsSet(*feature, f.pos) ? feature->GetFieldAsInteger64(f.pos) : -1;
      every_pos &= pos >= 0;

      for (Shape& shape : ShapesOf(*geometry)) {
        ObjectData object;
        object.name = StringField(*feature, f.name);
        object.tag_name = StringField(*feature, f.tag_name);
        object.tag_value = StringField(*feature, f.tag_value);
        switch (shape.type) {
          case Shape::kPoint:
            if (dxf && !text.isEmpty()) {
              object.kind = host::kTextKind;
              object.text = text;
              const LabelStyle label = LabelOf(feature->GetStyleString());
              object.height = label.height;
              object.angle = label.angle;
            } else {
              object.kind = host::kPointKind;
            }
            object.path = std::move(shape.path);
            break;
          case Shape::kLine: {
            object.kind = host::kPolylineKind;
            // A DXF outline ends where it began; our own open polyline may too, and then its
            // extended data says that it is open.
            const bool said_open = entity && entity->extras && (entity->extras->flags & 1) == 0 &&
                                   entity->extras->kind != host::kSheetKind;
            const bool closed = dxf && !said_open && shape.path.size() >= 4 &&
                                shape.path.front() == shape.path.back();
            if (entity && entity->circle) {
              object.kind = host::kCircleKind;
              object.path = {entity->circle->first};
              object.radius = entity->circle->second;
              break;
            }
            if (closed) {
              shape.path.pop_back();
              // Our own outline says what it is: a regular polygon need not be a circle.
              const bool ours = entity && entity->extras;
              if (auto circle = ours ? std::nullopt : CircleOfRing(shape.path, dxf_circle)) {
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
        if (entity) {
          if (entity->colour) object.colour = *entity->colour;
          if (const auto& extras = entity->extras) {
            object.name = extras->name;
            object.tag_name = extras->tag_name;
            object.tag_value = extras->tag_value;
            object.justification = extras->justification;
            object.int_property = extras->int_property;
            object.measure = extras->measure;
            object.real_property = extras->real_property;
            ApplyKind(object, extras->kind, extras->flags);
            // The hatch's rings after the first: the further outer rings, then the holes.
            const auto parts = static_cast<size_t>(extras->outer_parts);
            if (object.outers.empty() && parts > 0 && parts <= object.holes.size()) {
              object.outers.assign(std::make_move_iterator(object.holes.begin()),
                                   std::make_move_iterator(object.holes.begin() + parts));
              object.holes.erase(object.holes.begin(), object.holes.begin() + parts);
            }
          }
        } else if (!dxf) {
          if (IsSet(*feature, f.colour)) object.colour = feature->GetFieldAsInteger(f.colour);
          if (IsSet(*feature, f.measure)) object.measure = feature->GetFieldAsDouble(f.measure);
          if (IsSet(*feature, f.int_property))
            object.int_property = feature->GetFieldAsInteger(f.int_property);
          if (IsSet(*feature, f.real_property))
            object.real_property = feature->GetFieldAsDouble(f.real_property);
          if (object.kind == host::kPointKind) {
            object.text = text;
            object.justification = StringField(*feature, f.justification);
            if (IsSet(*feature, f.height)) object.height = feature->GetFieldAsDouble(f.height);
            if (IsSet(*feature, f.radius)) object.radius = feature->GetFieldAsDouble(f.radius);
            if (IsSet(*feature, f.angle)) object.angle = feature->GetFieldAsDouble(f.angle);
          }
          if (IsSet(*feature, f.kind)) {
            ApplyKind(object, feature->GetFieldAsInteger(f.kind),
                      IsSet(*feature, f.flags)
                          ? std::optional<int>(feature->GetFieldAsInteger(f.flags))
                          : std::nullopt);
          }
          // Fields that do not belong to the kind stay off the object.
          if (object.kind != host::kTextKind) {
            object.text.clear();
            object.height = 0;
            object.angle = 0;
            object.justification.clear();
          }
          if (object.kind != host::kCircleKind) object.radius = 0;
        }
        if (const QString problem = CoordinateProblem(object); !problem.isEmpty()) {
          throw Problem(DescribeObject(QStringLiteral("feature %1").arg(feature->GetFID()),
                                       layer_name, object.name) +
                        QLatin1Char(' ') + problem);
        }
        read.push_back(ReadObject{pos, layer_name, std::move(object)});
      }
    }
  }

  // Files we wrote give each object its position: the drawing comes back in its own order.
  const long long slot_limit =
      std::max<long long>(1'000'000, 20 * static_cast<long long>(read.size()));
  bool placed = every_pos && !read.empty();
  if (placed) {
    std::stable_sort(read.begin(), read.end(),
                     [](const ReadObject& a, const ReadObject& b) { return a.pos < b.pos; });
    for (size_t i = 0; i < read.size() && placed; ++i) {
      placed = read[i].pos < slot_limit && (i == 0 || read[i].pos != read[i - 1].pos);
    }
  }
  if (placed) document.SetObjectAt(static_cast<int>(read.back().pos), ObjectData{});
  for (ReadObject& entry : read) {
    entry.object.layer = layer_named(entry.layer);
    if (placed) {
      document.SetObjectAt(static_cast<int>(entry.pos), std::move(entry.object));
    } else {
      document.AddObject(std::move(entry.object));
    }
  }
  return document;
}

namespace {

/// The geometry of an object as one DXF entity. A closed outline of one ring goes as a closed
/// line, which CompleteEntity turns into a closed polyline, as CAD programs draw parcels. GDAL
/// writes a polygon as a hatch and each part of a multi-polygon as an entity of its own, so an
/// outline with holes or parts goes as one polygon of all its rings, which GDAL writes as one
/// hatch with a boundary path each.
std::unique_ptr<OGRGeometry> DxfGeometryOf(const ObjectData& object) {
  if (!(object.IsClosed() || object.kind == host::kSheetKind) || object.path.empty())
    return GeometryOf(object);
  if (object.outers.empty() && object.holes.empty() && object.path.size() >= 3) {
    auto line = std::make_unique<OGRLineString>();
    line->addSubLineString(RingOf(object.path).get());
    return line;
  }
  auto polygon = std::make_unique<OGRPolygon>();
  polygon->addRingDirectly(RingOf(object.path).release());
  for (const Path& outer : object.outers) polygon->addRingDirectly(RingOf(outer).release());
  for (const Path& hole : object.holes) polygon->addRingDirectly(RingOf(hole).release());
  return polygon;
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
  if (type == OFTReal) defn.SetPrecision(15);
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
  QHash<QByteArray, int> layer_colours;  // by the name GDAL is given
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
    layer_colours.insert(given[slot->layer], layer->colour);
  }
  std::vector<int> entity_objects;  // the position of the object of each entity written
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos] || entries[pos]->path.empty()) continue;
    const ObjectData& object = *entries[pos];
    feature.SetFID(OGRNullFID);
    const bool has_layer = document.LayerAt(object.layer) && !given[object.layer].isEmpty();
    feature.SetField(layer_field, has_layer ? given[object.layer].constData() : "0");
    if (object.kind == host::kTextKind) {
      QString style = QStringLiteral("LABEL(f:\"Arial\",t:%1").arg(QuotedStyleText(object.text));
      if (object.height > 0) style += QStringLiteral(",s:%1g").arg(object.height, 0, 'g', 17);
      if (object.angle != 0) style += QStringLiteral(",a:%1").arg(object.angle, 0, 'g', 17);
      feature.SetStyleString((style + QLatin1Char(')')).toUtf8().constData());
    } else {
      feature.SetStyleString(nullptr);
    }
    // A circle goes as its centre; CompleteDxfFile makes the point a CIRCLE.
    feature.SetGeometryDirectly(DxfGeometryOf(object).release());
    if (entities->CreateFeature(&feature) != OGRERR_NONE) {
      throw Problem(
          errors.Explain(QStringLiteral("could not write the object at position %1").arg(pos)));
    }
    entity_objects.push_back(pos);
  }
  dataset.reset();
  if (!errors.LastFailure().isEmpty())
    throw Problem(errors.Explain(QStringLiteral("could not finish writing")));
  CompleteDxfFile(path, document, entity_objects, placeholders, layer_colours);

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
    CreateField(*layer, field::kPos, OFTInteger, 10, errors);
    CreateField(*layer, field::kLayer, OFTString, 254, errors);
    CreateField(*layer, field::kKind, OFTInteger, 4, errors);
    CreateField(*layer, field::kFlags, OFTInteger, 10, errors);
    CreateField(*layer, field::kName, OFTString, 254, errors);
    CreateField(*layer, field::kTagName, OFTString, 254, errors);
    CreateField(*layer, field::kTagValue, OFTString, 254, errors);
    CreateField(*layer, field::kColour, OFTInteger, 6, errors);
    CreateField(*layer, field::kMeasure, OFTReal, 24, errors);
    CreateField(*layer, kShortIntProperty, OFTInteger, 10, errors);
    CreateField(*layer, kShortRealProperty, OFTReal, 24, errors);
    if (family == kPoints) {
      CreateField(*layer, field::kText, OFTString, 254, errors);
      CreateField(*layer, field::kHeight, OFTReal, 24, errors);
      CreateField(*layer, field::kRadius, OFTReal, 24, errors);
      CreateField(*layer, kAngleField, OFTReal, 24, errors);
      CreateField(*layer, kShortJustification, OFTString, 16, errors);
    }
    OGRFeature feature(layer->GetLayerDefn());
    const auto& entries = document.Objects();
    for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
      if (!entries[pos] || entries[pos]->path.empty() || family_of(*entries[pos]) != family)
        continue;
      const ObjectData& object = *entries[pos];
      feature.SetFID(OGRNullFID);
      const LayerData* layer_data = document.LayerAt(object.layer);
      feature.SetField(field::kPos, pos);
      feature.SetField(field::kLayer, layer_data ? layer_data->name.toUtf8().constData() : "");
      feature.SetField(field::kKind, object.kind);
      feature.SetField(field::kFlags, object.flags);
      feature.SetField(field::kName, object.name.Get().toUtf8().constData());
      feature.SetField(field::kTagName, object.tag_name.Get().toUtf8().constData());
      feature.SetField(field::kTagValue, object.tag_value.Get().toUtf8().constData());
      feature.SetField(field::kColour, object.colour);
      feature.SetField(field::kMeasure, object.measure);
      feature.SetField(kShortIntProperty, object.int_property);
      feature.SetField(kShortRealProperty, object.real_property);
      if (family == kPoints) {
        feature.SetField(field::kText, object.text.Get().toUtf8().constData());
        feature.SetField(field::kHeight, object.height);
        feature.SetField(field::kRadius, object.radius);
        feature.SetField(kAngleField, object.angle);
        feature.SetField(kShortJustification, object.justification.Get().toUtf8().constData());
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
