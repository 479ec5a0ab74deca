// OrbitPointCursor: the point cursor's drawing restricted to orbits, the orbit value texts and the
// stepping by index across the orbit series.
#include "quarn/chart/orbit_point_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <quarn/number_format.h>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_notify.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

OrbitPointCursor::~OrbitPointCursor() = default;

// Draws the shared point symbols and value boxes, but the true argument limits them to orbit
// series.
void OrbitPointCursor::OnDraw(Canvas& canvas) {
  DrawPoints(canvas, true);
}

std::wstring OrbitPointCursor::GetMarkerText(const boost::shared_ptr<Series>& series, double x,
                                             double y, double y2) const {
  // A non-empty text from the handler replaces the built text; for a series that is not an orbit,
  // the empty text is returned.
  std::wstring text = GetMarkTextFromHandler(series);
  if (!text.empty()) return text;
  const auto* orbit = dynamic_cast<const OrbitSeries*>(series.get());
  if (orbit == nullptr) return text;
  const Formatter& f = orbit->GetFormat();
  std::wstring value;
  // A non-zero text type writes y and y2 as the two parts of a complex value; type 0 writes a
  // magnitude and an angle.
  if (orbit->GetTextType() != 0) {
    value = f.ToValueString(y, false, false) + f.ToValueString(y2, true, false) + L"i";
  } else {
    const double d = orbit->GetDirScale();
    const double degrees = std::atan2(y2, d * y) * 57.29577951308232;
    // The angle is measured from the coordinate system's zero angle: a point at -90 degrees with a
    // zero angle of 30 gives -120 + 720 = 600, then 240.
    double angle = std::fmod(degrees - orbit->GetCoord().GetZeroAngle() + 720.0, 360.0);
    // A zero angle stored outside one turn still gives an angle of [0, 360).
    if (angle < 0.0) angle += 360.0;
    value = f.ToValueString(std::hypot(d * y, y2), false, false) + L"\u2220" +
            ToFloatingPointString(angle, 1, DecimalPlaces, false) + L"\u00B0";
  }
  // X goes on the first line in the cursor's own format, and the orbit's value goes on the second
  // line in the orbit's format.
  return GetFormat().ToValueString(x, false, false) + L"\n" + value;
}

void OrbitPointCursor::OnKeyDown(unsigned key, unsigned, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  if (key != kVkLeft && key != kVkRight && key != kVkHome && key != kVkEnd) return;
  ChartCtrl& chart = GetChart();
  const SeriesList& list = chart.GetSeriesList();
  const unsigned n = list.GetCount();
  // Every series steps from the index the key started from.
  const long long from = GetIndex();
  double next = GetPos();
  double next2 = GetPos2();
  // The first visible, non-empty orbit is always taken. A later one replaces it only when its X
  // lies strictly closer to the current position and differs from it.
  double best = std::numeric_limits<double>::infinity();
  for (unsigned si = 0; si < n; ++si) {
    const auto& series = list.GetAt(si);
    const auto* orbit = dynamic_cast<const OrbitSeries*>(series.get());
    if (orbit == nullptr || !orbit->IsVisible() || orbit->GetSize() == 0) continue;
    const long long size = orbit->GetSize();
    long long k = from;
    // Home and End jump to each orbit's own ends. Left and Right stop at the ends: with size 5 and
    // index 4, Right keeps 4.
    if (key == kVkEnd) k = size - 1;
    if (key == kVkHome) k = 0;
    if (key == kVkLeft && from > 0) k = from - 1;
    if (key == kVkRight && from + 1 < size) k = from + 1;
    // Capped at the largest int so that the cast in StoreIndex keeps the value.
    k = std::clamp<long long>(k, 0, std::min<long long>(size - 1, std::numeric_limits<int>::max()));
    const double x = (*orbit->GetCurXValues())[static_cast<unsigned>(k)];
    const double distance = std::abs(GetPos() - x);
    const bool accept = n == 1 || si == 0 || (distance > 0.0 && distance < best);
    if (!accept) continue;
    best = distance;
    StoreIndex(static_cast<int>(k));
    next = x;
    if (HasPos2()) next2 = (*orbit->GetCurExtraXs())[static_cast<unsigned>(k)];
  }
  // When no orbit offers a new X, the position is not stored and no move is reported.
  if (next == GetPos()) return;
  StorePosition(next);
  StorePosition2(next2, HasPos2());
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  chart.InvalidateCursor();
}

}  // namespace Quarn::Chart
