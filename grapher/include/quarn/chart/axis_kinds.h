#pragma once
// The axis kinds: LeftAxis (range windowed by the bottom axis, separate bands per series),
// DepthAxis (the slanted Z axis of 3D charts) and ColorAxis (a colour bar showing a colour map).
#include "quarn/chart/axis.h"
#include "quarn/chart/color_map.h"

namespace Quarn::Chart {

class CustomSeriesList;
class ValueList;

class GRAPHER_EXPORT LeftAxis : public Axis {
 public:
  LeftAxis(ChartCtrl& chart, Axes* axes);
  ~LeftAxis() override;

  // The automatic range from what the series show inside the bottom axis' window, then the bands.
  void CalcResolution() override;
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) override;
  void OnDraw(Canvas& canvas) override;

  // Lowers lo and raises hi by the Y values of the points whose X lies in a..b (interpolated at
  // the window's edges); automatic flags of this axis choose which end an evenly spaced list feeds.
  void FindYRangeByXRange(const ValueList& x, const ValueList& y, double a, double b, double& lo,
                          double& hi) const;

  bool IsSeparate() const { return separate_; }
  // Switching off binds every registered series back to the chart's left axis.
  void SetSeparate(bool separate);
  const std::vector<boost::shared_ptr<Axis>>& GetSeparateAxes() const { return bands_; }
  // The band that holds the point's y, else this axis.
  Axis* GetSubAxis(CPoint point);
  const Axis* GetSubAxis(CPoint point) const;

  // The bottom-axis window; 0 means no bound.
  double GetXMin() const { return xMin_; }
  void SetXMin(double x) { xMin_ = x; }
  double GetXMax() const { return xMax_; }
  void SetXMax(double x) { xMax_ = x; }
  bool IsXMinEnabled() const { return xMin_ != 0.0; }
  bool IsXMaxEnabled() const { return xMax_ != 0.0; }

 private:
  void CalcBands();

  bool separate_ = false;
  std::vector<boost::shared_ptr<Axis>> bands_;
  double xMin_ = 0.0;
  double xMax_ = 0.0;
};

class GRAPHER_EXPORT DepthAxis : public Axis {
 public:
  DepthAxis(ChartCtrl& chart, Axes* axes, bool secondary);
  ~DepthAxis() override;

  void CalcResolution() override;
  void CalcTickIncrement() override;
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) override;
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) override;
  void OnDraw(Canvas& canvas) override;
  virtual void DrawAxis(Canvas& canvas);
  virtual void DrawTick(Canvas& canvas, CPoint p);
  virtual void DrawGrid(Canvas& canvas, CPoint p);
  virtual void DrawLabel(Canvas& canvas, CPoint p, const std::wstring& text);
  using Axis::DrawAxis;
  using Axis::DrawGrid;
  using Axis::DrawLabel;
  using Axis::DrawTick;

  // The pixel offset of z from the edge's start, and its components.
  CPoint ValueToOffset(double z) const;
  int ValueToOffsetX(double z) const { return ValueToOffset(z).x; }
  int ValueToOffsetY(double z) const { return ValueToOffset(z).y; }
  // The point on the edge.
  CPoint ValueToAxis(double z) const;
  // The value at the point's height on the edge.
  double ScreenToValue(CPoint point) const;
  using Axis::ScreenToValue;
  CPoint GetPosTitle(Canvas& canvas) const;
  using Axis::GetPosTitle;

  double GetYResolution() const { return yResolution_; }
  int GetYStartPixel() const { return yStart_; }
  int GetYEndPixel() const { return yEnd_; }

 private:
  double yResolution_ = 0.0;
  int yStart_ = 0;
  int yEnd_ = 0;
};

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

  // Every surface series of the list gets a copy of the colour map.
  void Apply(CustomSeriesList& list) const;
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
