// The abstract cell: the shared drawing of a plain cell, text geometry and the key hand-over.
#include "tabulon/grid_cell_base.h"

#include <QFontMetrics>
#include <QPainter>

#include "cell_drawing.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

CGridCellBase::CGridCellBase() = default;
CGridCellBase::~CGridCellBase() = default;

// Forwards to the LPCTSTR overload, so any override of that overload also handles std::wstring
// input.
void CGridCellBase::SetText(const std::wstring& text) {
  SetText(text.c_str());
}

// Stores the whole state word, including the fixed, focus and selection bits, and triggers no
// redraw.
void CGridCellBase::SetState(DWORD nState) {
  m_nState = nState;
}

// Lookup order: the cell's own font or its default cell's font, then the grid widget's font, then
// a default-constructed QFont.
QFont CGridCellBase::GetFontObject() const {
  if (const QFont* f = GetFont()) return *f;
  if (const CGridCtrl* grid = GetGrid()) return grid->font();
  return QFont();
}

// Chooses one of the grid's four default cells from the cell's fixed-row and fixed-column flags.
// Returns null when the cell has no grid.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
  const CGridCtrl* grid = GetGrid();
  return grid ? grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

// Clears every state bit and the merge data. CGridCell::Reset calls this first.
void CGridCellBase::Reset() {
  m_nState = 0;
  m_MergeRange = CCellRange();
  m_MergeCellID = CCellID();
}

// Copies resolved values, so format, margin and colours become the source's effective ones. The
// font is passed only when the source has its own, and null otherwise keeps it inheriting. Merge
// data is not copied here; SetCellType copies it separately.
void CGridCellBase::CopyFrom(const CGridCellBase& other) {
  SetText(other.GetText());
  SetImage(other.GetImage());
  SetData(other.GetData());
  SetState(other.GetState());
  SetFormat(other.GetFormat());
  SetTextClr(other.GetTextClr());
  SetBackClr(other.GetBackClr());
  SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
  SetMargin(other.GetMargin());
}

bool CGridCellBase::Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd) {
  // A cell covered by a merge reports success without painting, because its owner paints the whole
  // block.
  if (IsMergeWithOthers()) return true;
  CGridCtrl* grid = GetGrid();
  if (!grid || !pDC || rect.Width() <= 0 || rect.Height() <= 0) return false;
  const CGridDefaultCell* def = GetDefaultCell();
  if (!def) return false;

  // The painter state is saved, so the font and fill changes made below do not carry over to the
  // next cell.
  pDC->save();
  const COLORREF text = DrawCellBackground(pDC, grid, nRow, nCol, rect, bEraseBkgnd, true);
  pDC->setFont(GetFontObject());
  const int margin = static_cast<int>(GetMargin());
  // The margin is applied only to the left and right. For example, a 100-pixel-wide rect with
  // margin 3 leaves 94 pixels.
  rect.DeflateRect(margin, 0);
  const auto* images = grid->GetImageList();
  // The image is drawn only for a valid index and only if it fits the deflated rect. It is centred
  // vertically, and the text then starts after the image plus one more margin.
  if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size())) {
    const QPixmap& img = (*images)[static_cast<std::size_t>(GetImage())];
    if (img.width() <= rect.Width() && img.height() <= rect.Height()) {
      pDC->drawPixmap(rect.left, rect.top + (rect.Height() - img.height()) / 2, img);
      rect.left += img.width() + margin;
    }
  }
  // While the editor is open the text is not drawn, so it does not show under the editor.
  if (!IsEditing()) DrawCellText(pDC, rect, GetText(), GetFormat(), text);
  pDC->restore();
  return true;
}

COLORREF CGridCellBase::DrawCellBackground(QPainter* pDC, CGridCtrl* grid, int nRow, int nCol,
                                           CRect& rect, bool bEraseBkgnd,
                                           bool selectedTextHighlight) {
  // def is not checked here; Draw checks it before calling. An own background colour forces the
  // erase even when the caller passed false.
  const CGridDefaultCell* def = GetDefaultCell();
  COLORREF text = GetTextClr() != CLR_DEFAULT ? GetTextClr() : def->GetTextClr();
  COLORREF back = def->GetBackClr();
  if (GetBackClr() != CLR_DEFAULT) {
    back = GetBackClr();
    bEraseBkgnd = true;
  }
  // With no grid lines, the rect grows by one pixel on the right and bottom to cover the line
  // pixels CellRectNoMerge reserves. The rect is taken by reference, so the caller sees the grown
  // rect.
  if (grid->GetGridLines() == GVL_NONE) {
    rect.right++;
    rect.bottom++;
  }
  const DWORD state = GetState();
  // A focused or drop-highlighted cell that is also selected gets the highlight fill and highlight
  // text. Otherwise it keeps its normal background. Either way it is framed in the text colour
  // when the grid frames the focus cell.
  if (state & (GVIS_FOCUSED | GVIS_DROPHILITED)) {
    if (state & GVIS_SELECTED) {
      FillSolidRect(pDC, rect, GetSysColor(COLOR_HIGHLIGHT));
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (bEraseBkgnd) {
      FillSolidRect(pDC, rect, back);
    }
    if (grid->GetFrameFocusCell()) FrameRect(pDC, rect, text);
  } else if (state & GVIS_SELECTED) {
    FillSolidRect(pDC, rect, GetSysColor(COLOR_HIGHLIGHT));
    // For a selected cell that is not focused, the text colour changes only if the caller asks for
    // it.
    if (selectedTextHighlight) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (bEraseBkgnd) {
    FillSolidRect(pDC, rect, back);
  }
  if ((state & GVIS_FIXED) && grid->GetGridLines() != GVL_NONE)
    DrawFixedCellEdge(pDC, grid, nRow, nCol, rect);
  return text;
}

// Narrows the caller's rect in place: first past the image plus a margin, then by the margin on
// each side. For example, left 0, right 100, a 16-pixel image and margin 3 give left 22 and right
// 97. Unlike Draw, it does not check that the image fits.
bool CGridCellBase::GetTextRect(CRect* pRect) {
  if (!pRect) return false;
  const CGridCtrl* grid = GetGrid();
  const auto* images = grid ? grid->GetImageList() : nullptr;
  const int margin = static_cast<int>(GetMargin());
  if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size())) {
    pRect->left += (*images)[static_cast<std::size_t>(GetImage())].width() + margin;
  }
  pRect->DeflateRect(margin, 0);
  return true;
}

// The painter's font is used when one is given, otherwise the cell's font. Empty text still
// measures one line high. The margin is added on both sides in both directions; for example, 40×14
// of text with margin 3 gives 46×20.
CSize CGridCellBase::GetTextExtent(LPCTSTR text, QPainter* pDC) {
  const QFontMetrics fm(pDC ? pDC->font() : GetFontObject());
  const QString s = QString::fromWCharArray(text ? text : L"");
  const int margin = static_cast<int>(GetMargin());
  const QSize size = s.isEmpty() ? QSize(0, fm.height()) : fm.size(0, s);
  return {size.width() + 2 * margin, size.height() + 2 * margin};
}

// Adds the image width plus one margin to the width. The height becomes the larger of the text
// height and the image height plus two margins.
CSize CGridCellBase::GetCellExtent(QPainter* pDC) {
  CSize size = GetTextExtent(GetText(), pDC);
  const CGridCtrl* grid = GetGrid();
  const auto* images = grid ? grid->GetImageList() : nullptr;
  if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size())) {
    const QPixmap& img = (*images)[static_cast<std::size_t>(GetImage())];
    size.cx += img.width() + static_cast<int>(GetMargin());
    size.cy = std::max(size.cy, img.height() + 2 * static_cast<int>(GetMargin()));
  }
  return size;
}

void CGridCellBase::TextChanged() {
  if (CGridCtrl* grid = GetGrid()) grid->OnCellTextChanged(this);
}

// The base cell ignores keys; CGridCell overrides these handlers to start an edit.
void CGridCellBase::OnKeyDown(UINT, UINT, UINT) {}
void CGridCellBase::OnChar(UINT, UINT, UINT) {}
