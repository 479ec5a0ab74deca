// ScaledSeries: what a series without planes answers about planes.
#include "quarn/chart/scaled_series.h"

namespace Quarn::Chart {

ScaledSeries::~ScaledSeries() = default;

double ScaledSeries::GetPlaneDepth(unsigned) const {
  return 0.0;
}

std::wstring ScaledSeries::GetPlaneLabel(unsigned) const {
  return {};
}

}  // namespace Quarn::Chart
