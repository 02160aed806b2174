// The JSON exports (Fitbit's weight files) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "import_checks.h"
#include "store/imports/layouts.h"

using namespace kumipo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  imports::ReadFile file;
  if (!imports::readFitbitJson(bytes, QStringLiteral("weight.json"), file)) {
    FUZZ_CHECK(file.readings.empty() && file.refused.empty() && file.layout.isEmpty(), file.layout);
    return 0;
  }
  fuzz::checkReadFile(file, static_cast<int>(size) + 1);
  return 0;
}
