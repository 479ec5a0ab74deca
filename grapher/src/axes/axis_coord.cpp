// AxisCoord: data points to screen points and back through a horizontal, a vertical and a depth
// axis.
#include "quarn/chart/axis_coord.h"

#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

AxisCoord::~AxisCoord() = default;

void AxisCoord::DefaultAxis() {
  ChartCtrl& chart = GetChart();
  horizontal_ = chart.GetBottomPtr();
  vertical_ = chart.GetLeftPtr();
  axial_ = chart.GetTopDepthPtr();
}

// The depth value becomes a screen offset added to the horizontal and vertical pixels.
CPoint AxisCoord::Position(double x, double y, double z) const {
  const CPoint o = axial_->ValueToOffset(z);
  return CPoint(horizontal_->ValueToScreen(x) + o.x, vertical_->ValueToScreen(y) + o.y);
}

// The depth is measured from the plot corner, shifted so the corner maps to the axis' start value
// (its maximum when inverted).
double AxisCoord::PointZ(CPoint p) const {
  const double r = axial_->IsInverted() ? axial_->GetMaximum() : axial_->GetMinimum();
  const CPoint corner(horizontal_->GetPosMinimum(), vertical_->GetPosMinimum());
  return axial_->ScreenToValue(p) - (axial_->ScreenToValue(corner) - r);
}

// In polar mode, a point is in range when its distance from the origin is within the radius
// maximum: (3, 4) at distance 5 needs a maximum of at least 5. z is ignored.
bool AxisCoord::IsValueInRange(double x, double y, double) const {
  if (GetChart().GetAxes().GetMode() == Axes::Polar)
    return std::hypot(x, y) <= vertical_->GetMaximum();
  return horizontal_->GetMinimum() <= x && x <= horizontal_->GetMaximum() &&
         vertical_->GetMinimum() <= y && y <= vertical_->GetMaximum();
}

}  // namespace Quarn::Chart
