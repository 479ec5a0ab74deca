// The check-box cell: anti-aliased box and mark, keys and clicks that toggle and report.
#include "tabulon/grid_cell_check.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "cell_drawing.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

// A check-box cell whose text is "1" or "0" for its checked state. Draw paints the box inside the
// cell's margins and stores that inner rectangle in m_Rect, which placement, click hit-testing and
// invalidation read, so they depend on a prior paint. Key and click changes go through Toggle,
// which reports to the grid's owner (or parent) as an end-of-edit notification. The setters call
// TextChanged only when the state flips.
const CRuntimeClass CGridCellCheck::runtimeClass = {
    "CGridCellCheck", [] { return static_cast<CGridCellBase*>(new CGridCellCheck); }};

CGridCellCheck::CGridCellCheck() : m_nCheckSize(ScrollBarArrowHeight()) {}
CGridCellCheck::~CGridCellCheck() = default;

CGridCellCheck& CGridCellCheck::operator=(const CGridCellCheck& other) {
  if (this != &other) {
    CGridCell::operator=(other);
    m_bChecked = other.m_bChecked;
    m_bEnabled = other.m_bEnabled;
    m_Rect = other.m_Rect;
    m_nCheckSize = other.m_nCheckSize;
  }
  return *this;
}

bool CGridCellCheck::SetCheck(bool bChecked) {
  const bool changed = m_bChecked != bChecked;
  m_bChecked = bChecked;
  if (changed) TextChanged();
  // Before the first Draw m_Rect is empty and nothing is invalidated.
  if (m_pGrid && !m_Rect.IsRectEmpty()) m_pGrid->InvalidateRect(m_Rect);
  return m_bChecked;
}

void CGridCellCheck::SetText(LPCTSTR text) {
  // Only the exact text "1" checks; null, "true" or " 1" uncheck, and no repaint is asked for.
  const bool checked = text && std::wstring(text) == L"1";
  if (checked == m_bChecked) return;
  m_bChecked = checked;
  TextChanged();
}

LPCTSTR CGridCellCheck::GetText() const {
  return m_bChecked ? L"1" : L"0";
}

CSize CGridCellCheck::GetCellExtent(QPainter* pDC) {
  // Example: check size 16 and margin 2 give box 20, added to the text width, with a height of at
  // least 20.
  const int box = m_nCheckSize + 2 * static_cast<int>(GetMargin());
  CSize size = CGridCell::GetCellExtent(pDC);
  size.cx += box;
  size.cy = std::max(size.cy, box);
  return size;
}

bool CGridCellCheck::GetTextRect(CRect* pRect) {
  if (!CGridCell::GetTextRect(pRect)) return false;
  const int w = m_nCheckSize + 2 * static_cast<int>(GetMargin());
  // The result is always w wide: base 0..100 with w 20 gives 20..40; base 0..10, where the shift
  // passes the right edge, gives 10..30.
  pRect->left += w;
  if (pRect->left > pRect->right) {
    pRect->left = pRect->right;
    pRect->right += w;
  } else {
    pRect->right = pRect->left + w;
  }
  return true;
}

CRect CGridCellCheck::CheckPlacement(const CRect& inner, int checkSize, int margin, DWORD format) {
  CRect box{inner.left, inner.top, inner.left + checkSize, inner.top + checkSize};
  // Centring needs the box plus both margins to fit strictly: inner width 40, check 16, margin 2
  // gives 20 < 40 and left = inner.left + 12.
  if ((format & DT_CENTER) && checkSize + 2 * margin < inner.Width()) {
    box.left = inner.left + (inner.Width() - checkSize) / 2;
    box.right = box.left + checkSize;
  }
  if ((format & DT_VCENTER) && checkSize + 2 * margin < inner.Height()) {
    box.top = inner.top + (inner.Height() - checkSize) / 2;
    box.bottom = box.top + checkSize;
  }
  return box;
}

CRect CGridCellCheck::GetCheckPlacement() const {
  return CheckPlacement(m_Rect, m_nCheckSize, static_cast<int>(GetMargin()), GetFormat());
}

bool CGridCellCheck::Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd) {
  if (IsMergeWithOthers()) return true;
  CGridCtrl* grid = GetGrid();
  if (!grid || !pDC || rect.Width() <= 0 || rect.Height() <= 0) return false;
  const CGridDefaultCell* def = GetDefaultCell();
  if (!def) return false;
  pDC->save();
  DrawCellBackground(pDC, grid, nRow, nCol, rect, bEraseBkgnd, false);

  const int margin = static_cast<int>(GetMargin());
  rect.DeflateRect(margin, margin);
  rect.right++;
  rect.bottom++;
  const auto* images = grid->GetImageList();
  if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size())) {
    const QPixmap& img = (*images)[static_cast<std::size_t>(GetImage())];
    if (img.width() <= rect.Width() && img.height() <= rect.Height()) {
      pDC->drawPixmap(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2, img);
    }
  }
  m_Rect = rect;
  const CRect box = GetCheckPlacement();
  const double L = box.left, T = box.top, R = box.right, B = box.bottom;

  pDC->setRenderHint(QPainter::Antialiasing, true);
  // Pen width p is a tenth of the check size capped at 2, or 1 when the size is not positive: size
  // 16 gives 1.6.
  double w = m_nCheckSize / 10.0;
  if (w <= 0) w = 1;
  const double p = std::min(2.0, w);
  const double xR = R - p, yB = B - p, h = p / 2;
  auto polyline = [&](std::initializer_list<QPointF> points, int colorIndex, double width) {
    pDC->setPen(
        QPen(ToQColor(GetSysColor(colorIndex)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    pDC->setBrush(Qt::NoBrush);
    pDC->drawPolyline(std::data(points), static_cast<int>(points.size()));
  };
  polyline({{L, yB}, {L, T}, {xR, T}}, COLOR_BTNSHADOW, p);
  polyline({{L + p, yB}, {L + p, T + p}, {xR, T + p}}, COLOR_3DDKSHADOW, p);
  // The right and bottom strokes sit half a pen inward, since a flat-capped stroke is centred on
  // its points.
  polyline({{xR - h, T + p - h}, {xR - h, yB - h}, {L + p - h, yB - h}}, COLOR_3DLIGHT, p);
  const double x0 = L + p - h, y0 = T + p - h, x1 = xR - h, y1 = yB - h;
  if (!m_bEnabled)
    pDC->fillRect(QRectF(x0, y0, x1 - x0, y1 - y0), ToQColor(GetSysColor(COLOR_3DLIGHT)));
  if (m_bChecked) {
    // d is the integer tenth of the size (16 gives 1); the mark runs from the left middle down to
    // 40% across the bottom, then up to the top right.
    const int d = m_nCheckSize / 10;
    const double xs = x0 + d, xe = x1 - d, yt = y0 + 1.5 * d, yb = y1 - 2.0 * d;
    polyline({{xs, (yt + yb) / 2}, {xs + 0.4 * (xe - xs), yb}, {xe, yt}}, COLOR_BTNTEXT,
             m_nCheckSize / 10.0);
  }
  pDC->restore();
  return true;
}

void CGridCellCheck::Toggle(bool checked, int row, int col, bool invalidateStored) {
  const bool changed = m_bChecked != checked;
  m_bChecked = checked;
  if (changed) TextChanged();
  if (invalidateStored && m_pGrid) m_pGrid->InvalidateRect(m_Rect);
  if (!m_pGrid) return;
  // Sent to the owner, else the parent widget, even when the state did not change.
  QWidget* target = m_pGrid->GetOwner() ? m_pGrid->GetOwner() : m_pGrid->parentWidget();
  if (!target) return;
  GV_DISPINFO info;
  info.hdr = NMHDR{m_pGrid, m_pGrid->GetDlgCtrlID(), GVN_ENDLABELEDIT};
  info.item.row = row;
  info.item.col = col;
  info.item.strText = GetText();
  SendNotify(target, &info);
}

bool CGridCellCheck::Edit(int, int, CRect, CPoint, UINT, UINT nChar) {
  if (!IsEditable() || !m_bEnabled || !m_pGrid) return false;
  bool checked;
  // Any key other than Enter, Space or a digit leaves the cell alone.
  if (nChar == VK_RETURN || nChar == VK_SPACE)
    checked = !m_bChecked;
  else if (nChar == '0')
    checked = false;
  else if (nChar >= '1' && nChar <= '9')
    checked = true;
  else
    return false;
  const bool changed = m_bChecked != checked;
  m_bChecked = checked;
  if (changed) TextChanged();
  // Uses the grid's focus cell, not the passed row and column. Toggle then sees no change, so
  // TextChanged runs once but the notification still goes out; false is returned every time.
  const CCellID focus = m_pGrid->GetFocusCell();
  m_pGrid->RedrawCell(focus.row, focus.col);
  Toggle(checked, focus.row, focus.col, false);
  return false;
}

void CGridCellCheck::OnClickDown(CPoint point) {
  if (!m_bEnabled || !m_pGrid) return;
  // The point is relative to m_Rect's top-left and is turned back into client coordinates to find
  // the cell.
  const CPoint at{point.x + m_Rect.left, point.y + m_Rect.top};
  const CCellID cell = m_pGrid->GetCellFromPt(at, true);
  if (!m_pGrid->IsCellEditable(cell)) return;
  // A click toggles when it hits the box, or anywhere in a cell that already has the focus.
  if (GetCheckPlacement().PtInRect(at) || cell == m_pGrid->GetFocusCell())
    Toggle(!m_bChecked, cell.row, cell.col, true);
}
