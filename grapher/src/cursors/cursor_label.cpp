// CursorLabel and CursorPointer: the cursor's name box above the plot and the pointers where
// its line meets the curves.
#include "cursors/cursor_support.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::VisibleSeries;

CursorLabel::CursorLabel(ChartCtrl& chart, Cursor& cursor)
    : TextShape(chart), cursor_(&cursor), activeBrush_(chart) {
  activeBrush_.SetColor(0xC0DCC0, 40);
  GetBrush().SetColor(0xE0FFFF, 40);
}

CursorLabel::~CursorLabel() = default;

CSize CursorLabel::CalcSize(Canvas& canvas, const std::wstring& text) const {
  CSize size = canvas.GetTextExtent(text, GetFont());
  size.cx += 2;
  size.cy += 2;
  return size;
}

CRect CursorLabel::CalcRect(Canvas& canvas, int x, const std::wstring& text) const {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  if (!IsVisible() || text.empty() || horizontal == nullptr) return CRect();
  const CSize s = CalcSize(canvas, text);
  CRect r;
  const int angle = GetFont().GetAngle();
  if (angle == 90 || angle == 270) {
    // Beside the line, centred on the middle of the plot's height.
    r.left = angle == 90 ? x + 2 : x - s.cx - 2;
    r.right = r.left + s.cx;
    const int middle = horizontal->GetPosAxis() - horizontal->GetGridLength() / 2;
    r.top = middle - s.cy / 2;
    r.bottom = r.top + s.cy;
    return r;
  }
  r.left = x - s.cx / 2;
  r.right = x + s.cx - s.cx / 2;
  r.bottom = horizontal->GetPosAxis() - horizontal->GetGridLength() - 1;
  r.top = r.bottom - s.cy;
  return r;
}

void CursorLabel::Draw(Canvas& canvas, int x, const std::wstring& text) {
  if (!IsVisible()) return;
  const CRect r = CalcRect(canvas, x, text);
  if (r.IsRectEmpty()) return;
  const bool active = GetChart().GetActiveCursor().get() == cursor_;
  canvas.Rectangle(r, GetPen(), active ? activeBrush_ : GetBrush());
  canvas.Text(r, Canvas::AlignCenter, text, GetFont());
}

bool CursorLabel::HitTest(Canvas& canvas, int x, const std::wstring& text, CPoint point) const {
  return IsVisible() && CalcRect(canvas, x, text).PtInRect(point);
}

// ---- pointer ----

CursorPointer::CursorPointer(ChartCtrl& chart, Cursor& cursor) : Shape(chart), cursor_(&cursor) {
  SetWidth(7);
  SetHeight(7);
  GetBrush().SetColor(0xFFFFFF, 80);
}

CursorPointer::~CursorPointer() = default;

void CursorPointer::Draw(Canvas& canvas, int px, int py) {
  const int w = GetWidth() / 2;
  const int h = GetHeight() / 2;
  const CRect r(px - w, py - h, px + w, py + h);
  if (style_ == Ellipse) {
    canvas.Ellipse(r, GetPen(), GetBrush());
  } else {
    canvas.Rectangle(r, GetPen(), GetBrush());
  }
  canvas.Line(px - w + 2, py, px + w - 2, py, GetPen());
  canvas.Line(px, py - h + 2, px, py + h - 2, GetPen());
}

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
    if (!InterpolationY(*s, x, y, -1, -1)) continue;
    DrawInRange(canvas, *s, s->ValueToScreen(x, y, s->GetZOrder()));
  }
}

void CursorPointer::Draw(Canvas& canvas, int index) {
  if (!IsVisible() || index < 0) return;
  const auto i = static_cast<unsigned>(index);
  for (Series* s : VisibleSeries(cursor_->GetCoord().GetHorizontalAxis().get())) {
    if (s->GetCurXValues()->GetSize() <= i || s->GetYValues().GetSize() <= i) continue;
    DrawInRange(canvas, *s, s->ValueToScreen(detail::CurX(*s, index), s->GetY(i), s->GetZOrder()));
  }
}

}  // namespace Quarn::Chart
