#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "store/diary_sheet.h"

// Backups of the workbook: before the workbook file is replaced, the file as
// it is goes into "Backup/" beside it as "<name>_YYYYMMDD_HHMMSS.xls" (a hard
// link where the file system allows one, else a copy written atomically). A
// second backup within the same second gets "_2", "_3", ... before ".xls".
namespace kumipo::store {

// How many of the newest backups rotation keeps, and over how many calendar
// days (today included) it keeps the newest backup of each day.
inline constexpr int kKeptNewestBackups = 10;
inline constexpr int kKeptBackupDays = 30;

// The backup folder of a workbook: "Backup/" in the workbook's folder.
QString backupFolder(const QString& workbookPath);

// A backup's place in time, read from its name.
struct BackupStamp {
  qint64 stamp = 0;  // YYYYMMDDHHMMSS
  int seq = 1;       // 1, or the number after a second "_"
  double when = 0;   // the date-time serial of the stamp
  bool operator<(const BackupStamp& o) const { return stamp != o.stamp ? stamp < o.stamp : seq < o.seq; }
};

// The backup file name of a workbook at a time (a date-time serial).
QString backupFileName(const QString& workbookPath, double when, int seq = 1);
// The stamp of a backup file name of this workbook; nothing for any other
// name (only such names are ever deleted).
std::optional<BackupStamp> parseBackupFileName(const QString& workbookPath, const QString& fileName);

struct BackupFile {
  QString path;
  BackupStamp stamp;
};
// The backups of a workbook, newest first.
std::vector<BackupFile> listBackups(const QString& workbookPath);

struct BackupMade {
  QString path;     // the backup made; empty when none
  QString problem;  // why none could be made; empty when one was (or there was no file)
};
// How a backup is made: a hard link where the file system allows one, else a
// copy; or always a copy (for measuring the copy where links work).
enum class BackupMethod { LinkElseCopy, Copy };

// Keeps the workbook file as it is now. Never raises; a missing workbook needs
// no backup.
BackupMade backUpWorkbook(const QString& workbookPath, double now, BackupMethod method = BackupMethod::LinkElseCopy);

// Deletes the backups that are neither among the kKeptNewestBackups newest
// nor the newest of one of the last kKeptBackupDays calendar days before now.
// Never raises; a file that cannot be deleted stays.
void rotateBackups(const QString& workbookPath, double now);

// Reads what backups hold (summarizeDiaryFiles) away from the thread that
// asks, and hands each summary to answer on the thread of context as soon as it
// is read, so the answers come in no particular order. Destroying the reader
// drops the answers not yet given and waits for the reads under way; context
// must outlive the reader.
class BackupSummaryReader {
 public:
  BackupSummaryReader(std::vector<QString> paths, QObject* context, SummaryAnswer answer);
  ~BackupSummaryReader();
  BackupSummaryReader(const BackupSummaryReader&) = delete;
  BackupSummaryReader& operator=(const BackupSummaryReader&) = delete;

 private:
  std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace kumipo::store
