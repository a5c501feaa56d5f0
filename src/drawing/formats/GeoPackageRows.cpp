#include "drawing/formats/GeoPackageRows.h"

#include <sqlite3.h>

#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "drawing/formats/GeoPackageLayers.h"
#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing::formats {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;
/// The byte-order mark of WKB and of the GeoPackage header flags: the machine's own order.
constexpr char kByteOrder = kLittleEndian ? 1 : 0;

constexpr std::uint32_t kWkbPoint = 1;
constexpr std::uint32_t kWkbLineString = 2;
constexpr std::uint32_t kWkbPolygon = 3;

/// Writes a geometry into room made for it beforehand: the blob is sized once, not grown byte
/// by byte.
class BlobWriter {
 public:
  explicit BlobWriter(char* at) : at_(at) {}
  template <typename T>
  void Put(T value) {
    std::memcpy(at_, &value, sizeof value);
    at_ += sizeof value;
  }
  void PutVertex(const Vertex& v) {
    Put(v.y);
    Put(v.x);
  }
  void PutRing(const Path& ring) {
    Put<std::uint32_t>(static_cast<std::uint32_t>(ring.size() + 1));
    for (const Vertex& v : ring) PutVertex(v);
    PutVertex(ring.front());
  }
  char* At() const { return at_; }

 private:
  char* at_;
};

/// Bounds in file coordinates (x = easting).
struct Envelope {
  double min_x = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void Add(const Vertex& v) {
    min_x = std::min(min_x, v.y);
    max_x = std::max(max_x, v.y);
    min_y = std::min(min_y, v.x);
    max_y = std::max(max_y, v.x);
  }
  void Add(const Envelope& e) {
    min_x = std::min(min_x, e.min_x);
    max_x = std::max(max_x, e.max_x);
    min_y = std::min(min_y, e.min_y);
    max_y = std::max(max_y, e.max_y);
  }
  bool IsEmpty() const { return min_x > max_x; }
};

constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kEnvelopeSize = 32;

/// "GP", version 0, the flags (byte order; envelope [minx, maxx, miny, maxy] or none), srs_id.
void PutHeader(BlobWriter& out, int srs_id, const Envelope* envelope) {
  out.Put('G');
  out.Put('P');
  out.Put('\0');
  out.Put(static_cast<char>(kByteOrder | (envelope ? 0x02 : 0x00)));
  out.Put<std::int32_t>(srs_id);
  if (envelope) {
    out.Put(envelope->min_x);
    out.Put(envelope->max_x);
    out.Put(envelope->min_y);
    out.Put(envelope->max_y);
  }
}

/// Room for `size` more bytes at the end of `out`, to be filled through the writer.
BlobWriter Grow(QByteArray& out, qsizetype size) {
  const qsizetype offset = out.size();
  out.resize(offset + size);
  return BlobWriter(out.data() + offset);
}

/// Owns an SQLite connection and says what went wrong in terms of the file.
class Connection {
 public:
  explicit Connection(const QString& path) {
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) Fail(QStringLiteral("could not open the new file for its rows"));
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Get() const { return db_; }

  void Execute(const char* sql, const QString& what) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
  }

  [[noreturn]] void Fail(const QString& what) const {
    const char* message = db_ ? sqlite3_errmsg(db_) : nullptr;
    throw Problem(message
                      ? what + QStringLiteral(" (") + QString::fromUtf8(message) + QLatin1Char(')')
                      : what);
  }

 private:
  sqlite3* db_ = nullptr;
};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(Connection& connection, const char* sql, const QString& what) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.Get(), sql, -1, &statement, nullptr) != SQLITE_OK)
    connection.Fail(what);
  return Statement(statement);
}

/// The triggers on `objects` (GDAL's feature count): taken off while the rows go in, as GDAL
/// itself does, and put back as they were.
struct Trigger {
  QByteArray name;
  QByteArray sql;
};

std::vector<Trigger> TriggersOnObjects(Connection& connection) {
  Statement query =
      Prepare(connection,
              "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'objects'",
              QStringLiteral("could not read the triggers of the table 'objects'"));
  std::vector<Trigger> triggers;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
    triggers.push_back(
        Trigger{QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0))),
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 1)))});
  }
  if (step != SQLITE_DONE) connection.Fail(QStringLiteral("could not read the triggers"));
  return triggers;
}

int GeometrySrsId(Connection& connection) {
  Statement query =
      Prepare(connection, "SELECT srs_id FROM gpkg_geometry_columns WHERE table_name = 'objects'",
              QStringLiteral("could not read the reference system of 'objects'"));
  if (sqlite3_step(query.get()) != SQLITE_ROW)
    connection.Fail(QStringLiteral("the table 'objects' has no geometry column"));
  return sqlite3_column_int(query.get(), 0);
}

constexpr int kColumns = 17;
/// Rows per INSERT: one statement for many rows spares SQLite its per-statement work (the
/// sequence of the row ids, opening the table) on every row.
constexpr int kRowsPerInsert = 64;

QByteArray InsertStatement(int rows) {
  QByteArray sql =
      "INSERT INTO objects (geom, pos, layer, kind, name, tag_name, tag_value, flags, colour, "
      "text, height, radius, measure, int_property, real_property, angle, justification) VALUES ";
  for (int r = 0; r < rows; ++r) {
    if (r > 0) sql += ", ";
    sql += "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  }
  return sql;
}

/// Binds objects to the rows of an INSERT. What it binds lives in its buffers (one set per row of
/// the statement) until the statement has run.
class RowBinder {
 public:
  RowBinder(const Document& document, const std::vector<QByteArray>& layer_names, int srs_id)
      : document_(document),
        layer_names_(layer_names),
        srs_id_(srs_id),
        geometries_(kRowsPerInsert),
        texts_(kRowsPerInsert * kTexts) {}

  /// Binds the object at `pos` to row `row` of `insert`; its vertices widen `extent`.
  void Bind(sqlite3_stmt* insert, int row, int pos, const ObjectData& object) {
    const int base = row * kColumns;
    if (row == 0) ++statement_run_;
    QByteArray& geometry = geometries_[row];
    geometry.resize(0);
    if (AppendGeoPackageGeometry(object, srs_id_, geometry)) {
      sqlite3_bind_blob(insert, base + 1, geometry.constData(), static_cast<int>(geometry.size()),
                        SQLITE_STATIC);
      for (const Vertex& v : object.path) extent.Add(v);
      for (const Path& ring : object.outers) {
        for (const Vertex& v : ring) extent.Add(v);
      }
    } else {
      sqlite3_bind_null(insert, base + 1);
    }
    sqlite3_bind_int(insert, base + 2, pos);
    if (object.layer >= 0 && object.layer < static_cast<int>(layer_names_.size()) &&
        document_.LayerAt(object.layer)) {
      const QByteArray& name = layer_names_[object.layer];
      sqlite3_bind_text(insert, base + 3, name.constData(), static_cast<int>(name.size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_null(insert, base + 3);
    }
    sqlite3_bind_int(insert, base + 4, object.kind);
    BindText(insert, base + 5, object.name, texts_[row * kTexts]);
    BindText(insert, base + 6, object.tag_name, texts_[row * kTexts + 1]);
    BindText(insert, base + 7, object.tag_value, texts_[row * kTexts + 2]);
    sqlite3_bind_int(insert, base + 8, object.flags);
    sqlite3_bind_int(insert, base + 9, object.colour);
    BindText(insert, base + 10, object.text, texts_[row * kTexts + 3]);
    BindReal(insert, base + 11, object.height);
    BindReal(insert, base + 12, object.radius);
    BindReal(insert, base + 13, object.measure);
    BindInt(insert, base + 14, object.int_property);
    BindReal(insert, base + 15, object.real_property);
    BindReal(insert, base + 16, object.angle);
    BindText(insert, base + 17, object.justification, texts_[row * kTexts + 4]);
  }

  Envelope extent;

 private:
  static constexpr int kTexts = 5;  ///< text columns of a row: their encoding buffers
  static constexpr std::size_t kEncodedTexts = 4096;

  /// The UTF-8 of a text lately bound, by the address of its characters in the text pool (a
  /// pooled text never moves nor changes): most texts repeat (tag names, justifications, labels).
  struct Encoded {
    const QChar* text = nullptr;
    QByteArray utf8;
    long long statement_run = -1;  ///< the last run of the INSERT whose rows bind it
  };

  /// An empty text is stored as NULL, as GDAL stores an unset field. `text` is an object's text,
  /// held by the text pool.
  void BindText(sqlite3_stmt* insert, int column, const QString& text, QByteArray& buffer) {
    if (text.isEmpty()) {
      sqlite3_bind_null(insert, column);
      return;
    }
    const QChar* key = text.constData();
    Encoded& known = encoded_[(reinterpret_cast<std::uintptr_t>(key) >> 4) % kEncodedTexts];
    QByteArray* utf8 = &known.utf8;
    if (known.text != key) {
      // An entry a row of this run still binds stays; the text goes into the row's own buffer,
      // which keeps its memory from row to row.
      if (known.statement_run == statement_run_) {
        utf8 = &buffer;
      } else {
        known.text = key;
      }
      utf8->resize(encoder_.requiredSpace(text.size()));
      char* end = encoder_.appendToBuffer(utf8->data(), text);
      utf8->resize(end - utf8->data());
    }
    if (utf8 == &known.utf8) known.statement_run = statement_run_;
    sqlite3_bind_text(insert, column, utf8->constData(), static_cast<int>(utf8->size()),
                      SQLITE_STATIC);
  }

  static void BindReal(sqlite3_stmt* insert, int column, double value) {
    if (value == 0) {
      sqlite3_bind_null(insert, column);
    } else {
      sqlite3_bind_double(insert, column, value);
    }
  }

  static void BindInt(sqlite3_stmt* insert, int column, int value) {
    if (value == 0) {
      sqlite3_bind_null(insert, column);
    } else {
      sqlite3_bind_int(insert, column, value);
    }
  }

  const Document& document_;
  const std::vector<QByteArray>& layer_names_;
  const int srs_id_;
  std::vector<QByteArray> geometries_;
  std::vector<QByteArray> texts_;
  std::vector<Encoded> encoded_ = std::vector<Encoded>(kEncodedTexts);
  long long statement_run_ = 0;
  QStringEncoder encoder_{QStringEncoder::Utf8};
};

}  // namespace

bool IsOutline(const ObjectData& object) {
  switch (object.kind) {
    case host::kPointKind:
    case host::kCircleKind:
    case host::kTextKind:
      return false;
    case host::kSheetKind:
      return true;
    default:
      return object.IsClosed();
  }
}

bool AppendGeoPackageGeometry(const ObjectData& object, int srs_id, QByteArray& out) {
  if (object.path.empty()) return false;
  constexpr qsizetype kVertexSize = 16;
  if (!IsOutline(object)) {
    if (object.kind == host::kPointKind || object.kind == host::kCircleKind ||
        object.kind == host::kTextKind) {
      BlobWriter blob = Grow(out, kHeaderSize + 5 + kVertexSize);
      PutHeader(blob, srs_id, nullptr);  // GDAL gives a point no envelope
      blob.Put(kByteOrder);
      blob.Put(kWkbPoint);
      blob.PutVertex(object.path.front());
      return true;
    }
    Envelope envelope;
    for (const Vertex& v : object.path) envelope.Add(v);
    const auto count = static_cast<qsizetype>(object.path.size());
    BlobWriter blob = Grow(out, kHeaderSize + kEnvelopeSize + 9 + count * kVertexSize);
    PutHeader(blob, srs_id, &envelope);
    blob.Put(kByteOrder);
    blob.Put(kWkbLineString);
    blob.Put<std::uint32_t>(static_cast<std::uint32_t>(count));
    for (const Vertex& v : object.path) blob.PutVertex(v);
    return true;
  }
  if (!object.outers.empty()) {
    // Several outer rings: which hole goes with which ring is decided where GDAL's geometry is
    // made; rare enough to go that way.
    const std::unique_ptr<OGRGeometry> geometry = GeometryOf(object);
    OGREnvelope bounds;
    geometry->getEnvelope(&bounds);
    const Envelope envelope{bounds.MinX, bounds.MaxX, bounds.MinY, bounds.MaxY};
    BlobWriter header = Grow(out, kHeaderSize + kEnvelopeSize);
    PutHeader(header, srs_id, &envelope);
    const auto offset = out.size();
    out.resize(offset + static_cast<qsizetype>(geometry->WkbSize()));
    geometry->exportToWkb(kLittleEndian ? wkbNDR : wkbXDR,
                          reinterpret_cast<unsigned char*>(out.data() + offset), wkbVariantIso);
    return true;
  }
  Envelope envelope;
  for (const Vertex& v : object.path) envelope.Add(v);
  std::uint32_t rings = 1;
  qsizetype size = kHeaderSize + kEnvelopeSize + 9 + 4 +
                   static_cast<qsizetype>(object.path.size() + 1) * kVertexSize;
  for (const Path& hole : object.holes) {
    for (const Vertex& v : hole) envelope.Add(v);
    if (hole.empty()) continue;
    ++rings;
    size += 4 + static_cast<qsizetype>(hole.size() + 1) * kVertexSize;
  }
  BlobWriter blob = Grow(out, size);
  PutHeader(blob, srs_id, &envelope);
  blob.Put(kByteOrder);
  blob.Put(kWkbPolygon);
  blob.Put(rings);
  blob.PutRing(object.path);
  for (const Path& hole : object.holes) {
    if (!hole.empty()) blob.PutRing(hole);
  }
  return true;
}

void WriteObjectRows(const Document& document, const QString& path,
                     const std::vector<QByteArray>& layer_names) {
  Connection connection(path);
  connection.Execute(
      "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
      "PRAGMA cache_size = -65536",
      QStringLiteral("could not prepare the new file for its rows"));
  const int srs_id = GeometrySrsId(connection);
  const std::vector<Trigger> triggers = TriggersOnObjects(connection);
  connection.Execute("BEGIN", QStringLiteral("could not start writing"));
  for (const Trigger& trigger : triggers) {
    const QByteArray drop =
        "DROP TRIGGER \"" + QByteArray(trigger.name).replace("\"", "\"\"") + '"';
    connection.Execute(drop.constData(), QStringLiteral("could not write the objects"));
  }

  const QString unexpected = QStringLiteral("the table 'objects' is not as expected");
  Statement batch = Prepare(connection, InsertStatement(kRowsPerInsert).constData(), unexpected);
  Statement single = Prepare(connection, InsertStatement(1).constData(), unexpected);
  RowBinder binder(document, layer_names, srs_id);
  auto run = [&](sqlite3_stmt* insert, int last_pos) {
    if (sqlite3_step(insert) != SQLITE_DONE) {
      connection.Fail(
          QStringLiteral("could not write the objects up to position %1").arg(last_pos));
    }
    sqlite3_reset(insert);
  };
  // Objects go in batches of kRowsPerInsert, the rest one by one, all in position order.
  std::vector<int> pending;
  pending.reserve(kRowsPerInsert);
  long long count = 0;
  const auto& entries = document.Objects();
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos]) continue;
    binder.Bind(batch.get(), static_cast<int>(pending.size()), pos, *entries[pos]);
    pending.push_back(pos);
    ++count;
    if (static_cast<int>(pending.size()) == kRowsPerInsert) {
      run(batch.get(), pos);
      pending.clear();
    }
  }
  for (int pos : pending) {
    binder.Bind(single.get(), 0, pos, *entries[pos]);
    run(single.get(), pos);
  }
  batch.reset();
  single.reset();
  const Envelope& extent = binder.extent;

  Statement contents =
      Prepare(connection,
              "UPDATE gpkg_contents SET min_x = ?, min_y = ?, max_x = ?, max_y = ?, "
              "last_change = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE table_name = 'objects'",
              QStringLiteral("could not write the extent of the drawing"));
  if (!extent.IsEmpty()) {
    sqlite3_bind_double(contents.get(), 1, extent.min_x);
    sqlite3_bind_double(contents.get(), 2, extent.min_y);
    sqlite3_bind_double(contents.get(), 3, extent.max_x);
    sqlite3_bind_double(contents.get(), 4, extent.max_y);
  }
  if (sqlite3_step(contents.get()) != SQLITE_DONE)
    connection.Fail(QStringLiteral("could not write the extent of the drawing"));
  contents.reset();
  Statement feature_count = Prepare(
      connection, "UPDATE gpkg_ogr_contents SET feature_count = ? WHERE table_name = 'objects'",
      QStringLiteral("could not write the object count"));
  sqlite3_bind_int64(feature_count.get(), 1, count);
  if (sqlite3_step(feature_count.get()) != SQLITE_DONE)
    connection.Fail(QStringLiteral("could not write the object count"));
  feature_count.reset();
  for (const Trigger& trigger : triggers)
    connection.Execute(trigger.sql.constData(), QStringLiteral("could not write the objects"));
  WriteLayerViews(connection.Get(), document, srs_id);
  connection.Execute("COMMIT", QStringLiteral("could not finish writing"));
}

}  // namespace parvex::drawing::formats
