// CursorOutline and CursorHarmonic: a cursor's profile lines across a 3D view and its row of
// numbered harmonic marks.
#include <string>

#include "cursors/cursor_support.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::VisibleSeries;

CursorOutline::CursorOutline(ChartCtrl& chart, Cursor& cursor) : ChartBase(chart), cursor_(&cursor), pen_(chart) {
  pen_.SetPen(ChartPen::Solid, 2, 0);
}

CursorOutline::~CursorOutline() = default;

void CursorOutline::SetColor(COLORREF color) {
  argb_ = ColorRefToARGB(color) | 0xFF000000u;
  useCursorColor_ = false;
}

void CursorOutline::SetColor(COLORREF color, int transparency) {
  const unsigned alpha = static_cast<unsigned>((100 - transparency) * 255 / 100);
  argb_ = (ColorRefToARGB(color) & 0x00FFFFFFu) | (alpha << 24);
  useCursorColor_ = false;
}

void CursorOutline::SetARGB(ARGB argb) {
  argb_ = argb;
  useCursorColor_ = false;
}

bool CursorOutline::Prepare() {
  pen_.SetARGB(useCursorColor_ ? cursor_->GetARGB() : argb_);
  const AxisCoord& coord = cursor_->GetCoord();
  return visible_ && GetChart().GetAspect().IsView3D() && coord.GetHorizontalAxis() && coord.GetVerticalAxis() &&
         coord.GetAxialAxis();
}

void CursorOutline::DrawXLine(Canvas& canvas, double x) {
  if (!Prepare()) return;
  const AxisCoord& coord = cursor_->GetCoord();
  for (Series* s : VisibleSeries(coord.GetHorizontalAxis().get())) {
    std::vector<CPoint> points;
    double y = 0.0;
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
        const auto plane = planes->GetPlane(i);
        const double z = plane->GetZOrder();
        if (z < coord.PointMinZ() || z > coord.PointMaxZ() || !InterpolationY(*plane, x, y, -1, -1)) continue;
        const CPoint p = s->ValueToScreen(x, y, z);
        // Planes that meet in one screen column keep the highest point.
        if (!points.empty() && points.back().x == p.x) {
          if (p.y < points.back().y) points.back() = p;
        } else {
          points.push_back(p);
        }
      }
    } else if (InterpolationY(*s, x, y, -1, -1)) {
      points.push_back(s->ValueToScreen(x, y, s->GetZOrder()));
    }
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

void CursorOutline::DrawZLine(Canvas& canvas, double z) {
  if (!Prepare()) return;
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis& horizontal = *coord.GetHorizontalAxis();
  for (Series* s : VisibleSeries(&horizontal)) {
    // The profile of a plane series comes with the plane series' own outline points.
    if (detail::IsPlaneSeries(s) || s->GetZOrder() != z) continue;
    std::vector<CPoint> points;
    const ValueList* xs = s->GetCurXValues();
    const double lo = std::min(horizontal.GetMinimum(), horizontal.GetMaximum());
    const double hi = std::max(horizontal.GetMinimum(), horizontal.GetMaximum());
    for (unsigned i = 0; i < s->GetSize() && i < xs->GetSize(); ++i) {
      const double x = (*xs)[i];
      if (x >= lo && x <= hi) points.push_back(s->ValueToScreen(x, s->GetY(i), z));
    }
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

void CursorOutline::DrawSlantLine(Canvas& canvas, double x, double z) {
  if (!Prepare() || z == 0.0) return;
  const AxisCoord& coord = cursor_->GetCoord();
  for (Series* s : VisibleSeries(coord.GetHorizontalAxis().get())) {
    const auto* planes = dynamic_cast<const PlaneSeries3d*>(s);
    if (planes == nullptr) continue;
    std::vector<CPoint> points;
    for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
      const auto plane = planes->GetPlane(i);
      const double pz = plane->GetZOrder();
      const double px = x / z * pz;
      double y = 0.0;
      if (px < coord.PointMinX() || px > coord.PointMaxX() || pz < coord.PointMinZ() || pz > coord.PointMaxZ()) continue;
      if (InterpolationY(*plane, px, y, -1, -1)) points.push_back(s->ValueToScreen(px, y, pz));
    }
    if (!points.empty()) canvas.Polyline(points, pen_);
  }
}

// ---- harmonic marks ----

CursorHarmonic::CursorHarmonic(ChartCtrl& chart, Cursor& cursor)
    : ChartBase(chart), cursor_(&cursor), pointer_(chart, cursor), pen_(chart, cursor.GetColor()) {
  pen_.SetStyle(ChartPen::Dash);
}

CursorHarmonic::~CursorHarmonic() = default;

void CursorHarmonic::Draw(Canvas& canvas, double start, double spacing, ChartFont& font) {
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  if (!visible_ || spacing == 0.0 || horizontal == nullptr || vertical == nullptr) return;
  const double step = std::fabs(spacing);
  const double resolution = horizontal->GetResolution();
  if (resolution * minResMultiple_ > step) return;  // the marks would crowd
  canvas.OpenClipBox(horizontal->GetPosMinimum(), vertical->GetPosMaximum(), horizontal->GetPosMaximum(),
                     vertical->GetPosMinimum());
  ChartFont numberFont(font);
  numberFont.SetColor(pen_.GetColor());
  const int bottom = horizontal->GetPosAxis();
  const int top = bottom - horizontal->GetGridLength();
  for (int n = 0; n < maxNX_; ++n) {
    const double value = start + n * spacing;
    if (spacing > 0 ? value > horizontal->GetMaximum() : value < horizontal->GetMinimum()) break;
    if (spacing > 0 ? value < horizontal->GetMinimum() : value > horizontal->GetMaximum()) continue;
    const int x = coord.PositionX(value);
    canvas.Line(x, bottom, x, top, pen_);
    if (showNX_) {
      const std::wstring text = std::to_wstring(spacing > 0 ? n + 1 : -(n + 1));
      if (step > resolution * (canvas.GetTextExtent(text, numberFont).cx + 4)) canvas.Text(x + 2, top, text, numberFont);
    }
    pointer_.Draw(canvas, value);
  }
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
