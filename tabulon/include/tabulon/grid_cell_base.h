// The abstract cell of the grid kit: text, colours, format, font, state bits, merging, drawing,
// the edit cycle and the key hand-over a host can call.
#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "tabulon/grid_types.h"

class CGridCtrl;
class CGridDefaultCell;
class QPainter;

class TABULON_EXPORT CGridCellBase {
 public:
  CGridCellBase();
  virtual ~CGridCellBase();
  CGridCellBase(const CGridCellBase&) = delete;

  virtual const CRuntimeClass* GetRuntimeClass() const = 0;

  // Stores exactly what the character-pointer setter stores for the string's characters.
  virtual void SetText(const std::wstring& text);

  virtual void SetText(LPCTSTR text) = 0;
  virtual void SetImage(int nImage) = 0;
  virtual void SetData(LPARAM lParam) = 0;
  virtual void SetState(DWORD nState);
  virtual void SetFormat(DWORD nFormat) = 0;
  virtual void SetTextClr(COLORREF clr) = 0;
  virtual void SetBackClr(COLORREF clr) = 0;
  virtual void SetFont(const QFont* font) = 0;
  virtual void SetMargin(UINT nMargin) = 0;
  virtual void SetGrid(CGridCtrl* grid) = 0;
  virtual void SetCoords(int nRow, int nCol) = 0;

  virtual LPCTSTR GetText() const = 0;
  virtual LPCTSTR GetTipText() const { return GetText(); }
  virtual int GetImage() const = 0;
  virtual LPARAM GetData() const = 0;
  virtual DWORD GetState() const { return m_nState; }
  virtual DWORD GetFormat() const = 0;
  virtual COLORREF GetTextClr() const = 0;
  virtual COLORREF GetBackClr() const = 0;
  virtual const QFont* GetFont() const = 0;
  // The font the cell draws with: its own, else its default cell's, else the grid's.
  virtual QFont GetFontObject() const;
  virtual CGridCtrl* GetGrid() const = 0;
  virtual QWidget* GetEditWnd() const = 0;
  virtual UINT GetMargin() const = 0;
  virtual CGridDefaultCell* GetDefaultCell() const;
  virtual bool IsDefaultFont() const = 0;
  virtual bool IsEditing() const = 0;
  virtual bool IsFocused() const { return (m_nState & GVIS_FOCUSED) != 0; }
  virtual bool IsFixed() const { return (m_nState & GVIS_FIXED) != 0; }
  virtual bool IsFixedCol() const { return (m_nState & GVIS_FIXEDCOL) != 0; }
  virtual bool IsFixedRow() const { return (m_nState & GVIS_FIXEDROW) != 0; }
  virtual bool IsSelected() const { return (m_nState & GVIS_SELECTED) != 0; }
  virtual bool IsReadOnly() const { return (m_nState & GVIS_READONLY) != 0; }
  virtual bool IsModified() const { return (m_nState & GVIS_MODIFIED) != 0; }
  virtual bool IsDropHighlighted() const { return (m_nState & GVIS_DROPHILITED) != 0; }
  virtual CGridCellBase* GetCellBase() { return this; }

  virtual void Reset();
  // Copies text, image, data, state, format, colours, font and margin from another cell.
  virtual void CopyFrom(const CGridCellBase& other);
  virtual bool Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd = true);
  virtual bool GetTextRect(CRect* pRect);
  virtual bool GetTipTextRect(CRect* pRect) { return GetTextRect(pRect); }
  virtual CSize GetTextExtent(LPCTSTR text, QPainter* pDC = nullptr);
  virtual CSize GetCellExtent(QPainter* pDC);
  virtual bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) = 0;
  virtual bool ValidateEdit(LPCTSTR) { return true; }
  virtual void EndEdit() = 0;

  // Merging: the top-left cell of a merged block holds the range; every other cell of the block
  // holds the id of that top-left cell.
  virtual bool IsMerged() const { return m_MergeRange.IsValid(); }
  virtual bool IsMergeWithOthers() const { return m_MergeCellID.row != -1; }
  virtual CCellRange GetMergeRange() const { return m_MergeRange; }
  virtual CCellID GetMergeCellID() const { return m_MergeCellID; }
  virtual void SetMergeRange(const CCellRange& range) { m_MergeRange = range; }
  virtual void SetMergeCellID(const CCellID& id) { m_MergeCellID = id; }
  virtual void UnMerge() {
    m_MergeRange = CCellRange();
    m_MergeCellID = CCellID();
  }

  virtual void OnEndEdit() = 0;
  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseLeave() {}
  virtual void OnClick(CPoint) {}
  virtual void OnClickDown(CPoint) {}
  virtual void OnRClick(CPoint) {}
  virtual void OnDblClick(CPoint) {}
  virtual bool OnSetCursor() { return false; }

  // A key stroke handed over by a host; the base ignores it.
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

 protected:
  // Paints the cell's background for its state (selection, focus frame, fixed-cell edge), widens
  // `rect` over the missing grid lines and returns the text colour to draw with. A selected cell
  // that is not focused keeps its own text colour unless `selectedTextHighlight`.
  COLORREF DrawCellBackground(QPainter* pDC, CGridCtrl* grid, int nRow, int nCol, CRect& rect,
                              bool bEraseBkgnd, bool selectedTextHighlight);
  // Tells the grid that the text the cell shows changed (CGridCtrl::OnCellTextChanged).
  void TextChanged();

  DWORD m_nState = 0;
  CCellRange m_MergeRange;
  CCellID m_MergeCellID;
};
