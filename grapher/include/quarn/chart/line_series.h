#pragma once
// LineSeries: a series drawn as a polyline, thinned to a few points per pixel column on long
// data, with optional point boxes. FastLineSeries: a line over an evenly spaced X list that draws
// only the values in the horizontal axis' range, as the minimum and maximum of each pixel column
// once the data are dense, and can write a cycle caption (number, date and time, speed).
// TimebasedWaveformSeries and OrbitWaveformSeries cut such a waveform at tacho pulses or into
// revolutions of a fixed length.
#include <vector>

#include "quarn/chart/chart_font.h"
#include "quarn/chart/rotation_coord.h"
#include "quarn/chart/series.h"
#include "quarn/chart/series_pointer.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT LineSeries : public Series {
 public:
  explicit LineSeries(ChartCtrl& chart);
  ~LineSeries() override;

  SeriesPointer& GetPointer() { return pointer_; }
  const SeriesPointer& GetPointer() const { return pointer_; }

  void OnDraw(Canvas& canvas) override;

 protected:
  // Nothing to draw: hidden, updating, an axis missing or without a resolution yet.
  bool SkipDraw() const;

 private:
  SeriesPointer pointer_;
};

class GRAPHER_EXPORT FastLineSeries : public LineSeries {
 public:
  // The X list becomes the sequence 0, 1, 2, ...: fill Y and set the start and step of X.
  explicit FastLineSeries(ChartCtrl& chart);
  ~FastLineSeries() override;

  double GetStartX() const { return GetXValues().GetStartValue(); }
  void SetStartX(double start) { GetXValues().SetStartValue(start); }
  double GetDeltaX() const { return GetXValues().GetDeltaValue(); }
  void SetDeltaX(double delta) { GetXValues().SetDeltaValue(delta); }

  // Cycle number (shown from 1), time (an OLE automation date) and speed (revolutions per minute).
  void SetCycleInfo(unsigned int index, double time, double rpm);
  bool IsDrawCycleInfo() const { return drawCycleInfo_; }
  void SetDrawCycleInfo(bool draw) { drawCycleInfo_ = draw; }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }

  // Both lists only; the value colours keep their size.
  void SetSize(unsigned int n) override;
  bool IsLabelVisible() const override { return false; }
  void OnDraw(Canvas& canvas) override;

 protected:
  void DrawCycleInfo(Canvas& canvas, CPoint p);

 private:
  void DrawEveryPoint(Canvas& canvas, int first, int last);
  void DrawColumns(Canvas& canvas, int first, int last);

  unsigned int cycleIndex_ = 0;
  double cycleTime_ = 0.0;
  double cycleSpeed_ = 0.0;
  bool drawCycleInfo_ = false;
  ChartFont font_;
};

// A waveform broken at tacho pulses: each segment ends a gap short of the next pulse, which is
// marked by a small filled square.
class GRAPHER_EXPORT TimebasedWaveformSeries : public FastLineSeries {
 public:
  explicit TimebasedWaveformSeries(ChartCtrl& chart);
  ~TimebasedWaveformSeries() override;

  // Value indices of the pulses, ascending.
  ValueList& GetRPMIndices() { return rpmIndices_; }
  const ValueList& GetRPMIndices() const { return rpmIndices_; }
  // Pixels (|dx| + |dy|) left free before each pulse mark.
  int GetMinGapPixels() const { return minGapPixels_; }
  void SetMinGapPixels(int pixels) { minGapPixels_ = pixels; }

  void OnDraw(Canvas& canvas) override;

 private:
  ValueList rpmIndices_;
  int minGapPixels_ = 10;
};

// A waveform cut into revolutions of a fixed number of values, each drawn as its own polyline
// from a small filled square at its first value; revolutions are not joined.
class GRAPHER_EXPORT OrbitWaveformSeries : public FastLineSeries {
 public:
  // The rotation coordinate is not kept.
  OrbitWaveformSeries(const RotationCoord& coordinate, ChartCtrl& chart);
  ~OrbitWaveformSeries() override;

  unsigned int GetRevCount() const { return revCount_; }
  void SetRevCount(unsigned int count) { revCount_ = count; }
  // Values per revolution.
  unsigned int GetCycleSize() const { return cycleSize_; }
  void SetCycleSize(unsigned int size) { cycleSize_ = size; }
  unsigned int GetStartIndexOfCycle(unsigned int cycle) const { return cycle * cycleSize_; }
  // Screen points of the values start .. start + count - 1 into points[0 .. count - 1] (points
  // grows to count when shorter); nothing when the series holds fewer values.
  void FillCyclePoints(std::vector<CPoint>& points, unsigned int count, int start) const;

  void OnDraw(Canvas& canvas) override;

 private:
  void DrawStartPointer(Canvas& canvas, CPoint p);

  unsigned int revCount_ = 1;
  unsigned int cycleSize_ = 512;
};

}  // namespace Quarn::Chart
