// Panel: the chart's background box and its margins.
#include "quarn/chart/panel.h"

#include "quarn/chart/chart_ctrl.h"
#include "system_colors.h"

namespace Quarn::Chart {

Panel::Panel(ChartCtrl& chart) : Shape(chart) {
  // Left and top margins are stored as the shape's own left and top, starting at 2; the right and
  // bottom margins have their own fields.
  SetTop(2);
  SetLeft(2);
  GetPen().SetVisible(false);
  SetColor(detail::ButtonFaceColor(), 0);
}

Panel::~Panel() = default;

void Panel::SetMarginTop(int margin) {
  SetTop(margin);
  GetChart().Invalidate(true);
}

void Panel::SetMarginLeft(int margin) {
  SetLeft(margin);
  GetChart().Invalidate(true);
}

void Panel::SetMarginRight(int margin) {
  marginRight_ = margin;
  GetChart().Invalidate(true);
}

void Panel::SetMarginBottom(int margin) {
  marginBottom_ = margin;
  GetChart().Invalidate(true);
}

void Panel::SetMarginUnits(MarginUnits units) {
  units_ = units;
  GetChart().Invalidate(true);
}

void Panel::Clip(CRect& rect) const {
  switch (units_) {
    case Pixels:
      // Pixels: each margin is cut from its side of the rectangle.
      rect.SetRect(rect.left + GetLeft(), rect.top + GetTop(), rect.right - marginRight_,
                   rect.bottom - marginBottom_);
      break;
    case Percent: {
      // Products first, in 64 bits so that large margins cannot overflow.
      const long long w = rect.Width();
      const long long h = rect.Height();
      // Percent: each margin is that share of the rectangle's width or height. Example: width 400
      // with a left margin of 10 moves left by 40 pixels. Any other unit value leaves the
      // rectangle unchanged.
      rect.SetRect(rect.left + static_cast<int>(w * GetLeft() / 100),
                   rect.top + static_cast<int>(h * GetTop() / 100),
                   rect.right - static_cast<int>(w * marginRight_ / 100),
                   rect.bottom - static_cast<int>(h * marginBottom_ / 100));
      break;
    }
    default:
      break;
  }
}

}  // namespace Quarn::Chart
