#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "core/cell.h"
#include "core/day_number.h"

namespace kumipo::model {

// Calorie level of a day: the item index of the entry tab's radio groups.
enum class Level : int { Low = 0, Normal = 1, High = 2 };

// The words a level is shown and exported as, by its number.
inline constexpr std::array<const char16_t*, 3> kLevelWords{u"少ない", u"ふつう", u"多い"};
// The word of a level (another value as its number).
QString levelWord(Level level);
// The level a word stands for; nothing for any other text.
std::optional<Level> levelOfWord(QStringView word);

// "YYYYMMDD.bmp": the name of a day's photo in the picture folder.
QString photoFileName(DayNumber day);

// The eight cells of a diary row (date, weight, body fat, intake level,
// expenditure level, intake comment, expenditure comment, photo name).
using RowCells = std::array<Cell, 8>;

// One day of the diary, typed. Weight and body fat are empty when the cell is
// empty; a 0 read from a workbook written elsewhere is kept as 0 (it means
// "not measured" to every reader that computes with it).
struct DayRecord {
  DayNumber day = 0;
  std::optional<double> weight;  // kg
  std::optional<double> fat;     // percent
  Level calIn = Level::Normal;
  Level calOut = Level::Normal;
  QString commentIn, commentOut;
  QString photoName;  // "YYYYMMDD.bmp", empty when the day has no photo

  // The row's cells as the workbook held them, kept only for a row that is
  // not in the plain form this program writes (a date cell without a time of
  // day in A, a number or nothing in B and C, a level 0..2 in D and E, text or
  // nothing in F to H): a weight typed as words, a date with a time of day, a
  // level of 1.5. Readers that show or convert a cell see exactly what was
  // stored; the typed fields above hold the nearest values.
  std::shared_ptr<const RowCells> storedCells;

  // The record of a row of cells: plain rows keep only the typed fields.
  static DayRecord fromCells(const RowCells& cells);
  // Column 1..8 (A..H) as the workbook holds it.
  Cell cell(int column) const;
  // True when column A holds a calendar day (not a text that is no date).
  bool hasDay() const;

  bool operator==(const DayRecord& other) const;
};

// The level a level cell stands for: 0, 1 or 2 (a number rounded to the
// nearest, halves to even; an empty cell reads as 0); anything else, a text
// that is no whole number included, stands for Normal.
Level levelOfCell(const Cell& cell);

}  // namespace kumipo::model
