/*
 * Runs SQL directly on the SQLite handle that lies under a Qt connection, while binding and
 * reading values as the Qt SQLite driver does. Attach takes that handle and records the project
 * file's device and inode. Run and RunRows both go through Step, which takes a cached prepared
 * statement from Kept, binds the values with Bind, steps it and then resets it so it can be
 * reused. Stream instead prepares a statement that is not cached; a SqliteRowStream owns it and
 * finalizes it. Texts bound as UTF-8 stay in bound_text_ until Step resets the statement, so the
 * next Bind may reuse those buffers.
 */
#include "data/SqliteBackend.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTime>

#include "data/DataError.h"

namespace parvex::data {
namespace {

// A bound value is NULL as the Qt driver sees it: no value, or a null text, byte array or date.
bool IsNullValue(const QVariant& v) {
  // The Qt null check comes first. A non-null QVariant that holds a null text, byte array or
  // invalid date still reaches the switch.
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString:
      // A null QString counts as NULL, but an empty non-null one does not, so "" is bound as an
      // empty text.
      return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
      return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
      // An invalid date, time or date-time is bound as NULL rather than as an empty text.
      return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
      return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime:
      return !static_cast<const QTime*>(v.constData())->isValid();
    // Any other type is never NULL once the QVariant itself is not null.
    default:
      return false;
  }
}

// Binds a text as UTF-8, the database's own encoding, from `buffer`, which must stay untouched
// until the statement is reset: SQLite then neither copies nor converts it at each use.
int BindUtf8(sqlite3_stmt* stmt, int index, const QString& str, std::string& buffer) {
  // The stateless encoder encodes each string on its own, with nothing carried over from the
  // previous text.
  QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  // One UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair (2 units) needs 4, so
  // size()*3 always fits. For example, "ağ" is 2 units: 6 bytes are reserved, 3 are written, and
  // the buffer shrinks to 3.
  buffer.resize(size_t(str.size()) * 3);
  char* const end = encoder.appendToBuffer(buffer.data(), str);
  buffer.resize(size_t(end - buffer.data()));
  // With SQLITE_STATIC, SQLite reads straight from `buffer`. The length is given in bytes, so
  // embedded NUL characters are kept.
  return sqlite3_bind_text(stmt, index, buffer.data(), int(buffer.size()), SQLITE_STATIC);
}

// Binds one value the way the Qt SQLite driver does, so that a row written either way is the same.
// Texts are bound from `text_buffer` (see BindUtf8).
int BindValue(sqlite3_stmt* stmt, int index, const QVariant& v, std::string& text_buffer) {
  // NULL is handled first, so a null QString binds NULL and never an empty text.
  if (IsNullValue(v)) return sqlite3_bind_null(stmt, index);
  // Derived texts are bound as UTF-16 with SQLITE_TRANSIENT, so SQLite copies them. The temporary
  // QString may then be destroyed as soon as the call returns.
  const auto text = [&](const QString& str) {
    return sqlite3_bind_text16(stmt, index, str.utf16(), int(str.size() * sizeof(QChar)),
                               SQLITE_TRANSIENT);
  };
  switch (v.typeId()) {
    case QMetaType::QByteArray: {
      const QByteArray* ba = static_cast<const QByteArray*>(v.constData());
      return sqlite3_bind_blob(stmt, index, ba->constData(), int(ba->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
      // A Bool is stored as the integer 0 or 1.
      return sqlite3_bind_int(stmt, index, v.toInt());
    case QMetaType::Double:
      return sqlite3_bind_double(stmt, index, v.toDouble());
    // A UInt goes to int64 because values above INT_MAX would wrap if passed through toInt. For
    // example, 4000000000 stays positive this way.
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::QDateTime:
      // Date-times are stored as ISO 8601 text with milliseconds.
      return text(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
      // The fixed format keeps the milliseconds. For example, 9:05 and 7 ms binds as
      // "09:05:00.007".
      return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
      // Only plain QString values take the UTF-8 path with its reusable buffer.
      return BindUtf8(stmt, index, *static_cast<const QString*>(v.constData()), text_buffer);
    default:
      // Any other type is bound as its QVariant::toString() text.
      return text(v.toString());
  }
}

QString SqliteMessage(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)).trimmed(); }

// The column type the Qt SQLite driver reports for a declared column type.
QMetaType::Type DeclaredColumnType(const char* declared) {
  // Names are matched whole and without regard to case. "INTEGER" gives Int, but "BIGINT" or
  // "VARCHAR(50)" fall through to QString; any name starting with "numeric", such as
  // "NUMERIC(10,2)", gives Double.
  const QString name = QString::fromUtf8(declared).toLower();
  if (name == u"integer" || name == u"int") return QMetaType::Int;
  if (name == u"double" || name == u"float" || name == u"real" || name.startsWith(u"numeric"))
    return QMetaType::Double;
  if (name == u"blob") return QMetaType::QByteArray;
  if (name == u"boolean" || name == u"bool") return QMetaType::Bool;
  return QMetaType::QString;
}

// The column type the Qt SQLite driver reports for an undeclared column: that of its value in
// the first row (unknown when there is no row or the value is NULL).
QMetaType::Type StoredColumnType(sqlite3_stmt* stmt, int column, bool has_row) {
  // Before any row has been stepped, a value's storage class cannot be read.
  if (!has_row) return QMetaType::UnknownType;
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      // An integer column is reported as Int, even though ColumnValue delivers its values as
      // qlonglong.
      return QMetaType::Int;
    case SQLITE_FLOAT:
      return QMetaType::Double;
    case SQLITE_BLOB:
      return QMetaType::QByteArray;
    case SQLITE_TEXT:
      return QMetaType::QString;
    default:
      return QMetaType::UnknownType;
  }
}

// One value of the current row as the Qt SQLite driver delivers it.
QVariant ColumnValue(sqlite3_stmt* stmt, int column) {
  // The type is decided per value, not per column, because each SQLite value carries its own
  // storage class.
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      // Integers always come back as qlonglong, whatever the declared type is.
      return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, column);
      return QVariant(
          QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_NULL:
      // NULL comes back as a null QVariant of type QString.
      return QVariant(QMetaType::fromType<QString>());
    default: {
      // This branch covers SQLITE_TEXT. sqlite3_column_text is called before sqlite3_column_bytes,
      // so the byte count is that of the UTF-8 form.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
  }
}

QVector<QVariant> RowValues(sqlite3_stmt* stmt, int columns) {
  QVector<QVariant> row(columns);
  for (int i = 0; i < columns; ++i) row[i] = ColumnValue(stmt, i);
  return row;
}

// The columns of a statement just stepped (`rc`), typed as the Qt driver types them.
QList<FieldDef> ColumnFields(sqlite3_stmt* stmt, int rc) {
  // The fields are read from the statement after its first step, so that an undeclared column can
  // be typed by its first value.
  QList<FieldDef> fields;
  for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
    // The declared type is null for expressions and for columns with no declared type; such
    // columns are typed by their first value.
    const char* declared = sqlite3_column_decltype(stmt, i);
    // Double-quote characters are removed from the reported column name.
    fields << FieldDef{QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(u'"'),
                       declared && *declared ? DeclaredColumnType(declared)
                                             : StoredColumnType(stmt, i, rc == SQLITE_ROW),
                       0, true};
  }
  return fields;
}

// The stream owns `stmt_` and finalizes it on destruction; `db_` is used only for error messages.
class SqliteRowStream : public RowStream {
 public:
  SqliteRowStream(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteRowStream() override { sqlite3_finalize(stmt_); }
  int Columns() const override { return sqlite3_column_count(stmt_); }
  // Steps up to `max_rows` rows, or without limit when `max_rows` <= 0, and appends them to `out`.
  // It returns true once the statement is done, and false when it stopped because of the count or
  // the time.
  bool Fetch(int max_rows, int milliseconds, QVector<QVector<QVariant>>& out) override {
    QElapsedTimer timer;
    timer.start();
    const int columns = Columns();
    for (int read = 0; max_rows <= 0 || read < max_rows; ++read) {
      const int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_DONE) return true;
      // A failed step throws, and the statement is not reset.
      if (rc != SQLITE_ROW) throw DataError(SqliteMessage(db_));
      out.push_back(RowValues(stmt_, columns));
      // The clock is read only every 256th row (read 255, 511, …), so at least 256 rows are read
      // before a time limit can end the call.
      if (milliseconds > 0 && (read & 255) == 255 && timer.elapsed() >= milliseconds) break;
    }
    // Stopping at `max_rows` returns false even if the next step would be DONE; the following call
    // then returns true with no rows.
    return false;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace

std::unique_ptr<SqliteBackend> SqliteBackend::Attach(const QSqlDatabase& db, const QString& path) {
  QSqlQuery wal(db);
  wal.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  const QVariant handle = db.driver()->handle();
  // Only a handle whose type name is "sqlite3*" is cast. Any other driver gives null.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  std::unique_ptr<SqliteBackend> backend(
      new SqliteBackend(*static_cast<sqlite3* const*>(handle.constData())));
  struct stat file {};
  // When stat fails, `file_` stays empty, and FileGone then always returns false.
  if (::stat(QFile::encodeName(path).constData(), &file) == 0) {
    backend->file_ = path;
    backend->device_ = file.st_dev;
    backend->inode_ = file.st_ino;
  }
  return backend;
}

SqliteBackend::~SqliteBackend() {
  // TDM::Disconnect resets the backend before closing the connection, so these statements are
  // finalized while the handle is still open.
  for (sqlite3_stmt* stmt : std::as_const(kept_)) sqlite3_finalize(stmt);
}

bool SqliteBackend::FileGone() const {
  // With no file identity recorded, the file is never reported gone.
  if (file_.isEmpty()) return false;
  struct stat file {};
  // A deleted or unreadable file fails stat. A different file put at the same path differs in
  // device or inode.
  return ::stat(QFile::encodeName(file_).constData(), &file) != 0 ||
         static_cast<quint64>(file.st_dev) != device_ ||
         static_cast<quint64>(file.st_ino) != inode_;
}

// The cache is keyed by the exact SQL text, so two texts that differ only in spacing are prepared
// separately.
sqlite3_stmt* SqliteBackend::Kept(const QString& sql, QString& error) {
  auto it = kept_.constFind(sql);
  if (it != kept_.cend()) return *it;
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, &tail);
  if (rc != SQLITE_OK) {
    error = SqliteMessage(db_);
  } else if (tail && !QByteArray(tail).trimmed().isEmpty()) {
    error = QStringLiteral("Unable to execute multiple statements at a time");
  }
  if (!error.isEmpty()) {
    // Finalizing a null statement does nothing in SQLite.
    sqlite3_finalize(stmt);
    return nullptr;
  }
  kept_.insert(sql, stmt);
  return stmt;
}

QString SqliteBackend::Bind(sqlite3_stmt* stmt, const Params& values) {
  // When the count differs, nothing is bound and the message is returned instead.
  if (sqlite3_bind_parameter_count(stmt) != values.size())
    return QStringLiteral("Parameter count mismatch");
  // `bound_text_` only grows: it keeps one string per parameter position, reused across statements
  // so their capacity is kept.
  if (bound_text_.size() < size_t(values.size())) bound_text_.resize(size_t(values.size()));
  for (qsizetype i = 0; i < values.size(); ++i)
    if (BindValue(stmt, int(i + 1), values[i], bound_text_[size_t(i)]) != SQLITE_OK)
      return SqliteMessage(db_);
  return {};
}

SqliteResult SqliteBackend::Step(const QString& sql, const Params& values,
                                 const std::function<void()>& before_write,
                                 const std::function<bool(sqlite3_stmt*, int)>& on_row) {
  SqliteResult result;
  sqlite3_stmt* stmt = Kept(sql, result.error);
  // A null statement with no error runs nothing and reports zero changes.
  if (!stmt) return result;  // a failure, or nothing but blanks or comments
  // `before_write` runs before binding and stepping; TDM passes FinishReads so that open reads end
  // first.
  if (!sqlite3_stmt_readonly(stmt)) before_write();
  result.error = Bind(stmt, values);
  // Each step's result goes to `on_row`. The loop ends on DONE, on a false return from `on_row`,
  // or on an error.
  while (result.error.isEmpty()) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      result.error = SqliteMessage(db_);
      break;
    }
    if (!on_row(stmt, rc) || rc == SQLITE_DONE) break;
  }
  // Resetting and clearing the bindings leaves the kept statement ready for reuse, with no
  // pointers into the UTF-8 buffers.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // sqlite3_changes gives the count of the connection's most recently completed INSERT, UPDATE or
  // DELETE.
  if (result.error.isEmpty()) result.changes = sqlite3_changes(db_);
  return result;
}

SqliteResult SqliteBackend::Run(const QString& sql, const Params& values,
                                const std::function<void()>& before_write) {
  bool row = false;
  // Returning false ends stepping after the first step, so at most one row is read.
  SqliteResult result = Step(sql, values, before_write, [&row](sqlite3_stmt*, int rc) {
    row = rc == SQLITE_ROW;
    return false;
  });
  result.row = row;
  return result;
}

SqliteResult SqliteBackend::RunRows(const QString& sql, const Params& values,
                                    const std::function<void()>& before_write) {
  QVector<QVector<QVariant>> rows;
  QList<FieldDef> fields;
  bool first = true;
  // Returning true steps on to DONE. The fields are taken on the first step even when it gives no
  // row, so an empty result still has its columns, but undeclared ones are then of unknown type.
  SqliteResult result = Step(sql, values, before_write, [&](sqlite3_stmt* stmt, int rc) {
    if (first) fields = ColumnFields(stmt, rc);
    first = false;
    if (rc == SQLITE_ROW) rows.push_back(RowValues(stmt, sqlite3_column_count(stmt)));
    return true;
  });
  // On failure the rows read so far are dropped.
  if (result.error.isEmpty()) {
    result.rows = std::move(rows);
    result.fields = std::move(fields);
  }
  return result;
}

// This statement is not cached, so several streams can be open at once without touching the kept
// statements.
std::unique_ptr<RowStream> SqliteBackend::Stream(const QString& sql) {
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  // A null statement (no SQL in the text) is also a failure, reported with SQLite's current
  // message.
  if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK ||
      stmt == nullptr) {
    const QString message = SqliteMessage(db_);
    sqlite3_finalize(stmt);
    throw DataError(message);
  }
  return std::make_unique<SqliteRowStream>(db_, stmt);
}

}  // namespace parvex::data
