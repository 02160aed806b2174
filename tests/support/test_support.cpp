#include "test_support.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <stdexcept>

namespace kumipo::testing {

TempProgramFolder::TempProgramFolder() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  path_ = dir_.path() + QStringLiteral("/");
  QDir d(dir_.path());
  for (const char* sub : {"Picture", "BkGrnd", "BoxingGame", "Help"}) d.mkpath(QString::fromLatin1(sub));
}

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const {
  QFile f(path_ + relative);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write test file " + relative.toStdString());
  }
}

QByteArray TempProgramFolder::read(const QString& relative) const { return readFile(path_ + relative); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString assetsDir() {
  QString d = qEnvironmentVariable("KUMIPO_TEST_ASSETS");
  if (d.isEmpty()) d = QStringLiteral(KUMIPO_TEST_ASSETS_DIR);
  if (!d.endsWith(u'/')) d += u'/';
  return d;
}

model::Diary diaryOfCells(const std::vector<std::vector<Cell>>& rows) {
  std::vector<model::DayRecord> records;
  for (const std::vector<Cell>& row : rows) {
    model::RowCells cells;
    for (std::size_t c = 0; c < row.size() && c < cells.size(); ++c) cells[c] = row[c];
    records.push_back(model::DayRecord::fromCells(cells));
  }
  return model::Diary(std::move(records));
}

ScopedTimeZone::ScopedTimeZone(const char* zone) : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
  qputenv("TZ", zone);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_) {
    qputenv("TZ", previous_);
  } else {
    qunsetenv("TZ");
  }
  tzset();
}

}  // namespace kumipo::testing
