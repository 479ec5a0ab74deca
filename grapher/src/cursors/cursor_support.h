#pragma once
// What the cursor parts share inside the library: the series a cursor's axes carry, the kinds
// handled apart, and the clamp of positions into an axis range.
#include <algorithm>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/series.h"
#include "quarn/chart/series_kinds.h"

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

inline bool IsPlaneSeries(const Series* series) { return dynamic_cast<const PlaneSeries3d*>(series) != nullptr; }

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

}  // namespace Quarn::Chart::detail
