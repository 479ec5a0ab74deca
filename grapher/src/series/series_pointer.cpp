// SeriesPointer: boxes on the points of a series.
#include "quarn/chart/series_pointer.h"

#include "quarn/chart/canvas.h"
#include "quarn/chart/series.h"

namespace Quarn::Chart {

SeriesPointer::SeriesPointer(ChartCtrl& chart, Series& series) : Shape(chart), series_(&series) {
  GetBrush().SetARGB(0xFFFFFFFFu);
  SetWidth(7);
  SetHeight(7);
}

SeriesPointer::~SeriesPointer() = default;

void SeriesPointer::DrawPoint(Canvas& canvas, CPoint p, CSize half, const ChartBrush& brush) {
  canvas.Rectangle(p.x - half.cx, p.y - half.cy, p.x + half.cx, p.y + half.cy, GetPen(), brush);
}

void SeriesPointer::DrawPoint(Canvas& canvas, CPoint p, CSize half, ARGB argb) {
  GetBrush().SetARGB(argb);
  DrawPoint(canvas, p, half, GetBrush());
}

void SeriesPointer::OnDraw(Canvas& canvas) {
  const unsigned int n = series_->GetSize();
  if (!IsVisible() || n == 0) return;
  const CRect r = GetRect();
  const CSize half(r.right / 2, r.bottom / 2);
  if (series_->IsColorEachPoint()) {
    for (unsigned int i = 0; i < n; ++i) {
      DrawPoint(canvas, series_->ValueToScreen(i), half, series_->GetValueARGB(i) | 0xFF000000u);
    }
    return;
  }
  GetBrush().SetARGB(series_->GetARGB());
  // Every draw starts afresh: a box kept from the previous draw would hide the first point of
  // this one (a one-point series would lose its box on every second repaint).
  bool any = false;
  for (unsigned int i = 0; i < n; ++i) {
    const CPoint p = series_->ValueToScreen(i);
    const CRect box(p.x - half.cx, p.y - half.cy, p.x + half.cx, p.y + half.cy);
    if (!allowOverlap_ && any) {
      const bool clear = box.right < lastDrawn_.left || box.left > lastDrawn_.right ||
                         box.bottom < lastDrawn_.top || box.top > lastDrawn_.bottom;
      if (!clear) continue;
    }
    DrawPoint(canvas, p, half, GetBrush());
    lastDrawn_ = box;
    any = true;
  }
}

}  // namespace Quarn::Chart
