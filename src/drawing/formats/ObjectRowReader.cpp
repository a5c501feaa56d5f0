#include "drawing/formats/ObjectRowReader.h"

#include <sqlite3.h>

#include <QByteArray>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace parvex::drawing::formats {

namespace {

/// What a column of the native schema holds, as OGR gives it.
enum class Column { kInteger, kReal, kText };

struct NativeColumn {
  const char* name;
  Column type;
};

/// The fields of `objects` in the order of the reader's statement, after the feature id and the
/// geometry.
constexpr std::array<NativeColumn, 16> kColumns = {{
    {field::kPos, Column::kInteger},
    {field::kLayer, Column::kText},
    {field::kKind, Column::kInteger},
    {field::kName, Column::kText},
    {field::kTagName, Column::kText},
    {field::kTagValue, Column::kText},
    {field::kFlags, Column::kInteger},
    {field::kColour, Column::kInteger},
    {field::kText, Column::kText},
    {field::kHeight, Column::kReal},
    {field::kRadius, Column::kReal},
    {field::kMeasure, Column::kReal},
    {field::kIntProperty, Column::kInteger},
    {field::kRealProperty, Column::kReal},
    {field::kAngle, Column::kReal},
    {field::kJustification, Column::kText},
}};
constexpr int kFirstField = 2;

bool HasType(const OGRFieldDefn& defn, Column type) {
  if (defn.GetSubType() != OFSTNone) return false;
  switch (type) {
    case Column::kInteger:
      return defn.GetType() == OFTInteger || defn.GetType() == OFTInteger64;
    case Column::kReal:
      return defn.GetType() == OFTReal;
    case Column::kText:
      return defn.GetType() == OFTString;
  }
  return false;
}

QByteArray Quoted(const char* name) { return '"' + QByteArray(name).replace("\"", "\"\"") + '"'; }

/// Reads WKB, in either byte order.
class WkbCursor {
 public:
  WkbCursor(const unsigned char* data, size_t size) : data_(data), left_(size) {}

  bool Byte(std::uint8_t& value) {
    if (left_ < 1) return false;
    value = *data_;
    ++data_;
    --left_;
    return true;
  }
  /// Reads the byte-order mark of a geometry.
  bool Order() {
    std::uint8_t order = 0;
    if (!Byte(order) || order > 1) return false;
    swap_ = (order == 1) != (std::endian::native == std::endian::little);
    return true;
  }
  bool Count(std::uint32_t& value) {
    if (left_ < 4) return false;
    std::memcpy(&value, data_, 4);
    if (swap_) value = Swap32(value);
    data_ += 4;
    left_ -= 4;
    return true;
  }
  /// Whether `count` points of two coordinates follow.
  bool HasPoints(std::uint32_t count) const { return count <= left_ / 16; }
  /// Coordinate `i` from here on (no bounds check: see HasPoints); the cursor does not move.
  double At(size_t i) const {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data_ + 8 * i, 8);
    if (swap_) bits = Swap64(bits);
    return std::bit_cast<double>(bits);
  }
  void Skip(size_t bytes) {
    data_ += bytes;
    left_ -= bytes;
  }

 private:
  static std::uint32_t Swap32(std::uint32_t v) { return __builtin_bswap32(v); }
  static std::uint64_t Swap64(std::uint64_t v) { return __builtin_bswap64(v); }
  const unsigned char* data_;
  size_t left_;
  bool swap_ = false;
};

/// A coordinate CoordinateProblem has nothing to say about.
bool Plain(double value) { return std::isfinite(value) && std::abs(value) <= kCoordinateLimit; }

constexpr std::uint32_t kWkbPoint = 1;
constexpr std::uint32_t kWkbLineString = 2;
constexpr std::uint32_t kWkbPolygon = 3;
constexpr std::uint32_t kWkbMultiPolygon = 6;

/// `count` points as a path in document coordinates; a ring loses its repeated closing vertex, as
/// ShapesOf takes it. False for a coordinate that is not plain.
bool ReadPath(WkbCursor& wkb, std::uint32_t count, bool ring, Path& path) {
  if (count == 0 || !wkb.HasPoints(count)) return false;
  size_t keep = count;
  if (ring && count > 1 && wkb.At(0) == wkb.At(2 * (count - 1)) &&
      wkb.At(1) == wkb.At(2 * (count - 1) + 1)) {
    keep = count - 1;
  }
  path.reserve(keep);
  for (size_t i = 0; i < keep; ++i) {
    const double x = wkb.At(2 * i);
    const double y = wkb.At(2 * i + 1);
    if (!Plain(x) || !Plain(y)) return false;
    path.push_back(Vertex{y, x});
  }
  wkb.Skip(size_t{16} * count);
  return true;
}

/// The rings of a polygon: the first outer ring into `shape.path` (or, when it has one, into
/// `shape.outers`), the holes into `shape.holes`.
bool ReadPolygon(WkbCursor& wkb, Shape& shape) {
  std::uint32_t rings = 0;
  if (!wkb.Count(rings) || rings == 0) return false;
  for (std::uint32_t r = 0; r < rings; ++r) {
    std::uint32_t count = 0;
    if (!wkb.Count(count)) return false;
    Path path;
    if (!ReadPath(wkb, count, true, path)) return false;
    if (r > 0) {
      shape.holes.push_back(std::move(path));
    } else if (shape.path.empty()) {
      shape.path = std::move(path);
    } else {
      shape.outers.push_back(std::move(path));
    }
  }
  return true;
}

/// The geometry of a GeoPackage binary geometry blob, as ShapesOf gives it for the kinds it
/// decodes; false for anything else (an empty or extended geometry, curves, collections, z or m,
/// a coordinate that is not plain, a blob OGR would refuse).
bool ReadGeometry(const unsigned char* blob, size_t size, Shape& shape) {
  if (size < 8 || blob[0] != 'G' || blob[1] != 'P' || blob[2] != 0) return false;
  const std::uint8_t flags = blob[3];
  if (flags & 0x30) return false;  // empty, or an extended type
  static constexpr size_t kEnvelopeSize[] = {0, 32, 48, 48, 64};
  const unsigned envelope = (flags >> 1) & 0x07;
  if (envelope >= std::size(kEnvelopeSize)) return false;
  const size_t header = 8 + kEnvelopeSize[envelope];
  if (size < header) return false;
  WkbCursor wkb(blob + header, size - header);
  std::uint32_t type = 0;
  if (!wkb.Order() || !wkb.Count(type)) return false;
  switch (type) {
    case kWkbPoint: {
      if (!wkb.HasPoints(1)) return false;
      const double x = wkb.At(0);
      const double y = wkb.At(1);
      if (!Plain(x) || !Plain(y)) return false;
      shape.type = Shape::kPoint;
      shape.path.assign(1, Vertex{y, x});
      return true;
    }
    case kWkbLineString: {
      std::uint32_t count = 0;
      shape.type = Shape::kLine;
      return wkb.Count(count) && ReadPath(wkb, count, false, shape.path);
    }
    case kWkbPolygon:
      shape.type = Shape::kPolygon;
      return ReadPolygon(wkb, shape);
    case kWkbMultiPolygon: {
      std::uint32_t parts = 0;
      if (!wkb.Count(parts) || parts == 0) return false;
      shape.type = Shape::kPolygon;
      for (std::uint32_t p = 0; p < parts; ++p) {
        std::uint32_t part_type = 0;
        if (!wkb.Order() || !wkb.Count(part_type) || part_type != kWkbPolygon ||
            !ReadPolygon(wkb, shape)) {
          return false;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

// The columns are read as values: one call to SQLite per column instead of one for the type and
// one or two for the content. The connection is this reader's own and used on one thread.

bool ReadInteger(sqlite3_value* column, bool& set, int& value) {
  switch (sqlite3_value_type(column)) {
    case SQLITE_NULL:
      set = false;
      value = 0;
      return true;
    case SQLITE_INTEGER: {
      const sqlite3_int64 wide = sqlite3_value_int64(column);
      if (wide < INT_MIN || wide > INT_MAX) return false;
      set = true;
      value = static_cast<int>(wide);
      return true;
    }
    default:
      return false;
  }
}

bool ReadInteger(sqlite3_value* column, int& value) {
  bool set = false;
  return ReadInteger(column, set, value);
}

bool ReadReal(sqlite3_value* column, double& value) {
  switch (sqlite3_value_type(column)) {
    case SQLITE_NULL:
      value = 0;
      return true;
    case SQLITE_FLOAT:
      value = sqlite3_value_double(column);
      return Plain(value);
    default:
      return false;
  }
}

/// A text up to its first NUL, as OGR reads it.
bool ReadText(sqlite3_value* column, std::string_view& value) {
  switch (sqlite3_value_type(column)) {
    case SQLITE_NULL:
      value = {};
      return true;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(column));
      const int size = sqlite3_value_bytes(column);
      value = std::string_view(text, strnlen(text, static_cast<size_t>(size)));
      return true;
    }
    default:
      return false;
  }
}

/// Fills `row` from the statement's current row; false for a row left to OGR.
bool Decode(sqlite3_stmt* s, ObjectRow& row) {
  row.shape.path.clear();
  row.shape.outers.clear();
  row.shape.holes.clear();
  row.has_geometry = false;
  sqlite3_value* geometry = sqlite3_column_value(s, 1);
  switch (sqlite3_value_type(geometry)) {
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(geometry));
      const int size = sqlite3_value_bytes(geometry);
      if (!blob || !ReadGeometry(blob, static_cast<size_t>(size), row.shape)) return false;
      row.has_geometry = true;
      break;
    }
    default:
      return false;
  }
  std::array<sqlite3_value*, kColumns.size()> c{};
  for (size_t i = 0; i < c.size(); ++i)
    c[i] = sqlite3_column_value(s, kFirstField + static_cast<int>(i));
  int pos = 0;
  if (!ReadInteger(c[0], row.has_pos, pos)) return false;
  row.pos = pos;
  return ReadText(c[1], row.layer) && ReadInteger(c[2], row.has_kind, row.kind) &&
         ReadText(c[3], row.name) && ReadText(c[4], row.tag_name) &&
         ReadText(c[5], row.tag_value) && ReadInteger(c[6], row.has_flags, row.flags) &&
         ReadInteger(c[7], row.colour) && ReadText(c[8], row.text) && ReadReal(c[9], row.height) &&
         ReadReal(c[10], row.radius) && ReadReal(c[11], row.measure) &&
         ReadInteger(c[12], row.int_property) && ReadReal(c[13], row.real_property) &&
         ReadReal(c[14], row.angle) && ReadText(c[15], row.justification);
}

}  // namespace

std::unique_ptr<ObjectRowReader> ObjectRowReader::Open(const QString& path, OGRLayer& layer) {
  const OGRFeatureDefn& defn = *layer.GetLayerDefn();
  const char* fid = layer.GetFIDColumn();
  const char* geometry = layer.GetGeometryColumn();
  if (!fid || !*fid || !geometry || !*geometry || defn.GetGeomFieldCount() != 1) return nullptr;
  QByteArray sql = "SELECT " + Quoted(fid) + ", " + Quoted(geometry);
  for (const NativeColumn& column : kColumns) {
    const int index = defn.GetFieldIndex(column.name);
    if (index < 0) {
      sql += ", NULL";
      continue;
    }
    const OGRFieldDefn& field = *defn.GetFieldDefn(index);
    if (!HasType(field, column.type)) return nullptr;
    sql += ", " + Quoted(field.GetNameRef());
  }
  sql += " FROM " + Quoted(layer.GetName());

  std::unique_ptr<ObjectRowReader> reader(new ObjectRowReader);
  if (path.startsWith(QLatin1String("/vsi")) ||
      sqlite3_open_v2(path.toUtf8().constData(), &reader->db_,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(reader->db_, sql.constData(), -1, &reader->statement_, nullptr) !=
          SQLITE_OK) {
    return nullptr;
  }
  return reader;
}

ObjectRowReader::~ObjectRowReader() {
  sqlite3_finalize(statement_);
  sqlite3_close_v2(db_);
}

ObjectRowReader::Step ObjectRowReader::Next(ObjectRow& row) {
  const int step = sqlite3_step(statement_);
  if (step == SQLITE_DONE) return Step::kDone;
  if (step != SQLITE_ROW) return Step::kFailed;
  row.fid = sqlite3_column_int64(statement_, 0);
  row.decoded = Decode(statement_, row);
  return Step::kRow;
}

QString ObjectRowReader::Failure() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

}  // namespace parvex::drawing::formats
