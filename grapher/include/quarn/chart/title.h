#pragma once
// Title, Header, Footer: the caption bands above and below the plot.
// Measuring and drawing the text come with the layout parts; until then a title takes no room.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Title : public TextShape {
 public:
  explicit Title(ChartCtrl& chart);
  ~Title() override;

  // Takes the title's band from `rect`.
  virtual void OnMeasureItem(Canvas& canvas, CRect& rect);
  virtual void OnDraw(Canvas& canvas);
  bool HitTest(CPoint point) const;
  bool OnClick(CPoint point);
  bool OnSetCursor(CPoint point);
};

class GRAPHER_EXPORT Header : public Title {
 public:
  explicit Header(ChartCtrl& chart);
  ~Header() override;
};

class GRAPHER_EXPORT Footer : public Title {
 public:
  explicit Footer(ChartCtrl& chart);
  ~Footer() override;
};

}  // namespace Quarn::Chart
