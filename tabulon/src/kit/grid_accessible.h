// The grid as assistive technology sees it: a table whose cells carry their texts, whose fixed
// rows and columns are the column and row headers, with the focus cell, and the events that tell
// of changed texts, a moved focus and a changed shape.
#pragma once

class CGridCtrl;

namespace Quarn::Grid::detail {

// Makes Qt's accessibility ask this library for the interface of every grid. Once per process.
void InstallGridAccessibility();

// Whether anyone hears accessibility events: Qt's accessibility is active, or a receiver is
// installed (SetAccessibleEventSink).
bool AccessibleEventsWanted();

// Events for assistive technology; each does nothing while none are wanted.
// The text of the cell (row, col) changed (fixed rows and columns counted).
void NotifyCellTextChanged(CGridCtrl* grid, int row, int col);
// The focus cell moved to (row, col) while the grid has the keyboard focus.
void NotifyFocusCell(CGridCtrl* grid, int row, int col);
// Rows, columns, fixed counts or merged ranges changed: every cell may stand elsewhere now.
void NotifyTableReset(CGridCtrl* grid);

}  // namespace Quarn::Grid::detail
