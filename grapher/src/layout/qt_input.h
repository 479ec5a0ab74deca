#pragma once
// Translation of Qt's mouse, key, wheel and touch events into the chart's own message record.
#include <optional>

#include "quarn/chart/chart_message.h"

class QEvent;
class QKeyEvent;
class QWidget;

namespace Quarn::Chart::detail {

// The virtual key code of a Qt key (0 for keys the chart has no code for).
unsigned VirtualKeyFromQt(int qtKey);

// The message for a Qt input event delivered to `widget` (positions in its client coordinates),
// or nothing when the event is not one the chart handles as input.
std::optional<ChartMessage> TranslateInput(const QEvent& event, const QWidget& widget);

}  // namespace Quarn::Chart::detail
