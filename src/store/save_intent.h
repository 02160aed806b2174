#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "platform/program_folder.h"

// A save that changes a day's photo and then the workbook spans two files. It
// first leaves an intent file naming the photo files it is about to change and
// the workbook as it was; the next start-up finds an intent file that a killed
// save left and completes or rolls back that save, so that the records on disk
// and the photos agree.
namespace kumipo::store {

// One photo file a save changes: written anew or removed; had tells whether
// the file existed before the save.
struct PhotoIntent {
  QString name;  // "YYYYMMDD.bmp" in the picture folder
  bool write = true;
  bool had = false;
};

// The intent file beside the workbook (hidden).
QString intentFilePath(const QString& workbookPath);

// The intent of one save, from before its first photo change until it ends.
class SaveIntent {
 public:
  // Writes the intent file; workbookChecksum is contentChecksum() of the
  // workbook file as the save opened it. Raises KumipoError when the file
  // cannot be written (nothing has changed then).
  static std::unique_ptr<SaveIntent> begin(const QString& workbookPath, const QByteArray& workbookChecksum,
                                           const std::vector<PhotoIntent>& photos);
  // Removes the intent file: the save has ended, kept or undone.
  ~SaveIntent();
  SaveIntent(const SaveIntent&) = delete;
  SaveIntent& operator=(const SaveIntent&) = delete;

 private:
  explicit SaveIntent(const QString& path) : path_(path) {}
  QString path_;
};

struct Recovery {
  bool hadIntent = false;  // an interrupted save was found
  bool completed = false;  // it had replaced the workbook, so its photos were kept
  QString error;           // why it could not be finished; empty on success
};

// The start-up's repair: finishes or rolls back a save that an intent file
// names, then removes the hidden leftovers of the file writes (temporary files
// of atomic writes, ".YYYYMMDD.bmp.previous"). When the interrupted save
// cannot be finished, nothing further is changed and the error says why.
// Never raises.
Recovery recoverInterruptedSave(const platform::Paths& paths);

// True when the name ends in the random part an atomic write gives its
// temporary file (six letters of mixed case); the start-up removes only such
// leftovers, so a person's own "Kumipo.ini.backup" stays.
bool looksLikeTemporaryName(const QString& fileName);

}  // namespace kumipo::store
