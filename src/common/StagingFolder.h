#pragma once

#include <QDir>
#include <QString>

/// \file
/// Staging folders: hidden folders beside a target in which a program writes its files before it
/// moves them into place, so that a failure never leaves a half-written target. Each carries an
/// owner file that its process holds locked while it runs; a folder whose owner has gone was left
/// by a process that was killed, and the next run into the same place removes it.
namespace parvex {

/// Marks a staging folder as belonging to this running process: `owner_file` appears in it under
/// that name only once it is locked, and the lock ends with the process, however it ends.
class StagingOwner {
 public:
  StagingOwner(const QString& folder, const QString& owner_file);
  ~StagingOwner();
  StagingOwner(const StagingOwner&) = delete;
  StagingOwner& operator=(const StagingOwner&) = delete;

  /// Takes the owner file out of the folder (before the folder itself is moved into place);
  /// the folder then counts as one just made for a while (see RemoveStaleStagingFolders).
  void RemoveOwnerFile();

 private:
  QString owner_path_;
  int fd_ = -1;
};

/// Removes the folders of `folder` whose names begin with `prefix` and that killed processes left
/// behind: those whose `owner_file` nobody holds locked any more, and those without an owner file
/// made more than a minute ago (a folder just made has no owner yet). Folders of running
/// processes and every other entry stay.
void RemoveStaleStagingFolders(const QDir& folder, const QString& prefix,
                               const QString& owner_file);

}  // namespace parvex
