// ChartBase: the out-of-line destructor that anchors the chart objects' type information.
#include "quarn/chart/chart_base.h"

namespace Quarn::Chart {

ChartBase::~ChartBase() = default;

}  // namespace Quarn::Chart
