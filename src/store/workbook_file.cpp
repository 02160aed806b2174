#include "store/workbook_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/diary_sheet.h"

namespace kumipo::store {

namespace {

FileSignature stampOf(const QString& path) {
  FileSignature s;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return s;
  s.size = info.size();
  s.modifiedMs = info.lastModified().toMSecsSinceEpoch();
  return s;
}

// Before the first save replaces a workbook that this program did not write,
// the file as it is goes beside it; an existing copy is kept.
void keepOriginal(const QString& path) {
  const QString copy = originalCopyPath(path);
  if (platform::fileExists(copy) || !platform::fileExists(path)) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw KumipoError(QStringLiteral("ブック \"%1\" の控えを作れません。\r\n%2").arg(path, file.errorString()));
  }
  const QByteArray original = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw KumipoError(QStringLiteral("ブック \"%1\" の控えを作れません。\r\n%2").arg(path, file.errorString()));
  }
  platform::writeFileAtomic(copy, original);
}

}  // namespace


FileSignature fileSignature(const QString& path, const QByteArray& bytes) {
  FileSignature s = stampOf(path);
  if (s.known()) s.checksum = contentChecksum(bytes);
  return s;
}

FileSignature fileSignature(const QString& path, const ContentChecksum& read) {
  FileSignature s = stampOf(path);
  if (s.known()) s.checksum = read.result();
  return s;
}

bool signatureChanged(const FileSignature& now, const FileSignature& known) {
  if (!now.known() || !known.known()) return true;
  if (now.size != known.size || now.modifiedMs != known.modifiedMs) return true;
  return now.checksum != known.checksum;
}

bool fileStampChanged(const QString& path, const FileSignature& known) {
  const FileSignature now = stampOf(path);
  return !now.known() || !known.known() || now.size != known.size || now.modifiedMs != known.modifiedMs;
}

WorkbookReplaced replaceWorkbookFile(const QString& path, const QByteArray& bytes, bool keepForeignOriginal) {
  WorkbookReplaced result;
  if (keepForeignOriginal) keepOriginal(path);
  const double now = platform::now();
  const BackupMade backup = backUpWorkbook(path, now);
  result.backupProblem = backup.problem;
  try {
    platform::writeFileAtomic(path, bytes);
  } catch (...) {
    // A replacement that fails leaves the folder as it was.
    if (!backup.path.isEmpty()) QFile::remove(backup.path);
    throw;
  }
  result.written = fileSignature(path, bytes);
  if (!backup.path.isEmpty()) rotateBackups(path, now);
  return result;
}

}  // namespace kumipo::store
