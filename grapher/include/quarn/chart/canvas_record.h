#pragma once
// The log of a recording canvas: every drawing call with its arguments, so that axes, series and
// cursors can be checked as data instead of pixels.
#include <grapher_export.h>

#include <quarn/chart/geometry.h>

#include <optional>
#include <string>
#include <vector>

namespace Quarn::Chart {

// A pen or brush as it was when the call was made.
struct RecordedPen {
  ARGB argb = 0;
  float width = 0.0f;
  int style = 0;
  bool visible = true;
  friend bool operator==(const RecordedPen&, const RecordedPen&) = default;
};
struct RecordedBrush {
  ARGB argb = 0;
  int style = 0;
  bool visible = true;
  bool gradient = false;  // the brush's gradient was visible
  friend bool operator==(const RecordedBrush&, const RecordedBrush&) = default;
};
struct RecordedFont {
  std::wstring face;
  int height = 0;  // points
  int angle = 0;
  int weight = 0;
  ARGB argb = 0;
  friend bool operator==(const RecordedFont&, const RecordedFont&) = default;
};

struct GRAPHER_EXPORT DrawCall {
  // The Canvas operation: "Line", "Polyline", "Rectangle", "Text", "OpenClipBox"...
  std::string op;
  // Integer arguments in call order, after the overloads are brought to one form: points as
  // x, y pairs; rectangles as left, top, right, bottom; then kinds, alignments and flags.
  std::vector<int> args;
  // Plain colours as the call took them (COLORREF, or ARGB per point of a multi-coloured line).
  std::vector<std::uint32_t> colors;
  std::optional<RecordedPen> pen;
  std::optional<RecordedBrush> brush;
  std::optional<RecordedFont> font;
  // Text of the call; several lines are joined with '\n'.
  std::wstring text;

  // One line: op, the integer arguments, colours in hexadecimal, pen, brush, font and the text
  // (UTF-8), for readable test failures.
  std::string ToString() const;
};

class GRAPHER_EXPORT CanvasRecord {
 public:
  const std::vector<DrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  void Append(DrawCall call) { calls_.push_back(std::move(call)); }
  // The calls of one operation, in order.
  std::vector<DrawCall> Calls(const std::string& op) const;
  // ToString of every call, one per line.
  std::string Dump() const;

 private:
  std::vector<DrawCall> calls_;
};

}  // namespace Quarn::Chart
