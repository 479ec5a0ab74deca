#pragma once
// Panel: the chart's background box, painted first and framing everything else.
// Margins and frames come with the layout parts; this is the fill the control paints.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Panel : public Shape {
 public:
  explicit Panel(ChartCtrl& chart);
  ~Panel() override;

  // Removes the panel's margins from `rect`.
  void Clip(CRect& rect) const;
  void Draw(Canvas& canvas, const CRect& rect);
};

}  // namespace Quarn::Chart
