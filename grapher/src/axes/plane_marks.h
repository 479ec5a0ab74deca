#pragma once
// Plane labels on a right or depth axis: which planes of a 3D plane series are marked at which
// tick values.
#include <string>
#include <vector>

#include "quarn/chart/scaled_series.h"

namespace Quarn::Chart {

struct PlaneMark {
  double z = 0.0;
  std::wstring label;
};

// Whether a registered series is a plane series that shows plane labels.
bool ShowsPlaneLabels(const std::vector<ScaledSeries*>& series);
// The first registered series when it is a plane series with planes, else null.
const ScaledSeries* FirstPlaneSeries(const std::vector<ScaledSeries*>& series);
// For each tick within min..max, the plane inside the range closest to it (the first one on
// ties), unless it is the plane marked just before.
std::vector<PlaneMark> ChoosePlaneMarks(const ScaledSeries& series,
                                        const std::vector<double>& ticks, double min, double max);

}  // namespace Quarn::Chart
