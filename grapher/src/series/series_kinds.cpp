// The series kinds whose run-time type the chart control tests.
#include "quarn/chart/series_kinds.h"

namespace Quarn::Chart {

CircleSeries::~CircleSeries() = default;
void CircleSeries::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void CircleSeries::DrawZone(Canvas&) {}
void CircleSeries::DrawAngleLabel(Canvas&, unsigned, bool) {}
void CircleSeries::DrawTacho(Canvas&) {}
PolarSeries::~PolarSeries() = default;

}  // namespace Quarn::Chart
