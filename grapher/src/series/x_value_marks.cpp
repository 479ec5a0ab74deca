// XValueMarks: marks with the X value beside them at about evenly spaced values of a 2D line.
#include "quarn/chart/x_value_marks.h"

#include "quarn/chart/canvas.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

XValueMarks::XValueMarks(Line2dSeries& series)
    : pen_(series.GetChart()),
      brush_(series.GetChart()),
      brush2_(series.GetChart(), COLORREF{0xFFFFFF}),
      font_(series.GetChart()),
      series_(&series) {}

XValueMarks::~XValueMarks() = default;

unsigned int XValueMarks::CalcIndexInterval() const {
  const unsigned int k = series_->GetSize() / markCount_;
  return k < 1 ? 1 : k;
}

void XValueMarks::OnDraw(Canvas& canvas) {
  const unsigned int n = series_->GetSize();
  if (!visible_ || n == 0 || markCount_ == 0) return;
  const unsigned int k = CalcIndexInterval();
  pen_.SetColor(color_);
  brush_.SetColor(color_);
  // The last value carries no mark: the line ends there.
  for (unsigned int i = 0; i < n - 1; i += k) {
    DrawMark(canvas, i);
    if (n - 1 - i <= k) break;
  }
}

void XValueMarks::DrawMark(Canvas& canvas, unsigned int index) {
  // Const lists: an X or second Y list assigned shorter than Y reads 0, not past its end.
  const Line2dSeries& series = *series_;
  const double s = series.IsRotationDirDifferent() ? -1.0 : 1.0;
  const CPoint p = series.ValueToScreen(s * series.GetYValues()[index], series.GetY2Values()[index],
                                        series.GetZOrder());
  DrawPoint(canvas, p, SquareMark);
  DrawLabel(canvas, p, series.GetXValues()[index]);
}

void XValueMarks::DrawPoint(Canvas& canvas, CPoint p, ValueType type) {
  const CRect box(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
  switch (type) {
    case RoundMark:
      canvas.Ellipse(box, pen_, brush_);
      break;
    case HollowRoundMark:
      canvas.Ellipse(box, pen_, brush2_);
      break;
    case SquareMark:
      canvas.Rectangle(box, pen_, brush2_);
      break;
    default:
      break;
  }
}

void XValueMarks::DrawLabel(Canvas& canvas, CPoint p, double x) {
  const std::wstring text = series_->GetFormat().ToValueString(x, false, false);
  const CSize extent = canvas.GetTextExtent(text, font_);
  CRect box(p.x + 5, p.y - extent.cy / 2, p.x + 5 + extent.cx, p.y + extent.cy / 2);
  box.InflateRect(4, 1);
  font_.SetColor(color_);
  canvas.Text(box, Canvas::AlignCenter, text, font_);
}

}  // namespace Quarn::Chart
