// The tools' cursor pictures (Qt's standard shapes) and their millisecond tick.
#include "tools/tool_support.h"

#include <QCursor>
#include <chrono>

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart::detail {
namespace {

// The function-local static is built on first use. An empty function means TickCount uses the
// steady clock.
std::function<std::uint32_t()>& TickSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

Qt::CursorShape ShapeOf(ToolIcon icon) {
  switch (icon) {
    case kIconPanDrag:
      return Qt::ClosedHandCursor;
    case kIconPanIdle:
      return Qt::OpenHandCursor;
    case kIconZoomBoth:
      return Qt::CrossCursor;
    case kIconRotate:
      return Qt::SizeAllCursor;
    case kIconZoomVertical:
      return Qt::SizeVerCursor;
    case kIconZoomHorizontal:
      return Qt::SizeHorCursor;
  }
  // Values outside the listed icons fall back to the arrow, because the switch has no default.
  return Qt::ArrowCursor;
}

}  // namespace

void SetToolCursor(ChartCtrl& chart, ToolIcon icon) {
  chart.setCursor(QCursor(ShapeOf(icon)));
}

std::uint32_t TickCount() {
  if (const auto& source = TickSource()) return source();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Milliseconds are truncated to 32 bits, so the count wraps about every 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSourceForTests(std::function<std::uint32_t()> source) {
  TickSource() = std::move(source);
}

}  // namespace Quarn::Chart::detail
