// The series kinds whose run-time type the chart control tests.
#include "quarn/chart/series_kinds.h"

namespace Quarn::Chart {

Series3d::~Series3d() = default;
PlaneSeries3d::~PlaneSeries3d() = default;
PlaneSeries3d::Plane::~Plane() = default;
SurfaceSeries::~SurfaceSeries() = default;

}  // namespace Quarn::Chart
