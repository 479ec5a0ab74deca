// SeriesMarks: the value marks of a series, drawn by the series kinds that show them.
#include "quarn/chart/series_marks.h"

#include "quarn/chart/canvas.h"
#include "quarn/chart/series.h"

namespace Quarn::Chart {

SeriesMarks::SeriesMarks(ChartCtrl& chart, Series& series)
    : ChartBase(chart),
      pen_(chart),
      brush_(chart, RGB(0xFF, 0xFF, 0xE0)),
      font_(chart),
      arrow_(chart, RGB(0xFF, 0xFF, 0xFF)),
      series_(&series) {}

SeriesMarks::~SeriesMarks() = default;

// The text uses color_ unless fontSeriesColor_ is set; then it takes the value colour in per-point
// mode (all-ones past the colours), else the series colour.
COLORREF SeriesMarks::TextColor(int index) const {
  if (!fontSeriesColor_) return color_;
  if (series_->IsColorEachPoint()) return series_->GetValueColor(static_cast<unsigned int>(index));
  return series_->GetColor();
}

void SeriesMarks::DrawItem(Canvas& canvas, int index, CPoint p) {
  if (!visible_) return;
  const std::wstring text = series_->GetFormat().ToValueString(
      series_->GetYValues()[static_cast<unsigned int>(index)], false, false);
  const CSize extent = canvas.GetTextExtent(text, font_);
  // The box sits centred on the arrow's upper end, so the arrow from the point stays visible.
  const int top = p.y - arrowLength_;
  // Example: text 40×14 at point (100,200) with an arrow length of 10 gives top 190 and a box of
  // 80..120 × 183..197, inflated to 76..124 × 182..198.
  CRect box(p.x - extent.cx / 2, top - extent.cy / 2, p.x + extent.cx / 2, top + extent.cy / 2);
  box.InflateRect(4, 1);
  canvas.Line(p.x, top, p.x, p.y, arrow_);
  font_.SetColor(TextColor(index));
  canvas.Rectangle(box, pen_, brush_);
  canvas.Text(box, Canvas::AlignCenter, text, font_);
}

void SeriesMarks::DrawItem(Canvas& canvas, int index, CPoint p, int fontHeight, int dx, int dy,
                           const ChartBrush& brush) {
  if (!visible_) return;
  const double value = series_->GetYValues()[static_cast<unsigned int>(index)];
  // A zero value draws no mark unless showZero_ is set.
  if (value == 0.0 && !showZero_) return;
  // A sized copy, so font_ keeps its height and colour for other marks.
  ChartFont font(font_, fontHeight);
  const std::wstring text = series_->GetFormat().ToValueString(value, false, false);
  const CSize extent = canvas.GetTextExtent(text, font);
  // The box's top edge sits dy below the point rather than being centred on it.
  CRect box(p.x + dx - extent.cx / 2, p.y + dy, p.x + extent.cx / 2, p.y + extent.cy - 2);
  box.InflateRect(4, 0);
  font.SetColor(TextColor(index));
  canvas.Rectangle(box, pen_, brush);
  canvas.Text(box, Canvas::AlignCenter, text, font);
}

}  // namespace Quarn::Chart
