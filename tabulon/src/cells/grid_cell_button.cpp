// The push-button cell.
#include "tabulon/grid_cell_button.h"

#include <chrono>
#include <thread>

#include <QPainter>

#include "cell_drawing.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

// A cell drawn as a raised or sunken push button: a mouse press sinks it, the release raises it,
// and Enter does both with a short pause. Draw records the row, column and rectangle it was last
// painted at. The press, release and text setters use them to redraw, so they reach the right
// place only after a first paint.
const CRuntimeClass CGridCellButton::runtimeClass = {
    "CGridCellButton", [] { return static_cast<CGridCellBase*>(new CGridCellButton); }};

CGridCellButton::CGridCellButton() = default;
CGridCellButton::~CGridCellButton() = default;

CGridCellButton& CGridCellButton::operator=(const CGridCellButton& other) {
  if (this != &other) {
    CGridCell::operator=(other);
    m_rect = other.m_rect;
    m_bPressed = other.m_bPressed;
    m_bEnabled = other.m_bEnabled;
    m_nRow = other.m_nRow;
    m_nCol = other.m_nCol;
  }
  return *this;
}

void CGridCellButton::SetText(LPCTSTR text) {
  CGridCell::SetText(text);
  // Repaints the rectangle from the last Draw; before any draw it is the default empty one.
  if (m_pGrid) m_pGrid->InvalidateRect(m_rect);
}

void CGridCellButton::OnClickDown(CPoint) {
  if (!m_bEnabled) return;
  m_bPressed = true;
  if (m_pGrid) m_pGrid->RedrawCell(m_nRow, m_nCol);
}

void CGridCellButton::OnClick(CPoint) {
  if (!m_bEnabled) return;
  m_bPressed = false;
  if (m_pGrid) m_pGrid->RedrawCell(m_nRow, m_nCol);
}

// No editor is opened: the editing state is cleared and true returned, and only Enter presses the
// button.
bool CGridCellButton::Edit(int, int, CRect, CPoint, UINT, UINT nChar) {
  if (!m_bEnabled) return false;
  m_bEditing = false;
  m_bPressed = false;
  if (nChar == VK_RETURN) {
    OnClickDown(CPoint{0, 0});
    // The pressed look stays on screen for a moment, as a mouse press would show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    OnClick(CPoint{0, 0});
  }
  return true;
}

void CGridCellButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsEditable() && m_bEnabled) CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CGridCellButton::Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool) {
  // A cell merged into another is painted by its range's top-left cell, so nothing is drawn here.
  if (IsMergeWithOthers()) return true;
  if (!pDC) return false;
  m_nRow = nRow;
  m_nCol = nCol;
  m_rect = rect;
  COLORREF text, back;
  // Selection overrides the cell's own colours; CLR_DEFAULT falls back to the button face and
  // button text colours.
  if (GetState() & GVIS_SELECTED) {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
  } else {
    text = GetTextClr() != CLR_DEFAULT ? GetTextClr() : GetSysColor(COLOR_BTNTEXT);
    back = GetBackClr() != CLR_DEFAULT ? GetBackClr() : GetSysColor(COLOR_BTNFACE);
  }
  pDC->save();
  pDC->setFont(GetFontObject());
  FillSolidRect(pDC, rect, back);
  DrawEdge(pDC, rect, m_bPressed);
  const int margin = static_cast<int>(GetMargin());
  CRect textRect = rect;
  textRect.left += 2 * margin;
  textRect.right -= margin;
  DrawCellText(pDC, textRect, GetText(), GetFormat() | DT_NOPREFIX, text);
  pDC->restore();
  return true;
}
