// LineSeries: the polyline of all values, thinned per pixel column on long data, and its
// point boxes.
#include "quarn/chart/line_series.h"

#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "series/column_thinning.h"

namespace Quarn::Chart {

LineSeries::LineSeries(ChartCtrl& chart) : Series(chart), pointer_(chart, *this) { pointer_.SetVisible(false); }

LineSeries::~LineSeries() = default;

bool LineSeries::SkipDraw() const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  if (!IsVisible() || IsUpdating() || !h || !v) return true;
  return h->GetResolution() == 0.0 || v->GetResolution() == 0.0;
}


void LineSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  const unsigned int n = GetSize();
  if (n == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());

  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const double z = GetZOrder();
  const std::vector<ARGB>& valueColors = GetValueARGBs();
  const bool haveColors = valueColors.size() >= n;
  const Axis& h = *GetHorizontalAxis();
  const unsigned int length = static_cast<unsigned int>(h.GetSize());
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  if (n > 2 && n < 2 * length) {
    points.resize(n);
    for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(xs[i], ys[i], z);
    if (haveColors) colors.assign(valueColors.begin(), valueColors.begin() + n);
  } else if (n > 2) {
    points.reserve(n);
    colors.reserve(n);
    ColumnThinning thinning(points, colors);
    for (unsigned int i = 0; i < n; ++i) {
      thinning.Add(ValueToScreen(xs[i], ys[i], z), haveColors ? valueColors[i] : 0u);
    }
    thinning.Finish();
    if (!haveColors) colors.clear();
  } else if (n == 2) {
    // Cut the segment to the axis range, so that far-away ends keep their precision.
    double x[2] = {xs[0], xs[1]};
    double y[2] = {ys[0], ys[1]};
    const double x0 = x[0];
    const double x1 = x[1];
    const double y0 = y[0];
    const double y1 = y[1];
    const auto at = [&](double m) { return y0 + (y1 - y0) * ((m - x0) / (x1 - x0)); };
    const int low = x0 <= x1 ? 0 : 1;
    const double lo = std::min(x0, x1);
    const double hi = std::max(x0, x1);
    const double m = h.GetMinimum();
    const double mx = h.GetMaximum();
    if (lo < m && m < hi) {
      x[low] = m;
      y[low] = at(m);
    }
    if (lo < mx && mx < hi) {
      x[1 - low] = mx;
      y[1 - low] = at(mx);
    }
    points = {ValueToScreen(x[0], y[0], z), ValueToScreen(x[1], y[1], z)};
    if (haveColors) colors = {valueColors[0], valueColors[1]};
  }
  if (points.size() >= 2) {
    if (IsColorEachPoint() && colors.size() == points.size()) {
      canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
    } else {
      canvas.Polyline(points.data(), static_cast<int>(points.size()), GetPen());
    }
  }
  pointer_.OnDraw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
