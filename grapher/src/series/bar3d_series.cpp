// Bar3dSeries: bar edges over the planes' X values and the rows of bars, farthest plane first,
// each clipped to the back-wall frame at its depth.
#include "quarn/chart/bar3d_series.h"

#include <algorithm>
#include <cstdlib>

#include "bar_edges.h"
#include "color_convert.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/pixel.h"

namespace Quarn::Chart {

Bar3dSeries::Bar3dSeries(ChartCtrl& chart) : PlaneSeries3d(chart) {}

Bar3dSeries::~Bar3dSeries() = default;

// Without a horizontal axis the edges are computed linearly.
bool Bar3dSeries::IsLogarithmicX() const {
  const auto& h = GetHorizontalAxis();
  return h && h->IsLogarithmic();
}

// These forward to BarEdges with the plane's own X values and the axis' scale type.
double Bar3dSeries::CalcDeltaValue(double a, double b) const {
  return BarEdges::Delta(a, b, IsLogarithmicX());
}

double Bar3dSeries::CalcCenterValue(double a, double b) const {
  return BarEdges::Center(a, b, IsLogarithmicX());
}

double Bar3dSeries::GetFirstEdgeValue(const Plane& plane) const {
  return BarEdges::First(plane.GetXValues(), IsLogarithmicX());
}

double Bar3dSeries::GetLastEdgeValue(const Plane& plane) const {
  return BarEdges::Last(plane.GetXValues(), IsLogarithmicX());
}

std::pair<double, double> Bar3dSeries::GetBarEdgeValue(const Plane& plane,
                                                       unsigned int index) const {
  return BarEdges::Edge(plane.GetXValues(), index, IsLogarithmicX());
}

// While updating, the cached value is returned unchanged; otherwise the smallest first bar edge
// over all planes is stored and returned, 0 when there are no planes.
double Bar3dSeries::GetMinXValue() {
  if (IsUpdating()) return cache_[MinX];
  const auto& planes = GetPlanes();
  if (planes.empty()) return cache_[MinX] = 0.0;
  double result = GetFirstEdgeValue(*planes.front());
  for (const PlanePtr& p : planes) result = std::min(result, GetFirstEdgeValue(*p));
  return cache_[MinX] = result;
}

// The largest last bar edge over all planes, cached the same way.
double Bar3dSeries::GetMaxXValue() {
  if (IsUpdating()) return cache_[MaxX];
  const auto& planes = GetPlanes();
  if (planes.empty()) return cache_[MaxX] = 0.0;
  double result = GetLastEdgeValue(*planes.front());
  for (const PlanePtr& p : planes) result = std::max(result, GetLastEdgeValue(*p));
  return cache_[MaxX] = result;
}

double Bar3dSeries::GetMinYValue() {
  // A Y origin in use is the lower end of the Y range, whatever the values.
  if (useYOrigin_) return yOrigin_;
  return PlaneSeries3d::GetMinYValue();
}

// The axis' pixel span is split over the planes and then scaled, truncating at each step: 600
// pixels, 3 planes and 80 percent give 160; the 64-bit span keeps the subtraction and product from
// overflowing int.
int Bar3dSeries::GetBarWidth() const {
  const auto& h = GetHorizontalAxis();
  const long long planes = GetPlaneCount();
  if (!h || planes == 0) return 0;
  const long long span =
      std::llabs(static_cast<long long>(h->GetPosMaximum()) - h->GetPosMinimum());
  return static_cast<int>(span / planes * barWidthPercent_ / 100);
}

void Bar3dSeries::OnDraw(Canvas& canvas) {
  if (!IsVisible() || IsUpdating()) return;
  const auto sorted = SortedPlanes();
  // Bases are set after sorting and before any plane is drawn.
  SetBases();
  for (const PlanePtr& plane : sorted) DrawPlane(canvas, plane);
}

void Bar3dSeries::DrawPlane(Canvas& canvas, const PlanePtr& planePtr) {
  // Bars are sized from the axes' resolution: before the first layout there is nothing to size.
  if (!planePtr || !IsVisible() || !HasDrawableAxes()) return;
  const Plane& plane = *planePtr;
  const double z = plane.GetZOrder();
  // Planes outside the depth range or without points are skipped.
  if (!IsDepthInRange(z) || plane.GetSize() == 0) return;
  const int first = plane.GetFirstValueIndex();
  const int last = plane.GetLastValueIndex();
  if (first < 0 || last < first) return;

  const Axis& h = *GetHorizontalAxis();
  const Axis& v = *GetVerticalAxis();
  const CPoint base = ValueToScreen(GetHorizontalBase(), GetVerticalBase(), z);
  const Shape& wall = GetChart().GetBackWall();
  // The clip box is the back wall's size placed at the plane's base point, so each row is clipped
  // to the back-wall frame at its depth, with one extra pixel at the top and two at the bottom.
  canvas.OpenClipBox(
      CRect(base.x, base.y - wall.GetHeight() + 1, base.x + wall.GetWidth(), base.y + 2));
  // The axial axis gives the screen offset of this depth; without one there is no offset.
  const CPoint o = GetAxialAxis() ? GetAxialAxis()->ValueToOffset(z) : CPoint();

  // The bar's foot: the Y origin, or one pixel beyond the axis' start so a bar at the minimum
  // still shows one pixel.
  int foot;
  // An origin equal to the minimum takes the else branch and so gains the one-pixel step.
  if (useYOrigin_ && yOrigin_ != v.GetMinimum()) {
    foot = v.ValueToScreen(yOrigin_) + o.y;
  } else {
    foot = v.ValueToScreen(v.GetMinimum()) + o.y + (v.IsInverted() ? -1 : 1);
  }
  const bool logX = h.IsLogarithmic();
  const ValueList& xs = plane.GetXValues();
  const ValueList& ys = plane.GetYValues();
  ChartBrush& brush = GetBrush();
  for (int i = first; i <= last; ++i) {
    const auto index = static_cast<unsigned int>(i);
    const CPoint p = ValueToScreen(xs[index], ys[index], z);
    int top = p.y;
    int bottom = foot;
    int left;
    int right;
    // At full width bars run from midpoint to midpoint so neighbours touch; otherwise the width is
    // the percent of one X unit in pixels: 80 percent at 0.01 units per pixel gives 80 pixels.
    if (barWidthPercent_ == 100) {
      const auto edge = BarEdges::Edge(xs, index, logX);
      left = h.ValueToScreen(edge.first) + o.x;
      right = h.ValueToScreen(edge.second) + o.x;
    } else {
      const int w = SaturateToPixel(barWidthPercent_ / h.GetResolution() * 0.01);
      left = p.x - w / 2;
      right = SaturateToPixel(static_cast<double>(left) + w + 1);
    }
    // The swaps keep left before right and top before bottom on inverted axes.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const ARGB color = IsColorEachPoint() ? GetValueARGB(index) : GetARGB();
    // Bars more than two pixels wide are rectangles with a mark; thinner ones are a line as wide
    // as the bar, at least one pixel.
    if (right - left > 2) {
      if (!brush.IsGradientVisible()) {
        brush.SetARGB(color);
      } else if (IsColorEachPoint()) {
        const COLORREF start = SwapRedBlue(color);
        const auto hsv = RgbToHsv(start);
        Gradient& g = brush.GetGradient();
        g.SetStartColor(start);
        g.SetEndColor(
            HsvToRgb(hsv[0], std::max(hsv[1] - 0.5f, 0.0f), std::min(hsv[2] + 0.5f, 1.0f)));
        g.SetMiddleColor(0xFFFFFFFFu);
      }
      canvas.Rectangle(CRect(left, top, right, bottom), GetPen(), brush);
      // The mark sits at the middle of the bar's top.
      GetMarks().DrawItem(canvas, i, CPoint((left + right) / 2, top));
    } else {
      ChartPen pen(GetChart());
      pen.SetARGB(color);
      pen.SetWidth(static_cast<float>(right == left ? 1 : right - left));
      const int x = (left + right) / 2;
      canvas.Line(x, top, x, bottom, pen);
    }
  }
  // Pairs the OpenClipBox above; no return lies between them.
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
