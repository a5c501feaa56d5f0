/*
 * Claims a staging folder for the running process through an flock-held owner file, and removes
 * folders whose owner file is unlocked or has been missing for over a minute. The owner file is
 * made under a temporary name and renamed only after it is locked, so a scan finds it under its
 * real name only while it is locked.
 */
#include "common/StagingFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace parvex {

namespace {

/// A staging folder without an owner file is one just starting; one this old is not.
constexpr int kOwnerlessGraceSeconds = 60;

}  // namespace

StagingOwner::StagingOwner(const QString& folder, const QString& owner_file)
    : owner_path_(folder + QLatin1Char('/') + owner_file) {
  const QByteArray staging = QFile::encodeName(folder + QStringLiteral("/.owner"));
  fd_ = ::open(staging.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  // If the lock or the rename fails, the claim is undone: the descriptor is closed, fd_ goes back
  // to -1 and the temporary file is removed.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(staging.constData(), QFile::encodeName(owner_path_).constData()) != 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(staging.constData());
  }
}

StagingOwner::~StagingOwner() {
  if (fd_ >= 0) ::close(fd_);
}

void StagingOwner::RemoveOwnerFile() {
  if (fd_ >= 0) ::unlink(QFile::encodeName(owner_path_).constData());
}

void RemoveStaleStagingFolders(const QDir& folder, const QString& prefix,
                               const QString& owner_file) {
  const QFileInfoList entries =
      folder.entryInfoList({prefix + QLatin1Char('*')},
                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    const QByteArray owner =
        QFile::encodeName(entry.absoluteFilePath() + QLatin1Char('/') + owner_file);
    const int fd = ::open(owner.constData(), O_RDWR | O_CLOEXEC);
    bool stale = false;
    if (fd >= 0) {
      // Getting the lock shows that no process holds it any more; the lock is kept through the
      // removal and released by the close below.
      stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    } else {
      stale = entry.lastModified().secsTo(QDateTime::currentDateTime()) > kOwnerlessGraceSeconds;
    }
    if (stale) QDir(entry.absoluteFilePath()).removeRecursively();
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace parvex
