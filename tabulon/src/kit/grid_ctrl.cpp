// The grid window: cell storage, geometry, painting of frozen and scrolled regions, focus and
// selection, scrolling, and the edit cycle.
#include "tabulon/grid_ctrl.h"

#include <algorithm>
#include <numeric>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "grid_accessible.h"
#include "keys.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;

// The runtime class is set in the initializer list, before the SetRowCount call below, because
// CreateCell needs it. Rows are sized before columns, so the first SetColumnCount call fills every
// row with cells.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_pRtcDefault(RUNTIME_CLASS(CGridCell)) {
  m_cellDefault = std::make_unique<CGridDefaultCell>();
  m_cellFixedRowDef = std::make_unique<CGridDefaultCell>();
  m_cellFixedColDef = std::make_unique<CGridDefaultCell>();
  m_cellFixedRowColDef = std::make_unique<CGridDefaultCell>();
  // All four default cells point back at this grid. Every one except the plain default gets a
  // button-face background.
  for (CGridDefaultCell* d : {m_cellDefault.get(), m_cellFixedRowDef.get(), m_cellFixedColDef.get(),
                              m_cellFixedRowColDef.get()}) {
    d->SetGrid(this);
    if (d != m_cellDefault.get()) d->SetBackClr(GetSysColor(COLOR_BTNFACE));
  }
  // The fixed default cells carry the same fixed bits that UpdateCellFlags gives real fixed cells.
  m_cellFixedRowDef->SetState(GVIS_FIXED | GVIS_FIXEDROW);
  m_cellFixedColDef->SetState(GVIS_FIXED | GVIS_FIXEDCOL);
  m_cellFixedRowColDef->SetState(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
  detail::InstallGridAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

// Only direct children of the viewport are deleted, and this happens before the cell storage is
// destroyed.
CGridCtrl::~CGridCtrl() {
  // Editors are children of the viewport; take them down before the cells they report on.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
}

// ---- table size ----

CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol) const {
  // Falls back to a plain CGridCell when there is no runtime class or its factory returns null.
  // The caller stores the new cell and owns it.
  CGridCellBase* cell = m_pRtcDefault ? m_pRtcDefault->CreateObject() : nullptr;
  if (!cell) cell = new CGridCell;
  cell->SetGrid(const_cast<CGridCtrl*>(this));
  cell->SetCoords(nRow, nCol);
  return cell;
}

void CGridCtrl::UpdateCellFlags(int nRow, int nCol) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return;
  // Only the three fixed bits are recomputed from the cell's position; focus, selection and any
  // other bits are kept.
  DWORD state = cell->GetState() & ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
  if (nRow < m_nFixedRows) state |= GVIS_FIXED | GVIS_FIXEDROW;
  if (nCol < m_nFixedCols) state |= GVIS_FIXED | GVIS_FIXEDCOL;
  cell->SetState(state);
}

// A negative count is refused. An unchanged count returns at once, with no redraw or notification.
// Focus is dropped only if it lies beyond the new last row.
bool CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return false;
  const int old = GetRowCount();
  if (nRows == old) return true;
  if (m_idCurrentCell.row >= nRows) m_idCurrentCell = CCellID();
  m_SelectedRange = CCellRange();
  // Shrinking destroys the cells of the removed rows. New rows get the default cell's height and
  // one new cell per existing column.
  m_cells.resize(static_cast<std::size_t>(nRows));
  m_rowHeights.resize(static_cast<std::size_t>(nRows), m_cellDefault->GetHeight());
  for (int r = old; r < nRows; ++r) {
    auto& row = m_cells[static_cast<std::size_t>(r)];
    for (int c = 0; c < GetColumnCount(); ++c) {
      row.emplace_back(CreateCell(r, c));
      UpdateCellFlags(r, c);
    }
  }
  // The fixed count is clamped so it never exceeds the row count, which the sums in
  // GetFixedRowHeight rely on.
  if (m_nFixedRows > nRows) m_nFixedRows = nRows;
  ResetScrollBars();
  Refresh();
  // Any row change clears the cell index, because stored positions may no longer match the cells.
  TableChanged();
  return true;
}

bool CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return false;
  const int old = GetColumnCount();
  if (nCols == old) return true;
  if (m_idCurrentCell.col >= nCols) m_idCurrentCell = CCellID();
  m_SelectedRange = CCellRange();
  m_colWidths.resize(static_cast<std::size_t>(nCols), m_cellDefault->GetWidth());
  for (int r = 0; r < GetRowCount(); ++r) {
    auto& row = m_cells[static_cast<std::size_t>(r)];
    // Each row is first cut to the shorter length, destroying trailing cells, and then grown with
    // new cells.
    row.resize(static_cast<std::size_t>(std::min(old, nCols)));
    for (int c = old; c < nCols; ++c) {
      row.emplace_back(CreateCell(r, c));
      UpdateCellFlags(r, c);
    }
  }
  if (m_nFixedCols > nCols) m_nFixedCols = nCols;
  ResetScrollBars();
  Refresh();
  TableChanged();
  return true;
}

bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return false;
  // Asking for more fixed rows than exist grows the table first. If that fails, nothing changes.
  if (nFixedRows > GetRowCount() && !SetRowCount(nFixedRows)) return false;
  m_nFixedRows = nFixedRows;
  // Every cell's fixed flags are recomputed, at a cost proportional to rows times columns.
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) UpdateCellFlags(r, c);
  ResetScrollBars();
  Refresh();
  TableChanged();
  return true;
}

bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return false;
  if (nFixedCols > GetColumnCount() && !SetColumnCount(nFixedCols)) return false;
  m_nFixedCols = nFixedCols;
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) UpdateCellFlags(r, c);
  ResetScrollBars();
  Refresh();
  TableChanged();
  return true;
}

// Clears the cells, sizes, fixed counts, focus, selection and pending click. The four default
// cells are kept.
bool CGridCtrl::DeleteAllItems() {
  m_cells.clear();
  m_rowHeights.clear();
  m_colWidths.clear();
  m_nFixedRows = m_nFixedCols = 0;
  m_idCurrentCell = CCellID();
  m_SelectedRange = CCellRange();
  m_LeftClickDownCell = CCellID();
  ResetScrollBars();
  Refresh();
  TableChanged();
  return true;
}

// ---- sizes and geometry ----

int CGridCtrl::GetRowHeight(int nRow) const {
  // Returns -1 for a row outside the table.
  return nRow >= 0 && nRow < GetRowCount() ? m_rowHeights[static_cast<std::size_t>(nRow)] : -1;
}

int CGridCtrl::GetColumnWidth(int nCol) const {
  return nCol >= 0 && nCol < GetColumnCount() ? m_colWidths[static_cast<std::size_t>(nCol)] : -1;
}

// A height of 0 is allowed and hides the row; a negative height is refused.
bool CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= GetRowCount() || height < 0) return false;
  m_rowHeights[static_cast<std::size_t>(nRow)] = height;
  ResetScrollBars();
  Refresh();
  return true;
}

bool CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= GetColumnCount() || width < 0) return false;
  m_colWidths[static_cast<std::size_t>(nCol)] = width;
  ResetScrollBars();
  Refresh();
  return true;
}

// Sums the first m_nFixedRows heights. This stays in range because the setters keep the fixed
// count at or below the row count.
int CGridCtrl::GetFixedRowHeight() const {
  return std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + m_nFixedRows, 0);
}

int CGridCtrl::GetFixedColumnWidth() const {
  return std::accumulate(m_colWidths.begin(), m_colWidths.begin() + m_nFixedCols, 0);
}

int CGridCtrl::GetVirtualWidth() const {
  return std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0);
}
int CGridCtrl::GetVirtualHeight() const {
  return std::accumulate(m_rowHeights.begin(), m_rowHeights.end(), 0);
}

// Gives the unscrolled x position of the column's left edge, summing the widths before it in
// linear time. For example, widths 50, 80 and 60 give ColumnLeft(2) = 130. nCol must lie between 0
// and the column count.
int CGridCtrl::ColumnLeft(int nCol) const {
  return std::accumulate(m_colWidths.begin(), m_colWidths.begin() + nCol, 0);
}

int CGridCtrl::RowTop(int nRow) const {
  return std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + nRow, 0);
}

CRect CGridCtrl::GetClientRect() const {
  return CRect::FromQRect(viewport()->rect());
}

bool CGridCtrl::CellRectNoMerge(int nRow, int nCol, CRect* pRect) const {
  if (!IsValid(nRow, nCol) || !pRect) return false;
  int x = ColumnLeft(nCol);
  int y = RowTop(nRow);
  // Fixed rows and columns ignore the scroll position, while others shift by it. A scrolled cell
  // can therefore land under the fixed band; painting covers it by drawing the fixed regions last.
  if (nCol >= m_nFixedCols) x -= horizontalScrollBar()->value();
  if (nRow >= m_nFixedRows) y -= verticalScrollBar()->value();
  // The last pixel column and row of a cell carry its grid lines.
  *pRect = CRect{x, y, x + GetColumnWidth(nCol) - 1, y + GetRowHeight(nRow) - 1};
  return true;
}

bool CGridCtrl::GetCellRect(int nRow, int nCol, CRect* pRect) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell || !pRect) return false;
  CCellRange range = cell->GetMergeRange();
  // A covered cell takes its owner's range. If the owner is missing, the range is empty and the
  // cell is measured alone.
  if (cell->IsMergeWithOthers()) {
    const CGridCellBase* owner = GetCell(cell->GetMergeCellID().row, cell->GetMergeCellID().col);
    range = owner ? owner->GetMergeRange() : CCellRange();
  }
  if (!IsValid(range)) return CellRectNoMerge(nRow, nCol, pRect);
  CRect tl, br;
  if (!CellRectNoMerge(range.minRow, range.minCol, &tl) ||
      !CellRectNoMerge(range.maxRow, range.maxCol, &br)) {
    return false;
  }
  *pRect = CRect{tl.left, tl.top, br.right, br.bottom};
  return true;
}

// Merging is ignored; the result is the cell's own top-left corner.
bool CGridCtrl::GetCellOrigin(int nRow, int nCol, CPoint* p) const {
  CRect r;
  if (!p || !CellRectNoMerge(nRow, nCol, &r)) return false;
  *p = r.TopLeft();
  return true;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point, bool bAllowFixedCellCheck) const {
  // A position inside the fixed band is looked up among the fixed sizes only. Beyond it, the
  // search starts at the band's edge minus the scroll. For example, a fixed height of 20, scrolled
  // rows of 30 and a scroll of 25 place row 1 at -5 to 25 and row 2 at 25 to 55, so y = 40 finds
  // row 2.
  auto find = [](const std::vector<int>& sizes, int fixed, int scroll, int pos) {
    const int fixedSize = std::accumulate(sizes.begin(), sizes.begin() + fixed, 0);
    int edge = 0;
    const int n = static_cast<int>(sizes.size());
    if (pos < fixedSize) {
      for (int i = 0; i < fixed; ++i) {
        edge += sizes[static_cast<std::size_t>(i)];
        if (pos < edge) return i;
      }
      return -1;
    }
    edge = fixedSize - scroll;
    for (int i = fixed; i < n; ++i) {
      const int size = sizes[static_cast<std::size_t>(i)];
      if (pos >= edge && pos < edge + size) return i;
      edge += size;
    }
    return -1;
  };
  // Negative coordinates and positions past the last row or column give an invalid id.
  if (point.x < 0 || point.y < 0) return {};
  const int row = find(m_rowHeights, m_nFixedRows, verticalScrollBar()->value(), point.y);
  const int col = find(m_colWidths, m_nFixedCols, horizontalScrollBar()->value(), point.x);
  if (row < 0 || col < 0) return {};
  // Fixed cells are reported only when the caller allows them.
  if (!bAllowFixedCellCheck && IsCellFixed(row, col)) return {};
  return {row, col};
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const {
  // Looks up the cell just past the corner of the fixed band. If none is found there, the first
  // non-fixed indices are returned, which may lie outside the table.
  const CCellID id = GetCellFromPt(CPoint{GetFixedColumnWidth(), GetFixedRowHeight()});
  return id.IsValid() ? id : CCellID(m_nFixedRows, m_nFixedCols);
}

// Scroll values are pixels. The maximum is the total size minus the viewport; for example, a width
// of 1000 in a 400-pixel view gives 600, which brings the last column's right edge to the view's
// edge. A page is the non-fixed part of the view, at least 1 pixel. One step is 20 pixels.
void CGridCtrl::ResetScrollBars() {
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, GetVirtualWidth() - view.width()));
  horizontalScrollBar()->setPageStep(std::max(1, view.width() - GetFixedColumnWidth()));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, GetVirtualHeight() - view.height()));
  verticalScrollBar()->setPageStep(std::max(1, view.height() - GetFixedRowHeight()));
  verticalScrollBar()->setSingleStep(20);
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!IsValid(nRow, nCol)) return;
  const QSize view = viewport()->size();
  // Positions are measured from the start of the scrolled area. A column cut off on the left
  // scrolls to its left edge. One cut off on the right scrolls so its right edge meets the view's
  // edge, but never past its left edge, so a column wider than the view shows its start. For
  // example, with a fixed width of 50, a relative left of 300, a width of 100, a 400-pixel view
  // and a scroll of 0, the new scroll is min(300, 50) = 50.
  if (nCol >= m_nFixedCols) {
    const int left = ColumnLeft(nCol) - GetFixedColumnWidth();
    const int right = left + GetColumnWidth(nCol);
    const int visible = view.width() - GetFixedColumnWidth();
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value())
      h->setValue(left);
    else if (right > h->value() + visible)
      h->setValue(std::min(left, right - visible));
  }
  if (nRow >= m_nFixedRows) {
    const int top = RowTop(nRow) - GetFixedRowHeight();
    const int bottom = top + GetRowHeight(nRow);
    const int visible = view.height() - GetFixedRowHeight();
    QScrollBar* v = verticalScrollBar();
    if (top < v->value())
      v->setValue(top);
    else if (bottom > v->value() + visible)
      v->setValue(std::min(top, bottom - visible));
  }
}

// ---- cells ----

CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const {
  // Returns null for coordinates outside the table.
  if (!IsValid(nRow, nCol)) return nullptr;
  return m_cells[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)].get();
}

// Builds the new cell and copies the old cell's values into it before replacing it. The old cell
// is destroyed by the move assignment.
bool CGridCtrl::SetCellType(int nRow, int nCol, const CRuntimeClass* pRuntimeClass) {
  if (!IsValid(nRow, nCol) || !pRuntimeClass) return false;
  std::unique_ptr<CGridCellBase> cell(pRuntimeClass->CreateObject());
  if (!cell) return false;
  CellPtr& slot = m_cells[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)];
  cell->SetGrid(this);
  cell->SetCoords(nRow, nCol);
  cell->CopyFrom(*slot);
  // CopyFrom skips merge data, so it is copied here to keep the cell in its block.
  cell->SetMergeRange(slot->GetMergeRange());
  cell->SetMergeCellID(slot->GetMergeCellID());
  slot = std::move(cell);
  // The cell index is keyed by cell pointer, so the replaced pointer must be dropped. No redraw
  // happens here.
  TableChanged();
  return true;
}

void CGridCtrl::SetDefaultCellType(const CRuntimeClass* pRuntimeClass) {
  // A null class restores CGridCell. Only cells created later are affected.
  m_pRtcDefault = pRuntimeClass ? pRuntimeClass : RUNTIME_CLASS(CGridCell);
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool bFixedRow, bool bFixedCol) const {
  if (bFixedRow && bFixedCol) return m_cellFixedRowColDef.get();
  if (bFixedRow) return m_cellFixedRowDef.get();
  if (bFixedCol) return m_cellFixedColDef.get();
  return m_cellDefault.get();
}

// Only the cell's own SetText runs; nothing here repaints.
bool CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  cell->SetText(str);
  return true;
}

bool CGridCtrl::SetItemText(int nRow, int nCol, const std::wstring& str) {
  return SetItemText(nRow, nCol, str.c_str());
}

std::wstring CGridCtrl::GetItemText(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  // A missing cell or null text both give an empty string.
  return cell && cell->GetText() ? std::wstring(cell->GetText()) : std::wstring();
}

std::wstring CGridCtrl::GetItemText2(int nRow, int nCol) const {
  const std::wstring text = GetItemText(nRow, nCol);
  // Rebuilding from c_str ends the copy at the first embedded null character.
  return std::wstring(text.c_str());
}

bool CGridCtrl::SetItemState(int nRow, int nCol, DWORD state) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  // Replaces the whole state word, including the fixed, focus and selection bits the grid
  // maintains.
  cell->SetState(state);
  return true;
}

DWORD CGridCtrl::GetItemState(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetState() : 0;
}

bool CGridCtrl::SetItemFormat(int nRow, int nCol, DWORD nFormat) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  cell->SetFormat(nFormat);
  return true;
}

DWORD CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetFormat() : 0;
}

bool CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  cell->SetBackClr(cr);
  return true;
}

bool CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  cell->SetTextClr(cr);
  return true;
}

bool CGridCtrl::SetItemFont(int nRow, int nCol, const QFont* font) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  cell->SetFont(font);
  return true;
}

bool CGridCtrl::MergeCells(int nStartRow, int nStartCol, int nEndRow, int nEndCol) {
  const CCellRange range(nStartRow, nStartCol, nEndRow, nEndCol);
  if (!IsValid(range)) return false;
  // A cell belongs to one merged block at most.
  for (int r = nStartRow; r <= nEndRow; ++r)
    for (int c = nStartCol; c <= nEndCol; ++c) {
      const CGridCellBase* cell = GetCell(r, c);
      if (cell->IsMerged() || cell->IsMergeWithOthers()) return false;
    }
  for (int r = nStartRow; r <= nEndRow; ++r)
    for (int c = nStartCol; c <= nEndCol; ++c) {
      CGridCellBase* cell = GetCell(r, c);
      // The top-left cell holds the range; every other cell points to it. For example, merging
      // (1,1) to (2,2) gives (1,1) the range and gives the other three cells the id (1,1).
      if (r == nStartRow && c == nStartCol)
        cell->SetMergeRange(range);
      else
        cell->SetMergeCellID(CCellID(nStartRow, nStartCol));
    }
  Refresh();
  TableChanged();
  return true;
}

bool CGridCtrl::UnMergeCells(int nRow, int nCol) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return false;
  // Any cell of a block may be passed; it resolves to the block's owner.
  if (cell->IsMergeWithOthers())
    cell = GetCell(cell->GetMergeCellID().row, cell->GetMergeCellID().col);
  if (!cell || !cell->IsMerged()) return false;
  const CCellRange range = cell->GetMergeRange();
  // Every cell in the owner's range is unmerged, including the owner itself.
  for (int r = range.minRow; r <= range.maxRow; ++r)
    for (int c = range.minCol; c <= range.maxCol; ++c)
      if (CGridCellBase* each = GetCell(r, c)) each->UnMerge();
  Refresh();
  TableChanged();
  return true;
}

bool CGridCtrl::IsValid(int nRow, int nCol) const {
  return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
}

bool CGridCtrl::IsValid(const CCellRange& range) const {
  return range.IsValid() && IsValid(range.minRow, range.minCol) &&
         IsValid(range.maxRow, range.maxCol);
}

bool CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  // Requires both the grid-level editable switch and a clear read-only bit on the cell.
  return IsEditable() && IsValid(nRow, nCol) && (GetItemState(nRow, nCol) & GVIS_READONLY) == 0;
}

// ---- focus and selection ----

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  const CCellID prev = m_idCurrentCell;
  // Invalid coordinates clear the focus. Setting the focus it already has does nothing. The
  // previous focus is returned.
  const CCellID next = IsValid(nRow, nCol) ? CCellID(nRow, nCol) : CCellID();
  if (prev == next) return prev;
  if (CGridCellBase* cell = GetCell(prev.row, prev.col))
    cell->SetState(cell->GetState() & ~GVIS_FOCUSED);
  m_idCurrentCell = next;
  if (CGridCellBase* cell = GetCell(next.row, next.col))
    cell->SetState(cell->GetState() | GVIS_FOCUSED);
  // Fixed cells of the focus row and column change their look with it.
  Refresh();
  // Accessibility hears only about a valid new focus cell.
  if (IsValid(next)) detail::NotifyFocusCell(this, next.row, next.col);
  return prev;
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol) {
  auto mark = [this](const CCellRange& range, bool on) {
    if (!IsValid(range)) return;
    for (int r = range.minRow; r <= range.maxRow; ++r)
      for (int c = range.minCol; c <= range.maxCol; ++c) {
        CGridCellBase* cell = GetCell(r, c);
        cell->SetState(on ? cell->GetState() | GVIS_SELECTED : cell->GetState() & ~GVIS_SELECTED);
      }
  };
  // The old range's selection bits are cleared before the new range is stored. An invalid range
  // leaves nothing selected.
  mark(m_SelectedRange, false);
  m_SelectedRange = CCellRange(nMinRow, nMinCol, nMaxRow, nMaxCol);
  if (!IsValid(m_SelectedRange)) m_SelectedRange = CCellRange();
  mark(m_SelectedRange, true);
  Refresh();
}

bool CGridCtrl::MoveFocusByKey(UINT nChar, bool bCtrl) {
  CCellID next = m_idCurrentCell;
  // Without a focus cell, movement starts from the first non-fixed cell.
  if (!IsValid(next)) next = CCellID(m_nFixedRows, m_nFixedCols);
  const int lastRow = GetRowCount() - 1, lastCol = GetColumnCount() - 1;
  // A page is the visible non-fixed height divided by the current row's height, at least 1. For
  // example, a 300-pixel view, a fixed height of 20 and a row height of 28 give 10 rows.
  const int page = std::max(
      1, (viewport()->height() - GetFixedRowHeight()) / std::max(1, GetRowHeight(next.row)));
  switch (nChar) {
    case VK_DOWN:
      next.row = std::min(lastRow, next.row + 1);
      break;
    case VK_UP:
      next.row = std::max(m_nFixedRows, next.row - 1);
      break;
    case VK_RIGHT:
      next.col = std::min(lastCol, next.col + 1);
      break;
    case VK_LEFT:
      next.col = std::max(m_nFixedCols, next.col - 1);
      break;
    case VK_NEXT:
      next.row = std::min(lastRow, next.row + page);
      break;
    case VK_PRIOR:
      next.row = std::max(m_nFixedRows, next.row - page);
      break;
    case VK_HOME:
      next.col = m_nFixedCols;
      if (bCtrl) next.row = m_nFixedRows;
      break;
    case VK_END:
      next.col = lastCol;
      if (bCtrl) next.row = lastRow;
      break;
    // Tab moves right and wraps to the first non-fixed column of the next row. On the last cell it
    // stays put.
    case VK_TAB:
      if (next.col < lastCol)
        ++next.col;
      else if (next.row < lastRow) {
        ++next.row;
        next.col = m_nFixedCols;
      }
      break;
    default:
      // Keys that are not navigation keys return false, so the caller can use them to start an
      // edit.
      return false;
  }
  // Returns true even when nothing moved, for example in a table with no non-fixed cells.
  if (!IsValid(next)) return true;
  SetFocusCell(next);
  SetSelectedRange(next.row, next.col, next.row, next.col);
  EnsureVisible(next.row, next.col);
  return true;
}

// ---- redraw ----

void CGridCtrl::SetRedraw(bool bAllowDraw, bool bResetScrollBars) {
  m_bAllowDraw = bAllowDraw;
  // While drawing is off, the viewport ignores updates. Turning it back on optionally recomputes
  // the scroll bars, then schedules a full repaint.
  viewport()->setUpdatesEnabled(bAllowDraw);
  if (bAllowDraw) {
    if (bResetScrollBars) ResetScrollBars();
    Refresh();
  }
}

void CGridCtrl::Refresh() {
  // Only schedules a paint.
  if (m_bAllowDraw) viewport()->update();
}

void CGridCtrl::InvalidateRect(const CRect& rect) {
  // The area grows by one pixel on the right and bottom, to match the inclusive right and bottom
  // edges CellRectNoMerge produces.
  if (m_bAllowDraw && !rect.IsRectEmpty()) viewport()->update(rect.ToQRect().adjusted(0, 0, 1, 1));
}

bool CGridCtrl::RedrawCell(int nRow, int nCol) {
  CRect rect;
  if (!m_bAllowDraw || !GetCellRect(nRow, nCol, &rect)) return false;
  // At once, so that a look held for a moment on the UI thread is seen.
  viewport()->repaint(rect.ToQRect().adjusted(0, 0, 1, 1));
  return true;
}

bool CGridCtrl::RedrawRow(int nRow) {
  if (nRow < 0 || nRow >= GetRowCount()) return false;
  CRect rect;
  // Column 0 supplies only the row's vertical position. The update spans the full viewport width,
  // so merged blocks in the row are covered as well.
  CellRectNoMerge(nRow, 0, &rect);
  if (m_bAllowDraw) viewport()->update(QRect(0, rect.top, viewport()->width(), rect.Height() + 1));
  return true;
}

bool CGridCtrl::RedrawColumn(int nCol) {
  if (nCol < 0 || nCol >= GetColumnCount()) return false;
  CRect rect;
  CellRectNoMerge(0, nCol, &rect);
  if (m_bAllowDraw) viewport()->update(QRect(rect.left, 0, rect.Width() + 1, viewport()->height()));
  return true;
}

void CGridCtrl::SetGridLines(int nWhichLines) {
  // DrawCell tests the GVL_VERT and GVL_HORZ bits. GVL_NONE also makes cell backgrounds grow over
  // the line pixels.
  m_nGridLines = nWhichLines;
  Refresh();
}

// ---- accessibility ----

void CGridCtrl::TableChanged() {
  // Cell pointers or positions may have changed, so the index is rebuilt on the next text change.
  m_cellIndex.clear();
  detail::NotifyTableReset(this);
}

void CGridCtrl::OnCellTextChanged(const CGridCellBase* cell) {
  // Nothing to tell while nobody listens; the index is made only for a listener.
  if (cell == nullptr || !detail::AccessibleEventsWanted()) return;
  // The index maps every cell pointer to its position and is built only on the first change after
  // a reset.
  if (m_cellIndex.empty()) {
    for (int r = 0; r < GetRowCount(); ++r)
      for (int c = 0; c < GetColumnCount(); ++c) m_cellIndex.emplace(GetCell(r, c), CCellID(r, c));
  }
  // Default cells and cells not placed yet stand nowhere.
  if (const auto it = m_cellIndex.find(cell); it != m_cellIndex.end()) {
    detail::NotifyCellTextChanged(this, it->second.row, it->second.col);
  }
}

// ---- painting ----

void CGridCtrl::DrawCell(QPainter* p, int nRow, int nCol, std::vector<char>& drawn) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return;
  int r = nRow, c = nCol;
  // A covered cell is redirected to its owner, which paints the whole block.
  if (cell->IsMergeWithOthers()) {
    r = cell->GetMergeCellID().row;
    c = cell->GetMergeCellID().col;
    cell = GetCell(r, c);
    if (!cell) return;
  }
  // The drawn flag at row × columns + column stops a block from being painted once for each of its
  // cells within the same region.
  char& done = drawn[static_cast<std::size_t>(r * GetColumnCount() + c)];
  if (done) return;
  done = 1;
  CRect rect;
  if (!GetCellRect(r, c, &rect)) return;
  cell->Draw(p, r, c, rect, true);
  // Fixed cells carry their own raised edges in place of grid lines.
  if (m_nGridLines != GVL_NONE && !IsCellFixed(r, c)) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(ToQColor(m_crGridLineColour), 1));
    if (m_nGridLines & GVL_VERT) p->drawLine(rect.right, rect.top, rect.right, rect.bottom);
    if (m_nGridLines & GVL_HORZ) p->drawLine(rect.left, rect.bottom, rect.right, rect.bottom);
    p->restore();
  }
}

void CGridCtrl::DrawGrid(QPainter* p, const QRect& clip) {
  const QRect client = viewport()->rect();
  // The viewport paints opaque, so the whole clip area is filled first; this covers space past the
  // last row or column.
  p->fillRect(clip, ToQColor(GetSysColor(COLOR_WINDOW)));
  // The fixed band is capped at the viewport's size.
  const int fixedW = std::min(GetFixedColumnWidth(), client.width());
  const int fixedH = std::min(GetFixedRowHeight(), client.height());
  std::vector<char> drawn(static_cast<std::size_t>(GetRowCount() * GetColumnCount()), 0);

  // The visible index range of the scrolled rows or columns.
  auto visible = [](const std::vector<int>& sizes, int fixed, int scroll, int extent) {
    int first = -1, last = -1,
        pos = std::accumulate(sizes.begin(), sizes.begin() + fixed, 0) - scroll;
    for (int i = fixed; i < static_cast<int>(sizes.size()); ++i) {
      const int end = pos + sizes[static_cast<std::size_t>(i)];
      if (end > 0 && pos < extent) {
        if (first < 0) first = i;
        last = i;
      }
      pos = end;
    }
    return std::pair<int, int>(first, last);
  };
  const auto [r0, r1] =
      visible(m_rowHeights, m_nFixedRows, verticalScrollBar()->value(), client.height());
  const auto [c0, c1] =
      visible(m_colWidths, m_nFixedCols, horizontalScrollBar()->value(), client.width());

  auto region = [&](QRect area, int rowFrom, int rowTo, int colFrom, int colTo) {
    area = area.intersected(clip);
    // A region with no visible rows or columns is skipped.
    if (area.isEmpty() || rowFrom < 0 || colFrom < 0) return;
    p->save();
    p->setClipRect(area);
    for (int r = rowFrom; r <= rowTo; ++r)
      for (int c = colFrom; c <= colTo; ++c) DrawCell(p, r, c, drawn);
    p->restore();
  };
  // Scrolled cells first, then the frozen header rows and columns over them, the corner last.
  region(QRect(fixedW, fixedH, client.width() - fixedW, client.height() - fixedH), r0, r1, c0, c1);
  std::fill(drawn.begin(), drawn.end(), 0);
  if (m_nFixedRows > 0)
    region(QRect(fixedW, 0, client.width() - fixedW, fixedH), 0, m_nFixedRows - 1, c0, c1);
  std::fill(drawn.begin(), drawn.end(), 0);
  if (m_nFixedCols > 0)
    region(QRect(0, fixedH, fixedW, client.height() - fixedH), r0, r1, 0, m_nFixedCols - 1);
  std::fill(drawn.begin(), drawn.end(), 0);
  if (m_nFixedRows > 0 && m_nFixedCols > 0)
    region(QRect(0, 0, fixedW, fixedH), 0, m_nFixedRows - 1, 0, m_nFixedCols - 1);
}

void CGridCtrl::paintEvent(QPaintEvent* e) {
  // Nothing is painted while drawing is off.
  if (!m_bAllowDraw) return;
  QPainter p(viewport());
  p.setFont(font());
  DrawGrid(&p, e->rect());
}

void CGridCtrl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  ResetScrollBars();
}

// The pixel deltas are ignored: cell positions are read from the scroll values at paint time, so a
// full repaint is enough.
void CGridCtrl::scrollContentsBy(int, int) {
  Refresh();
}

// ---- input ----

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
  // Only the left button is handled here; other buttons go to the base class.
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  const CPoint pt{e->position().toPoint().x(), e->position().toPoint().y()};
  CCellID id = GetCellFromPt(pt);
  // A press outside any cell clears the stored cell, so the release does nothing.
  m_LeftClickDownCell = id;
  CGridCellBase* cell = GetCell(id.row, id.col);
  if (!cell) return;
  if (cell->IsMergeWithOthers()) {
    id = cell->GetMergeCellID();
    cell = GetCell(id.row, id.col);
    m_LeftClickDownCell = id;
  }
  // The cell sees the press before the focus moves, so that it can tell a click on the focus cell.
  CRect rect;
  GetCellRect(id.row, id.col, &rect);
  cell->OnClickDown(CPoint{pt.x - rect.left, pt.y - rect.top});
  // A click on a fixed cell reaches that cell but does not move the focus or the selection.
  if (!IsCellFixed(id.row, id.col)) {
    SetFocusCell(id);
    SetSelectedRange(id.row, id.col, id.row, id.col);
  }
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
  // The click goes to the cell where the press happened, even if the release is elsewhere. Its
  // coordinates are relative to that cell's rect.
  const CCellID down = m_LeftClickDownCell;
  m_LeftClickDownCell = CCellID();
  CGridCellBase* cell = GetCell(down.row, down.col);
  if (!cell) return;
  const CPoint pt{e->position().toPoint().x(), e->position().toPoint().y()};
  CRect rect;
  GetCellRect(down.row, down.col, &rect);
  cell->OnClick(CPoint{pt.x - rect.left, pt.y - rect.top});
}

// The point passed on to the edit is in viewport coordinates, not cell-relative.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
  const CPoint pt{e->position().toPoint().x(), e->position().toPoint().y()};
  CCellID id = GetCellFromPt(pt);
  const CGridCellBase* cell = GetCell(id.row, id.col);
  if (!cell) return;
  if (cell->IsMergeWithOthers()) id = cell->GetMergeCellID();
  // Double-clicks on fixed cells, or on cells covered by a fixed owner, are ignored.
  if (IsCellFixed(id.row, id.col)) return;
  if (m_idCurrentCell != id) {
    SetFocusCell(id);
    SetSelectedRange(id.row, id.col, id.row, id.col);
  }
  OnEditCell(id.row, id.col, pt, VK_LBUTTON);
}

void CGridCtrl::keyPressEvent(QKeyEvent* e) {
  const UINT vk = detail::VirtualKey(e);
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  // Without a focus cell, Tab goes to the normal focus chain.
  if (vk == VK_TAB && !IsValid(m_idCurrentCell)) return QAbstractScrollArea::keyPressEvent(e);
  if (MoveFocusByKey(vk, ctrl)) return;
  const CCellID focus = m_idCurrentCell;
  if (!IsValid(focus)) return QAbstractScrollArea::keyPressEvent(e);
  // Enter passes VK_RETURN to the cell, while F2 passes VK_LBUTTON, the same code a double-click
  // uses.
  if (vk == VK_RETURN || vk == VK_F2) {
    OnEditCell(focus.row, focus.col, CPoint{-1, -1}, vk == VK_RETURN ? VK_RETURN : VK_LBUTTON);
    return;
  }
  const UINT ch = detail::CharCode(e);
  // Backspace and any character code from space upward open the editor, which receives that
  // character.
  if (ch == VK_BACK || ch >= 0x20) {
    OnEditCell(focus.row, focus.col, CPoint{-1, -1}, ch);
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

bool CGridCtrl::event(QEvent* e) {
  // Every notify event is consumed. Only GVN_ENDLABELEDIT gets a result.
  if (e->type() == NotifyEvent::Type()) {
    auto* n = static_cast<NotifyEvent*>(e);
    if (n->Info() && n->Info()->hdr.code == GVN_ENDLABELEDIT)
      n->SetResult(OnEndInPlaceEdit(n->Info()));
    return true;
  }
  // Tab belongs to the grid's navigation, not to the focus chain.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab and Backtab are caught here, before the widget's focus handling would use them.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

// ---- edit cycle ----

void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  // An edit on a covered cell goes to the block's owner.
  if (cell && cell->IsMergeWithOthers()) {
    nRow = cell->GetMergeCellID().row;
    nCol = cell->GetMergeCellID().col;
    cell = GetCell(nRow, nCol);
  }
  if (!cell || !IsCellEditable(nRow, nCol)) return;
  // The cell is scrolled into view before its rect is measured, so the editor opens where the cell
  // is shown.
  EnsureVisible(nRow, nCol);
  CRect rect;
  if (!GetCellRect(nRow, nCol, &rect)) return;
  GV_DISPINFO begin;
  begin.hdr = NMHDR{this, m_nID, GVN_BEGINLABELEDIT};
  begin.item.row = nRow;
  begin.item.col = nCol;
  // A parent that answers below zero refuses the edit.
  if (SendNotify(parentWidget(), &begin) < 0) return;
  // The cell decides what to open. CGridCell creates an in-place editor with the grid as parent.
  cell->Edit(nRow, nCol, rect, point, IDC_INPLACE_CONTROL, nChar);
}

// The final text is not used here. The cell's edit state ends and the cell repaints at once, so
// its text shows again.
void CGridCtrl::OnEndEditCell(int nRow, int nCol, const std::wstring&) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return;
  cell->OnEndEdit();
  RedrawCell(nRow, nCol);
}

LRESULT CGridCtrl::OnEndInPlaceEdit(GV_DISPINFO* pDispInfo) {
  if (!pDispInfo) return 0;
  const GV_ITEM& item = pDispInfo->item;
  OnEndEditCell(item.row, item.col, item.strText);
  // The key that closed the editor comes in lParam, and only when GVIF_PARAM is set; otherwise it
  // is treated as 0.
  const UINT key = (item.mask & GVIF_PARAM) ? static_cast<UINT>(item.lParam) : 0;
  // Tab and the Win32 range from VK_PRIOR to VK_DOWN move the focus: Page Up and Page Down, End,
  // Home and the four arrow keys.
  if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
    const CCellID before = m_idCurrentCell;
    MoveFocusByKey(key);
    // Reopen only where the focus went, so that the grid's edge does not trap the user in an
    // editor.
    if (m_idCurrentCell != before && IsValid(m_idCurrentCell)) {
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint{-1, -1}, key);
    }
  }
  // The result is always 0.
  return 0;
}
