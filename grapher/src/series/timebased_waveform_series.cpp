// TimebasedWaveformSeries: a waveform drawn in segments that end short of each tacho pulse.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/line_series.h"

namespace Quarn::Chart {

// Draws the series as polylines broken at each tacho pulse listed in rpmIndices_. Each piece ends
// at its last value that lies more than minGapPixels_ (screen x plus y distance) from the pulse,
// and a 6 by 6 square marks the pulse itself, all inside the series' clip box.
TimebasedWaveformSeries::TimebasedWaveformSeries(ChartCtrl& chart) : FastLineSeries(chart) {}

TimebasedWaveformSeries::~TimebasedWaveformSeries() = default;

void TimebasedWaveformSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  const int first = GetFirstValueIndex();
  int last = GetLastValueIndex();
  if (first < 0 || last < 0) return;
  // The shown window may run past the stored values; clamping keeps ValueToScreen within them.
  last = std::min(last, static_cast<int>(GetSize()) - 1);
  if (last < first) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());
  GetBrush().SetARGB(GetARGB());
  std::vector<CPoint> points;
  const auto draw = [&](int from, int to) {
    points.clear();
    for (int i = from; i <= to; ++i) points.push_back(ValueToScreen(static_cast<unsigned int>(i)));
    canvas.Polyline(points.data(), static_cast<int>(points.size()), GetPen());
  };
  int s = first;
  for (unsigned int k = 0; k < rpmIndices_.GetSize(); ++k) {
    const double stored = rpmIndices_[k];
    if (!std::isfinite(stored)) continue;
    const double g = std::trunc(stored);
    // Stored indices are read as ascending: the first one past the window ends the scan.
    if (g > last) break;
    if (g < first) continue;
    const int pulse = static_cast<int>(g);
    const CPoint t = ValueToScreen(static_cast<unsigned int>(pulse));
    // End the segment at its last value more than the gap away from the pulse.
    int end = pulse - 1;
    for (int i = pulse - 1; i >= s; --i) {
      const CPoint p = ValueToScreen(static_cast<unsigned int>(i));
      if (std::abs(p.x - t.x) + std::abs(p.y - t.y) > minGapPixels_) {
        end = i;
        break;
      }
    }
    if (end >= s) draw(s, end);
    canvas.Rectangle(t.x - 3, t.y - 3, t.x + 3, t.y + 3, GetBrush());
    // The next piece starts at the pulse, so two pulses on one index draw only the marker between
    // them.
    s = pulse;
  }
  // With no pulse in the window, it is drawn as one piece; a single value draws nothing.
  if (s < last) draw(s, last);
  canvas.CloseClipBox();
  if (IsDrawCycleInfo()) DrawCycleInfo(canvas, CPoint(0, 0));
}

}  // namespace Quarn::Chart
