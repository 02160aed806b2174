/*
 * Names, makes, lists and thins out the backups of a workbook, and reads their summaries in the
 * background. The time in a backup's file name is what orders it: backupFileName writes it,
 * parseBackupFileName reads it back, and the file system's own times play no part. Listing keeps
 * only names that parse, and rotation deletes only from that list, so other files in the folder
 * stay. Failures in making a backup are reported in the result's problem text.
 */
#include "store/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/date_text.h"
#include "core/errors.h"
#include "platform/file_ops.h"

namespace kumipo::store {

namespace {

// Goes through UTF-16 so that a Japanese path does not depend on the system's narrow encoding.
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Cuts at the last dot only: "diary.2024.xls" gives "diary.2024".
QString baseName(const QString& workbookPath) { return QFileInfo(workbookPath).completeBaseName(); }

// YYYYMMDDHHMMSS of a date-time serial, to the second.
qint64 stampOf(double when) {
  const double day = std::floor(when);
  // Rounding to milliseconds first keeps a serial a hair below a whole second from dropping to the
  // second before. The clamp stops a time just short of midnight from rounding up to hour 24 of
  // the same day.
  qint64 ms = std::llround((when - day) * 86400000.0);
  ms = std::clamp<qint64>(ms, 0, 86399999);
  const qint64 secs = ms / 1000;
  const Ymd ymd = ymdFromSerial(day);
  const qint64 date = static_cast<qint64>(static_cast<int>(ymd.year())) * 10000 +
                      static_cast<unsigned>(ymd.month()) * 100 + static_cast<unsigned>(ymd.day());
  // 18:00:00 on 5 March 2024 is 64800 seconds into the day, which gives 20240305 * 1000000 +
  // 180000 = 20240305180000.
  return date * 1000000 + (secs / 3600) * 10000 + (secs / 60 % 60) * 100 + secs % 60;
}

}  // namespace

QString backupFolder(const QString& workbookPath) {
  return QFileInfo(workbookPath).absolutePath() + QStringLiteral("/Backup/");
}

QString backupFileName(const QString& workbookPath, double when, int seq) {
  const qint64 s = stampOf(when);
  // The zero padding is needed for the name to parse again: 09:05:07 is 90507 as a number and must
  // become "090507".
  QString name = QStringLiteral("%1_%2_%3")
                     .arg(baseName(workbookPath))
                     .arg(s / 1000000, 8, 10, QLatin1Char('0'))
                     .arg(s % 1000000, 6, 10, QLatin1Char('0'));
  if (seq > 1) name += QStringLiteral("_%1").arg(seq);
  return name + QStringLiteral(".xls");
}

std::optional<BackupStamp> parseBackupFileName(const QString& workbookPath, const QString& fileName) {
  // The base name is escaped because it may hold dots or brackets. At most six digits are taken
  // for the number, so toInt cannot overflow.
  const QRegularExpression pattern(QStringLiteral("^%1_(\\d{8})_(\\d{6})(?:_([1-9]\\d{0,5}))?\\.xls$")
                                       .arg(QRegularExpression::escape(baseName(workbookPath))));
  const QRegularExpressionMatch m = pattern.match(fileName);
  if (!m.hasMatch()) return std::nullopt;
  const QString date = m.captured(1), time = m.captured(2);
  const std::optional<double> day =
      parseDateText(date.left(4) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.mid(6, 2));
  const int h = time.left(2).toInt(), mi = time.mid(2, 2).toInt(), s = time.mid(4, 2).toInt();
  if (!day || h > 23 || mi > 59 || s > 59) return std::nullopt;
  BackupStamp stamp;
  stamp.stamp = (date + time).toLongLong();
  stamp.seq = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
  if (stamp.seq == 1 && !m.captured(3).isEmpty()) return std::nullopt;  // "_1" is never written
  stamp.when = *day + (h * 3600 + mi * 60 + s) / 86400.0;
  return stamp;
}

std::vector<BackupFile> listBackups(const QString& workbookPath) {
  std::vector<BackupFile> out;
  const QDir dir(backupFolder(workbookPath));
  // Symbolic links are left out, so rotation never sees them. A missing folder gives an empty
  // list.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (const auto stamp = parseBackupFileName(workbookPath, info.fileName())) {
      out.push_back({info.absoluteFilePath(), *stamp});
    }
  }
  // The operands are swapped to sort newest first; within one second the higher number comes
  // first.
  std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) { return b.stamp < a.stamp; });
  return out;
}

BackupMade backUpWorkbook(const QString& workbookPath, double now, BackupMethod method) {
  BackupMade made;
  if (!platform::fileExists(workbookPath)) return made;
  const QString folder = backupFolder(workbookPath);
  if (!QDir().mkpath(folder)) {
    made.problem = QStringLiteral("フォルダ \"%1\" を作成できません。").arg(QDir::toNativeSeparators(folder));
    return made;
  }
  // A free name: a backup in the same second as an earlier one gets a number.
  QString target;
  for (int seq = 1; seq < 1000 && target.isEmpty(); ++seq) {
    const QString candidate = folder + backupFileName(workbookPath, now, seq);
    if (!QFileInfo::exists(candidate)) target = candidate;
  }
  if (target.isEmpty()) {
    made.problem =
        QStringLiteral("フォルダ \"%1\" に空いている名前がありません。").arg(QDir::toNativeSeparators(folder));
    return made;
  }

  // The workbook is always replaced by a rename, never rewritten in place, so
  // a second name for the file as it is now keeps it unchanged.
  std::error_code ec;
  // With Copy no link is tried and ec stays clear, which is why the next condition tests the
  // method again. The error_code form reports failure without throwing.
  if (method == BackupMethod::LinkElseCopy) std::filesystem::create_hard_link(fsPath(workbookPath), fsPath(target), ec);
  if (method == BackupMethod::LinkElseCopy && !ec) {
    platform::faultPoint("backup-made");
    made.path = target;
    return made;
  }
  // No hard link here (another file system, or one without links): a copy.
  QFile source(workbookPath);
  QByteArray bytes;
  // The comma runs readAll before the error check, because a read that breaks off just returns
  // fewer bytes.
  if (!source.open(QIODevice::ReadOnly) || (bytes = source.readAll(), source.error() != QFileDevice::NoError)) {
    made.problem = QStringLiteral("ファイル \"%1\" を読み込めません。\r\n%2")
                       .arg(QDir::toNativeSeparators(workbookPath), source.errorString());
    return made;
  }
  try {
    platform::writeFileAtomic(target, bytes);
  } catch (const KumipoError& e) {
    made.problem = e.message();
    return made;
  }
  platform::faultPoint("backup-made");
  made.path = target;
  return made;
}

void rotateBackups(const QString& workbookPath, double now) {
  const std::vector<BackupFile> backups = listBackups(workbookPath);  // newest first
  const double today = std::floor(now);
  std::map<double, bool> dayKept;  // days of the window that already keep their newest
  for (std::size_t i = 0; i < backups.size(); ++i) {
    const BackupFile& b = backups[i];
    bool keep = i < static_cast<std::size_t>(kKeptNewestBackups);
    const double day = std::floor(b.stamp.when);
    // The list is newest first, so the first backup met for a day is that day's newest. With today
    // at 45000 the window is days 44971 to 45000. Of twelve backups made today the first ten stay
    // by count, and the last two go because the day is already marked. A backup dated after today
    // can stay by count only.
    if (day <= today && day > today - kKeptBackupDays && !dayKept[day]) {
      dayKept[day] = true;
      keep = true;
    }
    if (!keep) QFile::remove(b.path);
  }
  platform::faultPoint("backups-rotated");
}

BackupSummaryReader::BackupSummaryReader(std::vector<QString> paths, QObject* context, SummaryAnswer answer) {
  // The thread and the queued calls share ownership of the flag, so a call still in the queue can
  // read it after the reader is gone.
  thread_ = std::thread([paths = std::move(paths), context, answer = std::move(answer), stopped = stopped_] {
    auto post = [&](std::size_t i, std::optional<DiaryFileSummary> summary) {
      if (*stopped) return;
      QMetaObject::invokeMethod(
          context,
          [answer, stopped, i, summary] {
            // Tested again here because the reader may be destroyed between the posting and the
            // delivery.
            if (!*stopped) answer(i, summary);
          },
          Qt::QueuedConnection);
    };
    // An exception leaving a thread's function would end the whole program.
    try {
      summarizeDiaryFiles(paths, post, stopped.get());
    } catch (...) {
      // A summary that fails for want of memory or threads is never given:
      // its backup stays off the list.
    }
  });
}

// The flag must be set before the join, so that reads can stop early and queued answers are
// dropped.
BackupSummaryReader::~BackupSummaryReader() {
  *stopped_ = true;
  thread_.join();
}

}  // namespace kumipo::store
