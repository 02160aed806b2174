// The folder lock takes a free folder with a file of its own making: other
// processes, which wait for it through QLockFile, must read it exactly as
// one QLockFile wrote, and must never remove it as stale while it is held.

#include <gtest/gtest.h>

#include <QLockFile>

#include "service/folder_lock.h"
#include "test_support.h"

namespace kumipo::service {
namespace {

using namespace std::chrono_literals;

TEST(FolderLock, TakesAFreeFolderWithTheFileQLockFileWrites) {
  kumipo::testing::TempProgramFolder folder;
  const QString path = folderLockPath(folder.path());
  QByteArray qtBytes;
  {
    QLockFile qt(path);
    ASSERT_TRUE(qt.tryLock(0));
    qtBytes = folder.read(".Kumipo.lock");
  }
  ASSERT_FALSE(QFile::exists(path));

  FolderLock lock(folder.path());
  ASSERT_TRUE(lock.acquire(0ms));
  EXPECT_EQ(folder.read(".Kumipo.lock"), qtBytes);

  // Held: neither another lock nor QLockFile's stale check takes it.
  QLockFile other(path);
  other.setStaleLockTime(0);
  EXPECT_FALSE(other.tryLock(0));
  EXPECT_EQ(other.error(), QLockFile::LockFailedError);
  EXPECT_FALSE(other.removeStaleLockFile());
  EXPECT_FALSE(FolderLock(folder.path()).acquire(0ms));
  EXPECT_TRUE(QFile::exists(path));

  lock.release();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(other.tryLock(0));
}

}  // namespace
}  // namespace kumipo::service
