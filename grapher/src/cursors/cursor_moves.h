#pragma once
// What the cursor kinds share when they move: reporting a move, the vertical drag of a value box,
// the modal drag that keeps its cursor alive, mouse-cursor shapes and the lines they draw.
#include <Qt>
#include <functional>

#include "quarn/chart/cursor.h"

namespace Quarn::Chart::detail {

// Linked cursors follow, the parent hears of the move, and the chart repaints: the whole chart
// after a drag step, the cursor layer after a key.
void ReportCursorMove(Cursor& cursor, bool dragged);

// Moves the value box to the pointer's row, never below the bottom of the plot (the left axis of
// the cursor's diagram, or of the chart), and repaints; nothing else follows.
void DragMarkerVertically(Cursor& cursor, CPoint current);

// Runs the chart's modal drag from `point`, calling `step` (start, current) at once and on every
// move (on a chart that is not shown, only at once). The cursor is kept alive for the drag's
// length when a shared pointer holds it, so a cursor removed from its chart while it is dragged
// does not die under the callback.
void RunCursorDrag(Cursor& cursor, CPoint point, const std::function<void(CPoint, CPoint)>& step);

// Shows the mouse cursor shape over the chart; true.
bool ShowMouseCursor(Cursor& cursor, Qt::CursorShape shape);

// The screen ends of a full-height line at horizontal value x: in 2D from the vertical minimum to
// the top of the plot less one pixel, in 3D along the floor from the front to the back. The
// first point is the bottom (front) end, the second the upper end.
struct Segment {
  CPoint from, to;
};
Segment FullHeightLine(const Cursor& cursor, double x);

// A surface that only measures text, for hit tests outside painting.
Canvas& MeasuringCanvas();

// Whether v lies inside [a, b] (inclusive); NaN does not.
inline bool Inside(double v, double a, double b) {
  return v >= a && v <= b;
}

// The largest double difference that counts as no move.
inline constexpr double kNoMove = 2.220446049250313e-16;

}  // namespace Quarn::Chart::detail
