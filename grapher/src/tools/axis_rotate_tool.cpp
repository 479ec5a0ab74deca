// AxisRotateTool: dragging the 3D view's depth percentage (up and down) and angle (sideways).
#include "quarn/chart/axis_rotate_tool.h"

#include <algorithm>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/mouse_capture.h"
#include "tools/tool_support.h"

namespace Quarn::Chart {
namespace {

// A press must be held this long before a move starts the drag, so a click does not rotate.
constexpr std::uint32_t kRotateDelayMs = 30;

// The wheel is not listed, so wheel messages never arm or start a rotation.
bool HasPointer(ChartMessage::Type type) {
  using T = ChartMessage::Type;
  return type == T::MouseMove || type == T::LButtonDown || type == T::LButtonUp ||
         type == T::LButtonDblClk || type == T::RButtonDown || type == T::RButtonUp ||
         type == T::RButtonDblClk || type == T::MButtonDown || type == T::MButtonUp;
}

}  // namespace

AxisRotateTool::AxisRotateTool(ChartCtrl& chart) : Tool(chart, ToolRotate) {}
AxisRotateTool::AxisRotateTool(const AxisRotateTool& other) = default;
AxisRotateTool::~AxisRotateTool() = default;

// The press point must hit the plot or a diagram, and the view must be 3D. The loop then changes
// the depth percentage and angle until a button is pressed or released. It returns true once the
// loop has run, including after Escape.
bool AxisRotateTool::StartRotate(CPoint point) {
  ChartCtrl& chart = GetChart();
  ChartBase* object = nullptr;
  const HitFlags flags = chart.HitTest(point, object, true);
  if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
  Aspect& aspect = chart.GetAspect();
  if (!aspect.IsView3D()) return false;
  // A chart that is not on screen gets no mouse input to end a drag with.
  if (!GetChart().isVisible()) return false;

  const int startPercent = aspect.GetChart3DPercent();
  const int startAngle = aspect.GetOrthoAngle();
  // The running sums are not clamped: dragging past a limit needs the same way back.
  int percent = startPercent;
  int angle = startAngle;
  CPoint previous = point;
  RunCaptureLoop(chart, [&](const ChartMessage& m) {
    using T = ChartMessage::Type;
    switch (m.type) {
      case T::KeyDown:
        // Keys other than Escape are ignored. Escape puts back the percentage and angle taken at
        // the start.
        if (m.key != kVkEscape) return CaptureStep::Continue;
        aspect.SetChart3DPercent(startPercent);
        aspect.SetOrthoAngle(startAngle);
        chart.Invalidate(true);
        return CaptureStep::Cancel;
      case T::MouseMove:
        // Moving up raises the percentage and moving right raises the angle. For example, going
        // from (50, 80) to (54, 70) adds 10 to the percentage and 4 to the angle. Only the applied
        // values are clamped, to 0 to 100 and 0 to 90.
        percent += previous.y - m.point.y;
        angle += m.point.x - previous.x;
        aspect.SetChart3DPercent(std::clamp(percent, 0, 100));
        aspect.SetOrthoAngle(std::clamp(angle, 0, 90));
        chart.Invalidate(true);
        chart.SendMessageToParent(NM_CHART_ROTATED);
        previous = m.point;
        return CaptureStep::Continue;
      // Any press or release of the left or right button ends the drag and notifies the parent
      // once more.
      case T::LButtonDown:
      case T::LButtonUp:
      case T::RButtonDown:
      case T::RButtonUp:
        chart.SendMessageToParent(NM_CHART_ROTATED);
        return CaptureStep::Finish;
      default:
        return CaptureStep::Continue;
    }
  });
  return true;
}

// Unlike StartRotate, the cursor is not shown over a diagram hit.
bool AxisRotateTool::OnSetCursor(CPoint, HitFlags flags) {
  if (!IsActive() || !leftButtonEnabled_ || !GetChart().GetAspect().IsView3D()) return false;
  if (!HasHit(flags, kHitPlot) || HasHit(flags, kHitDiagram)) return false;
  detail::SetToolCursor(GetChart(), detail::kIconRotate);
  return true;
}

bool AxisRotateTool::OnWndMsg(const ChartMessage& message, long*) {
  using T = ChartMessage::Type;
  if (!IsActive() || !HasPointer(message.type)) return false;
  ChartBase* object = nullptr;
  // Every pointer message is hit-tested, so messages outside the plot and diagrams neither arm,
  // disarm nor start a rotation.
  const HitFlags flags = GetChart().HitTest(message.point, object, true);
  if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
  const bool enabledDown = (message.type == T::LButtonDown && leftButtonEnabled_) ||
                           (message.type == T::RButtonDown && rightButtonEnabled_);
  const bool enabledUp = (message.type == T::LButtonUp && leftButtonEnabled_) ||
                         (message.type == T::RButtonUp && rightButtonEnabled_);
  // A release disarms only an armed tool.
  if (enabledUp && IsLoaded()) {
    SetLoaded(false);
    return false;
  }
  if (enabledDown) {
    pressPoint_ = message.point;
    pressTick_ = detail::TickCount();
    SetLoaded(true);
    return true;
  }
  // The loaded state is cleared before StartRotate's loop takes over the messages. The rotation
  // starts from the press point once the press is older than the delay.
  if (message.type == T::MouseMove && IsLoaded() && !(message.point == pressPoint_) &&
      detail::TickCount() - pressTick_ > kRotateDelayMs) {
    SetLoaded(false);
    StartRotate(pressPoint_);
    return true;
  }
  return false;
}

}  // namespace Quarn::Chart
