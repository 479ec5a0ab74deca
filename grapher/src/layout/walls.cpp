// Walls: the back, left and bottom wall of the plot.
#include "quarn/chart/walls.h"

namespace Quarn::Chart {

Wall::Wall(ChartCtrl& chart) : Shape(chart) {}
Wall::~Wall() = default;

Walls::Walls(ChartCtrl& chart) : ChartBase(chart), back_(chart), left_(chart), bottom_(chart) {}
Walls::~Walls() = default;
void Walls::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void Walls::OnDraw(Canvas&) {}

}  // namespace Quarn::Chart
