// The single-line in-place editor of the grid.
#include "tabulon/inplace_edit.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include "editor_support.h"
#include "keys.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

namespace {
// Shared by every in-place edit (UI thread only): one editor is open at a time.
PressRecord g_lastPress;
// The flag is shared by every editor. It makes a nested EndEdit return at once: the grid's handler
// for the end-of-edit notice can move the focus, which calls focusOutEvent and then EndEdit again
// while the first call is still sending.
bool g_endEditRunning = false;
}  // namespace

// The first key decides how editing starts. The text is set first, and the widget is shown and
// focused before any key is posted. A posted key is queued on the event loop, so it reaches an
// editor that already has its text and focus.
CInPlaceEdit::CInPlaceEdit(QWidget* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow,
                           int nColumn, const std::wstring& sInitText, UINT nFirstChar)
    : QLineEdit(nullptr),
      m_pGrid(dynamic_cast<CGridCtrl*>(pParent)),
      m_nRow(nRow),
      m_nColumn(nColumn),
      m_sInitText(sInitText),
      m_Rect(rect) {
  // Grid client coordinates are those of its viewport.
  QWidget* host = m_pGrid ? m_pGrid->viewport() : pParent;
  // With no host to sit in, the editor marks itself gone before deleteLater. Any later EndEdit
  // then returns without sending a notice for a widget that was never shown.
  if (!host) {
    m_bWindowGone = true;
    deleteLater();
    return;
  }
  setParent(host);
  setProperty("tabulonControlId", nID);
  setAlignment((dwStyle & ES_RIGHT)    ? Qt::AlignRight
               : (dwStyle & ES_CENTER) ? Qt::AlignHCenter
                                       : Qt::AlignLeft);
  // m_Rect is in grid client coordinates. Because the editor is parented to the viewport, the same
  // rectangle places it over the cell.
  setGeometry(m_Rect.ToQRect());
  setFont(pParent->font());
  setText(QString::fromStdWString(sInitText));
  show();
  setFocus(Qt::OtherFocusReason);

  // Example: initial text "123" with VK_BACK puts the cursor after the 3, and the posted backspace
  // leaves "12". The navigation keys only select all and type nothing. VK_LBUTTON and VK_RETURN
  // keep the text unselected and ask for the touch keyboard.
  switch (nFirstChar) {
    case VK_LBUTTON:
    case VK_RETURN:
      ShowTouchKeyboard(true, this);
      break;
    case VK_BACK:
      setCursorPosition(static_cast<int>(text().size()));
      QCoreApplication::postEvent(this, MakeCharPress(VK_BACK));
      break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      selectAll();
      break;
    default:
      // The typed character replaces the whole text once it arrives.
      selectAll();
      QCoreApplication::postEvent(this, MakeCharPress(nFirstChar));
      break;
  }
}

CInPlaceEdit::~CInPlaceEdit() = default;

// PreTranslateMessage runs first, so it can swallow Return, Escape, Alt combinations and second
// taps before QLineEdit sees them. Tab and Backtab go straight to keyPressEvent, because
// QWidget::event would otherwise spend them on moving the focus.
bool CInPlaceEdit::event(QEvent* e) {
  if (PreTranslateMessage(e)) return true;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab ends editing here; it must not move the focus along the dialog's chain first.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QLineEdit::event(e);
}

// A left press is compared with g_lastPress. When it counts as a second tap, the press is
// swallowed and a double click is posted in its place, and mouseDoubleClickEvent then ends
// editing. Return and Escape end editing here, before keyPressEvent sees them. For Escape the
// initial text is put back first, so EndEdit reports the text the cell had.
bool CInPlaceEdit::PreTranslateMessage(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const QPoint g = m->globalPosition().toPoint();
    if (IsSecondTap(g_lastPress, CPoint{g.x(), g.y()})) {
      QCoreApplication::postEvent(
          this, new QMouseEvent(QEvent::MouseButtonDblClick, m->position(), m->scenePosition(),
                                m->globalPosition(), m->button(), m->buttons(), m->modifiers()));
      return true;
    }
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if ((k->modifiers() & Qt::AltModifier) && !k->text().isEmpty())
    return true;  // Alt combinations do nothing
  const UINT vk = VirtualKey(k);
  if (vk == VK_RETURN) {
    FocusToGrid();
    return true;
  }
  if (vk == VK_ESCAPE) {
    setText(QString::fromStdWString(m_sInitText));
    FocusToGrid();
    return true;
  }
  return false;
}

// The six navigation keys go to OnKeyDown with the Ctrl state. Any key with a nonzero CharCode
// goes to OnChar. Everything else, such as Delete or Home, goes straight to QLineEdit.
void CInPlaceEdit::keyPressEvent(QKeyEvent* e) {
  const UINT vk = VirtualKey(e);
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      OnKeyDown(vk, (e->modifiers() & Qt::ControlModifier) != 0, e);
      return;
    default:
      break;
  }
  const UINT ch = CharCode(e);
  if (ch != 0) {
    OnChar(ch, e);
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// selEnd is the end of the selection, or the cursor when nothing is selected. For "abc": Right
// leaves the editor only when selEnd is 3, Left only when it is 0, and Up, Down, PgUp and PgDn
// always qualify. A qualifying key leaves only when m_bExitOnArrows is set or Ctrl is held, and
// m_nLastChar records it for the notice. Otherwise the key moves the cursor as usual.
void CInPlaceEdit::OnKeyDown(UINT nChar, bool bCtrl, QKeyEvent* e) {
  const int len = static_cast<int>(text().size());
  const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
  bool exits = false;
  switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      exits = true;
      break;
    case VK_RIGHT:
      exits = selEnd >= len;
      break;
    case VK_LEFT:
      exits = selEnd == 0;
      break;
    default:
      break;
  }
  if (exits && (m_bExitOnArrows || bCtrl)) {
    m_nLastChar = nChar;
    FocusToGrid();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// Tab and Return end editing with the text as typed. Escape first puts back m_sInitText, so the
// notice carries the old text. Any other character is inserted by QLineEdit and may widen the
// editor.
void CInPlaceEdit::OnChar(UINT nChar, QKeyEvent* e) {
  if (nChar == VK_TAB || nChar == VK_RETURN) {
    m_nLastChar = nChar;
    FocusToGrid();
    return;
  }
  if (nChar == VK_ESCAPE) {
    setText(QString::fromStdWString(m_sInitText));
    m_nLastChar = VK_ESCAPE;
    FocusToGrid();
    return;
  }
  QLineEdit::keyPressEvent(e);
  GrowToText();
}

// Two spaces of slack are measured with the text. Example: the rect spans 100 to 160 (width 60)
// and the text measures 90, giving right = 190. The grid's client right of 180 clamps it to 180,
// and because 180 > 160 the editor grows. A later shorter text returns early, so the width stays.
void CInPlaceEdit::GrowToText() {
  const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
  if (width <= m_Rect.Width()) return;
  int right = m_Rect.left + width;
  if (m_pGrid) right = std::min(right, m_pGrid->GetClientRect().right);
  if (right <= m_Rect.right) return;  // never shrinks
  m_Rect.right = right;
  setGeometry(m_Rect.ToQRect());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A context menu takes the focus for a moment; that is not the end of editing.
  if (e->reason() != Qt::PopupFocusReason) EndEdit();
}

void CInPlaceEdit::mouseDoubleClickEvent(QMouseEvent*) {
  FocusToGrid();
}

// The grid takes the focus when the editor belongs to a grid, and the parent widget otherwise.
void CInPlaceEdit::FocusToGrid() {
  if (m_pGrid)
    m_pGrid->setFocus(Qt::OtherFocusReason);
  else if (parentWidget())
    parentWidget()->setFocus(Qt::OtherFocusReason);
  // Losing the focus ends editing; a window that is not active gets no focus events, so end here
  // too (the second call does nothing).
  EndEdit();
}

// m_bWindowGone makes the teardown happen once per editor. The final text is copied before the
// notice is sent, and the last key travels with it. deleteLater defers destruction, so the object
// stays valid until the current event handler has returned.
void CInPlaceEdit::EndEdit() {
  if (m_bWindowGone || g_endEditRunning) return;
  g_endEditRunning = true;
  m_sFinalText = text().toStdWString();
  if (m_pGrid)
    SendEndLabelEdit(this, m_pGrid, m_pGrid->GetDlgCtrlID(), m_nRow, m_nColumn, m_nLastChar,
                     m_sFinalText);
  g_endEditRunning = false;
  if (!m_bWindowGone) {
    m_bWindowGone = true;
    ShowTouchKeyboard(false, this);
    hide();
    deleteLater();
  }
}
