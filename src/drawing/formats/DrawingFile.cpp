/*
 * Reads and writes drawings through GDAL's vector drivers, choosing the format from the file
 * extension, and turns each failure into a FileError that names the path. LoadDrawing checks the
 * file first, then opens it with its format's driver alone. It hands the dataset to the native or
 * the exchange reader. SaveDrawing writes into a fresh hidden folder beside the target and flushes
 * each written file to disk. It can keep the old files as .bak, and only then renames the new
 * files over the old ones.
 */
#include "drawing/formats/DrawingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "common/StagingFolder.h"
#include "drawing/formats/ExchangeFile.h"
#include "drawing/formats/GeoJsonWriter.h"
#include "drawing/formats/NativeFile.h"
#include "drawing/formats/OgrSupport.h"

namespace parvex::drawing {

using formats::Problem;

namespace {

std::optional<FileFormat> FormatOf(const QString& path) {
  // Only the part after the last dot counts, compared in lower case: "Plan.GPKG" and "a.b.dxf"
  // resolve, while "plan" and "plan.txt" give nothing.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("gpkg")) return FileFormat::kGeoPackage;
  if (suffix == QLatin1String("geojson") || suffix == QLatin1String("json"))
    return FileFormat::kGeoJson;
  if (suffix == QLatin1String("dxf")) return FileFormat::kDxf;
  if (suffix == QLatin1String("shp")) return FileFormat::kShapefile;
  return std::nullopt;
}

QString UnknownType(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  // For "plan.txt" this gives "unknown file type '.txt' (use .gpkg, .geojson, .json, .dxf or
  // .shp)".
  return (suffix.isEmpty() ? QStringLiteral("the file name has no extension")
                           : QStringLiteral("unknown file type '.%1'").arg(suffix)) +
         QStringLiteral(" (use .gpkg, .geojson, .json, .dxf or .shp)");
}

const char* DriverName(FileFormat format) {
  switch (format) {
    case FileFormat::kGeoPackage:
      return "GPKG";
    case FileFormat::kGeoJson:
      return "GeoJSON";
    case FileFormat::kDxf:
      return "DXF";
    case FileFormat::kShapefile:
      return "ESRI Shapefile";
  }
  // Reached only for a value outside the enum.
  return "";
}

QString FormatName(FileFormat format) {
  switch (format) {
    case FileFormat::kGeoPackage:
      return QStringLiteral("GeoPackage");
    case FileFormat::kGeoJson:
      return QStringLiteral("GeoJSON");
    case FileFormat::kDxf:
      return QStringLiteral("DXF");
    case FileFormat::kShapefile:
      return QStringLiteral("Shapefile");
  }
  return {};
}

FileError ReadError(const QString& path, const QString& reason) {
  return FileError(
      QStringLiteral("cannot read '%1': %2").arg(QDir::toNativeSeparators(path), reason));
}

FileError WriteError(const QString& path, const QString& reason) {
  return FileError(
      QStringLiteral("cannot write '%1': %2").arg(QDir::toNativeSeparators(path), reason));
}

GDALDriver& Driver(FileFormat format) {
  // Registration comes first because the driver manager knows no driver until then. The Problem
  // thrown here is turned into a FileError by LoadDrawing and SaveDrawing.
  formats::EnsureGdalRegistered();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverName(format));
  if (!driver)
    throw Problem(QStringLiteral("this build has no %1 support").arg(FormatName(format)));
  return *driver;
}

}  // namespace

QString EpsgCrs(const QString& text) {
  formats::EnsureGdalRegistered();
  try {
    // Converting here lets callers catch FileError alone.
    return formats::NormalEpsgCrs(text);
  } catch (const Problem& problem) {
    throw FileError(problem.Reason());
  }
}

QString ProjectedEpsgCrs(const QString& text) {
  formats::EnsureGdalRegistered();
  try {
    return formats::ProjectedEpsgCrs(text);
  } catch (const Problem& problem) {
    throw FileError(problem.Reason());
  }
}

QString CrsName(const QString& crs) {
  formats::EnsureGdalRegistered();
  return formats::CrsName(crs);
}

FileFormat FormatOfPath(const QString& path) {
  if (auto format = FormatOf(path)) return *format;
  throw FileError(
      QStringLiteral("cannot use '%1': %2").arg(QDir::toNativeSeparators(path), UnknownType(path)));
}

Document LoadDrawing(const QString& path) {
  const std::optional<FileFormat> format = FormatOf(path);
  if (!format) throw ReadError(path, UnknownType(path));
  const QFileInfo info(path);
  // Each plain file-system fault gets its own reason before GDAL is tried. GDAL would report these
  // only vaguely.
  if (!info.exists()) throw ReadError(path, QStringLiteral("no such file"));
  if (info.isDir()) throw ReadError(path, QStringLiteral("it is a folder"));
  if (!info.isReadable()) throw ReadError(path, QStringLiteral("permission denied"));
  if (info.size() == 0) throw ReadError(path, QStringLiteral("the file is empty"));
  if (*format == FileFormat::kShapefile) {
    // Without its .dbf GDAL reads the shapes alone: every name and tag would be dropped unseen.
    const QStringList attributes = info.absoluteDir().entryList(
        {info.completeBaseName() + QStringLiteral(".dbf")}, QDir::Files | QDir::Hidden);
    if (attributes.isEmpty()) {
      throw ReadError(path, QStringLiteral("its attribute file '%1.dbf' is missing, so the names "
                                           "and tags of its objects would be lost")
                                .arg(info.completeBaseName()));
    }
  }
  formats::EnsureGdalRegistered();  // before the scope: what registering reports is no file's
  formats::GdalErrorScope errors;
  try {
    // Called only for its throw: a build without the driver then reports that, not "not a readable
    // file".
    Driver(*format);
    // The null-terminated list allows only this format's driver to open the file.
    const char* const drivers[] = {DriverName(*format), nullptr};
    formats::StringList options;
    if (*format == FileFormat::kGeoJson)
      options.Add(QStringLiteral("NATIVE_DATA"), QStringLiteral("YES"));
    GDALDatasetUniquePtr dataset(GDALDataset::Open(path.toUtf8().constData(),
                                                   GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                                   options.Get(), nullptr));
    if (!dataset) {
      throw Problem(errors.Explain(
          errors.SawDamage() ? QStringLiteral("the file is damaged")
                             : QStringLiteral("not a readable %1 file").arg(FormatName(*format))));
    }
    Document document = formats::IsNativeFile(*dataset, *format)
                            ? formats::ReadNativeFile(*dataset, *format)
                            : formats::ReadExchangeFile(*dataset, *format, path);
    // A damaged file can end the reading early with only an error report: that is a failure too.
    if (!errors.LastFailure().isEmpty())
      throw Problem(errors.Explain(QStringLiteral("the file is damaged")));
    return document;
  } catch (const Problem& problem) {
    // A damaged file can also make a query fail quietly and the reading refuse what it lacks.
    throw ReadError(path, errors.SawDamage() ? errors.Explain(QStringLiteral("the file is damaged"))
                                             : problem.Reason());
  } catch (const host::HostError& error) {
    // Each failure leaves the function as a ReadError naming the path.
    throw ReadError(path, error.Message());
  } catch (const std::bad_alloc&) {
    throw ReadError(path, QStringLiteral("not enough memory"));
  }
}

namespace {

// The leading dot hides the staging folders on Unix. The prefix also lets
// RemoveStaleStagingFolders find the leftovers of earlier saves.
constexpr const char* kTemporaryPrefix = ".parvex-save-";
/// Held locked by the save that made a temporary folder for as long as it runs.
constexpr const char* kOwnerFile = ".parvex-save.lock";

/// Where a save goes: the file to replace (the file a link points to) and its folder.
struct SaveTarget {
  FileFormat format;
  QFileInfo file;
  QDir folder;
};

SaveTarget ResolveTarget(const QString& path) {
  const QFileInfo info(path);
  // A folder before its extension: "no extension" would send the user looking for the wrong fault.
  if (info.isDir()) throw WriteError(path, QStringLiteral("it is a folder"));
  if (path.endsWith(QLatin1Char('/')))
    throw WriteError(path, QStringLiteral("it names a folder (it ends with '/')"));
  const std::optional<FileFormat> format = FormatOf(path);
  if (!format) throw WriteError(path, UnknownType(path));
  if (info.exists() && !info.isWritable())
    throw WriteError(path, QStringLiteral("the file is read-only"));
  // Saving over a link replaces the file it points to, not the link.
  const QFileInfo target(info.isSymLink() && info.exists() ? info.canonicalFilePath()
                                                           : info.absoluteFilePath());
  // A dangling link fails exists(), so its own absolute path is kept; canonicalFilePath would be
  // empty for it. The folder is that of the resolved file, so saving over a link writes into the
  // folder the link points to.
  const QDir folder = target.absoluteDir();
  if (!folder.exists()) {
    throw WriteError(path, QStringLiteral("the folder '%1' does not exist")
                               .arg(QDir::toNativeSeparators(folder.path())));
  }
  return SaveTarget{*format, target, folder};
}

QString TemporaryTemplate(const QDir& folder) {
  // QTemporaryDir replaces the XXXXXX with random characters, giving a name like
  // ".parvex-save-a1B2c3" inside the target's folder. Staging there keeps the final renames on one
  // file system.
  return folder.filePath(QLatin1String(kTemporaryPrefix) + QStringLiteral("XXXXXX"));
}

FileError CannotCreateFiles(const QString& path, const QDir& folder, const QString& why) {
  return WriteError(path, QStringLiteral("cannot create files in '%1' (%2)")
                              .arg(QDir::toNativeSeparators(folder.path()), why));
}

/// Makes `<file>.bak` a second name of the file about to be replaced, through the temporary
/// folder so that an existing backup is swapped in one step.
void KeepBackup(const QString& path, const QDir& folder, const QTemporaryDir& temporary,
                const QString& file) {
  const QString current = folder.filePath(file);
  // On a first save nothing exists yet, so there is nothing to back up.
  if (!QFileInfo::exists(current)) return;
  const QString staged = temporary.filePath(file + QStringLiteral(".bak"));
  // A hard link keeps the old data under a second name at no cost. When the file system refuses
  // links, a copy is made instead.
  if (::link(QFile::encodeName(current).constData(), QFile::encodeName(staged).constData()) != 0 &&
      !QFile::copy(current, staged)) {
    throw WriteError(
        path,
        QStringLiteral("cannot keep a backup of '%1'").arg(QDir::toNativeSeparators(current)));
  }
  std::error_code error;
  // The rename replaces any existing .bak in one step. Because the .bak is a second name, the
  // later rename of the new file over `current` leaves the old data reachable there.
  std::filesystem::rename(staged.toStdString(), (current + QStringLiteral(".bak")).toStdString(),
                          error);
  if (error) {
    throw WriteError(path, QStringLiteral("cannot keep a backup of '%1' (%2)")
                               .arg(QDir::toNativeSeparators(current),
                                    QString::fromLocal8Bit(error.message().c_str())));
  }
}

}  // namespace

void CheckSaveTarget(const QString& path) {
  const SaveTarget target = ResolveTarget(path);
  // The probe folder is removed again when `probe` goes out of scope. Only the ability to create
  // it is tested.
  QTemporaryDir probe(TemporaryTemplate(target.folder));
  if (!probe.isValid()) throw CannotCreateFiles(path, target.folder, probe.errorString());
}

void SaveDrawing(const Document& document, const QString& path, const SaveOptions& options) {
  const SaveTarget target = ResolveTarget(path);
  const QDir& folder = target.folder;
  const auto& entries = document.Objects();
  // Coordinates are checked before anything is created, so a drawing that cannot be written leaves
  // the folder as it was.
  for (int pos = 0; pos < static_cast<int>(entries.size()); ++pos) {
    if (!entries[pos]) continue;
    const QString problem = formats::CoordinateProblem(*entries[pos]);
    if (!problem.isEmpty())
      throw WriteError(path, formats::DescribeObject(document, pos) + QLatin1Char(' ') + problem);
  }
  RemoveStaleStagingFolders(folder, QLatin1String(kTemporaryPrefix), QLatin1String(kOwnerFile));
  QTemporaryDir temporary(TemporaryTemplate(folder));
  if (!temporary.isValid()) throw CannotCreateFiles(path, folder, temporary.errorString());
  // Declared after `temporary`, it is destroyed first. The lock is therefore released before
  // QTemporaryDir removes the folder, including when a throw leaves the function.
  const StagingOwner owner(temporary.path(), QLatin1String(kOwnerFile));
  // The written file takes the target's name, so moving it later replaces the target itself.
  const QString written = temporary.filePath(target.file.fileName());
  try {
    GDALDriver& driver = Driver(target.format);
    switch (target.format) {
      case FileFormat::kGeoPackage:
        formats::WriteNativeGeoPackage(document, driver, written);
        break;
      case FileFormat::kGeoJson:
        formats::WriteNativeGeoJson(document, written);
        break;
      case FileFormat::kDxf:
        formats::WriteDxfFile(document, driver, written);
        break;
      case FileFormat::kShapefile:
        formats::WriteShapefiles(document, driver, written);
        break;
    }
  } catch (const Problem& problem) {
    throw WriteError(path, problem.Reason());
  } catch (const std::bad_alloc&) {
    throw WriteError(path, QStringLiteral("not enough memory"));
  }
  // Every file the writer left is moved, not only `written`: a Shapefile comes with companion
  // files such as its .dbf and .shx. Hidden catches names that begin with a dot.
  const QStringList files = QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden);
  QStringList results;
  for (const QString& file : files) {
    if (file == QLatin1String(kOwnerFile)) continue;
    results << file;
    // On disk before it replaces anything, so that a crash cannot leave a truncated drawing.
    QFile written_file(temporary.filePath(file));
    // Opening read-only is enough for fsync, which flushes the file's data whatever the handle's
    // mode.
    if (!written_file.open(QIODevice::ReadOnly) || ::fsync(written_file.handle()) != 0) {
      throw WriteError(path, QStringLiteral("cannot complete '%1'").arg(file));
    }
  }
  // All backups are made before the first rename, so each .bak still holds the file as it was
  // before this save.
  if (options.keep_backup) {
    for (const QString& file : results) KeepBackup(path, folder, temporary, file);
  }
  for (const QString& file : results) {
    std::error_code error;
    // The rename replaces an existing file of that name. A file left behind after a throw is
    // removed together with the temporary folder.
    std::filesystem::rename(temporary.filePath(file).toStdString(),
                            folder.filePath(file).toStdString(), error);
    if (error) {
      throw WriteError(path, QStringLiteral("cannot replace '%1' (%2)")
                                 .arg(QDir::toNativeSeparators(folder.filePath(file)),
                                      QString::fromLocal8Bit(error.message().c_str())));
    }
  }
}

void SaveDrawingInCrs(Document& document, const QString& path, const QString& crs) {
  const QString own = document.Crs();
  // The document's own CRS is restored whether the save succeeds or throws, so the caller sees it
  // unchanged. The save itself uses the default SaveOptions.
  document.SetCrs(crs);
  try {
    SaveDrawing(document, path);
  } catch (...) {
    document.SetCrs(own);
    throw;
  }
  document.SetCrs(own);
}

}  // namespace parvex::drawing
