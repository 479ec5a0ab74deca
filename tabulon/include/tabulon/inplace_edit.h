// The single-line editor the grid opens over a cell: shows the touch keyboard on touch machines,
// turns two quick taps into a double click, grows to the right while text is typed and reports
// the end of editing to the grid.
#pragma once

#include <string>

#include <QLineEdit>
#include <QPointer>

#include "tabulon/grid_types.h"

class CGridCtrl;

// Alignment styles of the editor.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;

class TABULON_EXPORT CInPlaceEdit : public QLineEdit {
 public:
  // nFirstChar: the key that started editing (VK_LBUTTON for a click, VK_RETURN for Enter).
  CInPlaceEdit(QWidget* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
               const std::wstring& sInitText, UINT nFirstChar);
  ~CInPlaceEdit() override;

  virtual void EndEdit();
  UINT GetLastKey() const { return m_nLastChar; }
  CRect GetEditRect() const { return m_Rect; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  bool PreTranslateMessage(QEvent* e);
  void OnKeyDown(UINT nChar, bool bCtrl, QKeyEvent* e);
  void OnChar(UINT nChar, QKeyEvent* e);
  void FocusToGrid();
  void GrowToText();

  QPointer<CGridCtrl> m_pGrid;
  int m_nRow;
  int m_nColumn;
  std::wstring m_sInitText;
  UINT m_nLastChar = 0;
  bool m_bExitOnArrows = true;
  CRect m_Rect;
  std::wstring m_sFinalText;
  bool m_bWindowGone = false;
};
