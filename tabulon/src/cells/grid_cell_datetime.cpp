// The date-time cell, its picker and the shared parse of date and time texts.
#include "tabulon/grid_cell_datetime.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "editor_support.h"
#include "keys.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

namespace {

// Each of the three styles maps to a wcsftime pattern. Any other style gives nullptr, and SetTime
// then leaves the text alone.
const wchar_t* CellFormat(DWORD style) {
  switch (style) {
    case DTS_SHORTDATEFORMAT:
      return L"%y/%m/%d";
    case DTS_LONGDATEFORMAT:
      return L"%Y/%m/%d";
    case DTS_TIMEFORMAT:
      return L"%H:%M:%S";
    default:
      return nullptr;
  }
}

// These are the same field orders in Qt's display syntax. An empty result leaves the picker's
// default format in place.
QString PickerFormat(DWORD style) {
  switch (style) {
    case DTS_SHORTDATEFORMAT:
      return QStringLiteral("yy/MM/dd");
    case DTS_LONGDATEFORMAT:
      return QStringLiteral("yyyy/MM/dd");
    case DTS_TIMEFORMAT:
      return QStringLiteral("HH:mm:ss");
    default:
      return {};
  }
}

// Leading decimal digits as a number (at least one); whole: the part must be nothing else.
std::optional<long> ReadNumber(const std::wstring& part, bool whole) {
  // At most 9 digits are read, and a tenth digit makes the part fail, so the value always fits in
  // a long. With whole false, "12x" gives 12; with whole true it gives nothing, and so does
  // "0123456789".
  std::size_t i = 0;
  while (i < part.size() && i < 9 && std::iswdigit(part[i])) ++i;
  if (i == 0 || (whole && i != part.size()) || (i < part.size() && std::iswdigit(part[i])))
    return std::nullopt;
  return std::stol(part.substr(0, i));
}

}  // namespace

// An unknown style gives the current time. A text ending in two separators gives no time. Pieces
// are split on the separator with empty pieces dropped, and any count other than three gives the
// current time. For example, the short-date text "24/5/3" gives 3 May 2024 at 00:00:01 local time.
std::optional<CTime> CGridCellDateTimeParse(const std::wstring& text, DWORD style) {
  const std::time_t now = Now();
  const wchar_t sep = style == DTS_TIMEFORMAT ? L':' : L'/';
  if (style != DTS_SHORTDATEFORMAT && style != DTS_LONGDATEFORMAT && style != DTS_TIMEFORMAT)
    return CTime(now);
  if (text.size() >= 2 && text[text.size() - 1] == sep && text[text.size() - 2] == sep)
    return std::nullopt;
  std::vector<std::wstring> parts;
  std::wstring current;
  for (wchar_t c : text) {
    if (c == sep) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  if (parts.size() != 3) return CTime(now);
  long v[3];
  for (int i = 0; i < 3; ++i) {
    // Every style except the long date needs each part to be only digits. The long date accepts
    // trailing text, so "2024/05/03 10:00" reads its last part as 3.
    const auto n = ReadNumber(parts[static_cast<std::size_t>(i)], style != DTS_LONGDATEFORMAT);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  std::tm tm{};
  if (style == DTS_TIMEFORMAT) {
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return std::nullopt;
    // A time keeps today's local date and replaces only the hour, minute and second.
    if (!localtime_r(&now, &tm)) return std::nullopt;
    tm.tm_hour = static_cast<int>(v[0]);
    tm.tm_min = static_cast<int>(v[1]);
    tm.tm_sec = static_cast<int>(v[2]);
  } else {
    const long year = style == DTS_SHORTDATEFORMAT ? 2000 + v[0] : v[0];
    // Days are checked only against 1..31, so mktime normalises impossible dates: 2023/02/31
    // becomes 3 March 2023.
    if (year < 1970 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31) return std::nullopt;
    tm.tm_year = static_cast<int>(year - 1900);
    tm.tm_mon = static_cast<int>(v[1] - 1);
    tm.tm_mday = static_cast<int>(v[2]);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 1;
  }
  // A value of -1 lets mktime decide whether daylight saving applies.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return CTime(t);
}

const CRuntimeClass CGridCellDateTime::runtimeClass = {
    "CGridCellDateTime", [] { return static_cast<CGridCellBase*>(new CGridCellDateTime); }};

// The default constructor sets only the time, leaving the style and text alone. The style
// constructor goes through Init.
CGridCellDateTime::CGridCellDateTime() : m_cTime(Now()) {}

CGridCellDateTime::CGridCellDateTime(DWORD dwStyle) {
  Init(dwStyle);
}

CGridCellDateTime::~CGridCellDateTime() = default;

// This copies the base cell's state (text included) plus the time and style.
CGridCellDateTime& CGridCellDateTime::operator=(const CGridCellDateTime& other) {
  if (this != &other) {
    CGridCell::operator=(other);
    m_cTime = other.m_cTime;
    m_dwStyle = other.m_dwStyle;
  }
  return *this;
}

// The style must be stored before SetTime, because SetTime uses it to choose the text format.
void CGridCellDateTime::Init(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  SetTime(CTime(Now()));
  SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The time is always stored. The text is rebuilt only for the three known styles, and TextChanged
// fires only when the rebuilt text differs.
void CGridCellDateTime::SetTime(CTime time) {
  m_cTime = time;
  const wchar_t* format = CellFormat(m_dwStyle);
  if (!format) return;
  const std::time_t t = static_cast<std::time_t>(time.GetTime());
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return;  // not a time the calendar can show: the text stays
  wchar_t buffer[128];
  const std::size_t n = std::wcsftime(buffer, 128, format, &tm);
  const std::wstring text(buffer, n);
  if (text == m_strText) return;
  m_strText = text;
  TextChanged();
}

// The ptime is read as local broken-down time, and fractional seconds are dropped. Special values
// and times mktime cannot convert leave the cell unchanged.
void CGridCellDateTime::SetTime(const boost::posix_time::ptime& time) {
  if (time.is_special()) return;
  const auto date = time.date();
  const auto tod = time.time_of_day();
  std::tm tm{};
  tm.tm_year = date.year() - 1900;
  tm.tm_mon = date.month() - 1;
  tm.tm_mday = date.day();
  tm.tm_hour = static_cast<int>(tod.hours());
  tm.tm_min = static_cast<int>(tod.minutes());
  tm.tm_sec = static_cast<int>(tod.seconds());
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t != static_cast<std::time_t>(-1)) SetTime(CTime(t));
}

// Text that fails to parse, or that parses to the current time, is ignored. A new time is stored
// with the text as given rather than reformatted, so "24/5/3" stays as typed. TextChanged fires
// only when that text differs from the old one.
void CGridCellDateTime::SetText(LPCTSTR text) {
  const std::wstring s = text ? text : L"";
  const std::optional<CTime> t = CGridCellDateTimeParse(s, m_dwStyle);
  if (!t || *t == m_cTime) return;
  m_cTime = *t;
  if (s == m_strText) return;
  m_strText = s;
  TextChanged();
}

CSize CGridCellDateTime::GetCellExtent(QPainter* pDC) {
  CSize size = CGridCell::GetCellExtent(pDC);
  size.cx += ScrollBarWidth();
  size.cy = std::max(size.cy, ScrollBarArrowHeight());
  return size;
}

bool CGridCellDateTime::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (!m_pGrid) return false;
  m_bEditing = true;
  // The picker takes its format from the separate dwCellStyle argument, not from the style
  // argument built here.
  m_pEditWnd = new CInPlaceDateTime(m_pGrid, rect, m_dwStyle | DTS_UPDOWN, nID, nRow, nCol,
                                    GetTextClr(), GetBackClr(), GetText(), m_dwStyle, nChar);
  return true;
}

void CGridCellDateTime::EndEdit() {
  // The picker ends only if it still exists. OnEndEdit then runs either way.
  if (auto* picker = dynamic_cast<CInPlaceDateTime*>(m_pEditWnd.data())) picker->EndEdit();
  OnEndEdit();
}

void CGridCellDateTime::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsEditable()) CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- the picker ----

namespace {
// This re-entry guard for EndEdit is shared by all pickers.
bool g_pickerEndEditRunning = false;  // UI thread only
// Keeping this record separate means a tap in a text editor never counts as the first tap of a
// double tap here, and the reverse.
PressRecord g_pickerLastPress;        // separate from the text editor's
}  // namespace

CInPlaceDateTime::CInPlaceDateTime(QWidget* pParent, CRect& rect, DWORD, UINT nID, int nRow,
                                   int nColumn, COLORREF, COLORREF, const std::wstring& sInitText,
                                   DWORD dwCellStyle, UINT nFirstChar)
    : QDateTimeEdit(nullptr),
      m_pGrid(dynamic_cast<CGridCtrl*>(pParent)),
      m_nRow(nRow),
      m_nCol(nColumn) {
  QWidget* host = m_pGrid ? m_pGrid->viewport() : pParent;
  if (!host) {
    m_bWindowGone = true;
    deleteLater();
    return;
  }
  setParent(host);
  setProperty("tabulonControlId", nID);
  setGeometry(rect.ToQRect());
  setFont(pParent->font());
  setCalendarPopup(false);
  // The picker can only show a valid time: a text that is none opens at the current time.
  m_cTime = CGridCellDateTimeParse(sInitText, dwCellStyle).value_or(CTime(Now()));
  const QString format = PickerFormat(dwCellStyle);
  if (!format.isEmpty()) setDisplayFormat(format);
  setDateTime(QDateTime::fromSecsSinceEpoch(m_cTime.GetTime()));
  show();
  setFocus(Qt::OtherFocusReason);
  // Mouse clicks, Enter and navigation keys in VK_PRIOR..VK_DOWN only open the picker. Any other
  // key is posted as a character press so it arrives after show() and focus have taken effect.
  if (nFirstChar != VK_LBUTTON && nFirstChar != VK_RETURN &&
      !(nFirstChar >= VK_PRIOR && nFirstChar <= VK_DOWN)) {
    QCoreApplication::postEvent(this, MakeCharPress(nFirstChar));
  }
}

CInPlaceDateTime::~CInPlaceDateTime() = default;

// When a left press counts as a second tap, a double-click event is posted and the press is
// swallowed; mouseDoubleClickEvent then ends editing. Tab and Backtab are handled as in the combo,
// so Qt does not use them to move focus.
bool CInPlaceDateTime::event(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton) {
      const QPoint g = m->globalPosition().toPoint();
      if (IsSecondTap(g_pickerLastPress, CPoint{g.x(), g.y()})) {
        QCoreApplication::postEvent(
            this, new QMouseEvent(QEvent::MouseButtonDblClick, m->position(), m->scenePosition(),
                                  m->globalPosition(), m->button(), m->buttons(), m->modifiers()));
        return true;
      }
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QDateTimeEdit::event(e);
}

void CInPlaceDateTime::keyPressEvent(QKeyEvent* e) {
  const UINT ch = CharCode(e);
  if (ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE) {
    // Escape keeps the picker's value: it ends editing like Enter.
    m_nLastChar = ch;
    FocusToGrid();
    return;
  }
  QDateTimeEdit::keyPressEvent(e);
}

// Focus lost to the picker's own popup does not end editing.
void CInPlaceDateTime::focusOutEvent(QFocusEvent* e) {
  QDateTimeEdit::focusOutEvent(e);
  if (e->reason() != Qt::PopupFocusReason) EndEdit();
}

void CInPlaceDateTime::mouseDoubleClickEvent(QMouseEvent*) {
  FocusToGrid();
}

void CInPlaceDateTime::FocusToGrid() {
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  EndEdit();
}

void CInPlaceDateTime::EndEdit() {
  if (g_pickerEndEditRunning) return;
  g_pickerEndEditRunning = true;
  // The text is read only while the widget still exists. A later call after the widget is gone
  // sends nothing and schedules no second deletion.
  const std::wstring text = m_bWindowGone ? std::wstring() : this->text().toStdWString();
  if (m_pGrid && !m_bWindowGone)
    SendEndLabelEdit(this, m_pGrid, m_pGrid->GetDlgCtrlID(), m_nRow, m_nCol, m_nLastChar, text);
  g_pickerEndEditRunning = false;
  if (!m_bWindowGone) {
    // The gone flag is set before hide(), so an EndEdit reached through the focus loss that hide()
    // causes does nothing.
    m_bWindowGone = true;
    hide();
    deleteLater();
  }
}
