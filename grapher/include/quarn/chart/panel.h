#pragma once
// Panel: the chart's background box and the outer margins that the layout keeps free.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Panel : public Shape {
 public:
  enum MarginUnits : std::int32_t {
    Percent = 0,  // of the chart's width (left, right) or height (top, bottom)
    Pixels = 1,
  };

  explicit Panel(ChartCtrl& chart);
  Panel(const Panel&) = default;
  ~Panel() override;

  // Every setter stores the value as it is and repaints the whole chart. The top and left
  // margins are the shape's top and left.
  int GetMarginTop() const { return GetTop(); }
  void SetMarginTop(int margin);
  int GetMarginLeft() const { return GetLeft(); }
  void SetMarginLeft(int margin);
  int GetMarginRight() const { return marginRight_; }
  void SetMarginRight(int margin);
  int GetMarginBottom() const { return marginBottom_; }
  void SetMarginBottom(int margin);
  MarginUnits GetMarginUnits() const { return units_; }
  void SetMarginUnits(MarginUnits units);

  // Removes the margins from `rect`; an unknown unit leaves it as it is.
  void Clip(CRect& rect) const;
  void Draw(Canvas& canvas, const CRect& rect) const { Shape::Draw(canvas, rect); }

 private:
  MarginUnits units_ = Pixels;
  int marginRight_ = 2;
  int marginBottom_ = 2;
};

}  // namespace Quarn::Chart
