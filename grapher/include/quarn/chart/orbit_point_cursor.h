#pragma once
// OrbitPointCursor: a point cursor on the visible orbit series only, mirrored where an orbit
// turns against the chart, labelled with the time and the orbit value in rectangular
// ("1.5+2i") or polar ("2∠90.0°") form, stepped by data index.
#include "quarn/chart/point_cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT OrbitPointCursor : public PointCursor {
 public:
  explicit OrbitPointCursor(ChartCtrl& chart) : PointCursor(chart) { SetMirrorAgainstChart(true); }
  ~OrbitPointCursor() override;

  void OnDraw(Canvas& canvas) override;
  // Left, Right, Home and End step the index on the orbit series; the move is notified only when
  // the position changes.
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  // The mark-text handlers' text when they give one; for an orbit series the X text over the value
  // in the series' text type (polar angles measured from the series' zero angle).
  std::wstring GetMarkerText(const boost::shared_ptr<Series>& series, double x, double y,
                             double y2) const override;
};

}  // namespace Quarn::Chart
