// Translation between Qt key events and virtual keys.
#include "keys.h"

namespace Quarn::Grid::detail {
namespace {

// Pairs one Qt key code with one virtual key.
struct KeyPair {
  int qt;
  UINT vk;
};

// The table is searched in order, so the first match wins in both directions. Tab and Backtab both
// give VK_TAB, and Return and Enter both give VK_RETURN. Going back, VK_TAB gives Key_Tab and
// VK_RETURN gives Key_Return.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},     {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_F2, VK_F2},           {Qt::Key_F13, VK_F13},       {Qt::Key_F24, VK_F24},
};

}  // namespace

// The keypad keys +, - and . or , map to VK_ADD, VK_SUBTRACT and VK_DECIMAL only when
// KeypadModifier is set. Otherwise + and - fall through to 0. Digits and letters are returned as
// their Qt codes, which equal the uppercase ASCII codes; for example Key_A gives 'A'.
UINT VirtualKey(const QKeyEvent* e) {
  const int key = e->key();
  if (e->modifiers() & Qt::KeypadModifier) {
    if (key == Qt::Key_Plus) return VK_ADD;
    if (key == Qt::Key_Minus) return VK_SUBTRACT;
    if (key == Qt::Key_Period || key == Qt::Key_Comma) return VK_DECIMAL;
  }
  for (const KeyPair& k : kKeys) {
    if (k.qt == key) return k.vk;
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return static_cast<UINT>(key);
  }
  return 0;
}

// Backspace, Tab, Return and Escape are reported whatever the modifiers. Any other key reports the
// first code point of its text, but only without Ctrl or Alt and only when it is printable. Codes
// below 0x20 and 0x7F give 0. Example: a key with text "é" gives 0xE9.
UINT CharCode(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    default:
      break;
  }
  const QString text = e->text();
  if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return 0;
  const char32_t c = text.toUcs4().value(0);
  return c >= 0x20 && c != 0x7F ? static_cast<UINT>(c) : 0;
}

// The four keypad and control cases come first. The rest use the reverse table lookup, which gives
// a key but no text. Digits and uppercase letters get both key and text. Backspace carries no
// text, and a virtual key found nowhere yields key 0 with empty text.
QKeyEvent* MakeKeyPress(UINT vk, Qt::KeyboardModifiers mods) {
  int key = 0;
  QString text;
  switch (vk) {
    case VK_ADD:
      key = Qt::Key_Plus;
      text = QStringLiteral("+");
      mods |= Qt::KeypadModifier;
      break;
    case VK_SUBTRACT:
      key = Qt::Key_Minus;
      text = QStringLiteral("-");
      mods |= Qt::KeypadModifier;
      break;
    case VK_DECIMAL:
      key = Qt::Key_Period;
      text = QStringLiteral(".");
      mods |= Qt::KeypadModifier;
      break;
    case VK_BACK:
      key = Qt::Key_Backspace;
      break;
    case VK_TAB:
      key = Qt::Key_Tab;
      text = QStringLiteral("\t");
      break;
    case VK_RETURN:
      key = Qt::Key_Return;
      text = QStringLiteral("\r");
      break;
    case VK_ESCAPE:
      key = Qt::Key_Escape;
      text = QString(QChar(27));
      break;
    case VK_SPACE:
      key = Qt::Key_Space;
      text = QStringLiteral(" ");
      break;
    default:
      for (const KeyPair& k : kKeys) {
        if (k.vk == vk) {
          key = k.qt;
          break;
        }
      }
      if (key == 0 && ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
        key = static_cast<int>(vk);
        text = QString(QChar(static_cast<char16_t>(vk)));
      }
  }
  return new QKeyEvent(QEvent::KeyPress, key, mods, text);
}

// The four control characters are sent as their keys. Any other character becomes the event's
// text. For ASCII, the key is the uppercase code; for example 'a' gives Key_A with text "a". Other
// characters get Key_unknown.
QKeyEvent* MakeCharPress(UINT ch) {
  switch (ch) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return MakeKeyPress(ch);
    default:
      break;
  }
  const char32_t c = ch;
  const QString text = QString::fromUcs4(&c, 1);
  int key = Qt::Key_unknown;
  if (ch < 0x80) key = QChar(static_cast<char16_t>(ch)).toUpper().unicode();
  return new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
}

}  // namespace Quarn::Grid::detail
