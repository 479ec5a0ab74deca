#pragma once
// What the cursor parts share inside the library: the series a cursor's axes carry, the kinds
// handled apart, and the clamp of positions into an axis range.
#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_coord.h"
#include "quarn/chart/peak_scan.h"
#include "quarn/chart/series.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/value_list.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart::detail {

// The visible series registered with an axis, in registration order (none without the axis).
inline std::vector<Series*> VisibleSeries(const Axis* axis) {
  std::vector<Series*> out;
  if (axis == nullptr) return out;
  for (Series* s : axis->GetSeries()) {
    if (s != nullptr && s->IsVisible()) out.push_back(s);
  }
  return out;
}

inline bool IsPlaneSeries(const Series* series) {
  return dynamic_cast<const PlaneSeries3d*>(series) != nullptr;
}

inline double ClampToAxis(double value, const Axis& axis) {
  const double lo = std::min(axis.GetMinimum(), axis.GetMaximum());
  const double hi = std::max(axis.GetMinimum(), axis.GetMaximum());
  return std::clamp(value, lo, hi);
}

// The X value of a series at an index of its current X list (0 beyond the list).
inline double CurX(const Series& series, int index) {
  const ValueList* xs = series.GetCurXValues();
  if (xs == nullptr || index < 0) return 0.0;
  return (*xs)[static_cast<unsigned>(index)];
}

// The index of the nearest value strictly beyond x in a direction, for X values in ascending
// order; -1 when there is none. The search answers with the nearest value, which may lie on the
// other side of x: a step to it would move the cursor backwards.
inline int NextIndex(const CustomSeries& series, const ValueList& xs, double x, bool forward) {
  const int size = static_cast<int>(std::min(series.GetSize(), xs.GetSize()));
  int i = 0;
  const int r = forward ? series.FindX(x, i, 0, -1) : series.ReverseFindX(x, i, 0, -1);
  if (r == FindInvalid || size == 0) return -1;
  i = std::clamp(i, 0, size - 1);
  if (forward) {
    while (i < size && xs[static_cast<unsigned>(i)] <= x) ++i;
    return i < size ? i : -1;
  }
  while (i >= 0 && xs[static_cast<unsigned>(i)] >= x) --i;
  return i;
}

// The plane series of the depth axis that depth lines and steps go through: the visible one with
// the greatest end plane index, the first on a tie; null without one.
inline PlaneSeries3d* DepthPlaneSeries(const AxisCoord& coord) {
  PlaneSeries3d* best = nullptr;
  for (Series* s : VisibleSeries(coord.GetAxialAxis().get())) {
    auto* planes = dynamic_cast<PlaneSeries3d*>(s);
    if (planes != nullptr &&
        (best == nullptr || planes->GetEndPlaneIndex() > best->GetEndPlaneIndex()))
      best = planes;
  }
  return best;
}

// The first peak of a plane from an index on in a direction, or -1: at least the threshold,
// within the sensitivity's width (width 0 walks without a minimum height).
inline int PlanePeak(const CustomSeries& plane, int from, bool forward, double threshold,
                     int sensitivity, bool negativePeak) {
  const int size = static_cast<int>(plane.GetSize());
  if (sensitivity > 0) {
    for (int i = from; i >= 0 && i < size; i += forward ? 1 : -1) {
      if (IsPeakValue(plane, static_cast<unsigned>(i), threshold,
                      static_cast<unsigned>(sensitivity), 0.0, negativePeak)) {
        return i;
      }
    }
    return -1;
  }
  PeakScan scan(plane, threshold, 0.0, negativePeak);
  return forward ? scan.Forward(from, size - 1) : scan.Backward(from, 0);
}

}  // namespace Quarn::Chart::detail
