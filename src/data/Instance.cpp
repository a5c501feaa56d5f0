/*
 * Describes where projects live and manages them: an instance is a folder of PVX_*.sqlite files or
 * a PostgreSQL server whose PVX_* databases are the projects. Parse and Resolve turn a URL, the
 * PARVEX_INSTANCE variable or a default folder into an Instance, and refuse URLs that hold a
 * password. Listing, creating and dropping open short-lived ScopedConnections, either to the
 * server's postgres database or to the project itself. Creation runs the catalogue's creation
 * scripts in one transaction and removes the half-made project when they fail.
 */
#include "data/Instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include "data/Catalogue.h"
#include "data/Connections.h"
#include "data/DataError.h"

namespace parvex::data {
namespace {

const QString kPrefix = QStringLiteral("PVX_");
const QString kSuffix = QStringLiteral(".sqlite");

// PostgreSQL identifier in double quotes (the name is checked before it gets here).
QString Quoted(const QString& name) {
  QString escaped = name;
  // Embedded quotes are doubled, so a"b becomes "a""b".
  escaped.replace(u'"', QStringLiteral("\"\""));
  return u'"' + escaped + u'"';
}

}  // namespace

bool Instance::IsValidProjectName(const QString& name) {
  // The prefix plus 1 to 59 characters gives at most 63, PostgreSQL's identifier length limit.
  static const QRegularExpression kName(QStringLiteral("^PVX_[A-Za-z0-9_]{1,59}$"));
  return kName.match(name).hasMatch();
}

QString Instance::DefaultSqliteFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // When Qt finds no writable data location, the usual per-user data folder under home is used.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir(base).filePath(QStringLiteral("parvex"));
}

Instance Instance::Parse(const QString& url_text) {
  const QString url = url_text.trimmed();
  Instance instance;
  if (url.startsWith(QStringLiteral("sqlite://"))) {
    QString path = url.mid(9);
    if (path.isEmpty())
      throw DataError(QStringLiteral("instance URL '%1' names no folder").arg(url));
    instance.backend_ = Backend::SQLite;
    instance.folder_ = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return instance;
  }
  if (!url.startsWith(QStringLiteral("postgresql://")) &&
      !url.startsWith(QStringLiteral("postgres://")))
    throw DataError(QStringLiteral("instance URL must begin with sqlite:// or postgresql://"));
  instance.backend_ = Backend::PostgreSQL;
  // The user part is checked before the URL is parsed further, so that no message below (and
  // none of QUrl's, which quote the whole URL) can ever carry a password.
  const QString authority = url.mid(url.indexOf(QStringLiteral("//")) + 2).section(u'/', 0, 0);
  // The authority is the text between "//" and the next "/". The last "@" ends the user part, so
  // an "@" inside the user name stays in it.
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QString user_info = authority.left(at);
    // A colon is looked for as written and percent-decoded, so a password hidden as %3A is refused
    // too.
    if (user_info.contains(u':') || QUrl::fromPercentEncoding(user_info.toUtf8()).contains(u':'))
      throw DataError(
          QStringLiteral("the instance URL must not hold a password; put it in ~/.pgpass instead"));
  }
  const QUrl parsed(url, QUrl::StrictMode);
  const QString host_port = authority.mid(at + 1);
  // A path other than "/", a query or a fragment is refused, because each project picks its own
  // database.
  if ((!parsed.path().isEmpty() && parsed.path() != QStringLiteral("/")) || parsed.hasQuery() ||
      parsed.hasFragment())
    throw DataError(QStringLiteral(
        "a PostgreSQL instance URL is postgresql://user@host:port (no database, no options)"));
  if (!parsed.isValid()) {
    // QUrl refuses a port it cannot read and a malformed host; say which.
    const qsizetype colon = host_port.lastIndexOf(u':');
    // The text after the last ":" is a port only when that colon comes after any "]", so the
    // colons of a bracketed IPv6 address are not taken for one: [::1]:99999 reports a bad port.
    const qsizetype bracket = host_port.lastIndexOf(u']');
    if (colon > bracket) {
      bool ok = false;
      const int n = host_port.mid(colon + 1).toInt(&ok);
      if (!ok || n < 1 || n > 65535)
        throw DataError(
            QStringLiteral("instance URL has a bad port '%1'").arg(host_port.mid(colon + 1)));
    }
    throw DataError(QStringLiteral("instance URL has a bad host '%1'").arg(host_port));
  }
  instance.user_ = parsed.userName(QUrl::FullyDecoded);
  instance.host_ = parsed.host(QUrl::FullyDecoded);
  if (instance.host_.isEmpty()) instance.host_ = QStringLiteral("localhost");
  // Port 0 is refused; without a port QUrl gives -1, and port_ keeps its default.
  if (parsed.port() == 0)
    throw DataError(QStringLiteral("instance URL has a bad port '%1'").arg(parsed.port()));
  if (parsed.port() > 0) instance.port_ = parsed.port();
  return instance;
}

Instance Instance::Resolve(const QString& explicit_url) {
  // An explicit URL comes first, then PARVEX_INSTANCE, then the default SQLite folder; blank
  // values count as absent.
  if (!explicit_url.trimmed().isEmpty()) return Parse(explicit_url);
  const QString env = qEnvironmentVariable("PARVEX_INSTANCE");
  if (!env.trimmed().isEmpty()) return Parse(env);
  Instance instance;
  instance.backend_ = Backend::SQLite;
  instance.folder_ = DefaultSqliteFolder();
  return instance;
}

QString Instance::Url() const {
  if (backend_ == Backend::SQLite) return QStringLiteral("sqlite://") + folder_;
  // IPv6 hosts get their brackets back so the port colon stays unambiguous.
  const QString host = host_.contains(u':') ? u'[' + host_ + u']' : host_;
  const QString user = user_.isEmpty() ? QString() : user_ + u'@';
  return QStringLiteral("postgresql://%1%2:%3").arg(user, host).arg(port_);
}

QString Instance::SqliteFile(const QString& name) const {
  return QDir(folder_).filePath(name + kSuffix);
}

QList<ProjectEntry> Instance::ListProjects() const {
  QList<ProjectEntry> projects;
  if (backend_ == Backend::SQLite) {
    const QDir dir(folder_);
    if (!dir.exists()) return projects;
    const auto files = dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
      const QString name = file.fileName().chopped(kSuffix.size());
      // Only files with the case-sensitive PVX_ prefix are projects. Sizes are KiB rounded up, so
      // a 1025-byte file lists as 2.
      if (!name.startsWith(kPrefix, Qt::CaseSensitive)) continue;
      projects << ProjectEntry{name, (file.size() + 1023) / 1024};
    }
  } else {
    // The server is reached through its postgres database, because no project is chosen yet.
    ScopedConnection server(*this, QStringLiteral("postgres"));
    QSqlDatabase& db =
        server.Open(QStringLiteral("cannot reach the PostgreSQL server %1").arg(Url()));
    QSqlQuery query(db);
    // The prefix is compared literally (LIKE would take "_" for any character).
    if (!query.exec(QStringLiteral("SELECT datname FROM pg_database "
                                   "WHERE NOT datistemplate AND left(datname, 4) = 'PVX_' "
                                   "ORDER BY datname")))
      throw DataError(QStringLiteral("cannot list the projects of %1: %2")
                          .arg(Url(), DriverMessage(query.lastError())));
    QStringList names;
    while (query.next()) {
      const QString name = query.value(0).toString();
      if (name.startsWith(kPrefix, Qt::CaseSensitive)) names << name;
    }
    // Each size on its own: a project dropped by someone else after the list was read is left
    // out instead of failing the whole list.
    QSqlQuery size(db);
    // The size comes back in KiB. A database the user may not connect to gives NULL, which
    // toLongLong reads as 0.
    size.prepare(
        QStringLiteral("SELECT CASE WHEN has_database_privilege(datname, 'CONNECT') "
                       "THEN pg_database_size(datname) / 1024 END "
                       "FROM pg_database WHERE datname = ?"));
    for (const QString& name : names) {
      size.addBindValue(name);
      // When the size query fails, a second query checks whether the database still exists. A
      // vanished project is skipped; otherwise the first failure is reported.
      if (!size.exec()) {
        const QString failure = DriverMessage(size.lastError());
        QSqlQuery still(db);
        still.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        still.addBindValue(name);
        if (still.exec() && !still.next()) continue;
        throw DataError(QStringLiteral("cannot list the projects of %1: %2").arg(Url(), failure));
      }
      if (!size.next()) continue;  // gone between the two statements
      projects << ProjectEntry{name, size.value(0).toLongLong()};
    }
  }
  // Both backends return the list sorted by name.
  std::sort(projects.begin(), projects.end(),
            [](const ProjectEntry& a, const ProjectEntry& b) { return a.name < b.name; });
  return projects;
}

QStringList Instance::ProjectNames() const {
  QStringList names;
  for (const ProjectEntry& entry : ListProjects()) names << entry.name;
  return names;
}

// Goes through the full listing, so on PostgreSQL each call opens a server connection.
bool Instance::HasProject(const QString& name) const { return ProjectNames().contains(name); }

void Instance::CreateProject(const QString& name) const {
  if (!IsValidProjectName(name))
    throw DataError(
        QStringLiteral("invalid project name '%1': it must begin with PVX_ followed by letters, "
                       "digits or _ (at most 63 characters)")
            .arg(name));
  if (HasProject(name)) throw DataError(QStringLiteral("project %1 already exists").arg(name));
  const Catalogue& catalogue = Catalogue::For(backend_);
  const QString what = QStringLiteral("cannot create project %1").arg(name);

  if (backend_ == Backend::SQLite) {
    if (!QDir().mkpath(folder_))
      throw DataError(QStringLiteral("%1: cannot make the folder %2").arg(what, folder_));
    const QString target = SqliteFile(name);
    if (QFileInfo::exists(target))
      throw DataError(QStringLiteral("project %1 already exists").arg(name));
    // Built under a temporary name so that a half-made project is never listed.
    const QString part = target + QStringLiteral(".part");
    // Any leftover .part file is removed, so the scripts run on an empty database.
    QFile::remove(part);
    {
      ScopedConnection file(*this, part);
      QSqlDatabase& db = file.Open(what);
      QSqlQuery query(db);
      // All scripts run in one transaction. The first failure stops the loop and keeps that
      // statement's driver message; a failed commit takes the connection's message instead.
      bool ok = db.transaction();
      QString failed;
      for (const QString& statement : catalogue.CreationScripts()) {
        if (!ok) break;
        ok = query.exec(statement);
        if (!ok) failed = DriverMessage(query.lastError());
      }
      if (ok) ok = db.commit();
      if (!ok) {
        if (failed.isEmpty()) failed = DriverMessage(db.lastError());
        // The query is finished and the connection closed before the file is removed, so it is no
        // longer held open.
        query.finish();
        db.rollback();
        db.close();
        QFile::remove(part);
        throw DataError(QStringLiteral("%1: %2").arg(what, failed));
      }
    }
    // Only the rename makes the project appear under its listed name.
    if (!QFile::rename(part, target)) {
      QFile::remove(part);
      throw DataError(QStringLiteral("%1: cannot write %2").arg(what, target));
    }
    return;
  }

  {
    ScopedConnection server(*this, QStringLiteral("postgres"));
    QSqlDatabase& db =
        server.Open(QStringLiteral("cannot reach the PostgreSQL server %1").arg(Url()));
    QSqlQuery query(db);
    // The name is quoted as an identifier, so PostgreSQL keeps its upper-case letters.
    if (!query.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                        .arg(Quoted(name))))
      throw DataError(QStringLiteral("%1: %2").arg(what, DriverMessage(query.lastError())));
  }
  QString failed;
  {
    ScopedConnection project(*this, name);
    // A failure to open and a failure of a script both end in failed, so either leads to dropping
    // the new database.
    try {
      QSqlDatabase& db = project.Open(what);
      QSqlQuery query(db);
      bool ok = db.transaction();
      for (const QString& script : catalogue.CreationScripts()) {
        if (!ok) break;
        ok = query.exec(script);
        if (!ok) failed = DriverMessage(query.lastError());
      }
      if (ok) ok = db.commit();
      if (!ok && failed.isEmpty()) failed = DriverMessage(db.lastError());
      if (!ok) db.rollback();
    } catch (const DataError& e) {
      failed = e.Message();
    }
  }
  // The drop runs after the project connection's scope has ended. A failure to drop is ignored so
  // that the creation error is reported, and a message that already starts with the prefix is not
  // prefixed again.
  if (!failed.isEmpty()) {
    try {
      DropProject(name);
    } catch (const DataError&) {
    }
    throw DataError(failed.startsWith(what) ? failed : QStringLiteral("%1: %2").arg(what, failed));
  }
}

void Instance::DropProject(const QString& name) const {
  if (!HasProject(name)) throw DataError(QStringLiteral("project %1 is not in the list").arg(name));
  if (backend_ == Backend::SQLite) {
    // The main file and its -journal, -wal and -shm companions are removed, and only a main file
    // that is still there counts as a failure.
    const QString file = SqliteFile(name);
    for (const QString& extra :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
      QFile::remove(file + extra);
    if (QFileInfo::exists(file))
      throw DataError(QStringLiteral("cannot remove project %1 (%2)").arg(name, file));
    return;
  }
  ScopedConnection server(*this, QStringLiteral("postgres"));
  QSqlDatabase& db =
      server.Open(QStringLiteral("cannot reach the PostgreSQL server %1").arg(Url()));
  QSqlQuery query(db);
  // WITH (FORCE) ends other sessions on the database, so a project still open elsewhere can be
  // dropped.
  if (!query.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(Quoted(name))))
    throw DataError(
        QStringLiteral("cannot remove project %1: %2").arg(name, DriverMessage(query.lastError())));
}

}  // namespace parvex::data
