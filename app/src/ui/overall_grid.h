// The measurement view's grid of overall values: built for a unit system, filled from one read's
// texts, and read back as texts for the export.
#pragma once

#include <array>
#include <string>
#include <vector>

class CGridCtrl;
class QFont;

namespace kmx::app {

struct OverallTexts;

// Background of the caption column by quantity, and the value colour of each axis (0x00BBGGRR).
unsigned OverallRowColour(int row, int unitSystem);
unsigned AxisColour(int axis);

// Rebuilds the whole grid (25 rows, 10 columns, two header rows) for a unit system; the value
// cells stay empty until the next read.
void BuildOverallGrid(CGridCtrl& grid, int unitSystem, const QFont& font);

// Shares the grid's height among its rows, each at least a line of its font high (a low grid
// scrolls); called again whenever the grid's size changes.
void FitOverallRowHeights(CGridCtrl& grid);

// Copies a read's value texts into the value columns. A set read in another unit system than the
// grid's is dropped (false): its numbers would stand under the other system's units.
bool ShowOverallValues(CGridCtrl& grid, const OverallTexts& texts, int unitSystem);

// Every cell's text, row by row.
std::vector<std::array<std::wstring, 10>> OverallGridTexts(const CGridCtrl& grid);

}  // namespace kmx::app
