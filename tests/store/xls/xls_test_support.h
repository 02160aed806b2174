#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "store/xls/workbook.h"

namespace kumipo::xls::testing {

// Builds a raw workbook stream record by record.
class StreamBuilder {
 public:
  QByteArray bytes;

  static QByteArray u16(std::uint16_t v);
  static QByteArray u32(std::uint32_t v);
  static QByteArray f64(double v);
  // A BIFF8 string: 16-bit count, option byte, UTF-16LE characters.
  static QByteArray wideString(const QString& s);

  StreamBuilder& record(std::uint16_t id, const QByteArray& body);
  // BOF of BIFF8 (version 0x0600) or BIFF5 (0x0500).
  StreamBuilder& bof(std::uint16_t type, std::uint16_t version = 0x0600);
  StreamBuilder& eof();
};

// Runs perl with a script of tests/assets/xls and its arguments; the test
// fails (not skips) when perl or the module is missing. Returns stdout.
QByteArray runPerl(const QString& script, const QStringList& args);

// The cells of each sheet as an independent reader (Perl ParseExcel) sees
// them: name -> [[row, col, type, value], ...].
QJsonArray parseExcelDump(const QString& path);

}  // namespace kumipo::xls::testing
