#pragma once
// LeftAxis: the left axis of a chart, its automatic range windowed by the bottom axis, and the
// separate display with one band per series.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;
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

}  // namespace Quarn::Chart
