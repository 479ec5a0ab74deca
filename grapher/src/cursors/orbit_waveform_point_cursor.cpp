// OrbitWaveformPointCursor: the orbit marks with their value boxes, and the same time position
// marked on every orbit waveform of the chart's diagrams.
#include "quarn/chart/orbit_waveform_point_cursor.h"

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

OrbitWaveformPointCursor::~OrbitWaveformPointCursor() = default;

namespace {

// Both ends of the axis range count as inside.
bool Inside(const Axis& axis, double v) {
  return v >= axis.GetMinimum() && v <= axis.GetMaximum();
}

}  // namespace

void OrbitWaveformPointCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  ChartCtrl& chart = GetChart();
  const AxisCoord& coord = GetCoord();
  // Only the orbit mark needs all three axes of the coordinate system; the waveform marks are
  // placed on each diagram's own axes.
  const bool bound = coord.GetHorizontalAxis() && coord.GetVerticalAxis() && coord.GetAxialAxis();
  CursorMarker& marker = GetMarker();
  const double pos = GetPos();
  for (const auto& series : chart.GetSeriesList()) {
    const auto* orbit = dynamic_cast<const OrbitSeries*>(series.get());
    if (orbit == nullptr || !orbit->IsVisible()) continue;
    // The orbit's pointer size sets the symbol both for the orbit mark and for the waveform marks
    // drawn under this orbit.
    const int w = orbit->GetPointer().GetWidth();
    const int h = orbit->GetPointer().GetHeight();
    double y = 0.0;
    double y2 = 0.0;
    if (bound && InterpolationY(*orbit, pos, y, y2, -1, -1)) {
      // Mirrored where the orbit turns against the chart, as the orbit itself is drawn.
      if (orbit->IsRotationDirDifferent()) y = -y;
      const double z = orbit->GetZOrder();
      if (coord.IsValueInRange(y, y2, z)) {
        const CPoint s = orbit->ValueToScreen(y, y2, z);
        GetPen().SetWidth(1.0f);
        DrawSymbol(canvas, s.x, s.y, w / 2, h / 2, GetSymbol());
        marker.Draw(canvas, s.x + w / 2 + 2, s.y - h / 2 + 2, GetMarkerText(series, pos, y, y2));
      }
    }
    // This loop runs once for each visible orbit. Each waveform mark's value box puts that orbit's
    // value format under the cursor's time text.
    for (unsigned d = 0; d < chart.GetDiagramCount(); ++d) {
      const auto& diagram = chart.GetDiagram(d);
      if (!diagram) continue;
      for (unsigned i = 0; i < diagram->GetSeriesCount(); ++i) {
        const auto* wave = dynamic_cast<const OrbitWaveformSeries*>(diagram->GetSeries(i).get());
        if (wave == nullptr || !wave->IsVisible()) continue;
        double v = 0.0;
        // Gets the waveform's value at the cursor time; a time with no value skips the series.
        if (!InterpolationY(*wave, pos, v, 0, -1)) continue;
        // A time outside the bottom axis or a value outside the left axis draws no mark on that
        // diagram.
        if (!Inside(diagram->GetBottomAxis(), pos) || !Inside(diagram->GetLeftAxis(), v)) continue;
        CRgn clip;
        wave->CreateClipBox(clip);
        // Only the symbol is clipped to the waveform's box; the value box is drawn after the clip
        // closes.
        canvas.OpenClipBox(clip);
        const CPoint t = wave->ValueToScreen(pos, v, wave->GetZOrder());
        DrawSymbol(canvas, t.x, t.y, w / 2, h / 2, GetSymbol());
        canvas.CloseClipBox();
        marker.Draw(canvas, t.x + w / 2 + 2, t.y - h / 2 + 2,
                    GetFormat().ToValueString(pos, false, false) + L"\n" +
                        orbit->GetFormat().ToValueString(v, false, false));
      }
    }
  }
}

}  // namespace Quarn::Chart
