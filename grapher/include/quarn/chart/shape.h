#pragma once
// Shape: the box every chart element with a frame and a fill is (panel, walls, legend, titles,
// markers); TextShape: a shape with text lines that sizes itself to them; TextShapePosition: a
// text shape that may also be placed freely.
#include <string>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Shape : public ChartBase {
 public:
  explicit Shape(ChartCtrl& chart);
  Shape(const Shape& other) = default;
  Shape& operator=(const Shape& other) = default;
  // Pens and brushes go back to their defaults before the members go.
  ~Shape() override;

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsTransparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  int GetTop() const { return top_; }
  int GetLeft() const { return left_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetTop(int top) { top_ = top; }
  void SetLeft(int left) { left_ = left; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }
  int GetRight() const { return left_ + width_; }
  // No check: a right edge left of the left edge gives a negative width.
  void SetRight(int right) { width_ = right - left_; }
  int GetBottom() const { return top_ + height_; }
  // Only a bottom below the top changes the height.
  void SetBottom(int bottom) {
    if (bottom > top_) height_ = bottom - top_;
  }
  CRect GetRect() const { return CRect(left_, top_, left_ + width_, top_ + height_); }

  // The fill colour with a transparency in percent.
  void SetColor(COLORREF color, int transparency = 0) { brush_.SetColor(color, transparency); }
  COLORREF GetColor() const { return brush_.GetColor(); }
  void SetPenColor(COLORREF color, int transparency = 0) { pen_.SetColor(color, transparency); }
  COLORREF GetPenColor() const { return pen_.GetColor(); }
  void SetPenARGB(ARGB argb) { pen_.SetARGB(argb); }
  ARGB GetPenARGB() const { return pen_.GetARGB(); }

  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }
  Gradient& GetGradient() { return brush_.GetGradient(); }
  const Gradient& GetGradient() const { return brush_.GetGradient(); }

  // Frames and fills `rect` unless the shape is hidden or transparent.
  void Draw(Canvas& canvas, const CRect& rect) const;
  // Pen and brush back to their defaults; geometry and flags stay.
  void Reset();

 private:
  bool visible_ = true;
  int top_ = 0;
  int left_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  ChartPen pen_;
  ChartBrush brush_;
};

class GRAPHER_EXPORT TextShape : public Shape {
 public:
  // Space between the box and its text, on each side.
  static constexpr int kMarginX = 4;
  static constexpr int kMarginY = 4;

  explicit TextShape(ChartCtrl& chart);
  TextShape(const TextShape& other) = default;
  TextShape& operator=(const TextShape& other) = default;
  ~TextShape() override;

  // Editable kinds open an in-place editor here and take the edited text in OnEndEdit.
  virtual void BeginEditing();
  virtual void OnEndEdit(const std::wstring& text);

  // Carriage returns are dropped, the rest is split at line feeds, empty lines are left out.
  void SetText(const std::wstring& text);
  // The lines joined with "\r\n".
  std::wstring GetText() const;
  const std::vector<std::wstring>& GetLines() const { return lines_; }
  std::vector<std::wstring>& GetLines() { return lines_; }
  void SetLines(const std::vector<std::wstring>& lines) { lines_ = lines; }
  unsigned GetLinesCount() const { return static_cast<unsigned>(lines_.size()); }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }
  Canvas::TextAlignment GetTextAlign() const { return align_; }
  void SetTextAlign(Canvas::TextAlignment align) { align_ = align; }
  bool IsAutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  bool IsClipText() const { return clipText_; }
  void SetClipText(bool on) { clipText_ = on; }

  // Places the box at (x, y) and paints it with its text.
  void Draw(Canvas& canvas, int x, int y);

 protected:
  // Width and height from the lines in the font, margins included; 0 x 0 when hidden or empty.
  void CalcSize(Canvas& canvas);

 private:
  bool autoSize_ = true;
  bool clipText_ = false;
  std::vector<std::wstring> lines_;
  Canvas::TextAlignment align_ = Canvas::AlignCenter;
  ChartFont font_;
};

class GRAPHER_EXPORT TextShapePosition : public TextShape {
 public:
  explicit TextShapePosition(ChartCtrl& chart) : TextShape(chart) {}
  TextShapePosition(const TextShapePosition& other) = default;
  TextShapePosition& operator=(const TextShapePosition& other) = default;
  ~TextShapePosition() override;

  bool IsCustomPosition() const { return customPosition_; }
  // Repaints the whole chart: the layout changes.
  void SetCustomPosition(bool on);

 private:
  bool customPosition_ = false;
};

}  // namespace Quarn::Chart
