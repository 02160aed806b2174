#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "graph/scale.h"

// The captions of the graph's axes as plain values: where each stands and
// what it reads. The axis views make one label of each.
namespace kumipo::graph {

// Which axis a tick belongs to, and so its colour: date captions are black,
// weight captions take the weight line's colour, body-fat captions the
// body-fat line's.
enum class TickAxis { Date, Weight, Fat };

struct Tick {
  TickAxis axis = TickAxis::Date;
  int position = 0;  // x on the date axis, y (down from the top) on a value axis
  QString caption;
  bool operator==(const Tick&) const = default;
};

// The date captions of the range start..end on a date axis `width` pixels
// wide, left to right. The spacing follows the number of day slots: every day
// up to 31, every 7th day up to 90, then the 1st and 15th, the months, every
// other month, January and July, the years. Caption i stands at the x of slot
// i counted from 0 (the points of that day lie one slot further right).
std::vector<Tick> dateTicks(double start, double end, int width);

// The caption of a date in a date-axis mode (0 to 6), or nothing.
std::optional<QString> dateCaption(int mode, double date);

// The captions of a value axis from its lower to its upper limit, from the
// bottom up. The axis is walked in steps of 0.1 (by repeated addition, as a
// person counting would drift) and a value is captioned when its rounded text
// falls on the spacing of the range: every 0.2 up to a range of 2, then 0.5,
// 1, 2, 5, 10, and for weight 20 and 50. An empty or reversed range, or one
// wider than 10,000, has no captions.
std::vector<Tick> valueTicks(TickAxis axis, const ValueScale& scale);

// The caption of a value in a value-axis mode (0 to 8; 7 and 8 weight only),
// or nothing.
std::optional<QString> valueCaption(TickAxis axis, int mode, double value);

}  // namespace kumipo::graph
