#pragma once
// AxisPanTool: moves a chart's axis ranges by dragging with a mouse button (the right one by
// default) or with two fingers.
#include <cstdint>

#include "quarn/chart/tool.h"

namespace Quarn::Chart {

class Axis;

class GRAPHER_EXPORT AxisPanTool : public Tool {
 public:
  explicit AxisPanTool(ChartCtrl& chart);
  AxisPanTool(const AxisPanTool& other);
  ~AxisPanTool() override;

  bool IsLeftButtonEnabled() const { return leftButtonEnabled_; }
  void SetLeftButtonEnabled(bool on) { leftButtonEnabled_ = on; }
  bool IsRightButtonEnabled() const { return rightButtonEnabled_; }
  void SetRightButtonEnabled(bool on) { rightButtonEnabled_ = on; }

  // Runs a pan drag from the point with the axes the last accepted press hit (a modal drag);
  // true when the mouse moved.
  bool StartPan(CPoint point);

  bool OnSetCursor(CPoint point, HitFlags flags) override;
  bool OnWndMsg(const ChartMessage& message, long* result) override;

 private:
  void OnTouch(const ChartMessage& message);

  bool leftButtonEnabled_ = false;
  bool rightButtonEnabled_ = true;
  std::uint32_t pressTick_ = 0;
  HitFlags hitFlags_;
  ChartBase* hitObject_ = nullptr;
  Axis* touchAxis_ = nullptr;
};

}  // namespace Quarn::Chart
