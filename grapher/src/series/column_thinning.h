#pragma once
// Pixel-column thinning, the one path every line kind draws its dense data through, and the cut
// of a two-point line to the axis range.
#include <grapher_export.h>

#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/geometry.h"
#include "quarn/chart/series.h"
#include "quarn/chart/value_list.h"

namespace Quarn::Chart {

// What a pixel column of a thinned line keeps. Either way a column spans exactly the rows of its
// values (each placed as the axis mapping places it; NaN is no value and adds no row, a column of
// NaN only adds no point), so a one-value spike keeps its full height.
enum class ColumnShape {
  // The column's first value, then its top and bottom rows in the order the values first reach
  // them: the line enters the column where the data does and leaves it from the extreme met last.
  // For lines drawn as connected segments; one to three points a column.
  Trace,
  // The column's bottom and top rows only, entered at the one nearer the previous column's last
  // point: the same extents in fewer pixels, for a column trace (Canvas::ColumnPolyline). Always
  // two points a column.
  Envelope,
};

struct ColumnThinningInput {
  const ValueList* xs = nullptr;
  const ValueList* ys = nullptr;
  // The values thinned, both included (first <= last). A list that does not cover them reads as
  // 0 past its count.
  unsigned int first = 0;
  unsigned int last = 0;
  // The axes' mappings, taken once per frame, and the depth offset added to every point.
  const AxisScale::Mapping* horizontal = nullptr;
  const AxisScale::Mapping* vertical = nullptr;
  CPoint offset;
  // The pixel columns drawn (the clip box). A line whose X never falls or never rises reads only
  // the columns within two pixels of them and the run of values either side (the segment into it
  // crosses the edge); any other line is walked value by value, every run of values in one column
  // thinned.
  int left = 0;
  int right = 0;
  ColumnShape shape = ColumnShape::Trace;
  // A colour per value, or null: a trace's point takes its value's colour, both points of an
  // envelope the colour of the column's first value.
  const ARGB* colors = nullptr;
};

// Appends the thinned line's points, and their colours when the input has colours.
GRAPHER_EXPORT void ThinColumns(const ColumnThinningInput& in, std::vector<CPoint>& points,
                                std::vector<ARGB>* colors = nullptr);

// A two-point line cut to the horizontal range [minimum, maximum]: an end beyond it moves onto the
// range's edge along the segment, so that far-away ends keep their precision once mapped. Either
// direction of X; a pair with equal X stays as it is.
inline void ClipSegmentToRange(double (&x)[2], double (&y)[2], double minimum, double maximum) {
  const double x0 = x[0];
  const double x1 = x[1];
  const double y0 = y[0];
  const double y1 = y[1];
  const auto at = [&](double m) { return y0 + (y1 - y0) * ((m - x0) / (x1 - x0)); };
  const int low = x0 <= x1 ? 0 : 1;
  const double lo = std::min(x0, x1);
  const double hi = std::max(x0, x1);
  if (lo < minimum && minimum < hi) {
    x[low] = minimum;
    y[low] = at(minimum);
  }
  if (lo < maximum && maximum < hi) {
    x[1 - low] = maximum;
    y[1 - low] = at(maximum);
  }
}

// Values a and b of a series as a two-point line cut to its horizontal axis' range, then placed on
// the screen (at depth z): a line of two values is never thinned, and cutting first keeps the
// precision of ends far outside the range.
inline std::vector<CPoint> ClippedSegmentOnScreen(const Series& series, const ValueList& xs,
                                                  const ValueList& ys, unsigned int a,
                                                  unsigned int b, double z) {
  const Axis& h = *series.GetHorizontalAxis();
  double x[2] = {xs[a], xs[b]};
  double y[2] = {ys[a], ys[b]};
  ClipSegmentToRange(x, y, h.GetMinimum(), h.GetMaximum());
  return {series.ValueToScreen(x[0], y[0], z), series.ValueToScreen(x[1], y[1], z)};
}

}  // namespace Quarn::Chart
