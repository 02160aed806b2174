#include "store_test_support.h"

#include <QFile>
#include <stdexcept>

namespace kumipo::store::testing {

Row record(double serial, double weight, const QString& comment) {
  return {xls::Value::date(serial),
          xls::Value::num(weight),
          xls::Value::num(21.5),
          xls::Value::num(1),
          xls::Value::num(2),
          xls::Value::str(comment),
          xls::Value::str(QStringLiteral("歩いた")),
          xls::Value::str(formatDate(serial, QStringLiteral("yyyymmdd")) + QStringLiteral(".bmp"))};
}

namespace {

QByteArray diaryBytes(const std::vector<Row>& rows, const std::vector<xls::Sheet>& others) {
  xls::Workbook book;
  xls::Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  std::vector<xls::Sheet::Row> out;
  out.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    xls::Sheet::Row row{static_cast<int>(r), {}};
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (!rows[r][c].isEmpty()) row.cells.push_back({static_cast<int>(c), rows[r][c]});
    }
    if (!row.cells.empty()) out.push_back(std::move(row));
  }
  s.setRows(std::move(out));
  book.sheets.push_back(std::move(s));
  for (const auto& o : others) book.sheets.push_back(o);
  return xls::writeWorkbookBytes(book);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

}  // namespace

void writeDiary(const QString& path, const std::vector<Row>& rows, const std::vector<xls::Sheet>& others) {
  writeBytes(path, diaryBytes(rows, others));
}

void writeForeignDiary(const QString& path, const std::vector<Row>& rows) {
  QByteArray bytes = diaryBytes(rows, {});
  // The user name in the file is the only mark of its writer; another name
  // makes it a workbook of some other program.
  const QByteArray mark("\x5C\x00\x70\x00\x06\x00\x00Kumipo", 13);  // WRITEACCESS, 112 bytes, "Kumipo"
  const qsizetype at = bytes.indexOf(mark);
  if (at < 0) throw std::runtime_error("writer mark not found");
  bytes.replace(at + 7, 6, "Others");
  writeBytes(path, bytes);
}

std::vector<Row> consecutiveDays(int n) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(n));
  const double first = day(2000, 1, 1);
  for (int i = 0; i < n; ++i) rows.push_back(record(first + i, 60 + (i % 100) / 10.0));
  return rows;
}

xls::Sheet readDiarySheet(const QString& path) {
  xls::Workbook book = xls::readWorkbook(path);
  const xls::Sheet* s = book.sheet(QStringLiteral("St_Kumipo"));
  if (!s) throw std::runtime_error("no diary sheet");
  return *s;
}

}  // namespace kumipo::store::testing
