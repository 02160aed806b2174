// Writes the seed files of the two workbook fuzz targets.
//
//   kumipo_fuzz_make_seeds <seeds-dir> [other.xls ...]
//
// Workbooks of our own writer go to <seeds-dir>/fuzz_workbook_file/*.xls and
// their Workbook streams to <seeds-dir>/fuzz_biff/*.bin, together with a few
// hand-made streams that hold what our writer never writes (BIFF5 text in a
// code page, a string split by CONTINUE, formulas, 1904 dates, charts, rich
// text, a password). Each other.xls (written by another program, see
// make_seeds.pl) is copied and its stream extracted the same way.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "store/xls/workbook.h"

using namespace kumipo::xls;

namespace {

void save(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// ---- hand-made streams ----------------------------------------------------

QByteArray u16(std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  return QByteArray(b, 2);
}
QByteArray u32(std::uint32_t v) {
  return u16(static_cast<std::uint16_t>(v)) + u16(static_cast<std::uint16_t>(v >> 16));
}
QByteArray f64(double v) {
  QByteArray b(8, '\0');
  std::memcpy(b.data(), &v, 8);
  return b;
}
QByteArray rec(std::uint16_t id, const QByteArray& body) {
  return u16(id) + u16(static_cast<std::uint16_t>(body.size())) + body;
}
QByteArray bof(std::uint16_t type, std::uint16_t version = 0x0600) {
  return rec(0x0809, u16(version) + u16(type) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6));
}
QByteArray eof() { return rec(0x000A, {}); }
// A BIFF8 string: 16-bit count, option byte, UTF-16LE characters.
QByteArray wide(const QString& s) {
  QByteArray b = u16(static_cast<std::uint16_t>(s.size())) + '\x01';
  for (QChar c : s) b += u16(c.unicode());
  return b;
}
QByteArray cell(std::uint16_t row, std::uint16_t col, std::uint16_t xf) { return u16(row) + u16(col) + u16(xf); }

// Globals (without their BOUNDSHEETs and EOF), then sheets: the BOUNDSHEET
// records point at the sheets' stream positions.
QByteArray book(const QByteArray& globals, const std::vector<std::pair<QString, QByteArray>>& sheets,
                std::uint16_t version = 0x0600) {
  auto boundSheet = [&](std::uint32_t pos, const QString& name) {
    QByteArray b = u32(pos) + '\0' + '\0' + static_cast<char>(name.size());
    if (version == 0x0600) {
      b += '\0';
      b += name.toLatin1();
    } else {
      b += name.toLatin1();
    }
    return rec(0x0085, b);
  };
  qsizetype size = globals.size() + 4;  // + EOF
  for (const auto& [name, body] : sheets) size += boundSheet(0, name).size();
  QByteArray out = globals;
  qsizetype pos = size;
  for (const auto& [name, body] : sheets) {
    out += boundSheet(static_cast<std::uint32_t>(pos), name);
    pos += body.size();
  }
  out += eof();
  for (const auto& [name, body] : sheets) out += body;
  return out;
}

QByteArray biff5Cp932() {
  const QByteArray globals = bof(0x0005, 0x0500) + rec(0x0042, u16(932));
  // "体重" and "ﾒﾓ" in CP932, and a lead byte cut off at the end.
  const QByteArray text = "\x91\xcc\x8f\x64 \xd2\xd3\x82";
  const QByteArray sheet = bof(0x0010, 0x0500) +
                           rec(0x0204, cell(0, 0, 0) + u16(static_cast<std::uint16_t>(text.size())) + text) +
                           rec(0x0203, cell(0, 1, 0) + f64(65.4)) + eof();
  return book(globals, {{QStringLiteral("St_Kumipo"), sheet}}, 0x0500);
}

QByteArray continuedStrings() {
  // Two shared strings; the second (UTF-16) goes on compressed after CONTINUE.
  QByteArray sst = u32(3) + u32(2) + u16(3) + '\0' + "abc" + u16(7) + '\x01' + u16(0x4F53) + u16(0x91CD);
  const QByteArray globals = bof(0x0005) + rec(0x00FC, sst) + rec(0x003C, QByteArray("\0kg ok", 6));
  const QByteArray sheet = bof(0x0010) + rec(0x00FD, cell(0, 0, 0) + u32(0)) + rec(0x00FD, cell(1, 0, 0) + u32(1)) +
                           rec(0x00FD, cell(2, 7, 0) + u32(1)) + eof();
  return book(globals, {{QStringLiteral("St_Kumipo"), sheet}});
}

QByteArray formulasAndKinds() {
  const QByteArray globals = bof(0x0005);
  const QByteArray formulaTail = u16(0) + u32(0) + u16(3) + QByteArray("\x1e\x01\x00", 3);  // flags, chn, "=1"
  QByteArray sheet = bof(0x0010);
  sheet += rec(0x007D, u16(0) + u16(0) + u16(12 * 256) + u16(15) + u16(0) + u16(0));
  sheet += rec(0x0006, cell(0, 0, 0) + f64(2.5) + formulaTail);
  sheet += rec(0x0006, cell(1, 0, 0) + QByteArray(6, '\0') + u16(0xFFFF) + formulaTail);
  sheet += rec(0x0207, wide(QStringLiteral("結果")));
  sheet += rec(0x0006, cell(2, 0, 0) + QByteArray("\x01\0\x01\0\0\0", 6) + u16(0xFFFF) + formulaTail);
  sheet += rec(0x0006, cell(3, 0, 0) + QByteArray("\x02\0\x2a\0\0\0", 6) + u16(0xFFFF) + formulaTail);
  sheet += rec(0x0205, cell(4, 0, 0) + "\x07\x01");
  sheet += rec(0x0205, cell(4, 1, 0) + QByteArray("\x01\x00", 2));
  sheet += rec(
      0x00BD, u16(5) + u16(1) + u16(0) + u32(0x00000A2) + u16(0) + u32(0x3FF00001) + u16(0) + u32(0xFFFFFFFE) + u16(3));
  sheet += rec(0x027E, cell(6, 2, 0) + u32((6543u << 2) | 3u));
  sheet += rec(0x0201, cell(7, 0, 0));
  sheet += rec(0x00BE, u16(7) + u16(1) + u16(0) + u16(0) + u16(2));
  sheet += bof(0x0020) + rec(0x0203, cell(0, 0, 0) + f64(1)) + eof();  // an embedded chart
  sheet += rec(0x0203, cell(8, 0, 0) + f64(-0.0));
  sheet += rec(0x0203, cell(0, 3, 0) + f64(7));  // out of order: merged at the end
  sheet += eof();
  return book(globals, {{QStringLiteral("Misc"), sheet}});
}

QByteArray dates1904() {
  QByteArray globals = bof(0x0005) + rec(0x0022, u16(1));
  auto format = [](std::uint16_t ifmt, const QByteArray& code) {
    return rec(0x041E, u16(ifmt) + u16(static_cast<std::uint16_t>(code.size())) + '\0' + code);
  };
  globals += format(164, "yyyy/mm/dd");
  globals += format(165, "\"d\"0;[h]");
  for (std::uint16_t ifmt : {0, 164, 14, 165, 58}) globals += rec(0x00E0, u16(0) + u16(ifmt) + QByteArray(16, '\0'));
  QByteArray sheet = bof(0x0010);
  sheet += rec(0x0203, cell(0, 0, 1) + f64(44000.25));
  sheet += rec(0x027E, cell(1, 0, 2) + u32((45000u << 2) | 2u));
  sheet += rec(0x0203, cell(2, 0, 3) + f64(12));
  sheet += rec(0x0203, cell(3, 0, 4) + f64(-1461.5));
  sheet += rec(0x0203, cell(4, 0, 9) + f64(3));  // an XF that does not exist
  sheet += eof();
  return book(globals, {{QStringLiteral("St_Kumipo"), sheet}});
}

QByteArray sheetsOutOfOrder() {
  QByteArray mark = u16(6) + '\0' + "Kumipo";
  mark += QByteArray(112 - mark.size(), ' ');
  const QByteArray globals = bof(0x0005) + rec(0x005C, mark);
  const QByteArray a = bof(0x0010) + rec(0x0203, cell(0, 0, 0) + f64(1)) + eof();
  const QByteArray b = bof(0x0010) + rec(0x0203, cell(0, 0, 0) + f64(2)) + eof();
  QByteArray stream = book(globals, {{QStringLiteral("First"), a}, {QStringLiteral("Second"), b}});
  // Swap the two positions: the sheet records now list the sheets backwards.
  const qsizetype p1 = stream.indexOf("First") - 8, p2 = stream.indexOf("Second") - 8;
  const QByteArray pos1 = stream.mid(p1, 4);
  stream.replace(p1, 4, stream.mid(p2, 4));
  stream.replace(p2, 4, pos1);
  return stream;
}

QByteArray richLabel() {
  // A LABEL with rich-text runs and an extension block after its characters.
  const QByteArray label = cell(0, 5, 0) + u16(4) + '\x0d' + u16(1) + u32(2) + u16(0x671D) + u16(0x98DF) + u16('\r') +
                           u16('\n') + u32(0x00010000) + "\x01\x02";
  const QByteArray sheet = bof(0x0010) + rec(0x0204, label) + eof();
  return book(bof(0x0005), {{QStringLiteral("St_Kumipo"), sheet}});
}

QByteArray password() { return bof(0x0005) + rec(0x002F, u16(1) + QByteArray(52, '\x5a')) + eof(); }

// ---- workbooks of our writer ---------------------------------------------

Sheet diarySheet() {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  s.columns = {{0, 0, 12 * 256}, {1, 4, 8 * 256}, {5, 6, 40 * 256}, {7, 7, 14 * 256}};
  return s;
}

Workbook emptyDiary() {
  Workbook b;
  b.sheets.push_back(diarySheet());
  return b;
}

Workbook smallDiary() {
  Workbook b;
  Sheet s = diarySheet();
  struct Row {
    double day, weight, fat;
    int in, out;
    const char *morning, *evening, *photo;
  } rows[] = {
      {46006, 65.4, 21.5, 0, 1, "朝はパン\r\n夜は鍋", "散歩 30 分", "20251214.bmp"},
      {46007, 65.15, 0, 2, 2, "", "ジョギング 😀", ""},
      {46009, 64.9, 20.75, 1, 0, "1/2", "", "20251217.jpg"},
  };
  int r = 0;
  for (const Row& row : rows) {
    s.setCell(r, 0, Value::date(row.day));
    s.setCell(r, 1, Value::num(row.weight));
    if (row.fat != 0) s.setCell(r, 2, Value::num(row.fat));
    s.setCell(r, 3, Value::num(row.in));
    s.setCell(r, 4, Value::num(row.out));
    s.setCell(r, 5, Value::str(QString::fromUtf8(row.morning)));
    s.setCell(r, 6, Value::str(QString::fromUtf8(row.evening)));
    s.setCell(r, 7, Value::str(QString::fromUtf8(row.photo)));
    ++r;
  }
  b.sheets.push_back(s);
  return b;
}

Workbook otherKinds() {
  Workbook b = smallDiary();
  Sheet s;
  s.name = QStringLiteral("メモ");
  s.setCell(0, 0, Value::boolean(true));
  s.setCell(0, 1, Value::error(0x07));
  s.setCell(1, 0, Value::num(-1.25));
  s.setCell(1, 1, Value::num(123456789012.0));
  s.setCell(2, 0, Value::date(2.5));
  s.setCell(3, 0, Value::str(QStringLiteral("Zürich")));
  s.setCell(65535, 255, Value::num(7));
  b.sheets.push_back(s);
  return b;
}

// ---- streams of other files ------------------------------------------------

QByteArray workbookStream(const QByteArray& file) {
  GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE);
  GError* err = nullptr;
  GsfInfile* ole = gsf_infile_msole_new(input, &err);
  QByteArray out;
  if (ole) {
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (stream) {
      out.resize(static_cast<qsizetype>(gsf_input_size(stream)));
      gsf_input_read(stream, static_cast<size_t>(out.size()), reinterpret_cast<guint8*>(out.data()));
      g_object_unref(stream);
    }
    g_object_unref(ole);
  }
  if (err) g_error_free(err);
  g_object_unref(input);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <seeds-dir> [other.xls ...]\n", argv[0]);
    return 2;
  }
  gsf_init();
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  dir.mkpath(QStringLiteral("fuzz_biff"));
  dir.mkpath(QStringLiteral("fuzz_workbook_file"));
  try {
    const std::pair<const char*, Workbook> ours[] = {
        {"ours_empty_diary", emptyDiary()}, {"ours_diary", smallDiary()}, {"ours_other_kinds", otherKinds()}};
    for (const auto& [name, wb] : ours) {
      save(dir.filePath(QStringLiteral("fuzz_workbook_file/%1.xls").arg(QLatin1String(name))), writeWorkbookBytes(wb));
      save(dir.filePath(QStringLiteral("fuzz_biff/%1.bin").arg(QLatin1String(name))), writeWorkbookStream(wb));
    }
  } catch (const kumipo::KumipoError& e) {
    std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    return 1;
  }
  const std::pair<const char*, QByteArray> made[] = {
      {"biff5_cp932", biff5Cp932()},
      {"continued_strings", continuedStrings()},
      {"formulas_and_kinds", formulasAndKinds()},
      {"dates_1904", dates1904()},
      {"sheets_out_of_order", sheetsOutOfOrder()},
      {"rich_label", richLabel()},
      {"password", password()},
  };
  for (const auto& [name, stream] : made)
    save(dir.filePath(QStringLiteral("fuzz_biff/%1.bin").arg(QLatin1String(name))), stream);

  for (int i = 2; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const QByteArray bytes = f.readAll();
    const QString base = QFileInfo(path).completeBaseName();
    save(dir.filePath(QStringLiteral("fuzz_workbook_file/%1.xls").arg(base)), bytes);
    const QByteArray stream = workbookStream(bytes);
    if (stream.isEmpty()) {
      std::fprintf(stderr, "no Workbook stream in %s\n", argv[i]);
      return 1;
    }
    save(dir.filePath(QStringLiteral("fuzz_biff/%1.bin").arg(base)), stream);
  }
  return 0;
}
