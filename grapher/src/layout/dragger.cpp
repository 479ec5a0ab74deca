// Dragger: the chart's drag helper over the shared modal mouse loop.
#include "quarn/chart/dragger.h"

#include <functional>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/mouse_capture.h"

namespace Quarn::Chart {

Dragger::~Dragger() = default;

bool Dragger::StartDragging(CPoint start, const Callback& callback, bool incremental) const {
  if (!callback) throw std::bad_function_call();
  ChartCtrl& chart = GetChart();
  // The first call already runs with the mouse held, as every later one does.
  chart.grabMouse();
  try {
    callback(start, start);
  } catch (...) {
    if (QWidget::mouseGrabber() == &chart) chart.releaseMouse();
    throw;
  }
  CPoint last = start;
  const auto handler = [&](const ChartMessage& message) {
    using T = ChartMessage::Type;
    switch (message.type) {
      case T::MouseMove:
        if (!(message.point == last)) {
          callback(incremental ? last : start, message.point);
          last = message.point;
        }
        return CaptureStep::Continue;
      case T::KeyDown:
        // Every other key is swallowed while dragging.
        return message.key == kVkEscape ? CaptureStep::Cancel : CaptureStep::Continue;
      case T::LButtonUp:
      case T::RButtonDown:
        return CaptureStep::Finish;
      default:
        return CaptureStep::Continue;
    }
  };
  // The loop releases the mouse on every way out, an exception of the callback included.
  return RunCaptureLoop(chart, handler) != CaptureEnd::Cancelled;
}

}  // namespace Quarn::Chart
