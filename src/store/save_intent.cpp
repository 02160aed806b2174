#include "store/save_intent.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/errors.h"
#include "core/exchange_files.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/diary_sheet.h"
#include "store/workbook_file.h"

namespace kumipo::store {

namespace {

const QByteArray kHeader = "Kumipo save intent 1";
const QRegularExpression kPhotoName(QStringLiteral("^\\d{8}\\.bmp$"));

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString asideOf(const QString& pictureDir, const QString& name) {
  return pictureDir + QLatin1Char('.') + name + QStringLiteral(".previous");
}

struct Intent {
  QByteArray workbookChecksum;
  std::vector<PhotoIntent> photos;
};

std::optional<Intent> parseIntent(const QByteArray& bytes) {
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.size() < 3 || lines[0] != kHeader || lines.back() != QByteArray()) return std::nullopt;
  Intent intent;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QList<QByteArray> f = lines[i].split(' ');
    if (f.size() == 2 && f[0] == "workbook") {
      intent.workbookChecksum = QByteArray::fromHex(f[1]);
      if (intent.workbookChecksum.isEmpty()) return std::nullopt;
    } else if (f.size() == 4 && f[0] == "photo" && (f[1] == "write" || f[1] == "remove") &&
               (f[2] == "0" || f[2] == "1") && kPhotoName.match(QString::fromLatin1(f[3])).hasMatch()) {
      intent.photos.push_back({QString::fromLatin1(f[3]), f[1] == "write", f[2] == "1"});
    } else {
      return std::nullopt;
    }
  }
  if (intent.workbookChecksum.isEmpty()) return std::nullopt;
  return intent;
}

// True when bytes are the workbook the intent names. An intent left by an
// earlier version of the program names it by the 16-byte MD5 of its content.
bool isNamedWorkbook(const QByteArray& bytes, const QByteArray& checksum) {
  if (checksum.size() == 16) return QCryptographicHash::hash(bytes, QCryptographicHash::Md5) == checksum;
  return contentChecksum(bytes) == checksum;
}

QString failed(const QString& why) {
  return QStringLiteral("前回中断された保存を完了できませんでした。\r\n%1").arg(why);
}

// Puts the intent's photos in the state its workbook names; an empty text on
// success.
QString settlePhotos(const Intent& intent, const QString& pictureDir, bool completed) {
  for (const PhotoIntent& p : intent.photos) {
    const QString target = pictureDir + p.name, aside = asideOf(pictureDir, p.name);
    const bool hasAside = QFileInfo::exists(aside), hasTarget = QFileInfo::exists(target);
    if (completed) {
      // The workbook names the new state: a new photo is in place (it went in
      // before the workbook), a removed one goes now.
      if (!p.write && hasTarget && !QFile::remove(target)) {
        return QStringLiteral("写真のファイル \"%1\" を削除できません。").arg(target);
      }
      if (hasAside && !QFile::remove(aside)) {
        return QStringLiteral("写真のファイル \"%1\" を削除できません。").arg(aside);
      }
    } else if (p.write) {
      // The workbook names the old state: the previous photo back, or no
      // photo where there was none.
      if (hasAside) {
        std::error_code ec;
        std::filesystem::rename(fsPath(aside), fsPath(target), ec);
        if (ec) {
          return QStringLiteral("写真のファイル \"%1\" を元に戻せません。\r\n%2")
              .arg(target, QString::fromStdString(ec.message()));
        }
        // A second name of the target itself stays after the rename.
        if (QFileInfo::exists(aside) && !QFile::remove(aside)) {
          return QStringLiteral("写真のファイル \"%1\" を削除できません。").arg(aside);
        }
      } else if (!p.had && hasTarget && !QFile::remove(target)) {
        return QStringLiteral("写真のファイル \"%1\" を削除できません。").arg(target);
      }
    }
    // A removal not yet done has nothing to undo.
  }
  return {};
}

// Temporary files of atomic writes: "<name>.XXXXXX" beside their target.
void removeTemporaries(const QString& folder, const QRegularExpression& names) {
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (names.match(info.fileName()).hasMatch() && looksLikeTemporaryName(info.fileName())) {
      QFile::remove(info.absoluteFilePath());
    }
  }
}

QString tempPattern(const QStringList& names) {
  QStringList escaped;
  for (const QString& n : names) escaped << QRegularExpression::escape(n);
  return QStringLiteral("^(?:%1)\\.[A-Za-z0-9]{6}$").arg(escaped.join(QLatin1Char('|')));
}

void removeLeftovers(const platform::Paths& paths) {
  const QFileInfo book(paths.xlsPath), ini(paths.iniPath), intent(intentFilePath(paths.xlsPath));
  removeTemporaries(
      book.absolutePath(),
      QRegularExpression(tempPattern({book.fileName(), QFileInfo(originalCopyPath(paths.xlsPath)).fileName(),
                                      ini.fileName(), intent.fileName()})));
  removeTemporaries(paths.boxingDir,
                    QRegularExpression(tempPattern({levelAfterSaveFileName(), levelAtStartFileName()})));
  removeTemporaries(paths.pictureDir,
                    QRegularExpression(QStringLiteral("^\\.?\\d{8}\\.bmp(?:\\.previous)?\\.[A-Za-z0-9]{6}$")));
  const QString backupBase = QRegularExpression::escape(book.completeBaseName());
  removeTemporaries(
      backupFolder(paths.xlsPath),
      QRegularExpression(QStringLiteral("^%1_\\d{8}_\\d{6}(?:_\\d+)?\\.xls\\.[A-Za-z0-9]{6}$").arg(backupBase)));

  // A previous photo kept aside with no save left to decide about it: the
  // photo in place stays; where none is, the kept one goes back.
  const QRegularExpression aside(QStringLiteral("^\\.(\\d{8}\\.bmp)\\.previous$"));
  const QDir pictures(paths.pictureDir);
  for (const QFileInfo& info : pictures.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    const QRegularExpressionMatch m = aside.match(info.fileName());
    if (!m.hasMatch()) continue;
    const QString target = paths.pictureDir + m.captured(1);
    if (QFileInfo::exists(target)) {
      QFile::remove(info.absoluteFilePath());
    } else {
      std::error_code ec;
      std::filesystem::rename(fsPath(info.absoluteFilePath()), fsPath(target), ec);
    }
  }
}

}  // namespace

QString intentFilePath(const QString& workbookPath) {
  const QFileInfo info(workbookPath);
  return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".intent");
}

std::unique_ptr<SaveIntent> SaveIntent::begin(const QString& workbookPath, const QByteArray& workbookChecksum,
                                              const std::vector<PhotoIntent>& photos) {
  QByteArray text = kHeader + '\n';
  text += "workbook " + workbookChecksum.toHex() + '\n';
  for (const PhotoIntent& p : photos) {
    text += "photo " + QByteArray(p.write ? "write" : "remove") + ' ' + QByteArray(p.had ? "1" : "0") + ' ' +
            p.name.toLatin1() + '\n';
  }
  const QString path = intentFilePath(workbookPath);
  platform::writeFileAtomic(path, text);
  return std::unique_ptr<SaveIntent>(new SaveIntent(path));
}

SaveIntent::~SaveIntent() {
  QFile::remove(path_);
  platform::faultPoint("intent-removed");
}

// The six random characters an atomic write puts after its target's name mix
// upper and lower case. A name a person gives a copy ("Kumipo.ini.backup",
// ".Backup", ".BACKUP") does not, and is never taken for a leftover.
bool looksLikeTemporaryName(const QString& fileName) {
  const QString suffix = fileName.right(6);
  bool upper = false, lower = false;
  for (const QChar c : suffix) {
    upper = upper || (c >= u'A' && c <= u'Z');
    lower = lower || (c >= u'a' && c <= u'z');
  }
  static const QRegularExpression word(QStringLiteral("^[A-Z][a-z]{5}$"));
  return upper && lower && !word.match(suffix).hasMatch();
}

Recovery recoverInterruptedSave(const platform::Paths& paths) {
  Recovery r;
  const QString intentPath = intentFilePath(paths.xlsPath);
  if (QFileInfo::exists(intentPath)) {
    r.hadIntent = true;
    QFile file(intentPath);
    const bool read = file.open(QIODevice::ReadOnly);
    const std::optional<Intent> intent = read ? parseIntent(file.readAll()) : std::nullopt;
    file.close();
    if (!intent) {
      r.error = failed(QStringLiteral("保存の記録 \"%1\" を読み込めません。").arg(intentPath));
      return r;
    }
    QFile book(paths.xlsPath);
    if (!book.open(QIODevice::ReadOnly)) {
      r.error = failed(QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(paths.xlsPath, book.errorString()));
      return r;
    }
    const QByteArray bytes = book.readAll();
    if (book.error() != QFileDevice::NoError) {
      r.error = failed(QStringLiteral("ブック \"%1\" を読み込めません。\r\n%2").arg(paths.xlsPath, book.errorString()));
      return r;
    }
    // The workbook is no longer the one the save opened: the save replaced it.
    r.completed = !isNamedWorkbook(bytes, intent->workbookChecksum);
    if (const QString why = settlePhotos(*intent, paths.pictureDir, r.completed); !why.isEmpty()) {
      r.error = failed(why);
      return r;
    }
    if (!QFile::remove(intentPath)) {
      r.error = failed(QStringLiteral("保存の記録 \"%1\" を削除できません。").arg(intentPath));
      return r;
    }
  }
  removeLeftovers(paths);
  return r;
}

}  // namespace kumipo::store
