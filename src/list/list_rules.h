#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "core/cell.h"

// The rules of the record list that need no widget: level words, the photo
// fit, the comment wrap and the reading of a record's date.
namespace kumipo::list {

// Pixel sizes of the list.
inline constexpr int PicRowHeight = 123;  // a photo drawn at full height, and its row
inline constexpr int PicColWidth = 220;   // the photo column, and the widest photo
inline constexpr int LineHeight = 16;     // a one-line row; each inserted line adds this
inline constexpr int HeaderRowHeight = 20;
inline constexpr int WrapBaseHeight = 20;  // a wrapped comment of one line

// The word of a calorie level as the diary stores it: "0" little, "1"
// standard, anything else (the empty text included) many.
QString calorieWord(const QString& level);

enum class Level { Little = 0, Stand = 1, Many = 2 };
Level calorieLevel(const QString& level);

// How a photo of the given pixel size is drawn in the photo column.
// state 0: size is the width at full row height (123); state 1: size is the
// height at full column width (220); state -1: nothing to draw.
struct PictureFit {
  int size = 0;
  int state = -1;
  // The drawn rectangle's size (empty for state -1).
  QSize drawn() const;
  // The height the row needs: 123, the drawn height (at least 17), or one line.
  int rowHeight() const;
};
PictureFit fitPicture(const QSize& pixels);

// A comment broken into lines no wider than width, and its row height:
// 20 for one line and 16 more for every further line. The text's own line
// breaks (CR LF, CR or LF) stay and end a line; each break inserted for
// width is CR LF. Lines are cut between characters as the user sees them,
// never inside a surrogate pair or a combining sequence, and every line holds
// at least one character. advance gives the drawn width of one character;
// a piece is as wide as the rounded sum of its characters' advances.
struct Wrapped {
  QString text;
  int height = WrapBaseHeight;
};
Wrapped wrapText(const QString& text, int width, const std::function<qreal(QStringView)>& advance);

// The day of a record's date cell: a date cell gives its day, any other cell
// must hold date text. Raises ConversionError with the cell's text otherwise.
double recordDay(const Cell& cell);

}  // namespace kumipo::list
