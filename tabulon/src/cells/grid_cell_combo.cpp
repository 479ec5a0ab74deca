// The combo cell and its in-place combo box.
#include "tabulon/grid_cell_combo.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>

#include "cell_drawing.h"
#include "keys.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

const CRuntimeClass CGridCellCombo::runtimeClass = {
    "CGridCellCombo", [] { return static_cast<CGridCellBase*>(new CGridCellCombo); }};

CGridCellCombo::CGridCellCombo() = default;
CGridCellCombo::~CGridCellCombo() = default;

// Only the drop-down-list style restricts the text. Its style's low two bits equal
// CBS_DROPDOWNLIST, and then a text that matches no entry of m_Strings exactly is dropped without
// notice, so the cell keeps its old text. A null text is compared as an empty string. In every
// other style, any text goes to the base cell.
void CGridCellCombo::SetText(LPCTSTR text) {
  // Masking with 3 keeps only the combo-type bits, so other style flags set alongside do not
  // change the check.
  if ((m_dwStyle & 3) == CBS_DROPDOWNLIST) {
    const std::wstring t = text ? text : L"";
    if (std::find(m_Strings.begin(), m_Strings.end(), t) == m_Strings.end()) return;
  }
  CGridCell::SetText(text);
}

// A cell merged into another draws nothing and reports success. While an editor is open, the base
// cell draws with an empty text so the cell's own text does not show under the list, and the swap
// back leaves m_strText exactly as it was. The drop button is painted only afterwards.
bool CGridCellCombo::Draw(QPainter* pDC, int nRow, int nCol, CRect rect, bool bEraseBkgnd) {
  if (IsMergeWithOthers()) return true;
  bool result;
  if (IsEditing()) {
    // No text under the open list.
    std::wstring saved;
    saved.swap(m_strText);
    result = CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
    m_strText.swap(saved);
  } else {
    result = CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  }
  const int arrowH = ScrollBarArrowHeight(), arrowW = ScrollBarWidth();
  // The button appears only when the grid says the cell is editable and no editor is open. The
  // cell must also be larger than the arrow height in both width and height, so very small cells
  // show no button.
  if (m_pGrid && m_pGrid->IsCellEditable(nRow, nCol) && !IsEditing() && arrowH < rect.Width() &&
      arrowH < rect.Height()) {
    // The button is arrowW wide and arrowH tall, sitting in the cell's top-right corner.
    const CRect button{rect.right - arrowW, rect.top, rect.right, rect.top + arrowH};
    FillSolidRect(pDC, button, GetSysColor(COLOR_BTNFACE));
    DrawEdge(pDC, button, false);
    // The arrow is a triangle 8 wide and 4 tall, centred on the button. For a button spanning x
    // 100..116 and y 0..16, the centre is (108, 8) and the corners are (104,6), (112,6) and
    // (108,10).
    const double cx = (button.left + button.right) / 2.0, cy = (button.top + button.bottom) / 2.0;
    const QPointF arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    // save/restore keeps the antialiasing, pen and brush changes from leaking into later drawing
    // with the same painter.
    pDC->save();
    pDC->setRenderHint(QPainter::Antialiasing, true);
    pDC->setPen(Qt::NoPen);
    pDC->setBrush(ToQColor(GetSysColor(COLOR_BTNTEXT)));
    pDC->drawPolygon(arrow, 3);
    pDC->restore();
  }
  return result;
}

// The rectangle is narrowed in place. The left edge moves past the cell's image (its width + 1 +
// margin), but only when the image index is valid for the grid's image list. The right edge always
// loses a scroll-bar width so text stays clear of the drop button. The result is false only for a
// null rectangle.
bool CGridCellCombo::GetTextRect(CRect* pRect) {
  if (!pRect) return false;
  const auto* images = m_pGrid ? m_pGrid->GetImageList() : nullptr;
  if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size())) {
    pRect->left +=
        (*images)[static_cast<std::size_t>(GetImage())].width() + 1 + static_cast<int>(GetMargin());
  }
  pRect->right -= ScrollBarWidth();
  return true;
}

// The base extent is widened by the button's width, and the height is raised to at least the arrow
// height so the button fits.
CSize CGridCellCombo::GetCellExtent(QPainter* pDC) {
  CSize size = CGridCell::GetCellExtent(pDC);
  size.cx += ScrollBarWidth();
  size.cy = std::max(size.cy, ScrollBarArrowHeight());
  return size;
}

// Without a grid nothing opens and the result is false. Otherwise the list receives the style,
// colours, options, current text and first key, and places itself over the cell. The max-visible
// count set here replaces the m_nNumLines value that the list's constructor set.
bool CGridCellCombo::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (!m_pGrid) return false;
  auto* list = new CInPlaceList(m_pGrid, rect, m_dwStyle, nID, nRow, nCol, GetTextClr(),
                                GetBackClr(), m_Strings, GetText(), nChar);
  m_bEditing = true;
  list->setMaxVisibleItems(m_nMinVisibleItems);
  m_pEditWnd = list;
  return true;
}

// Nothing happens unless an edit is open. If the edit window still exists and is a CInPlaceList,
// it sends its end notification and schedules its own deletion before OnEndEdit runs. Otherwise
// only OnEndEdit runs.
void CGridCellCombo::EndEdit() {
  if (!m_bEditing) return;
  if (auto* list = dynamic_cast<CInPlaceList*>(m_pEditWnd.data())) list->EndEdit();
  OnEndEdit();
}

// A lone Shift or Ctrl press never reaches the base handling. Other keys reach it only when the
// cell is editable.
void CGridCellCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsEditable() && nChar != VK_SHIFT && nChar != VK_CONTROL)
    CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- the in-place list ----

namespace {
// This re-entry guard is shared by all lists. It keeps a notification handler or a focus change
// caused during EndEdit from starting a second EndEdit.
bool g_listEndEditRunning = false;  // UI thread only
}

// The widget is created without a parent and then moved under the grid's viewport, or under
// pParent when that is not a grid. With no host it marks itself gone and deletes itself later, so
// later calls return early. rect is in/out: the caller gets back the area the open list can cover.
CInPlaceList::CInPlaceList(QWidget* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow,
                           int nColumn, COLORREF crFore, COLORREF crBack,
                           const std::vector<std::wstring>& items, const std::wstring& sInitText,
                           UINT nFirstChar)
    : QComboBox(nullptr),
      m_pGrid(dynamic_cast<CGridCtrl*>(pParent)),
      m_sInitText(sInitText),
      m_nRow(nRow),
      m_nCol(nColumn),
      m_crForeClr(crFore),
      m_crBackClr(crBack),
      m_Items(items),
      m_dwStyle(dwStyle) {
  QWidget* host = m_pGrid ? m_pGrid->viewport() : pParent;
  if (!host) {
    m_bWindowGone = true;
    deleteLater();
    return;
  }
  const int h = rect.Height();
  // The list drops below the field as a popup; the field keeps the cell's height.
  const CRect field = rect;
  // For example, with h = 20 and m_nNumLines = 10, rect.bottom becomes rect.top + 200, while the
  // widget itself keeps the 20-pixel field.
  rect.bottom = rect.top + m_nNumLines * h;
  setParent(host);
  setProperty("tabulonControlId", nID);
  // The drop-down-list style is a choose-only combo with no line edit. The other styles are
  // editable, and NoInsert keeps typed text from becoming new items.
  setEditable((dwStyle & 3) != CBS_DROPDOWNLIST);
  setInsertPolicy(QComboBox::NoInsert);
  setFont(pParent->font());
  setMaxVisibleItems(m_nNumLines);
  for (const std::wstring& item : m_Items) addItem(QString::fromStdWString(item));
  // The drop width must be measured after the items are added. If it is wider than the cell, the
  // field itself grows to that width.
  m_nDropWidth = GetCorrectDropWidth();
  CRect placed = field;
  if (m_nDropWidth > placed.Width()) placed.right = placed.left + m_nDropWidth;
  rect.right = placed.right;
  setGeometry(placed.ToQRect());
  view()->setMinimumWidth(m_nDropWidth);
  // The match is exact and case-sensitive. An initial text that is not in the list gives -1, so no
  // item is current.
  const int index =
      findText(QString::fromStdWString(sInitText), Qt::MatchExactly | Qt::MatchCaseSensitive);
  setCurrentIndex(index);
  show();
  setFocus(Qt::OtherFocusReason);
  // Connecting after setCurrentIndex keeps the initial selection from sending CBN_SELCHANGE.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { SendSelection(CBN_SELCHANGE); });
  connect(this, &QComboBox::activated, this, [this] { SendSelection(CBN_SELENDOK); });

  // The choose-only style opens its popup at once. An editable style seeds its field instead: a
  // mouse click or Enter keeps the cell's text, while any other first key replaces the text with
  // that one character, read as a UCS-4 code point. The caret then goes to the end.
  if ((dwStyle & 3) == CBS_DROPDOWNLIST) {
    showPopup();
  } else if (QLineEdit* edit = lineEdit()) {
    QString text;
    if (nFirstChar == VK_LBUTTON || nFirstChar == VK_RETURN) {
      text = QString::fromStdWString(sInitText);
    } else {
      const char32_t c = nFirstChar;
      text = QString::fromUcs4(&c, 1);
    }
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
  }
}

CInPlaceList::~CInPlaceList() = default;

// For example, with the widest item at 150, a scroll bar of 17 and a '0' of 7, the width is 174.
// With the widest item at 190 the sum is 214, which is capped at 200 pixels.
int CInPlaceList::GetCorrectDropWidth() const {
  const QFontMetrics fm(font());
  int widest = 0;
  for (const std::wstring& item : m_Items)
    widest = std::max(widest, fm.horizontalAdvance(QString::fromStdWString(item)));
  return std::min(200, widest + ScrollBarWidth() + fm.horizontalAdvance(QStringLiteral("0")));
}

// Once the window is gone, the cached final text is returned. Otherwise an editable combo gives
// its field's text, and a choose-only combo gives the current item's text, or an empty text when
// no item is current. Each call refreshes the cache.
std::wstring CInPlaceList::GetText() {
  if (m_bWindowGone) return m_sFinalText;
  const int index = currentIndex();
  QString text;
  if (QLineEdit* edit = lineEdit()) {
    // What the field shows: typing over a picked option makes the typed text the answer.
    text = edit->text();
  } else if (index >= 0) {
    text = itemText(index);
  }
  m_sFinalText = text.toStdWString();
  return m_sFinalText;
}

// Empty texts are ignored. A text not found in the list becomes one extra item, after any extra
// items added earlier beyond m_Items are removed, so at most one such item exists. Selecting it
// fires currentIndexChanged, which sends CBN_SELCHANGE.
void CInPlaceList::SetText(const std::wstring& text) {
  if (m_bWindowGone || text.empty()) return;
  int index = findText(QString::fromStdWString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    while (count() > static_cast<int>(m_Items.size())) removeItem(count() - 1);
    addItem(QString::fromStdWString(text));
    index = count() - 1;
  }
  setCurrentIndex(index);
}

// Each item of the standard model gets a size hint of the drop width by m_nItemHeight. The width
// is then measured again before the popup opens.
void CInPlaceList::showPopup() {
  // Large items for fingers.
  if (auto* model = qobject_cast<QStandardItemModel*>(this->model())) {
    for (int i = 0; i < model->rowCount(); ++i)
      model->item(i)->setSizeHint(QSize(m_nDropWidth, m_nItemHeight));
  }
  view()->setMinimumWidth(m_nDropWidth = GetCorrectDropWidth());
  QComboBox::showPopup();
}

// Only closing a popup that was really visible sends focus to the grid, which ends editing.
// EndEdit calls QComboBox::hidePopup directly, so this path does not run from there.
void CInPlaceList::hidePopup() {
  const bool wasOpen = view() && view()->isVisible();
  QComboBox::hidePopup();
  if (wasOpen && !m_bWindowGone) FocusToGrid();
}

// The notification carries the grid's control id, the given code (CBN_SELCHANGE or CBN_SELENDOK),
// the cell's row and column, and the current text.
void CInPlaceList::SendSelection(int code) {
  if (m_bWindowGone || !m_pGrid) return;
  GV_DISPINFO info;
  info.hdr = NMHDR{this, m_pGrid->GetDlgCtrlID(), code};
  info.item.row = m_nRow;
  info.item.col = m_nCol;
  info.item.strText = GetText();
  SendNotify(m_pGrid, &info);
}

// Key presses go to PreTranslateMessage first. Tab and Backtab are sent straight to keyPressEvent
// because QWidget::event would otherwise use them to move focus to the next widget.
bool CInPlaceList::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress && PreTranslateMessage(static_cast<QKeyEvent*>(e))) return true;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QComboBox::event(e);
}

// The result is true when the key is consumed. Tab always leaves. Enter is consumed in both styles
// but leaves only an editable combo; a choose-only combo acts on the key's release instead. Escape
// restores the initial text in an editable combo and leaves; in a choose-only combo it passes on,
// and its release restores the choice. m_nLastChar is not set on this path.
bool CInPlaceList::PreTranslateMessage(QKeyEvent* e) {
  QLineEdit* edit = lineEdit();
  switch (VirtualKey(e)) {
    case VK_TAB:
      FocusToGrid();
      return true;
    case VK_RETURN:
      if (edit) FocusToGrid();
      return true;
    case VK_ESCAPE:
      if (!edit) return false;
      edit->setText(QString::fromStdWString(m_sInitText));
      FocusToGrid();
      return true;
    case VK_LEFT:
      if (edit &&
          (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) == 0) {
        FocusToGrid();
        return true;
      }
      return false;
    case VK_RIGHT:
      if (edit && (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) ==
                      static_cast<int>(GetText().size())) {
        FocusToGrid();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void CInPlaceList::keyPressEvent(QKeyEvent* e) {
  // With an edit field the keys are the field's; its exit keys are handled before dispatch.
  if (lineEdit()) return QComboBox::keyPressEvent(e);
  const UINT vk = VirtualKey(e);
  bool exitKey;
  // A CBS_SIMPLE combo treats only Left and Right as exit keys. The other styles also treat Page
  // Up/Down and Up/Down as exit keys. Even then a key leaves only when m_bExitOnArrows is set or
  // Ctrl is held; otherwise the base class moves the selection.
  if (m_dwStyle & CBS_SIMPLE)
    exitKey = vk == VK_LEFT || vk == VK_RIGHT;
  else
    exitKey = vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT ||
              vk == VK_RIGHT;
  if (exitKey && (m_bExitOnArrows || (e->modifiers() & Qt::ControlModifier))) {
    m_nLastChar = vk;
    FocusToGrid();
    return;
  }
  QComboBox::keyPressEvent(e);
}

// Auto-repeated releases are ignored. Escape restores the initial text, or the item that exactly
// matches it (-1 when none does), and then leaves.
void CInPlaceList::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  const UINT vk = VirtualKey(e);
  switch (vk) {
    case VK_ESCAPE:
      if (QLineEdit* edit = lineEdit())
        edit->setText(QString::fromStdWString(m_sInitText));
      else
        setCurrentIndex(findText(QString::fromStdWString(m_sInitText),
                                 Qt::MatchExactly | Qt::MatchCaseSensitive));
      m_nLastChar = VK_ESCAPE;
      FocusToGrid();
      return;
    case VK_TAB:
      m_nLastChar = VK_TAB;
      FocusToGrid();
      return;
    case VK_RETURN:
    case VK_SPACE: {
      m_nLastChar = vk;
      // The release of the key that opened the list must not close it again.
      const bool armed = m_bKeyUpArmed;
      // Each Enter or Space release flips m_bKeyUpArmed and leaves only if it was set before the
      // flip. Any other key's release sets it, and EndEdit clears it.
      m_bKeyUpArmed = !m_bKeyUpArmed;
      if (armed) FocusToGrid();
      return;
    }
    default:
      m_bKeyUpArmed = true;
      QComboBox::keyReleaseEvent(e);
  }
}

// Only a right click with no other button and no modifier ends editing.
void CInPlaceList::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton && e->buttons() == Qt::RightButton &&
      e->modifiers() == Qt::NoModifier) {
    FocusToGrid();
    return;
  }
  QComboBox::mousePressEvent(e);
}

void CInPlaceList::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  // Opening the popup takes focus with PopupFocusReason. Focus lost that way, or lost while the
  // popup is visible, does not end the edit.
  if (e->reason() != Qt::PopupFocusReason && !(view() && view()->isVisible())) EndEdit();
}

void CInPlaceList::FocusToGrid() {
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  EndEdit();
}

// This runs once per list: after the first call, or during any call, it returns at once. The final
// text is read before the notification goes out. The gone flag is set before hiding, so focus
// changes caused by hide() do nothing. The deletion is deferred so callers still on the stack keep
// a live object.
void CInPlaceList::EndEdit() {
  if (m_bWindowGone || g_listEndEditRunning) return;
  g_listEndEditRunning = true;
  m_sFinalText = GetText();
  if (m_pGrid)
    SendEndLabelEdit(this, m_pGrid, m_pGrid->GetDlgCtrlID(), m_nRow, m_nCol, m_nLastChar,
                     m_sFinalText);
  m_bKeyUpArmed = false;
  if (!m_bWindowGone) {
    m_bWindowGone = true;
    QComboBox::hidePopup();
    hide();
    deleteLater();
  }
  g_listEndEditRunning = false;
}
