#pragma once
// The chart library's one modal mouse loop: the drags of cursors, shapes, annotations and tools
// capture the mouse for the chart and run a nested event loop until the drag ends.
#include <functional>

#include "grapher_export.h"
#include "quarn/chart/chart_message.h"

class QWidget;

namespace Quarn::Chart {

// What a drag handler answers for each message it is shown.
enum class CaptureStep {
  Continue,  // keep dragging
  Finish,    // the drag ended normally (button released, ...)
  Cancel,    // the user cancelled the drag (Escape)
};

// Why a capture loop ended.
enum class CaptureEnd {
  Finished,     // the handler answered Finish
  Cancelled,    // the handler answered Cancel
  CaptureLost,  // another window took the mouse grab
  FocusLost,    // the widget or its window lost the focus
  Destroyed,    // the widget was destroyed during the loop
  Quit,         // the application is quitting
};

// Grabs the mouse for `widget` and runs a nested event loop. Mouse messages (moves, presses,
// releases and double clicks, in the widget's client coordinates) and key-down messages of any
// window are shown to `handler` and are not delivered; every other event (paints, timers, posted
// events, the wheel, key releases, other windows) is processed as usual, so the chart repaints and
// the program keeps running during the drag.
//
// The grab and the loop's event filter are released on every way out, also when the handler
// throws: the exception leaves this function after the release. After Destroyed the caller must
// not touch the widget nor anything that it owned.
GRAPHER_EXPORT CaptureEnd
RunCaptureLoop(QWidget& widget, const std::function<CaptureStep(const ChartMessage&)>& handler);

// Whether a capture loop is running for `widget` now.
GRAPHER_EXPORT bool IsCaptureLoopRunning(const QWidget& widget);

}  // namespace Quarn::Chart
