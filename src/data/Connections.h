#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "data/Instance.h"

namespace parvex::data {

/// A unique Qt connection name ("parvex-<what>-<n>").
QString NewConnectionName(const QString& what);

/// The driver's message in one line: PostgreSQL's "ERROR:" prefix and detail lines removed.
QString DriverMessage(const QSqlError& error);

/// Sets up a connection to `database` of the instance (file path for SQLite). Not opened yet.
QSqlDatabase AddConnection(const Instance& instance, const QString& connection_name,
                           const QString& database);

/// While alive, lets through at most `shown` of the Qt SQL driver's warnings that a prepared
/// statement could not be freed, and drops the rest. Freeing the statements of a lost connection
/// gives one such warning for each of them, every one with the same reason.
class UnfreedStatementWarnings {
 public:
  explicit UnfreedStatementWarnings(int shown);
  ~UnfreedStatementWarnings();
  UnfreedStatementWarnings(const UnfreedStatementWarnings&) = delete;
  UnfreedStatementWarnings& operator=(const UnfreedStatementWarnings&) = delete;

 private:
  QtMessageHandler previous_;
  int previous_shown_;
};

/// A connection that is removed from Qt's list when it goes out of scope.
class ScopedConnection {
 public:
  ScopedConnection(const Instance& instance, const QString& database);
  ~ScopedConnection();
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  /// Opens the connection. \throws DataError naming `what` with the driver's message.
  QSqlDatabase& Open(const QString& what);
  QSqlDatabase& Db() { return db_; }

 private:
  QString name_;
  QSqlDatabase db_;
};

}  // namespace parvex::data
