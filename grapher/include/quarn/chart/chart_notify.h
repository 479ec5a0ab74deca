#pragma once
// The records and codes with which a chart tells its parent what happened: clicks, axis changes,
// cursor moves, rotation, annotation edits and the two drawing hooks.
#include <cstdint>

class QWidget;

namespace Quarn::Chart {

// Mouse codes carry no object.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int NM_RDBLCLK = -6;
// Axes changing during a pan or zoom; the object is the axis, or null when several change.
inline constexpr int NM_CHART_AXIS_CHANGING = -100;
// An axis range changed; the object is the axis, or null when several changed.
inline constexpr int NM_CHART_AXIS_CHANGED = -101;
// A cursor moved; the object is the cursor.
inline constexpr int NM_CHART_CURSOR_MOVED = -103;
// The 3D view was rotated; no object.
inline constexpr int NM_CHART_ROTATED = -106;
// An annotation was moved or edited; the object is the annotation.
inline constexpr int NM_CHART_ANNOTATION_CHANGED = -109;
// Before the series are drawn / after every draw; the object is the Canvas, valid during the call
// only: the parent may draw under the series or over everything.
inline constexpr int NM_CHART_BEFORE_SERIES = -130;
inline constexpr int NM_CHART_AFTER_DRAW = -131;

// The header every notification starts with.
struct NotifyHeader {
  QWidget* hwndFrom = nullptr;  // the chart
  std::uintptr_t idFrom = 0;    // the chart's control identifier
  int code = 0;
};

// What a chart sends its parent. For the four mouse codes only the header is meaningful.
struct ChartNotify : NotifyHeader {
  void* object = nullptr;
};

// A gesture notification. It is queued, not sent: each one carries its own copy of the values, so
// two gestures queued before the parent handles the first arrive with their own values.
struct ChartGestureNotify : NotifyHeader {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t value = 0;
};

}  // namespace Quarn::Chart
