#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "core/cell.h"
#include "model/diary.h"

namespace kumipo::testing {

// A temporary program folder laid out like the real one (Picture/, BkGrnd/,
// BoxingGame/, Help/), removed when the object goes.
// Sets the computer's time zone (TZ, a POSIX zone such as "JST-9") for the
// life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  QByteArray previous_;
  bool had_ = false;
};

class TempProgramFolder {
 public:
  TempProgramFolder();
  // The folder with a trailing separator.
  QString path() const { return path_; }
  QString file(const QString& relative) const { return path_ + relative; }
  void write(const QString& relative, const QByteArray& bytes) const;
  QByteArray read(const QString& relative) const;

 private:
  QTemporaryDir dir_;
  QString path_;
};

// A diary of rows of cells as a workbook holds them: columns A.. in order,
// missing cells empty.
model::Diary diaryOfCells(const std::vector<std::vector<Cell>>& rows);

// Reads a whole file (empty when missing).
QByteArray readFile(const QString& path);
// The folder of the checked-in test assets, with a trailing separator.
QString assetsDir();

}  // namespace kumipo::testing
