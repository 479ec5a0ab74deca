// What the grid asks of its surroundings, behind small replaceable pieces: notifications sent to a
// window, the system colours it draws with, the touch keyboard and digitizer, and the clocks.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include <QColor>
#include <QEvent>

#include "tabulon/grid_types.h"

class QAccessibleEvent;
class QWidget;

// Indices of the system colours the cells draw with.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

namespace Quarn::Grid {

// A notification record delivered synchronously to a window, as a sent message is. Receivers
// handle the event type NotifyEvent::Type() in event() and may set Result().
class TABULON_EXPORT NotifyEvent : public QEvent {
 public:
  explicit NotifyEvent(GV_DISPINFO* info);
  static QEvent::Type Type();
  GV_DISPINFO* Info() const { return m_info; }
  LRESULT Result() const { return m_result; }
  void SetResult(LRESULT r) { m_result = r; }

 private:
  GV_DISPINFO* m_info;
  LRESULT m_result = 0;
};

// Sends the record to the window and returns its answer (0 when the window is null).
TABULON_EXPORT LRESULT SendNotify(QWidget* target, GV_DISPINFO* info);

// An in-place editor's end-of-edit record for the cell (row, col) of the grid `grid` (control id
// `gridId`): the final text and the key that ended the edit, sent from `editor` to the grid.
TABULON_EXPORT LRESULT SendEndLabelEdit(QWidget* editor, QWidget* grid, int gridId, int row,
                                        int col, UINT lastChar, const std::wstring& text);

// Fixed system colours, so that drawing does not depend on the desktop's theme.
TABULON_EXPORT COLORREF GetSysColor(int index);
TABULON_EXPORT QColor ToQColor(COLORREF c);

// System width of a vertical scroll bar and height of a horizontal scroll-bar arrow, in pixels.
TABULON_EXPORT int ScrollBarWidth();
TABULON_EXPORT int ScrollBarArrowHeight();

// The touch keyboard and the digitizer. The default goes through Qt's input method and input
// devices; tests install a fake.
class TABULON_EXPORT TouchInput {
 public:
  virtual ~TouchInput();
  // A touch digitizer is present and ready.
  virtual bool DigitizerReady() = 0;
  // Gets hold of the keyboard; false when it is not available.
  virtual bool AcquireKeyboard() = 0;
  // Shows a hidden keyboard and hides a shown one; editor may be null.
  virtual void ToggleKeyboard(QWidget* editor) = 0;
  virtual void ReleaseKeyboard() = 0;
};
// Installs the touch input (null: the default). The grid does not own it.
TABULON_EXPORT void SetTouchInput(TouchInput* input);
TABULON_EXPORT TouchInput& GetTouchInput();

// Milliseconds of a monotonic clock, for the double-click detection of the editors.
TABULON_EXPORT void SetMonotonicClock(std::function<std::int64_t()> clock);
TABULON_EXPORT std::int64_t MonotonicMilliseconds();
// Seconds since 1970 of "now", for the date-time cell.
TABULON_EXPORT void SetNowSource(std::function<std::time_t()> now);
TABULON_EXPORT std::time_t Now();

// Where the grid's accessibility events go (a cell's new text, the moved focus cell, a new shape
// of the table). Empty, the default: to Qt's accessibility, which passes them on only while
// assistive technology listens. Tests install a receiver, since no platform plugin of a test run
// turns Qt's accessibility on; the grid then makes its events whoever listens.
TABULON_EXPORT void SetAccessibleEventSink(std::function<void(QAccessibleEvent*)> sink);

}  // namespace Quarn::Grid
