#pragma once
// Shape: the box every chart element with a frame and a fill is (legend, walls, titles, markers);
// TextShape: a shape with text lines and a font.
// Only what the chart control and the series and cursor bases use is here so far; measuring,
// painting and editing come with the layout parts.
#include <string>
#include <vector>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Shape : public ChartBase {
 public:
  explicit Shape(ChartCtrl& chart);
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
  CRect GetRect() const { return CRect(left_, top_, left_ + width_, top_ + height_); }

  // The fill colour with a transparency in percent.
  void SetColor(COLORREF color, int transparency) { brush_.SetColor(color, transparency); }
  COLORREF GetColor() const { return brush_.GetColor(); }

  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }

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
  explicit TextShape(ChartCtrl& chart);
  ~TextShape() override;

  // Editable kinds open an in-place editor here and take the edited text in OnEndEdit.
  virtual void BeginEditing();
  virtual void OnEndEdit(const std::wstring& text);

  const std::vector<std::wstring>& GetLines() const { return lines_; }
  void SetLines(const std::vector<std::wstring>& lines) { lines_ = lines; }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }

 private:
  std::vector<std::wstring> lines_;
  ChartFont font_;
};

}  // namespace Quarn::Chart
