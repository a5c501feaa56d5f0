/*
 * Reads and writes the drawing's native files: a GeoPackage with the tables `objects` and `layers`
 * plus slot-count metadata, or a one-layer GeoJSON whose native-data member carries the layers and
 * slot counts. IsNativeFile decides whether a dataset is such a file and refuses a GeoPackage
 * drawing with a broken schema. ReadNativeFile puts the listed layers back at their indices, then
 * hands every object row to an ObjectPlacer. The rows come through the SQLite row reader when it
 * can open the table, else through OGR. Objects without a position are appended last, and the slot
 * counts restore trailing empty slots. WriteNativeGeoPackage makes the schema and the layer rows
 * through GDAL, closes the dataset, and only then lets WriteObjectRows fill `objects` through its
 * own SQLite connection.
 */
#include "drawing/formats/NativeFile.h"

#include <QSet>

#include "drawing/formats/GeoPackageRows.h"
#include "drawing/formats/ObjectRowReader.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace parvex::drawing::formats {

namespace {

// Table names checked by CheckNativeSchema and read by ReadNativeFile; the INSERT in
// WriteObjectRows spells `objects` literally, so a rename must change both.
constexpr const char* kObjectsTable = "objects";
constexpr const char* kLayersTable = "layers";
constexpr const char* kObjectSlots = "object_slots";
// The slot-count keys serve twice: as GeoPackage dataset metadata items and as members of the
// GeoJSON native-data object.
constexpr const char* kLayerSlots = "layer_slots";
// Used as both the metadata domain and the item name when the GeoJSON native members are read.
constexpr const char* kNativeDomain = "NATIVE_DATA";

/// Positions of the native fields in a layer definition (-1 for a missing field).
struct ObjectFields {
  // Each index is -1 when the layer lacks that column; IsSet treats -1 as unset, so a missing
  // column reads like a NULL field.
  int pos, layer, kind, name, tag_name, tag_value, flags, colour, text, height, radius, measure,
      int_property, real_property, angle, justification;

  explicit ObjectFields(const OGRFeatureDefn& defn)
      : pos(defn.GetFieldIndex(field::kPos)),
        layer(defn.GetFieldIndex(field::kLayer)),
        kind(defn.GetFieldIndex(field::kKind)),
        name(defn.GetFieldIndex(field::kName)),
        tag_name(defn.GetFieldIndex(field::kTagName)),
        tag_value(defn.GetFieldIndex(field::kTagValue)),
        flags(defn.GetFieldIndex(field::kFlags)),
        colour(defn.GetFieldIndex(field::kColour)),
        text(defn.GetFieldIndex(field::kText)),
        height(defn.GetFieldIndex(field::kHeight)),
        radius(defn.GetFieldIndex(field::kRadius)),
        measure(defn.GetFieldIndex(field::kMeasure)),
        int_property(defn.GetFieldIndex(field::kIntProperty)),
        real_property(defn.GetFieldIndex(field::kRealProperty)),
        angle(defn.GetFieldIndex(field::kAngle)),
        justification(defn.GetFieldIndex(field::kJustification)) {}
};

// A negative index means the column is absent, so it counts as unset and no field access happens.
bool IsSet(const OGRFeature& feature, int index) {
  return index >= 0 && feature.IsFieldSetAndNotNull(index);
}

// The fallback covers both an absent column and a NULL value; for example, a layer's colour
// defaults to 7 and an object's flags default to 1 for polygon geometry.
int IntField(const OGRFeature& feature, int index, int fallback = 0) {
  return IsSet(feature, index) ? feature.GetFieldAsInteger(index) : fallback;
}

// NULL reads as 0, which matches the writer: it stores a zero real as NULL, so zero survives a
// save and a load.
double RealField(const OGRFeature& feature, int index) {
  return IsSet(feature, index) ? feature.GetFieldAsDouble(index) : 0.0;
}

// Only a kind a row states explicitly is checked here; a kind SetKind derives from the geometry is
// always one of these.
bool IsKnownKind(int kind) {
  switch (kind) {
    case host::kPointKind:
    case host::kLineKind:
    case host::kCircleKind:
    case host::kTextKind:
    case host::kPolylineKind:
    case host::kSheetKind:
      return true;
    default:
      return false;
  }
}

struct LayerRow {
  // The layer slot the row belongs to, which is not necessarily its place in the list.
  int idx = 0;
  LayerData layer;
};

/// What the file says about its layers and slots.
struct FileHeader {
  std::vector<LayerRow> layers;
  long long layer_slots = 0;
  long long object_slots = 0;
};

// A missing item and unparsable text both give 0, which never exceeds the document's slot count,
// so no trailing slots are added.
long long ParseCount(const char* text) { return text ? QByteArray(text).toLongLong() : 0; }

// Needs the columns `idx` and `name`, and a non-NULL `idx` in every row; a missing `colour` column
// gives every layer colour 7.
FileHeader ReadGeoPackageHeader(GDALDataset& dataset) {
  FileHeader header;
  OGRLayer* table = dataset.GetLayerByName(kLayersTable);
  const OGRFeatureDefn& defn = *table->GetLayerDefn();
  const int idx = defn.GetFieldIndex(field::kIdx);
  const int name = defn.GetFieldIndex(field::kName);
  const int colour = defn.GetFieldIndex(field::kColour);
  if (idx < 0 || name < 0)
    throw Problem(QStringLiteral("the table 'layers' lacks the column 'idx' or 'name'"));
  table->ResetReading();
  for (auto& feature : *table) {
    if (!IsSet(*feature, idx))
      throw Problem(QStringLiteral("a row of the table 'layers' has no index"));
    header.layers.push_back(
        LayerRow{feature->GetFieldAsInteger(idx),
                 LayerData{StringField(*feature, name), IntField(*feature, colour, 7)}});
  }
  header.layer_slots = ParseCount(dataset.GetMetadataItem(kLayerSlots));
  header.object_slots = ParseCount(dataset.GetMetadataItem(kObjectSlots));
  return header;
}

// Yields an empty object when the native member is absent or its text does not parse as a JSON
// object.
QJsonObject GeoJsonMembers(OGRLayer& layer) {
  const char* native = layer.GetMetadataItem(kNativeDomain, kNativeDomain);
  if (!native) return {};
  return QJsonDocument::fromJson(QByteArray(native)).object();
}

// The same layer and slot information as the GeoPackage header, read from JSON members; an entry
// needs a numeric idx and a string name, and the colour falls back to 7.
FileHeader ReadGeoJsonHeader(OGRLayer& layer) {
  FileHeader header;
  const QJsonObject members = GeoJsonMembers(layer);
  for (const QJsonValue& value : members.value(QLatin1String(kLayersTable)).toArray()) {
    const QJsonObject row = value.toObject();
    const QJsonValue idx = row.value(QLatin1String(field::kIdx));
    if (!idx.isDouble() || !row.value(QLatin1String(field::kName)).isString()) {
      throw Problem(QStringLiteral("an entry of \"layers\" lacks a numeric \"idx\" or a \"name\""));
    }
    header.layers.push_back(
        LayerRow{idx.toInt(), LayerData{row.value(QLatin1String(field::kName)).toString(),
                                        row.value(QLatin1String(field::kColour)).toInt(7)}});
  }
  // toInteger yields 0 for a missing member, which leaves the slot counts as they come out of the
  // reading.
  header.layer_slots = members.value(QLatin1String(kLayerSlots)).toInteger();
  header.object_slots = members.value(QLatin1String(kObjectSlots)).toInteger();
  return header;
}

// For example, Which(-1, 12) gives "feature 12", because -1 is the position of an object the file
// places nowhere.
QString Which(int pos, long long feature_number) {
  return pos >= 0 ? QStringLiteral("the object at position %1").arg(pos)
                  : QStringLiteral("feature %1").arg(feature_number);
}

}  // namespace

namespace {

/// The first column of the rows an SQL statement gives.
QStringList SqlColumn(GDALDataset& dataset, const QString& sql) {
  // An SQL error yields a null result set and so an empty list, which the callers then read as
  // tables or columns being absent.
  QStringList values;
  OGRLayer* result = dataset.ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr);
  if (!result) return values;
  for (auto& row : *result) values << QString::fromUtf8(row->GetFieldAsString(0));
  // The result set belongs to the dataset and must go back through ReleaseResultSet, not delete.
  dataset.ReleaseResultSet(result);
  return values;
}

/// Refuses a GeoPackage that was written as a drawing but has lost a part of its schema: read as
/// a file of another program, it would come back as an empty or one-layer drawing, and saving
/// that over it would lose the drawing for good.
void CheckNativeSchema(GDALDataset& dataset) {
  // Views count too, so a drawing whose tables were turned into views still passes.
  const QStringList tables = SqlColumn(
      dataset, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                              "AND name IN ('objects', 'layers')"));
  const QStringList registered =
      SqlColumn(dataset, QStringLiteral("SELECT table_name FROM gpkg_contents "
                                        "WHERE table_name IN ('objects', 'layers')"));
  struct Required {
    const char* table;
    std::vector<const char*> columns;
  };
  // The columns without which no object could be placed or attached to a layer; the other columns
  // may be missing and then read as unset.
  const Required required[] = {{kObjectsTable, {field::kPos, field::kLayer, field::kKind}},
                               {kLayersTable, {field::kIdx, field::kName}}};
  for (const Required& r : required) {
    const QString table = QLatin1String(r.table);
    if (!tables.contains(table))
      throw Problem(QStringLiteral("the drawing's table '%1' is missing").arg(table));
    if (!registered.contains(table)) {
      throw Problem(
          QStringLiteral("the drawing's table '%1' is not registered in gpkg_contents").arg(table));
    }
    // The table name comes from the fixed list above.
    const QStringList columns =
        SqlColumn(dataset, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    for (const char* column : r.columns) {
      if (!columns.contains(QLatin1String(column))) {
        throw Problem(QStringLiteral("the drawing's table '%1' lacks the column '%2'")
                          .arg(table, QLatin1String(column)));
      }
    }
  }
  // The SQL checks cannot see a geometry column; OGR's layer definition can.
  OGRLayer* objects = dataset.GetLayerByName(kObjectsTable);
  if (!objects || objects->GetLayerDefn()->GetGeomFieldCount() == 0)
    throw Problem(QStringLiteral("the drawing's table 'objects' has no geometry column"));
}

}  // namespace

namespace {

// With is_transparent and std::equal_to<>, LayerMap::find accepts a std::string_view, so looking
// up a row's layer name allocates no std::string.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
/// Layer indices by the layer's UTF-8 name, looked up without a copy of the name.
using LayerMap = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The pooled texts of one column lately read, by their UTF-8 text: most texts of a drawing
/// repeat, many of them close together (tag names and values, labels), and a text found here is
/// neither converted nor looked up in the text pool again.
class RecentTexts {
 public:
  // A direct-mapped cache: a text hashing to an occupied entry replaces it. Two rows with the same
  // tag name in a row convert it only once. An empty text returns a default InternedText without
  // touching the table.
  InternedText Get(std::string_view utf8) {
    if (utf8.empty()) return {};
    Entry& entry = entries_[TextHash{}(utf8) % entries_.size()];
    if (entry.utf8 != utf8) {
      entry.utf8.assign(utf8);
      entry.text = FromUtf8(utf8);
    }
    return entry.text;
  }

 private:
  struct Entry {
    std::string utf8;
    InternedText text;
  };
  // 4096 entries per column, fixed; the hash picks one entry by modulo.
  std::vector<Entry> entries_ = std::vector<Entry>(4096);
};

/// Turns the rows of the table `objects` into the document's objects by the same rules, whether
/// a row came through OGR or through the row reader. Objects go into the document as they are
/// read (a drawing of millions of objects is never held twice); those without a position follow
/// the others.
class ObjectPlacer {
 public:
  // `layer_by_name` is shared with ReadNativeFile and already holds the header's layers;
  // `slot_limit` bounds every object position.
  ObjectPlacer(Document& document, QHash<QString, int>& layer_by_name, long long slot_limit)
      : document_(document), layer_by_name_(layer_by_name), slot_limit_(slot_limit) {}

  /// The object of a feature read through OGR, the `feature_number`-th of the table.
  void AddFeature(OGRFeature& feature, long long feature_number, const ObjectFields& f) {
    // -1 when the row has no position; Position throws for an out-of-range one before anything
    // else is read.
    const int pos = Position(IsSet(feature, f.pos),
                             IsSet(feature, f.pos) ? feature.GetFieldAsInteger64(f.pos) : 0);
    // A failure recorded while fetching this feature matters only if the feature came without a
    // geometry; with a geometry it is dropped.
    if (const QString failure = TakeFetchFailure();
        !failure.isEmpty() && !feature.GetGeometryRef()) {
      throw Problem(DescribeObject(Which(pos, feature_number), StringField(feature, f.layer),
                                   StringField(feature, f.name)) +
                    QLatin1Char(' ') + QLatin1String(kUnreadableGeometry) +
                    QStringLiteral(" (%1)").arg(failure));
    }
    ObjectData object;
    // A feature without geometry keeps the point type but an empty path, so SetKind makes it a
    // polyline unless the row states its kind.
    Shape::Type shape_type = Shape::kPoint;
    if (const OGRGeometry* geometry = feature.GetGeometryRef()) {
      if (geometry->IsEmpty()) {
        throw Problem(DescribeObject(Which(pos, feature_number), StringField(feature, f.layer),
                                     StringField(feature, f.name)) +
                      QLatin1Char(' ') + QLatin1String(kEmptyGeometry));
      }
      std::vector<Shape> shapes = ShapesOf(*geometry);
      // An object holds exactly one shape, so a multi-part geometry is refused rather than split
      // or cut down.
      if (shapes.size() > 1) {
        throw Problem(Which(pos, feature_number) +
                      QStringLiteral(" has a geometry of several separate pieces"));
      }
      if (!shapes.empty()) {
        shape_type = shapes.front().type;
        object.path = std::move(shapes.front().path);
        object.outers = std::move(shapes.front().outers);
        object.holes = std::move(shapes.front().holes);
      }
    }
    object.name = StringField(feature, f.name);
    object.tag_name = StringField(feature, f.tag_name);
    object.tag_value = StringField(feature, f.tag_value);
    object.text = StringField(feature, f.text);
    object.colour = IntField(feature, f.colour);
    object.height = RealField(feature, f.height);
    object.radius = RealField(feature, f.radius);
    object.measure = RealField(feature, f.measure);
    object.int_property = IntField(feature, f.int_property);
    object.real_property = RealField(feature, f.real_property);
    object.angle = RealField(feature, f.angle);
    object.justification = StringField(feature, f.justification);
    // The default depends on the geometry: a polygon row without flags gets 1, any other row gets
    // 0.
    object.flags = IntField(feature, f.flags, shape_type == Shape::kPolygon ? 1 : 0);
    SetKind(object, IsSet(feature, f.kind),
            IsSet(feature, f.kind) ? feature.GetFieldAsInteger(f.kind) : 0, shape_type, pos,
            feature_number);
    const QString layer_name = StringField(feature, f.layer);
    // Checked before LayerIndex, so a rejected object never adds a layer to the document.
    if (const QString problem = CoordinateProblem(object); !problem.isEmpty()) {
      throw Problem(DescribeObject(Which(pos, feature_number), layer_name, object.name) +
                    QLatin1Char(' ') + problem);
    }
    object.layer = LayerIndex(layer_name);
    Place(pos, std::move(object));
  }

  /// The object of a row the row reader decoded, the `feature_number`-th of the table. Such a row
  /// has only coordinates, a radius and a height that CoordinateProblem accepts.
  void AddRow(ObjectRow& row, long long feature_number) {
    // The same steps as AddFeature, but on values the reader decoded, with texts passing through
    // the per-column caches.
    const int pos = Position(row.has_pos, row.pos);
    ObjectData object;
    Shape::Type shape_type = Shape::kPoint;
    if (row.has_geometry) {
      shape_type = row.shape.type;
      object.path = std::move(row.shape.path);
      if (!row.shape.outers.empty()) object.outers = std::move(row.shape.outers);
      if (!row.shape.holes.empty()) object.holes = std::move(row.shape.holes);
    }
    object.name = names_.Get(row.name);
    object.tag_name = tag_names_.Get(row.tag_name);
    object.tag_value = tag_values_.Get(row.tag_value);
    object.text = texts_.Get(row.text);
    object.colour = row.colour;
    object.height = row.height;
    object.radius = row.radius;
    object.measure = row.measure;
    object.int_property = row.int_property;
    object.real_property = row.real_property;
    object.angle = row.angle;
    object.justification = justifications_.Get(row.justification);
    // The same flags default as AddFeature, so both reading paths build equal objects from equal
    // rows.
    object.flags = row.has_flags ? row.flags : shape_type == Shape::kPolygon ? 1 : 0;
    SetKind(object, row.has_kind, row.kind, shape_type, pos, feature_number);
    // The first row of a layer name converts it and resolves it through LayerIndex; later rows
    // find the UTF-8 name here without a conversion.
    auto layer = layers_.find(row.layer);
    if (layer == layers_.end())
      layer = layers_.emplace(std::string(row.layer), LayerIndex(FromUtf8(row.layer))).first;
    object.layer = layer->second;
    Place(pos, std::move(object));
  }

  // Objects without a position, in reading order; ReadNativeFile appends them once every row has
  // been placed.
  std::vector<ObjectData> unplaced;

 private:
  // Valid positions lie in [0, slot_limit); with a limit of 1,000,000, position 999,999 passes and
  // 1,000,000 throws.
  int Position(bool set, long long value) const {
    if (!set) return -1;
    if (value < 0 || value >= slot_limit_)
      throw Problem(QStringLiteral("object position %1 is out of range").arg(value));
    return static_cast<int>(value);
  }

  /// The kind a row gives, else the one its geometry and fields imply.
  static void SetKind(ObjectData& object, bool set, int kind, Shape::Type shape_type, int pos,
                      long long feature_number) {
    // An explicit kind must be known. Without one, a point with a vertex becomes a circle when its
    // radius is above 0, else a text when it has text, else a point. For example, radius 2.5 gives
    // a circle. Anything else, including a row without geometry, becomes a polyline.
    if (set) {
      object.kind = kind;
      if (!IsKnownKind(object.kind)) {
        throw Problem(Which(pos, feature_number) +
                      QStringLiteral(" has the unknown kind %1").arg(object.kind));
      }
    } else if (shape_type == Shape::kPoint && !object.path.empty()) {
      object.kind = object.radius > 0        ? host::kCircleKind
                    : !object.text.isEmpty() ? host::kTextKind
                                             : host::kPointKind;
    } else {
      object.kind = host::kPolylineKind;
    }
  }

  // An empty layer name means layer "0". An unknown name adds a layer with colour 7 and is
  // remembered, so later objects of that name join it.
  int LayerIndex(const QString& name) {
    const QString key = name.isEmpty() ? QStringLiteral("0") : name;
    auto found = layer_by_name_.constFind(key);
    if (found != layer_by_name_.constEnd()) return *found;
    const int index = document_.AddLayer(key, 7);
    layer_by_name_.insert(key, index);
    return index;
  }

  // A second object at a taken position throws rather than overwriting the first.
  void Place(int pos, ObjectData object) {
    if (pos >= 0) {
      if (document_.ObjectAt(pos) != nullptr) {
        throw Problem(QStringLiteral("two objects have the position %1").arg(pos));
      }
      document_.SetObjectAt(pos, std::move(object));
    } else {
      unplaced.push_back(std::move(object));
    }
  }

  Document& document_;
  QHash<QString, int>& layer_by_name_;
  const long long slot_limit_;
  LayerMap layers_;
  // One cache per column, so frequent texts of one column do not evict those of another.
  RecentTexts names_, tag_names_, tag_values_, texts_, justifications_;
};

/// Reads the rows of `objects` through `reader`, a row it does not decode through OGR. False when
/// SQLite fails before the first row: OGR then reads the table.
bool ReadRows(ObjectRowReader& reader, OGRLayer& objects, const ObjectFields& f,
              ObjectPlacer& placer) {
  // `row` is reused for every step; AddRow moves its shape out.
  ObjectRow row;
  long long feature_number = 0;
  for (;;) {
    switch (reader.Next(row)) {
      case ObjectRowReader::Step::kDone:
        return true;
      case ObjectRowReader::Step::kFailed:
        // A failure before any row lets the caller start over with OGR. After some rows, the
        // objects already placed stay, and a CPL error is raised, as OGR's own reading does.
        if (feature_number == 0) return false;
        // As OGR ends its reading of a damaged table: with a failure and the rows read so far.
        CPLError(CE_Failure, CPLE_AppDefined, "%s", reader.Failure().toUtf8().constData());
        return true;
      case ObjectRowReader::Step::kRow:
        break;
    }
    ++feature_number;
    if (row.decoded) {
      placer.AddRow(row, feature_number);
      continue;
    }
    // A row the reader could not decode is fetched through OGR by its fid and takes the AddFeature
    // path.
    const std::unique_ptr<OGRFeature> feature(objects.GetFeature(row.fid));
    if (!feature) {
      // An error already pending is kept as it is; a generic one is raised only when none is.
      if (CPLGetLastErrorType() < CE_Failure)
        CPLError(CE_Failure, CPLE_AppDefined, "feature %lld cannot be read", row.fid);
      return true;
    }
    placer.AddFeature(*feature, feature_number, f);
  }
}

}  // namespace

// For a GeoPackage, either slot-count metadata or both tables make it native. From then on a
// broken schema throws instead of returning false, so a damaged drawing is not opened as another
// program's file. A GeoJSON is native when its single layer's native data has a "layers" member.
bool IsNativeFile(GDALDataset& dataset, FileFormat format) {
  if (format == FileFormat::kGeoPackage) {
    // A drawing we wrote carries its slot counts; a file with both tables is one too.
    const bool marked = dataset.GetMetadataItem(kObjectSlots) != nullptr ||
                        dataset.GetMetadataItem(kLayerSlots) != nullptr;
    const QStringList tables = SqlColumn(
        dataset, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                "AND name IN ('objects', 'layers')"));
    if (!marked && tables.size() < 2) return false;
    CheckNativeSchema(dataset);
    return true;
  }
  if (format == FileFormat::kGeoJson && dataset.GetLayerCount() == 1) {
    return GeoJsonMembers(*dataset.GetLayer(0)).contains(QLatin1String(kLayersTable));
  }
  return false;
}

Document ReadNativeFile(GDALDataset& dataset, FileFormat format) {
  // A GeoJSON file's objects are its only layer, which also carries the header members.
  OGRLayer* objects = format == FileFormat::kGeoPackage ? dataset.GetLayerByName(kObjectsTable)
                                                        : dataset.GetLayer(0);
  const FileHeader header = format == FileFormat::kGeoPackage ? ReadGeoPackageHeader(dataset)
                                                              : ReadGeoJsonHeader(*objects);

  // The count is forced (TRUE) and clamped, since GDAL reports -1 on failure. For example, 270,000
  // features and 10 layers give a slot limit of 5,400,200; a small file still gets 1,000,000.
  const long long feature_count = std::max<GIntBig>(objects->GetFeatureCount(TRUE), 0);
  // Empty slots are normal, but not millions of them: such a position is a damaged file.
  const long long slot_limit =
      std::max<long long>(1'000'000, 20 * (feature_count + header.layers.size()));

  Document document;
  // GDAL reports WGS 84 for a GeoJSON file without a "crs" member: such a file declares none.
  if (format == FileFormat::kGeoPackage ||
      GeoJsonMembers(*objects).contains(QLatin1String("crs"))) {
    // For a GeoJSON file without "crs" the document's CRS is left unset.
    document.SetCrs(CrsOf(objects->GetSpatialRef()));
  }
  QHash<QString, int> layer_by_name;
  // One byte per slot index, to detect an index listed twice.
  std::vector<char> layer_seen;
  bool has_layer_zero = false;
  for (const LayerRow& row : header.layers) {
    if (row.idx < 0 || row.idx >= slot_limit)
      throw Problem(QStringLiteral("layer index %1 is out of range").arg(row.idx));
    if (static_cast<size_t>(row.idx) >= layer_seen.size()) layer_seen.resize(row.idx + 1, 0);
    if (layer_seen[row.idx])
      throw Problem(QStringLiteral("layer index %1 appears twice").arg(row.idx));
    layer_seen[row.idx] = 1;
    has_layer_zero |= row.idx == 0;
    document.SetLayerAt(row.idx, row.layer);
    // When two slots share a name, the first one read keeps it, so objects naming that layer go to
    // that slot.
    if (!layer_by_name.contains(row.layer.name)) layer_by_name.insert(row.layer.name, row.idx);
  }
  // A layer 0 the document holds but the file does not list is erased, keeping slot 0 empty as it
  // was written.
  if (!has_layer_zero) document.EraseLayer(0);
  // Trailing empty layer slots are restored by filling the last slot the file counted and erasing
  // it again; a count above the slot limit is ignored.
  if (header.layer_slots > static_cast<long long>(document.Layers().size()) &&
      header.layer_slots <= slot_limit) {
    const int last = static_cast<int>(header.layer_slots) - 1;
    document.SetLayerAt(last, LayerData{});
    document.EraseLayer(last);
  }
  // Every path below places objects through this one placer, so both ways of reading apply the
  // same rules.
  ObjectPlacer placer(document, layer_by_name, slot_limit);
  const ObjectFields f(*objects->GetLayerDefn());
  // A GeoPackage's rows are read through SQLite where the reader knows them; a pending failure
  // would be taken for the first object's, as OGR's reading takes it.
  bool read = false;
  // The SQLite path runs only with no failure pending: a pending one would be taken for the first
  // object's fetch failure.
  if (format == FileFormat::kGeoPackage && CPLGetLastErrorType() < CE_Failure) {
    // Open may give nothing, and then OGR reads the whole table.
    if (auto reader = ObjectRowReader::Open(QString::fromUtf8(dataset.GetDescription()), *objects))
      read = ReadRows(*reader, *objects, f, placer);
  }
  if (!read) {
    long long feature_number = 0;
    // The GeoJSON header was read from this layer, so reading starts again from the first feature.
    objects->ResetReading();
    // Feature numbers start at 1, matching those ReadRows gives.
    for (auto& feature : *objects) placer.AddFeature(*feature, ++feature_number, f);
  }

  std::vector<ObjectData>& unplaced = placer.unplaced;
  // Objects without a position take new positions after all the positioned ones, in reading order.
  for (auto& object : unplaced) document.AddObject(std::move(object));
  // The same trailing-slot restoration as for layers, now for objects, so the document's object
  // slot count matches the count written.
  if (header.object_slots > static_cast<long long>(document.Objects().size()) &&
      header.object_slots <= slot_limit) {
    const int last = static_cast<int>(header.object_slots) - 1;
    document.SetObjectAt(last, ObjectData{});
    document.EraseObject(last);
  }
  return document;
}

namespace {

// Throws with GDAL's error explained instead of going on with a table short of a column.
void AddField(OGRLayer& layer, const char* name, OGRFieldType type, const GdalErrorScope& errors) {
  OGRFieldDefn defn(name, type);
  if (layer.CreateField(&defn) != OGRERR_NONE) {
    throw Problem(
        errors.Explain(QStringLiteral("could not create the field '%1'").arg(QLatin1String(name))));
  }
}

}  // namespace

// Creates the file through GDAL, then writes the layer rows in one transaction and closes the
// dataset; only after that does WriteObjectRows open the file through SQLite.
void WriteNativeGeoPackage(const Document& document, GDALDriver& driver, const QString& path) {
  GdalErrorScope errors;
  GDALDatasetUniquePtr dataset(
      driver.Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) throw Problem(errors.Explain(QStringLiteral("could not create the file")));

  StringList options;
  options.Add(QStringLiteral("GEOMETRY_NAME"), QStringLiteral("geom"));
  // No R-tree in the file: the engine indexes the drawing itself when it loads it, and GDAL's
  // R-tree build is three quarters of the time of a save (measured: 3.1 of 3.9 s CPU for 270,000
  // objects). GIS programs can still read the table, and add an index if they want one.
  options.Add(QStringLiteral("SPATIAL_INDEX"), QStringLiteral("NO"));
  const std::unique_ptr<OGRSpatialReference> reference = SpatialReferenceOf(document.Crs());
  // wkbUnknown lets points, lines and polygons of every layer share the one table.
  OGRLayer* objects =
      dataset->CreateLayer(kObjectsTable, reference.get(), wkbUnknown, options.Get());
  if (!objects)
    throw Problem(errors.Explain(QStringLiteral("could not create the table 'objects'")));
  // These field names must stay equal to the column names in WriteObjectRows' INSERT and in
  // CheckNativeSchema's required columns.
  AddField(*objects, field::kPos, OFTInteger, errors);
  AddField(*objects, field::kLayer, OFTString, errors);
  AddField(*objects, field::kKind, OFTInteger, errors);
  AddField(*objects, field::kName, OFTString, errors);
  AddField(*objects, field::kTagName, OFTString, errors);
  AddField(*objects, field::kTagValue, OFTString, errors);
  AddField(*objects, field::kFlags, OFTInteger, errors);
  AddField(*objects, field::kColour, OFTInteger, errors);
  AddField(*objects, field::kText, OFTString, errors);
  AddField(*objects, field::kHeight, OFTReal, errors);
  AddField(*objects, field::kRadius, OFTReal, errors);
  AddField(*objects, field::kMeasure, OFTReal, errors);
  AddField(*objects, field::kIntProperty, OFTInteger, errors);
  AddField(*objects, field::kRealProperty, OFTReal, errors);
  AddField(*objects, field::kAngle, OFTReal, errors);
  AddField(*objects, field::kJustification, OFTString, errors);

  // `layers` carries no geometry; its rows are filled by field index 0, 1 and 2, so the order of
  // the three fields below matters.
  OGRLayer* layers = dataset->CreateLayer(kLayersTable, nullptr, wkbNone, nullptr);
  if (!layers) throw Problem(errors.Explain(QStringLiteral("could not create the table 'layers'")));
  AddField(*layers, field::kIdx, OFTInteger, errors);
  AddField(*layers, field::kName, OFTString, errors);
  AddField(*layers, field::kColour, OFTInteger, errors);
  // The slot counts include empty slots, which the reader restores from these two items.
  dataset->SetMetadataItem(kLayerSlots,
                           QByteArray::number(qulonglong(document.Layers().size())).constData());
  dataset->SetMetadataItem(kObjectSlots,
                           QByteArray::number(qulonglong(document.Objects().size())).constData());
  if (dataset->StartTransaction() != OGRERR_NONE) {
    throw Problem(errors.Explain(QStringLiteral("could not start writing")));
  }

  // The UTF-8 name of every slot, empty for an empty slot; WriteObjectRows binds these bytes to
  // each object's layer column.
  std::vector<QByteArray> layer_names(document.Layers().size());
  for (size_t i = 0; i < layer_names.size(); ++i) {
    if (const LayerData* layer = document.LayerAt(static_cast<int>(i)))
      layer_names[i] = layer->name.toUtf8();
  }
  {
    // One feature is reused for all rows; resetting its FID to OGRNullFID before each
    // CreateFeature makes GDAL assign a new row id instead of repeating the previous one.
    OGRFeature row(layers->GetLayerDefn());
    for (size_t i = 0; i < layer_names.size(); ++i) {
      const LayerData* layer = document.LayerAt(static_cast<int>(i));
      if (!layer) continue;
      row.SetFID(OGRNullFID);
      row.SetField(0, static_cast<int>(i));
      row.SetField(1, layer_names[i].constData());
      row.SetField(2, layer->colour);
      if (layers->CreateFeature(&row) != OGRERR_NONE) {
        throw Problem(errors.Explain(QStringLiteral("could not write layer %1").arg(i)));
      }
    }
  }

  if (dataset->CommitTransaction() != OGRERR_NONE) {
    throw Problem(errors.Explain(QStringLiteral("could not finish writing")));
  }
  // Closing the dataset flushes and releases the file, so the separate SQLite connection finds the
  // committed schema; errors raised while closing are checked just after.
  dataset.reset();
  if (!errors.LastFailure().isEmpty())
    throw Problem(errors.Explain(QStringLiteral("could not finish writing")));
  // The object rows go in through SQLite itself: through GDAL they took most of a save's time.
  WriteObjectRows(document, path, layer_names);
}

}  // namespace parvex::drawing::formats
