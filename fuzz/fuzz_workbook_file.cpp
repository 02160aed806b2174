// The whole reading path of a workbook file on arbitrary file bytes: the
// compound-file container (libgsf), the stream inside it, the BIFF records.
//
// The bytes either read as a workbook or raise KumipoError; a workbook read
// keeps the sheet shape the program relies on and survives being written as
// a file and read back unchanged.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "store/xls/workbook.h"
#include "workbook_checks.h"

using namespace kumipo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  xls::Workbook book;
  try {
    book = xls::readWorkbookBytes(bytes);
  } catch (const KumipoError&) {
    return 0;
  }
  fuzz::checkShape(book, size);
  fuzz::checkRoundTrip(
      book, [](const xls::Workbook& b) { return xls::writeWorkbookBytes(b); }, xls::readWorkbookBytes);
  return 0;
}
