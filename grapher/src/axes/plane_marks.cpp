// Plane labels on a right or depth axis: the choice of planes for the ticks.
#include "plane_marks.h"

#include <cmath>

#include <quarn/codepage.h>

namespace Quarn::Chart {

// True as soon as any series shows plane labels.
bool ShowsPlaneLabels(const std::vector<ScaledSeries*>& series) {
  for (const ScaledSeries* s : series) {
    if (s->IsShowPlaneLabel()) return true;
  }
  return false;
}

// Only the first series is looked at; plane series after it are not searched.
const ScaledSeries* FirstPlaneSeries(const std::vector<ScaledSeries*>& series) {
  if (series.empty()) return nullptr;
  const ScaledSeries* plane = series.front();
  return plane->GetPlaneCount() > 0 ? plane : nullptr;
}

// For example, ticks 0, 5 and 10 with planes at 1, 2 and 9 choose planes 1, 2 and 9 in turn. Only
// a repeat of the plane chosen just before is skipped, so a plane can return after another one.
std::vector<PlaneMark> ChoosePlaneMarks(const ScaledSeries& series,
                                        const std::vector<double>& ticks, double min, double max) {
  std::vector<PlaneMark> marks;
  int last = -1;
  for (double v : ticks) {
    if (v < min || v > max) continue;
    int best = -1;
    double bestDistance = 0.0;
    for (unsigned i = 0; i < series.GetPlaneCount(); ++i) {
      const double z = series.GetPlaneDepth(i);
      if (z < min || z > max) continue;
      const double distance = std::fabs(z - v);
      if (best < 0 || distance < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = distance;
      }
    }
    if (best < 0 || best == last) continue;
    last = best;
    const auto plane = static_cast<unsigned>(best);
    marks.push_back({series.GetPlaneDepth(plane), wcs2tcs(series.GetPlaneLabel(plane))});
  }
  return marks;
}

}  // namespace Quarn::Chart
