#include "model/diary.h"

#include <cmath>

#include "core/date_text.h"

namespace kumipo::model {

void Diary::put(int index, DayRecord record) {
  const auto at = static_cast<std::size_t>(index);
  while (records_.size() <= at) records_.push_back(DayRecord::fromCells({}));
  records_[at] = std::move(record);
}

std::optional<int> Diary::indexOf(DayNumber day) const {
  QString dayText;  // formed only when a row holds its date as text
  for (int i = 0; i < size(); ++i) {
    const DayRecord& r = records_[static_cast<std::size_t>(i)];
    if (!r.storedCells) {
      if (r.day == day) return i;
      continue;
    }
    const Cell& date = (*r.storedCells)[0];
    if (date.isDate() || date.isNumber()) {
      if (std::floor(date.value()) == static_cast<double>(day)) return i;
    } else if (date.isText()) {
      if (dayText.isEmpty()) dayText = formatDateText(day);
      if (date.textValue() == dayText) return i;
    }
  }
  return std::nullopt;
}

std::vector<const DayRecord*> Diary::between(DayNumber first, DayNumber last) const {
  std::vector<const DayRecord*> out;
  for (const DayRecord& r : records_) {
    if (r.day >= first && r.day <= last && r.hasDay()) out.push_back(&r);
  }
  return out;
}

QString diaryNotLoadedMessage(const QString& what, const QString& workbookPath) {
  return QStringLiteral(
             "日記のデータを読み込めなかったため、%1。\r\nブック \"%2\" を確かめてから、起動し直してください。")
      .arg(what, workbookPath);
}

}  // namespace kumipo::model
