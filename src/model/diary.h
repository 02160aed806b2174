#pragma once

#include <optional>
#include <vector>

#include "model/day_record.h"

namespace kumipo::model {

// How the start-up load of the diary ended. A save may add rows only when the
// diary was loaded: a failed or full load must never let a save overwrite the
// rows the sheet holds.
enum class DiaryStatus { NotLoaded, Loaded, LoadFailed, Full };

// Why an operation cannot run on a diary the start-up could not load: "日記の
// データを読み込めなかったため、" what "。", then a line that names the
// workbook at workbookPath and asks for a fresh start. what is the refusal,
// such as "保存できません".
QString diaryNotLoadedMessage(const QString& what, const QString& workbookPath);

// The diary: its records in the order of the workbook's rows (record i is
// sheet row i + 1). After every save the rows are in ascending date order, so
// the last record is the newest; a workbook written elsewhere may hold them in
// any order, and every reader takes them as they come.
class Diary {
 public:
  Diary() = default;
  explicit Diary(std::vector<DayRecord> records) : records_(std::move(records)) {}

  const std::vector<DayRecord>& records() const { return records_; }
  int size() const { return static_cast<int>(records_.size()); }
  bool isEmpty() const { return records_.empty(); }
  const DayRecord& operator[](int index) const { return records_[static_cast<std::size_t>(index)]; }
  const DayRecord& newest() const { return records_.back(); }

  // The sheet row below the last record: 0 for an empty diary, else size() + 1.
  int lastRow() const { return records_.empty() ? 0 : size() + 1; }

  // The first record of day: a date or number in column A matches by its
  // whole day, a text by being the day's "YYYY/MM/DD" text.
  std::optional<int> indexOf(DayNumber day) const;
  // The records whose day lies in first..last (both included), in sheet
  // order; records without a calendar day are left out.
  std::vector<const DayRecord*> between(DayNumber first, DayNumber last) const;

  // Makes record index record; records of empty cells fill any rows
  // between the last record and it.
  void put(int index, DayRecord record);

  bool operator==(const Diary& other) const = default;

 private:
  std::vector<DayRecord> records_;
};

}  // namespace kumipo::model

namespace kumipo {
using model::DiaryStatus;
}  // namespace kumipo
