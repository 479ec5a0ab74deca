// The grid's surroundings: notifications, fixed system colours, scroll-bar sizes, the touch
// keyboard through Qt's input method, and the clocks.
#include "tabulon/grid_platform.h"

#include <chrono>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QWidget>

namespace Quarn::Grid {

// Holds the caller's GV_DISPINFO pointer; the receiver reads and answers through it.
NotifyEvent::NotifyEvent(GV_DISPINFO* info) : QEvent(Type()), m_info(info) {}

// The type is registered on the first call and then reused, so every NotifyEvent shares one type.
QEvent::Type NotifyEvent::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Delivery is synchronous: sendEvent runs the target's handler before returning, so the result can
// be read at once. info only has to live for this call. A null target or null info returns 0 and
// sends nothing.
LRESULT SendNotify(QWidget* target, GV_DISPINFO* info) {
  if (!target || !info) return 0;
  NotifyEvent e(info);
  QCoreApplication::sendEvent(target, &e);
  return e.Result();
}

// The editor is the sender in the header, and the grid's id goes with it. The row and column name
// the cell, the last key rides in lParam, and the text goes in strText. Without a grid, nothing is
// sent and the result is 0.
LRESULT SendEndLabelEdit(QWidget* editor, QWidget* grid, int gridId, int row, int col,
                         UINT lastChar, const std::wstring& text) {
  if (!grid) return 0;
  GV_DISPINFO info;
  info.hdr = NMHDR{editor, gridId, GVN_ENDLABELEDIT};
  info.item.row = row;
  info.item.col = col;
  info.item.mask = GVIF_TEXT | GVIF_PARAM;
  info.item.lParam = static_cast<LPARAM>(lastChar);
  info.item.strText = text;
  return SendNotify(grid, &info);
}

// Every index maps to a fixed colour, independent of the desktop theme. An unknown index gives
// black.
COLORREF GetSysColor(int index) {
  // The classic desktop scheme: stable, and distinct enough for the raised and sunken looks.
  switch (index) {
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    default:
      return RGB(0, 0, 0);
  }
}

QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The scroll-bar sizes are fixed at 17 pixels rather than read from the style.
int ScrollBarWidth() {
  return 17;
}
int ScrollBarArrowHeight() {
  return 17;
}

TouchInput::~TouchInput() = default;

namespace {

// The digitizer counts as ready when any input device is a touch screen. The keyboard is toggled
// through Qt's input method and does nothing when there is none.
class QtTouchInput final : public TouchInput {
 public:
  bool DigitizerReady() override {
    for (const QInputDevice* d : QInputDevice::devices()) {
      if (d->type() == QInputDevice::DeviceType::TouchScreen) return true;
    }
    return false;
  }
  bool AcquireKeyboard() override { return QGuiApplication::inputMethod() != nullptr; }
  void ToggleKeyboard(QWidget*) override {
    QInputMethod* im = QGuiApplication::inputMethod();
    if (!im) return;
    if (im->isVisible())
      im->hide();
    else
      im->show();
  }
  void ReleaseKeyboard() override {}
};

QtTouchInput g_qtTouch;
// While this is null, GetTouchInput hands out g_qtTouch. SetTouchInput(nullptr) goes back to that
// default.
TouchInput* g_touch = nullptr;

// An empty function means the system clock is used; tests install their own to get fixed times.
std::function<std::int64_t()> g_clock;
std::function<std::time_t()> g_now;

}  // namespace

void SetTouchInput(TouchInput* input) {
  g_touch = input;
}
TouchInput& GetTouchInput() {
  return g_touch ? *g_touch : g_qtTouch;
}

void SetMonotonicClock(std::function<std::int64_t()> clock) {
  g_clock = std::move(clock);
}

// The injected clock wins. Otherwise the steady clock gives milliseconds, good only for measuring
// intervals.
std::int64_t MonotonicMilliseconds() {
  if (g_clock) return g_clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetNowSource(std::function<std::time_t()> now) {
  g_now = std::move(now);
}
// The injected source wins; otherwise the current calendar time.
std::time_t Now() {
  return g_now ? g_now() : std::time(nullptr);
}

}  // namespace Quarn::Grid
