// Legend: the list of series names beside the plot.
#include "quarn/chart/legend.h"

namespace Quarn::Chart {

Legend::Legend(ChartCtrl& chart) : Shape(chart) {}
Legend::~Legend() = default;
void Legend::OnMeasureItem(Canvas&, CRect&, CRect) {}
void Legend::OnDraw(Canvas&) {}
bool Legend::HitTest(CPoint point) const {
  return IsVisible() && GetWidth() > 0 && GetHeight() > 0 && GetRect().PtInRect(point);
}
bool Legend::OnClick(CPoint) { return false; }
bool Legend::OnSetCursor(CPoint) { return false; }
void Legend::FilterWndMessage(const ChartMessage&) {}

}  // namespace Quarn::Chart
