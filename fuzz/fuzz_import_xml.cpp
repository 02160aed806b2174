// The XML exports (Apple Health's export.xml, read as a stream) on arbitrary bytes.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "import_checks.h"
#include "store/imports/layouts.h"

using namespace kumipo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  imports::ReadFile file;
  if (!imports::readAppleHealthXml(buffer, file)) {
    FUZZ_CHECK(file.readings.empty() && file.refused.empty(), QStringLiteral("read without its layout"));
    return 0;
  }
  const int lines = static_cast<int>(bytes.count('\n') + bytes.count('\r')) + 1;
  fuzz::checkReadFile(file, lines);
  return 0;
}
