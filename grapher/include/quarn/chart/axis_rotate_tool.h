#pragma once
// AxisRotateTool: turns a chart's 3D view (depth percentage and angle) by dragging with a mouse
// button (the right one by default).
#include <cstdint>

#include "quarn/chart/tool.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT AxisRotateTool : public Tool {
 public:
  explicit AxisRotateTool(ChartCtrl& chart);
  AxisRotateTool(const AxisRotateTool& other);
  ~AxisRotateTool() override;

  bool IsLeftButtonEnabled() const { return leftButtonEnabled_; }
  void SetLeftButtonEnabled(bool on) { leftButtonEnabled_ = on; }
  bool IsRightButtonEnabled() const { return rightButtonEnabled_; }
  void SetRightButtonEnabled(bool on) { rightButtonEnabled_ = on; }

  // Runs a rotation drag from the point (a modal drag); false when the point is not on the plot
  // or a diagram or the chart is not in 3D view.
  bool StartRotate(CPoint point);

  bool OnSetCursor(CPoint point, HitFlags flags) override;
  bool OnWndMsg(const ChartMessage& message, long* result) override;

 private:
  bool leftButtonEnabled_ = false;
  bool rightButtonEnabled_ = true;
  CPoint pressPoint_;
  std::uint32_t pressTick_ = 0;
};

}  // namespace Quarn::Chart
