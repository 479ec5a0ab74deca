// ChartPen and the axis pens: attribute setters that mark the cached pen stale only when a value
// changes, and the pen object the canvas draws with.
#include "quarn/chart/chart_pen.h"

#include <QPen>

namespace Quarn::Chart {

ChartPen::ChartPen(ChartCtrl& chart) : ChartBase(chart) {}
ChartPen::ChartPen(ChartCtrl& chart, COLORREF color)
    : ChartBase(chart), argb_(ColorRefToARGB(color)) {}
ChartPen::ChartPen(ChartCtrl& chart, COLORREF color, bool visible)
    : ChartBase(chart), visible_(visible), argb_(ColorRefToARGB(color)) {}
ChartPen::ChartPen(ChartCtrl& chart, bool visible) : ChartBase(chart), visible_(visible) {}

ChartPen::ChartPen(const ChartPen& other)
    : ChartBase(other),
      visible_(other.visible_),
      style_(other.style_),
      width_(other.width_),
      argb_(other.argb_) {}

ChartPen& ChartPen::operator=(const ChartPen& other) {
  if (this != &other) {
    ChartBase::operator=(other);
    visible_ = other.visible_;
    style_ = other.style_;
    width_ = other.width_;
    argb_ = other.argb_;
    MarkStale();
  }
  return *this;
}

ChartPen::~ChartPen() = default;

void ChartPen::SetColor(COLORREF color) {
  SetARGB(ColorRefToARGB(color));
}

void ChartPen::SetColor(COLORREF color, int transparency) {
  argb_ = WithAlpha(ColorRefToARGB(color), TransparencyToAlpha(transparency));
  MarkStale();
}

void ChartPen::SetARGB(ARGB argb) {
  if (argb_ != argb) {
    argb_ = argb;
    MarkStale();
  }
}

void ChartPen::SetTransparency(int transparency) {
  SetARGB(WithAlpha(argb_, TransparencyToAlpha(transparency)));
}

void ChartPen::SetStyle(Style style) {
  if (style_ != style) {
    style_ = style;
    MarkStale();
  }
}

void ChartPen::SetWidth(float width) {
  if (width_ != width) {
    width_ = width;
    MarkStale();
  }
}

void ChartPen::SetVisible(bool visible) {
  if (visible_ != visible) {
    visible_ = visible;
    MarkStale();
  }
}

void ChartPen::SetPen(Style style, float width, COLORREF color) {
  style_ = style;
  width_ = width;
  argb_ = ColorRefToARGB(color);
  MarkStale();
}

const QPen& ChartPen::CreatePenp() const {
  if (stale_ || !pen_) {
    const ARGB argb = visible_ ? argb_ : WithAlpha(argb_, 0);
    auto pen = std::make_unique<QPen>(QColor::fromRgba(argb));
    pen->setWidthF(static_cast<qreal>(width_));
    // Widths are device pixels whatever transform a painter carries.
    pen->setCosmetic(true);
    pen->setJoinStyle(Qt::RoundJoin);
    // A thin line covers both of its end pixels; a wide one ends at its end points instead of
    // reaching half a width beyond them.
    pen->setCapStyle(width_ <= 1.0f ? Qt::SquareCap : Qt::FlatCap);
    if (style_ == Dash) {
      pen->setDashPattern({7, 3, 7, 3});
    } else if (style_ == ShortDash) {
      pen->setDashPattern({3, 2, 3, 2});
    } else {
      pen->setStyle(Qt::SolidLine);
    }
    pen_ = std::move(pen);
    stale_ = false;
  }
  return *pen_;
}

void ChartPen::Reset() {
  pen_.reset();
  stale_ = true;
}

AxisPen::AxisPen(ChartCtrl& chart) : ChartPen(chart) {
  SetWidth(2.0f);
}

AxisTickPen::AxisTickPen(ChartCtrl& chart) : ChartPen(chart, COLORREF{0x000000}) {}

AxisGridPen::AxisGridPen(ChartCtrl& chart) : ChartPen(chart, RGB(0x80, 0x80, 0x80)) {
  SetStyle(ShortDash);
}

}  // namespace Quarn::Chart
