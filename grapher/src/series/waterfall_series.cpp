// WaterfallSeries and RePlanedWaterfallSeries: planes from the farthest to the nearest, each a
// polygon filled in the background colour over its outline, so nearer planes hide farther ones.
#include "quarn/chart/waterfall_series.h"

#include <cstdlib>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

WaterfallSeries::WaterfallSeries(ChartCtrl& chart) : PlaneSeries3d(chart) {}

WaterfallSeries::~WaterfallSeries() = default;

// Each plane this series creates has its X value list flagged as a sequence before the caller gets
// it.
PlaneSeries3d::PlanePtr WaterfallSeries::CreatePlane() {
  PlanePtr plane = PlaneSeries3d::CreatePlane();
  plane->GetXValues().SetSequence(true);
  return plane;
}

// SetBases runs after sorting and before any plane is drawn, because DrawPlane closes every
// polygon at GetHorizontalBase and GetVerticalBase.
void WaterfallSeries::OnDraw(Canvas& canvas) {
  if (!IsVisible() || IsUpdating()) return;
  const auto sorted = SortedPlanes();
  SetBases();
  for (const PlanePtr& plane : sorted) DrawPlane(canvas, plane);
}

void WaterfallSeries::DrawPlane(Canvas& canvas, const PlanePtr& planePtr) {
  // A plane is skipped when it is null, when the axes cannot be drawn, when its depth is out of
  // range, or when it has fewer than two values. For example, first 3 and last 3 is one value, and
  // a negative first index means there are none.
  if (!planePtr || !HasDrawableAxes()) return;
  const Plane& plane = *planePtr;
  const double z = plane.GetZOrder();
  if (!IsDepthInRange(z)) return;
  const int first = plane.GetFirstValueIndex();
  const int last = plane.GetLastValueIndex();
  if (first < 0 || last - first + 1 <= 1) return;

  // The clip box is the back wall's width and height, with its bottom-left corner at the plane's
  // base point, so each plane is cut to the wall as seen at its own depth.
  const CPoint base = ValueToScreen(GetHorizontalBase(), GetVerticalBase(), z);
  const Shape& wall = GetChart().GetBackWall();
  canvas.OpenClipBox(CRect(base.x, base.y - wall.GetHeight(), base.x + wall.GetWidth(), base.y));

  // The outline keeps the highest point of each screen column; the polygon closes it at the
  // plane's base line.
  std::vector<CPoint> points;
  // The reserve covers last - first + 1 values plus the opening and closing base points.
  points.reserve(static_cast<std::size_t>(last - first) + 3);
  // The opening point's x is only a placeholder; it is moved under the first outline point once
  // the outline is known.
  points.emplace_back(0, base.y);
  const ValueList& xs = plane.GetXValues();
  const ValueList& ys = plane.GetYValues();
  for (int i = first; i <= last; ++i) {
    const auto index = static_cast<unsigned int>(i);
    const CPoint p = ValueToScreen(xs[index], ys[index], z);
    // The opening base point is never merged. A smaller y is higher on screen, so values at x 40
    // with y 120 and y 95 leave one point (40, 95).
    if (points.size() > 1 && p.x == points.back().x) {
      if (p.y < points.back().y) points.back().y = p.y;
    } else {
      points.push_back(p);
    }
  }
  const std::size_t outlineEnd = points.size();
  // At least one outline point follows the opening point, so points[1] exists. Both closing points
  // sit on the base line under the outline's two ends.
  points.front().x = points[1].x;
  points.emplace_back(points[outlineEnd - 1].x, base.y);

  ChartPen& pen = GetPen();
  pen.SetARGB(GetARGB());
  ChartBrush& brush = GetBrush();
  const auto& theme = GetChart().GetTheme();
  // Without a theme, the fill is white.
  brush.SetColor(theme ? theme->GetBackColor() : RGB(255, 255, 255));
  canvas.Polygon(points.data(), static_cast<int>(points.size()), pen, brush);

  // Wires go only from the inner outline points down to the base line. The first and last outline
  // points already meet the polygon's closing edges. With outlineEnd 5, only points 2 and 3 get a
  // wire.
  if (showWire_ && last - first + 1 > 2) {
    for (std::size_t k = 2; k + 1 < outlineEnd; ++k)
      canvas.Line(points[k].x, points[k].y, points[k].x, base.y, pen);
  }
  // Every path after OpenClipBox reaches this line, so each box opened is closed.
  canvas.CloseClipBox();
}

RePlanedWaterfallSeries::RePlanedWaterfallSeries(ChartCtrl& chart, int spacing)
    : WaterfallSeries(chart), spacing_(spacing) {}

RePlanedWaterfallSeries::~RePlanedWaterfallSeries() = default;

// The step is the number of sorted planes between planes drawn, so drawn planes end up about
// spacing_ pixels apart on the axial axis. For example, spacing 4 with 200 planes over d = 100
// pixels gives step 8: planes 0, 8, 16 and so on, each about 4 pixels apart.
void RePlanedWaterfallSeries::OnDraw(Canvas& canvas) {
  if (!IsVisible() || IsUpdating()) return;
  const auto sorted = SortedPlanes();
  SetBases();
  const long long n = static_cast<long long>(sorted.size());
  const auto& axial = GetAxialAxis();
  const PlanePtr* firstIn = nullptr;
  const PlanePtr* lastIn = nullptr;
  // The first and last planes in range are found in sorted order. Their pixel distance along the
  // axial axis's y offset is d.
  for (const PlanePtr& plane : sorted) {
    if (!IsDepthInRange(plane->GetZOrder())) continue;
    if (firstIn == nullptr) firstIn = &plane;
    lastIn = &plane;
  }
  long long step = 0;
  if (firstIn != nullptr && axial) {
    const long long d =
        std::llabs(static_cast<long long>(axial->ValueToOffset((*firstIn)->GetZOrder()).y) -
                   axial->ValueToOffset((*lastIn)->GetZOrder()).y);
    // If d is 0, there is no axial axis, or no plane is in range, the step stays 0 and every plane
    // is drawn.
    if (d != 0) step = static_cast<long long>(spacing_) * n / d;
  }
  if (step > 1) {
    // The step counts all sorted planes, including those out of range, which DrawPlane then skips.
    for (long long i = 0; i < n; i += step) DrawPlane(canvas, sorted[static_cast<std::size_t>(i)]);
    return;
  }
  for (const PlanePtr& plane : sorted) DrawPlane(canvas, plane);
}

}  // namespace Quarn::Chart
