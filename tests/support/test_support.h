#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kumipo::testing {

// A temporary program folder laid out like the real one (Picture/, BkGrnd/,
// BoxingGame/, Help/), removed when the object goes.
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

// Reads a whole file (empty when missing).
QByteArray readFile(const QString& path);
// The folder of the checked-in test assets, with a trailing separator.
QString assetsDir();

}  // namespace kumipo::testing
