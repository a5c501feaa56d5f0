/*
 * Writes a Document's native schema to a GeoJSON file by hand, through JsonText, a byte buffer
 * that appends JSON tokens without building a tree. WriteNativeGeoJson emits the header, the
 * optional crs member, the layers array and the slot counts. It then writes one feature per
 * non-null object slot, flushing the buffer to the file whenever it reaches 1 MiB. Commas are the
 * caller's job: Key's first flag and the loops' first variables decide where they go, so members
 * must be appended in order.
 */
#include "drawing/formats/GeoJsonWriter.h"

#include <QFile>
#include <charconv>
#include <cmath>

#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing::formats {

namespace {

class JsonText {
 public:
  void Raw(const char* text) { out_.append(text); }
  void Int(long long value) { out_.append(QByteArray::number(value)); }

  // std::to_chars without a precision writes the shortest text that reads back as the same double,
  // so 0.1 is written as "0.1", and 32 bytes is more than any double needs. NaN and infinities
  // have no JSON form and throw instead.
  void Real(double value) {
    if (!std::isfinite(value))
      throw Problem(QStringLiteral("a number that is not finite cannot be written"));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out_.append(buffer, static_cast<qsizetype>(result.ptr - buffer));
  }

  void String(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out_.append('"');
    for (const char c : utf8) {
      switch (c) {
        case '"':
          out_.append("\\\"");
          break;
        case '\\':
          out_.append("\\\\");
          break;
        case '\n':
          out_.append("\\n");
          break;
        case '\r':
          out_.append("\\r");
          break;
        case '\t':
          out_.append("\\t");
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(c));
            out_.append(escaped);
          } else {
            out_.append(c);
          }
      }
    }
    out_.append('"');
  }

  // Writes "key": with a leading ", " unless first is set for the object's first member.
  void Key(const char* key, bool first = false) {
    if (!first) out_.append(", ");
    out_.append('"').append(key).append("\": ");
  }

  void Coordinates(double x, double y) {
    out_.append('[');
    Real(x);
    out_.append(", ");
    Real(y);
    out_.append(']');
  }

  // Writes a curve's points as an array of [x, y] pairs, ignoring Z. Line strings and polygon
  // rings both use it.
  void Ring(const OGRSimpleCurve& ring) {
    out_.append('[');
    for (int i = 0; i < ring.getNumPoints(); ++i) {
      if (i > 0) out_.append(", ");
      Coordinates(ring.getX(i), ring.getY(i));
    }
    out_.append(']');
  }

  // The exterior ring comes first, then each hole.
  void Polygon(const OGRPolygon& polygon) {
    out_.append('[');
    Ring(*polygon.getExteriorRing());
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
      out_.append(", ");
      Ring(*polygon.getInteriorRing(i));
    }
    out_.append(']');
  }

  // A null geometry becomes JSON null. Point, line string and polygon are written as themselves,
  // and every other type takes the MultiPolygon branch.
  void Geometry(const OGRGeometry* geometry) {
    if (!geometry) {
      out_.append("null");
      return;
    }
    switch (wkbFlatten(geometry->getGeometryType())) {
      case wkbPoint:
        out_.append("{\"type\": \"Point\", \"coordinates\": ");
        Coordinates(geometry->toPoint()->getX(), geometry->toPoint()->getY());
        break;
      case wkbLineString:
        out_.append("{\"type\": \"LineString\", \"coordinates\": ");
        Ring(*geometry->toLineString());
        break;
      case wkbPolygon:
        out_.append("{\"type\": \"Polygon\", \"coordinates\": ");
        Polygon(*geometry->toPolygon());
        break;
      default: {
        out_.append("{\"type\": \"MultiPolygon\", \"coordinates\": [");
        bool first = true;
        for (const OGRPolygon* polygon : *geometry->toMultiPolygon()) {
          if (!first) out_.append(", ");
          first = false;
          Polygon(*polygon);
        }
        out_.append(']');
      }
    }
    out_.append('}');
  }

  QByteArray& Bytes() { return out_; }

 private:
  QByteArray out_;
};

/// The number of an "EPSG:N" system, empty for none or a system given as WKT.
QString EpsgCode(const QString& crs) {
  if (!crs.startsWith(QLatin1String("EPSG:"))) return {};
  return crs.mid(5);
}

}  // namespace

void WriteNativeGeoJson(const Document& document, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw Problem(QStringLiteral("could not create the file (%1)").arg(file.errorString()));
  }
  JsonText json;
  // Writes the buffer when forced or once it holds at least 1 MiB, which keeps memory bounded for
  // large drawings. A short write throws.
  auto flush = [&](bool always) {
    if (!always && json.Bytes().size() < (1 << 20)) return;
    if (file.write(json.Bytes()) != json.Bytes().size()) {
      throw Problem(QStringLiteral("could not write the file (%1)").arg(file.errorString()));
    }
    json.Bytes().clear();
  };

  json.Raw("{\n\"type\": \"FeatureCollection\",\n");
  // The system as GDAL writes a projected one; GeoJSON without it means WGS 84 (degrees).
  if (const QString code = EpsgCode(document.Crs()); !code.isEmpty()) {
    json.Raw("\"crs\": {\"type\": \"name\", \"properties\": {\"name\": ");
    json.String(QStringLiteral("urn:ogc:def:crs:EPSG::") + code);
    json.Raw("}},\n");
  }
  // Null layer slots are skipped, but idx keeps each layer's slot index, and layer_slots records
  // the full slot count, gaps included.
  json.Raw("\"layers\": [");
  bool first = true;
  for (int i = 0; i < static_cast<int>(document.Layers().size()); ++i) {
    const LayerData* layer = document.LayerAt(i);
    if (!layer) continue;
    json.Raw(first ? "\n  {" : ",\n  {");
    first = false;
    json.Key(field::kIdx, true);
    json.Int(i);
    json.Key(field::kName);
    json.String(layer->name);
    json.Key(field::kColour);
    json.Int(layer->colour);
    json.Raw("}");
  }
  json.Raw("],\n\"layer_slots\": ");
  json.Int(static_cast<long long>(document.Layers().size()));
  json.Raw(",\n\"object_slots\": ");
  // object_slots likewise counts every object slot, null ones too, and each feature's pos is its
  // slot index.
  json.Int(static_cast<long long>(document.Objects().size()));
  json.Raw(",\n\"features\": [");

  first = true;
  const auto& entries = document.Objects();
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos]) continue;
    const ObjectData& object = *entries[pos];
    json.Raw(first ? "\n" : ",\n");
    first = false;
    json.Raw("{\"type\": \"Feature\", \"properties\": {");
    json.Key(field::kPos, true);
    json.Int(pos);
    // An object whose layer slot is empty or out of range gets no layer member.
    if (const LayerData* layer = document.LayerAt(object.layer)) {
      json.Key(field::kLayer);
      json.String(layer->name);
    }
    json.Key(field::kKind);
    json.Int(object.kind);
    // Text members are written only when non-empty, while kind, flags and colour are always
    // written.
    const std::pair<const char*, const QString*> texts[] = {
        {field::kName, &object.name.Get()},
        {field::kTagName, &object.tag_name.Get()},
        {field::kTagValue, &object.tag_value.Get()},
        {field::kJustification, &object.justification.Get()}};
    for (const auto& [key, value] : texts) {
      if (value->isEmpty()) continue;
      json.Key(key);
      json.String(*value);
    }
    json.Key(field::kFlags);
    json.Int(object.flags);
    json.Key(field::kColour);
    json.Int(object.colour);
    if (!object.text.isEmpty()) {
      json.Key(field::kText);
      json.String(object.text);
    }
    // Real members equal to zero are left out, as is a zero int_property.
    const std::pair<const char*, double> reals[] = {{field::kHeight, object.height},
                                                    {field::kRadius, object.radius},
                                                    {field::kMeasure, object.measure},
                                                    {field::kRealProperty, object.real_property},
                                                    {field::kAngle, object.angle}};
    for (const auto& [key, value] : reals) {
      if (value == 0) continue;
      json.Key(key);
      json.Real(value);
    }
    if (object.int_property != 0) {
      json.Key(field::kIntProperty);
      json.Int(object.int_property);
    }
    json.Raw("}, \"geometry\": ");
    // A Problem from GeometryOf, or from Real's finiteness check, is replaced by one naming the
    // object's slot position.
    try {
      json.Geometry(GeometryOf(object).get());
    } catch (const Problem&) {
      throw Problem(
          QStringLiteral("the object at position %1 has a coordinate that is not a number")
              .arg(pos));
    }
    json.Raw("}");
    flush(false);
  }
  json.Raw("\n]\n}\n");
  flush(true);
  // Flush, close and the final error state are each checked, so a failure that shows only on the
  // last write or on close still throws.
  if (!file.flush())
    throw Problem(QStringLiteral("could not write the file (%1)").arg(file.errorString()));
  file.close();
  if (file.error() != QFileDevice::NoError) {
    throw Problem(QStringLiteral("could not write the file (%1)").arg(file.errorString()));
  }
}

}  // namespace parvex::drawing::formats
