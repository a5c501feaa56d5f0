/*
 * Tests SaveDrawing and LoadDrawing across GeoPackage, GeoJSON, DXF and Shapefile. RichDocument
 * builds one drawing that uses every field and kind along with empty layer and object slots. After
 * a native round trip, ExpectSameDocument demands an exact slot-by-slot match; ExpectSameObject
 * compares what foreign formats keep by layer name and, where asked, regardless of ring order. The
 * GeoPackage tests open saved files with SQLite and GDAL directly, comparing each stored geometry
 * with GDAL's own encoding and rewriting rows with RewriteGeometry. Other tests import foreign
 * files, check the one-line FileError messages, and run a save in a forked child under a file-size
 * limit.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/OgrSupport.h"

#include <sqlite3.h>

namespace parvex::drawing {
namespace {

// Every field but these keeps ObjectData's default, so callers set only what a case is about.
ObjectData Make(int kind, int layer, Path path, int flags = 0) {
  ObjectData object;
  object.kind = kind;
  object.layer = layer;
  object.path = std::move(path);
  object.flags = flags;
  return object;
}

// Four corners starting at (x, y) and stepping +y, then -x, then -y, with no closing repeat; e.g.
// Square(10, 0, 10) gives (10,0), (10,10), (0,10), (0,0).
Path Square(double x, double y, double size) {
  return {{x, y}, {x, y + size}, {x - size, y + size}, {x - size, y}};
}

/// A drawing that uses every field and every kind of geometry, with empty slots among layers and
/// objects and at their ends.
Document RichDocument() {
  Document document;
  // Layer 0 is set in place rather than added, so its colour 3 must come back too.
  document.SetLayerAt(0, LayerData{QStringLiteral("0"), 3});
  const int parcels = document.AddLayer(QStringLiteral("PARSEL"), 1);
  // Erased at the end, leaving an empty layer slot between live ones.
  const int gone = document.AddLayer(QStringLiteral("SİLİNDİ"), 2);
  const int texts = document.AddLayer(QStringLiteral("YAZI ÇĞÖŞÜ"), 256);
  // A live layer that no object uses; it must survive the round trip.
  document.AddLayer(QStringLiteral("BOŞ"), 4);
  const int last = document.AddLayer(QStringLiteral("SON"), 5);

  // Nine decimals on both axes: ExpectSameDocument compares vertices with ==, so any rounding in a
  // text format would show.
  ObjectData point = Make(host::kPointKind, 0, {{4520000.123456789, 420000.987654321}});
  point.name = QStringLiteral("1024");
  point.colour = 7;
  document.AddObject(point);

  ObjectData line = Make(host::kLineKind, 0, {{4519999.1, 420001.2}, {4519990.3, 420011.4}});
  line.tag_name = QStringLiteral("YOL");
  line.tag_value = QStringLiteral("0.1");
  document.AddObject(line);

  ObjectData circle = Make(host::kCircleKind, 0, {{4519950.5, 420050.25}});
  // Neither value has a short decimal form (0.1 + 0.2 is 0.30000000000000004), so only full double
  // precision reads back equal.
  circle.radius = 2.5 + 1e-12;
  circle.measure = 0.1 + 0.2;
  document.AddObject(circle);

  ObjectData text = Make(host::kTextKind, texts, {{4519985.0, 420010.0}});
  // Quotes, a comma, Turkish letters and a newline, each of which a writer must escape or encode.
  text.text = QStringLiteral("Ada 101 \"İç\" alan, ğüşıöç\nikinci satır");
  text.height = 1.75;
  // A negative integer and a real near the bottom of the double range.
  text.int_property = -42;
  text.real_property = 1e-300;
  document.AddObject(text);

  ObjectData open = Make(host::kPolylineKind, 0, {{1.5, 2.5}, {3.25, -4.125}, {7, 8}});
  // A flags value other than 0 or 1 must come back unchanged.
  open.flags = 2;
  document.AddObject(open);

  ObjectData parcel = Make(host::kPolylineKind, parcels, Square(4520000, 420000, 20), 1);
  parcel.name = QStringLiteral("101/5");
  parcel.tag_name = QStringLiteral("YPARSEL");
  parcel.tag_value = QStringLiteral("17");
  parcel.colour = 1;
  document.AddObject(parcel);

  ObjectData holed = Make(host::kPolylineKind, parcels, Square(4520100, 420100, 50), 3);
  holed.holes = {Square(4520090, 420110, 5), Square(4520070, 420130, 4)};
  document.AddObject(holed);

  ObjectData parts = Make(host::kPolylineKind, parcels, Square(4520300, 420300, 30), 1);
  parts.outers = {Square(4520400, 420400, 30), Square(4520500, 420500, 10)};
  parts.holes = {Square(4520290, 420310, 5), Square(4520390, 420410, 3),
                 Square(4520385, 420420, 2)};
  // The first copy is erased, so position 7 is a gap and the live copy sits at 8, the position the
  // rewrite cases use for outlines in parts.
  const int erased = document.AddObject(parts);
  document.AddObject(parts);
  document.EraseObject(erased);

  ObjectData sheet = Make(host::kSheetKind, 0, Square(4521000, 419000, 500), 1);
  sheet.name = QStringLiteral("H21-d-04-a");
  document.AddObject(sheet);

  // An object without geometry; it still gets a row, since the GeoPackage holds one row per live
  // object.
  ObjectData bare = Make(host::kPolylineKind, 0, {});
  document.AddObject(bare);

  // The Shapefile test finds nine live objects with geometry, so erasing this layer does not leave
  // the point live.
  document.AddObject(Make(host::kPointKind, gone, {{1, 1}}));
  document.EraseLayer(gone);
  // Added and erased at once, so the object list, like the layer list once `last` goes, ends in an
  // empty slot that must be kept.
  const int tail = document.AddObject(Make(host::kPointKind, last, {{2, 2}}));
  document.EraseObject(tail);
  document.EraseLayer(last);
  return document;
}

void ExpectSameDocument(const Document& expected, const Document& actual) {
  // Slot counts, not live counts, are compared first, so gaps and trailing empty slots must
  // survive.
  ASSERT_EQ(expected.Layers().size(), actual.Layers().size());
  for (size_t i = 0; i < expected.Layers().size(); ++i) {
    const auto& a = expected.Layers()[i];
    const auto& b = actual.Layers()[i];
    ASSERT_EQ(a.has_value(), b.has_value()) << "layer " << i;
    if (!a) continue;
    EXPECT_EQ(a->name, b->name) << "layer " << i;
    EXPECT_EQ(a->colour, b->colour) << "layer " << i;
  }
  ASSERT_EQ(expected.Objects().size(), actual.Objects().size());
  // ObjectCount counts live objects only, beside the slot count above.
  EXPECT_EQ(expected.ObjectCount(), actual.ObjectCount());
  for (size_t i = 0; i < expected.Objects().size(); ++i) {
    const auto& a = expected.Objects()[i];
    const auto& b = actual.Objects()[i];
    ASSERT_EQ(a.has_value(), b.has_value()) << "object " << i;
    if (!a) continue;
    SCOPED_TRACE("object " + std::to_string(i));
    EXPECT_EQ(a->kind, b->kind);
    EXPECT_EQ(a->layer, b->layer);
    EXPECT_EQ(a->name, b->name);
    EXPECT_EQ(a->tag_name, b->tag_name);
    EXPECT_EQ(a->tag_value, b->tag_value);
    EXPECT_EQ(a->flags, b->flags);
    EXPECT_EQ(a->colour, b->colour);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->height, b->height);
    EXPECT_EQ(a->radius, b->radius);
    EXPECT_EQ(a->measure, b->measure);
    EXPECT_EQ(a->int_property, b->int_property);
    EXPECT_EQ(a->real_property, b->real_property);
    // Paths, outer parts and holes are compared with ==, so start vertex, direction and exact
    // coordinates all matter.
    EXPECT_EQ(a->path, b->path);
    EXPECT_EQ(a->outers, b->outers);
    EXPECT_EQ(a->holes, b->holes);
  }
}

class DrawingFileTest : public ::testing::Test {
 protected:
  // Each test gets its own QTemporaryDir, removed with the fixture, so one test's files never meet
  // another's.
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  void WriteText(const QString& name, const QByteArray& content) const {
    QFile file(PathOf(name));
    // A failed ASSERT returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QTemporaryDir dir_;
};

TEST_F(DrawingFileTest, NativeFilesKeepEveryFieldGeometryAndSlot) {
  const Document original = RichDocument();
  // Each chain saves and loads in turn; every stage must give back the original.
  const std::vector<std::vector<QString>> chains = {
      {QStringLiteral("a.gpkg"), QStringLiteral("b.geojson"), QStringLiteral("c.gpkg")},
      {QStringLiteral("d.json"), QStringLiteral("e.gpkg"), QStringLiteral("f.GeoJSON")},
  };
  for (const auto& chain : chains) {
    // Each stage loads the previous stage's output, so a loss anywhere in the chain shows up
    // against the original.
    Document current = original;
    for (const QString& name : chain) {
      SCOPED_TRACE(name.toStdString());
      // "f.GeoJSON" in the second chain shows that the extension is matched without regard to
      // case.
      SaveDrawing(current, PathOf(name));
      current = LoadDrawing(PathOf(name));
      ExpectSameDocument(original, current);
    }
  }
}

/// The column `geom` of the table `objects`, row by row in file order (an empty entry for NULL),
/// read with SQLite itself, and the answer of SQLite's own check of the file.
struct StoredGeometries {
  std::vector<QByteArray> blobs;
  QString integrity;
};

StoredGeometries ReadStoredGeometries(const QString& path) {
  StoredGeometries stored;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT geom FROM objects ORDER BY fid", -1, &query, nullptr),
            SQLITE_OK);
  // A query that failed to prepare is null, so the loop is skipped and blobs stays empty.
  while (query && sqlite3_step(query) == SQLITE_ROW) {
    // A NULL geometry gives a null pointer and zero bytes, which makes an empty entry.
    stored.blobs.emplace_back(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                              sqlite3_column_bytes(query, 0));
  }
  sqlite3_finalize(query);
  // SQLite answers a sound file with the single row "ok"; integrity stays empty when this cannot
  // be prepared.
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr);
  if (query && sqlite3_step(query) == SQLITE_ROW)
    stored.integrity =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return stored;
}

// A saved drawing is a GeoPackage as GDAL itself writes one: every geometry byte for byte as GDAL
// encodes it (header, reference system, envelope, WKB), and the extent, object count and
// reference system a GIS program reads without scanning the rows.
TEST_F(DrawingFileTest, SavedGeoPackageIsWhatGdalWouldHaveWritten) {
  // GDAL's drivers must be registered before GetDriverByName below can find "GPKG".
  formats::EnsureGdalRegistered();
  // Both an unset and a given reference system must be written as GDAL would.
  for (const QString& crs : {QString(), QStringLiteral("EPSG:5254")}) {
    SCOPED_TRACE(crs.toStdString());
    Document document = RichDocument();
    document.SetCrs(crs);
    // Enough objects for rows written many at a time and the odd ones after them, with gaps.
    for (int i = 0; i < 150; ++i) {
      const int kinds[] = {host::kPointKind, host::kTextKind, host::kPolylineKind,
                           host::kCircleKind};
      // Kinds cycle every four objects and layers alternate between 0 and PARSEL (1); e.g. i = 6
      // gives a polyline on layer 0 at (4519006, 420994.5).
      ObjectData object = Make(kinds[i % 4], i % 2, {{4519000.0 + i, 421000.5 - i}});
      if (object.kind == host::kPolylineKind) {
        object.path = Square(4519000.0 + i, 421000.5 - i, 1 + i % 3);
        // Polylines come at i = 2, 6, 10, ...; those with i % 8 == 2 (2, 10, 18, ...) get flags 1,
        // the others 0, so both values appear.
        object.flags = i % 8 == 2 ? 1 : 0;
      }
      // Every third name is empty; the others mix digits and a Turkish letter, e.g. i = 41 gives
      // "2/ğ41".
      object.name = i % 3 == 0 ? QString() : QStringLiteral("%1/ğ%2").arg(i / 20).arg(i);
      object.tag_value = i % 5 == 0 ? QStringLiteral("YPARSEL") : QString();
      object.text = object.kind == host::kTextKind ? QStringLiteral("Ç %1").arg(i) : QString();
      object.radius = object.kind == host::kCircleKind ? 0.5 * i : 0.0;
      object.int_property = i % 7;
      const int pos = document.AddObject(object);
      // Erasing at i = 10, 21, 32, ... 142 leaves 13 gaps among the new objects.
      if (i % 11 == 10) document.EraseObject(pos);
    }
    const QString ours = PathOf(QStringLiteral("ours.gpkg"));
    SaveDrawing(document, ours);
    ExpectSameDocument(document, LoadDrawing(ours));

    // The same geometries through GDAL's own writer.
    const QString reference = PathOf(QStringLiteral("gdal.gpkg"));
    // The loop runs once per CRS in the same folder, so the previous pass's file must go before
    // GDAL creates it again.
    QFile::remove(reference);
    OGREnvelope expected_extent;
    {
      GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
      GDALDatasetUniquePtr dataset(
          driver->Create(reference.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
      ASSERT_TRUE(dataset);
      const auto srs = formats::SpatialReferenceOf(crs);
      // No spatial index, and the geometry column named geom so that SELECT geom FROM objects
      // reads both files alike; GDAL takes options as a null-terminated array.
      const char* const options[] = {"SPATIAL_INDEX=NO", "GEOMETRY_NAME=geom", nullptr};
      OGRLayer* layer =
          dataset->CreateLayer("objects", srs.get(), wkbUnknown, const_cast<char**>(options));
      ASSERT_NE(layer, nullptr);
      // Empty slots are skipped, so GDAL's rows follow the live objects in the order the saved
      // file stores them.
      for (const auto& entry : document.Objects()) {
        if (!entry) continue;
        OGRFeature feature(layer->GetLayerDefn());
        // An object for which GeometryOf gives nothing still becomes a feature, with a NULL
        // geometry, and adds nothing to the extent.
        if (auto geometry = formats::GeometryOf(*entry)) {
          OGREnvelope bounds;
          geometry->getEnvelope(&bounds);
          expected_extent.Merge(bounds);
          // SetGeometryDirectly takes ownership, hence the release.
          feature.SetGeometryDirectly(geometry.release());
        }
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
      }
    }
    // The dataset closed with the scope above, so GDAL's file is complete before SQLite reads it.
    const StoredGeometries written = ReadStoredGeometries(ours);
    const StoredGeometries gdal = ReadStoredGeometries(reference);
    EXPECT_EQ(written.integrity, QStringLiteral("ok"));
    // One row per live object: gaps are not stored as rows.
    ASSERT_EQ(written.blobs.size(), static_cast<size_t>(document.ObjectCount()));
    ASSERT_EQ(written.blobs.size(), gdal.blobs.size());
    for (size_t i = 0; i < written.blobs.size(); ++i)
      EXPECT_EQ(written.blobs[i].toHex(), gdal.blobs[i].toHex()) << "row " << i + 1;

    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(ours.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(dataset);
    OGRLayer* objects = dataset->GetLayerByName("objects");
    ASSERT_NE(objects, nullptr);
    // FALSE forbids a scan, so the count must come from what the file stores about the layer.
    EXPECT_EQ(objects->GetFeatureCount(FALSE), document.ObjectCount());
    OGREnvelope extent;
    // Likewise, the extent must be stored, and it must equal the union of the geometries'
    // envelopes exactly.
    ASSERT_EQ(objects->GetExtent(&extent, FALSE), OGRERR_NONE);
    EXPECT_EQ(std::tie(extent.MinX, extent.MaxX, extent.MinY, extent.MaxY),
              std::tie(expected_extent.MinX, expected_extent.MaxX, expected_extent.MinY,
                       expected_extent.MaxY));
    // The reference system reads back as the same string, the empty one included.
    EXPECT_EQ(formats::CrsOf(objects->GetSpatialRef()), crs);
    // A GIS program's window finds the line, circle, text and parcel inside it through the
    // stored geometries.
    objects->SetSpatialFilterRect(420000, 4520000 - 60, 420060, 4520000);
    EXPECT_EQ(objects->GetFeatureCount(TRUE), 4);
  }
}

/// `geometry` as a GeoPackage stores it: a header in the machine's order with an envelope of
/// `envelope_code` (zeros; readers take the geometry from the WKB), then WKB in `order`.
QByteArray GeoPackageBlob(const OGRGeometry& geometry, OGRwkbByteOrder order, int envelope_code) {
  // Bit 0 of the flags byte tells readers the header's byte order, so the srs id below is written
  // in the machine's order; bits 1 to 3 carry envelope_code.
  const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  // Magic "GP" and version 0 open the eight-byte header.
  QByteArray blob("GP");
  blob.append('\0');
  blob.append(static_cast<char>((little ? 1 : 0) | (envelope_code << 1)));
  const std::int32_t srs_id = -1;
  blob.append(reinterpret_cast<const char*>(&srs_id), sizeof srs_id);
  // Doubles per envelope code, for none, xy, xyz, xym and xyzm; e.g. code 1 adds 32 zero bytes.
  const int envelope_doubles[] = {0, 4, 6, 6, 8};
  blob.append(QByteArray(8 * envelope_doubles[envelope_code], '\0'));
  // The WKB is written straight into the space reserved after the header.
  const qsizetype offset = blob.size();
  blob.resize(offset + geometry.WkbSize());
  geometry.exportToWkb(order, reinterpret_cast<unsigned char*>(blob.data() + offset),
                       wkbVariantIso);
  return blob;
}

/// Stores instead of the geometry of the object at `pos` what `change` makes of it.
void RewriteGeometry(const QString& path, int pos,
                     const std::function<QByteArray(OGRGeometry&)>& change) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // Closes the database on every return, failed ASSERTs included.
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT geom FROM objects WHERE pos = ?", -1, &query, nullptr),
            SQLITE_OK);
  sqlite3_bind_int(query, 1, pos);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  const auto* stored = static_cast<const unsigned char*>(sqlite3_column_blob(query, 0));
  const int envelope_sizes[] = {0, 32, 48, 48, 64};
  // The header length comes from the envelope code in bits 1 to 3 of the flags byte; e.g. code 1
  // gives 8 + 32 = 40 bytes before the WKB, which alone is decoded.
  const int header = 8 + envelope_sizes[(stored[3] >> 1) & 7];
  OGRGeometry* read = nullptr;
  OGRGeometryFactory::createFromWkb(stored + header, nullptr, &read,
                                    sqlite3_column_bytes(query, 0) - header);
  // Finalized before the UPDATE is prepared into the same handle variable.
  sqlite3_finalize(query);
  ASSERT_NE(read, nullptr);
  const std::unique_ptr<OGRGeometry> geometry(read);
  // `change` gets the decoded geometry and returns the complete blob to store, header included.
  const QByteArray blob = change(*geometry);
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "UPDATE objects SET geom = ? WHERE pos = ?", -1, &query, nullptr),
      SQLITE_OK);
  // SQLITE_STATIC suffices because blob outlives the step and the finalize below.
  sqlite3_bind_blob(query, 1, blob.constData(), static_cast<int>(blob.size()), SQLITE_STATIC);
  sqlite3_bind_int(query, 2, pos);
  EXPECT_EQ(sqlite3_step(query), SQLITE_DONE);
  sqlite3_finalize(query);
}

// Rows stored otherwise than we store them (another byte order, other envelopes, z, a single
// geometry inside a collection, a text stored as a blob) read as the objects they hold, whether
// the loading decodes them itself or leaves them to GDAL among rows it decodes.
TEST_F(DrawingFileTest, NativeRowsStoredOtherwiseReadAsTheSameObjects) {
  formats::EnsureGdalRegistered();
  const Document original = RichDocument();
  // Builds a `change` that re-encodes the geometry unaltered, only in another byte order or with
  // another envelope code.
  auto stored = [](OGRwkbByteOrder order, int envelope_code) {
    return [=](OGRGeometry& geometry) { return GeoPackageBlob(geometry, order, envelope_code); };
  };
  // Adds a z dimension and stores it with the xyz envelope code 2.
  auto with_z = [](OGRGeometry& geometry) {
    geometry.set3D(TRUE);
    return GeoPackageBlob(geometry, wkbNDR, 2);
  };
  // The collection is copied into the lambda, which must be mutable to add to it. addGeometry adds
  // a copy, so RewriteGeometry keeps owning the geometry.
  auto in = [](OGRGeometryCollection&& collection) {
    return [collection](OGRGeometry& geometry) mutable {
      collection.addGeometry(&geometry);
      return GeoPackageBlob(collection, wkbNDR, 1);
    };
  };
  struct Case {
    const char* what;
    int pos;
    std::function<QByteArray(OGRGeometry&)> change;  ///< null: `sql` changes the row
    const char* sql;
  };
  // Positions refer to RichDocument: 0 point, 1 line, 3 text, 4 open polyline, 5 parcel, 6 outline
  // with holes, 8 outline in parts.
  const std::vector<Case> cases = {
      {"a point in big-endian WKB", 0, stored(wkbXDR, 0), nullptr},
      {"an outline with holes in big-endian WKB", 6, stored(wkbXDR, 1), nullptr},
      {"outlines of several parts in big-endian WKB", 8, stored(wkbXDR, 1), nullptr},
      {"a line with an envelope of four dimensions", 1, stored(wkbNDR, 4), nullptr},
      {"a point with z", 0, with_z, nullptr},
      {"an outline with z", 5, with_z, nullptr},
      {"an open polyline as a multi-line of one part", 4, in(OGRMultiLineString()), nullptr},
      {"an outline as a multipolygon of one part", 6, in(OGRMultiPolygon()), nullptr},
      {"a text as a collection of one point", 3, in(OGRGeometryCollection()), nullptr},
      {"a name stored as a blob", 5, nullptr,
       "UPDATE objects SET name = CAST(name AS BLOB) WHERE pos = 5"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const QString path = PathOf(QStringLiteral("changed-%1.gpkg").arg(i));
    SaveDrawing(original, path);
    // With no `change`, the SQL runs through GDAL on the file opened for update.
    if (c.change) {
      RewriteGeometry(path, c.pos, c.change);
    } else {
      GDALDatasetUniquePtr dataset(
          GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
      ASSERT_TRUE(dataset);
      dataset->ReleaseResultSet(dataset->ExecuteSQL(c.sql, nullptr, nullptr));
    }
    // Every altered file must load as exactly the original, which here means dropping z and
    // unwrapping each collection of one part.
    ExpectSameDocument(original, LoadDrawing(path));
  }
}

TEST_F(DrawingFileTest, SavingAgainReplacesTheFile) {
  Document document;
  document.AddObject(Make(host::kPointKind, 0, {{1, 2}}));
  // Saved first, so the second save has a file to replace.
  SaveDrawing(document, PathOf(QStringLiteral("a.gpkg")));
  const Document empty;
  SaveDrawing(empty, PathOf(QStringLiteral("a.gpkg")));
  // Replaced, not merged: the point must be gone.
  ExpectSameDocument(empty, LoadDrawing(PathOf(QStringLiteral("a.gpkg"))));
  // Only a.gpkg remains, so saving leaves no side or temporary files in the folder.
  EXPECT_EQ(
      QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("a.gpkg")});
}

TEST_F(DrawingFileTest, ReadsHandWrittenNativeGeoJson) {
  // Fixtures may leave out positions, kinds and flags: they follow from the file.
  WriteText(QStringLiteral("hand.geojson"), R"({"type": "FeatureCollection",
    "layers": [{"idx": 0, "name": "0", "colour": 7}, {"idx": 2, "name": "PARSEL", "colour": 1}],
    "features": [
      {"type": "Feature", "properties": {"layer": "PARSEL", "name": "101/1", "pos": 4},
       "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]]]}},
      {"type": "Feature", "properties": {"text": "101"},
       "geometry": {"type": "Point", "coordinates": [5, 6]}},
      {"type": "Feature", "properties": {"layer": "YENİ", "radius": 2},
       "geometry": {"type": "Point", "coordinates": [7, 8]}},
      {"type": "Feature", "properties": {"layer": "PARSEL"},
       "geometry": {"type": "LineString", "coordinates": [[0, 0], [1, 1]]}}
    ]})");
  // Layers given at 0 and 2 leave slot 1 empty, and "YENİ", named only by a feature, is added at
  // 3. The parcel fixes position 4 and the features without pos follow at 5, 6 and 7, hence 8
  // slots.
  const Document document = LoadDrawing(PathOf(QStringLiteral("hand.geojson")));
  ASSERT_EQ(document.Layers().size(), 4u);
  EXPECT_FALSE(document.Layers()[1].has_value());
  EXPECT_EQ(document.LayerAt(3)->name, QStringLiteral("YENİ"));
  ASSERT_EQ(document.Objects().size(), 8u);
  const ObjectData* parcel = document.ObjectAt(4);
  ASSERT_NE(parcel, nullptr);
  EXPECT_EQ(parcel->layer, 2);
  // A Polygon reads as a polyline with flags 1; the LineString at 7 gets flags 0.
  EXPECT_EQ(parcel->kind, host::kPolylineKind);
  EXPECT_EQ(parcel->flags, 1);
  // The file's [x, y] pairs are swapped and the closing vertex dropped: [0, 10] becomes (10, 0),
  // and five coordinates give four vertices.
  EXPECT_EQ(parcel->path, (Path{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  // A Point with a text property is a text, and without a layer it goes to layer 0.
  EXPECT_EQ(document.ObjectAt(5)->kind, host::kTextKind);
  EXPECT_EQ(document.ObjectAt(5)->layer, 0);
  EXPECT_EQ(document.ObjectAt(5)->path, (Path{{6, 5}}));
  // A Point with a radius is a circle.
  EXPECT_EQ(document.ObjectAt(6)->kind, host::kCircleKind);
  EXPECT_EQ(document.ObjectAt(6)->layer, 3);
  EXPECT_EQ(document.ObjectAt(7)->kind, host::kPolylineKind);
  EXPECT_EQ(document.ObjectAt(7)->flags, 0);
}

TEST_F(DrawingFileTest, ReadsPlainGeoJsonOfOtherProgramsAsOneLayer) {
  const Document document =
      LoadDrawing(QStringLiteral(PARVEX_FIXTURES "/terresdebord_parcelles.geojson"));
  // Layer 0 plus one layer named after the file.
  ASSERT_EQ(document.Layers().size(), 2u);
  EXPECT_EQ(document.LayerAt(1)->name, QStringLiteral("terresdebord_parcelles"));
  ASSERT_EQ(document.ObjectCount(), 20);
  int holes = 0;
  for (const auto& object : document.Objects()) {
    EXPECT_EQ(object->kind, host::kPolylineKind);
    EXPECT_TRUE(object->IsClosed());
    EXPECT_EQ(object->layer, 1);
    // The closing repeat of each ring is dropped.
    EXPECT_NE(object->path.front(), object->path.back());
    holes += static_cast<int>(object->holes.size());
  }
  EXPECT_EQ(holes, 1);
  // File (x, y) = (easting, northing) becomes (northing, easting).
  EXPECT_EQ(document.ObjectAt(0)->path.front(), (Vertex{6906683.436, 560252.897}));
  EXPECT_EQ(document.ObjectAt(19)->holes.front().size(), 4u);
}

TEST_F(DrawingFileTest, ImportsDxfLayersAndEntities) {
  const Document document = LoadDrawing(QStringLiteral(PARVEX_FIXTURES "/exchange_r12.dxf"));
  auto on_layer = [&](const char* name) {
    std::vector<const ObjectData*> found;
    const int index = document.FindLayer(QString::fromUtf8(name));
    for (const auto& object : document.Objects()) {
      if (object && object->layer == index) found.push_back(&*object);
    }
    return found;
  };
  for (const char* name : {"PARSEL", "YOL", "NOKTA", "AGAC", "YAZI"}) {
    // Each named layer was created at an index above 0.
    EXPECT_GE(document.FindLayer(QString::fromLatin1(name)), 1) << name;
  }

  const auto parcels = on_layer("PARSEL");
  ASSERT_EQ(parcels.size(), 2u);
  EXPECT_TRUE(parcels[0]->IsClosed());
  EXPECT_EQ(parcels[0]->path,
            (Path{{4520000, 420000}, {4520000, 420020}, {4519970, 420020}, {4519970, 420000}}));
  EXPECT_EQ(parcels[1]->path[1], (Vertex{4520000, 420045.5}));

  const auto roads = on_layer("YOL");
  ASSERT_EQ(roads.size(), 2u);
  for (const auto* road : roads) {
    EXPECT_EQ(road->kind, host::kPolylineKind);
    EXPECT_FALSE(road->IsClosed());
  }
  EXPECT_EQ(roads[0]->path, (Path{{4519960, 420000}, {4519960, 420100}}));
  EXPECT_EQ(roads[1]->path.size(), 3u);

  const auto points = on_layer("NOKTA");  // the paper-space point is left out
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1]->kind, host::kPointKind);
  EXPECT_EQ(points[1]->path, (Path{{4520000, 420020}}));

  const auto trees = on_layer("AGAC");
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees[0]->kind, host::kCircleKind);
  EXPECT_NEAR(trees[0]->path.front().x, 4519990, 1e-6);
  EXPECT_NEAR(trees[0]->path.front().y, 420050, 1e-6);
  EXPECT_NEAR(trees[0]->radius, 2.5, 1e-6);
  // The arc reads as an open polyline, not as a circle.
  EXPECT_EQ(trees[1]->kind, host::kPolylineKind);  // the arc
  EXPECT_FALSE(trees[1]->IsClosed());

  const auto texts = on_layer("YAZI");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->kind, host::kTextKind);
  EXPECT_EQ(texts[0]->text, QStringLiteral("101/5"));
  EXPECT_DOUBLE_EQ(texts[0]->height, 2.0);
  // The insertion point reads back as the text's path.
  EXPECT_EQ(texts[0]->path, (Path{{4519985, 420010}}));
  EXPECT_EQ(texts[1]->text, QStringLiteral("ÇINAR ŞİŞLİ"));
  EXPECT_DOUBLE_EQ(texts[1]->height, 1.5);
}

/// Writes a Shapefile through OGR, as another program would.
void WriteForeignShapefile(const QString& path) {
  formats::EnsureGdalRegistered();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr dataset(
      driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_TRUE(dataset);
  formats::StringList options;
  options.Add(QStringLiteral("ENCODING"), QStringLiteral("UTF-8"));
  // The UTF-8 encoding lets "Çift" in TAG_VALUE be stored and read without loss.
  OGRLayer* layer = dataset->CreateLayer("parseller", nullptr, wkbPolygon, options.Get());
  for (const char* name : {"NAME", "TAG_NAME", "TAG_VALUE", "OTHER"}) {
    OGRFieldDefn field(name, OFTString);
    layer->CreateField(&field);
  }
  // A polygon with one hole and a multipolygon of two parts.
  const char* rows[][2] = {
      {"101/1", "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))"},
      {"101/2", "MULTIPOLYGON (((20 0,20 10,30 10,20 0)),((40 0,40 10,50 10,40 0)))"},
  };
  for (const auto& row : rows) {
    OGRFeature feature(layer->GetLayerDefn());
    // Field indexes follow creation order: 0 NAME, 1 TAG_NAME, 2 TAG_VALUE; OTHER stays empty.
    feature.SetField(0, row[0]);
    feature.SetField(1, "YPARSEL");
    feature.SetField(2, "Çift");
    OGRGeometry* geometry = nullptr;
    OGRGeometryFactory::createFromWkt(row[1], nullptr, &geometry);
    feature.SetGeometryDirectly(geometry);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
}

TEST_F(DrawingFileTest, ImportsShapefileAsALayerNamedAfterTheFile) {
  WriteForeignShapefile(PathOf(QStringLiteral("Parseller 2024.shp")));
  const Document document = LoadDrawing(PathOf(QStringLiteral("Parseller 2024.shp")));
  // The layer takes the file's base name, space and digits included, at index 1.
  const int layer = document.FindLayer(QStringLiteral("Parseller 2024"));
  ASSERT_EQ(layer, 1);
  ASSERT_EQ(document.ObjectCount(), 2);
  const ObjectData* holed = document.ObjectAt(0);
  EXPECT_EQ(holed->layer, layer);
  EXPECT_EQ(holed->name, QStringLiteral("101/1"));
  EXPECT_EQ(holed->tag_name, QStringLiteral("YPARSEL"));
  EXPECT_EQ(holed->tag_value, QStringLiteral("Çift"));
  EXPECT_TRUE(holed->IsClosed());
  EXPECT_EQ(holed->path.size(), 4u);
  ASSERT_EQ(holed->holes.size(), 1u);
  // The hole (2 2, 4 2, 4 4, 2 2) reads with x and y swapped and without its closing repeat as
  // (2,2), (2,4), (4,4).
  EXPECT_EQ(holed->holes[0], (Path{{2, 2}, {2, 4}, {4, 4}}));
  const ObjectData* parts = document.ObjectAt(1);
  // The first part, (20 0, 20 10, 30 10), becomes the path as (0,20), (10,20), (10,30); the second
  // part goes to outers.
  EXPECT_EQ(parts->path, (Path{{0, 20}, {10, 20}, {10, 30}}));
  ASSERT_EQ(parts->outers.size(), 1u);
  EXPECT_EQ(parts->outers[0].front(), (Vertex{0, 40}));
}

TEST_F(DrawingFileTest, ExportsDxfThatReadsBackAsTheSameDrawing) {
  const Document original = RichDocument();
  // The whole rich drawing goes through DXF; only the circle, text, parcel and point count are
  // checked.
  SaveDrawing(original, PathOf(QStringLiteral("out.dxf")));
  const Document back = LoadDrawing(PathOf(QStringLiteral("out.dxf")));
  auto find = [&](const Document& document, int kind) {
    std::vector<const ObjectData*> found;
    for (const auto& object : document.Objects()) {
      if (object && object->kind == kind) found.push_back(&*object);
    }
    return found;
  };
  const auto circles = find(back, host::kCircleKind);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->radius, 2.5, 1e-9);
  EXPECT_NEAR(circles[0]->path.front().x, 4519950.5, 1e-6);
  EXPECT_NEAR(circles[0]->path.front().y, 420050.25, 1e-6);
  EXPECT_EQ(back.LayerAt(circles[0]->layer)->name, QStringLiteral("0"));

  const auto texts = find(back, host::kTextKind);
  ASSERT_EQ(texts.size(), 1u);
  // The text with its quotes, Turkish letters and newline comes back unchanged.
  EXPECT_EQ(texts[0]->text, original.ObjectAt(3)->text);
  EXPECT_DOUBLE_EQ(texts[0]->height, 1.75);
  EXPECT_EQ(back.LayerAt(texts[0]->layer)->name, QStringLiteral("YAZI ÇĞÖŞÜ"));

  const auto polylines = find(back, host::kPolylineKind);
  const ObjectData* parcel = nullptr;
  for (const auto* object : polylines) {
    // The parcel is found by its exact path, so DXF must keep its vertex order and coordinates.
    if (object->path == original.ObjectAt(5)->path) parcel = object;
  }
  ASSERT_NE(parcel, nullptr);
  EXPECT_TRUE(parcel->IsClosed());
  EXPECT_EQ(back.LayerAt(parcel->layer)->name, QStringLiteral("PARSEL"));
  // Only RichDocument's own point reads back as a point.
  EXPECT_EQ(find(back, host::kPointKind).size(), 1u);
}

/// The vertices of a ring in a fixed order: Shapefiles turn rings to their own orientation.
Path Sorted(Path ring) {
  // Sorting by x, then y makes a ring's start vertex and direction irrelevant.
  std::sort(ring.begin(), ring.end(), [](const Vertex& a, const Vertex& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
  });
  return ring;
}

/// What a file of another program keeps of an object: everything but the layer's index, and the
/// rings' starting vertex and direction when `any_ring_order`.
void ExpectSameObject(const Document& expected_document, const ObjectData& expected,
                      const Document& actual_document, const ObjectData& actual,
                      bool any_ring_order) {
  // Layers are matched by name, since a foreign file may number them differently.
  EXPECT_EQ(expected.kind, actual.kind);
  EXPECT_EQ(expected_document.LayerAt(expected.layer)->name,
            actual_document.LayerAt(actual.layer)->name);
  EXPECT_EQ(expected.name, actual.name);
  EXPECT_EQ(expected.tag_name, actual.tag_name);
  EXPECT_EQ(expected.tag_value, actual.tag_value);
  EXPECT_EQ(expected.flags, actual.flags);
  EXPECT_EQ(expected.colour, actual.colour);
  EXPECT_EQ(expected.text, actual.text);
  // A Shapefile keeps real attributes to 15 decimals.
  EXPECT_DOUBLE_EQ(expected.height, actual.height);
  EXPECT_DOUBLE_EQ(expected.angle, actual.angle);
  EXPECT_DOUBLE_EQ(expected.radius, actual.radius);
  EXPECT_EQ(expected.justification, actual.justification);
  EXPECT_EQ(expected.int_property, actual.int_property);
  for (const auto& [value, read] : {std::pair{expected.measure, actual.measure},
                                    std::pair{expected.real_property, actual.real_property}}) {
    // A relative tolerance of 1e-15 with a floor of 1e-15; e.g. 0.30000000000000004 may differ by
    // up to 1e-15, and 1e-300 may read as 0.
    EXPECT_NEAR(value, read, 1e-15 * std::max(1.0, std::abs(value)));
  }
  const auto rings = [&](const Path& path) { return any_ring_order ? Sorted(path) : path; };
  EXPECT_EQ(rings(expected.path), rings(actual.path));
  // Counts are asserted before the rings are compared pairwise by index.
  ASSERT_EQ(expected.outers.size(), actual.outers.size());
  for (size_t i = 0; i < expected.outers.size(); ++i)
    EXPECT_EQ(rings(expected.outers[i]), rings(actual.outers[i]));
  ASSERT_EQ(expected.holes.size(), actual.holes.size());
  for (size_t i = 0; i < expected.holes.size(); ++i)
    EXPECT_EQ(rings(expected.holes[i]), rings(actual.holes[i]));
}

struct DxfCase {
  const char* what;
  ObjectData object;
};

// A drawing sent to a CAD user and back keeps every object as it was: geometry, colour, texts and
// circles as DXF has them, and the name, tags, kind and values as extended data of our own
// application.
TEST_F(DrawingFileTest, DxfWrittenByUsReadsBackAsTheSameDrawing) {
  // Returns a copy of `object` after `change` has set the fields of one case.
  auto with = [](ObjectData object, auto change) {
    change(object);
    return object;
  };
  // 21 characters, among them a backslash, quotes and a semicolon, repeated into a 420-character
  // tag value.
  const QString long_tag = QStringLiteral("ÇĞİÖŞÜ\\çğıöşü \"1/2\"; ").repeated(20);
  const std::vector<DxfCase> cases = {
      {"point", with(Make(host::kPointKind, 1, {{4520000.125, 420000.5}}),
                     [](ObjectData& o) {
                       o.name = QStringLiteral("1024");
                       o.tag_name = QStringLiteral("PARSELNOKTA");
                       o.tag_value = QStringLiteral("101/5");
                       o.colour = 3;
                     })},
      {"line", with(Make(host::kLineKind, 1, {{4519999.25, 420001.5}, {4519990.75, 420011}}),
                    [](ObjectData& o) {
                      o.tag_name = QStringLiteral("YOL");
                      o.int_property = -42;
                      o.measure = 0.1 + 0.2;
                      o.real_property = 1e-300;
                    })},
      {"circle", with(Make(host::kCircleKind, 1, {{4519950.5, 420050.25}}),
                      [](ObjectData& o) {
                        o.radius = 2.5 + 1e-12;
                        o.colour = 256;
                        o.name = QStringLiteral("MK 12");
                      })},
      {"text", with(Make(host::kTextKind, 1, {{4519985, 420010}}),
                    [](ObjectData& o) {
                      o.text = QStringLiteral("Ada 101 \"İç\" alan, ğüşıöç");
                      o.height = 1.75;
                      o.angle = 30;
                      o.justification = QStringLiteral("C");
                      o.colour = 1;
                      o.tag_name = QStringLiteral("ETIKET");
                    })},
      {"open polyline", with(Make(host::kPolylineKind, 1, {{1.5, 2.5}, {3.25, -4.125}, {7, 8}}, 2),
                             [](ObjectData& o) { o.name = QStringLiteral("Dere"); })},
      {"parcel with hole", with(Make(host::kPolylineKind, 1, Square(4520100, 420100, 50), 3),
                                [&](ObjectData& o) {
                                  o.holes = {Square(4520090, 420110, 5)};
                                  o.name = QStringLiteral("101/5");
                                  o.tag_name = QStringLiteral("YPARSEL");
                                  o.tag_value = long_tag;
                                })},
      {"outline in parts", with(Make(host::kPolylineKind, 1, Square(4520300, 420300, 30), 1),
                                [](ObjectData& o) {
                                  o.outers = {Square(4520400, 420400, 30)};
                                  o.holes = {Square(4520290, 420310, 5)};
                                  o.name = QStringLiteral("7");
                                  o.tag_name = QStringLiteral("YADA");
                                })},
      {"sheet", with(Make(host::kSheetKind, 1, Square(4521000, 419000, 500), 1),
                     [](ObjectData& o) { o.name = QStringLiteral("H21-d-04-a"); })},
  };
  for (const DxfCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document original;
    // One layer at index 1, with a space and Turkish letters in its name; each case's object lies
    // on it.
    original.AddLayer(QStringLiteral("PARSEL İÇ"), 5);
    original.AddObject(c.object);
    const QString path = PathOf(QStringLiteral("%1.dxf").arg(QLatin1String(c.what)));
    SaveDrawing(original, path);
    const Document back = LoadDrawing(path);
    // Exactly one object: the writer must add nothing of its own.
    ASSERT_EQ(back.ObjectCount(), 1);
    const int layer = back.FindLayer(QStringLiteral("PARSEL İÇ"));
    ASSERT_GE(layer, 0);
    EXPECT_EQ(back.LayerAt(layer)->colour, 5);
    const ObjectData& read = *back.ObjectAt(0);
    // DXF must keep rings as written, start vertex and direction included.
    ExpectSameObject(original, c.object, back, read, false);
    EXPECT_EQ(read.justification, c.object.justification);
    EXPECT_EQ(read.int_property, c.object.int_property);
    // Exact equality, tighter than ExpectSameObject's tolerance for measure and real_property.
    EXPECT_EQ(read.measure, c.object.measure);
    EXPECT_EQ(read.real_property, c.object.real_property);
  }
}

// CAD programs keep the extended data of other applications; the file names the registered
// application, a circle is a CIRCLE and an outline a closed polyline.
TEST_F(DrawingFileTest, DxfCarriesOurApplicationAndCircles) {
  Document document;
  ObjectData circle = Make(host::kCircleKind, 0, {{4519950.5, 420050.25}});
  circle.radius = 2.5;
  document.AddObject(circle);
  document.AddObject(Make(host::kPolylineKind, 0, Square(4520000, 420000, 20), 1));
  SaveDrawing(document, PathOf(QStringLiteral("c.dxf")));
  QFile file(PathOf(QStringLiteral("c.dxf")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The APPID table entry registers our application, which the extended data under group 1001
  // names.
  EXPECT_TRUE(text.contains("  0\nAPPID\n")) << "no APPID entry";
  EXPECT_TRUE(text.contains("\n  2\nPARVEX\n")) << "our application is not registered";
  EXPECT_TRUE(text.contains("  0\nCIRCLE\n"));
  // Group 40 carries the radius of 2.5.
  EXPECT_TRUE(text.contains("\n 40\n2.5\n"));
  EXPECT_TRUE(text.contains("\n1001\nPARVEX\n"));
  // A parcel is a closed polyline of its four corners, not a filled hatch.
  EXPECT_FALSE(text.contains("HATCH"));
  // An LWPOLYLINE with group 70 set to 1, closed, and group 90 giving 4 vertices.
  EXPECT_TRUE(text.contains("AcDbPolyline\n 70\n     1\n 90\n4\n")) << text.toStdString();
}

// A Shapefile we wrote comes back whole: the outlines with the lines and points written beside
// them, each object at its position on its own layer with its name and tags.
TEST_F(DrawingFileTest, ShapefilesWrittenByUsReadBackWhole) {
  Document original = RichDocument();
  // RichDocument leaves the text's angle at its default, so a copy with angle 12.5 replaces it to
  // cover the angle too.
  ObjectData text = *original.ObjectAt(3);
  text.angle = 12.5;
  original.ReplaceObject(3, text);
  SaveDrawing(original, PathOf(QStringLiteral("out.shp")));
  const Document back = LoadDrawing(PathOf(QStringLiteral("out.shp")));
  int compared = 0;
  for (size_t pos = 0; pos < original.Objects().size(); ++pos) {
    const auto& expected = original.Objects()[pos];
    // Gaps and objects without geometry are not written.
    if (!expected || expected->path.empty()) continue;
    SCOPED_TRACE("object " + std::to_string(pos));
    // Objects come back at their original positions, gaps between them included.
    const ObjectData* read = back.ObjectAt(static_cast<int>(pos));
    ASSERT_NE(read, nullptr);
    ExpectSameObject(original, *expected, back, *read, true);
    ++compared;
  }
  // Positions 0 to 6, 8 and 9 of RichDocument.
  EXPECT_EQ(compared, 9);
  EXPECT_EQ(back.ObjectCount(), compared);
  // Each file alone is still a drawing of its objects.
  EXPECT_EQ(LoadDrawing(PathOf(QStringLiteral("out_lines.shp"))).ObjectCount(), 2);
  const Document points = LoadDrawing(PathOf(QStringLiteral("out_points.shp")));
  ASSERT_EQ(points.ObjectCount(), 3);
  // Loaded alone, the point file still puts the point at position 0.
  EXPECT_EQ(points.ObjectAt(0)->path, original.ObjectAt(0)->path);
}

// A drawing sent out as a Shapefile or a DXF and read back keeps every object in its order, with
// its layer, name, tags, kind, flags and values: an open polyline that ends where it began stays
// open, a centred text centred.
TEST_F(DrawingFileTest, ShapefileAndDxfRoundTripsKeepEveryObjectNameAndTag) {
  Document original = RichDocument();
  const int pieces = original.AddLayer(QStringLiteral("SINIRLAR"), 6);
  ObjectData ring = Make(host::kPolylineKind, pieces, Square(4520600, 420600, 6));
  // The ring repeats its first vertex at the end while flags stay 0: an open polyline whose ends
  // meet, which must not turn into an outline.
  ring.path.push_back(ring.path.front());
  ring.tag_name = QStringLiteral("101");
  ring.tag_value = QStringLiteral("5");
  ring.real_property = 1;
  original.AddObject(ring);
  ObjectData piece = Make(host::kPolylineKind, pieces, {{4520600, 420600}, {4520600, 420620}});
  piece.name = QStringLiteral("101/5-101/6");
  piece.int_property = 3;
  original.AddObject(piece);
  ObjectData centred = Make(host::kTextKind, pieces, {{4520610, 420610}});
  centred.text = QStringLiteral("101/5");
  centred.height = 2;
  // A centred text turned by 90 degrees.
  centred.angle = 90;
  centred.justification = QStringLiteral("C");
  centred.tag_name = QStringLiteral("YPARSELNO");
  original.AddObject(centred);

  for (const char* format : {"shp", "dxf"}) {
    SCOPED_TRACE(format);
    const QString path = PathOf(QStringLiteral("gidis.%1").arg(QLatin1String(format)));
    SaveDrawing(original, path);
    const Document back = LoadDrawing(path);
    std::vector<const ObjectData*> expected, read;
    // Objects without geometry are not written, so they are left out of the expected list; both
    // lists are paired by order, not by position.
    for (const auto& slot : original.Objects()) {
      if (slot && !slot->path.empty()) expected.push_back(&*slot);
    }
    for (const auto& slot : back.Objects()) {
      if (slot) read.push_back(&*slot);
    }
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      // Only the Shapefile may reorder ring vertices; DXF must keep them.
      ExpectSameObject(original, *expected[i], back, *read[i], format == std::string("shp"));
    }
  }
}

// What GIS programs write after an edit: our features without the top-level "layers".
TEST_F(DrawingFileTest, GeoJsonWithoutLayersTakesEachFeaturesLayer) {
  WriteText(QStringLiteral("edited.geojson"), R"({"type": "FeatureCollection",
    "features": [
      {"type": "Feature", "properties": {"layer": "PARSEL", "name": "101/1", "kind": 7, "tag_name": "YPARSEL", "tag_value": "4"},
       "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]]]}},
      {"type": "Feature", "properties": {"layer": "YAZI", "kind": 5, "text": "101", "height": 2.5, "colour": 2},
       "geometry": {"type": "Point", "coordinates": [5, 6]}},
      {"type": "Feature", "properties": {"layer": "PARSEL", "name": "101/2"},
       "geometry": {"type": "Polygon", "coordinates": [[[10, 0], [10, 10], [20, 10], [20, 0], [10, 0]]]}},
      {"type": "Feature", "properties": {"name": "new"},
       "geometry": {"type": "Point", "coordinates": [1, 1]}}
    ]})");
  const Document document = LoadDrawing(PathOf(QStringLiteral("edited.geojson")));
  ASSERT_EQ(document.ObjectCount(), 4);
  const int parcels = document.FindLayer(QStringLiteral("PARSEL"));
  ASSERT_GE(parcels, 1);
  // The first feature's "PARSEL" makes the layer, and the third feature reuses it.
  EXPECT_EQ(document.ObjectAt(0)->layer, parcels);
  EXPECT_EQ(document.ObjectAt(0)->tag_value, QStringLiteral("4"));
  EXPECT_EQ(document.ObjectAt(2)->layer, parcels);
  const ObjectData* text = document.ObjectAt(1);
  EXPECT_EQ(document.LayerAt(text->layer)->name, QStringLiteral("YAZI"));
  EXPECT_EQ(text->kind, host::kTextKind);
  EXPECT_EQ(text->text, QStringLiteral("101"));
  EXPECT_EQ(text->height, 2.5);
  EXPECT_EQ(text->colour, 2);
  // A feature without a layer goes to the layer named after the file.
  EXPECT_EQ(document.LayerAt(document.ObjectAt(3)->layer)->name, QStringLiteral("edited"));
}

struct BadFileCase {
  const char* name;
  QByteArray content;  ///< null: nothing is created
  const char* cause;
};

TEST_F(DrawingFileTest, UnreadableFilesGiveOneMessageNamingFileAndCause) {
  const std::vector<BadFileCase> cases = {
      {"missing.gpkg", {}, "no such file"},
      {"drawing.txt", "x", "unknown file type '.txt'"},
      {"drawing", "x", "no extension"},
      {"empty.gpkg", "", "the file is empty"},
      {"text.gpkg", "this is no database", "not a readable GeoPackage file"},
      {"text.geojson", "{\"type\": ", "not a readable GeoJSON file"},
      {"broken.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n",
       "the file is damaged (error at line"},
      {"twice.geojson",
       R"({"type": "FeatureCollection", "layers": [{"idx": 0, "name": "0"}], "features": [
          {"type": "Feature", "properties": {"pos": 3}, "geometry": {"type": "Point", "coordinates": [0, 0]}},
          {"type": "Feature", "properties": {"pos": 3}, "geometry": {"type": "Point", "coordinates": [1, 1]}}]})",
       "two objects have the position 3"},
      {"kind.geojson",
       R"({"type": "FeatureCollection", "layers": [{"idx": 0, "name": "0"}], "features": [
          {"type": "Feature", "properties": {"pos": 0, "kind": 4}, "geometry": null}]})",
       "the object at position 0 has the unknown kind 4"},
      {"far.geojson",
       R"({"type": "FeatureCollection", "layers": [{"idx": 0, "name": "0"}], "features": [
          {"type": "Feature", "properties": {"pos": 2000000000}, "geometry": null}]})",
       "object position 2000000000 is out of range"},
      {"xdata.dxf",
       "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  5\n1F\n  8\nPARSEL\n 10\n1\n 20\n2\n1001\n"
       "PARVEX\n1070\n1\n  0\nENDSEC\n  0\nEOF\n",
       "the POINT entity on line 5 (layer 'PARSEL') has extended data of PARVEX that cannot be "
       "read"},
      {"layers.geojson",
       R"({"type": "FeatureCollection", "layers": [{"idx": 1, "name": "A"}, {"idx": 1, "name": "B"}], "features": []})",
       "layer index 1 appears twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = PathOf(QString::fromLatin1(c.name));
    // A null content writes no file (missing.gpkg), while "" makes an empty one.
    if (!c.content.isNull()) WriteText(QString::fromLatin1(c.name), c.content);
    try {
      LoadDrawing(path);
      // Reaching here means the load succeeded.
      ADD_FAILURE() << "loaded";
    } catch (const FileError& error) {
      const QString message = error.Message();
      // Every message starts with the path in the form the test passed it.
      EXPECT_TRUE(message.startsWith(QStringLiteral("cannot read '%1': ").arg(path)))
          << message.toStdString();
      EXPECT_TRUE(message.contains(QString::fromLatin1(c.cause))) << message.toStdString();
      // One line, so it fits a single message.
      EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << message.toStdString();
    }
  }
  // A path ending in "/.." through a folder that does not exist must also fail with FileError.
  EXPECT_THROW(LoadDrawing(dir_.path() + QStringLiteral("/sub.gpkg/..")), FileError);
}

TEST_F(DrawingFileTest, UnwritableTargetsGiveOneMessage) {
  // A folder named like a GeoPackage, for the "it is a folder" case.
  QDir(dir_.path()).mkdir(QStringLiteral("folder.gpkg"));
  const std::vector<std::pair<QString, const char*>> cases = {
      {PathOf(QStringLiteral("nowhere/a.gpkg")), "does not exist"},
      {PathOf(QStringLiteral("folder.gpkg")), "it is a folder"},
      {PathOf(QStringLiteral("a.pdf")), "unknown file type '.pdf'"},
  };
  for (const auto& [path, cause] : cases) {
    SCOPED_TRACE(path.toStdString());
    try {
      // Even an empty drawing needs a writable target of a known type.
      SaveDrawing(Document(), path);
      ADD_FAILURE() << "saved";
    } catch (const FileError& error) {
      EXPECT_TRUE(error.Message().startsWith(QStringLiteral("cannot write '%1': ").arg(path)));
      EXPECT_TRUE(error.Message().contains(QString::fromLatin1(cause)))
          << error.Message().toStdString();
    }
  }
}

TEST_F(DrawingFileTest, FailedSaveLeavesTheOldFileAsItWas) {
  // The save runs in a child process whose files may not grow beyond 64 KiB, as on a full disk.
  const Document big = [] {
    Document document;
    for (int i = 0; i < 5000; ++i) {
      ObjectData object = Make(host::kPolylineKind, 0, Square(4520000 - i, 420000 + i, 10), 1);
      object.name = QStringLiteral("%1/%2").arg(i / 20 + 1).arg(i % 20 + 1);
      document.AddObject(object);
    }
    return document;
  }();
  Document small;
  small.AddObject(Make(host::kPointKind, 0, {{1, 2}}));
  for (const QString& name :
       {QStringLiteral("old.gpkg"), QStringLiteral("old.geojson"), QStringLiteral("old.dxf")}) {
    SCOPED_TRACE(name.toStdString());
    // Saved normally first; these bytes must survive the failed save.
    SaveDrawing(small, PathOf(name));
    QFile file(PathOf(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Forked so the file-size limit binds only the child, not this test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Without this, passing the limit raises SIGXFSZ and kills the child; with it ignored, the
      // write fails with an error the save must turn into a FileError.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64 * 1024, 64 * 1024};
      // Soft and hard limit of 64 KiB on any file the child writes.
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        SaveDrawing(big, PathOf(name));
      } catch (const FileError& error) {
        // _exit skips the destructors and exit handlers of the copied test process; 0 means the
        // expected message, 3 any other.
        _exit(error.Message().startsWith(QStringLiteral("cannot write '")) ? 0 : 3);
      }
      // Reached only when the save succeeded.
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal would not count as exited.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the save succeeded, 3: another message";

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte the file written before the failed save.
    EXPECT_EQ(file.readAll(), before);
    ExpectSameDocument(small, LoadDrawing(PathOf(name)));
  }
  // No temporary files are left behind.
  EXPECT_EQ(
      QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
      3);
}

}  // namespace
}  // namespace parvex::drawing
