// The grid window: rows and columns with fixed (frozen) header rows and columns, merged ranges,
// per-cell texts, colours and formats, focus cell and selection, scrolling, redraw control and the
// in-place edit cycle.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QPixmap>

#include "tabulon/grid_cell.h"

class TABULON_EXPORT CGridCtrl : public QAbstractScrollArea {
 public:
  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0,
                     QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // Size of the table. Shrinking deletes the cells that fall out.
  int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
  int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  bool DeleteAllItems();

  int GetRowHeight(int nRow) const;
  int GetColumnWidth(int nCol) const;
  bool SetRowHeight(int nRow, int height);
  bool SetColumnWidth(int nCol, int width);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetVirtualWidth() const;
  int GetVirtualHeight() const;

  // Cells and their types.
  CGridCellBase* GetCell(int nRow, int nCol) const;
  bool SetCellType(int nRow, int nCol, const CRuntimeClass* pRuntimeClass);
  void SetDefaultCellType(const CRuntimeClass* pRuntimeClass);
  CGridDefaultCell* GetDefaultCell(bool bFixedRow, bool bFixedCol) const;

  // Per-cell conveniences.
  bool SetItemText(int nRow, int nCol, LPCTSTR str);
  bool SetItemText(int nRow, int nCol, const std::wstring& str);
  std::wstring GetItemText(int nRow, int nCol) const;
  std::wstring GetItemText2(int nRow, int nCol) const;
  bool SetItemState(int nRow, int nCol, DWORD state);
  DWORD GetItemState(int nRow, int nCol) const;
  bool SetItemFormat(int nRow, int nCol, DWORD nFormat);
  DWORD GetItemFormat(int nRow, int nCol) const;
  bool SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  bool SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  bool SetItemFont(int nRow, int nCol, const QFont* font);

  // Merged ranges, drawn by their top-left cell.
  bool MergeCells(int nStartRow, int nStartCol, int nEndRow, int nEndCol);
  bool UnMergeCells(int nRow, int nCol);

  // Validity and editability.
  bool IsValid(int nRow, int nCol) const;
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  bool IsValid(const CCellRange& range) const;
  void SetEditable(bool bEditable = true) { m_bEditable = bEditable; }
  bool IsEditable() const { return m_bEditable; }
  bool IsCellEditable(int nRow, int nCol) const;
  bool IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
  bool IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }

  // Focus cell and selection.
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol);
  void SetSelectedRange(const CCellRange& range) {
    SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol);
  }
  CCellRange GetSelectedRange() const { return m_SelectedRange; }
  bool IsCellSelected(int nRow, int nCol) const { return m_SelectedRange.InRange(nRow, nCol); }
  void ClearSelection() { SetSelectedRange(CCellRange()); }

  // Geometry in client (viewport) pixels; a merged cell's rectangle covers its range.
  bool GetCellRect(int nRow, int nCol, CRect* pRect) const;
  bool GetCellOrigin(int nRow, int nCol, CPoint* p) const;
  CCellID GetCellFromPt(CPoint point, bool bAllowFixedCellCheck = true) const;
  CCellID GetTopleftNonFixedCell() const;
  void EnsureVisible(int nRow, int nCol);
  CRect GetClientRect() const;

  // Redrawing. With redraw off nothing is painted until it is switched on again.
  void SetRedraw(bool bAllowDraw, bool bResetScrollBars = false);
  bool GetRedraw() const { return m_bAllowDraw; }
  bool RedrawCell(int nRow, int nCol);
  bool RedrawRow(int nRow);
  bool RedrawColumn(int nCol);
  void Refresh();
  void InvalidateRect(const CRect& rect);

  // Look.
  void SetGridLines(int nWhichLines = GVL_BOTH);
  int GetGridLines() const { return m_nGridLines; }
  void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
  COLORREF GetGridLineColor() const { return m_crGridLineColour; }
  void SetTrackFocusCell(bool bTrack) { m_bTrackFocusCell = bTrack; }
  bool GetTrackFocusCell() const { return m_bTrackFocusCell; }
  void SetFrameFocusCell(bool bFrame) { m_bFrameFocus = bFrame; }
  bool GetFrameFocusCell() const { return m_bFrameFocus; }
  void SetImageList(const std::vector<QPixmap>* images) { m_pImageList = images; }
  const std::vector<QPixmap>* GetImageList() const { return m_pImageList; }

  // Window identity: the control id reported in notifications and the owner they go to.
  void SetDlgCtrlID(int id) { m_nID = id; }
  int GetDlgCtrlID() const { return m_nID; }
  void SetOwner(QWidget* owner) { m_pOwner = owner; }
  QWidget* GetOwner() const { return m_pOwner; }

  // Edit cycle: checks, scrolls into view, asks the parent, then opens the cell's editor.
  virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
  // Ends the cell's editing state and redraws it; the text is not stored.
  virtual void OnEndEditCell(int nRow, int nCol, const std::wstring& str);
  // Moves the focus cell as a navigation key does; true when the key was one.
  virtual bool MoveFocusByKey(UINT nChar, bool bCtrl = false);
  // Handles an end-of-edit record sent to the grid.
  LRESULT OnEndInPlaceEdit(GV_DISPINFO* pDispInfo);

  // Paints the visible part of the grid on any painter (the viewport's, or an image's).
  void DrawGrid(QPainter* painter, const QRect& clip);

  // Cells report a change of their text here, so that assistive technology hears of it. The
  // grid is a table to Qt's accessibility: its cells with their texts, its fixed rows and
  // columns as column and row headers, and its focus cell.
  void OnCellTextChanged(const CGridCellBase* cell);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  using CellPtr = std::unique_ptr<CGridCellBase>;
  CGridCellBase* CreateCell(int nRow, int nCol) const;
  void UpdateCellFlags(int nRow, int nCol);
  void ResetScrollBars();
  int ColumnLeft(int nCol) const;  // content coordinates
  int RowTop(int nRow) const;
  bool CellRectNoMerge(int nRow, int nCol, CRect* pRect) const;
  void DrawCell(QPainter* p, int nRow, int nCol, std::vector<char>& drawn);
  // The cells may stand elsewhere now (rows, columns, fixed counts, merges or a cell changed).
  void TableChanged();

  std::vector<std::vector<CellPtr>> m_cells;  // [row][col]
  std::vector<int> m_rowHeights;
  std::vector<int> m_colWidths;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  const CRuntimeClass* m_pRtcDefault;
  std::unique_ptr<CGridDefaultCell> m_cellDefault, m_cellFixedRowDef, m_cellFixedColDef,
      m_cellFixedRowColDef;
  CCellID m_idCurrentCell;
  CCellRange m_SelectedRange;
  bool m_bEditable = true;
  bool m_bAllowDraw = true;
  int m_nGridLines = GVL_BOTH;
  COLORREF m_crGridLineColour = RGB(192, 192, 192);
  bool m_bTrackFocusCell = true;
  bool m_bFrameFocus = true;
  const std::vector<QPixmap>* m_pImageList = nullptr;
  int m_nID = 0;
  QWidget* m_pOwner = nullptr;
  CCellID m_LeftClickDownCell;
  // Where each cell stands, made when a change of text is to be told and dropped by TableChanged.
  std::unordered_map<const CGridCellBase*, CCellID> m_cellIndex;
};
