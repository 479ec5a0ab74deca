// The series kinds whose run-time type the chart control tests.
#include "quarn/chart/series_kinds.h"

namespace Quarn::Chart {

LineSeries::~LineSeries() = default;
Line2dSeries::~Line2dSeries() = default;
CircleSeries::~CircleSeries() = default;
PolarSeries::~PolarSeries() = default;
Series3d::~Series3d() = default;
PlaneSeries3d::~PlaneSeries3d() = default;
SurfaceSeries::~SurfaceSeries() = default;

}  // namespace Quarn::Chart
