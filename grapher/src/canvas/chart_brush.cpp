// ChartBrush: attribute setters and the two brush objects the canvas fills with (the pattern brush
// in the opaque colour, the solid brush in the ARGB colour), each cached on its own.
#include "quarn/chart/chart_brush.h"

#include <QBrush>

namespace Quarn::Chart {

// Every constructor turns the COLORREF into ARGB through ColorRefToARGB and binds the gradient to
// the same chart.
ChartBrush::ChartBrush(ChartCtrl& chart) : ChartBase(chart), gradient_(chart) {}
ChartBrush::ChartBrush(ChartCtrl& chart, COLORREF color)
    : ChartBase(chart), argb_(ColorRefToARGB(color)), gradient_(chart) {}
ChartBrush::ChartBrush(ChartCtrl& chart, COLORREF color, bool visible)
    : ChartBase(chart), visible_(visible), argb_(ColorRefToARGB(color)), gradient_(chart) {}
ChartBrush::ChartBrush(ChartCtrl& chart, bool visible)
    : ChartBase(chart), visible_(visible), gradient_(chart) {}

// The cached brush objects are not copied: the copy starts without them, so its first CreateBrush
// or CreateBrushp builds its own.
ChartBrush::ChartBrush(const ChartBrush& other)
    : ChartBase(other),
      visible_(other.visible_),
      style_(other.style_),
      argb_(other.argb_),
      gradient_(other.gradient_) {}

// Marking stale makes the next CreateBrush and CreateBrushp rebuild from the assigned attributes;
// self-assignment changes nothing.
ChartBrush& ChartBrush::operator=(const ChartBrush& other) {
  if (this != &other) {
    ChartBase::operator=(other);
    visible_ = other.visible_;
    style_ = other.style_;
    argb_ = other.argb_;
    gradient_ = other.gradient_;
    MarkStale();
  }
  return *this;
}

ChartBrush::~ChartBrush() = default;

void ChartBrush::SetColor(COLORREF color) {
  argb_ = ColorRefToARGB(color);
  MarkStale();
}

// The transparency becomes the alpha of the new colour, replacing whatever alpha ColorRefToARGB
// gave.
void ChartBrush::SetColor(COLORREF color, int transparency) {
  argb_ = WithAlpha(ColorRefToARGB(color), TransparencyToAlpha(transparency));
  MarkStale();
}

void ChartBrush::SetARGB(ARGB argb) {
  argb_ = argb;
  MarkStale();
}

// Marks stale only when the alpha actually changes, whereas SetColor and SetARGB mark stale on
// every call.
void ChartBrush::SetTransparency(int transparency) {
  const ARGB argb = WithAlpha(argb_, TransparencyToAlpha(transparency));
  if (argb != argb_) {
    argb_ = argb;
    MarkStale();
  }
}

void ChartBrush::SetStyle(Style style) {
  if (style_ != style) {
    style_ = style;
    MarkStale();
  }
}

void ChartBrush::SetVisible(bool visible) {
  if (visible_ != visible) {
    visible_ = visible;
    MarkStale();
  }
}

// Sets style and colour in one step and leaves visibility as it was.
void ChartBrush::SetBrush(Style style, COLORREF color, int transparency) {
  style_ = style;
  argb_ = ColorRefToARGB(color);
  argb_ = WithAlpha(argb_, TransparencyToAlpha(transparency));
  MarkStale();
}

// The pattern brush always uses the colour at full alpha; Solid maps to a solid pattern and
// Hatched to horizontal lines, while any other style or an invisible brush gives no brush. It is
// rebuilt only when stale or not yet built, and the returned reference holds until the next
// rebuild or Reset.
const QBrush& ChartBrush::CreateBrush() const {
  if (staleGdi_ || !brush_) {
    Qt::BrushStyle pattern = Qt::NoBrush;
    if (visible_) {
      switch (style_) {
        case Solid:
          pattern = Qt::SolidPattern;
          break;
        case Hatched:
          pattern = Qt::HorPattern;
          break;
        default:
          pattern = Qt::NoBrush;
          break;
      }
    }
    brush_ = std::make_unique<QBrush>(QColor::fromRgb(WithAlpha(argb_, 255)), pattern);
    staleGdi_ = false;
  }
  return *brush_;
}

// The ARGB brush is always a solid pattern and ignores the style; an invisible brush keeps its
// colour with alpha 0, so it fills with nothing that shows.
const QBrush& ChartBrush::CreateBrushp() const {
  if (staleGdip_ || !brushp_) {
    brushp_ = std::make_unique<QBrush>(QColor::fromRgba(visible_ ? argb_ : WithAlpha(argb_, 0)),
                                       Qt::SolidPattern);
    staleGdip_ = false;
  }
  return *brushp_;
}

// Drops both cached brushes, so the next Create call rebuilds whichever one it returns.
void ChartBrush::Reset() {
  brush_.reset();
  brushp_.reset();
  MarkStale();
}

}  // namespace Quarn::Chart
