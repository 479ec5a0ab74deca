// CursorLabel: the cursor's name box above the plot, highlighted while its cursor is active.
#include "quarn/chart/cursor_label.h"

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

CursorLabel::CursorLabel(ChartCtrl& chart, Cursor& cursor)
    : TextShape(chart), cursor_(&cursor), activeBrush_(chart) {
  // The active brush replaces the normal one while this label's cursor is the chart's active
  // cursor.
  activeBrush_.SetColor(0xC0DCC0, 40);
  GetBrush().SetColor(0xE0FFFF, 40);
}

CursorLabel::~CursorLabel() = default;

CSize CursorLabel::CalcSize(Canvas& canvas, const std::wstring& text) const {
  CSize size = canvas.GetTextExtent(text, GetFont());
  // Adds a 1 px margin on each side of the text.
  size.cx += 2;
  size.cy += 2;
  return size;
}

CRect CursorLabel::CalcRect(Canvas& canvas, int x, const std::wstring& text) const {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  // Returns an empty rectangle when the label is hidden, the text is empty or no horizontal axis
  // is bound. Draw skips such a rectangle, and HitTest finds no point in it.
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
  // Centred on x, with an odd width's extra pixel on the right. For example, cx = 9 gives left x -
  // 4 and right x + 5. The bottom edge sits 1 px above the top of the grid.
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
  // Pointer comparison with the chart's active cursor picks the highlight brush.
  const bool active = GetChart().GetActiveCursor().get() == cursor_;
  canvas.Rectangle(r, GetPen(), active ? activeBrush_ : GetBrush());
  canvas.Text(r, Canvas::AlignCenter, text, GetFont());
}

bool CursorLabel::HitTest(Canvas& canvas, int x, const std::wstring& text, CPoint point) const {
  return IsVisible() && CalcRect(canvas, x, text).PtInRect(point);
}

}  // namespace Quarn::Chart
