#pragma once
// CursorTracker: where a cursor may stand: the pointer's position freely, snapped to the nearest
// data point, or to the nearest peak; the next point or peak in a direction for the keys; and the
// positions of the largest and smallest values in view.
#include <boost/shared_ptr.hpp>

#include "quarn/chart/chart_base.h"

namespace Quarn::Chart {

class Cursor;
class CustomSeries;
class PlaneSeries3d;
class Series;

class GRAPHER_EXPORT CursorTracker : public ChartBase {
 public:
  enum Style : int {
    Free = 0,        // any value
    DataPoints = 1,  // the nearest data point
    Peaks = 2,       // the nearest peak above the threshold
  };

  CursorTracker(ChartCtrl& chart, Cursor& cursor) : ChartBase(chart), cursor_(&cursor) {}
  CursorTracker(const CursorTracker&) = default;
  ~CursorTracker() override;

  Cursor& GetCursor() const { return *cursor_; }
  int GetStyle() const { return style_; }
  void SetStyle(int style) {
    if (style != style_) style_ = style;
  }
  bool IsLimitOnAxisMinMax() const { return limitOnAxis_; }
  void SetLimitOnAxisMinMax(bool on) { limitOnAxis_ = on; }
  // Linear; on a decibel axis it is compared as 20 log10 of itself.
  double GetPeakThreshold() const { return peakThreshold_; }
  void SetPeakThreshold(double threshold) { peakThreshold_ = threshold; }
  boost::shared_ptr<Series> GetSnapSeries() const { return snap_; }
  void SetSnapSeries(boost::shared_ptr<Series> series) { snap_ = std::move(series); }
  bool IsSnapAllSeries() const { return !snap_; }
  int GetPosIndex() const { return posIndex_; }
  void SetPosIndex(int index) { posIndex_ = index; }
  bool GetNegativePeak() const { return negativePeak_; }
  void SetNegativePeak(bool on) { negativePeak_ = on; }
  int GetSensitivity() const { return sensitivity_; }
  void SetSensitivity(int width) { sensitivity_ = width; }

  // Positions for a drag: the pointer's data position turned into a cursor position; the index
  // found goes to the cursor (Cursor::OnTracked). With peaks wanted and none in any series, the
  // cursor says where it goes (a line cursor stays where it is).
  double CalcXPos(double x, double y);
  double CalcXPos(double x);
  double CalcYPos(double y);
  double CalcZPos(double z, bool second);
  // Positions for the keys: count steps from a position in a direction.
  double MoveXPos(double x, int count, bool forward);
  double MoveYPos(double y, int count, bool forward) const;
  double MoveZPos(double z, int count, bool forward);
  // X of the largest (smallest) value; with the limit on, of the values in the horizontal range.
  double MoveXPos2Ymax(double x) const;
  double MoveXPos2Ymin(double x) const;

  // The peak threshold and minimum height compared with series values: on a decibel axis
  // 20 log10 of the threshold and 1 (decibels), else the threshold and a tenth of its size.
  void PeakLimits(bool decibelThreshold, double& threshold, double& minimumHeight) const;

 private:
  double InternalCalcXPos(Series* series, double x, double y, unsigned& index) const;
  double InternalCalcYPos(Series* series, double y, unsigned& index) const;
  double InternalCalcZPos(Series* series, double z, unsigned& index) const;
  double InternalMoveXPos(Series* series, double x, bool forward) const;
  double InternalMoveYPos(Series* series, double y, bool forward) const;
  double InternalMoveZPos(Series* series, double z, bool forward);
  double MoveXPos2Extreme(double x, bool largest) const;
  // Snapping over the planes of a plane series: the nearest value or peak of any plane.
  double PlaneCalcXPos(const PlaneSeries3d& series, double x, unsigned& index) const;
  // The first peak from an index on in a direction, or -1. Planes are tested against the plain
  // threshold within the sensitivity's width; other series with the decibel rule.
  int StepToPeak(const CustomSeries& series, int from, bool forward, bool plane) const;

  int style_ = DataPoints;
  bool limitOnAxis_ = true;
  double peakThreshold_ = 0.01;
  boost::shared_ptr<Series> snap_;
  Cursor* cursor_;
  int posIndex_ = 0;
  bool negativePeak_ = false;
  int sensitivity_ = 0;
};

}  // namespace Quarn::Chart
