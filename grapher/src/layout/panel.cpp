// Panel: the chart's background box.
#include "quarn/chart/panel.h"

#include "quarn/chart/canvas.h"

namespace Quarn::Chart {

Panel::Panel(ChartCtrl& chart) : Shape(chart) {}
Panel::~Panel() = default;

void Panel::Clip(CRect&) const {}

void Panel::Draw(Canvas& canvas, const CRect& rect) {
  if (!IsVisible() || IsTransparent()) return;
  canvas.Fill(rect, GetColor());
}

}  // namespace Quarn::Chart
