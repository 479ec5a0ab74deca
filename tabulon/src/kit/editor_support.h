// State the in-place editors share: the touch keyboard toggle and the double-click record.
#pragma once

#include <cstdint>

#include "tabulon/grid_types.h"

class QWidget;

namespace Quarn::Grid::detail {

// Shows or hides the touch keyboard for an editor; nothing happens without a ready digitizer.
void ShowTouchKeyboard(bool show, QWidget* editor);

// The last left-button press that did not become a double click.
struct PressRecord {
  std::int64_t time = 0;
  CPoint point;
};

// A press less than 200 ms after the recorded one and at most 5 pixels from it in x and in y is a
// double click (the record stays); any other press is recorded.
bool IsSecondTap(PressRecord& record, CPoint screenPoint);

}  // namespace Quarn::Grid::detail
