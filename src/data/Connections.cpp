/*
 * Sets up the Qt SQL connections of the data layer: each gets a unique name, a SQLite or
 * PostgreSQL driver configured from an instance, and driver errors become one-line messages.
 * ScopedConnection ties a named connection to an object's lifetime and opens it on first use.
 * UnfreedStatementWarnings installs a message filter that lets only a set number of "Unable to
 * free statement" warnings through, restoring the previous handler and count when destroyed;
 * nested guards keep the smaller remaining count.
 */
#include "data/Connections.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>

#include "data/DataError.h"

namespace parvex::data {
namespace {

// The handler `UnfreedStatementWarnings` installs, and how many more warnings it lets through.
QtMessageHandler g_next_handler = nullptr;
int g_unfreed_shown = 0;

void FilterUnfreed(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("Unable to free statement"))) {
    // Once the count is used up, matching warnings are dropped; every other message is passed on
    // unchanged.
    if (g_unfreed_shown <= 0) return;
    --g_unfreed_shown;
  }
  if (g_next_handler) g_next_handler(type, context, message);
}

}  // namespace

UnfreedStatementWarnings::UnfreedStatementWarnings(int shown)
    : previous_(qInstallMessageHandler(FilterUnfreed)), previous_shown_(g_unfreed_shown) {
  // A nested guard gets FilterUnfreed back as the previous handler, so the outer handler is kept
  // and the filter never forwards to itself.
  if (previous_ != FilterUnfreed) g_next_handler = previous_;
  // Example: an outer guard with 2 warnings left and an inner guard asking for 10 leaves 2.
  g_unfreed_shown = previous_ == FilterUnfreed ? qMin(shown, g_unfreed_shown) : shown;
}

UnfreedStatementWarnings::~UnfreedStatementWarnings() {
  // Guards must be destroyed in reverse order of creation, or a stale count and handler come back.
  g_unfreed_shown = previous_shown_;
  qInstallMessageHandler(previous_);
}

QString NewConnectionName(const QString& what) {
  static QAtomicInt counter;
  // The relaxed atomic counter keeps names unique across threads: "parvex-admin-0", then
  // "parvex-admin-1".
  return QStringLiteral("parvex-%1-%2").arg(what).arg(counter.fetchAndAddRelaxed(1));
}

QString DriverMessage(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  QStringList lines;
  for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
    line = line.trimmed();
    // PostgreSQL's position, caret and context lines end the message, so only the error text is
    // joined.
    if (line.startsWith(QStringLiteral("LINE ")) || line.startsWith(u'^') ||
        line.startsWith(QStringLiteral("CONTEXT:")) || line.startsWith(QStringLiteral("PL/pgSQL")))
      break;
    if (line.startsWith(QStringLiteral("ERROR:"))) line = line.mid(6).trimmed();
    if (line.startsWith(QStringLiteral("FATAL:"))) line = line.mid(6).trimmed();
    lines << line;
  }
  QString message = lines.join(u' ');
  if (message.isEmpty()) message = QStringLiteral("unknown database error");
  // 55P03 is PostgreSQL's lock_not_available code.
  if (error.nativeErrorCode() == QLatin1String("55P03")) {
    message = QStringLiteral(
                  "beklenen kilit bırakılmadı, başka bir program aynı kayıtları "
                  "kullanıyor (%1)")
                  .arg(message);
  }
  return message;
}

QSqlDatabase AddConnection(const Instance& instance, const QString& connection_name,
                           const QString& database) {
  if (instance.GetBackend() == Backend::SQLite) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_name);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    return db;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_name);
  db.setHostName(instance.Host());
  db.setPort(instance.Port());
  if (!instance.User().isEmpty()) db.setUserName(instance.User());
  db.setDatabaseName(database);
  // The application name tells another run who holds a project (see ProjectLock).
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("?");
  // User "ana", host "pc" and pid 42 give "parvex-ana@pc-42"; characters outside the allowed set
  // are removed after the cut to 60.
  const QString name = QStringLiteral("parvex-%1@%2-%3")
                           .arg(user, QSysInfo::machineHostName())
                           .arg(QCoreApplication::applicationPid())
                           .left(60)
                           .remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9@._-]")));
  db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=%1").arg(name));
  return db;
}

ScopedConnection::ScopedConnection(const Instance& instance, const QString& database)
    : name_(NewConnectionName(QStringLiteral("admin"))),
      db_(AddConnection(instance, name_, database)) {}

ScopedConnection::~ScopedConnection() {
  db_.close();
  // The handle is dropped first because removeDatabase expects no handle to still use the
  // connection.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase& ScopedConnection::Open(const QString& what) {
  if (!db_.isOpen() && !db_.open())
    throw DataError(QStringLiteral("%1: %2").arg(what, DriverMessage(db_.lastError())));
  return db_;
}

}  // namespace parvex::data
