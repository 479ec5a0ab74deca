/*
 * Lays out the overall grid for one unit system and later fills and reads it back.
 * BuildOverallGrid clears the grid and sets its size and fonts. It writes the caption column
 * coloured by quantity and a filter, value and unit column for each axis a, at 1+3a, 2+3a and
 * 3+3a. It then merges each axis's letter over row 0 and widens columns to fit their texts.
 * ShowOverallValues writes only the value columns, and OverallGridTexts copies every cell for the
 * export. FitOverallRowHeights runs inside the build and again on each resize.
 */
#include "ui/overall_grid.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <tabulon/grid_ctrl.h>

#include "core/name_tables.h"
#include "core/overall_values.h"

#include <algorithm>

namespace kmx::app {
namespace {

constexpr DWORD kLeftFormat = DT_VCENTER | DT_SINGLELINE;                // 36
constexpr DWORD kCentreFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
// Starting widths only: FitColumnWidths may widen a column but never narrows it below these.
constexpr int kColumnWidths[4] = {171, 150, 124,
                                  100};  // caption; then filter, value, unit per axis
// The longest value text: a signed register at 0.01 with two decimals.
const std::wstring kLongestValue = L"-327.68 ";

// Each column at least as wide as its longest text with the cell's margins and a grid line, so
// that another font than the form's never cuts a caption, band, value or unit.
void FitColumnWidths(CGridCtrl& grid) {
  const QFontMetrics fm(grid.font());
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    int width = grid.GetColumnWidth(c);
    // Row 0 merges each axis's three columns under one letter; it does not size a column.
    for (int r = c == 0 ? 0 : 1; r < grid.GetRowCount(); ++r) {
      const CGridCellBase* cell = grid.GetCell(r, c);
      if (cell == nullptr) continue;
      // Value cells under the header rows (columns 2, 5, 8) are empty when the grid is built, so
      // they are sized for kLongestValue rather than their current text. Later values then fit
      // without a resize.
      const bool value = r >= grid.GetFixedRowCount() && c % 3 == 2;
      const wchar_t* text = value ? kLongestValue.c_str() : cell->GetText();
      // Text advance plus the cell's margin on both sides plus one pixel for the grid line; a null
      // text counts as empty.
      const int need = fm.horizontalAdvance(QString::fromWCharArray(text != nullptr ? text : L"")) +
                       2 * static_cast<int>(cell->GetMargin()) + 1;
      width = std::max(width, need);
    }
    grid.SetColumnWidth(c, width);
  }
}

}  // namespace

unsigned AxisColour(int axis) {
  switch (axis) {
    case 0:
      return RGB(52, 133, 199);
    case 1:
      return RGB(62, 175, 118);
    default:
      // Any axis index other than 0 or 1 gets this third colour.
      return RGB(214, 146, 37);
  }
}

unsigned OverallRowColour(int row, int unitSystem) {
  const OverallChannel* channel = OverallChannelAtRow(row, unitSystem);
  // A row with no channel is treated as group 64 and takes the last colour. For example, group 40
  // is velocity, 50 is displacement, 120 is velocity and 80 is the last colour.
  const int group = channel != nullptr ? channel->group : 64;
  if (group < 32) return RGB(225, 238, 249);                  // acceleration
  if (group < 48 || group >= 100) return RGB(235, 249, 225);  // velocity
  if (group < 64) return RGB(249, 244, 225);                  // displacement
  return RGB(225, 225, 249);                                  // true peak on, and empty rows
}

void BuildOverallGrid(CGridCtrl& grid, int unitSystem, const QFont& font) {
  // Read before DeleteAllItems and reused for every filter, value and unit cell, so only captions
  // and headers stand out.
  const COLORREF background = grid.GetDefaultCell(false, false)->GetBackClr();
  grid.DeleteAllItems();
  // Painting stays off for the whole rebuild and is turned back on at the end.
  grid.SetRedraw(false, false);
  grid.SetFixedColumnCount(1);
  grid.SetFixedRowCount(kOverallHeaderRows);
  grid.SetColumnCount(kOverallGridColumns);
  grid.SetRowCount(kOverallGridRows);
  grid.setFont(font);
  grid.SetColumnWidth(0, kColumnWidths[0]);
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) grid.SetColumnWidth(1 + 3 * a + k, kColumnWidths[1 + k]);
  }
  FitOverallRowHeights(grid);

  // Any unit system other than 1 is treated as 0, both for names and for channel lookups.
  const int u = unitSystem == 1 ? 1 : 0;
  auto cell = [&grid](int r, int c) { return grid.GetCell(r, c); };
  for (int j = 0; j < kOverallDataRows; ++j) {
    const int r = j + kOverallHeaderRows;
    const OverallChannel* channel = OverallChannelAtRow(r, u);
    if (CGridCellBase* caption = cell(r, 0)) {
      caption->SetFormat(kLeftFormat);
      // Each unit system's row names form one consecutive block of kOverallRowsPerUnitSystem
      // entries.
      caption->SetText(std::wstring(RowNameIndent) +
                       std::wstring(OverallRowNames[u * kOverallRowsPerUnitSystem + j]));
      caption->SetBackClr(OverallRowColour(r, u));
    }
    for (int a = 0; a < 3; ++a) {
      if (CGridCellBase* filter = cell(r, 1 + 3 * a)) {
        filter->SetFormat(kLeftFormat);
        filter->SetBackClr(background);
        // A channel with a negative band, or no channel at all, leaves the filter cell empty.
        if (channel != nullptr && channel->band >= 0) {
          filter->SetText(std::wstring(BandTextIndent) + std::wstring(BandTexts[channel->band]));
        }
      }
      if (CGridCellBase* value = cell(r, 2 + 3 * a)) {
        value->SetFormat(kCentreFormat);
        value->SetState(value->GetState() | GVIS_READONLY);
        value->SetTextClr(AxisColour(a));
        value->SetBackClr(background);
      }
      if (CGridCellBase* unit = cell(r, 3 + 3 * a)) {
        unit->SetFormat(kLeftFormat);
        unit->SetState(unit->GetState() | GVIS_READONLY);
        unit->SetBackClr(background);
        if (channel != nullptr && !OverallUnitText(*channel, u).empty()) {
          unit->SetText(std::wstring(UnitTextIndent) + std::wstring(OverallUnitText(*channel, u)));
        }
      }
    }
  }
  // Row 0's columns 1–3, 4–6 and 7–9 become one cell each, so every axis name spans its three
  // columns.
  for (int a = 0; a < 3; ++a) grid.MergeCells(0, 1 + 3 * a, 0, 3 + 3 * a);

  const COLORREF white = RGB(255, 255, 255);
  auto header = [&](int r, int c, DWORD format, const std::wstring& text) {
    if (CGridCellBase* h = cell(r, c)) {
      h->SetFormat(format);
      h->SetText(text);
      h->SetBackClr(white);
    }
  };
  header(0, 0, kLeftFormat, std::wstring(RowNameIndent) + std::wstring(GridHeaderTexts[0]));
  header(1, 0, kLeftFormat, std::wstring(RowNameIndent) + std::wstring(GridHeaderTexts[10]));
  for (int a = 0; a < 3; ++a) {
    header(0, 1 + 3 * a, kCentreFormat, std::wstring(AxisNames[a]));
    header(1, 1 + 3 * a, kLeftFormat,
           std::wstring(BandTextIndent) + std::wstring(GridHeaderTexts[11]));
    header(1, 2 + 3 * a, kCentreFormat, std::wstring(GridHeaderTexts[12]));
    header(1, 3 + 3 * a, kLeftFormat,
           std::wstring(UnitTextIndent) + std::wstring(GridHeaderTexts[13]));
  }
  // Runs after every text is set, since the widths depend on the texts.
  FitColumnWidths(grid);
  grid.SetRedraw(true, false);
}

void FitOverallRowHeights(CGridCtrl& grid) {
  const int rows = grid.GetRowCount();
  if (rows == 0) return;
  const int height = grid.GetClientRect().Height();
  const int lowest = QFontMetrics(grid.font()).height() + 4;
  // Example with a 500-pixel client and 25 rows: h is 20, and rows 1–24 take 20 each. Row 0 takes
  // 500 − 480 = 20. At 510 pixels, row 0 takes 30 and absorbs the remainder.
  const int h = height / rows;
  if (h < lowest) {
    // Below one font line per row, every row gets the minimum and the grid scrolls instead.
    for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, lowest);
  } else {
    for (int r = 1; r < rows; ++r) grid.SetRowHeight(r, h);
    grid.SetRowHeight(0, height - (rows - 1) * h);
  }
}

bool ShowOverallValues(CGridCtrl& grid, const OverallTexts& texts, int unitSystem) {
  // On a mismatch the grid is left untouched.
  if (texts.unitSystem != unitSystem) return false;
  // Reads arrive every few milliseconds on a fast line and mostly repeat the shown texts: a
  // column is repainted only when one of its texts changed.
  for (int a = 0; a < 3; ++a) {
    const int c = 2 + 3 * a;
    bool changed = false;
    for (std::size_t k = 0; k < OverallChannelTable.size(); ++k) {
      const int row = OverallRow(OverallChannelTable[k], unitSystem);
      // A negative row means the channel has no row in this unit system.
      if (row < 0) continue;
      CGridCellBase* value = grid.GetCell(row, c);
      if (value == nullptr) continue;
      const wchar_t* shown = value->GetText();
      // A cell with a null text is always rewritten.
      if (shown != nullptr && texts.values[k][a] == shown) continue;
      value->SetText(texts.values[k][a]);
      changed = true;
    }
    if (changed) grid.RedrawColumn(c);
  }
  return true;
}

std::vector<std::array<std::wstring, 10>> OverallGridTexts(const CGridCtrl& grid) {
  // Header rows are included; a missing cell, or a column past the grid's count, stays an empty
  // string.
  std::vector<std::array<std::wstring, 10>> rows(static_cast<std::size_t>(grid.GetRowCount()));
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    for (int c = 0; c < 10 && c < grid.GetColumnCount(); ++c) {
      if (const CGridCellBase* cell = grid.GetCell(r, c)) rows[r][c] = cell->GetText();
    }
  }
  return rows;
}

}  // namespace kmx::app
