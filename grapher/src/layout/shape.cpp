// Shape, TextShape and TextShapePosition: the frame, fill and text lines of chart elements, how a
// text box measures itself and how it paints.
#include "quarn/chart/shape.h"

#include <algorithm>

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

// The brush starts as a white fill; the pen gets no explicit setting here.
Shape::Shape(ChartCtrl& chart) : ChartBase(chart), pen_(chart), brush_(chart, RGB(255, 255, 255)) {}

Shape::~Shape() {
  Reset();
}

// A hidden or transparent shape paints neither frame nor fill, which lets transparent titles show
// only their text.
void Shape::Draw(Canvas& canvas, const CRect& rect) const {
  if (!visible_ || transparent_) return;
  canvas.Rectangle(rect, pen_, brush_);
}

void Shape::Reset() {
  pen_.Reset();
  brush_.Reset();
}

TextShape::TextShape(ChartCtrl& chart) : Shape(chart), font_(chart) {}
TextShape::~TextShape() = default;
void TextShape::BeginEditing() {}
void TextShape::OnEndEdit(const std::wstring&) {}

// Lines split at LF, CR is dropped and empty lines are not kept: L"A\r\n\r\nB" gives the two lines
// A and B.
void TextShape::SetText(const std::wstring& text) {
  lines_.clear();
  std::wstring line;
  for (const wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      if (!line.empty()) lines_.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines_.push_back(line);
}

// Lines are joined with CRLF and no trailing break, so blank lines do not survive SetText followed
// by GetText.
std::wstring TextShape::GetText() const {
  std::wstring text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += L"\r\n";
    text += lines_[i];
  }
  return text;
}

// Width is the widest line and height the sum of line heights: lines measuring 40x12 and 60x12
// give 60 + 2*kMarginX by 24 + 2*kMarginY.
void TextShape::CalcSize(Canvas& canvas) {
  SetWidth(0);
  SetHeight(0);
  if (!IsVisible() || lines_.empty()) return;
  int width = 0;
  int height = 0;
  for (const auto& line : lines_) {
    const CSize size = canvas.GetTextExtent(line, font_);
    width = std::max(width, size.cx);
    height += size.cy;
  }
  // An unmeasurable text (no backend) gets no margins either, so it takes no room.
  if (width > 0 && height > 0) {
    width += 2 * kMarginX;
    height += 2 * kMarginY;
  }
  SetWidth(width);
  SetHeight(height);
}

// Relies on the size from CalcSize, which must run first; the box's right and bottom are its last
// pixels, hence the minus one.
void TextShape::Draw(Canvas& canvas, int x, int y) {
  if (!IsVisible()) return;
  SetLeft(x);
  SetTop(y);
  CRect box(x, y, x + GetWidth() - 1, y + GetHeight() - 1);
  Shape::Draw(canvas, box);
  box.DeflateRect(kMarginX, kMarginY);
  canvas.Text(box, align_, lines_, font_);
}

TextShapePosition::~TextShapePosition() = default;

// Changing the flag repaints the chart at once.
void TextShapePosition::SetCustomPosition(bool on) {
  customPosition_ = on;
  GetChart().Invalidate(true);
}

}  // namespace Quarn::Chart
