#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Dataset.h"

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace parvex::data {

/// What a statement run on SQLite gave: its rows, or SQLite's message when it failed.
struct SqliteResult {
  QString error;                    ///< empty when the statement succeeded
  bool row = false;                 ///< it delivered a row
  int changes = 0;                  ///< rows it changed
  QVector<QVector<QVariant>> rows;  ///< `RunRows` only
  QList<FieldDef> fields;           ///< `RunRows` only: the columns, typed as the Qt driver does
};

/// The SQLite side of a project connection: the handle behind the Qt connection, the statements
/// kept prepared on it and the identity of the project file. Statements run without the Qt
/// driver, but values are bound and delivered as the driver does, so that a row is the same
/// whichever way it was written or read.
class SqliteBackend {
 public:
  /// Puts the open Qt connection `db` of the project file `path` in WAL mode (readers never
  /// block the writer, the writer never fails a reader) and takes its handle. Null when the
  /// driver gives no SQLite handle.
  static std::unique_ptr<SqliteBackend> Attach(const QSqlDatabase& db, const QString& path);
  ~SqliteBackend();
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  /// True when the project file is no longer the file that was opened (deleted, moved, or
  /// another put in its place).
  bool FileGone() const;
  const QString& File() const { return file_; }

  /// Runs a statement through a statement kept for the connection, reading no more than its
  /// first row; `before_write` is called before a statement that writes is run.
  SqliteResult Run(const QString& sql, const Params& values,
                   const std::function<void()>& before_write);
  /// Runs a statement as `Run` does and reads all its rows.
  SqliteResult RunRows(const QString& sql, const Params& values,
                       const std::function<void()>& before_write);
  /// A statement of its own whose rows are read a part at a time. \throws DataError
  std::unique_ptr<RowStream> Stream(const QString& sql);

 private:
  explicit SqliteBackend(sqlite3* db) : db_(db) {}
  /// The kept statement for `sql` (null for nothing but blanks or comments), or the message
  /// why it cannot be prepared.
  sqlite3_stmt* Kept(const QString& sql, QString& error);
  QString Bind(sqlite3_stmt* stmt, const Params& values);
  // Prepares, binds and steps `sql`; `on_row` sees each step's result until it returns false.
  SqliteResult Step(const QString& sql, const Params& values,
                    const std::function<void()>& before_write,
                    const std::function<bool(sqlite3_stmt*, int)>& on_row);

  sqlite3* db_;
  QHash<QString, sqlite3_stmt*> kept_;
  // The UTF-8 texts bound to the kept statement being run, one per value (see BindUtf8).
  std::vector<std::string> bound_text_;
  QString file_;
  quint64 device_ = 0;
  quint64 inode_ = 0;
};

}  // namespace parvex::data
