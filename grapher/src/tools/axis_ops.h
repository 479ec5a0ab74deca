#pragma once
// The axis operations the zoom and pan tools work through, in one place: each tool asks these
// rather than reaching into the axis classes, so the tools follow the axes as they grow.
#include "quarn/chart/axes.h"

namespace Quarn::Chart::detail {

// Values per pixel of the axis' current range (0 for an axis without a pixel span).
double Resolution(const Axis& axis);
// Moves the range so that the value under pixel `from` comes under pixel `to`.
void ShiftFromTo(Axis& axis, int from, int to);
bool IsZeroAtCenter(const Axis& axis);
void SetZeroAtCenter(Axis& axis, bool on);
bool IsLogarithmic(const Axis& axis);
// The X/Y scale ratio the axes keep (0: none).
double XYScaleRatio(const Axes& axes);
// The value of a vertical left axis at a point (its band's own scale when it is split in bands).
double LeftAxisValueAt(const Axis& axis, CPoint point);
// The value of a depth axis at a point of the plot.
double DepthValueAt(const DepthAxis& axis, CPoint point);

}  // namespace Quarn::Chart::detail

namespace Quarn::Chart {
class ChartCtrl;
class Series;
}  // namespace Quarn::Chart

namespace Quarn::Chart::detail {

// Whether the axis still belongs to the chart (its own, a custom or a diagram's axis): a tool
// that remembered an axis across input messages checks it before use.
bool IsLiveAxis(const ChartCtrl& chart, const Axis* axis);
// Whether the series is an orbit plot (its wheel zooms both axes).
bool IsOrbitSeries(const Series& series);

}  // namespace Quarn::Chart::detail
