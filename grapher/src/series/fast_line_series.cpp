// FastLineSeries: the visible part of an evenly spaced line, every value when sparse, the
// minimum and maximum of each pixel column when dense; and its cycle caption.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <quarn/number_format.h>
#include <quarn/time_format.h>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/pixel.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

FastLineSeries::FastLineSeries(ChartCtrl& chart) : LineSeries(chart), font_(chart) {
  font_.SetColor(0);
  font_.SetWeight(700);
  GetXValues().SetSequence(true);
  GetXValues().FillSequence(0.0, 1.0);
}

FastLineSeries::~FastLineSeries() = default;

void FastLineSeries::SetCycleInfo(unsigned int index, double time, double rpm) {
  cycleIndex_ = index;
  cycleTime_ = time;
  cycleSpeed_ = rpm;
}

void FastLineSeries::SetSize(unsigned int n) {
  CustomSeries::SetSize(n);
}

void FastLineSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  const int first = GetFirstValueIndex();
  int last = GetLastValueIndex();
  if (first < 0 || last < 0) return;
  // The window comes from the current X values; never read Y past its own count.
  last = std::min(last, static_cast<int>(GetSize()) - 1);
  if (last < first) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());
  const Axis& h = *GetHorizontalAxis();
  const ValueList& xs = GetXValues();
  // Fewer than three values per pixel: every value is its own point.
  const bool sparse =
      xs.IsSequence() && 3.0 * std::fabs(xs.GetDeltaValue()) > std::fabs(h.GetResolution());
  if (h.IsLogarithmic() || sparse) {
    DrawEveryPoint(canvas, first, last);
  } else if (xs.IsSequence()) {
    DrawColumns(canvas, first, last);
  } else {
    DrawStoredColumns(canvas, first, last);
  }
  canvas.CloseClipBox();
  if (drawCycleInfo_) DrawCycleInfo(canvas, CPoint(0, 0));
}

void FastLineSeries::DrawEveryPoint(Canvas& canvas, int first, int last) {
  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const double z = GetZOrder();
  std::vector<CPoint> points;
  if (last - first + 1 > 2) {
    // The axes' mappings taken once: the arithmetic of ValueToScreen without a call per value.
    const AxisScale::Mapping hm = GetHorizontalAxis()->GetMapping();
    const AxisScale::Mapping vm = GetVerticalAxis()->GetMapping();
    const auto& axial = GetAxialAxis();
    const CPoint offset = axial ? axial->ValueToOffset(z) : CPoint();
    points.resize(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
      const auto u = static_cast<unsigned int>(i);
      points[static_cast<std::size_t>(i - first)] =
          CPoint(SaturateToPixel(static_cast<double>(hm.ToPixel(xs[u])) + offset.x),
                 SaturateToPixel(static_cast<double>(vm.ToPixel(ys[u])) + offset.y));
    }
  } else {
    // One or two values: cut to the axis range, ends included.
    const Axis& h = *GetHorizontalAxis();
    double x0 = xs[static_cast<unsigned int>(first)];
    double x1 = xs[static_cast<unsigned int>(last)];
    double y0 = ys[static_cast<unsigned int>(first)];
    double y1 = ys[static_cast<unsigned int>(last)];
    const double ax = x0;
    const double bx = x1;
    const double ay = y0;
    const double by = y1;
    const auto at = [&](double m) {
      return bx == ax ? ay : ay + (by - ay) * ((m - ax) / (bx - ax));
    };
    const double m = h.GetMinimum();
    const double mx = h.GetMaximum();
    if (ax <= m && m <= bx) {
      x0 = m;
      y0 = at(m);
    }
    if (ax <= mx && mx <= bx) {
      x1 = mx;
      y1 = at(mx);
    }
    points = {ValueToScreen(x0, y0, z), ValueToScreen(x1, y1, z)};
  }
  canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), GetPen());
}

// Dense evenly spaced values: one pixel column after the other, each drawn as its minimum and
// maximum, so a single-value spike keeps its full height. The columns are those the values fall
// into by the axis' own mapping, cut to the plot (and one pixel either side), so the buffers never
// outgrow the plot however deep the zoom; a falling X list or an inverted axis walks the columns
// from right to left.
void FastLineSeries::DrawColumns(Canvas& canvas, int first, int last) {
  const Axis& h = *GetHorizontalAxis();
  const Axis& v = *GetVerticalAxis();
  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const auto& axial = GetAxialAxis();
  const CPoint offset = axial ? axial->ValueToOffset(GetZOrder()) : CPoint();

  // The axes' mappings, taken once: the same arithmetic as Axis::ValueToScreen.
  const AxisScale::Mapping hm = h.GetMapping();
  const AxisScale::Mapping vm = v.GetMapping();
  const auto pixel = [&](int i) { return hm.ToPixel(xs.GetAt(static_cast<unsigned int>(i))); };
  const int a = pixel(first);
  const int b = pixel(last);
  const int s = b >= a ? 1 : -1;
  // In q = s x pixel the columns grow with the index.
  const auto q = [&](int i) { return s * pixel(i); };
  const int qa = s * a;
  const int qb = s * b;
  const int p0 = s * h.GetPosMinimum();
  const int p1 = s * h.GetPosMaximum();
  const int lo = std::max(qa, std::min(p0, p1) - 1);
  const int hi = std::min(qb, std::max(p0, p1) + 1);
  if (lo > hi) return;
  const int columns = hi - lo + 1;
  if (last - first + 1 <= 2 * columns) {
    DrawEveryPoint(canvas, first, last);
    return;
  }

  // First index at or right of column qc (last + 1 when none): estimated on the unrounded pixel
  // line through the first and the last value, then settled on the mapping's own rounding (a step
  // or two).
  const auto exact = [&](int i) {
    const double d = (xs.GetAt(static_cast<unsigned int>(i)) - hm.minimum) / hm.resolution;
    return s * (hm.inverted ? hm.end - d : hm.start + d);
  };
  const double q0 = exact(first);
  const double perIndex = last > first ? (exact(last) - q0) / (last - first) : 0.0;
  const auto boundary = [&](int qc) {
    int i = last + 1;
    if (perIndex > 0.0 && std::isfinite(perIndex)) {
      const double est = first + std::ceil((qc - q0) / perIndex);
      i = static_cast<int>(
          std::clamp(est, static_cast<double>(first), static_cast<double>(last + 1)));
    } else if (qc <= qa) {
      i = first;
    }
    while (i > first && q(i - 1) >= qc) --i;
    while (i <= last && q(i) < qc) ++i;
    return i;
  };

  const std::vector<ARGB>& valueColors = GetValueARGBs();
  const bool colored =
      IsColorEachPoint() && valueColors.size() >= static_cast<std::size_t>(last) + 1;
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  points.reserve(2 * static_cast<std::size_t>(columns));
  if (colored) colors.reserve(2 * static_cast<std::size_t>(columns));
  int from = boundary(lo);
  for (int qc = lo; qc <= hi; ++qc) {
    const int to = boundary(qc + 1);
    double mn = 0.0;
    double mx = 0.0;
    if (to > from && SearchMinMaxValue(ys, mn, mx, from, to - 1) && !std::isnan(mn)) {
      const int x = s * qc + offset.x;
      int y0 = vm.ToPixel(mn) + offset.y;
      int y1 = vm.ToPixel(mx) + offset.y;
      // Enter the column at the extreme nearer to where the line is, so the step to the next
      // column is short: the same extents with half the pixels of a min-to-max zigzag.
      if (!points.empty() && std::abs(points.back().y - y1) < std::abs(points.back().y - y0))
        std::swap(y0, y1);
      points.emplace_back(x, y0);
      points.emplace_back(x, y1);
      if (colored) colors.insert(colors.end(), 2, valueColors[static_cast<std::size_t>(from)]);
    }
    from = to;
  }
  if (colored) {
    canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
  } else {
    canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), GetPen());
  }
}

// Dense stored X values (not evenly spaced): one pass, a column's minimum and maximum for each
// run of values that fall into the same pixel column.
void FastLineSeries::DrawStoredColumns(Canvas& canvas, int first, int last) {
  // The axes' mappings taken once: the arithmetic of Axis::ValueToScreen for every value.
  const AxisScale::Mapping hm = GetHorizontalAxis()->GetMapping();
  const AxisScale::Mapping vm = GetVerticalAxis()->GetMapping();
  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const auto& axial = GetAxialAxis();
  const CPoint offset = axial ? axial->ValueToOffset(GetZOrder()) : CPoint();
  std::vector<CPoint> points;
  bool open = false;
  int column = 0;
  double mn = 0.0;
  double mx = 0.0;
  const auto flush = [&] {
    if (!open || std::isnan(mn)) return;
    points.emplace_back(column + offset.x, vm.ToPixel(mn) + offset.y);
    points.emplace_back(column + offset.x, vm.ToPixel(mx) + offset.y);
  };
  for (int i = first; i <= last; ++i) {
    const auto u = static_cast<unsigned int>(i);
    const int x = hm.ToPixel(xs[u]);
    const double y = ys[u];
    if (open && x == column) {
      if (std::isnan(mn) || y < mn) mn = y;
      if (std::isnan(mx) || y > mx) mx = y;
      continue;
    }
    flush();
    open = true;
    column = x;
    mn = mx = y;
  }
  flush();
  canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), GetPen());
}

void FastLineSeries::DrawCycleInfo(Canvas& canvas, CPoint p) {
  // No cut: the time keeps its milliseconds.
  const std::wstring date = VariantTimeToString(cycleTime_, L"%Y/%m/%d", -1);
  const std::wstring time = VariantTimeToString(cycleTime_, L"%H:%M:%S.%f", -1);
  const std::wstring line1 = std::to_wstring(cycleIndex_ + 1) + L": " + date + L" " + time;
  canvas.Text(p, line1, font_);
  p.y += canvas.GetTextExtent(line1, font_).cy;
  canvas.Text(p, ToRpmString(cycleSpeed_, L"%0.1lf RPM"), font_);
}

}  // namespace Quarn::Chart
