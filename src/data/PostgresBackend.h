#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "data/Dataset.h"

typedef struct pg_conn PGconn;

namespace parvex::data {

/// The PostgreSQL side of a project connection: what the data module does on the server beside
/// the statements it runs through the Qt driver or the pipelined writer (PgWriter).
namespace postgres {

/// Makes a lock held elsewhere end a statement of `db` after `lock_timeout_ms` instead of
/// blocking the run, and returns the libpq handle behind it (null when the driver gives none).
PGconn* Attach(const QSqlDatabase& db, int lock_timeout_ms);

/// True when libpq says the connection is gone.
bool ConnectionBad(PGconn* conn);

/// True when the project's schema has an index of that name (lower case).
bool HasIndex(const QSqlDatabase& db, const QString& name);

/// The rows of `sql` read a part at a time through a cursor named `cursor` in the open read
/// transaction of `db`. `settle` runs before each use of the connection (procedure calls in
/// flight are answered first); `ended` when the cursor is closed. \throws DataError
std::unique_ptr<RowStream> Stream(const QSqlDatabase& db, const QString& cursor, const QString& sql,
                                  std::function<void()> settle, std::function<void()> ended);

}  // namespace postgres
}  // namespace parvex::data
