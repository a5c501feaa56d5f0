#pragma once

#include <QString>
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
  /// Takes the lock of a project, or joins this process's hold of it.
  /// \throws DataError naming who holds the lock when another process does.
  static std::shared_ptr<ProjectLock> Acquire(const Instance& instance, const QString& project);

  virtual ~ProjectLock() = default;

 protected:
  ProjectLock() = default;
};

}  // namespace parvex::data
