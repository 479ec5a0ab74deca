// The integer and double cells and the numeric keypad.
#include "tabulon/grid_cell_numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "keys.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"
#include "tabulon/inplace_edit.h"

using namespace Quarn::Grid;
using namespace Quarn::Grid::detail;

namespace {

// The leading number of a text as atof reads it, always with a '.' decimal point.
double ReadDouble(const std::wstring& text) {
  std::string s;
  // Non-ASCII characters become '?', which stops the number. The leading '+' is skipped because
  // from_chars does not accept it. For example, " +1.5e3x" gives 1500, while "abc" gives 0.
  for (wchar_t c : text) s += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double value = 0;
  const auto result =
      std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
  return result.ec == std::errc() ? value : 0.0;
}

// The leading whole number of a text (optional sign and digits), saturated to the int range.
long long ReadInt(const std::wstring& text) {
  // Each step is capped at 2^40, so the long long never overflows; callers clamp the result
  // further. For example, "-12ab" gives -12, and a text of only spaces gives 0.
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long v = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    v = std::min<long long>(v * 10 + (text[i] - L'0'), 1LL << 40);
  }
  return negative ? -v : v;
}

// Trailing zeros go first, then trailing dots. For example, "1.500" becomes "1.5", and "2.000"
// becomes "2".
std::wstring TrimZeros(std::wstring s) {
  while (!s.empty() && s.back() == L'0') s.pop_back();
  while (!s.empty() && s.back() == L'.') s.pop_back();
  return s;
}

// The value is written in fixed notation with exactly the given decimals; for example, 2.5 with 3
// decimals gives "2.500". If the conversion fails, the result is "0".
std::wstring FormatFixed(double value, int decimals) {
  char buffer[400];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::wstring(buffer, r.ptr) : std::wstring(L"0");
}

// Each id is also the button's index in m_keys, counted from kIdDigit0.
struct KeyLayout {
  UINT id;
  const char* text;
  int x, y, w, h;  // dialog units
};

// These are 21 keys: a top row of five editing keys, then four rows of four, with the digits on
// the left and the commands in the right column.
constexpr KeyLayout kLayout[] = {
    {kIdExp, "Exp", 3, 77, 56, 44},          {kIdDel, "Del", 61, 77, 48, 44},
    {kIdLeft, "\u2190", 110, 77, 44, 44},    {kIdRight, "\u2192", 154, 77, 44, 44},
    {kIdBack, "Back", 198, 77, 65, 44},      {kIdDigit0 + 7, "7", 3, 122, 65, 44},
    {kIdDigit0 + 8, "8", 68, 122, 65, 44},   {kIdDigit0 + 9, "9", 133, 122, 65, 44},
    {kIdHome, "Home", 198, 122, 65, 44},     {kIdDigit0 + 4, "4", 3, 166, 65, 44},
    {kIdDigit0 + 5, "5", 68, 166, 65, 44},   {kIdDigit0 + 6, "6", 133, 166, 65, 44},
    {kIdEnd, "End", 198, 166, 65, 44},       {kIdDigit0 + 1, "1", 3, 210, 65, 44},
    {kIdDigit0 + 2, "2", 68, 210, 65, 44},   {kIdDigit0 + 3, "3", 133, 210, 65, 44},
    {kIdCancel, "Cancel", 198, 210, 65, 44}, {kIdDigit0, "0", 3, 254, 65, 44},
    {kIdDot, ".", 68, 254, 65, 44},          {kIdSign, "+/-", 133, 254, 65, 44},
    {kIdEnter, "Enter", 198, 254, 65, 44},
};

// Dialog units to pixels for the dialog font's base units (6 x 13 pixels at 96 DPI).
QRect DialogRect(int x, int y, int w, int h) {
  // Integer division truncates the result. For example, a key 65 wide and 44 tall becomes 97 by 71
  // pixels.
  return QRect(x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8);
}

// Activation sets this flag and the first deactivation clears it, so one deactivation ends editing
// only once.
bool g_keypadActive = true;  // process-wide activation flag, UI thread only

}  // namespace

// ---- cells ----

const CRuntimeClass CGridCellInteger::runtimeClass = {
    "CGridCellInteger", [] { return static_cast<CGridCellBase*>(new CGridCellInteger); }};
const CRuntimeClass CGridCellDouble::runtimeClass = {
    "CGridCellDouble", [] { return static_cast<CGridCellBase*>(new CGridCellDouble); }};

namespace {

// The editor's alignment follows the cell's format: right if DT_RIGHT is set, else centred if
// DT_CENTER is set, else left. This always reports success.
bool OpenTextEditor(CGridCell& cell, CGridCtrl* grid, int nRow, int nCol, CRect rect, UINT nID,
                    UINT nChar, QPointer<QWidget>& editWnd, bool& editing) {
  const DWORD format = cell.GetFormat();
  const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
  editWnd = new CInPlaceEdit(grid, rect, style, nID, nRow, nCol, cell.GetText(), nChar);
  editing = true;
  return true;
}

}  // namespace

bool CGridCellInteger::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (!m_pGrid) return false;
  // Without a ready touch digitizer, the ordinary text editor opens instead of the keypad.
  if (!GetTouchInput().DigitizerReady()) {
    return OpenTextEditor(*this, m_pGrid, nRow, nCol, rect, nID, nChar, m_pEditWnd, m_bEditing);
  }
  // The cell's text is read as a whole number and clamped to int, so "12.7" gives 12. A digit as
  // the first key replaces this value in the keypad's field.
  const int value = static_cast<int>(std::clamp<long long>(ReadInt(GetText()), INT_MIN, INT_MAX));
  auto* pad = new CInPlaceCellNumber(m_pGrid, value, std::wstring(), nID, nRow, nCol, nChar);
  m_bEditing = true;
  m_pEditWnd = pad;
  pad->ShowInput();
  return true;
}

bool CGridCellDouble::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar) {
  if (!m_pGrid) return false;
  if (!GetTouchInput().DigitizerReady()) {
    return OpenTextEditor(*this, m_pGrid, nRow, nCol, rect, nID, nChar, m_pEditWnd, m_bEditing);
  }
  // The leading number of the text is shown with up to 8 decimals, and the whole double range is
  // accepted.
  auto* pad = new CInPlaceCellNumber(m_pGrid, ReadDouble(GetText()), std::wstring(), nID, nRow,
                                     nCol, nChar, -DBL_MAX, DBL_MAX, 8);
  m_bEditing = true;
  m_pEditWnd = pad;
  pad->ShowInput();
  return true;
}

namespace {

// The cell's pointer is cleared before the editor ends, so a call back into the cell's EndEdit
// finds no editor and does not end it twice.
void EndEditor(QPointer<QWidget>& editWnd) {
  QPointer<QWidget> wnd = editWnd;
  editWnd = nullptr;
  if (auto* pad = dynamic_cast<CInPlaceCellNumber*>(wnd.data()))
    pad->EndEdit();
  else if (auto* edit = dynamic_cast<CInPlaceEdit*>(wnd.data()))
    edit->EndEdit();
}

}  // namespace

void CGridCellInteger::EndEdit() {
  EndEditor(m_pEditWnd);
  CGridCell::EndEdit();
}

void CGridCellDouble::EndEdit() {
  EndEditor(m_pEditWnd);
  CGridCell::EndEdit();
}

void CGridCellInteger::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsEditable() && nChar != VK_SHIFT && nChar != VK_CONTROL)
    CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCellDouble::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsEditable() && nChar != VK_SHIFT && nChar != VK_CONTROL)
    CGridCell::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- keypad ----

CInPlaceCellNumber::CInPlaceCellNumber(QWidget* pParent, int value, const std::wstring&, UINT nID,
                                       int nRow, int nColumn, UINT nFirstChar, int minimum,
                                       int maximum)
    : QDialog(pParent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint) {
  // An integer keypad starts with the first digit typed, or else with the value in decimal.
  m_nValueType = kInteger;
  m_nDecimals = 12;
  m_dMin = minimum;
  m_dMax = maximum;
  m_sText = nFirstChar >= '0' && nFirstChar <= '9'
                ? std::wstring(1, static_cast<wchar_t>(nFirstChar))
                : std::to_wstring(value);
  Construct(pParent, nID, nRow, nColumn, nFirstChar);
}

CInPlaceCellNumber::CInPlaceCellNumber(QWidget* pParent, double value, const std::wstring&,
                                       UINT nID, int nRow, int nColumn, UINT nFirstChar,
                                       double minimum, double maximum, std::uint8_t decimals)
    : QDialog(pParent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint) {
  m_nValueType = kDouble;
  m_nDecimals = decimals;
  m_dMin = minimum;
  m_dMax = maximum;
  // Otherwise the value is shown fixed and trimmed. For example, 3.25 with 8 decimals gives
  // "3.25000000", which trims to "3.25".
  if (nFirstChar >= '0' && nFirstChar <= '9') {
    m_sText = std::wstring(1, static_cast<wchar_t>(nFirstChar));
  } else {
    m_sText = FormatFixed(value, decimals);
    if (decimals != 0) m_sText = TrimZeros(m_sText);
  }
  Construct(pParent, nID, nRow, nColumn, nFirstChar);
}

// The cell's text at the start is kept for Escape to restore. The dialog is not deleted on close,
// because the close event is turned into Cancel.
void CInPlaceCellNumber::Construct(QWidget* pParent, UINT nID, int nRow, int nColumn,
                                   UINT nFirstChar) {
  m_pGrid = dynamic_cast<CGridCtrl*>(pParent);
  m_nRow = nRow;
  m_nColumn = nColumn;
  m_nFirstChar = nFirstChar;
  setProperty("tabulonControlId", nID);
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (m_pGrid) {
    m_pCell = m_pGrid->GetCell(nRow, nColumn);
    if (m_pCell) m_sStartText = m_pCell->GetText();
  }
  OnInitDialog();
}

CInPlaceCellNumber::~CInPlaceCellNumber() = default;

QPushButton* CInPlaceCellNumber::Key(UINT id) const {
  // Ids outside kIdDigit0..kIdEnd give nullptr.
  return id >= kIdDigit0 && id <= kIdEnd ? m_keys[id - kIdDigit0] : nullptr;
}

void CInPlaceCellNumber::OnInitDialog() {
  setWindowTitle(QString());
  setFixedSize(DialogRect(0, 0, 267, 303).size());
  m_keyFont = QFont(QStringLiteral("Arial"));
  m_keyFont.setPixelSize(30);
  m_largeKeyFont = QFont(QStringLiteral("Arial"));
  m_largeKeyFont.setPixelSize(40);
  m_pTitle = new QLabel(QStringLiteral("Input Panel"), this);
  m_pTitle->setGeometry(DialogRect(3, 2, 260, 20));
  m_pStatic = new QLabel(this);
  m_pStatic->setGeometry(DialogRect(3, 23, 259, 20));
  m_pEdit = new QLineEdit(this);
  m_pEdit->setGeometry(DialogRect(3, 43, 260, 26));
  for (QWidget* w : {static_cast<QWidget*>(m_pTitle), static_cast<QWidget*>(m_pStatic),
                     static_cast<QWidget*>(m_pEdit)})
    w->setFont(m_keyFont);
  for (const KeyLayout& k : kLayout) {
    auto* b = new QPushButton(QString::fromUtf8(k.text), this);
    b->setGeometry(DialogRect(k.x, k.y, k.w, k.h));
    b->setFocusPolicy(Qt::NoFocus);
    // Ids at or above kIdEnter get the 30-pixel font; the others get the 40-pixel font.
    b->setFont(k.id >= kIdEnter ? m_keyFont : m_largeKeyFont);
    const UINT id = k.id;
    connect(b, &QPushButton::clicked, this, [this, id] { OnItemClicked(id); });
    m_keys[k.id - kIdDigit0] = b;
  }
  // An integer keypad hides the dot key and widens the 0 key over the dot's slot.
  if (m_nValueType == kInteger) {
    Key(kIdDot)->setEnabled(false);
    Key(kIdDot)->hide();
    QRect zero = Key(kIdDigit0)->geometry();
    zero.setRight(Key(kIdDot)->geometry().right());
    Key(kIdDigit0)->setGeometry(zero);
  } else {
    Key(kIdDot)->setEnabled(true);
    Key(kIdDot)->show();
  }
  // The filter lets PreTranslateKey see every key press in the field before QLineEdit handles it.
  // A first digit leaves the caret after it; any other first key selects all, so typing replaces
  // the value.
  m_pEdit->installEventFilter(this);
  m_pEdit->setText(QString::fromStdWString(m_sText));
  m_pEdit->setFocus(Qt::OtherFocusReason);
  if (m_nFirstChar >= '0' && m_nFirstChar <= '9')
    m_pEdit->end(false);
  else
    m_pEdit->selectAll();
}

void CInPlaceCellNumber::ShowInput() {
  show();
  activateWindow();
  m_pEdit->setFocus(Qt::OtherFocusReason);
  // Showing the dialog may select the field as a tab into it would; the first key decides.
  if (m_nFirstChar >= '0' && m_nFirstChar <= '9')
    m_pEdit->end(false);
  else
    m_pEdit->selectAll();
}

void CInPlaceCellNumber::SetText(const std::wstring& text) {
  SetFieldText(text, false);
}

void CInPlaceCellNumber::SetFieldText(const std::wstring& text, bool caretToEnd) {
  m_sText = text;
  if (m_pEdit) {
    m_pEdit->setText(QString::fromStdWString(text));
    if (caretToEnd) m_pEdit->end(false);
  }
}

// A text outside the int range, once evaluated, gives 0.
int CInPlaceCellNumber::GetInt() const {
  return StrToIntExp(m_pEdit ? m_pEdit->text().toStdWString() : m_sText);
}

double CInPlaceCellNumber::GetDouble() const {
  return ReadDouble(m_pEdit ? m_pEdit->text().toStdWString() : m_sText);
}

// Each button becomes a virtual key sent synchronously to the field. The event filter sees it
// first, so dot, sign, exponent, Enter and Cancel go through PreTranslateKey, while digits and
// navigation reach QLineEdit. Unknown ids are ignored.
void CInPlaceCellNumber::OnItemClicked(UINT id) {
  UINT vk;
  if (id >= kIdDigit0 && id <= kIdDigit0 + 9)
    vk = '0' + (id - kIdDigit0);
  else
    switch (id) {
      case kIdDot:
        vk = VK_DECIMAL;
        break;
      case kIdSign:
        vk = VK_SUBTRACT;
        break;
      case kIdLeft:
        vk = VK_LEFT;
        break;
      case kIdRight:
        vk = VK_RIGHT;
        break;
      case kIdEnter:
        vk = VK_RETURN;
        break;
      case kIdCancel:
        vk = VK_ESCAPE;
        break;
      case kIdBack:
        vk = VK_BACK;
        break;
      case kIdDel:
        vk = VK_DELETE;
        break;
      case kIdExp:
        vk = VK_F24;
        break;
      case kIdHome:
        vk = VK_HOME;
        break;
      case kIdEnd:
        vk = VK_END;
        break;
      default:
        return;
    }
  if (!m_pEdit) return;
  if (!m_pEdit->hasFocus()) m_pEdit->setFocus(Qt::OtherFocusReason);
  // The key goes to our own field only, never into the desktop's input queue.
  QPointer<QLineEdit> field = m_pEdit;
  std::unique_ptr<QKeyEvent> key(MakeKeyPress(vk));
  QCoreApplication::sendEvent(field, key.get());
}

bool CInPlaceCellNumber::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_pEdit && e->type() == QEvent::KeyPress) {
    if (PreTranslateKey(VirtualKey(static_cast<QKeyEvent*>(e)))) return true;
  }
  return QDialog::eventFilter(watched, e);
}

// Enter leaves only when the value passes the check; otherwise it is consumed and the keypad stays
// open. Escape marks the edit cancelled and restores the start text, so EndEdit sends nothing.
// Both + and - toggle the sign, and F13 posts a Backspace.
bool CInPlaceCellNumber::PreTranslateKey(UINT vk) {
  switch (vk) {
    case VK_RETURN:
      if (IsValueCheckOK()) FocusToGrid();
      return true;
    case VK_ESCAPE:
      m_bCancel = true;
      SetFieldText(m_sStartText, false);
      FocusToGrid();
      return true;
    case VK_ADD:
    case VK_SUBTRACT:
      SwitchSign();
      return true;
    case VK_DECIMAL:
      AppendDot();
      return true;
    case VK_F13:
      QCoreApplication::postEvent(m_pEdit, MakeKeyPress(VK_BACK));
      return true;
    case VK_F24:
      AppendExp();
      return true;
    default:
      return false;
  }
}

// The first 'e' is found, or else the first 'E'. The result is -1 when there is neither.
int CInPlaceCellNumber::ExpExisting(const std::wstring& text) {
  std::size_t p = text.find(L'e');
  if (p == std::wstring::npos) p = text.find(L'E');
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

CInPlaceCellNumber::SignType CInPlaceCellNumber::GetSignType(const std::wstring& text,
                                                             int position) {
  if (position < 0 || position >= static_cast<int>(text.size())) return kSignNone;
  const wchar_t c = text[static_cast<std::size_t>(position)];
  return c == L'+' ? kSignPlus : c == L'-' ? kSignMinus : kSignNone;
}

// The exponent is read after the marker and clamped to ±100000. For example, "1e+5" with the
// marker at 1 reads "+5" and gives 5.
int CInPlaceCellNumber::GetPower(const std::wstring& text, int position) {
  if (position < 0 || position >= static_cast<int>(text.size())) return 0;
  return static_cast<int>(std::clamp<long long>(
      ReadInt(text.substr(static_cast<std::size_t>(position) + 1)), -100000, 100000));
}

// This works only on doubles and allows only one dot. The dot goes in at the caret, replacing any
// selection. An empty field or a lone dot becomes "0.", and the caret moves to the end.
void CInPlaceCellNumber::AppendDot() {
  if (m_nValueType != kDouble) return;
  std::wstring text = m_pEdit->text().toStdWString();
  if (text.find(L'.') != std::wstring::npos) return;
  if (text.empty()) {
    text = L"0.";
  } else {
    m_pEdit->insert(QStringLiteral("."));
    text = m_pEdit->text().toStdWString();
    if (text == L".") text = L"0.";
  }
  SetFieldText(text, true);
}

// An exponent is inserted at the caret only when none exists yet. An empty field or a lone "e+"
// becomes "1e+". With an exponent already present, only the caret moves to the end.
void CInPlaceCellNumber::AppendExp() {
  std::wstring text = m_pEdit->text().toStdWString();
  if (ExpExisting(text) < 0) {
    if (text.empty()) {
      text = L"1e+";
    } else {
      m_pEdit->insert(QStringLiteral("e+"));
      text = m_pEdit->text().toStdWString();
      if (text == L"e+") text = L"1e+";
    }
  }
  SetFieldText(text, true);
}

// Without an exponent, the mantissa's sign toggles: "+5" becomes "-5", "-5" becomes "5", and "5"
// becomes "-5". With one, the exponent's sign toggles: "1e+3" becomes "1e-3" and back, and "1e3"
// becomes "1e-3".
void CInPlaceCellNumber::SwitchSign() {
  std::wstring text = m_pEdit->text().toStdWString();
  const std::wstring before = text;
  const int p = ExpExisting(text);
  if (p < 0) {
    switch (GetSignType(text, 0)) {
      case kSignPlus:
        text[0] = L'-';
        break;
      case kSignMinus:
        text.erase(0, 1);
        break;
      case kSignNone:
        text.insert(0, 1, L'-');
        break;
    }
  } else {
    const auto at = static_cast<std::size_t>(p) + 1;
    switch (GetSignType(text, p + 1)) {
      case kSignPlus:
        text[at] = L'-';
        break;
      case kSignMinus:
        text[at] = L'+';
        break;
      case kSignNone:
        text.insert(at, 1, L'-');
        break;
    }
  }
  if (text != before) SetFieldText(text, true);
}

// An empty text counts as 0. The mantissa is truncated, then scaled by ten to the exponent and
// truncated again: "12e+2" gives 1200, and "3e-1" gives 0. A result that is not finite or lies
// outside the int range gives no value.
std::optional<double> CInPlaceCellNumber::EvaluateIntExp(const std::wstring& text) {
  if (text.empty()) return 0.0;
  const int p = ExpExisting(text);
  double value = std::trunc(ReadDouble(p < 0 ? text : text.substr(0, static_cast<std::size_t>(p))));
  if (p >= 0) value = std::trunc(value * std::pow(10.0, GetPower(text, p)));
  if (!std::isfinite(value) || value < static_cast<double>(INT_MIN) ||
      value > static_cast<double>(INT_MAX)) {
    return std::nullopt;
  }
  return value;
}

int CInPlaceCellNumber::StrToIntExp(const std::wstring& text) {
  const std::optional<double> v = EvaluateIntExp(text);
  return v ? static_cast<int>(*v) : 0;
}

// An integer must evaluate inside m_dMin..m_dMax. A double must be finite and in range. After
// trailing zeros are trimmed, it must also have at most m_nDecimals digits after the dot: with 2
// decimals, "1.230" passes and "1.234" fails. With m_nDecimals of 0, the digit count is not
// checked.
bool CInPlaceCellNumber::IsValueCheckOK() const {
  const std::wstring text = m_pEdit ? m_pEdit->text().toStdWString() : m_sText;
  if (m_nValueType == kInteger) {
    const std::optional<double> v = EvaluateIntExp(text);
    return v && m_dMin <= *v && *v <= m_dMax;
  }
  const double x = ReadDouble(text);
  bool tooManyDecimals = false;
  if (m_nDecimals != 0) {
    const std::wstring copy = TrimZeros(text);
    const std::size_t dot = copy.find(L'.');
    if (dot != std::wstring::npos) tooManyDecimals = copy.size() - dot - 1 > m_nDecimals;
  }
  return std::isfinite(x) && m_dMin <= x && x <= m_dMax && !tooManyDecimals;
}

// The first deactivation after an activation ends editing. A close request is refused and handled
// as Cancel.
bool CInPlaceCellNumber::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    g_keypadActive = true;
  } else if (e->type() == QEvent::WindowDeactivate && g_keypadActive) {
    g_keypadActive = false;
    EndFromDeactivation();
  } else if (e->type() == QEvent::Close) {
    // The window's close button is Cancel.
    e->ignore();
    PreTranslateKey(VK_ESCAPE);
    return true;
  }
  return QDialog::event(e);
}

void CInPlaceCellNumber::FocusToGrid() {
  if (m_pGrid) {
    m_pGrid->activateWindow();
    m_pGrid->setFocus(Qt::OtherFocusReason);
  }
  // Giving the focus back ends editing once, whether or not the window system reports the
  // keypad's deactivation.
  EndFromDeactivation();
}

// m_pCell is cleared first, so a call that comes back through the cell returns at once. If the
// grid is missing, or now holds a different cell at that row and column, the keypad ends itself.
// Otherwise the cell ends it through EndEditor, and the QPointer protects the follow-up check in
// case the keypad is already gone.
void CInPlaceCellNumber::EndFromDeactivation() {
  CGridCellBase* cell = m_pCell;
  // A grid rebuilt while the keypad was open no longer holds the cell.
  if (!cell || !m_pGrid || m_pGrid->GetCell(m_nRow, m_nColumn) != cell) {
    m_pCell = nullptr;
    if (!cell) return;
    EndEdit();
    return;
  }
  m_pCell = nullptr;
  // The cell ends the keypad through its edit window; a keypad opened over a cell that does not
  // hold it ends itself.
  QPointer<CInPlaceCellNumber> self(this);
  cell->EndEdit();
  if (self && !m_bGone) EndEdit();
}

// Unless cancelled, the typed text is sent as GVN_ENDLABELEDIT, with the first key carried in
// lParam. The keypad is torn down in either case.
void CInPlaceCellNumber::EndEdit() {
  if (m_bGone) return;
  if (!m_bCancel && m_pGrid) {
    m_sText = m_pEdit->text().toStdWString();
    GV_DISPINFO info;
    info.hdr = NMHDR{this, m_pGrid->GetDlgCtrlID(), GVN_ENDLABELEDIT};
    info.item.row = m_nRow;
    info.item.col = m_nColumn;
    info.item.mask = GVIF_TEXT | GVIF_PARAM;
    info.item.lParam = static_cast<LPARAM>(m_nFirstChar);
    info.item.strText = m_sText;
    SendNotify(m_pGrid, &info);
  }
  OnDestroy();
}

// This runs once. Deletion is deferred, then the cell is redrawn and the grid takes focus again.
void CInPlaceCellNumber::OnDestroy() {
  if (m_bGone) return;
  m_bGone = true;
  m_pCell = nullptr;
  hide();
  deleteLater();
  if (m_pGrid) {
    m_pGrid->RedrawCell(m_nRow, m_nColumn);
    m_pGrid->setFocus(Qt::OtherFocusReason);
  }
}
