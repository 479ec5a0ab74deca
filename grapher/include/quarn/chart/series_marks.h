#pragma once
// SeriesMarks: the value marks a series can write at its points, each a number in a box (with an
// arrow up from the point, or, for bars, sitting on the bar).
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;
class Series;

class GRAPHER_EXPORT SeriesMarks : public ChartBase {
 public:
  SeriesMarks(ChartCtrl& chart, Series& series);
  SeriesMarks(const SeriesMarks&) = default;
  ~SeriesMarks() override;

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsShowZero() const { return showZero_; }
  void SetShowZero(bool show) { showZero_ = show; }
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color) { color_ = color; }
  // The text takes the series' colour (or the value's, when the series colours each point).
  bool IsFontSeriesColor() const { return fontSeriesColor_; }
  void SetFontSeriesColor(bool on) { fontSeriesColor_ = on; }
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }
  ChartPen& GetArrow() { return arrow_; }
  const ChartPen& GetArrow() const { return arrow_; }
  // Pixels between the point and the box.
  int GetArrowLength() const { return arrowLength_; }
  void SetArrowLength(int length) { arrowLength_ = length; }
  // Values step base, step base + step points, ... carry a mark. Steps below 1 count as 1, so a
  // loop over the marks always moves on.
  int GetStepBase() const { return stepBase_; }
  void SetStepBase(int base) { stepBase_ = base; }
  int GetStepPoints() const { return stepPoints_; }
  void SetStepPoints(int step) { stepPoints_ = step < 1 ? 1 : step; }
  Series& GetSeries() const { return *series_; }

  // The mark of value index above point p, joined to it by the arrow.
  void DrawItem(Canvas& canvas, int index, CPoint p);
  // The mark of a bar: the box at (p.x + dx, p.y + dy) in brush, the font fontHeight high for this
  // call; a value of 0 only with show zero.
  void DrawItem(Canvas& canvas, int index, CPoint p, int fontHeight, int dx, int dy,
                const ChartBrush& brush);

 private:
  COLORREF TextColor(int index) const;

  bool showZero_ = false;
  bool visible_ = false;
  COLORREF color_ = 0;
  bool fontSeriesColor_ = false;
  ChartPen pen_;
  ChartBrush brush_;
  ChartFont font_;
  ChartPen arrow_;
  int arrowLength_ = 20;
  Series* series_;
  int stepBase_ = 0;
  int stepPoints_ = 1;
};

}  // namespace Quarn::Chart
