// LineSeries: the polyline of all values, thinned per pixel column on long data, and its
// point boxes.
#include "quarn/chart/line_series.h"

#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/depth_axis.h"
#include "series/column_thinning.h"

namespace Quarn::Chart {

LineSeries::LineSeries(ChartCtrl& chart) : Series(chart), pointer_(chart, *this) {
  pointer_.SetVisible(false);
}

LineSeries::~LineSeries() = default;

// Drawing is skipped when the series is hidden or updating, or when either axis is missing. It is
// also skipped when either axis has a resolution of exactly 0, because values then have no screen
// scale.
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
  // Per-value colours count only when there is at least one for every value.
  const bool haveColors = valueColors.size() >= n;
  const Axis& h = *GetHorizontalAxis();
  const unsigned int length = static_cast<unsigned int>(h.GetSize());
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  // With fewer than twice as many values as the axis size, each value becomes its own screen
  // point. On an axis of size 500, 999 values are mapped one by one, while 1000 go to column
  // thinning.
  if (n > 2 && n < 2 * length) {
    points.resize(n);
    for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(xs[i], ys[i], z);
    if (haveColors) colors.assign(valueColors.begin(), valueColors.begin() + n);
  } else if (n > 2) {
    const auto& axial = GetAxialAxis();
    const CRect box = clip.GetBox();
    const AxisScale::Mapping hm = h.GetMapping();
    const AxisScale::Mapping vm = GetVerticalAxis()->GetMapping();
    points.reserve(3 * static_cast<std::size_t>(std::max(0, box.Width())) + 16);
    ColumnThinningInput in;
    in.xs = &xs;
    in.ys = &ys;
    in.first = 0;
    in.last = n - 1;
    in.horizontal = &hm;
    in.vertical = &vm;
    in.offset = axial ? axial->ValueToOffset(z) : CPoint();
    in.left = box.left;
    in.right = box.right;
    in.shape = ColumnShape::Trace;
    in.colors = haveColors ? valueColors.data() : nullptr;
    ThinColumns(in, points, &colors);
  } else if (n == 2) {
    points = ClippedSegmentOnScreen(*this, xs, ys, 0, 1, z);
    if (haveColors) colors = {valueColors[0], valueColors[1]};
  }
  if (points.size() >= 2) {
    // Thinning can return fewer points than values, so colours are used only when there is exactly
    // one for each resulting point.
    if (IsColorEachPoint() && colors.size() == points.size()) {
      canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
    } else {
      canvas.Polyline(points.data(), static_cast<int>(points.size()), GetPen());
    }
  }
  // The pointer is drawn before the clip box is closed, so it is clipped like the line.
  pointer_.OnDraw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
