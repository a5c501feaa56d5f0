/*
 * Lets only one run work on a project at a time. Acquire keeps a process-wide map, guarded by a
 * mutex, from instance URL and project to a weak pointer. A caller in the same process therefore
 * gets the hold already taken, unless that hold was found lost. On SQLite the lock is a QLockFile
 * in the instance folder that refuses at once; on PostgreSQL it is a session advisory lock on the
 * lock's own connection. That lock is retried until a timeout while the waiter is told who holds
 * it. Confirm and KeepAlive then ask the subclass, through StillHeld, whether the hold survives.
 */
#include "data/ProjectLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <mutex>

#include "data/Connections.h"
#include "data/DataError.h"
#include "data/DataTexts.h"

namespace parvex::data {
namespace {

// Any fixed number: the lock is per database, so one key serves every project.
constexpr int kAdvisoryKey = 738201;

// The message for a lock kept by another run: it names the project and the holder.
QString Busy(const QString& project, const QString& who) {
  return QStringLiteral(
             "%1 projesi şu anda başka bir çalışmada açık (%2). Aynı projede aynı anda tek "
             "çalışma yapılabilir; o çalışma bitince yeniden deneyiniz.")
      .arg(project, who);
}

class FileLock : public ProjectLock {
 public:
  FileLock(const Instance& instance, const QString& project)
      : file_(QDir(instance.Folder()).filePath(project + QStringLiteral(".lock"))) {
    file_.setStaleLockTime(0);  // a lock is stale only when its process is gone
    // A zero timeout makes a held lock throw at once instead of waiting.
    if (file_.tryLock(0)) return;
    qint64 pid = 0;
    QString host;
    QString program;
    // The holder's program, process and host are given only when another holder has the lock and
    // its info can be read. Every other failure ends in the generic message below.
    if (file_.error() == QLockFile::LockFailedError && file_.getLockInfo(&pid, &host, &program)) {
      throw DataError(Busy(project, QStringLiteral("program %1, süreç %2, makine %3")
                                        .arg(program.isEmpty() ? QStringLiteral("?") : program)
                                        .arg(pid)
                                        .arg(host)));
    }
    // A folder the user may not write in (a project handed over read-only) says so.
    const QString why = file_.error() == QLockFile::PermissionError
                            ? QStringLiteral(" (proje klasörüne yazma izni yok)")
                            : QString();
    throw DataError(QStringLiteral("%1 projesinin kilit dosyası oluşturulamadı: %2%3")
                        .arg(project, file_.fileName(), why));
  }

 protected:
  // The file lock is not checked again: it counts as held for as long as this object lives.
  bool StillHeld(QString*) override { return true; }

 private:
  QLockFile file_;
};

// The time waited is rounded down and the limit up to whole seconds, so 1500 ms of 2000 shows as 1
// / 2.
QString Waiting(const QString& project, const QString& who, int waited_ms, int timeout_ms) {
  return QStringLiteral(
             "%1 projesi başka bir çalışmada açık (%2); bırakılması bekleniyor: "
             "%3 / %4 sn")
      .arg(project, who)
      .arg(waited_ms / 1000)
      .arg((timeout_ms + 999) / 1000);
}

class AdvisoryLock : public ProjectLock {
 public:
  AdvisoryLock(const Instance& instance, const QString& project, int timeout_ms, const Wait& wait)
      : connection_(instance, project) {
    QSqlDatabase& db = connection_.Open(QStringLiteral("%1 projesi kilitlenemedi").arg(project));
    QElapsedTimer clock;
    clock.start();
    QString holder;
    // Each round tries the lock without blocking; on refusal it looks up the holder, reports, and
    // sleeps up to 250 ms, which gives the caller about four reports a second.
    for (;;) {
      QSqlQuery take(db);
      // A failed query or an empty result is an error rather than a busy lock, and it ends the
      // constructor at once.
      if (!take.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kAdvisoryKey)) ||
          !take.next()) {
        throw DataError(QStringLiteral("%1 projesi kilitlenemedi: %2")
                            .arg(project, DriverMessage(take.lastError())));
      }
      if (take.value(0).toBool()) {
        KeepAliveWithin(db);
        return;
      }
      holder = Holder(db);
      const int waited = int(clock.elapsed());
      // With timeout_ms 0 the first refusal leaves the loop here, without a report or a sleep.
      if (waited >= timeout_ms) break;
      if (wait) wait(Waiting(project, holder, waited, timeout_ms), waited, timeout_ms);
      // The sleep never passes the deadline: with 100 ms left it sleeps 100 ms, not 250.
      QThread::msleep(static_cast<unsigned long>(qMin(250, timeout_ms - waited)));
    }
    // A last report shows the full time waited before the busy error is thrown.
    if (wait && timeout_ms > 0)
      wait(Waiting(project, holder, timeout_ms, timeout_ms), timeout_ms, timeout_ms);
    throw DataError(Busy(project, holder));
  }

 protected:
  // The check is restricted to this backend's own granted advisory lock. It therefore fails both
  // when the lock was released and when the connection broke, and each case gets its own reason.
  bool StillHeld(QString* reason) override {
    QSqlQuery held(connection_.Db());
    if (!held.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = "
                                  "'advisory' AND objid = %1 AND pid = pg_backend_pid() "
                                  "AND granted)")
                       .arg(kAdvisoryKey)) ||
        !held.next()) {
      // The server's own words come first; libpq adds its general ones on a line of their own.
      const QSqlError error = held.lastError();
      *reason = DriverMessage(QSqlError(error.driverText(),
                                        error.databaseText().trimmed().section(u'\n', 0, 0),
                                        error.type(), error.nativeErrorCode()));
      // The SQLSTATE is added only when the message does not already contain it, so it appears
      // once.
      if (!error.nativeErrorCode().isEmpty() && !reason->contains(error.nativeErrorCode()))
        *reason += QStringLiteral(" (%1)").arg(error.nativeErrorCode());
      return false;
    }
    // The query ran but this session holds no such lock, so the reason is the fixed lost text.
    if (held.value(0).toBool()) return true;
    *reason = text::kLockNotHeld;
    return false;
  }

 private:
  // A server that ends sessions idle for `idle_session_timeout` would end the lock's session
  // between two keep-alive queries: they come at least four times within it.
  void KeepAliveWithin(QSqlDatabase& db) {
    QSqlQuery idle(db);
    if (idle.exec(QStringLiteral(
            "SELECT setting FROM pg_settings WHERE name = 'idle_session_timeout'")) &&
        idle.next()) {
      // The setting is in milliseconds, and 0 turns it off. qBound keeps a quarter of it between
      // 50 ms and the current interval: 20000 gives 5000, 100 gives 50, and 60000 leaves 10000.
      const int timeout_ms = idle.value(0).toInt();
      if (timeout_ms > 0) keep_alive_ms_ = qBound(50, timeout_ms / 4, keep_alive_ms_);
    }
  }

  // A failed query or no matching row leaves the generic default text. The database condition
  // restricts the rows to holders of this key in the current database.
  static QString Holder(QSqlDatabase& db) {
    QSqlQuery who(db);
    QString holder = QStringLiteral("başka bir bağlantı");
    if (who.exec(
            QStringLiteral(
                "SELECT a.application_name, a.usename, COALESCE(host(a.client_addr), 'yerel'), "
                "to_char(a.backend_start, 'YYYY-MM-DD HH24:MI') FROM pg_locks l "
                "JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
                "AND l.granted AND l.objid = %1 AND l.database = "
                "(SELECT oid FROM pg_database WHERE datname = current_database())")
                .arg(kAdvisoryKey)) &&
        who.next()) {
      // Only the first row is used: application name, user, client address and session start of
      // the holder.
      holder = QStringLiteral("%1, kullanıcı %2, %3 adresinden, %4 başladı")
                   .arg(who.value(0).toString(), who.value(1).toString(), who.value(2).toString(),
                        who.value(3).toString());
    }
    return holder;
  }

  ScopedConnection connection_;
};

std::mutex g_mutex;
// The map holds weak pointers, so it keeps no lock alive. Once every user drops a lock, lock()
// yields null and the next Acquire takes it anew.
QMap<QString, std::weak_ptr<ProjectLock>> g_held;

}  // namespace

// Only a successful check restarts the KeepAlive timer. A failed one records its reason, and from
// then on lost_ makes every later call return false.
bool ProjectLock::Confirm() {
  if (lost_) return false;
  QString reason;
  if (!StillHeld(&reason)) {
    lost_ = true;
    lost_reason_ = reason;
    return false;
  }
  confirmed_.start();
  return true;
}

bool ProjectLock::KeepAlive() {
  if (lost_) return false;
  // Until the first Confirm the timer is invalid, so the first KeepAlive always asks.
  if (confirmed_.isValid() && confirmed_.elapsed() < keep_alive_ms_) return true;
  return Confirm();
}

std::shared_ptr<ProjectLock> ProjectLock::Acquire(const Instance& instance, const QString& project,
                                                  int timeout_ms, const Wait& wait) {
  const QString key = instance.Url() + QLatin1Char('|') + project;
  // The file lock never waits, so it is taken while the mutex is held.
  if (instance.GetBackend() == Backend::SQLite) {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (auto held = g_held.value(key).lock(); held && !held->Lost()) return held;
    auto lock = std::make_shared<FileLock>(instance, project);
    g_held.insert(key, lock);
    return lock;
  }
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (auto held = g_held.value(key).lock(); held && !held->Lost()) return held;
  }
  // Waiting for another run must not hold up this process's other projects.
  auto lock = std::make_shared<AdvisoryLock>(instance, project, timeout_ms, wait);
  std::lock_guard<std::mutex> guard(g_mutex);
  if (auto held = g_held.value(key).lock(); held && !held->Lost()) return held;
  g_held.insert(key, lock);
  return lock;
}

}  // namespace parvex::data
