#include "app/folder_lock.h"

namespace kumipo::app {

QString folderLockPath(const QString& folder) { return folder + QStringLiteral(".Kumipo.lock"); }

QString folderBusyMessage() {
  return QStringLiteral(
      "ほかのクミポが日記を保存しているため、保存できませんでした。\r\n"
      "しばらく待ってから、もう一度お試しください。");
}

FolderLock::FolderLock(const QString& folder) : file_(folderLockPath(folder)) {
  // Only a lock whose process has ended is stale: a save never takes long,
  // but a slow disk must not let two writers in.
  file_.setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

bool FolderLock::acquire(std::chrono::milliseconds wait) { return file_.tryLock(static_cast<int>(wait.count())); }

void FolderLock::release() { file_.unlock(); }

}  // namespace kumipo::app
