// A laid-out chart with fixed axis ranges for the tool tests, Qt input sent to it, steps run
// from inside a modal drag, and a test clock for press delays and frame rates.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chart_probes.h"
#include "tools/tool_support.h"

namespace tool_probes {

using namespace Quarn::Chart;

// A shown 400 x 300 chart whose bottom axis runs 0..100 and left axis 0..10 over the plot.
struct RangedChart : probes::PlacedChart {
  RangedChart() : PlacedChart(400, 300) {
    window.show();
    chart->GetBottomAxis().SetMinMax(0.0, 100.0);
    chart->GetLeftAxis().SetMinMax(0.0, 10.0);
    Layout();
  }
  Axis& Bottom() { return chart->GetBottomAxis(); }
  Axis& Left() { return chart->GetLeftAxis(); }
  CPoint PlotCenter() const { return chart->GetChartPlot().CenterPoint(); }
  QPoint Global(CPoint p) const { return chart->mapToGlobal(QPoint(p.x, p.y)); }
};

inline void SendMouse(ChartCtrl& chart, QEvent::Type type, CPoint at,
                      Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = Qt::NoButton) {
  const QPointF local(at.x, at.y);
  QMouseEvent e(type, local, chart.mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(&chart, &e);
}

inline void SendKey(QWidget& target, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&target, &e);
}

inline void SendWheel(ChartCtrl& chart, CPoint at, int delta,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF local(at.x, at.y);
  QWheelEvent e(local, chart.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &e);
}

// Posts the steps to run in order from the event loop, as input arrives during a drag; the last
// step should end the drag. Steps that have not run when `context` goes are dropped.
inline void Script(QObject* context, std::vector<std::function<void()>> steps) {
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  for (std::size_t i = 0; i < shared->size(); ++i) {
    QTimer::singleShot(0, context, [shared, i] { (*shared)[i](); });
  }
}

// A clock the test moves by hand; the real clock comes back when it goes.
struct TestClock {
  TestClock() {
    Quarn::Chart::detail::SetTickSourceForTests([this] { return now; });
  }
  ~TestClock() { Quarn::Chart::detail::SetTickSourceForTests(nullptr); }
  std::uint32_t now = 1000;
};

}  // namespace tool_probes
