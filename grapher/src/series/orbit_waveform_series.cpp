// OrbitWaveformSeries: a waveform drawn revolution by revolution, each from a start mark.
#include <cstdint>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/line_series.h"

namespace Quarn::Chart {

OrbitWaveformSeries::OrbitWaveformSeries(const RotationCoord&, ChartCtrl& chart)
    : FastLineSeries(chart) {}

OrbitWaveformSeries::~OrbitWaveformSeries() = default;

void OrbitWaveformSeries::FillCyclePoints(std::vector<CPoint>& points, unsigned int count,
                                          int start) const {
  if (start < 0 || static_cast<std::uint64_t>(start) + count > GetSize()) return;
  if (points.size() < count) points.resize(count);
  for (unsigned int k = 0; k < count; ++k)
    points[k] = ValueToScreen(static_cast<unsigned int>(start) + k);
}

void OrbitWaveformSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw() || GetSize() == 0 || cycleSize_ == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());
  GetBrush().SetARGB(GetARGB());
  std::vector<CPoint> points(cycleSize_);
  const std::uint64_t size = GetSize();
  // Later revolutions need still more values: the first one short of a full cycle ends the loop.
  for (unsigned int i = 0;
       i < revCount_ && static_cast<std::uint64_t>(i + 1ull) * cycleSize_ <= size; ++i) {
    FillCyclePoints(points, cycleSize_, static_cast<int>(i * cycleSize_));
    canvas.Polyline(points.data(), static_cast<int>(cycleSize_), GetPen());
    DrawStartPointer(canvas, points[0]);
  }
  canvas.CloseClipBox();
}

void OrbitWaveformSeries::DrawStartPointer(Canvas& canvas, CPoint p) {
  canvas.Rectangle(p.x - 3, p.y - 3, p.x + 3, p.y + 3, GetBrush());
}

}  // namespace Quarn::Chart
