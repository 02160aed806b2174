#include "store/day_photo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#include "core/date_text.h"
#include "core/errors.h"
#include "model/day_record.h"
#include "platform/file_ops.h"

namespace kumipo::store {

namespace {

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

bool isFile(const QString& path) { return platform::fileExists(path); }

// Replaces to by from in one step (an existing target is replaced).
bool renameOver(const QString& from, const QString& to) {
  std::error_code ec;
  std::filesystem::rename(fsPath(from), fsPath(to), ec);
  return !ec;
}

// The extensions whose pictures the diary stores (lower case, no dot).
QStringList storedPictureSuffixes() {
  return {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
          QStringLiteral("ico")};
}

}  // namespace

QString sourceExtension(const QString& sourceName) {
  const QString name = QFileInfo(sourceName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  return name.mid(dot).toUpper();
}

PhotoSource photoSourceKind(const QString& sourceName) {
  const QString ext = sourceExtension(sourceName);
  if (ext == QLatin1String(".BMP") || ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG") ||
      ext == QLatin1String(".GIF")) {
    return PhotoSource::Shown;
  }
  if (ext == QLatin1String(".ICO")) return PhotoSource::Icon;
  return PhotoSource::Unknown;
}

QString pictureFileFilter() {
  // Both cases, as file names on this system are case-sensitive.
  auto patterns = [](const QStringList& suffixes) {
    QStringList out;
    for (const QString& s : suffixes) out << QStringLiteral("*.") + s;
    for (const QString& s : suffixes) out << QStringLiteral("*.") + s.toUpper();
    return out.join(QLatin1Char(' '));
  };
  const QStringList all = storedPictureSuffixes();
  return QStringList{
      QStringLiteral("すべての画像 (%1)").arg(patterns(all)),
      QStringLiteral("ビットマップ (%1)").arg(patterns({QStringLiteral("bmp")})),
      QStringLiteral("JPEG 画像 (%1)").arg(patterns({QStringLiteral("jpg"), QStringLiteral("jpeg")})),
      QStringLiteral("GIF 画像 (%1)").arg(patterns({QStringLiteral("gif")})),
      QStringLiteral("アイコン (%1)").arg(patterns({QStringLiteral("ico")})),
  }
      .join(QStringLiteral(";;"));
}

QString photoFileName(double daySerial) { return model::photoFileName(dayOfSerial(daySerial)); }

QImage loadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(false);  // the file's own pixel size
  QImage image = reader.read();
  if (image.isNull()) {
    throw KumipoError(QStringLiteral("画像ファイル \"%1\" を読み込めません。\r\n%2").arg(path, reader.errorString()));
  }
  return image;
}

QImage storedBitmap(const QImage& picture) {
  QImage out(picture.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.drawImage(0, 0, picture);
  painter.end();
  return out.convertToFormat(QImage::Format_RGB888);
}

QByteArray bitmapFileBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  if (!writer.write(storedBitmap(picture))) {
    throw KumipoError(QStringLiteral("写真をビットマップに変換できません。\r\n%1").arg(writer.errorString()));
  }
  return bytes;
}

DayPhotoChange::DayPhotoChange(const QString& target)
    : target_(target),
      aside_(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName() +
             QStringLiteral(".previous")) {}

std::unique_ptr<DayPhotoChange> DayPhotoChange::write(const QString& target, const QByteArray& bytes) {
  std::unique_ptr<DayPhotoChange> change(new DayPhotoChange(target));
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) {
    throw KumipoError(QStringLiteral("写真のフォルダ \"%1\" を作成できません。").arg(folder));
  }
  change->file_ = std::make_unique<QSaveFile>(target);
  change->file_->setDirectWriteFallback(false);
  if (!change->file_->open(QIODevice::WriteOnly) || change->file_->write(bytes) != bytes.size()) {
    throw KumipoError(
        QStringLiteral("写真のファイル \"%1\" に書き込めません。\r\n%2").arg(target, change->file_->errorString()));
  }
  platform::faultPoint("photo-temp-written");
  return change;
}

std::unique_ptr<DayPhotoChange> DayPhotoChange::remove(const QString& target) {
  std::unique_ptr<DayPhotoChange> change(new DayPhotoChange(target));
  change->removal_ = true;
  return change;
}

DayPhotoChange::~DayPhotoChange() {
  if (applied_ && !finished_) rollBack();
  if (file_) file_->cancelWriting();  // a temporary file never put in place goes
}

void DayPhotoChange::apply() {
  if (applied_) return;
  const bool hadFile = isFile(target_);
  if (file_) {
    // Keep the previous photo aside; the target itself stays until the new
    // file replaces it in one step. The kept file appears whole or not at all
    // (a second name for it, else a copy written atomically), so a start-up
    // that puts it back after a kill never puts back half a photo.
    if (hadFile) {
      std::error_code ec;
      std::filesystem::remove(fsPath(aside_), ec);
      ec.clear();
      std::filesystem::create_hard_link(fsPath(target_), fsPath(aside_), ec);
      if (ec) {
        QFile previous(target_);
        if (!previous.open(QIODevice::ReadOnly)) {
          throw KumipoError(QStringLiteral("写真のファイル \"%1\" を置き換えられません。\r\n%2")
                                .arg(target_, previous.errorString()));
        }
        platform::writeFileAtomic(aside_, previous.readAll());
      }
      keptAside_ = true;
    }
    platform::faultPoint("photo-before-rename");
    if (!file_->commit()) {
      const QString why = file_->errorString();
      file_.reset();
      if (keptAside_) QFile::remove(aside_);
      keptAside_ = false;
      throw KumipoError(QStringLiteral("写真のファイル \"%1\" を保存できません。\r\n%2").arg(target_, why));
    }
    file_.reset();
    wroteNew_ = true;
  }
  // A removal waits for finish(): until then the file stays where the records
  // on disk find it.
  applied_ = true;
}

void DayPhotoChange::finish() {
  if (keptAside_) QFile::remove(aside_);
  keptAside_ = false;
  // A removal that fails is not reported; the file then simply stays.
  if (removal_ && applied_ && isFile(target_)) QFile::remove(target_);
  finished_ = true;
}

QString DayPhotoChange::rollBack() {
  QString problem;
  if (keptAside_) {
    // The previous photo back, over the new one (the kept name goes too when
    // it was a second name of the target).
    if (!renameOver(aside_, target_)) {
      problem =
          QStringLiteral("元の写真を戻せませんでした。\r\n元の写真は \"%1\" にあります。\r\n\"%2\" に戻してください。")
              .arg(QDir::toNativeSeparators(aside_), QDir::toNativeSeparators(target_));
    } else {
      QFile::remove(aside_);
    }
  } else if (wroteNew_) {
    QFile::remove(target_);  // a new photo where there was none
  }
  keptAside_ = false;
  wroteNew_ = false;
  finished_ = true;  // nothing is left to undo
  return problem;
}

}  // namespace kumipo::store
