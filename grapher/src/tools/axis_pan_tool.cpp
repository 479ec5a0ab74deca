// AxisPanTool: mouse and two-finger panning of a chart's axes.
#include "quarn/chart/axis_pan_tool.h"

#include <array>
#include <utility>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/color_axis.h"
#include "quarn/chart/mouse_capture.h"
#include "tools/axis_ops.h"
#include "tools/tool_support.h"

namespace Quarn::Chart {
namespace {

// A press must be held this long before a move starts the drag, so a click does not pan.
constexpr std::uint32_t kPanDelayMs = 100;

// Touch is handled apart from these, and keys are not listed, so OnWndMsg drops both before its
// button handling.
bool IsPanMouse(ChartMessage::Type type) {
  using T = ChartMessage::Type;
  return type == T::MouseMove || type == T::LButtonDown || type == T::LButtonUp ||
         type == T::LButtonDblClk || type == T::RButtonDown || type == T::RButtonUp ||
         type == T::RButtonDblClk || type == T::MButtonDown || type == T::MButtonUp ||
         type == T::MouseWheel;
}

// The axes a pan moves, chosen from what the press hit.
struct PanAxes {
  Axis* top = nullptr;
  Axis* bottom = nullptr;
  Axis* left = nullptr;
  Axis* right = nullptr;
  // The depth axis is set only for a press on it. It is not among the ranges saved for Escape and
  // is only re-synced there.
  Axis* depth = nullptr;
  Axis* color = nullptr;
  // This is the Axes the choice came from; StartPan reads its mode to decide whether the pan is
  // polar.
  Axes* set = nullptr;
};

// The colour test comes before IsHorizontal, so a horizontal colour bar goes to color. Any other
// horizontal axis is bottom when it is in the bottom slot and top otherwise. A vertical axis in no
// slot sets only set. The axis must not be null.
void ChooseAxis(PanAxes& pan, Axes& axes, Axis* axis) {
  pan.set = &axes;
  if (dynamic_cast<ColorAxis*>(axis) != nullptr) {
    pan.color = axis;
  } else if (axis->IsHorizontal()) {
    (axis == axes.GetBottomPtr().get() ? pan.bottom : pan.top) = axis;
  } else if (axis == axes.GetRightPtr().get()) {
    pan.right = axis;
  } else if (axis == axes.GetLeftPtr().get()) {
    pan.left = axis;
  } else if (axis == axes.GetDepthPtr().get()) {
    pan.depth = axis;
  }
}

// A press on the plot moves the four edge axes, but not the depth or colour axis.
void ChoosePlot(PanAxes& pan, Axes& axes) {
  pan.set = &axes;
  pan.top = axes.GetTopPtr().get();
  pan.bottom = axes.GetBottomPtr().get();
  pan.left = axes.GetLeftPtr().get();
  pan.right = axes.GetRightPtr().get();
}

}  // namespace

AxisPanTool::AxisPanTool(ChartCtrl& chart) : Tool(chart, ToolPan) {}
AxisPanTool::AxisPanTool(const AxisPanTool& other) = default;
AxisPanTool::~AxisPanTool() = default;

// The press point and the hitFlags_ and hitObject_ stored at the press pick the axes. A capture
// loop then shifts them on each move until a button is released or Escape is pressed. The return
// value tells whether any move happened.
bool AxisPanTool::StartPan(CPoint point) {
  ChartCtrl& chart = GetChart();
  // A chart that is not on screen gets no mouse input to end a drag with.
  if (!GetChart().isVisible()) return false;
  PanAxes pan;
  Axis* hitAxis = nullptr;
  if (HasHit(hitFlags_, kHitAxis)) {
    hitAxis = static_cast<Axis*>(hitObject_);
    // The press and the drag are one gesture, but the axis may have gone in between.
    if (!detail::IsLiveAxis(chart, hitAxis)) return false;
    // An axis without its own Axes is treated as one of the chart's.
    Axes* axes = hitAxis->GetAxes() != nullptr ? hitAxis->GetAxes() : &chart.GetAxes();
    ChooseAxis(pan, *axes, hitAxis);
  } else if (HasHit(hitFlags_, kHitDiagram)) {
    // The remembered diagram must still be in the manager before its own hit test is trusted. That
    // inner hit test overwrites hitFlags_.
    auto* diagram = dynamic_cast<Diagram*>(hitObject_);
    bool live = false;
    for (const auto& d : chart.GetDiagramManager()) live = live || d.get() == diagram;
    if (diagram == nullptr || !live) return false;
    ChartBase* inner = nullptr;
    hitFlags_ = diagram->HitTest(point, inner);
    if (HasHit(hitFlags_, kHitAxis)) {
      ChooseAxis(pan, diagram->GetAxes(), static_cast<Axis*>(inner));
    } else {
      ChoosePlot(pan, diagram->GetAxes());
    }
  } else if (HasHit(hitFlags_, kHitPlot)) {
    ChoosePlot(pan, chart.GetAxes());
  }

  // Ranges to put back on Escape.
  std::array<std::pair<Axis*, std::pair<double, double>>, 5> saved{};
  {
    // Slot i of saved matches slot i here, so empty slots keep a null axis and are skipped on
    // Escape.
    Axis* remembered[5] = {pan.top, pan.bottom, pan.left, pan.right, pan.color};
    for (int i = 0; i < 5; ++i) {
      if (remembered[i] != nullptr) {
        saved[i] = {remembered[i], {remembered[i]->GetMinimum(), remembered[i]->GetMaximum()}};
      }
    }
  }
  // In polar mode, only the left axis moves, by the value difference between mouse positions.
  const bool polar = pan.set != nullptr && pan.set->GetMode() == Axes::Polar;
  const auto syncAll = [&pan] {
    for (Axis* a : {pan.bottom, pan.top, pan.left, pan.right, pan.depth}) {
      if (a != nullptr) a->Sync();
    }
  };

  bool moved = false;
  CPoint previous = point;
  // The loop ends on Cancel, on Finish, or when the chart is destroyed, which RunCaptureLoop
  // reports as Destroyed.
  const CaptureEnd end = RunCaptureLoop(chart, [&](const ChartMessage& m) {
    using T = ChartMessage::Type;
    switch (m.type) {
      case T::KeyDown:
        if (m.key == kVkEscape) {
          for (const auto& [axis, range] : saved) {
            if (axis == nullptr) continue;
            axis->SetMinMax(range.first, range.second);
            axis->Sync();
          }
          if (pan.depth != nullptr) pan.depth->Sync();
          chart.Invalidate(true);
          return CaptureStep::Cancel;
        }
        // Pressing Control during the drag only resets the drag cursor.
        if (m.key == kVkControl) detail::SetToolCursor(chart, detail::kIconPanDrag);
        return CaptureStep::Continue;
      case T::MouseMove: {
        if (!moved) detail::SetToolCursor(chart, detail::kIconPanDrag);
        moved = true;
        if (polar) {
          if (pan.left != nullptr) {
            // For example, values 8 at the new y and 5 at the previous y give v = 3, so a range of
            // 0 to 20 becomes 3 to 23.
            const double v =
                pan.left->ScreenToValue(m.point.y) - pan.left->ScreenToValue(previous.y);
            pan.left->SetMinMax(pan.left->GetMinimum() + v, pan.left->GetMaximum() + v);
          }
        } else {
          // Axes that are zero at their centre are left alone. SetSynced(false) comes before the
          // shift.
          const auto shift = [](Axis* a, int from, int to) {
            if (a == nullptr || detail::IsZeroAtCenter(*a)) return;
            a->SetSynced(false);
            detail::ShiftFromTo(*a, from, to);
          };
          shift(pan.bottom, previous.x, m.point.x);
          shift(pan.top, previous.x, m.point.x);
          // The depth axis follows horizontal mouse motion.
          shift(pan.depth, previous.x, m.point.x);
          shift(pan.left, previous.y, m.point.y);
          shift(pan.right, previous.y, m.point.y);
          if (pan.color != nullptr) {
            if (pan.color->IsHorizontal()) {
              shift(pan.color, previous.x, m.point.x);
            } else {
              shift(pan.color, previous.y, m.point.y);
            }
          }
        }
        // previous is updated after each move, so every shift covers only the distance since the
        // last message.
        syncAll();
        chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGING, nullptr);
        chart.Invalidate(true);
        previous = m.point;
        return CaptureStep::Continue;
      }
      case T::LButtonUp:
      case T::RButtonUp:
        detail::SetToolCursor(chart, detail::kIconPanIdle);
        return CaptureStep::Finish;
      default:
        return CaptureStep::Continue;
    }
  });
  // If the chart was destroyed during the loop, nothing more is done with it.
  if (end == CaptureEnd::Destroyed) return false;
  // The colour axis is re-synced once when the drag ends, not on each move.
  if (pan.color != nullptr) {
    pan.color->SetSynced(false);
    pan.color->Sync();
    chart.Invalidate(true);
  }
  // CHANGED is sent only if the mouse moved. hitAxis is null for presses on the plot or a diagram.
  if (moved) chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, hitAxis);
  return moved;
}

// Only the left button's setting is checked here, and a hit on an axis alone gets no pan cursor.
bool AxisPanTool::OnSetCursor(CPoint, HitFlags flags) {
  if (!IsActive() || !leftButtonEnabled_) return false;
  if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
  detail::SetToolCursor(GetChart(), detail::kIconPanDrag);
  return true;
}

bool AxisPanTool::OnWndMsg(const ChartMessage& message, long*) {
  using T = ChartMessage::Type;
  if (message.type == T::Touch) {
    OnTouch(message);
    return false;
  }
  if (!IsPanMouse(message.type)) return false;
  ChartCtrl& chart = GetChart();
  // The chart's own axes must be rectangular to get this far, so StartPan's polar branch comes
  // into play only for a diagram's axes.
  if (!IsActive() || chart.GetAxes().GetMode() != Axes::Rectangular) {
    SetLoaded(false);
    return false;
  }
  const bool enabledDown = (message.type == T::LButtonDown && leftButtonEnabled_) ||
                           (message.type == T::RButtonDown && rightButtonEnabled_);
  const bool enabledUp = (message.type == T::LButtonUp && leftButtonEnabled_) ||
                         (message.type == T::RButtonUp && rightButtonEnabled_);
  // A release is tested before a press and simply disarms the tool.
  if (enabledUp) {
    SetLoaded(false);
    return false;
  }
  if (enabledDown) {
    hitFlags_ = chart.HitTest(message.point, hitObject_, true);
    // A press that hits none of plot, axis or diagram is left for other handlers.
    if ((hitFlags_.to_ulong() & (kHitPlot | kHitAxis | kHitDiagram)) == 0) return false;
    ptStart_ = message.point;
    pressTick_ = detail::TickCount();
    SetLoaded(true);
    return true;
  }
  // The unsigned tick difference stays correct across wraparound. The pan starts from the press
  // point, not from the point of this move.
  if (message.type == T::MouseMove && IsLoaded() && !(message.point == ptStart_) &&
      detail::TickCount() - pressTick_ > kPanDelayMs) {
    StartPan(ptStart_);
    SetLoaded(false);
    return true;
  }
  return false;
}

void AxisPanTool::OnTouch(const ChartMessage& message) {
  ChartCtrl& chart = GetChart();
  const auto n = message.touches.size();
  // Only messages with exactly touchInputCount_ touches are used. One touch resets the gesture's
  // deltas.
  if (!chart.IsWindow() || n != touchInputCount_) return;
  if (n == 1) {
    deltaX_ = deltaY_ = distanceX_ = distanceY_ = 0;
    repeatCount_ = 0;
    return;
  }
  // A pan needs two touches and gestureType_ 2.
  if (n != 2 || gestureType_ != 2) return;
  // Only this axis's synced flag is cleared; the pan itself moves the chart's bottom and left
  // axes.
  if (touchAxis_ == nullptr) touchAxis_ = &chart.GetBottomAxis();
  touchAxis_->SetSynced(false);
  const auto& t0 = message.touches[0];
  const auto& t1 = message.touches[1];
  // The touch coordinates are each divided by 100, so halving their sum gives the midpoint of the
  // two touches. That midpoint is then mapped into client pixels.
  const QPoint c = chart.mapFromGlobal(
      QPoint(static_cast<int>((t0.x + t1.x) / 200), static_cast<int>((t0.y + t1.y) / 200)));
  const CPoint centre(c.x(), c.y());
  // The first two-finger message after a reset only records the centre's offset from ptCenter_ and
  // does not pan.
  if (deltaX_ == 0 && deltaY_ == 0) {
    deltaX_ = centre.x - ptCenter_.x;
    deltaY_ = centre.y - ptCenter_.y;
    return;
  }
  if (centre == ptCenter_) return;
  const CPoint old = ptCenter_;
  ptCenter_ = centre;
  Axis& bottom = chart.GetBottomAxis();
  Axis& left = chart.GetLeftAxis();
  if (chart.GetAxes().GetMode() == Axes::Polar) {
    const double v = left.ScreenToValue(centre.y) - left.ScreenToValue(old.y);
    left.SetMinMax(left.GetMinimum() + v, left.GetMaximum() + v);
  } else {
    if (!detail::IsZeroAtCenter(bottom)) detail::ShiftFromTo(bottom, old.x, centre.x);
    if (!detail::IsZeroAtCenter(left)) detail::ShiftFromTo(left, old.y, centre.y);
  }
  ptStart_ = centre;
  bottom.Sync();
  left.Sync();
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGING, nullptr);
  chart.Invalidate(true);
}

}  // namespace Quarn::Chart
