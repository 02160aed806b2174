#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>

namespace kumipo::service {

// The lock on a program folder that every Kumipo process holds while it
// writes the folder's diary files (workbook, photos, settings, exchange
// files) and while it settles a save that was cut short. Held for a few
// moments at a time; a process that finds it held waits a little.
// The lock file is QLockFile's, byte for byte, but a free folder is taken
// without flushing the file to the disk (it guards live processes only: one
// left by a crash is stale, or cut short, either way removed); a held one is
// waited for through QLockFile.
class FolderLock {
 public:
  // folder: the program folder, with a trailing separator.
  explicit FolderLock(const QString& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Waits at most wait for the lock. False when another process kept it all
  // that time, or when the lock file cannot be made.
  bool acquire(std::chrono::milliseconds wait);
  void release();
  // After a failed acquire(): another process kept the lock (rather than the
  // lock file not being possible at all).
  bool keptByAnother() const { return file_.error() == QLockFile::LockFailedError; }

 private:
  QString path_;
  QLockFile file_;
  int fd_ = -1;  // the lock file this process made itself, while held
};

// Removes the lock file at path when a process was killed while writing it:
// such a file names no process, so nothing would ever release it. A file
// being written right now is left alone (it is a moment old).
void removeCutShortLock(QLockFile& lock, const QString& path);

// How long a save waits for another Kumipo's save to end.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};

// The lock file of a program folder (folder with a trailing separator).
QString folderLockPath(const QString& folder);

// The refusal when another Kumipo kept the folder's lock.
QString folderBusyMessage();

}  // namespace kumipo::service
