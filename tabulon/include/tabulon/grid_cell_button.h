// A cell drawn as a push button: raised, sunken while pressed, pressed from the keyboard by Enter.
#pragma once

#include "tabulon/grid_cell.h"

class TABULON_EXPORT CGridCellButton : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  CGridCellButton();
  ~CGridCellButton() override;
  CGridCellButton& operator=(const CGridCellButton& other);
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

  void EnableWindow(bool bEnable) { m_bEnabled = bEnable; }

  using CGridCell::SetText;
  // Stores the text and repaints the caption at the next paint.
  void SetText(LPCTSTR text) override;
  bool Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd = true) override;
  // Opens no editor; Enter shows the pressed look for 200 ms.
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void OnClick(CPoint point) override;
  void OnClickDown(CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  CRect m_rect;
  bool m_bPressed = false;
  bool m_bEnabled = true;
  int m_nRow = 0;
  int m_nCol = 0;
};
