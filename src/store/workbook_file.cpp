#include "store/workbook_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <cstdint>
#include <cstring>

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

// A 64-bit multiply-rotate hash over 8-byte words, four lanes at a time (the
// lanes are independent, so the loop runs at memory speed). Not for security:
// it tells a file changed behind our back from the one we read or wrote.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t word64(const uchar* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // host order: the checksum is only compared on this machine
}

std::uint64_t mixIn(std::uint64_t acc, std::uint64_t word) { return std::rotl(acc + word * kPrime2, 31) * kPrime1; }

std::uint64_t mergeLane(std::uint64_t h, std::uint64_t lane) { return (h ^ mixIn(0, lane)) * kPrime1 + kPrime4; }

std::uint64_t hash64(const uchar* p, std::size_t n) {
  const uchar* const end = p + n;
  std::uint64_t h = kPrime5;
  if (n >= 32) {
    std::uint64_t a = kPrime1 + kPrime2, b = kPrime2, c = 0, d = 0 - kPrime1;
    for (; end - p >= 32; p += 32) {
      a = mixIn(a, word64(p));
      b = mixIn(b, word64(p + 8));
      c = mixIn(c, word64(p + 16));
      d = mixIn(d, word64(p + 24));
    }
    h = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18);
    h = mergeLane(mergeLane(mergeLane(mergeLane(h, a), b), c), d);
  }
  h += n;
  for (; end - p >= 8; p += 8) h = std::rotl(h ^ mixIn(0, word64(p)), 27) * kPrime1 + kPrime4;
  for (; p < end; ++p) h = std::rotl(h ^ (*p * kPrime5), 11) * kPrime1;
  h = (h ^ (h >> 33)) * kPrime2;
  h = (h ^ (h >> 29)) * kPrime3;
  return h ^ (h >> 32);
}

}  // namespace

QByteArray contentChecksum(const QByteArray& bytes) {
  const std::uint64_t h =
      hash64(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  QByteArray out(8, Qt::Uninitialized);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((h >> (8 * i)) & 0xFF);
  return out;
}

FileSignature fileSignature(const QString& path, const QByteArray& bytes) {
  FileSignature s = stampOf(path);
  if (s.known()) s.checksum = contentChecksum(bytes);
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
