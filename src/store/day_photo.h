#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;

// The day's photo as the diary stores it: one Windows bitmap per day in the
// picture folder, named "YYYYMMDD.bmp" after the day.
namespace kumipo::store {

// How a picked picture becomes the stored bitmap, told by the upper-cased
// extension of its source name.
enum class PhotoSource {
  Shown,    // .BMP .JPG .JPEG .GIF: the picture shown in the photo box
  Icon,     // .ICO: the icon read again from the source file, at its own size
  Unknown,  // anything else: nothing can be stored
};

// The upper-cased extension of a source name: the part of the file name from
// its last "." on, the dot included; empty when the file name has no dot.
QString sourceExtension(const QString& sourceName);
PhotoSource photoSourceKind(const QString& sourceName);

// The file filter of the picture-open dialog: the formats the diary stores.
QString pictureFileFilter();

// "YYYYMMDD.bmp" of a day.
QString photoFileName(double daySerial);

// Reads a picture file; raises KumipoError naming the file when it cannot be
// read as a picture.
QImage loadPicture(const QString& path);

// The picture as it is stored: same pixel size, 24 bits per pixel, transparent
// parts on white.
QImage storedBitmap(const QImage& picture);
// The bytes of a Windows bitmap file of storedBitmap(picture).
QByteArray bitmapFileBytes(const QImage& picture);

// One change of a day's photo file, done in three steps so that a save that
// fails later can put the folder back as it was:
//  - made: the new bitmap is written to a sibling temporary file (a missing
//    picture folder is created); the target is untouched;
//  - apply(): a new file is put in place (it replaces the target; the previous
//    file is kept aside); a removal leaves the target where it is;
//  - finish(): the change is kept: the previous file is dropped, or the
//    removed target deleted.
// A removal takes effect only in finish(), after the workbook that no longer
// names the file has been saved: a save that stops or is killed before that
// leaves the photo that the records on disk still name.
// rollBack() after apply() puts the previous file back and tells when it
// could not; destroyed after apply() without finish() or rollBack(), it puts
// the previous file back all the same; destroyed before apply(), it leaves the
// folder as it was.
class DayPhotoChange {
 public:
  // Writes bitmap bytes as target. Raises KumipoError when the temporary file
  // cannot be written; nothing has changed then.
  static std::unique_ptr<DayPhotoChange> write(const QString& target, const QByteArray& bytes);
  // Removes target, if there is one. A removal that fails is not reported.
  static std::unique_ptr<DayPhotoChange> remove(const QString& target);

  ~DayPhotoChange();
  DayPhotoChange(const DayPhotoChange&) = delete;
  DayPhotoChange& operator=(const DayPhotoChange&) = delete;

  // Raises KumipoError when the new file cannot be put in place; the target
  // is then as it was.
  void apply();
  void finish();
  // Undoes apply(). Empty when the folder is as it was; otherwise the text
  // that tells the user where the previous photo now is and where it belongs
  // (this runs while a failed save unwinds, so it reports instead of raising).
  QString rollBack();

  const QString& target() const { return target_; }
  bool isRemoval() const { return removal_; }

 private:
  explicit DayPhotoChange(const QString& target);

  QString target_;
  QString aside_;                    // where the previous file is kept between apply and finish
  std::unique_ptr<QSaveFile> file_;  // the new bitmap, not yet in place
  bool removal_ = false;             // made by remove()
  bool applied_ = false;
  bool keptAside_ = false;  // the previous file exists as aside_
  bool wroteNew_ = false;   // the new file is in place
  bool finished_ = false;
};

}  // namespace kumipo::store
