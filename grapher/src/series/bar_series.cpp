// BarSeries: bar edges from the X values (linear or logarithmic), the ranges, and the bars with
// their gradients, outlines and value marks.
#include "quarn/chart/bar_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/pixel.h"
#include "series/color_convert.h"

namespace Quarn::Chart {

namespace {

// log10 with the values a logarithmic axis cannot show put six decades down.
double Log10(double v) {
  // Non-positive values, which a logarithmic axis cannot place, map to -6.
  return v > 0.0 ? std::log10(v) : -6.0;
}

}  // namespace

BarSeries::BarSeries(ChartCtrl& chart) : Series(chart) {}

BarSeries::~BarSeries() = default;

// Without a horizontal axis the X values count as linear.
bool BarSeries::IsLogarithmicX() const {
  const auto& h = GetHorizontalAxis();
  return h && h->IsLogarithmic();
}

void BarSeries::SetUseYOrigin(bool use) {
  useYOrigin_ = use;
  // The minimum of the Y range depends on the origin, so the axes are notified.
  GetChart().NotifyUpdate(ChartCtrl::DrawAxes);
}

// The same truncating width as the 3D bars, with the point count as divisor: 600 pixels, 10 points
// and 50 percent give 30.
int BarSeries::GetBarWidth() const {
  const auto& h = GetHorizontalAxis();
  const unsigned int n = GetSize();
  if (!h || n == 0) return 0;
  const long long span =
      std::llabs(static_cast<long long>(h->GetPosMaximum()) - h->GetPosMinimum());
  return static_cast<int>(span / n * barWidthPercent_ / 100);
}

// Half the gap, in decades on a log axis: 10 and 1000 give 1.
double BarSeries::CalcDeltaValue(double a, double b) const {
  if (IsLogarithmicX()) return std::fabs(Log10(a) - Log10(b)) / 2.0;
  return std::fabs(a - b) / 2.0;
}

// Midpoint of the two values, geometric on a log axis: 10 and 1000 give 100, while 2 and 6 give 4
// on a linear one.
double BarSeries::CalcCenterValue(double a, double b) const {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (IsLogarithmicX()) return std::pow(10.0, Log10(lo) + CalcDeltaValue(lo, hi));
  return lo + CalcDeltaValue(lo, hi);
}

// No values give 1, a single value half a unit before it; more values mirror half the first gap
// before the first, so X values 1 and 3 give 0.
double BarSeries::GetFirstEdgeValue() const {
  const ValueList& xs = GetXValues();
  const unsigned int n = GetSize();
  if (n == 0) return 1.0;
  if (n == 1) return xs[0] - 0.5;
  if (IsLogarithmicX()) return std::pow(10.0, Log10(xs[0]) - CalcDeltaValue(xs[0], xs[1]));
  return xs[0] - CalcDeltaValue(xs[0], xs[1]);
}

// Mirrors GetFirstEdgeValue: 2 for none, half a unit after a single value, and X values 1 and 3
// give 4.
double BarSeries::GetLastEdgeValue() const {
  const ValueList& xs = GetXValues();
  const unsigned int n = GetSize();
  if (n == 0) return 2.0;
  if (n == 1) return xs[0] + 0.5;
  const double last = xs[n - 1];
  const double before = xs[n - 2];
  if (IsLogarithmicX()) return std::pow(10.0, Log10(last) + CalcDeltaValue(last, before));
  return last + CalcDeltaValue(last, before);
}

// The index must be below the size; inner edges are midpoints to both neighbours, so bar i ends
// where bar i+1 starts.
std::pair<double, double> BarSeries::GetBarEdgeValue(unsigned int index) const {
  const ValueList& xs = GetXValues();
  const unsigned int n = GetSize();
  const double left = index == 0 ? GetFirstEdgeValue() : CalcCenterValue(xs[index], xs[index - 1]);
  const double right =
      index + 1 >= n ? GetLastEdgeValue() : CalcCenterValue(xs[index], xs[index + 1]);
  return {left, right};
}

// The X range spans the outer bar edges so the end bars fit; the cache is written on every call.
double BarSeries::GetMinXValue() {
  return cache_[MinX] = GetFirstEdgeValue();
}

double BarSeries::GetMaxXValue() {
  return cache_[MaxX] = GetLastEdgeValue();
}

double BarSeries::GetMinYValue() {
  // While updating the cached minimum is kept.
  if (IsUpdating()) return cache_[MinY];
  return cache_[MinY] = useYOrigin_ ? yOrigin_ : GetYValues().GetMinValue();
}

void BarSeries::OnDraw(Canvas& canvas) {
  const auto& hp = GetHorizontalAxis();
  const auto& vp = GetVerticalAxis();
  if (!IsVisible() || IsUpdating() || GetSize() == 0 || !hp || !vp) return;
  // Before the first layout an axis has no resolution: there is no width to give a bar yet.
  if (hp->GetResolution() == 0.0 || vp->GetResolution() == 0.0) return;
  const int first = GetFirstValueIndex();
  // The last index drawn is clamped to the last point.
  const int last = std::min(GetLastValueIndex(), static_cast<int>(GetSize()) - 1);
  if (first < 0 || last < first) return;
  const Axis& h = *hp;
  const Axis& v = *vp;
  // The clip region from CreateClipBox stays open until CloseClipBox at the end; no return lies
  // between them.
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  const int plotTop = v.GetPosMaximum();
  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const double z = GetZOrder();
  int base = 0;
  if (useYOrigin_) {
    base = v.ValueToScreen(yOrigin_);
  } else {
    // A logarithmic axis puts the base at its positive minimum; the one-pixel step moves the foot
    // past the axis start, so a bar at the minimum still shows.
    const double bottom = v.IsLogarithmic() ? v.GetPositiveMinimum() : v.GetMinimum();
    base = v.ValueToScreen(bottom) + (v.IsInverted() ? -1 : 1);
  }
  // Pixels of barWidthPercent of one X unit (in decades on a logarithmic axis).
  const int width = SaturateToPixel(barWidthPercent_ * (1.0 / h.GetResolution()) * 0.01);
  for (int i = first; i <= last; ++i) {
    const auto u = static_cast<unsigned int>(i);
    const CPoint p = ValueToScreen(xs[u], ys[u], z);
    int top = p.y;
    int bottom = base;
    int left = 0;
    int right = 0;
    if (barWidthPercent_ == 100) {
      const auto [l, r] = GetBarEdgeValue(u);
      left = h.ValueToScreen(l);
      right = h.ValueToScreen(r);
    } else {
      // Centred on the point: a width of 80 at p.x 200 gives a bar from 160 to 241.
      left = p.x - width / 2;
      right = SaturateToPixel(static_cast<double>(left) + width + 1.0);
    }
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The bottom moves one pixel down so the base line is covered too.
    bottom += 1;
    const ARGB argb = IsColorEachPoint() ? GetValueARGB(u) : GetARGB();
    if (right - left > 2) {
      const CRect rect(left, top, right, bottom);
      // Three fill modes: the gradient brush, a flat fill in the point's colour, or an outline of
      // the left, top and right sides only, with the bottom open.
      if (GetBrush().IsGradientVisible()) {
        if (IsColorEachPoint()) {
          const COLORREF start = SwapRedBlue(GetValueARGB(u));
          const auto hsv = RgbToHsv(start);
          Gradient& gradient = GetGradient();
          gradient.SetStartColor(start);
          gradient.SetEndColor(
              HsvToRgb(hsv[0], std::max(hsv[1] - 0.5f, 0.0f), std::min(hsv[2] + 0.5f, 1.0f)));
          gradient.SetMiddleColor(0xFFFFFFFFu);
        }
        canvas.Rectangle(rect, GetPen(), GetBrush());
      } else if (fillRectangle_) {
        GetBrush().SetARGB(argb);
        canvas.Rectangle(rect, GetPen(), GetBrush());
      } else {
        ChartPen outline(GetChart());
        outline.SetARGB(argb);
        outline.SetWidth(1.0f);
        const CPoint sides[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
        canvas.Polyline(sides, 4, outline);
      }
      SeriesMarks& marks = GetMarks();
      // Before each item the marks' brush takes the gradient's end colour and their font weight
      // 700; the copy passed on keeps that brush for the call.
      marks.GetBrush().SetColor(GetGradient().GetEndColor());
      marks.GetFont().SetWeight(700);
      const ChartBrush markBrush(marks.GetBrush());
      marks.DrawItem(canvas, i, CPoint((left + right) / 2, plotTop), 14, 0, 0, markBrush);
    } else {
      // Narrow bars become a line as wide as the bar, at least one pixel.
      ChartPen line(GetChart());
      line.SetARGB(argb);
      line.SetWidth(static_cast<float>(right == left ? 1 : right - left));
      const int x = (left + right) / 2;
      canvas.Line(x, top, x, bottom, line);
    }
  }
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
