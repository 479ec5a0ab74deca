#pragma once
// OrbitWaveformPointCursor: an orbit point cursor that also marks its time position on the orbit
// waveforms in the chart's diagrams, with the waveform's value.
#include "quarn/chart/orbit_point_cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT OrbitWaveformPointCursor : public OrbitPointCursor {
 public:
  explicit OrbitWaveformPointCursor(ChartCtrl& chart) : OrbitPointCursor(chart) {}
  ~OrbitWaveformPointCursor() override;

  void OnDraw(Canvas& canvas) override;
};

}  // namespace Quarn::Chart
