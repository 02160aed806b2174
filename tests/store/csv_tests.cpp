// The CSV file forms: export, our own and the older layouts and encodings an
// import reads, the lines it refuses, and the plan of an import against the
// diary.

#include <gtest/gtest.h>
#include <iconv.h>

#include <QDate>

#include "apply_import.h"
#include "model/import_plan.h"
#include "store/csv/csv_export.h"
#include "store/imports/import_file.h"
#include "test_support.h"

namespace kumipo::csv {
namespace {

using imports::ReadFile;
using model::DayRecord;
using model::ImportPlan;
using model::LeftOutDay;
using model::Level;
using model::OnConflict;
using model::RefusedLine;
using testing::applyImport;
using ParsedFile = ReadFile;

// The text limit is a parameter so that a test can lower it: with 10, a comment of 12 characters
// is refused.
ReadFile parseCsv(const QByteArray& bytes, int maxTextLength = 32767) {
  return imports::readImportBytes(bytes, imports::ReadLimits{maxTextLength});
}

// The plan of a file read in kilograms against diary, with the file's refused lines.
ImportPlan planImport(const ReadFile& file, std::span<const DayRecord> diary, std::size_t freeRows) {
  // model::planImport is given only the readings, so the lines the parser refused have to be
  // carried into the plan afterwards. The qualified name picks the model's function and not this
  // helper.
  ImportPlan plan = model::planImport(file.readings, {model::WeightUnit::Kg, std::nullopt}, diary, freeRows);
  plan.refused = file.refused;
  return plan;
}

// The exact texts the reader reports as layout and encoding; a change of wording there has to be
// repeated here.
const QString kOwn = QStringLiteral("クミポのCSV");
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kUtf8Bom = QStringLiteral("UTF-8（BOM付き）");
const QString kCp932 = QStringLiteral("シフトJIS（CP932）");

DayNumber d(int y, int m, int day) { return dayNumberFromDate(QDate(y, m, day)); }

QByteArray toCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open("CP932", "UTF-8");
  // A CP932 character takes at most two bytes and a UTF-8 one at least one, so twice the UTF-8
  // size is room enough. 日, for example, goes from three bytes to two.
  QByteArray out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* o = out.data();
  size_t inLeft = static_cast<size_t>(utf8.size()), outLeft = static_cast<size_t>(out.size());
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // iconv counts outLeft down as it writes, so what remains is the unused tail. Without the cut
  // the sample would end in zero bytes.
  out.resize(out.size() - static_cast<qsizetype>(outLeft));
  return out;
}

// Whatever a test leaves out is an absent value, a normal level or an empty text. Records are
// compared whole, so an expected record also checks that the import left those fields unset.
DayRecord rec(DayNumber day, std::optional<double> w, std::optional<double> f = std::nullopt, Level in = Level::Normal,
              Level out = Level::Normal, QString ci = {}, QString co = {}, QString photo = {}) {
  DayRecord r;
  r.day = day;
  r.weight = w;
  r.fat = f;
  r.calIn = in;
  r.calOut = out;
  r.commentIn = std::move(ci);
  r.commentOut = std::move(co);
  r.photoName = std::move(photo);
  return r;
}

// The records of a file read against an empty diary.
std::vector<DayRecord> importedAlone(const ParsedFile& file) {
  // With an empty diary every day read is new, so nothing can conflict and Keep has no influence
  // on the result. The large number of free rows keeps the samples within capacity.
  return applyImport({}, planImport(file, {}, 100000), OnConflict::Keep);
}

TEST(CsvExport, WritesTheDocumentedForm) {
  const DayRecord records[] = {
      rec(d(2024, 1, 5), 65.4, 22, Level::Low, Level::High, QStringLiteral("朝、\"パン\"\r\n夜：鍋"), {},
          QStringLiteral("20240105.bmp")),
      rec(d(2024, 1, 6), std::nullopt, 21.75),
  };
  // Compared byte for byte: the byte order mark, CR LF after every row, and quotes doubled inside
  // a quoted field. 22 is written without decimals and 21.75 keeps both of its own. A missing
  // weight is an empty cell, while a normal level is spelled out.
  const QByteArray expected =
      "\xEF\xBB\xBF"
      "日付,体重,体脂肪率,摂取カロリー,消費カロリー,コメント(摂取),コメント(消費),写真\r\n"
      "2024/01/05,65.4,22,少ない,多い,\"朝、\"\"パン\"\"\r\n夜：鍋\",,20240105.bmp\r\n"
      "2024/01/06,,21.75,ふつう,ふつう,,,\r\n";
  EXPECT_EQ(exportCsv(records), expected);
}

TEST(CsvRoundTrip, EveryFieldComesBack) {
  // Each record carries something easily lost: a comma, quotes at both ends of a text, a comment
  // ending in a line break, an empty line in the middle, spaces at the edges, a text that looks
  // like a formula. The last one has body fat 0, which must not come back as absent, unlike the
  // two records that have none.
  const std::vector<DayRecord> records = {
      rec(d(2023, 12, 31), 80.25, 30.5, Level::Low, Level::Low, QStringLiteral("a,b"), QStringLiteral("\"q\""),
          QStringLiteral("20231231.bmp")),
      rec(d(2024, 1, 1), 79.9, std::nullopt, Level::High, Level::Normal,
          QStringLiteral("一行目\r\n\"二行目\", 三行目\r\n"), QStringLiteral("歩いた\r\n\r\n走った")),
      rec(d(2024, 2, 29), std::nullopt, std::nullopt, Level::Normal, Level::High, {}, QStringLiteral(" 空白 ")),
      rec(d(2024, 3, 1), 0.1, 0, Level::Normal, Level::Normal, QStringLiteral("=1+1"), {}, {}),
  };
  const ParsedFile file = parseCsv(exportCsv(records));
  // Asserted and not just expected, because a refused file has no readings and every check after
  // it would fail with a less useful message.
  ASSERT_TRUE(file.refusal.isEmpty()) << file.refusal.toStdString();
  EXPECT_EQ(file.layout, kOwn);
  EXPECT_EQ(file.encoding, kUtf8Bom);
  EXPECT_TRUE(file.refused.empty());
  EXPECT_EQ(importedAlone(file), records);

  // Saved again by a spreadsheet program: CP932, LF line ends, dates without
  // leading zeros, "65.0" for 65.
  const QString edited = QStringLiteral(
      "日付,体重,体脂肪率,摂取カロリー,消費カロリー,コメント(摂取),コメント(消費),写真\n"
      "2024/1/5,65.0,,多い,少ない,\"朝\n昼\",,\n");
  // The line break inside the comment goes in as LF and is expected back as CR LF. The comparison
  // is of whole records, so the empty body fat, comment and photo cells must also read as absent.
  const ParsedFile cp932 = parseCsv(toCp932(edited));
  EXPECT_EQ(cp932.encoding, kCp932);
  EXPECT_EQ(importedAlone(cp932), std::vector<DayRecord>{rec(d(2024, 1, 5), 65, std::nullopt, Level::High, Level::Low,
                                                             QStringLiteral("朝\r\n昼"))});
}

// One case per layout and encoding: the records read against an empty diary.
TEST(CsvImport, ReadsEveryLayout) {
  // In this POSIX notation JST-9 means nine hours ahead of UTC. The #Date case depends on it:
  // 2024-01-06T23:59:59Z is 08:59:59 on the 7th in Japan, so that reading belongs to 7 January.
  // Without a fixed zone the result would vary with the computer.
  const testing::ScopedTimeZone japan("JST-9");
  // Columns that a file lacks, or cells it leaves empty, show in the expected records as absent
  // values and normal levels. Times never appear in a record: they serve only to find the day.
  const struct {
    const char* what;
    QByteArray bytes;
    QString layout;
    QString encoding;
    std::vector<DayRecord> records;
  } cases[] = {
      {"our own columns in another order, no BOM",
       "写真,日付,体重\r\n20240105.bmp,2024/01/05,65.4\r\n,2024-01-06,\r\n",
       kOwn,
       kUtf8,
       {rec(d(2024, 1, 5), 65.4, {}, Level::Normal, Level::Normal, {}, {}, QStringLiteral("20240105.bmp")),
        rec(d(2024, 1, 6), std::nullopt)}},
      {"tracker columns, any case and order, extra columns ignored",
       "weight,Date,COMMENT,time,WATER,body_fat\n"
       "65.4,2024-01-05,\"朝, 空腹\",07:30,55,22.1\n"
       "64.9,2024-01-06,,21:05:09,,\n",
       QStringLiteral("openScale（DATE, TIME, …）"),
       kUtf8,
       {rec(d(2024, 1, 5), 65.4, 22.1, Level::Normal, Level::Normal, QStringLiteral("朝, 空腹")),
        rec(d(2024, 1, 6), 64.9)}},
      {"tracker dateTime column",
       "dateTime,weight,fat\n2024-01-05 07:30,65.4,22.1\n2024-01-06 08:00,64.8,\n",
       QStringLiteral("openScale（dateTime, weight, fat）"),
       kUtf8,
       {rec(d(2024, 1, 5), 65.4, 22.1), rec(d(2024, 1, 6), 64.8)}},
      {"#Date text, its zones moved to the computer's (Japan's here)",
       "#Date Weight\n2024-01-05T07:30:00+09:00 65.4\n# note\n2024-01-06T23:59:59Z 64,9\n",
       QStringLiteral("trale（#Date のテキスト）"),
       kUtf8,
       {rec(d(2024, 1, 5), 65.4), rec(d(2024, 1, 7), 64.9)}},
      {"generic, semicolons, decimal comma, dd.MM.yyyy, a header",
       "Datum;Gewicht\n05.01.2024;65,4\n6.1.2024;64\n",
       QStringLiteral("日付と体重の表"),
       kUtf8,
       {rec(d(2024, 1, 5), 65.4), rec(d(2024, 1, 6), 64)}},
      {"generic, tabs, ISO date-times",
       "2024-01-05T07:30:00\t65,4\tx\r\n2024-01-06T07:30\t64.5\r\n",
       QStringLiteral("日付と体重の表"),
       kUtf8,
       {rec(d(2024, 1, 5), 65.4), rec(d(2024, 1, 6), 64.5)}},
      {"generic, commas, slashes, BOM",
       "\xEF\xBB\xBF"
       "2024/01/05,65.4\r\n",
       QStringLiteral("日付と体重の表"),
       kUtf8Bom,
       {rec(d(2024, 1, 5), 65.4)}},
      {"our own header in CP932",
       toCp932(QStringLiteral("日付,体重,コメント(消費)\r\n2024/01/05,65.4,散歩\r\n")),
       kOwn,
       kCp932,
       {rec(d(2024, 1, 5), 65.4, {}, Level::Normal, Level::Normal, {}, QStringLiteral("散歩"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedFile file = parseCsv(c.bytes);
    ASSERT_TRUE(file.refusal.isEmpty()) << file.refusal.toStdString();
    EXPECT_EQ(file.layout, c.layout);
    EXPECT_EQ(file.encoding, c.encoding);
    // A refused line would otherwise show only as a missing record; this reports its number and
    // the reason given for it.
    for (const RefusedLine& r : file.refused) ADD_FAILURE() << r.line << ": " << r.reason.toStdString();
    EXPECT_EQ(importedAlone(file), c.records);
  }
}

TEST(CsvImport, RefusesWholeFiles) {
  // One byte over the limit, the smallest file that must be refused for its size.
  QByteArray huge(imports::kMaxTextBytes + 1, 'a');
  // The binary sample states its length of 8 because its zero bytes would otherwise end the string
  // after four. The messages are fragments, so the full text may change around them.
  const struct {
    const char* what;
    QByteArray bytes;
    QString message;
  } cases[] = {
      {"binary", QByteArray("\xD0\xCF\x11\xE0\0\0\0\0", 8), QStringLiteral("テキストファイルではありません")},
      {"neither UTF-8 nor CP932", "2024/01/05,\x81\x20\xFF\n", QStringLiteral("テキストファイルではありません")},
      {"empty", "", QStringLiteral("形式は読み込めません")},
      {"no date in the first two lines", "name,weight\nbob,65\n", QStringLiteral("#Date")},
      {"too large", huge, QStringLiteral("50 MB")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedFile file = parseCsv(c.bytes);
    EXPECT_TRUE(file.refusal.contains(c.message)) << file.refusal.toStdString();
    // A refusal is for the whole file: no reading may be left over for a caller to import by
    // mistake.
    EXPECT_TRUE(file.readings.empty());
  }
}

TEST(CsvImport, RefusesBadLinesWithTheirNumberAndReason) {
  const QByteArray bytes =
      "日付,体重,体脂肪率,摂取カロリー,写真,コメント(摂取)\r\n"
      "2024/01/05,65.4,20,多い,,ok\r\n"               // 2 taken
      "2024/02/30,65.4,20,多い,,\r\n"                 // 3 no such day
      "2024/01/06,-1,20,多い,,\r\n"                   // 4 negative weight
      "2024/01/07,65,120,多い,,\r\n"                  // 5 body fat over 100
      "2024/01/08,65,20,大盛り,,\r\n"                 // 6 unknown level
      "2024/01/09,65,20,多い,../../x.bmp,\r\n"        // 7 not the day's photo
      "2024/01/10,65,20\r\n"                          // 8 too few fields
      "2024/01/11,65,20,多い,,\"two\r\nlines\"x\r\n"  // 9 text after a quote (spans 9-10)
      "2024/01/12,65,20,多い,,0123456789ab\r\n"       // 11 comment too long
      "2024/01/13,65,20,多い,,\"never closed\r\n";    // 12
  const ParsedFile file = parseCsv(bytes, 10);
  ASSERT_TRUE(file.refusal.isEmpty());
  ASSERT_EQ(file.readings.size(), 1u);
  EXPECT_EQ(file.readings[0].values.commentIn, QStringLiteral("ok"));
  // Each fragment shows that the reason names the offending value, the number of fields found or
  // the limit. For the photo it names the file the day would accept, 20240109.bmp for 9 January.
  const std::vector<std::pair<int, QString>> expected = {
      {3, QStringLiteral("日付「2024/02/30」")}, {4, QStringLiteral("体重「-1」")},
      {5, QStringLiteral("体脂肪率「120」")},    {6, QStringLiteral("大盛り")},
      {7, QStringLiteral("20240109.bmp")},       {8, QStringLiteral("欄の数 3")},
      {9, QStringLiteral("囲んだ欄の後に文字")}, {11, QStringLiteral("10 文字")},
      {12, QStringLiteral("閉じていません")},
  };
  // The refusals must also come in file order, since the loop compares them by position.
  ASSERT_EQ(file.refused.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(file.refused[i].line, expected[i].first);
    EXPECT_TRUE(file.refused[i].reason.contains(expected[i].second)) << file.refused[i].reason.toStdString();
  }
}

// Three consecutive days for the plans to meet: the first with every field filled, the others
// without comments or photos. The diary is const, so a test that needs a variation changes a copy.
class CsvPlan : public ::testing::Test {
 protected:
  const std::vector<DayRecord> diary = {
      rec(d(2024, 1, 1), 70, 25, Level::Low, Level::High, QStringLiteral("元日\r\nおせち"), QStringLiteral("初詣"),
          QStringLiteral("20240101.bmp")),
      rec(d(2024, 1, 2), 69.5, 24.8),
      rec(d(2024, 1, 3), 69.1),
  };
};

TEST_F(CsvPlan, SortsDaysIntoNewIdenticalAndDifferingAndAppliesBothWays) {
  // Weight only: body fat, levels, comments and photo stay as the diary has them.
  const ParsedFile file = parseCsv(
      "date;weight\n"
      "2024-01-01T09:00;70,0\n"  // identical
      "2024-01-02T21:00;69,0\n"  // a later reading of the day, left out
      "2024-01-02T07:00;68,8\n"  // differs
      "2024-01-02T12:00;68,9\n"  // left out
      "2024-01-05;67\n"          // new
      "2024-01-04;bad\n");
  // Of several readings of one day the earliest by time is taken, wherever it stands in the file.
  // For 2 January that is 68.8 at 07:00, although 21:00 comes first; the other two are counted as
  // left out.
  const ImportPlan plan = planImport(file, diary, 10);
  EXPECT_EQ(file.layout, QStringLiteral("日付と体重の表"));
  ASSERT_EQ(plan.identical.size(), 1u);
  // Only the columns present in the file are compared. The weight 70 agrees, so the day is
  // identical in spite of the comments and the photo the file says nothing about.
  EXPECT_EQ(plan.identical[0], diary[0]);
  ASSERT_EQ(plan.differing.size(), 1u);
  EXPECT_EQ(plan.differing[0].diaryIndex, 1u);
  EXPECT_EQ(plan.differing[0].diary, diary[1]);
  // The file's side of a difference is already merged: 68.8 from the file, and body fat 24.8 from
  // the diary because the file has no such column.
  EXPECT_EQ(plan.differing[0].file, rec(d(2024, 1, 2), 68.8, 24.8));
  EXPECT_EQ(plan.newDays, std::vector<DayRecord>{rec(d(2024, 1, 5), 67)});
  EXPECT_EQ(plan.leftOut, (std::vector<LeftOutDay>{{d(2024, 1, 2), 2}}));
  EXPECT_EQ(plan.leftOutTotal, 2);
  ASSERT_EQ(plan.refused.size(), 1u);
  EXPECT_EQ(plan.refused[0].line, 7);
  EXPECT_FALSE(plan.overCapacity);

  std::vector<DayRecord> kept = diary;
  kept.push_back(rec(d(2024, 1, 5), 67));
  // Keep adds the new day and leaves 2 January at 69.5. Replace adds it too and changes that
  // weight to 68.8, with the body fat still in place.
  EXPECT_EQ(applyImport(diary, plan, OnConflict::Keep), kept);
  std::vector<DayRecord> replaced = kept;
  replaced[1].weight = 68.8;
  EXPECT_EQ(applyImport(diary, plan, OnConflict::Replace), replaced);
}

TEST_F(CsvPlan, OurOwnFileReplacesEveryField) {
  // An empty cell of our own file is an empty value; the diary's comment with
  // LF line breaks equals the file's CR LF one.
  std::vector<DayRecord> lf = diary;
  lf[0].commentIn = QStringLiteral("元日\nおせち");
  std::vector<DayRecord> file = diary;
  // The diary has 24.8 here and our own file an empty cell. Unlike a missing column, this is a
  // difference, and the file's side of it must have no body fat.
  file[1].fat.reset();
  // With no free rows at all, the plan still fits as long as it only replaces days that exist.
  const ImportPlan plan = planImport(parseCsv(exportCsv(file)), lf, 0);
  EXPECT_EQ(plan.identical.size(), 2u);
  ASSERT_EQ(plan.differing.size(), 1u);
  EXPECT_EQ(plan.differing[0].file, file[1]);
  EXPECT_TRUE(plan.newDays.empty());
  EXPECT_FALSE(plan.overCapacity);  // no new day needs a row
}

TEST_F(CsvPlan, MoreNewDaysThanFreeRowsIsOverCapacity) {
  // 3 January is in the diary and needs no row, so only two of the three days are new: they fit
  // into two free rows but not into one.
  const ParsedFile file = parseCsv("2024/01/03,69\n2024/01/04,68\n2024/01/05,67\n");
  EXPECT_FALSE(planImport(file, diary, 2).overCapacity);
  EXPECT_TRUE(planImport(file, diary, 1).overCapacity);
}

}  // namespace
}  // namespace kumipo::csv
