// The moves every band and harmonic cursor reports the same way, and the drag that carries them.
#include "cursors/cursor_moves.h"

#include <QCursor>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/dragger.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/plot_area.h"

namespace Quarn::Chart::detail {

// Sync runs before the notification, so a handler of NM_CHART_CURSOR_MOVED already sees the synced
// cursor; the repaint comes last.
void ReportCursorMove(Cursor& cursor, bool dragged) {
  cursor.Sync();
  ChartCtrl& chart = cursor.GetChart();
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, &cursor);
  if (dragged) {
    chart.Invalidate(false);
  } else {
    chart.InvalidateCursor();
  }
}

void DragMarkerVertically(Cursor& cursor, CPoint current) {
  ChartCtrl& chart = cursor.GetChart();
  // The cursor's own diagram sets the bottom limit when it has one; otherwise the chart's left
  // axis does.
  const Axis& left = cursor.GetDiagram() != nullptr ? cursor.GetDiagram()->GetAxes().GetLeftAxis()
                                                    : chart.GetLeftAxis();
  CursorMarker& marker = cursor.GetMarker();
  const int bottom = left.GetPosMinimum();
  // The box keeps the grab offset between its top and the pointer. If its lower edge would pass
  // the axis' minimum pixel, it is pinned there: with bottom 400, height 20, offset 5 and the
  // pointer at 390, the edge is at 405 > 400, so top becomes 380 instead of 385.
  int top = current.y - marker.GetYOffset();
  if (current.y + marker.GetHeight() - marker.GetYOffset() > bottom)
    top = bottom - marker.GetHeight();
  marker.SetTop(top);
  chart.Invalidate(false);
}

void RunCursorDrag(Cursor& cursor, CPoint point, const std::function<void(CPoint, CPoint)>& step) {
  // Empty when no shared pointer owns the cursor; otherwise it holds the cursor until this
  // function returns, which covers the whole modal drag.
  const boost::shared_ptr<Cursor> keep = cursor.weak_from_this().lock();
  ChartCtrl& chart = cursor.GetChart();
  // A chart that is not on screen gets no mouse input to end a drag with: the click alone moves.
  if (!chart.IsWindow() || !chart.isVisible()) {
    step(point, point);
    return;
  }
  Dragger(chart).StartDragging(point, step, false);
}

Canvas& MeasuringCanvas() {
  // One canvas serves all callers. It gets a 1×1 recording surface only once, on first use, and
  // later calls return the same object.
  static Canvas canvas;
  if (!canvas.IsInitialized()) canvas.InitRecording(CRect(0, 0, 1, 1));
  return canvas;
}

bool ShowMouseCursor(Cursor& cursor, Qt::CursorShape shape) {
  cursor.GetChart().setCursor(QCursor(shape));
  return true;
}

Segment FullHeightLine(const Cursor& cursor, double x) {
  const AxisCoord& coord = cursor.GetCoord();
  // In 3D the line runs along the depth at the minimum Y; in 2D it is a single pixel column.
  if (cursor.GetChart().GetAspect().IsView3D()) {
    const double y = coord.PointMinY();
    return {coord.Position(x, y, coord.PointMinZ()), coord.Position(x, y, coord.PointMaxZ())};
  }
  const int px = coord.PositionX(x);
  return {CPoint(px, coord.PositionMinY()), CPoint(px, coord.PositionMaxY() - 1)};
}

}  // namespace Quarn::Chart::detail
