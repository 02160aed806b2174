// The BIFF record parser on arbitrary Workbook stream bytes (no container).
//
// A stream either reads as a workbook or raises KumipoError; a workbook read
// keeps the sheet shape the program relies on and survives being written and
// read back unchanged.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "store/xls/workbook.h"
#include "workbook_checks.h"

using namespace kumipo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  xls::Workbook book;
  try {
    book = xls::readWorkbookStream(stream);
  } catch (const KumipoError&) {
    return 0;
  }
  fuzz::checkShape(book, size);
  fuzz::checkRoundTrip(
      book, [](const xls::Workbook& b) { return xls::writeWorkbookStream(b); }, xls::readWorkbookStream);
  return 0;
}
