// Input for the chart tests: events sent straight to a widget, and scripted event-loop steps.
#include "input_script.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

namespace grapher_test {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  const QPointF local(at);
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, local, w.mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

void Script(std::vector<std::function<void()>> steps) {
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  // The step function holds itself only weakly; the pending timer keeps it alive (no cycle, no
  // leak).
  std::weak_ptr<std::function<void(std::size_t)>> weak = next;
  *next = [shared, weak](std::size_t i) {
    auto self = weak.lock();
    if (!self || i >= shared->size()) return;
    QTimer::singleShot(0, [shared, self, i] {
      (*shared)[i]();
      (*self)(i + 1);
    });
  };
  (*next)(0);
}

}  // namespace grapher_test
