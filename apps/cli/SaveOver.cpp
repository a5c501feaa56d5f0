#include "SaveOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace parvex::cli {
namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString BackupName(const QString& file) { return file + QStringLiteral(".bak"); }

}  // namespace

QString SavedFile(const QString& path) {
  const QFileInfo info(path);
  // A symbolic link is followed only when its target exists, so that a save through it rewrites
  // the target; a dangling link or an ordinary path gives the absolute path itself.
  return info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

QStringList DrawingFiles(const QString& path) {
  const QString file = SavedFile(path);
  const QFileInfo info(file);
  // Any suffix other than shp (case ignored) names a single file. For x.shp the result is fifteen
  // names, whether or not they exist: x, x_lines and x_points, each with the five extensions.
  if (info.suffix().compare(QLatin1String("shp"), Qt::CaseInsensitive) != 0) return {file};
  QStringList files;
  const QDir folder = info.absoluteDir();
  for (const QString& part : {QString(), QStringLiteral("_lines"), QStringLiteral("_points")}) {
    for (const char* extension : {"shp", "shx", "dbf", "prj", "cpg"}) {
      files << folder.filePath(info.completeBaseName() + part + u'.' + QLatin1String(extension));
    }
  }
  return files;
}

QString FolderProblem(const QString& path) {
  if (QFileInfo(path).isDir())
    return QStringLiteral("cannot write '%1': it is a folder").arg(Native(path));
  // Checked on the raw string, because QFileInfo does not report a folder that does not exist yet
  // as a directory.
  if (path.endsWith(QLatin1Char('/'))) {
    return QStringLiteral("cannot write '%1': it names a folder (it ends with '/')")
        .arg(Native(path));
  }
  return {};
}

QString BackupProblem(const QStringList& files) {
  for (const QString& file : files) {
    if (!QFileInfo::exists(file)) continue;  // nothing saved over, no backup
    const QFileInfo backup(BackupName(file));
    if (backup.isDir()) {
      return QStringLiteral("cannot keep a backup of '%1': '%2' is a folder")
          .arg(Native(file), Native(backup.filePath()));
    }
    // An existing read-only backup is refused here, before any file has been touched.
    if (backup.exists() && !backup.isWritable()) {
      return QStringLiteral("cannot keep a backup of '%1': '%2' is read-only")
          .arg(Native(file), Native(backup.filePath()));
    }
  }
  return {};
}

void KeepBackup(const QString& file) {
  if (!QFileInfo::exists(file)) return;
  const QFileInfo info(file);
  const auto fail = [&](const QString& why) {
    throw std::runtime_error(
        QStringLiteral("cannot keep a backup of '%1' (%2)").arg(Native(file), why).toStdString());
  };
  // Staged beside the file under a temporary name, so that an earlier backup is replaced in one
  // step and never lost half-way.
  QTemporaryDir staging(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".bak-XXXXXX"));
  if (!staging.isValid()) fail(staging.errorString());
  const QString staged = staging.filePath(info.fileName());
  // A hard link gives the staged name the file's data without copying it; only when linking fails
  // is a full copy made.
  if (::link(QFile::encodeName(file).constData(), QFile::encodeName(staged).constData()) != 0 &&
      !QFile::copy(file, staged)) {
    fail(QStringLiteral("cannot copy it"));
  }
  // The staging folder sits beside the file, so this rename stays within one file system and
  // replaces an earlier backup in one step. On failure, and once it is emptied, the QTemporaryDir
  // removes the staging folder when it goes out of scope.
  if (::rename(QFile::encodeName(staged).constData(),
               QFile::encodeName(BackupName(file)).constData()) != 0) {
    fail(SystemMessage(errno));
  }
}

QString WriteProblem(const QString& folder, qint64 bytes) {
  const QByteArray name =
      QFile::encodeName(QDir(folder).filePath(QStringLiteral(".parvex-space-XXXXXX")));
  QByteArray path = name;
  // mkstemp creates a uniquely named empty file in the folder, so permission or read-only failures
  // are reported before any space is asked for.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return SystemMessage(errno);
  // posix_fallocate returns its error number instead of setting errno. Reserving the full byte
  // count shows a lack of space that an empty file would not.
  const int error = bytes > 0 ? ::posix_fallocate(fd, 0, bytes) : 0;
  ::close(fd);
  ::unlink(path.constData());
  // A file system that cannot reserve space says nothing about why the save failed.
  if (error == 0 || error == EOPNOTSUPP || error == EINVAL) return {};
  return SystemMessage(error);
}

}  // namespace parvex::cli
