// The modal mouse loop shared by every drag of the chart library: a grab, an application-wide event
// filter and a nested QEventLoop, released on every way out.
#include "quarn/chart/mouse_capture.h"

#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <set>

#include "qt_input.h"

namespace Quarn::Chart {
namespace {

// Widgets that run a capture loop now (loops may nest, for different widgets or the same one).
std::multiset<const QWidget*>& RunningLoops() {
  static std::multiset<const QWidget*> loops;
  return loops;
}

class CaptureFilter final : public QObject {
 public:
  CaptureFilter(QWidget& widget, const std::function<CaptureStep(const ChartMessage&)>& handler,
                QEventLoop& loop)
      : widget_(&widget), handler_(handler), loop_(loop) {}

  std::optional<CaptureEnd> end;
  std::exception_ptr error;

  void Finish(CaptureEnd why) {
    // A widget that dies while it is hidden first loses its focus and grab; what the caller must
    // know then is that it is gone.
    if (end && why != CaptureEnd::Destroyed) return;
    end = why;
    loop_.exit(0);
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (end || widget_.isNull()) return false;
    // A platform without grabs reports no grabber at all; only another grabber ends the drag.
    const QWidget* grabber = QWidget::mouseGrabber();
    if (grabber != nullptr && grabber != widget_) {
      // Someone else holds the mouse now: the drag is over and this event goes where it was sent.
      Finish(CaptureEnd::CaptureLost);
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Offer(*event);
      case QEvent::KeyPress:
        return Offer(*event);
      case QEvent::FocusOut:
        if (target == widget_) {
          const auto reason = static_cast<QFocusEvent*>(event)->reason();
          // A popup (a menu of the drag itself) takes the focus only for a moment.
          if (reason != Qt::PopupFocusReason) Finish(CaptureEnd::FocusLost);
        }
        return false;
      case QEvent::WindowDeactivate:
        if (target == widget_->window()) Finish(CaptureEnd::FocusLost);
        return false;
      default:
        return false;
    }
  }

 private:
  bool Offer(const QEvent& event) {
    const auto message = detail::TranslateInput(event, *widget_);
    if (!message) return true;  // another button: swallowed like every mouse message of a drag
    try {
      switch (handler_(*message)) {
        case CaptureStep::Continue:
          break;
        case CaptureStep::Finish:
          Finish(CaptureEnd::Finished);
          break;
        case CaptureStep::Cancel:
          Finish(CaptureEnd::Cancelled);
          break;
      }
    } catch (...) {
      // Exceptions must not cross Qt's event dispatch; it leaves RunCaptureLoop instead.
      error = std::current_exception();
      Finish(CaptureEnd::Cancelled);
    }
    return true;
  }

  QPointer<QWidget> widget_;
  const std::function<CaptureStep(const ChartMessage&)>& handler_;
  QEventLoop& loop_;
};

// Undoes everything the loop set up, whichever way it ends.
class CaptureGuard {
 public:
  CaptureGuard(QWidget& widget, CaptureFilter& filter) : widget_(&widget), filter_(filter) {
    RunningLoops().insert(&widget);
    qApp->installEventFilter(&filter_);
    widget.grabMouse();
  }
  ~CaptureGuard() {
    qApp->removeEventFilter(&filter_);
    if (!widget_.isNull() && QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
    auto& loops = RunningLoops();
    if (auto it = loops.find(raw_); it != loops.end()) loops.erase(it);
  }
  CaptureGuard(const CaptureGuard&) = delete;
  CaptureGuard& operator=(const CaptureGuard&) = delete;

 private:
  QPointer<QWidget> widget_;
  const QWidget* raw_ = widget_.data();
  CaptureFilter& filter_;
};

}  // namespace

CaptureEnd RunCaptureLoop(QWidget& widget,
                          const std::function<CaptureStep(const ChartMessage&)>& handler) {
  QEventLoop loop;
  CaptureFilter filter(widget, handler, loop);
  std::optional<CaptureEnd> result;
  {
    CaptureGuard guard(widget, filter);
    QObject::connect(&widget, &QObject::destroyed, &filter,
                     [&filter] { filter.Finish(CaptureEnd::Destroyed); });
    loop.exec();
    // exec() also returns when the application quits (it ends every running loop).
    result = filter.end.value_or(CaptureEnd::Quit);
  }
  if (filter.error) std::rethrow_exception(filter.error);
  return *result;
}

bool IsCaptureLoopRunning(const QWidget& widget) {
  return RunningLoops().count(&widget) > 0;
}

}  // namespace Quarn::Chart
