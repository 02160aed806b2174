// Zip archives of exports on arbitrary bytes: the archive is read entry by
// entry from the file (never unpacked); a broken one is refused or raises
// the program's own error, never crashes.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "import_checks.h"

using namespace kumipo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.zip"));
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  try {
    const imports::ReadFile file = imports::readImportFile(path, imports::ReadLimits{200});
    fuzz::checkReadFile(file, 1 << 30);
  } catch (const KumipoError&) {
  }
  return 0;
}
