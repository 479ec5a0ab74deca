// Translation of Qt's mouse, key, wheel and touch events into the chart's own message record.
#include "qt_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "quarn/chart/pixel.h"

namespace Quarn::Chart::detail {
namespace {

CPoint ToPoint(const QPointF& p) {
  // floor rounds toward minus infinity, so -0.5 gives -1 rather than 0, and values beyond the
  // pixel range are saturated.
  return CPoint(SaturateToPixel(std::floor(p.x())), SaturateToPixel(std::floor(p.y())));
}

// Only the left, right and middle buttons and the Shift and Control keys are reported; other
// buttons and modifiers are dropped.
unsigned KeysFrom(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned keys = 0;
  if (buttons & Qt::LeftButton) keys |= kMkLButton;
  if (buttons & Qt::RightButton) keys |= kMkRButton;
  if (buttons & Qt::MiddleButton) keys |= kMkMButton;
  if (modifiers & Qt::ShiftModifier) keys |= kMkShift;
  if (modifiers & Qt::ControlModifier) keys |= kMkControl;
  return keys;
}

// Returns no type for buttons other than left, right and middle. The caller then drops the event,
// which a capture loop swallows.
std::optional<ChartMessage::Type> MouseType(QEvent::Type type, Qt::MouseButton button) {
  using T = ChartMessage::Type;
  switch (type) {
    case QEvent::MouseMove:
      return T::MouseMove;
    case QEvent::MouseButtonPress:
      if (button == Qt::LeftButton) return T::LButtonDown;
      if (button == Qt::RightButton) return T::RButtonDown;
      if (button == Qt::MiddleButton) return T::MButtonDown;
      return std::nullopt;
    case QEvent::MouseButtonRelease:
      if (button == Qt::LeftButton) return T::LButtonUp;
      if (button == Qt::RightButton) return T::RButtonUp;
      if (button == Qt::MiddleButton) return T::MButtonUp;
      return std::nullopt;
    case QEvent::MouseButtonDblClick:
      if (button == Qt::LeftButton) return T::LButtonDblClk;
      if (button == Qt::RightButton) return T::RButtonDblClk;
      if (button == Qt::MiddleButton) return T::MButtonDown;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

unsigned VirtualKeyFromQt(int qtKey) {
  // Digits and letters are returned as their Qt key values unchanged.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);
  // Qt numbers F1 to F24 consecutively, so F5 gives kVkF1 plus 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return kVkF1 + static_cast<unsigned>(qtKey - Qt::Key_F1);
  }
  switch (qtKey) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
      return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Shift:
      return kVkShift;
    case Qt::Key_Control:
      return kVkControl;
    case Qt::Key_Alt:
      return kVkMenu;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Delete:
      return kVkDelete;
    case Qt::Key_Plus:
      return kVkAdd;
    case Qt::Key_Minus:
      return kVkSubtract;
    default:
      // Any key not listed maps to 0.
      return 0;
  }
}

std::optional<ChartMessage> TranslateInput(const QEvent& event, const QWidget& widget) {
  ChartMessage m;
  switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      const auto type = MouseType(e.type(), e.button());
      if (!type) return std::nullopt;
      m.type = *type;
      m.screenPoint = ToPoint(e.globalPosition());
      // The point is mapped from the global position, so it stays relative to widget even when
      // another widget received the event.
      m.point = ToPoint(widget.mapFromGlobal(e.globalPosition()));
      m.keys = KeysFrom(e.buttons(), e.modifiers());
      // Counted as pen or touch when Qt synthesized the event, when it has no device, or when the
      // device is not a mouse.
      m.penOrTouch = e.source() != Qt::MouseEventNotSynthesized || e.device() == nullptr ||
                     e.device()->type() != QInputDevice::DeviceType::Mouse;
      return m;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& e = static_cast<const QKeyEvent&>(event);
      m.type =
          e.type() == QEvent::KeyPress ? ChartMessage::Type::KeyDown : ChartMessage::Type::KeyUp;
      m.key = VirtualKeyFromQt(e.key());
      // A count of zero or less is reported as one repetition.
      m.repeat = e.count() > 0 ? static_cast<unsigned>(e.count()) : 1u;
      m.flags = e.isAutoRepeat() ? kKeyFlagRepeat : 0;
      return m;
    }
    case QEvent::Wheel: {
      const auto& e = static_cast<const QWheelEvent&>(event);
      m.type = ChartMessage::Type::MouseWheel;
      m.screenPoint = ToPoint(e.globalPosition());
      m.point = ToPoint(widget.mapFromGlobal(e.globalPosition()));
      m.keys = KeysFrom(e.buttons(), e.modifiers());
      // Vertical wheel movement is preferred; the horizontal delta is used only when there is no
      // vertical delta.
      m.wheelDelta = e.angleDelta().y() != 0 ? e.angleDelta().y() : e.angleDelta().x();
      return m;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      const auto& e = static_cast<const QTouchEvent&>(event);
      m.type = ChartMessage::Type::Touch;
      m.penOrTouch = true;
      for (const auto& p : e.points()) {
        // Released points are left out, so a TouchEnd whose points are all released carries an
        // empty touch list.
        if (p.state() == QEventPoint::State::Released) continue;
        // Global coordinates are multiplied by 100 before saturation, so a position of 12.34
        // pixels is recorded as about 1234.
        const QPointF g = p.globalPosition() * 100.0;
        m.touches.push_back({static_cast<long>(SaturateToPixel(g.x())),
                             static_cast<long>(SaturateToPixel(g.y())),
                             static_cast<unsigned>(p.id())});
      }
      return m;
    }
    default:
      // Event types not listed produce no message.
      return std::nullopt;
  }
}

}  // namespace Quarn::Chart::detail
