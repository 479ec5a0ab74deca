#pragma once
// BarSeries: one vertical bar per value from a base line (the Y origin or the bottom of the axis)
// up to the value, optionally with a colour gradient and a value mark per bar. TrendLineSeries: a
// trend recorded against two X scales at once, a time and a speed, drawn against either and
// thinned to a few points per pixel column.
#include <utility>
#include <vector>

#include "quarn/chart/series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT BarSeries : public Series {
 public:
  explicit BarSeries(ChartCtrl& chart);
  ~BarSeries() override;

  // From the left edge of the first bar to the right edge of the last.
  double GetMinXValue() override;
  double GetMaxXValue() override;
  // The Y origin while bars stand on it, else the smallest value; the cached value while updating.
  double GetMinYValue() override;
  void OnDraw(Canvas& canvas) override;

  // Width of a bar in percent of its share of the X axis (100: adjacent bars touch).
  int GetBarWidthPercent() const { return barWidthPercent_; }
  void SetBarWidthPercent(int percent) { barWidthPercent_ = percent; }
  // Stored and returned; drawing does not read it.
  bool IsSideMargin() const { return sideMargin_; }
  void SetSideMargin(bool margin) { sideMargin_ = margin; }
  // Filled bars, or outlines of three sides.
  bool IsFillRectangle() const { return fillRectangle_; }
  void SetFillRectangle(bool fill) { fillRectangle_ = fill; }
  double GetYOrigin() const { return yOrigin_; }
  void SetYOrigin(double origin) { yOrigin_ = origin; }
  bool IsUseYOrigin() const { return useYOrigin_; }
  // Also asks the chart to lay out its axes again at the next repaint (the Y range changes).
  void SetUseYOrigin(bool use);
  // Pixels of the horizontal axis per value, times the width percent; 0 without values or axis.
  int GetBarWidth() const;

 protected:
  // Half the distance of two X values (in decades on a logarithmic horizontal axis).
  double CalcDeltaValue(double a, double b) const;
  // Their midpoint (geometric on a logarithmic axis).
  double CalcCenterValue(double a, double b) const;
  double GetFirstEdgeValue() const;
  double GetLastEdgeValue() const;
  // Left and right edge of bar index at 100 percent.
  std::pair<double, double> GetBarEdgeValue(unsigned int index) const;

 private:
  bool IsLogarithmicX() const;

  int barWidthPercent_ = 70;
  bool sideMargin_ = true;
  bool useYOrigin_ = true;
  double yOrigin_ = 0.0;
  bool fillRectangle_ = true;
};

class GRAPHER_EXPORT TrendLineSeries : public Series {
 public:
  // The X values are times ("Sec"), the extra X values speeds ("RPM").
  explicit TrendLineSeries(ChartCtrl& chart);
  ~TrendLineSeries() override;

  // Overrides of Series. Every removal and resize keeps the extra X list as long as X and Y.
  void SetSize(unsigned int n) override;
  // Adds nothing: a trend value needs its time, speed and value. Returns the X count.
  unsigned int AddX(double x) override;
  // Add nothing either; return the Y count.
  unsigned int AddY(double y) override;
  unsigned int AddYLast(double y) override;
  // Time x and value y with a speed of 0.
  unsigned int AddXY(double x, double y) override;
  void Clear() override;
  using Series::Remove;
  void Remove(unsigned int index) override;
  bool IsLabelVisible() const override { return false; }
  void OnDraw(Canvas& canvas) override;

  // Time, speed and value; returns the new count.
  unsigned int AddXXY(double x, double x2, double y);
  // Writes the three values of one entry; ignored at or beyond the size.
  void SetXXY(unsigned int index, double x, double x2, double y);
  void AssignExtraXs(const std::vector<double>& values) { GetExtraXs().AssignValue(values); }
  void AssignExtraXs(const double* values, unsigned int n) { GetExtraXs().AssignValue(values, n); }
};

}  // namespace Quarn::Chart
