// The axis operations of the zoom and pan tools over the axis classes.
#include "tools/axis_ops.h"

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/left_axis.h"

namespace Quarn::Chart::detail {

double Resolution(const Axis& axis) {
  return axis.GetResolution();
}
void ShiftFromTo(Axis& axis, int from, int to) {
  axis.ShiftFromTo(from, to);
}
bool IsZeroAtCenter(const Axis& axis) {
  return axis.IsZeroAtCenter();
}
void SetZeroAtCenter(Axis& axis, bool on) {
  axis.SetZeroAtCenter(on);
}
bool IsLogarithmic(const Axis& axis) {
  return axis.IsLogarithmic();
}
double XYScaleRatio(const Axes& axes) {
  return axes.GetXYScaleRatio();
}

// A split left axis converts with the band under the point. When no band is there, or the axis is
// not split, the whole axis converts the point's y.
double LeftAxisValueAt(const Axis& axis, CPoint point) {
  if (const auto* left = dynamic_cast<const LeftAxis*>(&axis);
      left != nullptr && left->IsSeparate()) {
    if (const Axis* band = left->GetSubAxis(point)) return band->ScreenToValue(point.y);
  }
  return axis.ScreenToValue(point.y);
}

double DepthValueAt(const DepthAxis& axis, CPoint point) {
  return axis.ScreenToValue(point);
}

namespace {

// Only addresses are compared against the six axis slots of one Axes.
bool InAxes(const Axes& axes, const Axis* axis) {
  return axis == axes.GetBottomPtr().get() || axis == axes.GetTopPtr().get() ||
         axis == axes.GetLeftPtr().get() || axis == axes.GetRightPtr().get() ||
         axis == axes.GetDepthPtr().get() || axis == axes.GetTopDepthPtr().get();
}

}  // namespace

// A null axis is never live. The search looks at the chart's own axes first, then its custom axes,
// then the axes of each non-null diagram. The const_cast lets the accessors be reached through a
// non-const chart.
bool IsLiveAxis(const ChartCtrl& chart, const Axis* axis) {
  if (axis == nullptr) return false;
  auto& self = const_cast<ChartCtrl&>(chart);
  if (InAxes(self.GetAxes(), axis)) return true;
  const CustomAxes& custom = self.GetCustomAxes();
  for (unsigned i = 0; i < custom.GetCount(); ++i) {
    if (custom.GetAt(i).get() == axis) return true;
  }
  for (const auto& diagram : self.GetDiagramManager()) {
    if (diagram && InAxes(diagram->GetAxes(), axis)) return true;
  }
  return false;
}

// No orbit series kind exists in the library yet.
bool IsOrbitSeries(const Series&) {
  return false;
}

}  // namespace Quarn::Chart::detail
