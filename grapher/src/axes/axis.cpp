// Axis and its kinds: range, pixel span, registered series and the hooks of the chart's passes.
#include "quarn/chart/axis.h"

#include <algorithm>
#include <cmath>

#include "quarn/chart/pixel.h"

namespace Quarn::Chart {

Axis::Axis(ChartCtrl& chart, Axes* axes, bool horizontal, bool secondary)
    : ChartBase(chart), horizontal_(horizontal), secondary_(secondary), axes_(axes) {}
Axis::~Axis() = default;

void Axis::CalcResolution() {}
void Axis::CalcTickIncrement() {}
void Axis::OnClipMargin(Canvas&, const CRect&, CRect&) {}
void Axis::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void Axis::OnDraw(Canvas&) {}
void Axis::OnClick(CPoint) {}
void Axis::OnDoubleClick(CPoint) {}
bool Axis::OnSetCursor(CPoint) { return false; }
void Axis::ResetContext() {
  autoMin_ = autoMax_ = true;
  series_.clear();
}

void Axis::RegisterSeries(Series* series) {
  if (series != nullptr && std::find(series_.begin(), series_.end(), series) == series_.end()) {
    series_.push_back(series);
  }
}

void Axis::UnregisterSeries(Series* series) {
  series_.erase(std::remove(series_.begin(), series_.end(), series), series_.end());
}

void Axis::SetMinMax(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  autoMin_ = autoMax_ = false;
}

void Axis::Sync() {}

int Axis::ValueToScreen(double value) const {
  if (!std::isfinite(value)) return 0;
  const double span = maximum_ - minimum_;
  if (span == 0.0) return GetPosMinimum();
  const double a = GetPosMinimum();
  const double b = GetPosMaximum();
  return SaturateToPixel(std::round(a + (value - minimum_) * (b - a) / span));
}

double Axis::ScreenToValue(int pixel) const {
  const double a = GetPosMinimum();
  const double b = GetPosMaximum();
  if (a == b) return minimum_;
  return minimum_ + (pixel - a) * (maximum_ - minimum_) / (b - a);
}

LeftAxis::LeftAxis(ChartCtrl& chart, Axes* axes) : Axis(chart, axes, false, false) {}
LeftAxis::~LeftAxis() = default;

DepthAxis::DepthAxis(ChartCtrl& chart, Axes* axes, bool secondary) : Axis(chart, axes, false, secondary) {
  SetDepthAxis(true);
}
DepthAxis::~DepthAxis() = default;
CPoint DepthAxis::ValueToOffset(double) const { return CPoint(); }

ColorAxis::ColorAxis(ChartCtrl& chart, Axes* axes) : Axis(chart, axes, false, true) {}
ColorAxis::~ColorAxis() = default;

}  // namespace Quarn::Chart
