#pragma once

#include <QString>
#include <QStringList>

namespace parvex::cli {

/// The file a save of `path` writes: `path` itself, or the file it links to.
QString SavedFile(const QString& path);

/// The files a drawing save of `path` replaces when they exist: the file itself and, for a
/// Shapefile, its companions (`x.dbf`, `x_lines.shp`, ...).
QStringList DrawingFiles(const QString& path);

/// Why `path` cannot be written as a file because it is an existing folder or ends with '/'
/// ("cannot write 'x': it is a folder"); empty otherwise.
QString FolderProblem(const QString& path);

/// Why the backups of `files` could not be kept when they are saved over: empty when they can.
/// A file saved over is kept as `<file>.bak` (one generation, as the drawing saves do), so an
/// existing file whose `<file>.bak` is a folder or read-only is refused before any work.
QString BackupProblem(const QStringList& files);

/// Keeps `file` as `<file>.bak` when it exists, swapping an earlier backup in one step, before
/// the file is saved over. \throws std::runtime_error naming the file and the system's reason.
void KeepBackup(const QString& file);

/// The system's reason why nothing of about `bytes` can be written in `folder` now ("No space
/// left on device", "Permission denied"); empty when such a file can be written.
QString WriteProblem(const QString& folder, qint64 bytes);

}  // namespace parvex::cli
