// BearingCursor: five named full-height lines at frequencies set from outside.
#include "quarn/chart/bearing_cursor.h"

#include "cursors/cursor_moves.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

using detail::Inside;

// Five lines share one label, so setting the angle here turns every name.
BearingCursor::BearingCursor(ChartCtrl& chart) : Cursor(chart) {
  // The names are written upwards along their lines.
  GetLabel().GetFont().SetAngle(90);
}

BearingCursor::~BearingCursor() = default;

// All three axes must be set; otherwise drawing and hit testing do nothing.
bool BearingCursor::IsBound() const {
  const AxisCoord& coord = GetCoord();
  return coord.GetHorizontalAxis() && coord.GetVerticalAxis() && coord.GetAxialAxis();
}

void BearingCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible() || !IsBound()) return;
  const AxisCoord& coord = GetCoord();
  for (int i = 0; i < 5; ++i) {
    // A frequency outside the coordinate's point range is skipped, for drawing and for hit testing
    // alike.
    if (!Inside(freq_[i], coord.PointMinX(), coord.PointMaxX())) continue;
    const detail::Segment line = detail::FullHeightLine(*this, freq_[i]);
    canvas.Line(line.from, line.to, GetPen());
    // Each name is drawn at its line's top end.
    GetLabel().Draw(canvas, line.to.x, name_[i]);
  }
}

BearingCursor::Area BearingCursor::HitTestArea(CPoint point) const {
  if (!IsVisible() || !IsBound()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  for (int i = 0; i < 5; ++i) {
    if (!Inside(freq_[i], coord.PointMinX(), coord.PointMaxX())) continue;
    const detail::Segment line = detail::FullHeightLine(*this, freq_[i]);
    // Each line is tested before its label, in index order, and the first match wins. Its area is
    // the base value plus the line's index.
    if (HitTestSegment(point, line.from, line.to, GetHitTolerance()))
      return static_cast<Area>(AreaFTFI + i);
    if (GetLabel().HitTest(detail::MeasuringCanvas(), line.to.x, name_[i], point))
      return static_cast<Area>(AreaFTFILabel + i);
  }
  return AreaNone;
}

bool BearingCursor::HitTest(CPoint point) const {
  return HitTestArea(point) != AreaNone;
}

// A click is claimed on any line or label. Under ActionMoveToClick a click anywhere on the plot is
// claimed too. Nothing is moved here.
bool BearingCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  return HitTestArea(point) != AreaNone ||
         (GetAction() == ActionMoveToClick && (flags.to_ulong() & kHitPlot) != 0);
}

bool BearingCursor::OnSetCursor(CPoint point, HitFlags) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  // The BPFI line keeps the ordinary pointer.
  if (area < AreaFTFI || area > AreaBPFO) return false;
  return detail::ShowMouseCursor(*this, Qt::SizeHorCursor);
}

// Only another BearingCursor syncs; its five frequencies and its colour are copied. Other cursor
// types are ignored.
void BearingCursor::OnSync(const Cursor& other) {
  const auto* bearing = dynamic_cast<const BearingCursor*>(&other);
  if (bearing == nullptr) return;
  for (int i = 0; i < 5; ++i) freq_[i] = bearing->freq_[i];
  SetARGB(bearing->GetARGB());
}

}  // namespace Quarn::Chart
