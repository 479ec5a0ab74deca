#pragma once
// Legend: the box that lists the series names with their colours and check boxes.
// Its layout, drawing and check boxes come with the layout parts; until then it takes no room.
#include "quarn/chart/chart_message.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Legend : public Shape {
 public:
  explicit Legend(ChartCtrl& chart);
  ~Legend() override;

  void OnMeasureItem(Canvas& canvas, CRect& rect, CRect available);
  void OnDraw(Canvas& canvas);
  bool HitTest(CPoint point) const;
  bool OnClick(CPoint point);
  bool OnSetCursor(CPoint point);
  // Sees a double click on the legend before the chart handles it.
  void FilterWndMessage(const ChartMessage& message);
};

}  // namespace Quarn::Chart
