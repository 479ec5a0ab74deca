#pragma once
// SeriesPointer: the small box a line or polar series can draw on each of its points; without
// overlap only boxes clear of the previous one are drawn.
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;
class Series;

class GRAPHER_EXPORT SeriesPointer : public Shape {
 public:
  // 7 by 7 pixels (3 to each side of the point), filled opaque white until the series colours it.
  SeriesPointer(ChartCtrl& chart, Series& series);
  SeriesPointer(const SeriesPointer&) = default;
  ~SeriesPointer() override;

  Series& GetSeries() const { return *series_; }
  int GetStep() const { return step_; }
  // Values of 0 or less become 1.
  void SetStep(int step) { step_ = step < 1 ? 1 : step; }
  bool IsAllowOverlap() const { return allowOverlap_; }
  void SetAllowOverlap(bool allow) { allowOverlap_ = allow; }

  void OnDraw(Canvas& canvas);

 private:
  void DrawPoint(Canvas& canvas, CPoint p, CSize half, ARGB argb);
  void DrawPoint(Canvas& canvas, CPoint p, CSize half, const ChartBrush& brush);

  Series* series_;
  int step_ = 1;
  bool allowOverlap_ = false;
  CRect lastDrawn_;
};

}  // namespace Quarn::Chart
