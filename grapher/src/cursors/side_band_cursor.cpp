// SideBandCursor: carrier, lower and upper lines, the filled band with its spacing written over
// each half, and the further side-band marks.
#include "quarn/chart/side_band_cursor.h"

#include <algorithm>
#include <cmath>

#include "cursors/band_layout.h"
#include "cursors/cursor_moves.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

using detail::Inside;

// The pointer and the harmonic marks are built on the same chart and this cursor.
SideBandCursor::SideBandCursor(ChartCtrl& chart)
    : Cursor(chart), pointer_(chart, *this), harmonic_(chart, *this) {}

SideBandCursor::~SideBandCursor() = default;

// Each colour setter also goes to the harmonic marks, so the further side-band marks match the
// cursor.
void SideBandCursor::SetColor(unsigned long color, int transparency) {
  Cursor::SetColor(color, transparency);
  harmonic_.SetColor(color, transparency);
}

void SideBandCursor::SetColor(unsigned long color) {
  Cursor::SetColor(color);
  harmonic_.SetColor(color);
}

void SideBandCursor::SetARGB(unsigned long argb) {
  Cursor::SetARGB(argb);
  harmonic_.SetARGB(argb);
}

// The pen gets the transparency too, before the base class and the harmonic marks do.
void SideBandCursor::SetTransparency(int transparency) {
  GetPen().SetTransparency(transparency);
  Cursor::SetTransparency(transparency);
  harmonic_.SetTransparency(transparency);
}

// OnDraw, HitTestArea, the band rectangles, OnDrag and OnKeyDown check this before they
// dereference the horizontal axis.
bool SideBandCursor::IsBound() const {
  const AxisCoord& coord = GetCoord();
  return coord.GetHorizontalAxis() && coord.GetVerticalAxis() && coord.GetAxialAxis();
}

// The cursor counts as shown only when the carrier lies in the horizontal axis range; the side
// lines do not count.
bool SideBandCursor::IsVisibleOnChart() const {
  const auto& axis = GetCoord().GetHorizontalAxis();
  return IsVisible() && axis && Inside(carrier_, axis->GetMinimum(), axis->GetMaximum());
}

// Spans carrier to carrier + band, clipped to the axis range and one pixel wider so the right edge
// is included. With a range of 0 to 100, carrier 90 and band 20, it spans 90 to 100, rising from
// the axis line by the grid length.
CRect SideBandCursor::CalcUpperSideBandRect() const {
  if (!IsVisible() || !IsBound()) return CRect();
  const Axis& axis = *GetCoord().GetHorizontalAxis();
  const int top = axis.GetPosAxis() - axis.GetGridLength(), bottom = axis.GetPosAxis();
  return CRect(axis.ValueToScreen(std::max(carrier_, axis.GetMinimum())), top,
               axis.ValueToScreen(std::min(carrier_ + band_, axis.GetMaximum())) + 1, bottom);
}

// The mirror image of the upper rectangle: carrier - band to carrier, with the same clipping and
// height.
CRect SideBandCursor::CalcLowerSideBandRect() const {
  if (!IsVisible() || !IsBound()) return CRect();
  const Axis& axis = *GetCoord().GetHorizontalAxis();
  const int top = axis.GetPosAxis() - axis.GetGridLength(), bottom = axis.GetPosAxis();
  return CRect(axis.ValueToScreen(std::max(carrier_ - band_, axis.GetMinimum())), top,
               axis.ValueToScreen(std::min(carrier_, axis.GetMaximum())) + 1, bottom);
}

// Only in 2D views. Covers the upper half, carrier to carrier + band, clamped to the point range
// and normalised so that left stays below right whatever the band's sign.
CRect SideBandCursor::CalcRangeRect() const {
  if (!IsBound() || GetChart().GetAspect().IsView3D()) return CRect();
  const AxisCoord& coord = GetCoord();
  const double lo = coord.PointMinX(), hi = coord.PointMaxX();
  CRect r(coord.PositionX(std::clamp(carrier_, lo, hi)), coord.PositionMinY(),
          coord.PositionX(std::clamp(carrier_ + band_, lo, hi)), coord.PositionMaxY());
  r.NormalizeRect();
  return r;
}

void SideBandCursor::DrawRange(Canvas& canvas) {
  const Axis& axis = *GetCoord().GetHorizontalAxis();
  // A side beyond the axis is clipped to it, and its shown flag drops so that its name takes no
  // room in the layout.
  double upper = carrier_ + band_, lower = carrier_ - band_;
  bool upperShown = true, lowerShown = true;
  if (upper > axis.GetMaximum()) {
    upper = axis.GetMaximum();
    upperShown = false;
  }
  if (lower < axis.GetMinimum()) {
    lower = axis.GetMinimum();
    lowerShown = false;
  }
  const int xl = axis.ValueToScreen(lower), xu = axis.ValueToScreen(upper),
            xc = axis.ValueToScreen(carrier_);
  const int top = axis.GetPosAxis() - axis.GetGridLength(), bottom = axis.GetPosAxis();
  if (IsUsingAxisFormat()) GetFormat().SetPattern(Formatter::Precision);
  // Both halves are filled as one rectangle before any line or text, so everything drawn later
  // lies over it.
  canvas.Rectangle(CRect(xl, top, xu + 1, bottom), GetBrush());

  // A date-time axis writes the spacing as a duration; any other axis formats its magnitude.
  const std::wstring text = axis.IsDateTime()
                                ? detail::DurationText(band_)
                                : GetFormat().ToValueString(std::fabs(band_), false, false);
  const ChartFont& font = GetFont();
  const CSize t = canvas.GetTextExtent(text, font);
  const CSize mc = canvas.GetTextExtent(GetName(), font);
  const CSize ml = lowerShown ? canvas.GetTextExtent(lowerName_, font) : CSize();
  const CSize mu = upperShown ? canvas.GetTextExtent(upperName_, font) : CSize();
  const int posMin = axis.GetPosMinimum(), posMax = axis.GetPosMaximum();
  const auto& theme = GetChart().GetTheme();
  // The background is white when the chart has no theme.
  const COLORREF back = theme ? theme->GetBackColor() : COLORREF(0xFFFFFF);
  for (const detail::BandText& half :
       {detail::LayoutUpperSideBand(top, xc, xu, t, mc, mu, upperShown, posMin, posMax),
        detail::LayoutLowerSideBand(top, xc, xl, t, mc, ml, posMin, posMax)}) {
    if (half.drawLine) canvas.Line(half.lineFrom, half.lineY, half.lineTo, half.lineY, GetPen());
    if (!half.drawText) continue;
    // Fills the background colour behind the text, growing upward from just above the band's top.
    if (half.box) canvas.Fill(half.at.x, top - 1, t.cx, -t.cy, back);
    canvas.Text(half.at, text, font);
  }
}

void SideBandCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible() || !IsBound()) return;
  DrawRange(canvas);
  const Axis& axis = *GetCoord().GetHorizontalAxis();
  // Carrier, lower and upper lines, each drawn only when inside the axis range; only the carrier
  // gets the X marker.
  const double positions[3] = {carrier_, carrier_ - band_, carrier_ + band_};
  const std::wstring* names[3] = {&GetName(), &lowerName_, &upperName_};
  for (int i = 0; i < 3; ++i) {
    if (!Inside(positions[i], axis.GetMinimum(), axis.GetMaximum())) continue;
    const int x = axis.ValueToScreen(positions[i]);
    canvas.Line(x, axis.GetPosAxis(), x, axis.GetPosAxis() - axis.GetGridLength(), GetPen());
    pointer_.Draw(canvas, positions[i]);
    GetLabel().Draw(canvas, x, *names[i]);
    if (i == 0) GetMarker().DrawXMarker(canvas, positions[i]);
  }
  // The further marks go out on both sides, with a negative step to the left, and only for a
  // positive spacing.
  if (band_ > 0.0) {
    harmonic_.Draw(canvas, carrier_ + band_, band_, GetFont());
    harmonic_.Draw(canvas, carrier_ - band_, -band_, GetFont());
  }
}

// Lines and labels are tested before the marker and the bands, so a line inside a band rectangle
// wins. Where lines overlap, the upper line comes first, then the lower, then the carrier.
SideBandCursor::Area SideBandCursor::HitTestArea(CPoint point) const {
  if (!IsVisible() || !IsBound()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  const Axis& axis = *coord.GetHorizontalAxis();
  const double minimum = axis.GetMinimum(), maximum = axis.GetMaximum();
  const int bottom = coord.PositionMinY(), top = coord.PositionMaxY();
  auto onLine = [&](double value) {
    const int x = axis.ValueToScreen(value);
    return HitTestSegment(point, CPoint(x, bottom), CPoint(x, top), GetHitTolerance());
  };
  struct Line {
    double value;
    const std::wstring* name;
    Area line, label;
  };
  const Line lines[3] = {{carrier_ + band_, &upperName_, AreaUpper, AreaUpperLabel},
                         {carrier_ - band_, &lowerName_, AreaLower, AreaLowerLabel},
                         {carrier_, &GetName(), AreaCarrier, AreaCarrierLabel}};
  for (const Line& l : lines) {
    if (!Inside(l.value, minimum, maximum)) continue;
    if (onLine(l.value)) return l.line;
    // A measuring canvas sizes the label, because hit testing has no drawing canvas.
    if (GetLabel().HitTest(detail::MeasuringCanvas(), axis.ValueToScreen(l.value), *l.name, point))
      return l.label;
  }
  if (GetMarker().GetRect().PtInRect(point)) return AreaMarker;
  if (CalcUpperSideBandRect().PtInRect(point)) return AreaUpperBand;
  if (CalcLowerSideBandRect().PtInRect(point)) return AreaLowerBand;
  // Multiples start at 2 and run while they stay within the axis, up to kHitMultiples; multiple 1
  // is the upper or lower line already tested above.
  if (band_ > 0.0 && maximum > 0.0) {
    for (int k = 2; k <= kHitMultiples && carrier_ + k * band_ <= maximum; ++k) {
      if (onLine(carrier_ + k * band_)) return AreaSideBand;
    }
    for (int k = 2; k <= kHitMultiples && carrier_ - k * band_ >= minimum; ++k) {
      if (onLine(carrier_ - k * band_)) return AreaSideBand;
    }
  }
  return AreaNone;
}

// In move-to-click mode, a hit on the marker alone does not count as a hit.
bool SideBandCursor::HitTest(CPoint point) const {
  const Area area = HitTestArea(point);
  if (GetAction() == ActionMoveToClick) return area != AreaNone && area != AreaMarker;
  return area != AreaNone;
}

bool SideBandCursor::OnSetCursor(CPoint point, HitFlags) {
  if (!IsVisible() || !IsMovable()) return false;
  switch (HitTestArea(point)) {
    case AreaCarrier:
    case AreaUpper:
    case AreaLower:
    case AreaSideBand:
      return detail::ShowMouseCursor(*this, Qt::SizeHorCursor);
    case AreaMarker:
      return detail::ShowMouseCursor(*this, Qt::SizeVerCursor);
    case AreaCarrierLabel:
    case AreaUpperLabel:
    case AreaLowerLabel:
    case AreaUpperBand:
    case AreaLowerBand:
      return detail::ShowMouseCursor(*this, Qt::SizeAllCursor);
    default:
      return false;
  }
}

bool SideBandCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  // The marker gets the click, and the drag still starts with AreaMarker.
  if (area == AreaMarker) GetMarker().OnClick(point);
  if (area == AreaNone && !(GetAction() == ActionMoveToClick && (flags.to_ulong() & kHitPlot) != 0))
    return false;
  nx_ = 1;
  if (area == AreaSideBand && band_ != 0.0) {
    // Negative for marks left of the carrier.
    nx_ = static_cast<int>(std::floor((GetCoord().PointX(point) - carrier_) / band_ + 0.5));
  }
  // Keeps the carrier as it was at the click, so carrier drags move by the pointer's shift from
  // where it started.
  const double carrier = carrier_;
  detail::RunCursorDrag(*this, point, [this, area, carrier](CPoint start, CPoint current) {
    OnDrag(area, carrier, start, current);
  });
  return true;
}

// Moves whatever the drag grabbed. keyTarget_ records what the keys move next: 0 the carrier, 1
// the lower line, 2 the upper line, 3 the band.
void SideBandCursor::OnDrag(Area area, double c0, CPoint start, CPoint current) {
  if (!IsVisible() || !IsMovable() || !IsBound()) return;
  const AxisCoord& coord = GetCoord();
  CursorTracker& tracker = GetTracker();
  auto X = [&](CPoint p) { return coord.PointX(p); };
  auto Y = [&](CPoint p) { return coord.PointY(p); };
  switch (area) {
    case AreaCarrier:
    case AreaCarrierLabel:
      keyTarget_ = 0;
      // Adding the pointer's shift to the carrier at the click keeps an off-centre grab from
      // jumping.
      carrier_ = tracker.CalcXPos(X(current) + c0 - X(start), Y(current));
      break;
    case AreaUpper:
    case AreaUpperLabel:
      // The spacing is never negative: dragging the upper line left of the carrier gives 0.
      band_ = std::max(tracker.CalcXPos(X(current), Y(current)) - carrier_, 0.0);
      keyTarget_ = 2;
      break;
    case AreaLower:
    case AreaLowerLabel:
      band_ = std::max(carrier_ - tracker.CalcXPos(X(current)), 0.0);
      keyTarget_ = 1;
      break;
    case AreaUpperBand:
    case AreaLowerBand:
      keyTarget_ = 3;
      carrier_ = tracker.CalcXPos(X(current) + c0 - X(start), Y(current));
      break;
    case AreaMarker:
      detail::DragMarkerVertically(*this, current);
      return;
    case AreaSideBand:
      // The grabbed mark follows the pointer; the carrier stays.
      if (nx_ != 0) band_ = std::fabs(tracker.CalcXPos(X(current)) - c0) / std::abs(nx_);
      break;
    case AreaNone:
      // A move-to-click drag puts the carrier at the click, or sizes the band from the line the
      // keys last moved.
      if (keyTarget_ == 0 || keyTarget_ == 3) {
        carrier_ = tracker.CalcXPos(X(start), Y(start));
      } else if (keyTarget_ == 1) {
        band_ = std::max(carrier_ - tracker.CalcXPos(X(current)), 0.0);
      } else if (keyTarget_ == 2) {
        band_ = std::max(tracker.CalcXPos(X(current), Y(current)) - carrier_, 0.0);
      }
      break;
  }
  detail::ReportCursorMove(*this, true);
}

void SideBandCursor::OnKeyDown(unsigned key, unsigned repeat, unsigned) {
  if (!IsVisible() || !IsMovable() || !IsBound()) return;
  // The repeat count sets the step, which is at least 1.
  const int step = std::max(1, static_cast<int>(repeat));
  CursorTracker& tracker = GetTracker();
  // Keys move the line picked by the last drag; for targets 1 and 2, the result is turned back
  // into a spacing.
  const double m = keyTarget_ == 1 ? GetLowerPos() : keyTarget_ == 2 ? GetUpperPos() : carrier_;
  double c = m;
  switch (key) {
    case kVkLeft:
      c = tracker.MoveXPos(m, step, false);
      break;
    case kVkRight:
      c = tracker.MoveXPos(m, step, true);
      break;
    case kVkUp:
    case kVkAdd:
      c = tracker.MoveXPos2Ymax(m);
      break;
    case kVkDown:
    case kVkSubtract:
      c = tracker.MoveXPos2Ymin(m);
      break;
    default:
      break;
  }
  double& stored = keyTarget_ == 1 || keyTarget_ == 2 ? band_ : carrier_;
  const double before = stored;
  if (keyTarget_ == 1) {
    band_ = std::max(carrier_ - c, 0.0);
  } else if (keyTarget_ == 2) {
    // With carrier 100, an upper line at 110 moved to 112 gives a spacing of 12.
    band_ = std::max(c - carrier_, 0.0);
  } else {
    carrier_ = c;
  }
  // stored refers to the value the keys change, so an unchanged spacing or carrier is not
  // reported.
  if (stored == before) return;
  detail::ReportCursorMove(*this, false);
}

// Copies the carrier, spacing, colour and pen colour; keyTarget_ and the line names stay as they
// were.
void SideBandCursor::OnSync(const Cursor& other) {
  const auto* side = dynamic_cast<const SideBandCursor*>(&other);
  if (side == nullptr) return;
  carrier_ = side->carrier_;
  band_ = side->band_;
  SetARGB(side->GetARGB());
  SetPenColor(side->GetPenColor(), 0);
}

}  // namespace Quarn::Chart
