#include "companions/exchange_level.h"

#include <QCoreApplication>
#include <QFile>

namespace kumipo::companions {

LevelReading readLevelFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A level file is a few bytes; anything longer is not one, so a large file
  // is never read whole.
  constexpr qint64 kLongest = 16;
  QByteArray bytes = file.read(kLongest + 1);
  if (bytes.size() > kLongest) return {};
  if (bytes.endsWith("\r\n")) {
    bytes.chop(2);
  } else if (bytes.endsWith('\n')) {
    bytes.chop(1);
  }
  if (bytes.isEmpty() || bytes.size() > 2) return {};
  int level = 0;
  for (const char c : bytes) {
    if (c < '0' || c > '9') return {};
    level = level * 10 + (c - '0');
  }
  if (level > 10) return {};
  return {level, true};
}

QString exchangeFolder() {
  QString folder = QCoreApplication::applicationDirPath();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace kumipo::companions
