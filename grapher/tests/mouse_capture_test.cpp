// The modal mouse loop: what the handler is shown, and that every way out releases the grab and
// the loop's event filter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "input_script.h"
#include "tool_probes.h"

#include "quarn/chart/mouse_capture.h"

using namespace Quarn::Chart;

namespace {

using grapher_test::Script;
using grapher_test::SendMouse;
using tool_probes::SendKey;

// A drag handler like the chart's: moves are recorded, the left button's release ends the drag,
// Escape cancels it.
struct Recorder {
  std::vector<CPoint> moves;
  std::vector<unsigned> keys;
  // Tests pass the recorder through std::ref, so the fixture's own recorder is the one called and
  // its vectors can be checked afterwards. Each message gets one answer: LButtonUp finishes,
  // Escape cancels, and any other message keeps the loop going.
  CaptureStep operator()(const ChartMessage& m) {
    switch (m.type) {
      case ChartMessage::Type::MouseMove:
        moves.push_back(m.point);
        return CaptureStep::Continue;
      case ChartMessage::Type::LButtonUp:
        return CaptureStep::Finish;
      case ChartMessage::Type::KeyDown:
        keys.push_back(m.key);
        // Keys are recorded before the choice, so Escape appears in keys as well. Key_Left, for
        // example, is recorded as kVkLeft and the loop continues.
        return m.key == kVkEscape ? CaptureStep::Cancel : CaptureStep::Continue;
      default:
        return CaptureStep::Continue;
    }
  }
};

class CaptureLoop : public testing::Test {
 protected:
  // Each test runs the loop on this shown top-level widget, sized 100 by 100.
  CaptureLoop() {
    widget = new QWidget;
    widget->resize(100, 100);
    widget->show();
  }
  // The QPointer is null once a test has deleted the widget, and deleting a null pointer does
  // nothing, so the widget is not freed twice.
  ~CaptureLoop() override { delete widget.data(); }
  // Checks three ways the loop could outlast its end: a mouse grab, the running flag, and an event
  // filter still swallowing keys.
  void ExpectReleased() {
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The widget is gone after DestroyedWidgetEnds, so the running flag can only be asked while it
    // exists.
    if (widget) {
      EXPECT_FALSE(IsCaptureLoopRunning(*widget));
    }
    // The filter is gone: a key now reaches the widget's own handling.
    int delivered = 0;
    // A fresh widget is used rather than the captured one. Filters on the application run before
    // the probe's own filter, so a loop filter still swallowing keys would leave the count at 0.
    QWidget probe;
    struct Counter : QObject {
      int& n;
      explicit Counter(int& count) : n(count) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++n;
        // Returning false lets the key go on to the probe, so counting it has no other effect.
        return false;
      }
    } counter(delivered);
    probe.installEventFilter(&counter);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&probe, &key);
    EXPECT_EQ(delivered, 1);
  }
  QPointer<QWidget> widget;
  Recorder recorder;
};

TEST_F(CaptureLoop, ReleaseEndsTheDragAfterTheMoves) {
  QWidget& w = *widget;
  // The steps are set up before the loop starts and reach it while RunCaptureLoop waits. The
  // release comes last and ends the loop.
  Script({[&] { SendMouse(w, QEvent::MouseMove, QPoint(10, 20)); },
          [&] { SendKey(w, Qt::Key_Left); },  // swallowed, shown to the handler
          [&] { SendMouse(w, QEvent::MouseMove, QPoint(30, 40)); },
          [&] { SendMouse(w, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::LeftButton); }});
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::Finished);
  // The release point is not recorded as a move, so only the two MouseMove points are in the list.
  EXPECT_THAT(recorder.moves, testing::ElementsAre(CPoint(10, 20), CPoint(30, 40)));
  EXPECT_THAT(recorder.keys, testing::ElementsAre(kVkLeft));
  ExpectReleased();
}

TEST_F(CaptureLoop, EscapeCancels) {
  QWidget& w = *widget;
  Script({[&] { SendMouse(w, QEvent::MouseMove, QPoint(10, 20)); },
          [&] { SendKey(w, Qt::Key_Escape); }});
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::Cancelled);
  // The move before Escape is recorded; the loop ends on Escape, so the count is 1.
  EXPECT_EQ(recorder.moves.size(), 1u);
  ExpectReleased();
}

TEST_F(CaptureLoop, TimersKeepRunningDuringTheDrag) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(1);
  QWidget& w = *widget;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // The third tick sends the release. The loop can only end if it kept dispatching timer events.
    if (++ticks == 3) SendMouse(w, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton);
  });
  timer.start();
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::Finished);
  // The timer keeps running after the loop ends, so a check for at least 3 allows later ticks.
  EXPECT_GE(ticks, 3);
  ExpectReleased();
}

TEST_F(CaptureLoop, AnotherGrabEndsTheDrag) {
  QWidget other;
  other.grabMouse();
  // Grabbing once beforehand shows whether the platform reports mouse grabs at all.
  const bool grabs = QWidget::mouseGrabber() == &other;
  other.releaseMouse();
  if (!grabs) GTEST_SKIP() << "the platform has no mouse grab";
  // Bound to the widgets, so that a timer still pending when the drag ended early dies with them.
  QTimer::singleShot(0, &other, [&] { other.grabMouse(); });
  // At 0 ms the other widget takes the grab. The move at 5 ms gives the loop one more event to
  // handle after that.
  QTimer::singleShot(5, widget.data(),
                     [&] { SendMouse(*widget, QEvent::MouseMove, QPoint(1, 1)); });
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::CaptureLost);
  EXPECT_EQ(QWidget::mouseGrabber(), &other);  // the new owner keeps its grab
  // The grab is released here because ExpectReleased requires that no widget holds one.
  other.releaseMouse();
  ExpectReleased();
}

TEST_F(CaptureLoop, FocusLossEnds) {
  widget->activateWindow();
  // The FocusOut event is sent only after the widget has the focus.
  widget->setFocus();
  QTimer::singleShot(0, [this] {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(widget, &out);
  });
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::FocusLost);
  ExpectReleased();
}

TEST_F(CaptureLoop, DestroyedWidgetEnds) {
  // The widget is deleted from inside the running loop. Afterwards the QPointer is null and the
  // fixture's destructor does nothing.
  QTimer::singleShot(0, [this] { delete widget.data(); });
  EXPECT_EQ(RunCaptureLoop(*widget, std::ref(recorder)), CaptureEnd::Destroyed);
  EXPECT_TRUE(widget.isNull());
  ExpectReleased();
}

TEST_F(CaptureLoop, HandlerExceptionLeavesAfterTheRelease) {
  QWidget& w = *widget;
  Script({[&] { SendMouse(w, QEvent::MouseMove, QPoint(10, 20)); }});
  // The handler throws on the first message, which is the scripted move. The exception passes out
  // of RunCaptureLoop.
  auto throwing = [](const ChartMessage&) -> CaptureStep {
    throw std::runtime_error("drag failed");
  };
  EXPECT_THROW(RunCaptureLoop(*widget, throwing), std::runtime_error);
  ExpectReleased();
}

TEST_F(CaptureLoop, ApplicationQuitEnds) {
  // The loop starts with Finished, so a Quit can only come from the capture loop.
  CaptureEnd end = CaptureEnd::Finished;
  QTimer::singleShot(0, [&] {
    // The exit is queued before the capture loop starts, so it is handled while that loop runs.
    // Both the capture loop and exec then return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    end = RunCaptureLoop(*widget, std::ref(recorder));
  });
  // The application's own loop, as in the program; it ends with the quit.
  QApplication::exec();
  EXPECT_EQ(end, CaptureEnd::Quit);
  ExpectReleased();
}

}  // namespace
