// A cell that shows a check box; its text is its state ("1" or "0"), and every change is reported
// to the grid's owner with the end-of-edit notification.
#pragma once

#include "tabulon/grid_cell.h"

class TABULON_EXPORT CGridCellCheck : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  CGridCellCheck();
  ~CGridCellCheck() override;
  CGridCellCheck& operator=(const CGridCellCheck& other);
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

  bool GetCheck() const { return m_bChecked; }
  bool SetCheck(bool bChecked = true);
  int GetCheckSize() const { return m_nCheckSize; }
  void SetCheckSize(int size) { m_nCheckSize = size; }
  bool IsEnabled() const { return m_bEnabled; }
  void EnableWindow(bool bEnable) { m_bEnabled = bEnable; }

  using CGridCell::SetText;
  // Checks for exactly "1"; any other text clears. The text itself is not kept.
  void SetText(LPCTSTR text) override;
  LPCTSTR GetText() const override;
  bool Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd = true) override;
  bool GetTextRect(CRect* pRect) override;
  CSize GetCellExtent(QPainter* pDC) override;
  // Space and Enter toggle, '0' clears, other digits set; always FALSE (no editor).
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void OnClickDown(CPoint point) override;
  void OnKeyDown(UINT, UINT, UINT) override {}
  void OnChar(UINT, UINT, UINT) override {}

  // Where the box goes in the inner rectangle of a cell: its top-left, centred horizontally
  // (DT_CENTER) and vertically (DT_VCENTER) when the box with its margins fits.
  static CRect CheckPlacement(const CRect& inner, int checkSize, int margin, DWORD format);

 protected:
  CRect GetCheckPlacement() const;
  void Toggle(bool checked, int row, int col, bool invalidateStored);

  bool m_bChecked = false;
  bool m_bEnabled = true;
  CRect m_Rect;
  int m_nCheckSize;
};
