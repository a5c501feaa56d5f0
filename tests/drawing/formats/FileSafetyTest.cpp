// What the drawing files must never do: lose the previous drawing, leave temporary folders behind,
// read a damaged or incomplete file as if it were whole, or take in or write coordinates that are
// not numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "../QtPrinters.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/NativeFile.h"
#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing {
namespace {

// Checks, through SaveDrawing, LoadDrawing, CheckSaveTarget and the CRS helpers, that saves and
// loads fail with a precise FileError message instead of damaging or misreading drawings. Outline,
// Square and Parcels build small documents whose object positions and names the expected messages
// quote; Outline sets kind, flags, layer, path and name on a fresh ObjectData. Bytes and Message
// turn file contents and thrown errors into values that can be compared. Each test works in its
// fixture's own temporary directory, where Temporaries lists the hidden .parvex-save-* folders
// that a save leaves while it runs. Files are damaged by hand, with raw bytes, GDAL SQL or foreign
// writers, before they are read back.
ObjectData Outline(int layer, Path path, const QString& name = {}) {
  ObjectData object;
  object.kind = host::kPolylineKind;
  object.flags = 1;
  object.layer = layer;
  object.path = std::move(path);
  object.name = name;
  return object;
}

// Four open vertices, not closing back to the first, going up and then left from (x, y):
// Square(10, 10, 5) gives (10,10), (10,15), (5,15), (5,10).
Path Square(double x, double y, double size) {
  return {{x, y}, {x, y + size}, {x - size, y + size}, {x - size, y}};
}

// Object i is shifted by -i in x and +i in y and named "101/<i+1>", so position 1 is always
// '101/2', the object named in several expected messages.
Document Parcels(int count, const QString& layer = QStringLiteral("PARSEL")) {
  Document document;
  const int index = document.AddLayer(layer, 1);
  for (int i = 0; i < count; ++i) {
    document.AddObject(
        Outline(index, Square(4520000 - i, 420000 + i, 10), QStringLiteral("101/%1").arg(i + 1)));
  }
  return document;
}

// A file that cannot be opened reads as an empty array, so comparing a missing .bak with earlier
// contents fails the check instead of crashing.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only FileError is caught; any other exception escapes and fails the test. The "<no error>" text
// makes an expected message compare unequal when nothing was thrown.
QString Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.Message();
  }
  return QStringLiteral("<no error>");
}

class FileSafetyTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  void WriteText(const QString& name, const QByteArray& content) const {
    QFile file(PathOf(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // QDir::Hidden is needed because the names begin with a dot, which hides them on Unix; only
  // folders are listed.
  QStringList Temporaries() const {
    return QDir(dir_.path())
        .entryList({QStringLiteral(".parvex-save-*")},
                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // Each test gets a fresh directory, which is removed with its contents when the fixture is
  // destroyed.
  QTemporaryDir dir_;
};

TEST_F(FileSafetyTest, SavingInPlaceWithBackupKeepsThePreviousFilesAsBak) {
  // The same three generations are saved in each of the four formats, so every writer must keep
  // exactly one previous copy.
  for (const char* name : {"a.gpkg", "a.geojson", "a.dxf", "a.shp"}) {
    SCOPED_TRACE(name);
    const QString path = PathOf(QString::fromLatin1(name));
    SaveDrawing(Parcels(1), path, SaveOptions{true});  // nothing to keep yet
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    const QByteArray first = Bytes(path);
    SaveDrawing(Parcels(2), path, SaveOptions{true});
    EXPECT_EQ(Bytes(path + QStringLiteral(".bak")), first);
    // After the second save the target holds the new drawing while the .bak holds the first.
    EXPECT_EQ(LoadDrawing(path).ObjectCount(), 2);
    const QByteArray second = Bytes(path);
    SaveDrawing(Parcels(3), path, SaveOptions{true});  // one generation: the .bak is replaced
    EXPECT_EQ(Bytes(path + QStringLiteral(".bak")), second);
  }
  // A Shapefile is several files: each keeps its own backup.
  for (const char* part : {"a.shp.bak", "a.shx.bak", "a.dbf.bak"})
    EXPECT_TRUE(QFile::exists(PathOf(QString::fromLatin1(part)))) << part;
  // Without the option nothing is kept.
  SaveDrawing(Parcels(1), PathOf(QStringLiteral("b.gpkg")));
  // Saving twice without SaveOptions{true} shows that the .bak appears only with the option.
  SaveDrawing(Parcels(2), PathOf(QStringLiteral("b.gpkg")));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("b.gpkg.bak"))));
  // Even successful saves must remove their temporary folders.
  EXPECT_TRUE(Temporaries().isEmpty());
}

TEST_F(FileSafetyTest, AKilledSaveLeavesNoTemporaryFolderAfterTheNextSave) {
  const QString path = PathOf(QStringLiteral("big.gpkg"));
  // 200,000 outlines make the save last long enough for the parent to catch it in the middle.
  const Document big = Parcels(200'000);
  // The child saves while the parent watches its temporary folder; exceptions are swallowed and
  // _exit skips atexit handlers and static destructors, so the child never runs gtest's shutdown
  // or removes the shared directory.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      SaveDrawing(big, path);
    } catch (...) {
    }
    _exit(0);
  }
  // Killed as soon as its temporary folder is claimed, long before 200,000 outlines are written.
  bool claimed = false;
  // Polls at most 20,000 times with 500 µs pauses, about 10 s of sleeping, until some temporary
  // folder holds its lock file.
  for (int i = 0; i < 20'000 && !claimed; ++i) {
    for (const QString& folder : Temporaries()) {
      claimed |= QFile::exists(PathOf(folder + QStringLiteral("/.parvex-save.lock")));
    }
    if (!claimed) QThread::usleep(500);
  }
  // SIGKILL cannot be caught, so the child gets no chance to clean up and leaves its folder
  // exactly as a crash would.
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child makes sure it has gone, and that the kernel has dropped its file locks,
  // before the checks run.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(claimed);
  // Exactly one orphaned folder is left, and the target never appeared because the save did not
  // finish.
  ASSERT_EQ(Temporaries().size(), 1);
  EXPECT_FALSE(QFile::exists(path));

  // The next save must recognise the orphan, whose lock file exists but is no longer locked, and
  // remove it.
  SaveDrawing(Parcels(1), path);
  EXPECT_TRUE(Temporaries().isEmpty());
  EXPECT_EQ(LoadDrawing(path).ObjectCount(), 1);
}

TEST_F(FileSafetyTest, TemporaryFoldersOfRunningSavesAreLeftAlone) {
  QDir folder(dir_.path());
  // A save running in another process: its owner file is locked.
  ASSERT_TRUE(folder.mkdir(QStringLiteral(".parvex-save-running")));
  const QByteArray lock =
      QFile::encodeName(PathOf(QStringLiteral(".parvex-save-running/.parvex-save.lock")));
  // flock locks taken through different open file descriptions conflict even inside one process,
  // so the save sees this folder as held by a running save until the close at the end.
  const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A save that has just made its folder and not yet claimed it.
  ASSERT_TRUE(folder.mkdir(QStringLiteral(".parvex-save-starting")));
  // A folder without owner left long ago, and one whose owner has gone.
  ASSERT_TRUE(folder.mkdir(QStringLiteral(".parvex-save-old")));
  // With its modification time two hours back and no lock file, the folder counts as abandoned
  // rather than as just created.
  const utimbuf hours_ago{time(nullptr) - 7200, time(nullptr) - 7200};
  ASSERT_EQ(::utime(QFile::encodeName(PathOf(QStringLiteral(".parvex-save-old"))).constData(),
                    &hours_ago),
            0);
  ASSERT_TRUE(folder.mkdir(QStringLiteral(".parvex-save-gone")));
  // The QFile temporary is destroyed at the end of the statement, so the lock file exists but
  // nothing holds a lock on it.
  QFile(PathOf(QStringLiteral(".parvex-save-gone/.parvex-save.lock"))).open(QIODevice::WriteOnly);

  SaveDrawing(Parcels(1), PathOf(QStringLiteral("a.gpkg")));
  // QDir sorts by name by default, so the two folders that must survive are listed in this order.
  EXPECT_EQ(Temporaries(), (QStringList{QStringLiteral(".parvex-save-running"),
                                        QStringLiteral(".parvex-save-starting")}));
  ::close(fd);
}

TEST_F(FileSafetyTest, CheckSaveTargetRefusesWhatTheSaveWouldRefuse) {
  QDir(dir_.path()).mkdir(QStringLiteral("folder.gpkg"));
  QDir(dir_.path()).mkdir(QStringLiteral("locked"));
  // Root may write into any folder of a disk; /proc takes no files from anyone.
  const QString read_only =
      getuid() == 0 ? QStringLiteral("/proc") : PathOf(QStringLiteral("locked"));
  ::chmod(QFile::encodeName(PathOf(QStringLiteral("locked"))).constData(), 0555);
  // Each path is paired with a fragment of the reason that CheckSaveTarget must give; "locked" is
  // refused first as a folder, before its permissions matter.
  const std::vector<std::pair<QString, const char*>> cases = {
      {PathOf(QStringLiteral("nowhere/a.gpkg")), "does not exist"},
      {PathOf(QStringLiteral("folder.gpkg")), "it is a folder"},
      {PathOf(QStringLiteral("locked")), "it is a folder"},
      {PathOf(QStringLiteral("new/")), "it names a folder"},
      {PathOf(QStringLiteral("a.pdf")), "unknown file type '.pdf'"},
      {PathOf(QStringLiteral("a")), "no extension"},
      {read_only + QStringLiteral("/a.gpkg"), "cannot create files in"},
  };
  for (const auto& [path, cause] : cases) {
    SCOPED_TRACE(path.toStdString());
    const QString message = Message([&] { CheckSaveTarget(path); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("cannot write '%1': ").arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(cause))) << message.toStdString();
  }
  // A valid target must pass without leaving anything behind, no probe file and no temporary
  // folder, so the listing including hidden entries must not change.
  const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);
  EXPECT_NO_THROW(CheckSaveTarget(PathOf(QStringLiteral("new.dxf"))));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
  ::chmod(QFile::encodeName(PathOf(QStringLiteral("locked"))).constData(), 0755);
}

TEST_F(FileSafetyTest, CoordinatesThatAreNoNumbersAreNeverWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Vertex bad;
    const char* cause;
  };
  // 1e308 is finite but lies outside the allowed distance, so the check covers range as well as
  // NaN and infinity.
  const Case cases[] = {{{nan, 420000}, "a coordinate that is not a finite number (nan)"},
                        {{4520000, -inf}, "a coordinate that is not a finite number (-inf)"},
                        {{1e308, 420000}, "farther than 10^12 m from the origin"}};
  for (const Case& c : cases) {
    Document document = Parcels(2);
    document.ObjectAt(1);
    // The third vertex of the object at position 1 ('101/2') is replaced in a copy, which is then
    // written back.
    ObjectData changed = *document.ObjectAt(1);
    changed.path[2] = c.bad;
    document.SetObjectAt(1, changed);
    // The same bad document goes to all four writers, and each must name the same object and
    // reason.
    for (const char* name : {"nan.gpkg", "nan.geojson", "nan.dxf", "nan.shp"}) {
      SCOPED_TRACE(std::string(name) + " " + c.cause);
      const QString path = PathOf(QString::fromLatin1(name));
      const QString message = Message([&] { SaveDrawing(document, path); });
      EXPECT_TRUE(message.contains(
          QStringLiteral("the object at position 1 (layer 'PARSEL', name '101/2') has ")))
          << message.toStdString();
      EXPECT_TRUE(message.contains(QString::fromLatin1(c.cause))) << message.toStdString();
      // The refusal must come before anything lands at the target path.
      EXPECT_FALSE(QFile::exists(path));
    }
  }
  // Failed saves must also remove their temporary folders.
  EXPECT_TRUE(Temporaries().isEmpty());
}

/// Writes one feature with the given geometry through OGR, as another program would.
void WriteForeign(const QString& path, const char* driver_name, const char* wkt, double x,
                  double y) {
  // GDAL drivers must be registered before they can be looked up by name.
  formats::EnsureGdalRegistered();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
  // Zero size and band count with GDT_Unknown make a vector-only dataset; it is closed and flushed
  // when the pointer leaves scope.
  GDALDatasetUniquePtr dataset(
      driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_TRUE(dataset);
  // A layer of type wkbUnknown takes any geometry, so both WKT input and points fit.
  OGRLayer* layer = dataset->CreateLayer("parseller", nullptr, wkbUnknown, nullptr);
  ASSERT_TRUE(layer);
  OGRFieldDefn field("name", OFTString);
  layer->CreateField(&field);
  OGRFeature feature(layer->GetLayerDefn());
  feature.SetField(0, "101/7");
  OGRGeometry* geometry = nullptr;
  // WKT wins when given; otherwise a point is built from x and y.
  if (wkt) {
    OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry);
  } else {
    geometry = new OGRPoint(x, y);
  }
  // The feature takes ownership of the geometry allocated above.
  feature.SetGeometryDirectly(geometry);
  ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
}

TEST_F(FileSafetyTest, CoordinatesThatAreNoNumbersAreRefusedAtLoadWithTheObjectNamed) {
  // GDAL reads a point whose coordinates are not finite numbers as an empty point; lines and
  // outlines keep them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN in x produces the empty point that the load must refuse as "without finite coordinates".
  WriteForeign(PathOf(QStringLiteral("foreign.gpkg")), "GPKG", nullptr, nan, 4520000);
  {
    // WriteNativeGeoPackage is called directly because SaveDrawing would refuse the NaN.
    Document document;
    const int layer = document.AddLayer(QStringLiteral("PARSEL"), 1);
    ObjectData outline = Outline(layer, Square(10, 10, 5), QStringLiteral("101/1"));
    outline.path[1].x = nan;  // as the writer once let through
    document.AddObject(outline);
    formats::EnsureGdalRegistered();
    formats::WriteNativeGeoPackage(document, *GetGDALDriverManager()->GetDriverByName("GPKG"),
                                   PathOf(QStringLiteral("native.gpkg")));
  }
  // The native GeoJSON layout, with "layers" and a "pos" property, puts the out-of-range 1e308 on
  // the object at position 1.
  WriteText(QStringLiteral("native.geojson"),
            R"({"type": "FeatureCollection", "layers": [{"idx": 0, "name": "0"}], "features": [
          {"type": "Feature", "properties": {"pos": 0, "kind": 1}, "geometry": {"type": "Point", "coordinates": [0, 0]}},
          {"type": "Feature", "properties": {"pos": 1, "layer": "ADA", "kind": 7, "flags": 1, "name": "101"},
           "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [1e308, 0], [1, 1], [0, 0]]]}}]})");
  WriteText(QStringLiteral("foreign.geojson"),
            R"({"type": "FeatureCollection", "features": [
          {"type": "Feature", "properties": {"name": "Y1"}, "geometry": {"type": "LineString", "coordinates": [[0, 0], [NaN, 0], [1, 1]]}}]})");
  // The second POINT carries "nan" for x, so it is feature 1.
  WriteText(QStringLiteral("drawing.dxf"),
            "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  8\nNOKTA\n 10\n420000\n 20\n4520000\n"
            "  0\nPOINT\n  8\nNOKTA\n 10\nnan\n 20\n4520000\n  0\nENDSEC\n  0\nEOF\n");
  // GDAL reads a DXF value that is no number as 0: the object would move unseen.
  WriteText(QStringLiteral("letters.dxf"),
            "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  8\nNOKTA\n 10\n420000\n 20\n4520000\n"
            "  0\nLINE\n  5\n2F\n 10\n420000\n 20\nabc\n 11\n420001\n 21\n4520001\n  8\nYOL\n"
            "  0\nENDSEC\n  0\nEOF\n");
  WriteText(QStringLiteral("trailing.dxf"),
            "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n  8\r\nNOKTA\r\n 10\r\n1\r\n"
            " 20\r\n2\r\n 40\r\n2.5m\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"foreign.gpkg",
       "feature 1 (layer 'parseller', name '101/7') has a geometry without finite coordinates"},
      {"native.gpkg",
       "the object at position 0 (layer 'PARSEL', name '101/1') has a coordinate that is not a "
       "finite number (nan)"},
      {"native.geojson",
       "the object at position 1 (layer 'ADA', name '101') has the coordinate 1e+308"},
      {"foreign.geojson",
       "feature 0 (layer 'foreign', name 'Y1') has a coordinate that is not a finite number (nan)"},
      {"drawing.dxf", "feature 1 (layer 'NOKTA') has a geometry without finite coordinates"},
      {"letters.dxf",
       "the LINE entity on line 13 (layer 'YOL') has 'abc' where a number belongs (group code 20, "
       "line 20)"},
      {"trailing.dxf",
       "the CIRCLE entity on line 5 (layer 'NOKTA') has '2.5m' where a number belongs (group code "
       "40, line 14)"},
  };
  // Each message must begin with "cannot read '<path>': " and contain the cause for that file.
  for (const auto& [name, cause] : cases) {
    SCOPED_TRACE(name);
    const QString path = PathOf(QString::fromLatin1(name));
    const QString message = Message([&] { LoadDrawing(path); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("cannot read '%1': ").arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(cause))) << message.toStdString();
  }
}

// GDAL gives a record whose geometry it cannot read without geometry and says only "Unable to read
// geometry": the message names the object.
TEST_F(FileSafetyTest, AGeometryThatCannotBeReadIsRefusedWithTheObjectNamed) {
  // Three parcels give a row named '101/2' at position 1; the foreign file holds a single feature
  // named '101/7'.
  SaveDrawing(Parcels(3), PathOf(QStringLiteral("native.gpkg")));
  WriteForeign(PathOf(QStringLiteral("foreign.gpkg")), "GPKG", nullptr, 420000, 4520000);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"native.gpkg",
       "the object at position 1 (layer 'PARSEL', name '101/2') has a geometry that cannot be "
       "read (Unable to read geometry)"},
      {"foreign.gpkg",
       "feature 1 (layer 'parseller', name '101/7') has a geometry that cannot be read (Unable to "
       "read geometry)"},
  };
  for (const auto& [name, cause] : cases) {
    SCOPED_TRACE(name);
    const QString path = PathOf(QString::fromLatin1(name));
    {
      // The update handle lives only inside this block, so the file is closed before LoadDrawing
      // opens it.
      GDALDatasetUniquePtr dataset(
          GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
      ASSERT_TRUE(dataset);
      // The table name is taken from the first layer because the native and the foreign files name
      // their tables differently.
      const char* table = dataset->GetLayer(0)->GetName();
      // A fixed blob replaces the geometry of the row named '101/2' or '101/7', whichever the file
      // has, leaving the other rows intact.
      dataset->ReleaseResultSet(dataset->ExecuteSQL(
          QStringLiteral("UPDATE \"%1\" SET geom = X'47500003FFFFFFFF' WHERE name IN "
                         "('101/2', '101/7')")
              .arg(QString::fromUtf8(table))
              .toUtf8()
              .constData(),
          nullptr, nullptr));
    }
    // Exact equality shows that the message adds GDAL's text in parentheses after the object's
    // name.
    EXPECT_EQ(Message([&] { LoadDrawing(path); }),
              QStringLiteral("cannot read '%1': %2").arg(path, QString::fromUtf8(cause)));
  }
}

// Pages of a GeoPackage overwritten: the file is refused as damaged, in a line without the SQL
// statements GDAL ran.
TEST_F(FileSafetyTest, AGeoPackageWithOverwrittenPagesIsRefusedAsDamaged) {
  const QString saved = PathOf(QStringLiteral("saved.gpkg"));
  SaveDrawing(Parcels(20), saved);
  const QByteArray bytes = Bytes(saved);
  const QString path = PathOf(QStringLiteral("damaged.gpkg"));
  // The start of every database page but the first (the page size stands at byte 16).
  const int page = (static_cast<uchar>(bytes[16]) << 8) | static_cast<uchar>(bytes[17]);
  ASSERT_GE(page, 512);
  int damaged = 0;
  // Page 1, which holds the header, is skipped; each pass damages one later page, starting again
  // from the untouched bytes.
  for (qsizetype offset = page; offset < bytes.size(); offset += page) {
    SCOPED_TRACE(offset);
    QByteArray broken = bytes;
    // The first 512 bytes of the page are overwritten with 0xEE.
    broken.replace(offset, 512, QByteArray(512, '\xEE'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();
    QString message;
    try {
      LoadDrawing(path);
      continue;  // a page the reading never needs
    } catch (const FileError& error) {
      message = error.Message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("cannot read '%1': ").arg(path)))
        << message.toStdString();
    // The message must not leak SQL text, sqlite3_ function names or characters that could not be
    // decoded.
    for (const QString internal : {QStringLiteral("SELECT"), QStringLiteral("sqlite3_"),
                                   QString(QChar::ReplacementCharacter)})
      EXPECT_FALSE(message.contains(internal)) << message.toStdString();
    // The message must stay short: at most 120 characters beyond the path.
    EXPECT_LT(message.size(), path.size() + 120) << message.toStdString();
    if (message.contains(QStringLiteral("the file is damaged (database disk image is malformed)")))
      ++damaged;
  }
  // At least one damaged page must be reported in exactly the damaged-file wording.
  EXPECT_GT(damaged, 0);
}

TEST_F(FileSafetyTest, ADamagedDrawingGeoPackageIsRefusedNamingWhatIsWrong) {
  struct Case {
    const char* damage;  ///< SQL run on a drawing saved as a GeoPackage
    const char* cause;
  };
  const Case cases[] = {
      {"DROP TABLE layers", "the drawing's table 'layers' is missing"},
      {"DROP TABLE objects", "the drawing's table 'objects' is missing"},
      {"DELETE FROM gpkg_contents WHERE table_name = 'layers'",
       "the drawing's table 'layers' is not registered in gpkg_contents"},
      {"DELETE FROM gpkg_contents WHERE table_name = 'objects'",
       "the drawing's table 'objects' is not registered in gpkg_contents"},
      {"ALTER TABLE objects RENAME COLUMN kind TO tur",
       "the drawing's table 'objects' lacks the column 'kind'"},
      {"ALTER TABLE layers RENAME COLUMN idx TO nr",
       "the drawing's table 'layers' lacks the column 'idx'"},
  };
  formats::EnsureGdalRegistered();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    const QString path = PathOf(QStringLiteral("damaged.gpkg"));
    // Each case starts from a freshly saved file, so only one kind of damage is present.
    QFile::remove(path);
    SaveDrawing(Parcels(3), path);
    {
      GDALDatasetUniquePtr dataset(
          GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
      ASSERT_TRUE(dataset);
      // The damage is applied through GDAL so the file stays a valid GeoPackage apart from the
      // drawing's own tables.
      dataset->ReleaseResultSet(dataset->ExecuteSQL(c.damage, nullptr, nullptr));
    }
    // Exact equality shows that each damage is named precisely, not reported as a generic read
    // failure.
    const QString message = Message([&] { LoadDrawing(path); });
    EXPECT_EQ(message,
              QStringLiteral("cannot read '%1': %2").arg(path, QString::fromUtf8(c.cause)));
  }
  // A GeoPackage of another program that happens to have a table 'objects' is still read.
  const QString foreign = PathOf(QStringLiteral("objects.gpkg"));
  {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr dataset(
        driver->Create(foreign.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    // A table named 'objects' without the drawing's other tables must be read as a foreign layer
    // rather than refused as a damaged drawing.
    OGRLayer* layer = dataset->CreateLayer("objects", nullptr, wkbPoint, nullptr);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometryDirectly(new OGRPoint(420000, 4520000));
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  const Document document = LoadDrawing(foreign);
  EXPECT_EQ(document.ObjectCount(), 1);
  // The foreign table becomes a layer of the same name; FindLayer returns a negative value when no
  // layer has that name.
  EXPECT_GE(document.FindLayer(QStringLiteral("objects")), 0);
}

TEST_F(FileSafetyTest, DxfLayerNamesComeBackAsTheyWereOrAreRefused) {
  // The names include characters that are special in DXF, a literal \U+ escape, Turkish letters
  // and a 255-character name, all of which must round-trip unchanged.
  const QStringList kept = {
      QStringLiteral("0"),
      QStringLiteral("A/B"),
      QStringLiteral("A:B*C<D>E|F\"G=H;I?J,K`L\\M \\U+0041"),
      QStringLiteral("ÇARŞI İÇİ MAHALLESİ ŞÜKRÜ ĞÖÇÜŞ SOKAĞI İMAR PARSELLERİ"),
      QString(255, QLatin1Char('B')),
  };
  Document document;
  for (const QString& name : kept) {
    const int layer = document.AddLayer(name, 1);
    document.AddObject(Outline(layer, Square(10, 10, 5)));
  }
  const QString path = PathOf(QStringLiteral("names.dxf"));
  SaveDrawing(document, path);
  const Document back = LoadDrawing(path);
  for (const QString& name : kept) EXPECT_GE(back.FindLayer(name), 0) << name.toStdString();
  // One object per layer, so the count shows that no object was dropped or merged.
  EXPECT_EQ(back.ObjectCount(), kept.size());

  // Each Ş is written as a seven-character \U+015E escape, so 40 of them give 280 characters; with
  // 255 kept and 280 refused, the limit lies in between.
  const std::vector<std::pair<QString, QString>> refused = {
      {QString(300, QLatin1Char('A')), QStringLiteral("300 characters once written")},
      {QString(40, QChar(0x15E)), QStringLiteral("280 characters once written")},
  };
  for (const auto& [name, cause] : refused) {
    SCOPED_TRACE(cause.toStdString());
    // Copying the document means each case adds just its one long layer.
    Document too_long = document;
    too_long.AddObject(Outline(too_long.AddLayer(name, 1), Square(10, 10, 5)));
    const QString target = PathOf(QStringLiteral("long.dxf"));
    const QString message = Message([&] { SaveDrawing(too_long, target); });
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("cannot write '%1': the layer name '%2' is too long for DXF")
            .arg(target, name)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(cause)) << message.toStdString();
    // A name that is too long must stop the save before any file appears.
    EXPECT_FALSE(QFile::exists(target));
  }
}

TEST_F(FileSafetyTest, AShapefileWithoutItsAttributeFileIsRefused) {
  SaveDrawing(Parcels(2), PathOf(QStringLiteral("parcels.shp")));
  // Reading the name back first proves that the .dbf carried the names before it is removed.
  ASSERT_EQ(LoadDrawing(PathOf(QStringLiteral("parcels.shp"))).ObjectAt(1)->name,
            QStringLiteral("101/2"));
  ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("parcels.dbf"))));
  const QString path = PathOf(QStringLiteral("parcels.shp"));
  EXPECT_EQ(Message([&] { LoadDrawing(path); }),
            QStringLiteral("cannot read '%1': its attribute file 'parcels.dbf' is missing, so "
                           "the names and tags of its objects would be lost")
                .arg(path));
}

/// The srs_id a GeoPackage declares for its first geometry table.
QString SrsId(const QString& path) {
  // "<not opened>" separates a file that cannot be opened from one that has no geometry columns.
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!dataset) return QStringLiteral("<not opened>");
  OGRLayer* result =
      dataset->ExecuteSQL("SELECT srs_id FROM gpkg_geometry_columns", nullptr, nullptr);
  QString id;
  // The last row wins, which is enough for a file with one geometry table.
  for (auto& row : *result) id = QString::fromUtf8(row->GetFieldAsString(0));
  dataset->ReleaseResultSet(result);
  return id;
}

TEST_F(FileSafetyTest, GeoPackagesDeclareAnUndefinedCartesianSystemOrTheOneTheDrawingHas) {
  const QString plain = PathOf(QStringLiteral("plain.gpkg"));
  SaveDrawing(Parcels(1), plain);
  // GeoPackage reserves -1 for an undefined Cartesian system, which a drawing without a CRS must
  // declare.
  EXPECT_EQ(SrsId(plain), QStringLiteral("-1"));
  EXPECT_TRUE(LoadDrawing(plain).Crs().isEmpty());

  Document document = Parcels(1);
  // EpsgCrs trims and upper-cases " epsg:5254" into the form the document stores.
  document.SetCrs(EpsgCrs(QStringLiteral(" epsg:5254")));
  EXPECT_EQ(document.Crs(), QStringLiteral("EPSG:5254"));
  const QString tm30 = PathOf(QStringLiteral("tm30.gpkg"));
  SaveDrawing(document, tm30);
  EXPECT_EQ(SrsId(tm30), QStringLiteral("5254"));
  // Reading keeps it, through a copy and a Shapefile too.
  const Document back = LoadDrawing(tm30);
  EXPECT_EQ(back.Crs(), QStringLiteral("EPSG:5254"));
  // Saving a copy shows that the system travels with the Document value.
  SaveDrawing(Document(back), PathOf(QStringLiteral("again.gpkg")));
  EXPECT_EQ(SrsId(PathOf(QStringLiteral("again.gpkg"))), QStringLiteral("5254"));
  SaveDrawing(back, PathOf(QStringLiteral("tm30.shp")));
  EXPECT_TRUE(QFile::exists(PathOf(QStringLiteral("tm30.prj"))));
  EXPECT_FALSE(LoadDrawing(PathOf(QStringLiteral("tm30.shp"))).Crs().isEmpty());
  // A GeoPackage of another program without a system (srs_id 0) gives a drawing without one.
  WriteForeign(PathOf(QStringLiteral("foreign.gpkg")), "GPKG", nullptr, 420000, 4520000);
  // GDAL declares 0, the undefined geographic system, for a layer written without one; loading
  // must still give no CRS.
  EXPECT_EQ(SrsId(PathOf(QStringLiteral("foreign.gpkg"))), QStringLiteral("0"));
  EXPECT_TRUE(LoadDrawing(PathOf(QStringLiteral("foreign.gpkg"))).Crs().isEmpty());

  // Unknown codes, names that are not EPSG codes, paths and an empty code must all throw
  // FileError.
  for (const char* bad : {"EPSG:999999", "WGS84", "/etc/passwd", "EPSG:"}) {
    EXPECT_THROW(EpsgCrs(QString::fromLatin1(bad)), FileError) << bad;
  }
}

// GeoJSON names an EPSG system as GDAL writes a projected one; without the member a reader takes
// WGS 84, so a drawing without a system gets none and reads back without one.
TEST_F(FileSafetyTest, GeoJsonCarriesTheDrawingsSystemAsGdalWritesIt) {
  Document document = Parcels(1);
  document.SetCrs(ProjectedEpsgCrs(QStringLiteral("EPSG:5256")));
  const QString tm36 = PathOf(QStringLiteral("tm36.geojson"));
  SaveDrawing(document, tm36);
  QFile file(tm36);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The crs member uses the URN form that GDAL writes for a projected system.
  EXPECT_TRUE(file.readAll().contains(
      R"("crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::5256"}})"));
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(tm36.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  ASSERT_TRUE(dataset);
  // GDAL itself must read the member back as projected with code 5256.
  const OGRSpatialReference* srs = dataset->GetLayer(0)->GetSpatialRef();
  ASSERT_TRUE(srs);
  EXPECT_TRUE(srs->IsProjected());
  EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "5256");
  EXPECT_EQ(LoadDrawing(tm36).Crs(), QStringLiteral("EPSG:5256"));

  const QString plain = PathOf(QStringLiteral("plain.geojson"));
  SaveDrawing(Parcels(1), plain);
  // A drawing without a system must write no crs member and read back without one.
  EXPECT_TRUE(LoadDrawing(plain).Crs().isEmpty());

  EXPECT_EQ(ProjectedEpsgCrs(QStringLiteral("epsg:5259")), QStringLiteral("EPSG:5259"));
  // EPSG:4326 is geographic (WGS 84), so it is refused along with an unknown code and a name that
  // is not an EPSG code.
  for (const char* refused : {"EPSG:4326", "EPSG:999999", "TM33"}) {
    EXPECT_THROW(ProjectedEpsgCrs(QString::fromLatin1(refused)), FileError) << refused;
  }
}

}  // namespace
}  // namespace parvex::drawing
