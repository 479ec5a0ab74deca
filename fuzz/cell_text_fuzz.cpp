// Fuzz target: texts typed into the grid's number and date cells. The number keypad's own edits
// (sign, decimal point, exponent, at any caret position) run on the text before its checks and
// reads; date and time texts go through the cell's parse in each of its styles.
#include <tabulon/grid_cell_datetime.h>
#include <tabulon/grid_cell_numeric.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The keypad with its edit operations open to the target.
class Keypad : public CInPlaceCellNumber {
 public:
  using CInPlaceCellNumber::AppendDot;
  using CInPlaceCellNumber::AppendExp;
  using CInPlaceCellNumber::CInPlaceCellNumber;
  using CInPlaceCellNumber::SwitchSign;
};

std::vector<std::unique_ptr<Keypad>>* gKeypads;
volatile double sink;

void Abort(bool failed) {
  if (failed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  // Whole-number keypads over the full and a narrow range; double keypads with no limit on
  // decimals, two decimals, and the default eight within a range.
  gKeypads = new std::vector<std::unique_ptr<Keypad>>();
  gKeypads->push_back(std::make_unique<Keypad>(nullptr, 0, L"", 1, 0, 0, 0));
  gKeypads->push_back(std::make_unique<Keypad>(nullptr, 5, L"", 1, 0, 0, 0, -10, 10));
  gKeypads->push_back(
      std::make_unique<Keypad>(nullptr, 0.0, L"", 1, 0, 0, 0, -DBL_MAX, DBL_MAX, 0));
  gKeypads->push_back(
      std::make_unique<Keypad>(nullptr, 1.5, L"", 1, 0, 0, 0, -DBL_MAX, DBL_MAX, 2));
  gKeypads->push_back(std::make_unique<Keypad>(nullptr, 1.5, L"", 1, 0, 0, 0, -1e6, 1e6));
  return 0;
}

// Input: a byte picking the keypad, a byte with the number of edits (low three bits), one byte per
// edit (operation in the low two bits, caret position above), then the text in UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Keypad& keypad = *(*gKeypads)[data[0] % gKeypads->size()];
  std::size_t edits = data[1] & 7u;
  std::size_t at = 2;
  if (size < at + edits) edits = size - at;
  const uint8_t* ops = data + at;
  at += edits;
  const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + at),
                                          static_cast<qsizetype>(size - at));
  const std::wstring text = typed.toStdWString();

  // The texts as they arrive, before any keypad edit.
  const std::optional<double> whole = CInPlaceCellNumber::EvaluateIntExp(text);
  Abort(whole && (!std::isfinite(*whole) || *whole < INT_MIN || *whole > INT_MAX));
  sink = sink + CInPlaceCellNumber::StrToIntExp(text);
  for (const DWORD style : {DTS_SHORTDATEFORMAT, DTS_LONGDATEFORMAT, DTS_TIMEFORMAT, DTS_UPDOWN}) {
    const std::optional<CTime> t = CGridCellDateTimeParse(text, style);
    sink = sink + (t ? static_cast<double>(t->GetTime()) : 0.0);
  }

  keypad.SetText(text);
  for (std::size_t i = 0; i < edits; ++i) {
    keypad.Field()->setCursorPosition(ops[i] >> 2);
    switch (ops[i] & 3u) {
      case 0:
        keypad.SwitchSign();
        break;
      case 1:
        keypad.AppendDot();
        break;
      case 2:
        keypad.AppendExp();
        break;
      default:
        keypad.Field()->backspace();
        break;
    }
  }
  const bool ok = keypad.IsValueCheckOK();
  sink = sink + keypad.GetInt() + keypad.GetDouble() + (ok ? 1 : 0);
  return 0;
}
