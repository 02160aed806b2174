#include "service/folder_lock.h"

#include <QDateTime>
#include <QFileInfo>

namespace kumipo::service {

QString folderLockPath(const QString& folder) { return folder + QStringLiteral(".Kumipo.lock"); }

QString folderBusyMessage() {
  return QStringLiteral(
      "ほかのクミポが日記を保存しているため、保存できませんでした。\r\n"
      "しばらく待ってから、もう一度お試しください。");
}

void removeCutShortLock(QLockFile& lock, const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return;
  qint64 pid = 0;
  QString host, app;
  if (lock.getLockInfo(&pid, &host, &app)) return;
  if (info.lastModified().msecsTo(QDateTime::currentDateTime()) < 1000) return;
  lock.removeStaleLockFile();
}

FolderLock::FolderLock(const QString& folder) : path_(folderLockPath(folder)), file_(path_) {
  // Only a lock whose process has ended is stale: a save never takes long,
  // but a slow disk must not let two writers in.
  file_.setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

bool FolderLock::acquire(std::chrono::milliseconds wait) {
  if (file_.tryLock(0)) return true;
  removeCutShortLock(file_, path_);
  return file_.tryLock(static_cast<int>(wait.count()));
}

void FolderLock::release() { file_.unlock(); }

}  // namespace kumipo::service
