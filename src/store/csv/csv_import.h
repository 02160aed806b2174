#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/day_record.h"

namespace kumipo::csv {

// The largest file an import reads.
inline constexpr qint64 kMaxImportBytes = 50LL * 1024 * 1024;

enum class Encoding { Utf8, Utf8WithBom, Cp932 };

// The layouts an import recognises from the content.
enum class Layout {
  Kumipo,           // our own export: 日付,体重,... in any order
  TrackerColumns,   // DATE, TIME and type columns (WEIGHT, BODY_FAT, COMMENT)
  TrackerDateTime,  // dateTime, weight, fat
  DateHeaderText,   // "#Date..." then "<ISO date-time> <weight>" lines
  Generic,          // date, weight[, ...] separated by , ; or tab
};

QString encodingName(Encoding encoding);
QString layoutName(Layout layout);

// The fields of a record that one line gives.
enum Field : unsigned {
  kWeight = 1u << 0,
  kFat = 1u << 1,
  kCalIn = 1u << 2,
  kCalOut = 1u << 3,
  kCommentIn = 1u << 4,
  kCommentOut = 1u << 5,
  kPhoto = 1u << 6,
};

// One reading of the file: its day, the time of day when the line has one,
// and the fields it gives (the others in values are left at their defaults).
struct Reading {
  int line = 0;         // physical line where the record starts, from 1
  int timeOfDay = -1;   // seconds after midnight; -1 when the line has no time
  unsigned fields = 0;  // Field bits
  model::DayRecord values;
};

struct RefusedLine {
  int line = 0;
  QString reason;

  bool operator==(const RefusedLine&) const = default;
};

struct ParseLimits {
  int maxTextLength = 32767;  // longest comment a diary cell holds
};

// A file read for import. When refusal is not empty the whole file is refused
// with that text and nothing else is filled in.
struct ParsedFile {
  QString refusal;
  Encoding encoding = Encoding::Utf8;
  Layout layout = Layout::Generic;
  std::vector<Reading> readings;
  std::vector<RefusedLine> refused;
  int linesWithoutValues = 0;  // lines of another program's layout giving no field we keep
};

// The message of a file larger than kMaxImportBytes.
QString tooLargeMessage();

// Detects the encoding (UTF-8 with or without a byte-order mark, else CP932)
// and the layout, and reads every line.
ParsedFile parseCsv(const QByteArray& bytes, const ParseLimits& limits = {});

// A day the diary and the file both hold, with different values.
struct DifferingDay {
  std::size_t diaryIndex = 0;  // index into the diary records
  model::DayRecord diary;
  model::DayRecord file;  // the diary's record with the file's fields laid over it
};

struct LeftOutDay {
  DayNumber day = 0;
  int count = 0;  // readings of the day not taken

  bool operator==(const LeftOutDay&) const = default;
};

// What an import would do to the diary, for the preview.
struct ImportPlan {
  Encoding encoding = Encoding::Utf8;
  Layout layout = Layout::Generic;
  std::vector<model::DayRecord> newDays;  // in day order
  std::vector<model::DayRecord> identical;
  std::vector<DifferingDay> differing;
  std::vector<RefusedLine> refused;
  std::vector<LeftOutDay> leftOut;
  int leftOutTotal = 0;
  int linesWithoutValues = 0;
  bool overCapacity = false;  // more new days than the diary has rows free
};

// Takes the earliest reading of each day and compares it with the diary.
// Fields the file does not give stay as the diary has them for an existing
// day, and empty (levels ふつう) for a new one. freeRows is how many records
// the diary can still take.
ImportPlan planImport(const ParsedFile& file, std::span<const model::DayRecord> diary, std::size_t freeRows);

enum class OnConflict { Keep, Replace };

// One record the import writes: over the diary record at diaryIndex, or as a
// new day when diaryIndex is empty.
struct RecordChange {
  std::optional<std::size_t> diaryIndex;
  model::DayRecord record;
};
std::vector<RecordChange> importChanges(const ImportPlan& plan, OnConflict onConflict);

// The diary after the import, in day order.
std::vector<model::DayRecord> applyImport(std::span<const model::DayRecord> diary, const ImportPlan& plan,
                                          OnConflict onConflict);

}  // namespace kumipo::csv
