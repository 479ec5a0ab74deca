// PlotArea: the plot a cursor is placed on, when it is not the chart's main plot.
#include "quarn/chart/plot_area.h"

namespace Quarn::Chart {

PlotArea::~PlotArea() = default;

}  // namespace Quarn::Chart
