// HarmonicCursor: the fundamental line and the marks at its multiples.
#include "quarn/chart/harmonic_cursor.h"

#include <algorithm>
#include <cmath>

#include "cursors/cursor_moves.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

using detail::Inside;

// The pointer and the harmonic marks are both bound to this cursor; OnDraw draws them.
HarmonicCursor::HarmonicCursor(ChartCtrl& chart)
    : Cursor(chart), pointer_(chart, *this), harmonic_(chart, *this) {}

HarmonicCursor::~HarmonicCursor() = default;

// Each colour setter also forwards to the harmonic marks, so the marks always match the line.
void HarmonicCursor::SetColor(unsigned long color, int transparency) {
  Cursor::SetColor(color, transparency);
  harmonic_.SetColor(color, transparency);
}

void HarmonicCursor::SetColor(unsigned long color) {
  Cursor::SetColor(color);
  harmonic_.SetColor(color);
}

void HarmonicCursor::SetARGB(unsigned long argb) {
  Cursor::SetARGB(argb);
  harmonic_.SetARGB(argb);
}

void HarmonicCursor::SetTransparency(int transparency) {
  // The pen's transparency is set along with the base cursor's and the marks'.
  GetPen().SetTransparency(transparency);
  Cursor::SetTransparency(transparency);
  harmonic_.SetTransparency(transparency);
}

bool HarmonicCursor::IsVisibleOnChart() const {
  const auto& axis = GetCoord().GetHorizontalAxis();
  // Counts as on the chart only when a horizontal axis exists and the fundamental lies between its
  // minimum and maximum.
  return IsVisible() && axis && Inside(pos_, axis->GetMinimum(), axis->GetMaximum());
}

void HarmonicCursor::OnDraw(Canvas& canvas) {
  const AxisCoord& coord = GetCoord();
  if (!IsVisible() || !coord.GetHorizontalAxis() || !coord.GetVerticalAxis() ||
      !coord.GetAxialAxis())
    return;
  if (IsUsingAxisFormat()) GetFormat().SetPattern(Formatter::Precision);
  const Axis& axis = *coord.GetHorizontalAxis();
  if (Inside(pos_, axis.GetMinimum(), axis.GetMaximum())) {
    // The fundamental line runs from the axis position up by the grid length.
    const int x = axis.ValueToScreen(pos_);
    canvas.Line(x, axis.GetPosAxis(), x, axis.GetPosAxis() - axis.GetGridLength(), GetPen());
    GetLabel().Draw(canvas, x, GetName());
    pointer_.Draw(canvas, pos_);
    GetMarker().DrawXMarker(canvas, pos_);
  }
  // The marks inside the range are drawn even when the fundamental is scrolled out of view.
  if (pos_ > 0.0) harmonic_.Draw(canvas, pos_, pos_, GetFont());
}

HarmonicCursor::Area HarmonicCursor::HitTestArea(CPoint point) const {
  const AxisCoord& coord = GetCoord();
  if (!IsVisible() || !coord.GetHorizontalAxis() || !coord.GetVerticalAxis()) return AreaNone;
  const Axis& axis = *coord.GetHorizontalAxis();
  const double f = pos_, maximum = axis.GetMaximum();
  // All line, label and multiple hits require the fundamental to be in range; otherwise only the
  // marker is tested.
  if (Inside(f, axis.GetMinimum(), maximum)) {
    const int bottom = coord.PositionMinY(), top = coord.PositionMaxY();
    auto onLine = [&](double value) {
      const int x = axis.ValueToScreen(value);
      return HitTestSegment(point, CPoint(x, bottom), CPoint(x, top), GetHitTolerance());
    };
    if (onLine(f)) return AreaLine;
    if (GetLabel().HitTest(detail::MeasuringCanvas(), axis.ValueToScreen(f), GetName(), point))
      return AreaLabel;
    // Multiples from the second upward are tested while they stay below the maximum, up to
    // kHitMultiples of them. For example, f = 10 and a maximum of 45 test 20, 30 and 40.
    if (f > 0.0 && maximum > 0.0 && maximum > 2.0 * f) {
      for (int k = 2; k <= kHitMultiples && k * f < maximum; ++k) {
        if (onLine(k * f)) return AreaHarmonic;
      }
    }
  }
  return GetMarker().GetRect().PtInRect(point) ? AreaMarker : AreaNone;
}

bool HarmonicCursor::HitTest(CPoint point) const {
  const Area area = HitTestArea(point);
  if (GetAction() == ActionMoveToClick)
    return area == AreaLine || area == AreaLabel || area == AreaHarmonic;
  return area != AreaNone;
}

bool HarmonicCursor::OnSetCursor(CPoint point, HitFlags) {
  if (!IsVisible() || !IsMovable()) return false;
  switch (HitTestArea(point)) {
    case AreaLine:
    case AreaHarmonic:
      return detail::ShowMouseCursor(*this, Qt::SizeHorCursor);
    case AreaLabel:
      return detail::ShowMouseCursor(*this, Qt::SizeAllCursor);
    case AreaMarker:
      return detail::ShowMouseCursor(*this, Qt::SizeVerCursor);
    default:
      break;
  }
  // With nothing hit, move-to-click shows a pointing hand only over the plot.
  if (GetAction() != ActionMoveToClick) return false;
  ChartBase* object = nullptr;
  if ((GetChart().HitTest(point, object).to_ulong() & kHitPlot) == 0) return false;
  return detail::ShowMouseCursor(*this, Qt::PointingHandCursor);
}

bool HarmonicCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  if (area == AreaMarker) GetMarker().OnClick(point);
  if (area == AreaNone && !(GetAction() == ActionMoveToClick && (flags.to_ulong() & kHitPlot) != 0))
    return false;
  // nx_ is the multiple being dragged: 1 for the fundamental and its label. For example, pos_ 10
  // and a click at 29.7 give floor(3.47) = 3.
  nx_ = 1;
  if (area == AreaHarmonic && pos_ != 0.0) {
    // The nearest multiple; a half rounds up.
    nx_ = static_cast<int>(std::floor(GetCoord().PointX(point) / pos_ + 0.5));
  }
  detail::RunCursorDrag(
      *this, point, [this, area](CPoint start, CPoint current) { OnDrag(area, start, current); });
  return true;
}

void HarmonicCursor::OnDrag(Area area, CPoint, CPoint current) {
  if (!IsVisible() || !IsMovable()) return;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis()) return;
  // A non-positive multiple, such as one from clicking near zero, falls back to 1 so the division
  // stays valid.
  if (nx_ <= 0) nx_ = 1;
  if (area == AreaMarker) {
    detail::DragMarkerVertically(*this, current);
    return;
  }
  // The fundamental is the pointer's position divided by the grabbed multiple, so that multiple
  // follows the pointer. For example, nx_ 3 and a pointer at 36 give 12.
  pos_ = GetTracker().CalcXPos(coord.PointX(current), coord.PointY(current)) / nx_;
  detail::ReportCursorMove(*this, true);
}

void HarmonicCursor::OnKeyDown(unsigned key, unsigned repeat, unsigned) {
  if (!IsVisible() || !IsMovable() || !GetCoord().GetHorizontalAxis()) return;
  const int step = std::max(1, static_cast<int>(repeat));
  CursorTracker& tracker = GetTracker();
  // This cursor answers F13 and F14 beside the arrows, not the numeric-pad plus and minus.
  constexpr unsigned kVkF13 = 0x7C, kVkF14 = 0x7D;
  switch (key) {
    case kVkLeft:
      pos_ = tracker.MoveXPos(pos_, step, false);
      break;
    case kVkRight:
      pos_ = tracker.MoveXPos(pos_, step, true);
      break;
    case kVkUp:
    case kVkF13:
      pos_ = tracker.MoveXPos2Ymax(pos_);
      break;
    case kVkDown:
    case kVkF14:
      pos_ = tracker.MoveXPos2Ymin(pos_);
      break;
    default:
      break;
  }
  // The move is reported on every key, even one that changes nothing.
  detail::ReportCursorMove(*this, false);
}

void HarmonicCursor::OnSync(const Cursor& other) {
  const auto* harmonic = dynamic_cast<const HarmonicCursor*>(&other);
  if (harmonic == nullptr) return;
  // Only another HarmonicCursor is copied. SetARGB also recolours the harmonic marks.
  pos_ = harmonic->pos_;
  SetARGB(harmonic->GetARGB());
}

}  // namespace Quarn::Chart
