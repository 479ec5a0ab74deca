// The circle series' part in a polar chart's layout and background: the degree-label rings the
// axes make room for, and the frame under the axes.
#include "series/polar_frame.h"

#include <vector>

#include "quarn/chart/axes.h"
#include "quarn/chart/circle_series.h"
#include "quarn/chart/series_list.h"

namespace Quarn::Chart::detail {

// The ring count is the number of visible series of every kind, not only circle series; the chosen
// circle series only switches it between that count and 0. Example: a visible line series plus two
// visible circle series, the first of which shows its labels, gives 3 rings.
unsigned DegreeLabelRings(const SeriesList& list) {
  const CircleSeries* zone = nullptr;
  const CircleSeries* first = nullptr;
  unsigned visible = 0;
  for (const auto& s : list) {
    if (s->IsVisible()) ++visible;
    const auto* circle = dynamic_cast<const CircleSeries*>(s.get());
    if (circle == nullptr) continue;
    if (first == nullptr) first = circle;
    if (zone == nullptr && circle->IsVisible()) zone = circle;
  }
  if (zone == nullptr) zone = first;
  return zone == nullptr || zone->IsAngleLabelVisible() ? visible : 0;
}

void DrawPolarFrame(Canvas& canvas, const SeriesList& list) {
  const Axes& axes = list.GetAxes();
  if (!axes.IsVisible() || axes.GetMode() != Axes::Polar || list.GetCount() == 0) return;
  // When no series is visible, list[0] still picks the frame; the list is non-empty here because
  // of the check above.
  Series* zone = list[0].get();
  for (const auto& s : list) {
    if (s->IsVisible()) {
      zone = s.get();
      break;
    }
  }
  if (auto* circle = dynamic_cast<CircleSeries*>(zone)) circle->DrawZone(canvas);
  std::vector<PolarSeries*> polars;
  for (const auto& s : list) {
    auto* polar = dynamic_cast<PolarSeries*>(s.get());
    if (polar != nullptr && polar->IsVisible()) polars.push_back(polar);
  }
  // The index counts only visible polar series, so their rings run 0, 1, 2 without gaps left by
  // hidden or other series.
  for (unsigned i = 0; i < polars.size(); ++i) {
    polars[i]->DrawAngleLabel(canvas, i, polars.size() > 1);
    polars[i]->DrawTacho(canvas);
  }
}

}  // namespace Quarn::Chart::detail
