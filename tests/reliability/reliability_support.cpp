#include "reliability_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <stdexcept>

#include "core/date_text.h"
#include "test_support.h"

namespace kumipo::reliability {

QByteArray settingsBytes() {
  return "[Graph]\r\nWUpper=80\r\nWDown=50\r\nFUpper=40\r\nFDown=10\r\nGraphVis=2\r\nStartD=2009/01/01\r\n"
         "EndD=2009/02/28\r\nLineClW=255\r\nLineClF=32768\r\nBckGrnd=1\r\nKumipoVis=0\r\n"
         "[Establish]\r\nDStartD=2008/01/01\r\nDStartW=80\r\nDStartF=30\r\nGoalW=60\r\nGoalF=20\r\n"
         "FloatW=0\r\nFloatF=0\r\n";
}

std::vector<xls::Sheet::Row> diaryRows(int days, double first, int photoIndex) {
  using xls::Value;
  std::vector<xls::Sheet::Row> rows;
  rows.reserve(static_cast<std::size_t>(days));
  for (int i = 0; i < days; ++i) {
    const double day = first + i;
    xls::Sheet::Row row{i, {}};
    row.cells.push_back({0, Value::date(day)});
    row.cells.push_back({1, Value::num(70 - (i % 97) / 10.0)});
    if (i % 3 != 0) row.cells.push_back({2, Value::num(25 + (i % 41) / 10.0)});
    row.cells.push_back({3, Value::num(i % 3)});
    row.cells.push_back({4, Value::num((i + 1) % 3)});
    row.cells.push_back({5, Value::str(QStringLiteral("朝 %1\r\n夜").arg(i))});
    if (i % 5 == 0) row.cells.push_back({6, Value::str(QStringLiteral("散歩"))});
    if (i == photoIndex) row.cells.push_back({7, Value::str(formatDate(day, QStringLiteral("YYYYMMDD")) + ".bmp")});
    rows.push_back(std::move(row));
  }
  return rows;
}

QByteArray diaryBytes(const std::vector<xls::Sheet::Row>& rows, bool foreign) {
  xls::Workbook book;
  xls::Sheet sheet;
  sheet.name = QStringLiteral("St_Kumipo");
  sheet.setRows(rows);
  book.sheets.push_back(std::move(sheet));
  QByteArray bytes = xls::writeWorkbookBytes(book);
  if (foreign) {
    // The user name is the only mark of the writer (WRITEACCESS, 8-bit text).
    const QByteArray mark("\x5C\x00\x70\x00\x06\x00\x00Kumipo", 13);
    const qsizetype at = bytes.indexOf(mark);
    if (at < 0) throw std::runtime_error("writer mark not found");
    bytes.replace(at + 7, 6, "Others");
  }
  return bytes;
}

QImage plainPicture(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QByteArray bmpBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  if (!writer.write(picture)) throw std::runtime_error("cannot write a bmp");
  return bytes;
}

namespace {
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}
}  // namespace

void layOutProgramFolder(const QString& folder, const std::vector<xls::Sheet::Row>& rows, bool foreign) {
  writeBytes(folder + "Kumipo.ini", settingsBytes());
  writeBytes(folder + "Bk_Kumipo.xls", diaryBytes(rows, foreign));
  writeBytes(folder + "BkGrnd/White.bmp", bmpBytes(plainPicture(8, 8, Qt::white)));
  writeBytes(folder + "BoxingGame/data.txt", "0\r\n");
  writeBytes(folder + "BoxingGame/Beforedata.txt", "0\r\n");
  for (const xls::Sheet::Row& row : rows) {
    for (const xls::Sheet::Entry& e : row.cells) {
      if (e.col == 7) writeBytes(folder + "Picture/" + e.value.text, bmpBytes(plainPicture(40, 30, Qt::blue)));
    }
  }
}

std::vector<xls::Sheet::Row> readDiaryRows(const QString& xlsPath) {
  xls::Workbook book = xls::readWorkbook(xlsPath);
  const xls::Sheet* sheet = book.sheet(QStringLiteral("St_Kumipo"));
  if (!sheet) throw std::runtime_error("no sheet St_Kumipo");
  return sheet->rows();
}

std::map<QString, QByteArray> folderFiles(const QString& folder) {
  std::map<QString, QByteArray> files;
  const QDir root(folder);
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[root.relativeFilePath(path)] = kumipo::testing::readFile(path);
  }
  return files;
}

void copyFolder(const QString& from, const QString& to) {
  for (const auto& [relative, bytes] : folderFiles(from)) writeBytes(QDir(to).filePath(relative), bytes);
  // Empty folders too (Picture/ may hold nothing).
  QDirIterator dirs(from, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (dirs.hasNext()) QDir(to).mkpath(QDir(from).relativeFilePath(dirs.next()));
}

QStringList independentDump(const QStringList& xlsPaths) {
  if (xlsPaths.isEmpty()) return {};
  QProcess perl;
  perl.start(QStringLiteral("perl"),
             QStringList{QStringLiteral(KUMIPO_RELIABILITY_DIR "/parseexcel_rows.pl")} + xlsPaths);
  if (!perl.waitForStarted(10000)) {
    ADD_FAILURE() << "perl cannot be started; `make deps` installs it";
    return {};
  }
  perl.waitForFinished(300000);
  if (perl.exitStatus() != QProcess::NormalExit || perl.exitCode() != 0) {
    ADD_FAILURE() << "perl failed (Spreadsheet::ParseExcel and JSON::PP come with `make deps`): "
                  << perl.readAllStandardError().toStdString();
    return {};
  }
  QStringList lines = QString::fromUtf8(perl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.size() != xlsPaths.size()) ADD_FAILURE() << "perl printed " << lines.size() << " results";
  return lines;
}

}  // namespace kumipo::reliability
