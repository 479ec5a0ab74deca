// The kit's standard text cell and the default cells that hold a grid's defaults.
#pragma once

#include <optional>

#include "tabulon/grid_cell_base.h"

class TABULON_EXPORT CGridCell : public CGridCellBase {
 public:
  static const CRuntimeClass runtimeClass;
  CGridCell();
  ~CGridCell() override;
  CGridCell& operator=(const CGridCell& other);
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

  using CGridCellBase::SetText;
  void SetText(LPCTSTR text) override;
  void SetImage(int nImage) override { m_nImage = nImage; }
  void SetData(LPARAM lParam) override { m_lParam = lParam; }
  void SetFormat(DWORD nFormat) override {
    m_nFormat = nFormat;
    m_bFormatSet = true;
  }
  void SetTextClr(COLORREF clr) override { m_crFgClr = clr; }
  void SetBackClr(COLORREF clr) override { m_crBkClr = clr; }
  void SetFont(const QFont* font) override;
  void SetMargin(UINT nMargin) override { m_nMargin = nMargin; }
  void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }
  void SetCoords(int, int) override {}

  LPCTSTR GetText() const override { return m_strText.c_str(); }
  int GetImage() const override { return m_nImage; }
  LPARAM GetData() const override { return m_lParam; }
  DWORD GetFormat() const override;
  COLORREF GetTextClr() const override { return m_crFgClr; }
  COLORREF GetBackClr() const override { return m_crBkClr; }
  const QFont* GetFont() const override;
  CGridCtrl* GetGrid() const override { return m_pGrid; }
  QWidget* GetEditWnd() const override { return m_pEditWnd; }
  UINT GetMargin() const override;
  bool IsDefaultFont() const override { return !m_font.has_value(); }
  bool IsEditing() const override { return m_bEditing; }

  void Reset() override;
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  // Only ends the editing state; storing the edited text is the host's choice.
  void EndEdit() override;
  void OnEndEdit() override;

  // A host's key goes to the grid's edit cycle for the focus cell.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

  // FALSE when the cell is read-only.
  virtual bool IsEditable() const;

 protected:
  std::wstring m_strText;
  int m_nImage = -1;
  LPARAM m_lParam = 0;
  DWORD m_nFormat = 0;
  bool m_bFormatSet = false;
  COLORREF m_crFgClr = CLR_DEFAULT;
  COLORREF m_crBkClr = CLR_DEFAULT;
  std::optional<QFont> m_font;
  std::optional<UINT> m_nMargin;
  CGridCtrl* m_pGrid = nullptr;
  bool m_bEditing = false;
  QPointer<QWidget> m_pEditWnd;
};

// Holds the defaults of one kind of cell (fixed or not, row or column) and the default size of
// rows and columns.
class TABULON_EXPORT CGridDefaultCell : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  CGridDefaultCell();
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
  DWORD GetFormat() const override { return m_nFormat; }
  const QFont* GetFont() const override { return m_font ? &*m_font : nullptr; }
  UINT GetMargin() const override { return m_nMargin.value_or(3); }
  CGridDefaultCell* GetDefaultCell() const override { return nullptr; }

  virtual DWORD GetStyle() const { return m_dwStyle; }
  virtual void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  virtual int GetWidth() const { return m_Size.cx; }
  virtual int GetHeight() const { return m_Size.cy; }
  virtual void SetWidth(int nWidth) { m_Size.cx = nWidth; }
  virtual void SetHeight(int nHeight) { m_Size.cy = nHeight; }

 private:
  DWORD m_dwStyle = 0;
  CSize m_Size{80, 22};
};
