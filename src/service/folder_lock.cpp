#include "service/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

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

FolderLock::~FolderLock() { release(); }

namespace {

// What QLockFile writes into its file: the process, its program's file name,
// the machine and its boot.
QByteArray lockFileContents() {
  static const QByteArray program = [] {
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString deleted = QStringLiteral(" (deleted)");
    if (exe.endsWith(deleted)) exe.chop(deleted.size());
    return QFileInfo(exe).fileName().toUtf8();
  }();
  return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
         '\n';
}

// The lock file made at path and locked as QLockFile locks it (so that no
// other process removes it as stale while it is held); -1 when that cannot
// be done at once.
int makeLockFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  const QByteArray contents = lockFileContents();
  bool done = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &range) == 0;
  for (qsizetype at = 0; done && at < contents.size();) {
    const ssize_t n = ::write(fd, contents.constData() + at, static_cast<size_t>(contents.size() - at));
    done = n > 0;
    at += n > 0 ? n : 0;
  }
  if (done) return fd;
  ::unlink(name.constData());
  ::close(fd);
  return -1;
}

}  // namespace

bool FolderLock::acquire(std::chrono::milliseconds wait) {
  fd_ = makeLockFile(path_);
  if (fd_ >= 0) return true;
  if (file_.tryLock(0)) return true;
  removeCutShortLock(file_, path_);
  return file_.tryLock(static_cast<int>(wait.count()));
}

void FolderLock::release() {
  if (fd_ < 0) {
    file_.unlock();
    return;
  }
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kumipo::service
