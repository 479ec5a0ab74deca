// The standard text cell, its in-place editor hand-over and the default cells.
#include "tabulon/grid_cell.h"

#include "tabulon/grid_ctrl.h"
#include "tabulon/inplace_edit.h"

namespace {
CGridCellBase* CreateGridCell() {
  return new CGridCell;
}
CGridCellBase* CreateDefaultCell() {
  return new CGridDefaultCell;
}
}  // namespace

const CRuntimeClass CGridCell::runtimeClass = {"CGridCell", &CreateGridCell};
const CRuntimeClass CGridDefaultCell::runtimeClass = {"CGridDefaultCell", &CreateDefaultCell};

CGridCell::CGridCell() = default;

CGridCell::~CGridCell() {
  // An editor that outlives its cell only reports to the grid; it keeps no pointer to the cell.
}

// Copies the visible properties through CopyFrom, which stores resolved values, then restores the
// raw format and margin fields. Without the last three assignments, a cell that only inherited its
// format or margin from a default cell would end up with them set explicitly.
CGridCell& CGridCell::operator=(const CGridCell& other) {
  if (this != &other) {
    CopyFrom(other);
    m_bFormatSet = other.m_bFormatSet;
    m_nFormat = other.m_nFormat;
    m_nMargin = other.m_nMargin;
  }
  return *this;
}

// A null pointer is treated as empty text. Setting the same text returns early, so TextChanged and
// the accessibility notice it triggers run only on a real change.
void CGridCell::SetText(LPCTSTR text) {
  const wchar_t* t = text ? text : L"";
  if (m_strText == t) return;
  m_strText = t;
  TextChanged();
}

// A null font drops the cell's own font, so GetFont falls back to the matching default cell again.
void CGridCell::SetFont(const QFont* font) {
  if (font)
    m_font = *font;
  else
    m_font.reset();
}

const QFont* CGridCell::GetFont() const {
  if (m_font) return &*m_font;
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFont() : nullptr;
}

// Without a default cell, the raw m_nFormat is returned, which is 0 after Reset.
DWORD CGridCell::GetFormat() const {
  if (m_bFormatSet) return m_nFormat;
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFormat() : m_nFormat;
}

// The margin is optional, so an explicit margin of 0 is kept rather than inherited. Without a grid
// or default cell the margin is 3 pixels.
UINT CGridCell::GetMargin() const {
  if (m_nMargin) return *m_nMargin;
  const CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetMargin() : 3;
}

// Returns the cell to the inherit-everything state: no own format, font or margin, and default
// colours. The editor pointer is dropped here; the editor itself is not deleted.
void CGridCell::Reset() {
  CGridCellBase::Reset();
  m_strText.clear();
  m_nImage = -1;
  m_lParam = 0;
  m_nFormat = 0;
  m_bFormatSet = false;
  m_crFgClr = m_crBkClr = CLR_DEFAULT;
  m_font.reset();
  m_nMargin.reset();
  m_bEditing = false;
  m_pEditWnd = nullptr;
}

// A second call while an editor is open only gives that editor the focus and reports success.
bool CGridCell::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (m_bEditing) {
    // A key that arrives while the editor is open goes to it.
    if (auto* edit = dynamic_cast<CInPlaceEdit*>(m_pEditWnd.data())) edit->setFocus();
    return true;
  }
  // Without a grid there is no parent for the editor, so the edit is refused.
  if (!m_pGrid) return false;
  const DWORD format = GetFormat();
  // DT_RIGHT is tested before DT_CENTER. For example, DT_CENTER | DT_VCENTER gives ES_CENTER, and
  // a format with neither bit gives ES_LEFT.
  const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
  // The flag is set before the editor exists, so Draw already skips this cell's text when the
  // editor first paints.
  m_bEditing = true;
  m_pEditWnd = new CInPlaceEdit(m_pGrid, rect, style, nID, nRow, nCol, GetText(), nChar);
  return true;
}

void CGridCell::EndEdit() {
  OnEndEdit();
}

// The grid calls this from OnEndEditCell once the editor reports GVN_ENDLABELEDIT. Clearing the
// flag lets Draw show the text again.
void CGridCell::OnEndEdit() {
  m_bEditing = false;
  m_pEditWnd = nullptr;
}

// Starts an edit on the grid's focus cell, which need not be this cell. The point {-1, -1} means
// there is no mouse position.
void CGridCell::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!m_pGrid) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (m_pGrid->IsValid(focus)) m_pGrid->OnEditCell(focus.row, focus.col, CPoint{-1, -1}, nChar);
}

void CGridCell::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The qualified call bypasses any override of OnKeyDown in a subclass.
  CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CGridCell::IsEditable() const {
  return (GetState() & GVIS_READONLY) == 0;
}

CGridDefaultCell::CGridDefaultCell() {
  // The default cell sets its format explicitly, so every cell that inherits from it resolves to
  // this format. The grid's constructor later gives the three fixed default cells a button-face
  // background.
  m_bFormatSet = true;
  m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  m_crFgClr = RGB(0, 0, 0);
  m_crBkClr = RGB(255, 255, 255);
}
