#pragma once
// XValueMarks: small marks along a 2D line (a shaft centreline) with the X value (time or speed)
// of the marked value written beside each.
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;
class Line2dSeries;

class GRAPHER_EXPORT XValueMarks {
 public:
  // 0 a round mark in the brush, 1 a round mark in the second brush, 2 a square in the second.
  enum ValueType : int { RoundMark = 0, HollowRoundMark = 1, SquareMark = 2 };

  explicit XValueMarks(Line2dSeries& series);
  XValueMarks(const XValueMarks&) = default;
  virtual ~XValueMarks();

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color) { color_ = color; }
  // About how many marks along the series; 0 draws none.
  unsigned int GetMarkCount() const { return markCount_; }
  void SetMarkCount(unsigned int count) { markCount_ = count; }
  ChartPen& GetPen() { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  ChartFont& GetFont() { return font_; }
  Line2dSeries& GetSeries() const { return *series_; }

  void OnDraw(Canvas& canvas);

 private:
  unsigned int CalcIndexInterval() const;
  void DrawMark(Canvas& canvas, unsigned int index);
  void DrawPoint(Canvas& canvas, CPoint p, ValueType type);
  void DrawLabel(Canvas& canvas, CPoint p, double x);

  bool visible_ = false;
  COLORREF color_ = 0;
  unsigned int markCount_ = 10;
  ChartPen pen_;
  ChartBrush brush_;
  ChartBrush brush2_;
  ChartFont font_;
  Line2dSeries* series_;
};

}  // namespace Quarn::Chart
