// LeftAxis: the automatic range from what the series show inside the bottom axis' window, and
// the separate display with one band per visible series.
#include "quarn/chart/left_axis.h"

#include <quarn/math/statistics.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/scaled_series.h"
#include "quarn/chart/theme.h"
#include "quarn/chart/value_list.h"

namespace Quarn::Chart {

using AxisScale::DefinitelyBelow;
using AxisScale::NearlyEqual;

LeftAxis::LeftAxis(ChartCtrl& chart, Axes* axes) : Axis(chart, axes, false, false) {}
LeftAxis::~LeftAxis() = default;

// The range is windowed when an end is automatic and either the bottom axis is fixed or an
// xMin_/xMax_ is set; 0 means unset for those. Only then do the series' values inside the bottom
// window decide the automatic ends. Otherwise the base calculation runs. The bands are refreshed
// on every path.
void LeftAxis::CalcResolution() {
  if (GetMode() == Axes::Polar) {
    Axis::CalcResolution();
    CalcBands();
    return;
  }
  const Axis& bottom =
      GetAxes() != nullptr ? GetAxes()->GetBottomAxis() : GetChart().GetBottomAxis();
  const bool windowed = (IsAutomaticMinimum() || IsAutomaticMaximum()) &&
                        (xMin_ != 0.0 || xMax_ != 0.0 || !bottom.IsAutomatic());
  if (!windowed) {
    Axis::CalcResolution();
    CalcBands();
    return;
  }
  double a = bottom.GetMinimum();
  double b = bottom.GetMaximum();
  // xMin_ and xMax_ narrow the window only when the bottom axis is automatic and they lie strictly
  // inside its range. For example, bottom 0..100 with xMin_ 20 gives the window 20..100.
  if (bottom.IsAutomatic()) {
    if (xMin_ != 0.0 && xMin_ > a && xMin_ < b) a = xMin_;
    if (xMax_ != 0.0 && xMax_ > a && xMax_ < b) b = xMax_;
  }
  double lo = DBL_MAX;
  double hi = -DBL_MAX;
  bool any = false;
  const bool view3D = GetChart().GetAspect().IsView3D();
  for (ScaledSeries* s : GetScaledSeries()) {
    if (s->WidenWindowedRange(*this, view3D, a, b, lo, hi)) any = true;
  }
  // A series that took part but had no point inside the window leaves lo above hi: the range
  // would turn inside out, so the last one stays.
  if (any && lo <= hi) {
    double minimum = IsAutomaticMinimum() ? lo : GetMinimum();
    double maximum = IsAutomaticMaximum() ? hi : GetMaximum();
    SetRange(minimum, maximum);
    ApplyOffsetResolution(GetStartPixel(), GetEndPixel(), GetMinimumOffset(), GetMaximumOffset());
  }
  CalcBands();
}

// Bands share the master's range, scale and inversion, so every series is scaled alike in its own
// strip.
void LeftAxis::CalcBands() {
  if (!separate_) return;
  for (const auto& band : bands_) {
    band->SetMinMax(GetMinimum(), GetMaximum());
    band->SetLogarithmic(IsLogarithmic());
    band->SetLogarithmicBase(GetLogarithmicBase());
    band->SetInverted(IsInverted());
    band->CalcResolution();
  }
}

namespace {
// Linear interpolation of y at x. Equal x ends return y0 rather than dividing by zero.
double Interpolate(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) return y0;
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

void Widen(double v, double& lo, double& hi) {
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

// Largest or smallest of y[from .. from + count - 1], through the stored array where there is one.
double Extreme(const ValueList& y, unsigned from, unsigned count, bool largest) {
  // The whole-array Math::Max/Min path is taken only when the first and last element pointers
  // exist and the span fits the size. Otherwise elements are read one by one. count must be at
  // least 1, as y[from] is always read.
  if (const double* data = y.GetData(static_cast<int>(from));
      data != nullptr && from + count <= y.GetSize() &&
      y.GetData(static_cast<int>(from + count - 1)) != nullptr) {
    return largest ? Math::Max(data, count) : Math::Min(data, count);
  }
  double v = y[from];
  for (unsigned i = from + 1; i < from + count; ++i)
    v = largest ? std::max(v, y[i]) : std::min(v, y[i]);
  return v;
}
}  // namespace

void LeftAxis::FindYRangeByXRange(const ValueList& x, const ValueList& y, double a, double b,
                                  double& lo, double& hi) const {
  const int n = static_cast<int>(std::min(x.GetSize(), y.GetSize()));
  if (n <= 0) return;
  const double minX = x.GetMinValue();
  const double maxX = x.GetMaxValue();
  // On a sequence, d is the last index before the window and e the first after it, so d+1..e-1 are
  // the points inside. For example, x = 0, 10, 20, 30, 40 with a 15 and b 32 give d 1 and e 4, so
  // points 2 and 3 are inside. The values at a and b, found by interpolation between the
  // neighbours, widen the range as well.
  if (x.IsSequence()) {
    int firstAtA = -1;
    int lastAtB = -1;
    for (int i = 0; i < n; ++i) {
      if (firstAtA < 0 && x[i] >= a) firstAtA = i;
      if (x[i] <= b) lastAtB = i;
    }
    const int d = firstAtA <= 0 ? 0 : firstAtA - 1;
    const int e = lastAtB < 0 ? n - 1 : std::min(lastAtB + 1, n - 1);
    if (d + 1 < e) {
      const unsigned count = static_cast<unsigned>(e - d - 1);
      if (IsAutomaticMaximum())
        hi = std::max(hi, Extreme(y, static_cast<unsigned>(d + 1), count, true));
      if (IsAutomaticMinimum())
        lo = std::min(lo, Extreme(y, static_cast<unsigned>(d + 1), count, false));
    } else if (d == e) {
      if (IsAutomaticMaximum()) hi = std::max(hi, y[e]);
      if (IsAutomaticMinimum()) lo = std::min(lo, y[e]);
    }
    if (e > 0 && e < n && minX <= b && b <= maxX)
      Widen(Interpolate(x[e - 1], y[e - 1], x[e], y[e], b), lo, hi);
    if (d + 1 < n && minX <= a && a <= maxX)
      Widen(Interpolate(x[d], y[d], x[d + 1], y[d + 1], a), lo, hi);
    return;
  }
  // A window wholly outside the x data widens the range to at least 0..1.
  if (DefinitelyBelow(b, minX) || DefinitelyBelow(maxX, a)) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 1.0);
    return;
  }
  const bool coversLow = DefinitelyBelow(a, minX) || NearlyEqual(a, minX);
  const bool coversHigh = DefinitelyBelow(maxX, b) || NearlyEqual(b, maxX);
  if (coversLow && coversHigh) {
    Widen(y.GetMinValue(), lo, hi);
    Widen(y.GetMaxValue(), lo, hi);
    return;
  }
  // For scattered x each point inside the window counts, and a segment from the previous point
  // that crosses a, or else b, adds its interpolated value.
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    const double xp = i == 0 ? xi : x[i - 1];
    const double yp = i == 0 ? y[i] : y[i - 1];
    if (a <= xi && xi <= b) {
      Widen(y[i], lo, hi);
    } else if ((xp <= a && a <= xi) || (xi <= a && a <= xp)) {
      Widen(Interpolate(xp, yp, xi, y[i], a), lo, hi);
    } else if ((xp <= b && b <= xi) || (xi <= b && b <= xp)) {
      Widen(Interpolate(xp, yp, xi, y[i], b), lo, hi);
    }
  }
}

// Turning separation off hands every series back to this axis. Turning it on does nothing until
// OnMeasureItem builds the bands. Busy makes OnDraw skip drawing meanwhile.
void LeftAxis::SetSeparate(bool separate) {
  if (separate == separate_) return;
  separate_ = separate;
  if (separate_) return;
  SetBusy(true);
  const std::vector<ScaledSeries*> series = GetScaledSeries();
  const auto& self = GetAxes() != nullptr ? GetAxes()->GetLeftPtr() : GetChart().GetLeftPtr();
  for (ScaledSeries* s : series) s->SetVerticalAxis(self);
  SetBusy(false);
}

void LeftAxis::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  if (GetMode() == Axes::Polar) {
    Axis::OnMeasureItem(canvas, front, back);
    return;
  }
  // Outside polar mode the axis always spans the full height, 0..1.
  SetStartPosition(0.0);
  SetEndPosition(1.0);
  if (!separate_ || GetSeries().empty()) {
    Axis::OnMeasureItem(canvas, front, back);
    CRect r = GetRect();
    r.top = front.top;
    SetRect(r);
    return;
  }
  // Bands are rebuilt on every measure, one per visible series. Walking backwards gives the last
  // series the band at position 0. For example, three visible series get 0..1/3, 1/3..2/3 and
  // 2/3..1.
  bands_.clear();
  SetBusy(true);
  const std::vector<ScaledSeries*> series = GetScaledSeries();
  const unsigned visible = GetVisibleSeriesCount();
  // The guard covers no visible series; the loop then builds no bands.
  const double q = visible == 0 ? 1.0 : 1.0 / visible;
  const COLORREF text = GetChart().GetTheme() ? GetChart().GetTheme()->GetTextColor() : 0;
  unsigned k = 0;
  for (auto it = series.rbegin(); it != series.rend(); ++it) {
    ScaledSeries* s = *it;
    if (!s->IsVisible()) continue;
    boost::shared_ptr<Axis> band(new Axis(GetChart(), GetAxes(), IsHorizontal(), IsSecondary()));
    band->GetAxisPen().SetColor(text);
    band->SetStartPosition(k * q);
    band->SetEndPosition((k + 1) * q);
    band->SetMasterAxis(this, SameRange);
    band->SetShowLabels(IsShowLabels());
    band->SetShowGrid(IsShowGrid());
    s->SetVerticalAxis(band);
    bands_.push_back(band);
    ++k;
  }
  Axis::OnMeasureItem(canvas, front, back);
  for (const auto& band : bands_) band->OnMeasureItem(canvas, front, back);
  SetBusy(false);
  CRect r = GetRect();
  r.top = front.top;
  SetRect(r);
}

void LeftAxis::OnDraw(Canvas& canvas) {
  if (IsBusy()) return;
  if (!separate_) {
    Axis::OnDraw(canvas);
    return;
  }
  ClearLabel();
  for (const auto& band : bands_) band->OnDraw(canvas);
  if (IsSingleColor()) ApplySingleColor();
  const CRect r = GetAxes() != nullptr ? GetAxes()->GetAxisRect() : GetRect();
  GetTitle().CalcSize(canvas);
  GetTitle().OnDraw(canvas, GetPosTitle() - GetTitle().GetWidth(),
                    (r.top + r.bottom) / 2 + GetTitle().GetHeight() / 2);
  if (GetMode() != Axes::Rectangular) return;
  const Axis& bottom =
      GetAxes() != nullptr ? GetAxes()->GetBottomAxis() : GetChart().GetBottomAxis();
  // A separator along the bottom axis is drawn one pixel below each band's lower end, or below its
  // upper end when inverted.
  for (const auto& band : bands_) {
    const int y = IsInverted() ? band->GetPosMaximum() : band->GetPosMinimum();
    canvas.Line(bottom.GetPosMinimum() - 1 + (bottom.IsInverted() ? 2 : 0), y + 1,
                bottom.GetPosMaximum(), y + 1, bottom.GetAxisPen());
  }
}

Axis* LeftAxis::GetSubAxis(CPoint point) {
  return const_cast<Axis*>(static_cast<const LeftAxis*>(this)->GetSubAxis(point));
}

// Returns the band whose pixel span, from GetPosMaximum up to but not including GetPosMinimum,
// holds point.y. A point outside every band, or a non-separate or polar axis, gives this axis.
const Axis* LeftAxis::GetSubAxis(CPoint point) const {
  if (GetMode() == Axes::Polar || !separate_) return this;
  for (const auto& band : bands_) {
    if (band->GetPosMaximum() <= point.y && point.y < band->GetPosMinimum()) return band.get();
  }
  return this;
}

}  // namespace Quarn::Chart
