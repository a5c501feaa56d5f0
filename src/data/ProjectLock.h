#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "data/Instance.h"

namespace parvex::data {

/// One run per project at a time: whoever opens a project (a window, `parvex run`) holds its
/// lock until the project is closed. On SQLite the lock is a lock file beside the project file
/// (`PVX_….lock`, naming the process and machine that hold it, and taken over when that process
/// has died); on PostgreSQL a session-level advisory lock in the project database, held by a
/// connection of its own. Within one process the lock is shared: a second data module of the same
/// process on the same project is no second run.
class ProjectLock {
 public:
  /// While waiting for a project another run holds: a text naming the holder, the milliseconds
  /// waited and the milliseconds the wait may last.
  using Wait = std::function<void(const QString& text, int waited_ms, int timeout_ms)>;

  /// Takes the lock of a project, or joins this process's hold of it. On PostgreSQL a lock that
  /// another run holds is waited for up to `timeout_ms`, calling `wait` about four times a
  /// second; SQLite refuses at once.
  /// \throws DataError naming who holds the lock when another process still does.
  static std::shared_ptr<ProjectLock> Acquire(const Instance& instance, const QString& project,
                                              int timeout_ms = 0, const Wait& wait = {});

  virtual ~ProjectLock() = default;

  /// Asks whether the lock is still held: on PostgreSQL a query on the lock's connection, which
  /// also keeps the server or a network device from ending that connection as idle; a file lock
  /// is taken as held. A lock once lost stays lost, even if the project could be locked again:
  /// another run may have taken it in between. Returns false when the lock is lost.
  bool Confirm();
  /// `Confirm`, at most once every few seconds (sooner when the server ends sessions idle for
  /// less); in between, whether the lock was found lost before.
  bool KeepAlive();
  bool Lost() const { return lost_; }
  /// Why the lock was lost, in the server's or the driver's words.
  const QString& LostReason() const { return lost_reason_; }

 protected:
  ProjectLock() = default;
  /// True while the lock is held; otherwise false with the reason.
  virtual bool StillHeld(QString* reason) = 0;
  /// How often `KeepAlive` asks at most, in milliseconds.
  int keep_alive_ms_ = 10000;

 private:
  QElapsedTimer confirmed_;
  bool lost_ = false;
  QString lost_reason_;
};

}  // namespace parvex::data
