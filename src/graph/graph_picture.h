#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "graph/graph_inputs.h"
#include "service/diary_state.h"

class QPainter;

// The graph drawn again with a painter, at any resolution: for a picture of
// the graph (copied or saved) and for the printed report. It follows the same
// rules as the graph on screen (the same series, scales, captions, goal and
// trend lines, calorie bars) in the window's coordinates, so a painter that
// scales draws every line, square and caption sharp at its own resolution.
namespace kumipo::graph {

// How the graph is dressed: as on screen (the window's sky blue, the axis
// pictures and the chosen background), or plain on white for paper.
enum class GraphLook { Screen, Paper };

// The area the graph takes in the window, from the value axis to the
// calorie labels: 866 x 391 units.
QRect graphPictureRect();

// Paints the graph of state for the inputs (limits, range, background) into
// the rectangle graphPictureRect() of the painter's coordinates. Raises
// ConversionError when a limit text or a diary cell cannot be converted, as
// the redraw does.
void paintGraph(QPainter& painter, const service::DiaryState& state, const GraphInputs& in, GraphLook look);

// The graph as a picture of graphPictureRect()'s size times scale, drawn at
// that size (its device pixel ratio is scale).
QImage graphPicture(const service::DiaryState& state, const GraphInputs& in, qreal scale);

}  // namespace kumipo::graph
