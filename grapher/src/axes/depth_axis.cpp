// DepthAxis: the Z axis along a slanted edge of the 3D box: layout, range, ticks, the offset of a
// depth value along the edge, and drawing.
#include "quarn/chart/depth_axis.h"

#include <algorithm>
#include <cmath>

#include "plane_marks.h"
#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/pixel.h"
#include "quarn/chart/scaled_series.h"

namespace Quarn::Chart {

using AxisScale::LogB;

// The third base argument is the horizontal flag, as LeftAxis passes IsHorizontal() in that slot
// for its bands, so the depth axis starts as a vertical axis and SetDepthAxis then marks it as the
// depth axis.
DepthAxis::DepthAxis(ChartCtrl& chart, Axes* axes, bool secondary)
    : Axis(chart, axes, false, secondary) {
  SetDepthAxis(true);
}

DepthAxis::~DepthAxis() = default;

// Places the edge by interpolating between the front and back boxes at the start and end
// fractions: the primary axis uses their top-left corners and the secondary their bottom-right
// ones. For example, front.left 100, back.left 160, s 0 and e 1 give xs 100 and xe 160. yStart_
// and yEnd_ keep the vertical ends for the offset, tick and drawing code. Outside rectangular mode
// the previous geometry stays.
void DepthAxis::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  if (GetMode() != Axes::Rectangular) return;
  GetTitle().CalcSize(canvas);
  GetMaxLabelSize(&canvas);
  const double s = GetStartPosition();
  const double e = GetEndPosition();
  const CRect& f = front;
  const CRect& b = back;
  int xs, xe;
  if (!IsSecondary()) {
    xs = f.left + static_cast<int>((b.left - f.left) * s);
    xe = f.left + static_cast<int>((b.left - f.left) * e);
    yStart_ = f.top + static_cast<int>((b.top - f.top) * s);
    yEnd_ = f.top + static_cast<int>((b.top - f.top) * e);
    SetGeometry(xs, xe, xe + 1, CRect(xs, yEnd_, xe, yStart_), 0);
  } else {
    xs = f.right + static_cast<int>((b.right - f.right) * s);
    xe = f.right + static_cast<int>((b.right - f.right) * e);
    yStart_ = f.bottom + static_cast<int>((b.bottom - f.bottom) * s);
    yEnd_ = f.bottom + static_cast<int>((b.bottom - f.bottom) * e);
    SetGeometry(xs, xe, xs - 1, CRect(xs, yEnd_, xe, yStart_), 0);
  }
}

// Finds the range from the master axis, or for automatic ends from the Z values of visible series,
// and keeps two resolutions: one per horizontal pixel of the edge and yResolution_ per vertical
// pixel.
void DepthAxis::CalcResolution() {
  int offMin = 0;
  int offMax = 0;
  double minimum = GetMinimum();
  double maximum = GetMaximum();
  if (GetMasterAxis() != nullptr) {
    minimum = GetMasterAxis()->GetMinimum();
    maximum = GetMasterAxis()->GetMaximum();
  } else if (IsAutomaticMinimum() || IsAutomaticMaximum()) {
    // The pixel offsets widen the range only when it comes from the series; a master's range and
    // fixed ends are used as they are.
    offMin = IsAutomaticMinimum() ? GetMinimumOffset() : 0;
    offMax = IsAutomaticMaximum() ? GetMaximumOffset() : 0;
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    for (ScaledSeries* series : GetScaledSeries()) {
      if (!series->IsVisible()) continue;
      const double min = series->GetMinValue(ScaledSeries::ZValues);
      const double max = series->GetMaxValue(ScaledSeries::ZValues);
      lo = any ? std::min(lo, min) : min;
      hi = any ? std::max(hi, max) : max;
      any = true;
    }
    // With no visible series a fully automatic axis collapses to 0..0, and one automatic end
    // collapses onto the fixed end.
    if (!any) {
      if (IsAutomatic()) {
        minimum = maximum = 0.0;
      } else if (IsAutomaticMinimum()) {
        minimum = maximum;
      } else {
        maximum = minimum;
      }
    } else {
      if (IsAutomaticMinimum()) minimum = lo;
      if (IsAutomaticMaximum()) maximum = hi;
    }
  }
  const bool log = IsLogarithmic();
  const double base = GetLogarithmicBase();
  const double span = log ? LogB(maximum, base) - LogB(minimum, base) : maximum - minimum;
  // Example: range 0..10 over pixels 100..160 with no offsets gives 60 pixels and resolution 1/6.
  // A length below 1 uses resolution 1.0 so that nothing divides by zero.
  const int length = std::abs(GetEndPixel() - GetStartPixel()) - offMin - offMax;
  const double resolution = length < 1 ? 1.0 : span / length;
  // A horizontal edge (yStart_ == yEnd_) gives yResolution_ 0, which ValueToOffset reads as no
  // vertical movement.
  const int yLength = std::abs(yEnd_ - yStart_) - offMin - offMax;
  yResolution_ = yLength == 0 ? 0.0 : span / yLength;
  double positive = minimum;
  if (!log) {
    maximum += offMax * resolution;
    minimum -= offMin * resolution;
  } else {
    if (minimum <= 0.0) {
      positive = maximum;
      for (ScaledSeries* series : GetScaledSeries()) {
        if (series->IsVisible())
          positive = std::min(positive, series->GetMinPositiveValue(ScaledSeries::ZValues));
      }
    }
    maximum *= std::pow(base, offMax * resolution);
    minimum *= std::pow(base, -offMin * resolution);
    positive *= std::pow(base, -offMin * resolution);
  }
  SetRange(minimum, maximum);
  SetResolution(resolution);
  SetPositiveMinimumValue(positive);
}

// A user increment is kept on a log scale, or when range/increment is from 0 to TickCap of the
// edge's vertical pixels. For example, range 100 with increment 1 on 30 pixels gives 100 ticks
// against a cap of 42, so DepthStep chooses the step instead.
void DepthAxis::CalcTickIncrement() {
  double step;
  if (GetIncrement() != 0.0 &&
      (IsLogarithmic() ||
       (GetRange() / GetIncrement() >= 0.0 &&
        GetRange() / GetIncrement() <= AxisScale::TickCap(std::abs(yEnd_ - yStart_))))) {
    step = GetIncrement();
  } else if (IsLogarithmic()) {
    step = GetLogarithmicBase();
  } else {
    step = AxisScale::DepthStep(GetRange(), std::abs(yEnd_ - yStart_), GetMaxLabelSize().cy);
  }
  double first;
  if (IsLogarithmic()) {
    const double p = GetPositiveMinimum();
    first =
        std::pow(GetLogarithmicBase(), p > 0.0 ? std::floor(LogB(p, GetLogarithmicBase())) : 0.0);
  } else {
    // Adding 0.998 before the floor rounds the minimum up to a multiple of the step. For example,
    // min 3 and step 2 give floor(2.498)*2 = 4. A minimum less than 0.002 steps above a multiple
    // rounds down, which OnDraw's v >= min test drops.
    first = step == 0.0 ? 0.0 : std::floor(GetMinimum() / step + 0.998) * step;
  }
  SetTickState(first, step);
}

// Measures z from the minimum separately in horizontal and vertical pixels. dy is negated so that
// larger values move up from yStart_. An inverted axis measures the same distances back from the
// far end. Example: min 0, resolution 1/6 and z 5 give dx 30.
CPoint DepthAxis::ValueToOffset(double z) const {
  const bool log = IsLogarithmic();
  const double base = GetLogarithmicBase();
  auto along = [&](double resolution) -> int {
    if (resolution == 0.0) return 0;
    double d;
    if (log) {
      // On a log scale a non-positive z stays at the start, and a non-positive minimum makes the
      // origin log 1 (LogB gives 0).
      if (z <= 0.0) return 0;
      d = (LogB(z, base) - (GetMinimum() > 0.0 ? LogB(GetMinimum(), base) : 0.0)) / resolution;
    } else {
      d = (z - GetMinimum()) / resolution;
    }
    return SaturateToPixel(d);
  };
  const int dx = along(GetResolution());
  const int dy = along(yResolution_);
  if (!IsInverted()) return CPoint(dx, -dy);
  return CPoint(std::abs(GetStartPixel() - GetEndPixel()) - dx, dy - std::abs(yStart_ - yEnd_));
}

CPoint DepthAxis::ValueToAxis(double z) const {
  const CPoint o = ValueToOffset(z);
  return CPoint(GetStartPixel() + o.x, yStart_ + o.y);
}

// Inverts only the vertical part of ValueToOffset: the y distance from yStart_, or from yEnd_ when
// inverted, times yResolution_.
double DepthAxis::ScreenToValue(CPoint point) const {
  const double d = IsInverted() ? point.y - yEnd_ : yStart_ - point.y;
  if (IsLogarithmic()) {
    const double base = GetLogarithmicBase();
    return std::pow(base, d * yResolution_ + LogB(GetPositiveMinimum(), base));
  }
  return d * yResolution_ + GetMinimum();
}

CPoint DepthAxis::GetPosTitle(Canvas& canvas) const {
  const CSize l = GetMaxLabelSize();
  const AxisTitle& title = GetTitle();
  const int t = GetTickLength();
  const int tw = title.GetWidth();
  const int th = title.GetHeight();
  const int start = GetStartPixel();
  const int end = GetEndPixel();
  // The secondary title sits at the edge's midpoint, moved back by half its width along the edge.
  // dx and dy are that half-width split along the edge direction. For example, an edge of 60 by 80
  // pixels (length 100) with a title 40 wide gives dx 12 and dy 16.
  if (IsSecondary()) {
    const float length =
        std::hypot(static_cast<float>(end - start), static_cast<float>(yStart_ - yEnd_));
    const int dx =
        end == start || length == 0.0f ? 0 : static_cast<int>((end - start) * tw / 2 / length);
    const int dy = yStart_ == yEnd_ || length == 0.0f
                       ? 0
                       : static_cast<int>(tw * (yStart_ - yEnd_) / 2 / length);
    int y = (yStart_ + yEnd_) / 2 + dy;
    if (GetChart().GetAspect().GetOrthoAngle() >= 46) y += l.cy + 2;
    return CPoint(l.cx + (start + end) / 2 + t - dx + 2, y);
  }
  (void)canvas;
  // A turned title goes right of the rect, centred on the axes' rect when there is one. An upright
  // title is centred near the rect but never starts past rect.right.
  const CRect& rect = GetRect();
  if (title.GetFont().GetAngle() % 180 != 0) {
    const CRect r = GetAxes() != nullptr ? GetAxes()->GetAxisRect() : rect;
    return CPoint(l.cy + tw + rect.right + t + 2, (r.top + r.bottom) / 2 - th / 2);
  }
  return CPoint(std::min(rect.right, (rect.left + rect.right) / 2 + t + tw / 2 + l.cx),
                (rect.top + rect.bottom) / 2 - th / 2);
}

// Reserves room beside the plot for the title, ticks and labels: on the left for the primary axis
// and on the right for the secondary. The plot is only shrunk, never grown.
void DepthAxis::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  if (!IsVisible() || GetSeries().empty() || !GetChart().GetAspect().IsView3D()) return;
  ChartFont& font = GetTitle().GetFont();
  const int angle = font.GetAngle();
  // The width across the edge is the unturned width.
  if (angle % 180 != 0) font.SetAngle(0);
  GetTitle().CalcSize(canvas);
  font.SetAngle(angle);
  int m = GetTitle().GetWidth();
  if (IsShowLabels()) m += GetTickLength() + GetMaxLabelSize(&canvas).cx;
  CRect p = available;
  if (IsSecondary()) {
    p.right = available.right - m;
  } else {
    p.left = available.left + m;
  }
  plot.left = std::max(plot.left, p.left);
  plot.top = std::max(plot.top, p.top);
  plot.right = std::min(plot.right, p.right);
  plot.bottom = std::min(plot.bottom, p.bottom);
}

void DepthAxis::OnDraw(Canvas& canvas) {
  // Labels are cleared before the early return, so a hidden or non-3D axis keeps no stale labels.
  ClearLabel();
  if (!IsVisible() || !GetChart().GetAspect().IsView3D() || GetMode() != Axes::Rectangular ||
      GetSeries().empty()) {
    return;
  }
  DrawAxis(canvas);
  AxisTitle& title = GetTitle();
  // The secondary title is turned to follow the slant of the edge, which depends on the view's
  // ortho angle.
  if (IsSecondary()) title.GetFont().SetAngle(90 - GetChart().GetAspect().GetOrthoAngle());
  if (IsSingleColor()) ApplySingleColor();
  title.CalcSize(canvas);
  const CPoint at = GetPosTitle(canvas);
  title.OnDraw(canvas, at.x, at.y);
  if (!IsShowLabels()) return;
  const double min = GetMinimum();
  const double max = GetMaximum();
  // The tick cap uses the larger of the axis size and the edge's vertical length, so a steep edge
  // is not starved of ticks.
  const int cap = AxisScale::TickCap(std::max(GetSize(), std::abs(yEnd_ - yStart_)));
  auto mark = [&](double z, const std::wstring& text) {
    const CPoint p = ValueToAxis(z);
    if (IsShowTicks()) DrawTick(canvas, p);
    if (IsShowGrid()) DrawGrid(canvas, p);
    DrawLabel(canvas, p, text);
  };
  // When a series shows plane labels, marks go on plane depths chosen near the ticks instead of on
  // the tick values. If the first series has no planes, no labels are drawn.
  if (ShowsPlaneLabels(GetScaledSeries())) {
    const ScaledSeries* planes = FirstPlaneSeries(GetScaledSeries());
    if (planes == nullptr) return;
    std::vector<PlaneMark> marks;
    if (min == max) {
      marks.push_back({planes->GetPlaneDepth(0), planes->GetPlaneLabel(0)});
    } else {
      CalcTickIncrement();
      const double step = GetTickIncrement();
      const auto ticks = IsLogarithmic()
                             ? AxisScale::GeometricTicks(GetFirstTick(), step, max + step, cap)
                             : AxisScale::LinearTicks(GetFirstTick(), step, max + step, cap);
      marks = ChoosePlaneMarks(*planes, ticks, min, max);
    }
    for (const PlaneMark& m : marks) mark(m.z, m.label);
    return;
  }
  const Formatter::DateTimeStyle style = GetDateTimeStyle();
  auto text = [&](double v) { return GetFormat().ToString(v, IsDateTime(), false, style, true); };
  if (min == max) {
    mark(min, text(min));
    return;
  }
  CalcTickIncrement();
  // A margin of 0.5% of the range keeps a tick that rounding puts just above max.
  const double last = max + 0.005 * (max - min);
  const auto ticks = IsLogarithmic()
                         ? AxisScale::GeometricTicks(GetFirstTick(), GetTickIncrement(), last, cap)
                         : AxisScale::LinearTicks(GetFirstTick(), GetTickIncrement(), last, cap);
  for (double v : ticks) {
    if (v >= min) mark(v, text(v));
  }
}

void DepthAxis::DrawAxis(Canvas& canvas) {
  canvas.Line(GetStartPixel(), yStart_, GetEndPixel(), yEnd_, GetAxisPen());
}

// Ticks point away from the box: right from 2 pixels past the point on the secondary edge, and
// left from 1 pixel before it on the primary.
void DepthAxis::DrawTick(Canvas& canvas, CPoint p) {
  const int t = GetTickLength();
  if (IsSecondary()) {
    canvas.Line(p.x + 2, p.y, p.x + t + 1, p.y, GetTicks());
  } else {
    canvas.Line(p.x - 1, p.y, p.x - t - 1, p.y, GetTicks());
  }
}

// Grid lines turn at the walls. On the primary side they go down the left wall's height, then
// across the bottom wall's width. On the secondary side they go back across the bottom wall's
// width, then up the left wall's height.
void DepthAxis::DrawGrid(Canvas& canvas, CPoint p) {
  const int w = GetChart().GetBottomWall().GetWidth();
  const int h = GetChart().GetLeftWall().GetHeight();
  std::vector<CPoint> points;
  if (IsSecondary()) {
    points = {p, {p.x - w, p.y}, {p.x - w, p.y - h}};
  } else {
    points = {p, {p.x, p.y + h}, {p.x + w, p.y + h}};
  }
  canvas.Polyline(points, GetGrid());
}

void DepthAxis::DrawLabel(Canvas& canvas, CPoint p, const std::wstring& text) {
  const CSize size = canvas.GetTextExtent(text, GetLabelsFont());
  const int w = size.cx;
  const int h = size.cy;
  const int t = GetTickLength();
  CPoint at;
  // Primary labels end 6 pixels left of the point and are centred vertically on it.
  if (!IsSecondary()) {
    at = CPoint(p.x - w - 6, p.y - h / 2);
  } else {
    const int a = GetChart().GetAspect().GetOrthoAngle();
    if (a <= 45) {
      at = CPoint(p.x + t + 2, p.y - h / 2);
    } else if (a > 70 || yStart_ == yEnd_) {
      at = CPoint(p.x + t + 2, p.y);
    } else {
      // Between 46 and 70 degrees, the label shifts by the horizontal run of the edge over half a
      // label height, so it clears the slanted line. For example, a run of 60, a rise of 80 and h
      // 16 give c 6; with tick length 5 the shift becomes max(6, 7) = 7.
      const int c = (GetEndPixel() - GetStartPixel()) * h / 2 / (yStart_ - yEnd_);
      at = CPoint(p.x + std::max(c, t + 2), p.y - h / 2);
    }
  }
  canvas.Text(at.x, at.y, text, GetLabelsFont());
  // The label is recorded with the rectangle it was drawn in.
  AddLabel(boost::shared_ptr<AxisLabel>(
      new AxisLabel(*this, text, AxisLabel::Inner, CRect(at.x, at.y, at.x + w, at.y + h))));
}

}  // namespace Quarn::Chart
