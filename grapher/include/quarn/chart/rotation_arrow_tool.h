#pragma once
// RotationArrowTool: a small arrow in the top-left corner of the plot of a polar or orbit chart
// that shows which way its angles run.
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/rotation_coord.h"
#include "quarn/chart/tool.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT RotationArrowTool : public Tool {
 public:
  // The tool keeps a reference to the coordinate: it must outlive the tool.
  RotationArrowTool(RotationCoord& coordinate, ChartCtrl& chart);
  RotationArrowTool(const RotationArrowTool& other);
  ~RotationArrowTool() override;

  ChartPen& GetPen() { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color) { color_ = color; }
  const RotationCoord& GetCoordinate() const { return coordinate_; }
  // Copies the value into the coordinate the tool refers to.
  void SetCoordinate(const RotationCoord& coordinate) { coordinate_ = coordinate; }

  // Draws the arrow while the tool is active.
  void OnDrawAfterAxis(Canvas& canvas) override;

 private:
  COLORREF color_ = 0;
  ChartPen pen_;
  ChartBrush brush_;
  RotationCoord& coordinate_;
};

}  // namespace Quarn::Chart
