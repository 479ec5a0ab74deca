// CenterlineSeries: the shaft centre line, mirrored while the chart axes turn the other way than
// the series, with X-value marks and two probe-angle tags.
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

CenterlineSeries::CenterlineSeries(const RotationCoord& coordinate, ChartCtrl& chart)
    : Line2dSeries(chart), label1_(coordinate, *this), label2_(coordinate, *this), marks_(*this) {
  // The series' own rotation coordinate is set only after the base and member construction, from
  // the same coordinate the two labels were given.
  GetCoord() = coordinate;
}

CenterlineSeries::~CenterlineSeries() = default;

double CenterlineSeries::GetMinXValue() {
  // While the series is updating, the extent from the last computation is returned without
  // scanning the Y values again.
  if (IsUpdating()) return cache_[MinX];
  const ValueList& ys = GetYValues();
  // X is drawn from Y, so when the directions differ the line is mirrored and the extremes swap
  // with a sign change: Y in [-2, 5] gives X in [-5, 2].
  return cache_[MinX] = IsRotationDirDifferent() ? -ys.GetMaxValue() : ys.GetMinValue();
}

double CenterlineSeries::GetMaxXValue() {
  if (IsUpdating()) return cache_[MaxX];
  const ValueList& ys = GetYValues();
  return cache_[MaxX] = IsRotationDirDifferent() ? -ys.GetMinValue() : ys.GetMaxValue();
}

void CenterlineSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());
  const unsigned int n = GetSize();
  if (n > 0) {
    // This sign matches the mirroring in GetMinXValue and GetMaxXValue, so the drawn line stays
    // within the X range they report.
    const double s = IsRotationDirDifferent() ? -1.0 : 1.0;
    const ValueList& ys = GetYValues();
    const ValueList& y2 = GetY2Values();
    const double z = GetZOrder();
    std::vector<CPoint> points(n);
    // Each point's X is its signed Y value and its Y is the Y2 value at the same index.
    for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(s * ys[i], y2[i], z);
    canvas.Polyline(points.data(), static_cast<int>(n), GetPen());
  }
  // The marks and both labels are drawn inside the same clip box as the line, and the box is
  // closed only after them.
  marks_.OnDraw(canvas);
  label1_.Draw(canvas);
  label2_.Draw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
