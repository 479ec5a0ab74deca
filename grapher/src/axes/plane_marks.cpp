// Plane labels on a right or depth axis: the choice of planes for the ticks.
#include "plane_marks.h"

#include <cmath>

#include <quarn/codepage.h>

namespace Quarn::Chart {

bool ShowsPlaneLabels(const std::vector<Series*>& series) {
  for (Series* s : series) {
    const auto* plane = dynamic_cast<const PlaneSeries3d*>(s);
    if (plane != nullptr && plane->IsShowPlaneLabel()) return true;
  }
  return false;
}

PlaneSeries3d* FirstPlaneSeries(const std::vector<Series*>& series) {
  if (series.empty()) return nullptr;
  auto* plane = dynamic_cast<PlaneSeries3d*>(series.front());
  return plane != nullptr && plane->GetPlaneCount() > 0 ? plane : nullptr;
}

std::vector<PlaneMark> ChoosePlaneMarks(const PlaneSeries3d& series,
                                        const std::vector<double>& ticks, double min, double max) {
  std::vector<PlaneMark> marks;
  int last = -1;
  for (double v : ticks) {
    if (v < min || v > max) continue;
    int best = -1;
    double bestDistance = 0.0;
    for (unsigned i = 0; i < series.GetPlaneCount(); ++i) {
      const double z = series.GetPlane(i)->GetMaxZValue();
      if (z < min || z > max) continue;
      const double distance = std::fabs(z - v);
      if (best < 0 || distance < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = distance;
      }
    }
    if (best < 0 || best == last) continue;
    last = best;
    const auto plane = series.GetPlane(static_cast<unsigned>(best));
    marks.push_back({plane->GetMaxZValue(), wcs2tcs(plane->GetLabel())});
  }
  return marks;
}

}  // namespace Quarn::Chart
