// CursorPointer: the pointers where a cursor's line meets the curves.
#include "quarn/chart/cursor_pointer.h"

#include <algorithm>

#include "cursors/cursor_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/series.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::VisibleSeries;

CursorPointer::CursorPointer(ChartCtrl& chart, Cursor& cursor) : Shape(chart), cursor_(&cursor) {
  // The default size is 7×7 pixels.
  SetWidth(7);
  SetHeight(7);
  GetBrush().SetColor(0xFFFFFF, 80);
}

CursorPointer::~CursorPointer() = default;

void CursorPointer::Draw(Canvas& canvas, int px, int py) {
  // The halves use integer division: 7 gives 3, so the shape spans px−3 to px+3.
  const int w = GetWidth() / 2;
  const int h = GetHeight() / 2;
  const CRect r(px - w, py - h, px + w, py + h);
  if (style_ == Ellipse) {
    canvas.Ellipse(r, GetPen(), GetBrush());
  } else {
    canvas.Rectangle(r, GetPen(), GetBrush());
  }
  // The cross is inset two pixels from each edge: with a half width of 3 it runs from px−1 to
  // px+1.
  canvas.Line(px - w + 2, py, px + w - 2, py, GetPen());
  canvas.Line(px, py - h + 2, px, py + h - 2, GetPen());
}

// Draws only when the screen y lies within the vertical axis' pixel span, whichever end is larger.
// A series without a vertical axis gets no pointer.
void CursorPointer::DrawInRange(Canvas& canvas, const Series& series, CPoint p) {
  const Axis* vertical = series.GetVerticalAxis().get();
  if (vertical == nullptr) return;
  const int lo = std::min(vertical->GetPosMaximum(), vertical->GetPosMinimum());
  const int hi = std::max(vertical->GetPosMaximum(), vertical->GetPosMinimum());
  if (p.y >= lo && p.y <= hi) Draw(canvas, p.x, p.y);
}

void CursorPointer::Draw(Canvas& canvas, double x) {
  if (!IsVisible()) return;
  for (Series* s : VisibleSeries(cursor_->GetCoord().GetHorizontalAxis().get())) {
    double y = 0.0;
    // Series that cannot be interpolated at x get no pointer.
    if (!InterpolationY(*s, x, y, -1, -1)) continue;
    DrawInRange(canvas, *s, s->ValueToScreen(x, y, s->GetZOrder()));
  }
}

void CursorPointer::Draw(Canvas& canvas, int index) {
  // A negative index draws nothing. Series whose X or Y list is too short for the index are
  // skipped.
  if (!IsVisible() || index < 0) return;
  const auto i = static_cast<unsigned>(index);
  for (Series* s : VisibleSeries(cursor_->GetCoord().GetHorizontalAxis().get())) {
    if (s->GetCurXValues()->GetSize() <= i || s->GetYValues().GetSize() <= i) continue;
    DrawInRange(canvas, *s, s->ValueToScreen(detail::CurX(*s, index), s->GetY(i), s->GetZOrder()));
  }
}

}  // namespace Quarn::Chart
