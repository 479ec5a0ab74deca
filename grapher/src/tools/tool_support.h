#pragma once
// What the tools share inside the library: their mouse-cursor pictures, the millisecond tick they
// time presses and frames with, and the axis operations they zoom and pan through.
#include <cstdint>
#include <functional>

#include "grapher_export.h"

namespace Quarn::Chart {
class ChartCtrl;
}

namespace Quarn::Chart::detail {

// The tools' cursor pictures, by the numbers the tools know them by.
enum ToolIcon : int {
  kIconPanDrag = 201,
  kIconPanIdle = 202,
  kIconZoomBoth = 203,
  kIconRotate = 205,
  kIconZoomVertical = 206,
  kIconZoomHorizontal = 207,
};

// Shows the icon as the chart's mouse cursor.
void SetToolCursor(ChartCtrl& chart, ToolIcon icon);

// Milliseconds of a monotonic clock, wrapping at 2^32 like a tick count; differences are taken
// modulo 2^32 so the wrap does no harm.
std::uint32_t TickCount();
// Replaces the clock (tests drive press delays and frame rates with it); an empty function
// restores the real clock.
GRAPHER_EXPORT void SetTickSourceForTests(std::function<std::uint32_t()> source);

}  // namespace Quarn::Chart::detail
