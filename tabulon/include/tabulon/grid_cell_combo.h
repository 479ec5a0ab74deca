// A cell whose text is picked from a list of options, and the combo box that edits it.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QPointer>

#include "tabulon/grid_cell.h"

class CGridCtrl;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

class TABULON_EXPORT CGridCellCombo : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  CGridCellCombo();
  ~CGridCellCombo() override;
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

  void SetOptions(const std::vector<std::wstring>& options) { m_Strings = options; }
  const std::vector<std::wstring>& GetOptions() const { return m_Strings; }
  void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  DWORD GetStyle() const { return m_dwStyle; }
  void SetMinVisibleItems(int count) { m_nMinVisibleItems = count; }

  using CGridCell::SetText;
  // With the drop-down-list style only one of the options (exactly) is taken.
  void SetText(LPCTSTR text) override;
  bool Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd = true) override;
  bool GetTextRect(CRect* pRect) override;
  CSize GetCellExtent(QPainter* pDC) override;
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void EndEdit() override;
  // Keys other than Shift and Ctrl go to the grid's edit cycle for the focus cell.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  std::vector<std::wstring> m_Strings;
  DWORD m_dwStyle = CBS_DROPDOWN;
  int m_nMinVisibleItems = 15;
};

class TABULON_EXPORT CInPlaceList : public QComboBox {
 public:
  CInPlaceList(QWidget* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
               COLORREF crFore, COLORREF crBack, const std::vector<std::wstring>& items,
               const std::wstring& sInitText, UINT nFirstChar);
  ~CInPlaceList() override;

  virtual void EndEdit();
  // The selected option, else the typed text; the last text read once the window is gone.
  std::wstring GetText();
  UINT GetLastKey() const { return m_nLastChar; }
  int GetDropWidth() const { return m_nDropWidth; }
  bool IsKeyUpArmed() const { return m_bKeyUpArmed; }

 protected:
  void SetText(const std::wstring& text);
  int GetCorrectDropWidth() const;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showPopup() override;
  void hidePopup() override;

 private:
  bool PreTranslateMessage(QKeyEvent* e);
  void FocusToGrid();
  void SendSelection(int code);

  QPointer<CGridCtrl> m_pGrid;
  int m_nNumLines = 10;
  std::wstring m_sInitText;
  int m_nRow;
  int m_nCol;
  int m_nItemHeight = 40;
  UINT m_nLastChar = 0;
  bool m_bExitOnArrows = true;
  [[maybe_unused]] COLORREF m_crForeClr;  // kept for the editor colours the caller hands in
  [[maybe_unused]] COLORREF m_crBackClr;
  bool m_bKeyUpArmed = false;
  std::vector<std::wstring> m_Items;
  std::wstring m_sFinalText;
  int m_nDropWidth = 0;
  DWORD m_dwStyle;
  bool m_bWindowGone = false;
};
