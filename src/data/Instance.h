#pragma once

#include <QString>
#include <QStringList>

namespace parvex::data {

enum class Backend { SQLite, PostgreSQL };

/// One project of an instance as the project list shows it.
struct ProjectEntry {
  QString name;     ///< DATABASE_NAME, always beginning with "PVX_"
  qint64 sizeKb{};  ///< DATABASE_SIZE in kilobytes
};

/// Where project databases live.
///
/// - `sqlite:///path/to/folder`: every project is the file `<name>.sqlite` in that folder. The
///   default instance is the folder `parvex` under the user's generic data location
///   (`$XDG_DATA_HOME/parvex`, normally `~/.local/share/parvex`), shared by the window and the CLI.
/// - `postgresql://user@host:port`: every project is a database of that server. The password comes
///   only from libpq's own files (`~/.pgpass`, `PGPASSFILE`); a URL holding a password is refused.
///
/// A project name is "PVX_" followed by letters, digits or "_" (at most 63 characters in all).
/// The project list holds exactly the databases whose names begin with the literal "PVX_".
class Instance {
 public:
  /// Parses an instance URL. \throws DataError on a malformed URL or one that holds a password.
  static Instance Parse(const QString& url);
  /// `explicit_url` when given, else `PARVEX_INSTANCE`, else the default SQLite folder.
  static Instance Resolve(const QString& explicit_url = {});
  /// The default SQLite folder (see the class description).
  static QString DefaultSqliteFolder();
  /// True when `name` is a valid project name ("PVX_" + [A-Za-z0-9_], at most 63 characters).
  static bool IsValidProjectName(const QString& name);

  Backend GetBackend() const { return backend_; }
  QString Folder() const { return folder_; }
  QString User() const { return user_; }
  QString Host() const { return host_; }
  int Port() const { return port_; }
  /// The URL in its normal form (never holds a password).
  QString Url() const;

  /// The projects of the instance, sorted by name. \throws DataError when the server is down.
  QList<ProjectEntry> ListProjects() const;
  QStringList ProjectNames() const;
  /// True when `name` is in the project list.
  bool HasProject(const QString& name) const;
  /// Makes a new project from the schema (tables, view, boundary types, procedures).
  /// \throws DataError on an invalid name, an existing project or a failing step; a project that
  /// could not be completed is removed again.
  void CreateProject(const QString& name) const;
  /// Removes a listed project (tests and tools). \throws DataError when it is not listed.
  void DropProject(const QString& name) const;

  /// Path of the SQLite file of a project (SQLite instances only).
  QString SqliteFile(const QString& name) const;

 private:
  Backend backend_ = Backend::SQLite;
  QString folder_;
  QString user_;
  QString host_;
  int port_ = 5432;
};

}  // namespace parvex::data
