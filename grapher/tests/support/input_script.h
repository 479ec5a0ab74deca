// Input for the chart tests: mouse events sent straight to a widget, and steps run one after the
// other from the event loop, as input arrives during a drag.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <vector>

namespace grapher_test {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton);
// Each step runs from its own turn of the event loop, after the one before it.
void Script(std::vector<std::function<void()>> steps);

}  // namespace grapher_test
