// CanvasRecord: selection and readable text of the recorded drawing calls.
#include "quarn/chart/canvas_record.h"

#include <QString>

#include <cstdio>

namespace Quarn::Chart {

namespace {

// Formats value as eight lowercase hex digits, zero-padded, so 0xFF0000 gives "00ff0000"; the
// 16-byte buffer holds the eight digits and the terminator.
std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", value);
  return buffer;
}

}  // namespace

// Builds op with its integer args in parentheses, such as "Line(1,2,3,4)", then appends each
// colour, the pen, the brush, the font and the quoted text, each only when present, so an entry
// with no args reads "op()".
std::string DrawCall::ToString() const {
  std::string out = op + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(args[i]);
  }
  out += ')';
  for (std::uint32_t c : colors) out += " #" + Hex(c);
  if (pen) {
    char buffer[32];
    // %g drops trailing zeros, so a width of 2.0 prints as "w2" and 1.5 as "w1.5".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(pen->width));
    out += " pen=" + Hex(pen->argb) + "/w" + buffer + "/s" + std::to_string(pen->style) +
           (pen->visible ? "" : "/hidden");
  }
  if (brush) {
    out += " brush=" + Hex(brush->argb) + "/s" + std::to_string(brush->style) +
           (brush->visible ? "" : "/hidden") + (brush->gradient ? "/gradient" : "");
  }
  if (font) {
    // Wide strings pass through QString to reach the narrow output string.
    out += " font=" + QString::fromStdWString(font->face).toStdString() + "/" +
           std::to_string(font->height) + "pt/a" + std::to_string(font->angle) + "/w" +
           std::to_string(font->weight) + "/" + Hex(font->argb);
  }
  if (!text.empty()) out += " \"" + QString::fromStdWString(text).toStdString() + "\"";
  return out;
}

// Returns copies of the calls whose op matches exactly, in recorded order, and an empty vector
// when none match.
std::vector<DrawCall> CanvasRecord::Calls(const std::string& op) const {
  std::vector<DrawCall> out;
  for (const DrawCall& call : calls_) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

// Returns one line per call, each ending in a newline, or an empty string when nothing was
// recorded.
std::string CanvasRecord::Dump() const {
  std::string out;
  for (const DrawCall& call : calls_) out += call.ToString() + "\n";
  return out;
}

}  // namespace Quarn::Chart
