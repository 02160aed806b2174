#pragma once

// Internal helpers shared by the BIFF reader and writer.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "store/xls/workbook.h"

namespace kumipo::xls::biff {

// Record identifiers.
enum : std::uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kCalcCount = 0x000C,
  kCalcMode = 0x000D,
  kPrecision = 0x000E,
  kRefMode = 0x000F,
  kDelta = 0x0010,
  kIteration = 0x0011,
  kProtect = 0x0012,
  kPassword = 0x0013,
  kWindowProtect = 0x0019,
  kDateMode = 0x0022,
  kPrintHeaders = 0x002A,
  kPrintGridlines = 0x002B,
  kFilePass = 0x002F,
  kFont = 0x0031,
  kContinue = 0x003C,
  kWindow1 = 0x003D,
  kBackup = 0x0040,
  kCodePage = 0x0042,
  kDefColWidth = 0x0055,
  kWriteAccess = 0x005C,
  kSaveRecalc = 0x005F,
  kColInfo = 0x007D,
  kGuts = 0x0080,
  kWsBool = 0x0081,
  kGridSet = 0x0082,
  kBoundSheet = 0x0085,
  kCountry = 0x008C,
  kHideObj = 0x008D,
  kFnGroupCount = 0x009C,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kMms = 0x00C1,
  kRString = 0x00D6,
  kBookBool = 0x00DA,
  kXf = 0x00E0,
  kInterfaceHdr = 0x00E1,
  kInterfaceEnd = 0x00E2,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kExtSst = 0x00FF,
  kTabId = 0x013D,
  kUsesElfs = 0x0160,
  kDsf = 0x0161,
  kProt4Rev = 0x01AF,
  kRefreshAll = 0x01B7,
  kProt4RevPass = 0x01BC,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRow = 0x0208,
  kIndex = 0x020B,
  kDefaultRowHeight = 0x0225,
  kWindow2 = 0x023E,
  kRk = 0x027E,
  kStyle = 0x0293,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// The longest record body BIFF8 allows.
inline constexpr int kMaxRecordData = 8224;

// BOF substream types.
inline constexpr std::uint16_t kBofGlobals = 0x0005;
inline constexpr std::uint16_t kBofWorksheet = 0x0010;

// The user name written into WRITEACCESS: marks files this program wrote.
QString writerMark();

// True when a number format code shows a date or a time (y, m, d, h, s, era
// tokens outside quotes, escapes and [colour]/[$-locale] brackets).
bool isDateFormatCode(const QString& code);
// True for the built-in format numbers that show dates or times: 14-22,
// 45-47, and the East Asian built-ins 27-36 and 50-58.
bool isBuiltinDateFormat(int ifmt);

// Day numbers of the file's date systems to and from the serials of this
// program (days since 1899-12-30). The 1900 system counts the nonexistent
// 1900-02-29 as day 60, so its days 1 to 60 are one day behind.
double serialFromExcel(double value, bool date1904);
double excelFromSerial(double serial);

// A 30-bit RK value decoded.
double decodeRk(std::uint32_t rk);

// The writer's pieces, appended to a stream being built: the shared string
// table (SST, its CONTINUE records and EXTSST; the positions EXTSST names
// count from byte base of stream, where the stream starts), and the record of
// one cell whose text, for a text value, is string text of the table.
void appendSst(QByteArray& stream, qsizetype base, const std::vector<QString>& strings, quint32 references);
void appendCell(QByteArray& stream, int row, int col, const Value& v, quint32 text);

}  // namespace kumipo::xls::biff
