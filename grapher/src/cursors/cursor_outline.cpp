// CursorOutline: a cursor's profile lines across the planes of a 3D view.
#include "quarn/chart/cursor_outline.h"

#include "cursors/cursor_support.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::VisibleSeries;

CursorOutline::CursorOutline(ChartCtrl& chart, Cursor& cursor)
    : ChartBase(chart), cursor_(&cursor), pen_(chart) {
  // Solid and two pixels wide. Prepare sets the colour again before each drawing, from the cursor
  // or from argb_.
  pen_.SetPen(ChartPen::Solid, 2, 0);
}

CursorOutline::~CursorOutline() = default;

void CursorOutline::SetColor(COLORREF color) {
  // The alpha byte is forced to opaque, and from now on the outline no longer follows the cursor's
  // colour.
  argb_ = ColorRefToARGB(color) | 0xFF000000u;
  useCursorColor_ = false;
}

void CursorOutline::SetColor(COLORREF color, int transparency) {
  // The transparency percentage becomes alpha by integer division: 0 gives 255, 40 gives 153 and
  // 100 gives 0.
  const unsigned alpha = static_cast<unsigned>((100 - transparency) * 255 / 100);
  argb_ = (ColorRefToARGB(color) & 0x00FFFFFFu) | (alpha << 24);
  useCursorColor_ = false;
}

void CursorOutline::SetARGB(ARGB argb) {
  argb_ = argb;
  useCursorColor_ = false;
}

bool CursorOutline::Prepare() {
  // The pen colour is refreshed even when drawing is then refused. Drawing needs the outline
  // visible, a 3D view and all three axes of the cursor's coordinates.
  pen_.SetARGB(useCursorColor_ ? cursor_->GetARGB() : argb_);
  const AxisCoord& coord = cursor_->GetCoord();
  return visible_ && GetChart().GetAspect().IsView3D() && coord.GetHorizontalAxis() &&
         coord.GetVerticalAxis() && coord.GetAxialAxis();
}

void CursorOutline::DrawXLine(Canvas& canvas, double x) {
  if (!Prepare()) return;
  const AxisCoord& coord = cursor_->GetCoord();
  for (Series* s : VisibleSeries(coord.GetHorizontalAxis().get())) {
    std::vector<CPoint> points;
    double y = 0.0;
    // A plane series gives one point per plane, and the points are joined across depth. Planes
    // outside the coordinates' Z range, or where interpolation at x fails, are left out.
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
        const auto plane = planes->GetPlane(i);
        const double z = plane->GetZOrder();
        if (z < coord.PointMinZ() || z > coord.PointMaxZ() || !InterpolationY(*plane, x, y, -1, -1))
          continue;
        const CPoint p = s->ValueToScreen(x, y, z);
        // Planes that meet in one screen column keep the highest point.
        if (!points.empty() && points.back().x == p.x) {
          // A smaller screen y is higher up.
          if (p.y < points.back().y) points.back() = p;
        } else {
          points.push_back(p);
        }
      }
    } else if (InterpolationY(*s, x, y, -1, -1)) {
      // Any other series adds one point at its own depth, so its polyline has a single point.
      points.push_back(s->ValueToScreen(x, y, s->GetZOrder()));
    }
    // Each series is drawn as its own polyline, so points of different series are never joined.
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

void CursorOutline::DrawZLine(Canvas& canvas, double z) {
  if (!Prepare()) return;
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis& horizontal = *coord.GetHorizontalAxis();
  const int position = cursor_->GetDepthIndex();
  for (Series* s : VisibleSeries(&horizontal)) {
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      // The profile is the plane the cursor's depth index stands on, as the series outlines it.
      if (planes->GetEndPlaneIndex() < position) continue;
      // number is the depth index counted from this series' first plane; it is negative when the
      // series starts after the index.
      const int number = position - planes->GetStartPlaneIndex();
      // An index past this series' planes ends the whole drawing, and no later series is drawn.
      if (number >= static_cast<int>(planes->GetPlaneCount())) return;
      // The cursor's depth is the series' own depth plus the plane's.
      if (number < 0 ||
          s->GetZOrder() + planes->GetPlane(static_cast<unsigned>(number))->GetZOrder() != z)
        continue;
      // Only a plane whose summed depth equals z exactly is drawn, using the series' own outline
      // points for the depth index.
      const std::vector<CPoint> points = planes->GetZOutlinePoints(position);
      if (!points.empty()) canvas.Polyline(points, pen_);
      continue;
    }
    // Any other series is drawn only at exactly its own depth. It uses the data points whose X
    // lies inside the horizontal axis range, whichever of minimum and maximum is larger.
    if (s->GetZOrder() != z) continue;
    std::vector<CPoint> points;
    const ValueList* xs = s->GetCurXValues();
    const double lo = std::min(horizontal.GetMinimum(), horizontal.GetMaximum());
    const double hi = std::max(horizontal.GetMinimum(), horizontal.GetMaximum());
    // Bounded by both the series size and the size of its X list.
    for (unsigned i = 0; i < s->GetSize() && i < xs->GetSize(); ++i) {
      const double x = (*xs)[i];
      if (x >= lo && x <= hi) points.push_back(s->ValueToScreen(x, s->GetY(i), z));
    }
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

void CursorOutline::DrawSlantLine(Canvas& canvas, double x, double z) {
  // z == 0 is refused because the X at each plane is x scaled by pz / z, a slant through the
  // origin. With x 10 and z 5, a plane at depth 2 gets X 4.
  if (!Prepare() || z == 0.0) return;
  const AxisCoord& coord = cursor_->GetCoord();
  for (Series* s : VisibleSeries(coord.GetHorizontalAxis().get())) {
    const auto* planes = dynamic_cast<const PlaneSeries3d*>(s);
    // Only plane series have a slant profile.
    if (planes == nullptr) continue;
    std::vector<CPoint> points;
    for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
      const auto plane = planes->GetPlane(i);
      const double pz = plane->GetZOrder();
      const double px = x / z * pz;
      double y = 0.0;
      // Planes whose scaled X or own depth falls outside the coordinates' ranges are skipped.
      if (px < coord.PointMinX() || px > coord.PointMaxX() || pz < coord.PointMinZ() ||
          pz > coord.PointMaxZ())
        continue;
      if (InterpolationY(*plane, px, y, -1, -1)) points.push_back(s->ValueToScreen(px, y, pz));
    }
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

}  // namespace Quarn::Chart
