// TrendLineSeries: values with a time and a speed each, kept in step, drawn against the scale in
// use and thinned per pixel column.
#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/bar_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/depth_axis.h"
#include "series/column_thinning.h"

namespace Quarn::Chart {

// Keeps a second X list of speeds (RPM) in step with the time X values and the Y values. Each add,
// set, resize, clear and remove reaches both lists, and the single-list adds store nothing, so
// index i names one point in every list. OnDraw takes the visible index window from the current X
// values. It maps each value to a screen point when there are few, thins them per pixel column of
// the clip box when there are many, or clips a lone segment for two values. It then draws them
// with the series pen or with per-value colours.
TrendLineSeries::TrendLineSeries(ChartCtrl& chart) : Series(chart) {
  GetXValues().SetUnit(L"Sec");
  GetExtraXs().SetUnit(L"RPM");
}

TrendLineSeries::~TrendLineSeries() = default;

void TrendLineSeries::SetSize(unsigned int n) {
  Series::SetSize(n);
  GetExtraXs().SetSize(n);
}

// Stores nothing and returns the current X count, so no list can grow on its own; AddY and
// AddYLast do the same.
unsigned int TrendLineSeries::AddX(double) {
  return GetXValues().GetSize();
}

unsigned int TrendLineSeries::AddY(double) {
  return GetYValues().GetSize();
}

unsigned int TrendLineSeries::AddYLast(double) {
  return GetYValues().GetSize();
}

unsigned int TrendLineSeries::AddXY(double x, double y) {
  // No speed is given here, so 0.0 keeps the speed list as long as the X list.
  GetExtraXs().Add(0.0);
  return Series::AddXY(x, y);
}

unsigned int TrendLineSeries::AddXXY(double x, double x2, double y) {
  GetExtraXs().Add(x2);
  return Series::AddXY(x, y);
}

void TrendLineSeries::SetXXY(unsigned int index, double x, double x2, double y) {
  if (index >= GetSize() || index >= GetExtraXs().GetSize()) return;
  SetXY(index, x, y);
  ValueList& speeds = GetExtraXs();
  // A sequence list takes its values from a start and a step, so x2 is written only to a list of
  // stored values.
  if (!speeds.IsSequence()) speeds.SetAt(index, x2);
}

void TrendLineSeries::Clear() {
  GetExtraXs().Clear();
  Series::Clear();
}

void TrendLineSeries::Remove(unsigned int index) {
  GetExtraXs().Remove(index);
  Series::Remove(index);
}

void TrendLineSeries::OnDraw(Canvas& canvas) {
  const auto& hp = GetHorizontalAxis();
  const auto& vp = GetVerticalAxis();
  if (!IsVisible() || IsUpdating() || GetSize() == 0 || !hp || !vp) return;
  if (hp->GetResolution() == 0.0 || vp->GetResolution() == 0.0) return;
  const int first = GetFirstValueIndex();
  int last = GetLastValueIndex();
  if (first < 0 || last < 0) return;
  // The window comes from the current X values; never read Y past its own count.
  last = std::min(last, static_cast<int>(GetSize()) - 1);
  if (last < first) return;
  const Axis& h = *hp;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());

  const ValueList& xs = *GetCurXValues();
  const ValueList& ys = GetYValues();
  const double z = GetZOrder();
  const std::vector<ARGB>& valueColors = GetValueARGBs();
  // Per-value colours are used only when one exists for every index up to last; otherwise each
  // point gets 0.
  const bool haveColors = valueColors.size() > static_cast<std::size_t>(last);
  const auto count = static_cast<unsigned int>(last - first + 1);
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  const auto color = [&](unsigned int i) { return haveColors ? valueColors[i] : 0u; };
  // Example: 100 values against an axis of size 80 is under 160, so there is one point per value;
  // 200 values go to column thinning.
  if (count > 2 && count < 2u * static_cast<unsigned int>(h.GetSize())) {
    points.reserve(count);
    colors.reserve(count);
    for (auto i = static_cast<unsigned int>(first); i <= static_cast<unsigned int>(last); ++i) {
      points.push_back(ValueToScreen(xs[i], ys[i], z));
      colors.push_back(color(i));
    }
  } else if (count > 2) {
    const auto& axial = GetAxialAxis();
    const CRect box = clip.GetBox();
    const AxisScale::Mapping hm = h.GetMapping();
    const AxisScale::Mapping vm = vp->GetMapping();
    ColumnThinningInput in;
    in.xs = &xs;
    in.ys = &ys;
    in.first = static_cast<unsigned int>(first);
    in.last = static_cast<unsigned int>(last);
    in.horizontal = &hm;
    in.vertical = &vm;
    // Every point is shifted by the axial axis' offset for this series' Z order; without that axis
    // there is no shift.
    in.offset = axial ? axial->ValueToOffset(z) : CPoint();
    in.left = box.left;
    in.right = box.right;
    in.shape = ColumnShape::Trace;
    in.colors = haveColors ? valueColors.data() : nullptr;
    ThinColumns(in, points, &colors);
  } else if (count == 2) {
    const auto a = static_cast<unsigned int>(first);
    const auto b = static_cast<unsigned int>(last);
    // When the clipped segment keeps fewer than two points, the check below draws nothing; one
    // value alone never draws.
    points = ClippedSegmentOnScreen(*this, xs, ys, a, b, z);
    colors = {color(a), color(b)};
  }
  if (points.size() >= 2) {
    if (!IsColorEachPoint()) {
      canvas.Polyline(points.data(), static_cast<int>(points.size()), GetPen());
    } else if (haveColors) {
      // In colour-each-point mode, the per-point colours travel with the points.
      canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
    }
    // Colour each point without a colour for every value: no line, as there is no colour to use.
  }
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
