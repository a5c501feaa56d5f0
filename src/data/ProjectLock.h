#pragma once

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

 protected:
  ProjectLock() = default;
};

}  // namespace parvex::data
