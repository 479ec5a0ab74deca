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
#include "series/column_thinning.h"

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
  } else {
    DrawColumns(canvas, first, last);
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
    const int n = last - first + 1;
    points.resize(static_cast<std::size_t>(n));
    const auto u = static_cast<unsigned int>(first);
    const auto end = static_cast<unsigned int>(last) + 1;
    const bool stored = xs.GetData() && !xs.IsSequence();
    if (ys.GetData() && !ys.IsSequence() && ys.GetSize() >= end && xs.GetSize() >= end &&
        (stored || xs.IsSequence())) {
      // Whole arrays at a time: each axis maps its values in one pass.
      std::vector<int> pixels(2 * static_cast<std::size_t>(n));
      int* px = pixels.data();
      int* py = px + n;
      if (stored) {
        hm.ToPixels(xs.GetData() + u, n, px);
      } else {
        hm.SequenceToPixels(xs.GetStartValue(), xs.GetDeltaValue(), u, n, px);
      }
      vm.ToPixels(ys.GetData() + u, n, py);
      for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(i)] =
            CPoint(SaturateToPixel(static_cast<double>(px[i]) + offset.x),
                   SaturateToPixel(static_cast<double>(py[i]) + offset.y));
      }
    } else {
      for (int i = first; i <= last; ++i) {
        const auto v = static_cast<unsigned int>(i);
        points[static_cast<std::size_t>(i - first)] =
            CPoint(SaturateToPixel(static_cast<double>(hm.ToPixel(xs[v])) + offset.x),
                   SaturateToPixel(static_cast<double>(vm.ToPixel(ys[v])) + offset.y));
      }
    }
  } else {
    // One or two values.
    points = ClippedSegmentOnScreen(*this, xs, ys, static_cast<unsigned int>(first),
                                    static_cast<unsigned int>(last), z);
  }
  canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), GetPen());
}

// Dense values: each pixel column drawn as the extent of its values (ColumnShape::Envelope), so a
// single-value spike keeps its full height. Evenly spaced values with fewer than two a column in
// the plot are every one a point.
void FastLineSeries::DrawColumns(Canvas& canvas, int first, int last) {
  const Axis& h = *GetHorizontalAxis();
  const ValueList& xs = GetXValues();
  const AxisScale::Mapping hm = h.GetMapping();
  const AxisScale::Mapping vm = GetVerticalAxis()->GetMapping();
  if (xs.IsSequence()) {
    // The plot's columns the values reach (and one pixel either side).
    const int a = hm.ToPixel(xs.GetAt(static_cast<unsigned int>(first)));
    const int b = hm.ToPixel(xs.GetAt(static_cast<unsigned int>(last)));
    const int p0 = h.GetPosMinimum();
    const int p1 = h.GetPosMaximum();
    const int lo = std::max(std::min(a, b), std::min(p0, p1) - 1);
    const int hi = std::min(std::max(a, b), std::max(p0, p1) + 1);
    if (lo > hi) return;
    if (last - first + 1 <= 2 * (hi - lo + 1)) {
      DrawEveryPoint(canvas, first, last);
      return;
    }
  }
  const std::vector<ARGB>& valueColors = GetValueARGBs();
  const bool colored =
      IsColorEachPoint() && valueColors.size() >= static_cast<std::size_t>(last) + 1;
  const auto& axial = GetAxialAxis();
  CRgn clip;
  CreateClipBox(clip);
  const CRect box = clip.GetBox();
  ColumnThinningInput in;
  in.xs = &xs;
  in.ys = &GetYValues();
  in.first = static_cast<unsigned int>(first);
  in.last = static_cast<unsigned int>(last);
  in.horizontal = &hm;
  in.vertical = &vm;
  in.offset = axial ? axial->ValueToOffset(GetZOrder()) : CPoint();
  in.left = box.left;
  in.right = box.right;
  in.shape = ColumnShape::Envelope;
  in.colors = colored ? valueColors.data() : nullptr;
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  points.reserve(2 * static_cast<std::size_t>(std::max(0, box.Width())) + 16);
  ThinColumns(in, points, &colors);
  if (colored) {
    canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
  } else {
    canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), GetPen());
  }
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
