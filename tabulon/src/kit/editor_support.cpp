// The touch keyboard toggle and the double-click synthesis the in-place editors share.
#include "editor_support.h"

#include <cstdlib>

#include "tabulon/grid_platform.h"

namespace Quarn::Grid::detail {
namespace {
// Set only after AcquireKeyboard succeeds. It keeps acquiring to once, and lets hiding toggle and
// release only a keyboard this code holds.
bool g_keyboardHeld = false;  // UI thread only
}

void ShowTouchKeyboard(bool show, QWidget* editor) {
  TouchInput& touch = GetTouchInput();
  if (!touch.DigitizerReady()) return;
  if (show) {
    if (!g_keyboardHeld) {
      if (!touch.AcquireKeyboard()) return;
      g_keyboardHeld = true;
    }
    touch.ToggleKeyboard(editor);
  } else if (g_keyboardHeld) {
    touch.ToggleKeyboard(editor);
    touch.ReleaseKeyboard();
    g_keyboardHeld = false;
  }
}

bool IsSecondTap(PressRecord& record, CPoint screenPoint) {
  const std::int64_t now = MonotonicMilliseconds();
  // The record is left as it is on a match, so a third quick press near the first also counts.
  // With the record at 1000 ms at (10,10), a press at 1150 ms at (14,12) returns true.
  if (now - record.time < 200 && std::abs(screenPoint.x - record.point.x) <= 5 &&
      std::abs(screenPoint.y - record.point.y) <= 5) {
    return true;
  }
  record.time = now;
  record.point = screenPoint;
  return false;
}

}  // namespace Quarn::Grid::detail
