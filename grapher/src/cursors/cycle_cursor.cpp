// CycleCursor: one revolution of the orbits and of the diagrams' orbit waveforms redrawn in the
// cursor's pen, and the arrow keys that step through the revolutions.
#include "quarn/chart/cycle_cursor.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_notify.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"

namespace Quarn::Chart {

CycleCursor::CycleCursor(ChartCtrl& chart) : Cursor(chart) {
  SetColor(0u);
  GetPen().SetWidth(2.0f);
}

CycleCursor::~CycleCursor() = default;

int CycleCursor::GetMaxRevCount() const {
  const auto& axis = GetCoord().GetHorizontalAxis();
  if (!axis) return 0;
  unsigned best = 0;
  for (Series* series : axis->GetSeries()) {
    const auto* orbit = dynamic_cast<const OrbitSeries*>(series);
    if (orbit != nullptr && orbit->IsVisible()) best = std::max(best, orbit->GetRevCount());
  }
  return static_cast<int>(
      std::min<unsigned>(best, static_cast<unsigned>(std::numeric_limits<int>::max())));
}

namespace {

// The revolution's points of a series with revolutions (orbit or orbit waveform), in the pen.
template <class Revolutions>
void DrawRevolution(Canvas& canvas, const Revolutions& series, int index, const ChartPen& pen,
                    std::vector<CPoint>& points) {
  if (index < 0 || static_cast<unsigned>(index) >= series.GetRevCount()) return;
  const unsigned n = series.GetCycleSize();
  const unsigned long long start = static_cast<unsigned long long>(index) * n;
  // A revolution the series does not hold in full (or one whose start no int can give) is not
  // drawn: its buffer would keep the points of an earlier one.
  if (n == 0 || start + n > series.GetSize() ||
      start > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    return;
  }
  points.assign(n, CPoint());
  series.FillCyclePoints(points, n, static_cast<int>(start));
  canvas.Polyline(points.data(), static_cast<int>(n), pen);
}

}  // namespace

void CycleCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  const AxisCoord& coord = GetCoord();
  std::vector<CPoint> points;
  if (coord.GetHorizontalAxis() && coord.GetVerticalAxis()) {
    canvas.OpenClipBox(CRect(coord.PositionMinX(), coord.PositionMaxY(), coord.PositionMaxX(),
                             coord.PositionMinY()));
    for (Series* series : coord.GetHorizontalAxis()->GetSeries()) {
      const auto* orbit = dynamic_cast<const OrbitSeries*>(series);
      if (orbit != nullptr && orbit->IsVisible())
        DrawRevolution(canvas, *orbit, revIndex_, GetPen(), points);
    }
    canvas.CloseClipBox();
  }
  ChartCtrl& chart = GetChart();
  for (unsigned d = 0; d < chart.GetDiagramCount(); ++d) {
    const auto& diagram = chart.GetDiagram(d);
    if (!diagram) continue;
    for (unsigned s = 0; s < diagram->GetSeriesCount(); ++s) {
      const auto* wave = dynamic_cast<const OrbitWaveformSeries*>(diagram->GetSeries(s).get());
      if (wave == nullptr || !wave->IsVisible()) continue;
      CRgn clip;
      wave->CreateClipBox(clip);
      canvas.OpenClipBox(clip);
      DrawRevolution(canvas, *wave, revIndex_, GetPen(), points);
      canvas.CloseClipBox();
    }
  }
}

void CycleCursor::OnKeyDown(unsigned key, unsigned, unsigned) {
  // In 64 bits: an index set to the ends of int steps without overflow.
  const long long index = revIndex_;
  if (key == kVkUp || key == kVkRight) {
    revIndex_ = static_cast<int>(std::min<long long>(index + 1, GetMaxRevCount() - 1LL));
  } else if (key == kVkLeft || key == kVkDown) {
    revIndex_ = static_cast<int>(std::max<long long>(index - 1, 0));
  }
  Sync();
  ChartCtrl& chart = GetChart();
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  chart.InvalidateCursor();
}

}  // namespace Quarn::Chart
