#pragma once
// Wall, BackWall and Walls: the left, bottom and back walls of the plot box. In the 3D view they
// are the faces of the box; in the 2D view the back wall is the plot background and the other two
// collapse to lines.
#include <array>

#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Wall : public Shape {
 public:
  Wall(ChartCtrl& chart, bool horizontal);
  Wall(const Wall&) = default;
  // Copies only the orientation and the corners; the target keeps its own pen, brush and box.
  Wall& operator=(const Wall& other);
  ~Wall() override;

  bool IsHorizontal() const { return horizontal_; }
  // The four corners from the front and back rectangles of the plot box (equal in 2D).
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnDraw(Canvas& canvas);
  const std::array<CPoint, 4>& GetCorners() const { return corners_; }

 protected:
  void SetCorners(const std::array<CPoint, 4>& corners) { corners_ = corners; }

 private:
  bool horizontal_;
  std::array<CPoint, 4> corners_{};
};

class GRAPHER_EXPORT BackWall : public Wall {
 public:
  explicit BackWall(ChartCtrl& chart) : Wall(chart, true) {}
  BackWall(const BackWall&) = default;
  BackWall& operator=(const BackWall& other) = default;
  ~BackWall() override;

  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) override;
};

class GRAPHER_EXPORT Walls : public ChartBase {
 public:
  explicit Walls(ChartCtrl& chart);
  ~Walls() override;

  bool IsVisible() const { return visible_; }
  // Repaints the whole chart.
  void SetVisible(bool visible);

  Wall& GetLeft() { return left_; }
  const Wall& GetLeft() const { return left_; }
  Wall& GetBottom() { return bottom_; }
  const Wall& GetBottom() const { return bottom_; }
  BackWall& GetBack() { return back_; }
  const BackWall& GetBack() const { return back_; }

  // Left, bottom, then back wall.
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  // Nothing when hidden or while the chart's axes are polar.
  void OnDraw(Canvas& canvas);
  // Pens and brushes of the three walls back to their defaults.
  void Reset();
  void Clear() { Reset(); }

 private:
  Walls& operator=(const Walls&);

  bool visible_ = true;
  Wall left_;
  Wall bottom_;
  BackWall back_;
  std::array<Wall*, 3> list_;
};

}  // namespace Quarn::Chart
