// RotationArrowTool: the direction arrow of polar and orbit plots.
#include "quarn/chart/rotation_arrow_tool.h"

#include <cmath>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {
namespace {

// The head: a triangle whose two back corners lie this far behind the tip along the line and
// this far to either side of it.
constexpr double kHeadLength = 12.0;
constexpr double kHeadHalfWidth = 6.0;

}  // namespace

RotationArrowTool::RotationArrowTool(RotationCoord& coordinate, ChartCtrl& chart)
    : Tool(chart, ToolRotationArrow), pen_(chart), brush_(chart), coordinate_(coordinate) {
  pen_.SetWidth(2.0f);
}

RotationArrowTool::RotationArrowTool(const RotationArrowTool& other) = default;
RotationArrowTool::~RotationArrowTool() = default;

void RotationArrowTool::OnDrawAfterAxis(Canvas& canvas) {
  if (!IsActive()) return;
  pen_.SetColor(color_);
  brush_.SetColor(color_);
  const CRect& plot = GetChart().GetChartPlot();
  const int s = std::min(plot.Width(), plot.Height());
  const int m = s / 40;
  const int l = s / 10;
  const CPoint p(plot.left + m + l, plot.top + m);
  const CPoint q(plot.left + m, plot.top + m + l);
  canvas.Line(p, q, pen_);

  const CPoint tip = coordinate_.GetDir() != 0 ? q : p;
  const CPoint tail = coordinate_.GetDir() != 0 ? p : q;
  const double dx = tail.x - tip.x;
  const double dy = tail.y - tip.y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return;
  const double ux = dx / length;
  const double uy = dy / length;
  const auto corner = [&](double side) {
    return CPoint(tip.x + static_cast<int>(kHeadLength * ux - side * uy),
                  tip.y + static_cast<int>(kHeadLength * uy + side * ux));
  };
  const CPoint head[3] = {tip, corner(kHeadHalfWidth), corner(-kHeadHalfWidth)};
  canvas.Polygon(head, 3, brush_);
}

}  // namespace Quarn::Chart
