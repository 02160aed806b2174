// An exported file read by an independent CSV reader (Perl's Text::CSV): the
// Japanese text, quotes and line breaks inside fields come through intact.

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/file_ops.h"
#include "store/csv/csv_export.h"

namespace kumipo::csv {
namespace {

// Text::CSV with binary => 1 accepts line breaks and non-ASCII characters inside fields, and
// auto_diag => 2 makes a parse error end the script, so bad CSV shows up as a non-zero exit code.
// The byte order mark is cut from the first cell because it would otherwise be part of the first
// column's name. JSON carries the rows back, so line breaks within fields survive the trip.
const char kReader[] = R"perl(
use strict; use warnings; use Text::CSV; use JSON::PP;
my $csv = Text::CSV->new({ binary => 1, auto_diag => 2 });
open my $fh, '<:encoding(UTF-8)', $ARGV[0] or die "open: $!";
my @rows;
while (my $row = $csv->getline($fh)) { push @rows, $row; }
$csv->eof or $csv->error_diag();
$rows[0][0] =~ s/^\x{FEFF}// if @rows;
print JSON::PP->new->utf8->canonical->encode(\@rows);
)perl";

TEST(CsvIndependentReader, ReadsOurExportWithJapaneseTextIntact) {
  const QString perl = QStandardPaths::findExecutable(QStringLiteral("perl"));
  if (perl.isEmpty()) GTEST_SKIP() << "perl is not installed";

  // The intake comment holds a comma, quotes and a CR LF, so it survives only if the field is
  // quoted and its quotes are doubled. calOut is left at its default, which must be exported as
  // ふつう.
  model::DayRecord a;
  a.day = dayNumberFromDate(QDate(2024, 1, 5));
  a.weight = 65.4;
  a.fat = 22.5;
  a.calIn = model::Level::High;
  a.commentIn = QStringLiteral("朝：「パン」, \"牛乳\"\r\n夜：鍋（白菜）");
  a.commentOut = QStringLiteral("散歩 ３０分");
  a.photoName = QStringLiteral("20240105.bmp");
  // No weight, fat, comment or photo here: each must come out as an empty cell, not as 0 and not
  // as a missing column.
  model::DayRecord b;
  b.day = a.day + 1;
  b.calOut = model::Level::Low;
  const model::DayRecord records[] = {a, b};

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("diary.csv"));
  platform::writeFileAtomic(path, exportCsv(records));

  QProcess p;
  p.start(perl, {QStringLiteral("-e"), QString::fromUtf8(kReader), path});
  // False on a timeout as well as on a failed start, so a hanging script cannot block the run for
  // more than 60 seconds.
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << " (`make deps` installs Text::CSV)";
  const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();

  // Splitting the header at its commas gives the right cells as long as no column name contains
  // one.
  const QStringList expected[] = {
      exportHeader().split(u','),
      {QStringLiteral("2024/01/05"), QStringLiteral("65.4"), QStringLiteral("22.5"), QStringLiteral("多い"),
       QStringLiteral("ふつう"), a.commentIn, a.commentOut, a.photoName},
      {QStringLiteral("2024/01/06"), QString(), QString(), QStringLiteral("ふつう"), QStringLiteral("少ない"),
       QString(), QString(), QString()},
  };
  // The line break inside the first comment must not count as a row. The loop below indexes both
  // lists, so the size is asserted first.
  ASSERT_EQ(rows.size(), 3);
  for (int r = 0; r < 3; ++r) {
    QStringList got;
    for (const auto& v : rows[r].toArray()) got << v.toString();
    EXPECT_EQ(got, expected[r]) << "row " << r << ": " << got.join(u'|').toStdString();
  }
}

}  // namespace
}  // namespace kumipo::csv
