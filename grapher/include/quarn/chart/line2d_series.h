#pragma once
// Series that plot one data value against another: Line2dSeries (the point of value i is
// (Y[i], second Y[i]); X keeps each value's index or time), OrbitSeries (a shaft orbit, one closed
// curve per revolution, with probe-angle tags and a cycle caption) and CenterlineSeries (the
// shaft centre line with X-value marks).
#include <string>
#include <utility>
#include <vector>

#include "quarn/chart/angle_label.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/rotation_coord.h"
#include "quarn/chart/x_value_marks.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Line2dSeries : public LineSeries {
 public:
  // How a cursor text shows a point: magnitude and angle, or the two values.
  enum TextType : int { TextPolar = 0, TextValues = 1 };

  explicit Line2dSeries(ChartCtrl& chart);
  ~Line2dSeries() override;

  // Overrides of Series. Every add, removal and resize keeps the second Y list as long as the Y
  // list (a plain add gives the new value a second Y of 0).
  void SetSize(unsigned int n) override;
  // X range: that of the Y values; Y range: that of the second Y values. While the series is
  // updating they answer from the range cache.
  double GetMinXValue() override;
  double GetMaxXValue() override;
  double GetMinPositiveXValue() override;
  double GetMinYValue() override;
  double GetMaxYValue() override;
  double GetMinPositiveYValue() override;
  unsigned int AddX(double x) override;
  unsigned int AddY(double y) override;
  unsigned int AddXY(double x, double y) override;
  unsigned int AddYLast(double y) override;
  // A curve in the XY plane, not over the bottom axis' window: no part in a left axis' windowed
  // range.
  bool WidenWindowedRange(const LeftAxis&, bool, double, double, double&, double&) const override {
    return false;
  }
  void Clear() override;
  using Series::Remove;
  void Remove(unsigned int index) override;
  // Without a depth offset.
  CPoint ValueToScreen(double x, double y, double z) const override;
  // (Y[index], second Y[index], Z order).
  CPoint ValueToScreen(unsigned int index) const override;
  // "x, y" in the series format.
  std::wstring ValueToCursorText(double x, double y, double z) const override;
  std::wstring ValueToCursorText(unsigned int index) const override;
  void OnDraw(Canvas& canvas) override;

  virtual RotationCoord& GetCoord() { return coord_; }
  virtual const RotationCoord& GetCoord() const { return coord_; }
  // The Series add with label and colour, then the second Y: 0, or y2 for the three-value AddXY.
  // Each returns the second Y list's new count.
  virtual unsigned int Add(double y, const std::wstring& label, COLORREF color);
  virtual unsigned int AddX(double x, const std::wstring& label, COLORREF color);
  virtual unsigned int AddY(double y, const std::wstring& label, COLORREF color);
  virtual unsigned int AddXY(double x, double y, double y2, const std::wstring& label,
                             COLORREF color);
  virtual unsigned int AddXY(double x, double y, const std::wstring& label, COLORREF color);
  // The direction of the chart axes' rotation coordinate differs from the series' own.
  virtual bool IsRotationDirDifferent() const;

  using Series::Add;

  // The index must be below the size (a larger one reads 0).
  double GetY2(unsigned int index) const { return y2_[index]; }
  // Ignored for an index at or beyond the size.
  void SetY2(unsigned int index, double value);
  ValueList& GetY2Values() { return y2_; }
  const ValueList& GetY2Values() const { return y2_; }
  void AssignY2Values(const std::vector<double>& values) { y2_.AssignValue(values); }
  void AssignY2Values(const double* values, unsigned int n) { y2_.AssignValue(values, n); }

  int GetTextType() const { return textType_; }
  void SetTextType(int type) { textType_ = type; }

  // The value of a screen point: (horizontal, vertical).
  std::pair<double, double> ScreenToValue(CPoint point) const;

  // Value search on the second Y list (value_search.h).
  int FindY2(double y2, int& index, int start, int end) const;
  int ReverseFindY2(double y2, int& index, int start, int end) const;

 private:
  ValueList y2_;
  int textType_ = TextValues;
  RotationCoord coord_;
};

class GRAPHER_EXPORT OrbitSeries : public Line2dSeries {
 public:
  // Keeps a copy of coordinate; the angle tags place themselves in coordinate itself, which must
  // outlive the series (the chart axes' rotation coordinate does).
  OrbitSeries(const RotationCoord& coordinate, ChartCtrl& chart);
  ~OrbitSeries() override;

  // Centred on 0: X from -max(|Y|) to max(|Y|), Y likewise from the second Y values.
  double GetMinXValue() override;
  double GetMaxXValue() override;
  double GetMinYValue() override;
  double GetMaxYValue() override;
  // Text type 0: "magnitude∠angle°"; otherwise "x,y" (y with its sign).
  std::wstring ValueToCursorText(double x, double y, double z) const override;
  using Line2dSeries::ValueToCursorText;
  void OnDraw(Canvas& canvas) override;

  unsigned int GetRevCount() const { return revCount_; }
  void SetRevCount(unsigned int count) { revCount_ = count; }
  // Values per revolution.
  unsigned int GetCycleSize() const { return cycleSize_; }
  unsigned int GetDrawCycleSize() const { return cycleSize_; }
  void SetCycleSize(unsigned int size) { cycleSize_ = size; }
  unsigned int GetStartIndexOfCycle(unsigned int cycle) const { return cycle * cycleSize_; }
  // Cycle number, time (an OLE automation date) and speed (revolutions per minute).
  void SetCycleInfo(unsigned int index, double time, double rpm);
  // -1 while the chart axes turn the other way than the series (the orbit is mirrored), else 1;
  // set at each draw.
  double GetDirScale() const { return dirScale_; }
  AngleLabel& GetAngleLabel1() { return label1_; }
  AngleLabel& GetAngleLabel2() { return label2_; }
  ChartFont& GetFont() { return font_; }

  // Screen points of the values start .. start + count - 1 into points[0 .. count - 1] (points
  // grows to count when shorter); nothing when the series holds fewer values.
  void FillCyclePoints(std::vector<CPoint>& points, unsigned int count, int start) const;

 private:
  void DrawCycleInfo(Canvas& canvas, CPoint p);
  void DrawStartPointer(Canvas& canvas, CPoint p);

  unsigned int revCount_ = 1;
  unsigned int cycleSize_ = 512;
  unsigned int cycleIndex_ = 0;
  double cycleTime_ = 0.0;
  double cycleSpeed_ = 0.0;
  AngleLabel label1_;
  AngleLabel label2_;
  ChartFont font_;
  double dirScale_ = 1.0;
};

class GRAPHER_EXPORT CenterlineSeries : public Line2dSeries {
 public:
  // Keeps a copy of coordinate; the angle tags place themselves in coordinate itself, which must
  // outlive the series.
  CenterlineSeries(const RotationCoord& coordinate, ChartCtrl& chart);
  ~CenterlineSeries() override;

  // The Y values' range, mirrored while the chart axes turn the other way than the series.
  double GetMinXValue() override;
  double GetMaxXValue() override;
  void OnDraw(Canvas& canvas) override;

  AngleLabel& GetAngleLabel1() { return label1_; }
  AngleLabel& GetAngleLabel2() { return label2_; }
  XValueMarks& GetXValueMarks() { return marks_; }

 private:
  AngleLabel label1_;
  AngleLabel label2_;
  XValueMarks marks_;
};

}  // namespace Quarn::Chart
