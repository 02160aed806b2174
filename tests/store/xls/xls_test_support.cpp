#include "xls_test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <cstring>

namespace kumipo::xls::testing {

QByteArray StreamBuilder::u16(std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  return QByteArray(b, 2);
}

QByteArray StreamBuilder::u32(std::uint32_t v) {
  return u16(static_cast<std::uint16_t>(v & 0xFFFF)) + u16(static_cast<std::uint16_t>(v >> 16));
}

QByteArray StreamBuilder::f64(double v) {
  char b[8];
  std::memcpy(b, &v, 8);
  return QByteArray(b, 8);
}

QByteArray StreamBuilder::wideString(const QString& s) {
  QByteArray out = u16(static_cast<std::uint16_t>(s.size()));
  out.append('\x01');
  for (const QChar c : s) out += u16(c.unicode());
  return out;
}

StreamBuilder& StreamBuilder::record(std::uint16_t id, const QByteArray& body) {
  bytes += u16(id) + u16(static_cast<std::uint16_t>(body.size())) + body;
  return *this;
}

StreamBuilder& StreamBuilder::bof(std::uint16_t type, std::uint16_t version) {
  return record(0x0809, u16(version) + u16(type) + u16(0) + u16(0) + u32(0) + u32(0));
}

StreamBuilder& StreamBuilder::eof() { return record(0x000A, {}); }

QByteArray runPerl(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("perl"), QStringList{QStringLiteral(KUMIPO_XLS_ASSETS) + script} + args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "perl cannot be started; `make deps` installs it";
    return {};
  }
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "perl " << script.toStdString() << " failed (the Spreadsheet::ParseExcel and "
                  << "Spreadsheet::WriteExcel modules come with `make deps`):\n"
                  << p.readAllStandardError().toStdString();
  }
  return p.readAllStandardOutput();
}

QJsonArray parseExcelDump(const QString& path) {
  const QByteArray json = runPerl(QStringLiteral("parseexcel_dump.pl"), {path});
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    ADD_FAILURE() << "dump is not JSON: " << error.errorString().toStdString();
  return doc.array();
}

}  // namespace kumipo::xls::testing
