#pragma once
// Walls: the back, left and bottom wall of the plot (the plot background, and the box of 3D views).
// Their drawing comes with the layout parts.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Wall : public Shape {
 public:
  explicit Wall(ChartCtrl& chart);
  ~Wall() override;
};

class GRAPHER_EXPORT Walls : public ChartBase {
 public:
  explicit Walls(ChartCtrl& chart);
  ~Walls() override;

  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);

  Wall& GetBackWall() { return back_; }
  Wall& GetLeftWall() { return left_; }
  Wall& GetBottomWall() { return bottom_; }
  const Wall& GetBackWall() const { return back_; }
  const Wall& GetLeftWall() const { return left_; }
  const Wall& GetBottomWall() const { return bottom_; }

 private:
  Wall back_;
  Wall left_;
  Wall bottom_;
};

}  // namespace Quarn::Chart
