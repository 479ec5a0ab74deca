#pragma once
// ColorAxis: a colour bar showing a colour map beside the plot.
#include "quarn/chart/axis.h"
#include "quarn/chart/color_map.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT ColorAxis : public Axis {
 public:
  // An axis of the chart's standard set: resolution 1, the theme's text colour, one decimal.
  ColorAxis(ChartCtrl& chart, bool horizontal, bool secondary);
  ~ColorAxis() override;

  // The range is the user's: nothing is computed.
  void CalcResolution() override {}
  bool IsVisibleOnChart() const override { return IsVisible(); }
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) override;
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) override;
  void OnDraw(Canvas& canvas) override;
  void OnDoubleClick(CPoint point) override;

  const ColorMap& GetColorMap() const { return map_; }
  ColorMap& GetColorMap() { return map_; }
  void SetColorMap(const ColorMap& map) { map_ = map; }
  int GetBarWidth() const { return barWidth_; }
  void SetBarWidth(int pixels) { barWidth_ = pixels; }

  // The values of the four labels (minimum, maximum, one third, two thirds). On a logarithmic
  // axis over positive values the thirds are the values at those pixels.
  static void LabelValues(double minimum, double maximum, bool logarithmic, double values[4]);

 protected:
  void DrawTitle(Canvas& canvas);

 private:
  int barWidth_ = 20;
  ColorMap map_;
};

}  // namespace Quarn::Chart
