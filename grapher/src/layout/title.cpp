// Title, Header, Footer: the caption bands above and below the plot.
#include "quarn/chart/title.h"

namespace Quarn::Chart {

Title::Title(ChartCtrl& chart) : TextShape(chart) {}
Title::~Title() = default;
void Title::OnMeasureItem(Canvas&, CRect&) {}
void Title::OnDraw(Canvas&) {}
bool Title::HitTest(CPoint point) const {
  return IsVisible() && !GetLines().empty() && GetRect().PtInRect(point);
}
bool Title::OnClick(CPoint) { return false; }
bool Title::OnSetCursor(CPoint) { return false; }

Header::Header(ChartCtrl& chart) : Title(chart) {}
Header::~Header() = default;
Footer::Footer(ChartCtrl& chart) : Title(chart) {}
Footer::~Footer() = default;

}  // namespace Quarn::Chart
