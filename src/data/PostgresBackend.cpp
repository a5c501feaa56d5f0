/*
 * Bridges the Qt PostgreSQL driver and libpq. Attach sets the session's lock timeout and returns
 * the driver's libpq handle; ConnectionBad and HasIndex answer one question each. Stream returns a
 * PgRowStream that reads a query through a server-side cursor: Start declares it, Fetch pulls rows
 * a part at a time, and the destructor closes it. Before each statement the stream runs `settle`,
 * and it runs `ended` last.
 */
#include "data/PostgresBackend.h"

#include <libpq-fe.h>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include "data/Connections.h"
#include "data/DataError.h"

namespace parvex::data::postgres {
namespace {

class PgRowStream : public RowStream {
 public:
  PgRowStream(QSqlDatabase db, QString cursor, std::function<void()> settle,
              std::function<void()> ended)
      : db_(std::move(db)),
        cursor_(std::move(cursor)),
        settle_(std::move(settle)),
        ended_(std::move(ended)) {}
  // A std::exception from settle or the close is swallowed, so ended_ still runs and the
  // destructor does not throw.
  ~PgRowStream() override {
    try {
      settle_();
      QSqlQuery close(db_);
      close.exec(QStringLiteral("CLOSE %1").arg(cursor_));
    } catch (const std::exception&) {
      // The connection is gone, and the cursor with it.
    }
    ended_();
  }
  int Columns() const override { return columns_; }
  /// Declares the cursor and reads its columns (a fetch of no row). \throws DataError
  void Start(const QString& sql) {
    settle_();
    QSqlQuery declare(db_);
    if (!declare.exec(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(cursor_, sql)))
      throw DataError(DriverMessage(declare.lastError()));
    // The column count comes from the record of this empty fetch, which needs no row to carry it.
    QSqlQuery query = Query(0);
    columns_ = query.record().count();
  }
  bool Fetch(int max_rows, int milliseconds, QVector<QVector<QVariant>>& out) override {
    constexpr int kBatch = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int read = 0;;) {
      // Each round asks for at most 2000 rows, fewer when max_rows leaves less; a max_rows of 0 or
      // less sets no row limit. With max_rows 4500 the rounds ask 2000, 2000, then 500.
      const int want = max_rows > 0 ? std::min(kBatch, max_rows - read) : kBatch;
      QSqlQuery query = Query(want);
      int got = 0;
      while (query.next()) {
        QVector<QVariant> row(columns_);
        for (int i = 0; i < columns_; ++i) row[i] = query.value(i);
        out.push_back(std::move(row));
        ++got;
      }
      read += got;
      // A short fetch means the cursor is exhausted, so true reports the end of the rows. With
      // max_rows 4000 and exactly 4000 rows, this call returns false after two full rounds, and
      // the next call gets 0 rows and returns true.
      if (got < want) return true;
      if (max_rows > 0 && read >= max_rows) return false;
      // The time limit is checked only between rounds, so a call can run past it by one fetch.
      if (milliseconds > 0 && timer.elapsed() >= milliseconds) return false;
    }
  }

 private:
  QSqlQuery Query(int rows) {
    settle_();
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(cursor_)))
      throw DataError(DriverMessage(query.lastError()));
    return query;
  }

  QSqlDatabase db_;
  QString cursor_;
  std::function<void()> settle_;
  std::function<void()> ended_;
  int columns_ = 0;
};

}  // namespace

// The timeout's result is not checked, so the handle is returned even if that statement failed.
// The handle is taken only when the driver's variant names a PGconn pointer under either spelling.
PGconn* Attach(const QSqlDatabase& db, int lock_timeout_ms) {
  QSqlQuery timeout(db);
  timeout.exec(QStringLiteral("SET lock_timeout = %1").arg(lock_timeout_ms));
  const QVariant handle = db.driver()->handle();
  if (handle.isValid() &&
      (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
    return *static_cast<PGconn* const*>(handle.constData());
  return nullptr;
}

bool ConnectionBad(PGconn* conn) { return conn && PQstatus(conn) == CONNECTION_BAD; }

// A failed query reads as no such index, the same as an empty result.
bool HasIndex(const QSqlDatabase& db, const QString& name) {
  QSqlQuery query(db);
  query.prepare(QStringLiteral(
      "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"));
  query.addBindValue(name);
  return query.exec() && query.next();
}

// If Start throws, the unique_ptr destroys the stream before returning, so settle, the CLOSE
// attempt and ended still run.
std::unique_ptr<RowStream> Stream(const QSqlDatabase& db, const QString& cursor, const QString& sql,
                                  std::function<void()> settle, std::function<void()> ended) {
  auto stream = std::make_unique<PgRowStream>(db, cursor, std::move(settle), std::move(ended));
  stream->Start(sql);
  return stream;
}

}  // namespace parvex::data::postgres
