// LineCursor: drawing, hit areas, mouse shapes, clicks and drags, keys and linked moves of the
// line cursor (X, Y, depth and slant lines).
#include "quarn/chart/line_cursor.h"

#include <cfloat>
#include <cmath>
#include <utility>
#include <quarn/math/statistics.h>

#include "cursors/cursor_support.h"
#include "quarn/chart/bar_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/dragger.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/peak_scan.h"
#include "quarn/chart/plot_area.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/tool.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::CurX;
using detail::IsPlaneSeries;
using detail::VisibleSeries;

// pointer_ is built with the chart and a reference to this cursor. It is a member, so it never
// outlives the cursor.
LineCursor::LineCursor(ChartCtrl& chart) : Cursor(chart), pointer_(chart, *this) {}
LineCursor::~LineCursor() = default;

// Every move that ends in this file (clamping, peak moves, drags, keys) reports the new position
// through this one message, with this cursor as the sender.
void LineCursor::Notify() {
  GetChart().SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
}

// ---- positions ----

void LineCursor::SetXIndex(int index) {
  // A negative index is ignored and leaves every field unchanged.
  if (index < 0) return;
  // The first visible series whose current X list holds the index decides. For example, with
  // series A holding 3 X values and B holding 10, index 5 skips A and takes B's sixth value. last_
  // is set only when the index is the final entry, here index 9.
  for (Series* s : VisibleSeries(GetCoord().GetHorizontalAxis().get())) {
    const ValueList* xs = s->GetCurXValues();
    if (s->GetSize() == 0 || xs->GetSize() <= static_cast<unsigned>(index)) continue;
    xIndex_ = index;
    xPos_ = (*xs)[static_cast<unsigned>(index)];
    last_ = xs->GetSize() == static_cast<unsigned>(index) + 1;
    return;
  }
}

// Unlike SetXIndex, yIndex_ is stored even when no series is long enough. yPos_ then keeps its old
// value.
void LineCursor::SetYIndex(int index) {
  if (index < 0) return;
  yIndex_ = index;
  for (Series* s : VisibleSeries(GetCoord().GetHorizontalAxis().get())) {
    if (s->GetSize() <= static_cast<unsigned>(index)) continue;
    yPos_ = s->GetY(static_cast<unsigned>(index));
    last_ = s->GetSize() == static_cast<unsigned>(index) + 1;
    return;
  }
}

// Only plane series take part. zPos_ becomes the plane's own z order, without the series' z order
// that DepthLineZ adds.
void LineCursor::SetZIndex(int index) {
  if (index < 0) return;
  zIndex_ = index;
  for (Series* s : VisibleSeries(GetCoord().GetHorizontalAxis().get())) {
    const auto* planes = dynamic_cast<const PlaneSeries3d*>(s);
    if (planes == nullptr || planes->GetPlaneCount() <= static_cast<unsigned>(index)) continue;
    zPos_ = planes->GetPlane(static_cast<unsigned>(index))->GetZOrder();
    return;
  }
}

// Only X is checked: the cursor counts as on the chart while xPos_ lies in the X point range, both
// ends included, whatever its Y and Z.
bool LineCursor::IsVisibleOnChart() const {
  const AxisCoord& coord = GetCoord();
  return IsVisible() && coord.GetHorizontalAxis() && xPos_ >= coord.PointMinX() &&
         xPos_ <= coord.PointMaxX();
}

// Clamps xPos_ into the union of the X ranges of the visible series. For example, series spanning
// 0..10 and 5..20 give 0..20. A cursor at 25 moves to 20 and notifies. A cursor inside the range
// is left alone and sends nothing.
void LineCursor::OptimalPosition() {
  const Axis* horizontal = GetCoord().GetHorizontalAxis().get();
  if (!IsVisible() || horizontal == nullptr || horizontal->GetSeries().empty()) return;
  bool any = false;
  double lo = DBL_MAX;
  double hi = -DBL_MAX;
  for (Series* s : VisibleSeries(horizontal)) {
    lo = std::min(lo, s->GetMinXValue());
    hi = std::max(hi, s->GetMaxXValue());
    any = true;
  }
  // With every series on the axis hidden, lo and hi would still be DBL_MAX and -DBL_MAX, so
  // nothing is clamped.
  if (!any) return;
  if (xPos_ < lo) {
    xPos_ = lo;
    Notify();
  }
  if (xPos_ > hi) {
    xPos_ = hi;
    Notify();
  }
}

// Only an X index request goes to the sample index. Every other tracked kind sets the depth index.
void LineCursor::OnTracked(Tracked what, int index) {
  // One depth line: a plane found for either line of a pair is its plane.
  if (what == Tracked::XIndex) {
    SetXIndex(index);
  } else {
    SetZIndex(index);
  }
}

void LineCursor::OnSync(const Cursor& other) {
  // Other cursor kinds are ignored entirely, colour included. last_ and extraX_ are not copied.
  const auto* line = dynamic_cast<const LineCursor*>(&other);
  if (line == nullptr) return;
  xPos_ = line->xPos_;
  yPos_ = line->yPos_;
  zPos_ = line->zPos_;
  xIndex_ = line->xIndex_;
  yIndex_ = line->yIndex_;
  zIndex_ = line->zIndex_;
  // Linked cursors take the colour of the one that moved.
  SetARGB(other.GetARGB());
}

void LineCursor::MoveToPeakMaximum() {
  // Needs an X line. The tracker moves xPos_ from its current value, and listeners are told before
  // the repaint.
  if (!IsVisible() || !IsMovable() || !HasLine(XLine)) return;
  xPos_ = GetTracker().MoveXPos2Ymax(xPos_);
  Notify();
  GetChart().Invalidate(false);
}

// ---- drawing ----

int LineCursor::ThresholdY() const {
  const Axis& vertical = *GetCoord().GetVerticalAxis();
  double v = GetTracker().GetPeakThreshold();
  // The tracker keeps the threshold linear. On a decibel axis it is shown as 20·log10, so 0.1 maps
  // to -20 dB. A threshold that is not positive is passed on unconverted.
  if (vertical.IsDecibels() && v > 0) v = 20.0 * std::log10(v);
  return vertical.ValueToScreen(v);
}

bool LineCursor::ShowsThreshold() const {
  // The chart's active cursor now, not the flag of the last paint: a click must not find a line
  // that the next paint takes away.
  ChartCtrl& chart = GetChart();
  // All five must hold: a 2D view, this cursor active, Peaks style, and both a vertical and a
  // horizontal axis.
  return !chart.GetAspect().IsView3D() && chart.GetActiveCursor().get() == this &&
         GetTracker().GetStyle() == CursorTracker::Peaks && GetCoord().GetVerticalAxis() &&
         GetCoord().GetHorizontalAxis();
}

namespace {
// The first series of the axis with values; null without one.
const Series* FirstWithValues(const Axis& axis) {
  for (const Series* s : axis.GetSeries()) {
    if (s->GetSize() > 0) return s;
  }
  return nullptr;
}
}  // namespace

std::optional<double> LineCursor::DepthLineZ() const {
  // Without plane series, the stored zPos_ is the answer.
  const PlaneSeries3d* planes = detail::DepthPlaneSeries(GetCoord());
  if (planes == nullptr || planes->GetPlaneCount() == 0) return zPos_;
  const int start = planes->GetStartPlaneIndex();
  // If the end index lies below the start, the range collapses to the start plane alone.
  const int end = std::max(planes->GetEndPlaneIndex(), start);
  // zIndex_ is clamped into the plane range and made relative to its start. For example, with
  // start 2, end 5 and zIndex_ 7, the index clamps to 5 and number is 3. With only 3 planes this
  // returns no value.
  const int number = std::clamp(zIndex_, start, end) - start;
  if (number >= static_cast<int>(planes->GetPlaneCount())) return std::nullopt;
  // The depth is absolute: the series' z order plus the chosen plane's.
  return planes->GetZOrder() + planes->GetPlane(static_cast<unsigned>(number))->GetZOrder();
}

// OnDraw calls this in 3D before asking for the Z segment, so the depth line sits on a real plane.
void LineCursor::SnapDepthToPlane() {
  if (!GetCoord().GetAxialAxis()) return;
  const PlaneSeries3d* planes = detail::DepthPlaneSeries(GetCoord());
  if (planes == nullptr || planes->GetPlaneCount() == 0) return;
  const int start = planes->GetStartPlaneIndex();
  const int index = std::clamp(zIndex_, start, std::max(planes->GetEndPlaneIndex(), start));
  if (index != zIndex_) {
    zIndex_ = index;
    // The tracker hears of the index only when the clamp changed it.
    GetTracker().SetPosIndex(index);
  }
  if (const std::optional<double> z = DepthLineZ()) zPos_ = *z;
}

// Gives the screen end points of one line type, or no value when the cursor is hidden, that line
// is off, an axis is missing or the value is out of range. OnDraw and HitTestArea both use it, so
// what is hit is exactly what is drawn.
std::optional<LineCursor::Segment> LineCursor::GetSegment(LineType type) const {
  if (!IsVisible() || !HasLine(type)) return std::nullopt;
  const AxisCoord& coord = GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  const DepthAxis* depth = coord.GetAxialAxis().get();
  // An X line over an axis without series shows no line at all.
  if (HasLine(XLine) && horizontal != nullptr && vertical != nullptr && depth != nullptr &&
      horizontal->GetSeries().empty()) {
    // This return applies to every requested type, not only XLine. A cursor with an X line
    // therefore shows none of its lines over an empty horizontal axis.
    return std::nullopt;
  }
  const bool view3D = GetChart().GetAspect().IsView3D();
  switch (type) {
    case XLine: {
      if (horizontal == nullptr || vertical == nullptr || depth == nullptr) return std::nullopt;
      // FirstWithValues is non-null whenever an X segment is returned. OnDraw relies on this when
      // it reads the first series' X list.
      if (FirstWithValues(*horizontal) == nullptr || xPos_ < coord.PointMinX() ||
          xPos_ > coord.PointMaxX()) {
        return std::nullopt;
      }
      if (view3D) {
        // In 3D the X line runs along depth on the floor (minimum Y), from minimum to maximum Z.
        return Segment{coord.Position(xPos_, coord.PointMinY(), coord.PointMinZ()),
                       coord.Position(xPos_, coord.PointMinY(), coord.PointMaxZ())};
      }
      const int x = coord.PositionX(xPos_);
      // In 2D the line spans the vertical axis from its minimum position to one pixel short of its
      // maximum.
      return Segment{CPoint(x, vertical->GetPosMinimum()),
                     CPoint(x, vertical->GetPosMaximum() - 1)};
    }
    case YLine: {
      if (vertical == nullptr || yPos_ < coord.PointMinY() || yPos_ > coord.PointMaxY())
        return std::nullopt;
      const int y = coord.PositionY(yPos_);
      // The Y line starts at the vertical axis line and runs across the grid length.
      return Segment{CPoint(vertical->GetPosAxis(), y),
                     CPoint(vertical->GetPosAxis() + vertical->GetGridLength(), y)};
    }
    case ZLine: {
      if (view3D) {
        // In 3D the depth line is the plane's absolute z from DepthLineZ. It spans the whole X
        // range on the floor.
        const std::optional<double> z = depth != nullptr ? DepthLineZ() : std::nullopt;
        if (!z || *z < coord.PointMinZ() || *z > coord.PointMaxZ()) return std::nullopt;
        return Segment{coord.Position(coord.PointMinX(), coord.PointMinY(), *z),
                       coord.Position(coord.PointMaxX(), coord.PointMinY(), *z)};
      }
      // In 2D the depth value is read on the vertical axis, so it is checked against the Y range
      // and drawn as a horizontal line.
      if (vertical == nullptr || zPos_ < coord.PointMinY() || zPos_ > coord.PointMaxY())
        return std::nullopt;
      const int y = coord.PositionY(zPos_);
      // On a secondary axis the grid runs the other way, so the length is negated.
      const int length =
          vertical->IsSecondary() ? -vertical->GetGridLength() : vertical->GetGridLength();
      return Segment{CPoint(vertical->GetPosAxis(), y), CPoint(vertical->GetPosAxis() + length, y)};
    }
    case SlantLine: {
      // X over Z through the origin: the depth (in 2D the vertical value) of an order line is
      // positive.
      if (zPos_ <= 0 || horizontal == nullptr || vertical == nullptr ||
          (view3D && depth == nullptr)) {
        return std::nullopt;
      }
      const double lo = view3D ? coord.PointMinZ() : coord.PointMinY();
      const double hi = view3D ? coord.PointMaxZ() : coord.PointMaxY();
      if (zPos_ < lo || zPos_ > hi) return std::nullopt;
      // r is the slope x/z. For example, xPos_ 50 and zPos_ 10 give r 5, so z range 0..20 spans x
      // 0..100. If the horizontal maximum is 80, the upper end moves to x 80, z 16.
      const double r = xPos_ / zPos_;
      // An end beyond the horizontal range moves along the line onto its edge.
      const auto end = [&](double z) {
        double x = r * z;
        if (x < horizontal->GetMinimum()) x = horizontal->GetMinimum(), z = x / r;
        if (x > horizontal->GetMaximum()) x = horizontal->GetMaximum(), z = x / r;
        return view3D ? coord.Position(x, coord.PointMinY(), z)
                      : CPoint(coord.PositionX(x), coord.PositionY(z));
      };
      return Segment{end(lo), end(hi)};
    }
  }
  return std::nullopt;
}

void LineCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  // The position is clamped first, so x below holds the clamped value and the line and markers
  // agree.
  OptimalPosition();
  AxisCoord& coord = GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  const bool view3D = GetChart().GetAspect().IsView3D();
  const double x = xPos_;
  if (HasLine(XLine) && horizontal != nullptr && vertical != nullptr && coord.GetAxialAxis()) {
    // Returning here also skips the Y, depth and slant lines and the cross values.
    if (horizontal->GetSeries().empty()) return;
    if (const std::optional<Segment> line = GetSegment(XLine)) {
      if (IsUsingAxisFormat()) GetFormat().SetPattern(Formatter::Precision);
      canvas.Line(line->from, line->to, GetPen());
      // The label is anchored at the line's far end.
      const int labelX = line->to.x;
      if (ShowsThreshold()) {
        const int y = ThresholdY();
        const int right = horizontal->GetPosMaximum();
        // The threshold line is clipped to the plot. The triangle mark is drawn after the clip
        // closes, so it can sit beyond the right edge.
        canvas.OpenClipBox(CRect(horizontal->GetPosMinimum(), vertical->GetPosMaximum(), right + 1,
                                 vertical->GetPosMinimum() + 1));
        // The pen's style is saved and restored so the lines drawn later keep the cursor's own
        // style.
        const ChartPen::Style style = GetPen().GetStyle();
        GetPen().SetStyle(ChartPen::ShortDash);
        canvas.Line(horizontal->GetPosMinimum(), y, right, y, GetPen());
        GetPen().SetStyle(style);
        canvas.CloseClipBox();
        const int size = GetMarkSize();
        // The mark's point touches the right edge, and its base lies size pixels further right.
        // For example, size 9 gives h 6, a base from y-6 to y+6.
        const int h = 2 * size / 3;
        const CPoint mark[3] = {CPoint(right, y), CPoint(right + size, y - h),
                                CPoint(right + size, y + h)};
        canvas.Polygon(mark, 3, GetBrush());
      }
      GetOutline().DrawXLine(canvas, x);
      if (IsLabelVisible()) GetLabel().Draw(canvas, labelX, GetName());
      // A trend is read at the cursor's index: its time and speed lists need not be spaced evenly.
      if (dynamic_cast<const TrendLineSeries*>(horizontal->GetSeries().front()) != nullptr) {
        // front() is the first series even if it is empty, so the X list is taken from the first
        // series with values. A sequence list is spaced evenly, so the pointer can use the value;
        // otherwise it uses the index.
        if (FirstWithValues(*horizontal)->GetCurXValues()->IsSequence()) {
          pointer_.Draw(canvas, x);
        } else {
          pointer_.Draw(canvas, xIndex_);
        }
        GetMarker().DrawTrendMarker(canvas, xIndex_);
      } else {
        pointer_.Draw(canvas, x);
        GetMarker().DrawXMarker(canvas, x);
      }
    }
  }
  // The Y line is drawn whether or not an X line exists.
  if (const std::optional<Segment> line = GetSegment(YLine)) {
    canvas.Line(line->from, line->to, GetPen());
    GetMarker().DrawYMarker(canvas, yPos_);
  }
  if (HasLine(ZLine)) {
    if (view3D) SnapDepthToPlane();
    if (const std::optional<Segment> line = GetSegment(ZLine)) {
      canvas.Line(line->from, line->to, GetPen());
      // In 3D the depth line gets an outline and a Z marker. In 2D its value is read on the
      // vertical axis, so it gets a Y marker.
      if (view3D) {
        GetOutline().DrawZLine(canvas, zPos_);
        GetMarker().DrawZMarker(canvas, zPos_);
      } else {
        GetMarker().DrawYMarker(canvas, zPos_);
      }
    }
  }
  // A slant line needs a positive depth, since it runs through the origin with slope x/z.
  if (HasLine(SlantLine) && zPos_ > 0 && horizontal != nullptr) {
    // Without the axes a slant line needs, the cross values below are not drawn either.
    if (vertical == nullptr || (view3D && !coord.GetAxialAxis())) return;
    if (const std::optional<Segment> line = GetSegment(SlantLine)) {
      canvas.Line(line->from, line->to, GetPen());
      if (view3D) GetOutline().DrawSlantLine(canvas, xPos_, zPos_);
      GetMarker().DrawSlantMarker(canvas, xPos_, zPos_);
    }
  }
  // At most one cross value is drawn, and X with Y takes precedence. The missing coordinate is the
  // depth axis minimum, or the vertical minimum for X with depth.
  if (HasLine(XLine) && HasLine(YLine) && coord.GetAxialAxis()) {
    GetMarker().DrawCrossValue(canvas, xPos_, yPos_, coord.GetAxialAxis()->GetMinimum());
  } else if (HasLine(XLine) && HasLine(ZLine) && vertical != nullptr) {
    GetMarker().DrawCrossValue(canvas, xPos_, vertical->GetMinimum(), zPos_);
  }
}

// ---- hit areas and mouse shapes ----

namespace {
// A surface that only measures text, for hit tests outside painting.
Canvas& MeasuringCanvas() {
  // One static canvas serves every cursor. It is set up once, on first use, as a 1×1 recording
  // surface.
  static Canvas canvas;
  if (!canvas.IsInitialized()) canvas.InitRecording(CRect(0, 0, 1, 1));
  return canvas;
}
}  // namespace

// The first match wins, in this order: X line, threshold, label, Y line, depth line, slant line,
// marker box.
LineCursor::Area LineCursor::HitTestArea(CPoint point) const {
  const AxisCoord& coord = GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  if (!IsVisible() || horizontal == nullptr || vertical == nullptr) return AreaNone;
  const int tolerance = GetHitTolerance();
  // Going through GetSegment means a line that is not drawn can never be hit.
  const auto hits = [&](LineType type) {
    const std::optional<Segment> line = GetSegment(type);
    return line && HitTestSegment(point, line->from, line->to, tolerance);
  };
  if (const std::optional<Segment> line = GetSegment(XLine)) {
    if (HitTestSegment(point, line->from, line->to, tolerance)) return AreaXLine;
    // Only where it is drawn: a hidden threshold must not take clicks meant for the cursor.
    if (ShowsThreshold()) {
      const int y = ThresholdY();
      // The band runs past the right edge by the mark size, so the triangle is grabbable too. Its
      // height is y±1 plus the tolerance.
      if (HitTestSegment(point, CPoint(horizontal->GetPosMinimum(), y - 1),
                         CPoint(horizontal->GetPosMaximum() + GetMarkSize(), y + 1), tolerance)) {
        return AreaThreshold;
      }
    }
    // The label is tested only when an X line exists, since it is anchored at that line's end.
    if (IsLabelVisible() && GetLabel().HitTest(MeasuringCanvas(), line->to.x, GetName(), point))
      return AreaLabel;
  }
  if (hits(YLine)) return AreaYLine;
  if (hits(ZLine)) return AreaZLine;
  if (hits(SlantLine)) return AreaSlantLine;
  // A hidden box keeps the rectangle it had when last drawn: it must not be grabbed.
  const CursorMarker& marker = GetMarker();
  // A marker fixed in place cannot be grabbed.
  if (marker.IsVisible() && !marker.IsFixedPostion() && marker.GetRect().PtInRect(point))
    return AreaMarker;
  return AreaNone;
}

// Returning false leaves the mouse shape to others. This happens when the cursor is hidden or
// fixed, or when the point is over no area and outside plot and diagram.
bool LineCursor::OnSetCursor(CPoint point, HitFlags flags) {
  if (!IsVisible() || !IsMovable()) return false;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (HitTestArea(point)) {
    case AreaXLine:
      shape = Qt::SizeHorCursor;
      break;
    case AreaLabel:
      shape = Qt::SizeAllCursor;
      break;
    case AreaSlantLine:
      shape = Qt::SizeFDiagCursor;
      break;
    case AreaThreshold:
    case AreaYLine:
    case AreaZLine:
    case AreaMarker:
      shape = Qt::SizeVerCursor;
      break;
    case AreaNone:
      if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
      shape = Qt::CrossCursor;
      break;
  }
  GetChart().setCursor(shape);
  return true;
}

// ---- clicks and drags ----

bool LineCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  // A marker click is forwarded to the marker and then still starts a drag.
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  if (area == AreaMarker) GetMarker().OnClick(point);
  // An empty spot moves the cursor only under the move-to-click action, not during a pen or touch
  // gesture, and only inside the plot or a diagram.
  if (area == AreaNone) {
    ChartCtrl& chart = GetChart();
    if (GetAction() != ActionMoveToClick) return false;
    if (chart.IsPenOrTouchInput() && Tool::gestureType_ != 0) return false;
    if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
  }
  // The start position is captured by value at click time and handed to every drag step.
  const double x0 = xPos_, y0 = yPos_, z0 = zPos_;
  ChartCtrl& chart = GetChart();
  auto step = [this, area, x0, y0, z0](CPoint start, CPoint current) {
    OnDrag(area, x0, y0, z0, start, current);
  };
  // A chart that is not on screen gets no mouse input to end a drag with: the click alone moves.
  if (!chart.IsWindow() || !chart.isVisible()) {
    step(point, point);
    return true;
  }
  // The step lambda is handed to the dragger. Each call moves the cursor to the current point.
  Dragger(chart).StartDragging(point, step, false);
  return true;
}

void LineCursor::OnDrag(Area area, double, double, double, CPoint, CPoint current) {
  if (!IsVisible() || !IsMovable()) return;
  ChartCtrl& chart = GetChart();
  AxisCoord& coord = GetCoord();
  // All three axes are needed, even in 2D.
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis()) return;
  const bool view3D = chart.GetAspect().IsView3D();
  CursorTracker& tracker = GetTracker();
  // The depth is read from the pointer's Z in 3D and from its vertical value in 2D, matching where
  // GetSegment draws the depth line.
  const double depth = view3D ? coord.PointZ(current) : coord.PointY(current);
  // Under move-to-click, each enabled line jumps to the pointer. Label and threshold drags fall
  // through to the switch, which moves only the grabbed part.
  if (GetAction() == ActionMoveToClick && area != AreaLabel && area != AreaThreshold) {
    if (HasLine(XLine) || HasLine(SlantLine)) {
      // A marker drag moves only the box and returns before Sync and Notify, so linked cursors and
      // listeners hear nothing.
      if (area == AreaMarker) {
        CursorMarker& marker = GetMarker();
        const Axis& left = GetDiagram() != nullptr
                               ? static_cast<const Axis&>(GetDiagram()->GetAxes().GetLeftAxis())
                               : static_cast<const Axis&>(chart.GetLeftAxis());
        int top = current.y - marker.GetYOffset();
        // The box may not be dragged below the plot.
        if (top + marker.GetHeight() > left.GetPosMinimum())
          top = left.GetPosMinimum() - marker.GetHeight();
        marker.SetTop(top);
        chart.Invalidate(false);
        return;
      }
      // The tracker's index is shared with depth key steps, which set it to zIndex_, so the sample
      // index is restored before the X position is computed.
      tracker.SetPosIndex(xIndex_);
      xPos_ = tracker.CalcXPos(coord.PointX(current), coord.PointY(current));
    }
    if (HasLine(YLine)) yPos_ = tracker.CalcYPos(coord.PointY(current));
    if (HasLine(ZLine) || HasLine(SlantLine)) zPos_ = tracker.CalcZPos(depth, false);
  } else {
    switch (area) {
      case AreaXLine:
      case AreaSlantLine:
      case AreaLabel:
      case AreaMarker:
        xPos_ = tracker.CalcXPos(coord.PointX(current), coord.PointY(current));
        break;
      case AreaYLine:
        yPos_ = tracker.CalcYPos(coord.PointY(current));
        break;
      case AreaZLine:
        zPos_ = tracker.CalcZPos(depth, false);
        break;
      case AreaThreshold: {
        const double y = coord.PointY(current);
        // The threshold is stored linear. A decibel value y is turned back with 10^(y/20), so -20
        // dB gives 0.1, the inverse of ThresholdY.
        tracker.SetPeakThreshold(coord.GetVerticalAxis()->IsDecibels() ? std::pow(10.0, y * 0.05)
                                                                       : y);
        break;
      }
      case AreaNone:
        break;
    }
  }
  // Linked cursors are synced before listeners hear of the move, then the chart repaints.
  Sync();
  Notify();
  chart.Invalidate(false);
}

// ---- keys ----

namespace {

struct PeakLimits {
  // The level a peak must pass, in the axis' units.
  double threshold;
  // The height handed to PeakScan.
  double height;
};

// The key steps' threshold: on a decibel axis in decibels (a threshold that is not positive
// counts as `floor` dB), else the linear threshold with a tenth of its size as height.
PeakLimits KeyPeakLimits(const LineCursor& cursor, double floorDb) {
  const double t = cursor.GetTracker().GetPeakThreshold();
  const Axis* vertical = cursor.GetCoord().GetVerticalAxis().get();
  if (vertical != nullptr && vertical->IsDecibels())
    return {t > 0 ? 20.0 * std::log10(t) : floorDb, 1.0};
  // For example, a linear threshold of 0.5 gives height 0.05. A negative threshold keeps its sign
  // but gets a positive height.
  return {t, std::fabs(t) * 0.1};
}

// Out-of-range indexes give 0, as does an empty extra list.
double ExtraXAt(const Series& s, int index) {
  const ValueList& extra = s.GetExtraXs();
  return index >= 0 && static_cast<unsigned>(index) < extra.GetSize()
             ? extra[static_cast<unsigned>(index)]
             : 0.0;
}

}  // namespace

// Free style never steps, and Peaks style jumps between peaks. Otherwise the first visible series
// that can step moves the cursor.
void LineCursor::StepLeftRight(unsigned n, bool right) {
  const Axis* horizontal = GetCoord().GetHorizontalAxis().get();
  const int style = GetTracker().GetStyle();
  if (style == CursorTracker::Free) return;
  if (style == CursorTracker::Peaks) {
    StepPeak(right);
    return;
  }
  int largestLast = -1;
  for (Series* s : VisibleSeries(horizontal)) {
    if (s->GetSize() == 0) continue;
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      double x = 0.0;
      int index = 0;
      // If no plane of this series has a sample beyond the cursor, the next series is tried.
      if (!StepPlanes(*planes, n, right, false, x, index)) continue;
      // For plane series, largestLast records the found index, not the last sample.
      largestLast = std::max(largestLast, index);
      xPos_ = x;
      xIndex_ = index;
      break;
    }
    const ValueList* xs = s->GetCurXValues();
    const int size = static_cast<int>(std::min(s->GetSize(), xs->GetSize()));
    if (size == 0) continue;
    largestLast = std::max(largestLast, size - 1);
    // Sequence lists locate the cursor by value and then step n samples, clamped. For example, i
    // 8, size 10 and n 5 stepping right give 9; i 3 and n 5 stepping left give 0.
    if (xs->IsSequence()) {
      int i = 0;
      // A position that cannot be located in this list passes the turn to the next series.
      if (Find(*xs, xPos_, i, 0, -1) == FindInvalid) continue;
      const int step = static_cast<int>(n);
      i = right ? std::min(i + step, size - 1) : (i < step ? 0 : i - step);
      xIndex_ = i;
      xPos_ = (*xs)[static_cast<unsigned>(i)];
    } else {
      // Non-sequence lists step one sample from the stored index, whatever n is, and stay inside
      // 0..size-1. extraX_ changes only when the series has extra X values.
      if (right ? xIndex_ + 1 < size : xIndex_ > 0) xIndex_ += right ? 1 : -1;
      xIndex_ = std::clamp(xIndex_, 0, size - 1);
      xPos_ = (*xs)[static_cast<unsigned>(xIndex_)];
      if (s->GetExtraXs().GetSize() > 0) extraX_ = ExtraXAt(*s, xIndex_);
    }
    break;  // the first series that can step decides
  }
  // In 2D the index is kept non-negative and, when stepping right, no larger than the largest last
  // index seen.
  if (!GetChart().GetAspect().IsView3D()) {
    if (xIndex_ < 0) xIndex_ = 0;
    if (right && largestLast >= 0 && xIndex_ > largestLast) xIndex_ = largestLast;
  }
}

void LineCursor::StepPeak(bool right) {
  const Axis* horizontal = GetCoord().GetHorizontalAxis().get();
  // 20·log10(0.001) is -60 dB, the level used when the threshold is not positive.
  const PeakLimits limits = KeyPeakLimits(*this, 20.0 * std::log10(0.001));
  // Sorting the axis ends lets an axis whose minimum exceeds its maximum still bound the search.
  const double lo = std::min(horizontal->GetMinimum(), horizontal->GetMaximum());
  const double hi = std::max(horizontal->GetMinimum(), horizontal->GetMaximum());
  double best = DBL_MAX;
  bool found = false;
  double bestX = xPos_, bestExtra = extraX_;
  int bestIndex = xIndex_;
  for (Series* s : VisibleSeries(horizontal)) {
    if (s->GetSize() == 0) continue;
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      double x = 0.0;
      int index = 0;
      // For plane series, the nearest peak across planes competes like any other, and extraX_ is
      // kept.
      if (StepPlanes(*planes, 1, right, true, x, index) && std::fabs(xPos_ - x) < best) {
        best = std::fabs(xPos_ - x);
        bestX = x;
        bestIndex = index;
        bestExtra = extraX_;
        found = true;
      }
      continue;
    }
    const int size = static_cast<int>(s->GetSize());
    int i = 0;
    const int r = right ? s->FindX(xPos_, i, 0, -1) : s->ReverseFindX(xPos_, i, 0, -1);
    if (r == FindInvalid) continue;
    // On an exact match, the scan starts one sample past the cursor so the current peak is not
    // found again. For example, a cursor on the peak at index 12 stepping right starts at 13.
    if (r == FindExact) i += right ? 1 : -1;
    PeakScan scan(*s, limits.threshold, limits.height, GetTracker().GetNegativePeak());
    // The scan runs to the end of the series going right and to its start going left.
    const int peak = right ? scan.Forward(i, size - 1) : scan.Backward(i, 0);
    if (peak < 0) continue;
    const double x = CurX(*s, peak);
    // Peaks outside the horizontal range are skipped, so the cursor never leaves the view.
    if (x < lo || x > hi) continue;
    if (std::fabs(xPos_ - x) < best) {
      best = std::fabs(xPos_ - x);
      bestX = x;
      bestIndex = peak;
      bestExtra = ExtraXAt(*s, peak);
      found = true;
    }
  }
  // Without a peak in that direction the cursor stays where it is.
  if (found && bestX != xPos_) {
    xPos_ = bestX;
    xIndex_ = bestIndex;
    extraX_ = bestExtra;
  }
}

// For every plane, takes the first sample beyond xPos_ in the step direction. It then moves either
// to the next peak or n-1 further samples, and keeps the result nearest the cursor. It returns
// false when no plane offers one, leaving x and index untouched.
bool LineCursor::StepPlanes(const PlaneSeries3d& series, unsigned n, bool right, bool peaks,
                            double& x, int& index) const {
  const CursorTracker& tracker = GetTracker();
  double best = DBL_MAX;
  for (unsigned k = 0; k < series.GetPlaneCount(); ++k) {
    const auto plane = series.GetPlane(k);
    const ValueList& xs = plane->GetXValues();
    const int size = static_cast<int>(std::min(plane->GetSize(), xs.GetSize()));
    int i = detail::NextIndex(*plane, xs, xPos_, right);
    if (i < 0) continue;
    if (peaks) {
      i = detail::PlanePeak(*plane, i, right, tracker.GetPeakThreshold(), tracker.GetSensitivity(),
                            tracker.GetNegativePeak());
      if (i < 0) continue;
    } else {
      const int more = static_cast<int>(n) - 1;
      // For example, with n 3 the first sample past the cursor is moved 2 more, clamped to the
      // plane's ends.
      i = right ? std::min(i + more, size - 1) : std::max(i - more, 0);
    }
    const double v = xs[static_cast<unsigned>(i)];
    const double d = right ? v - xPos_ : xPos_ - v;
    // d must be positive, so a result clamped at or behind the cursor is rejected. At the last
    // sample, stepping right yields false.
    if (d > 0 && d < best) {
      best = d;
      x = v;
      index = i;
    }
  }
  return best != DBL_MAX;
}

// Over all visible non-plane series, finds the largest or smallest Y. A strictly better value is
// needed, so on a tie the earlier series keeps the cursor.
void LineCursor::ToExtreme(bool largest) {
  const Axis* horizontal = GetCoord().GetHorizontalAxis().get();
  double best = largest ? -DBL_MAX : DBL_MAX;
  for (Series* s : VisibleSeries(horizontal)) {
    if (s->GetSize() == 0 || IsPlaneSeries(s)) continue;
    const ValueList& ys = s->GetYValues();
    const ValueList* xs = s->GetCurXValues();
    const int size = static_cast<int>(ys.GetSize());
    if (size == 0) continue;
    int start = 0, end = size - 1;
    // Only the largest search on an evenly spaced list is limited to the view. For example, x0 0,
    // dx 0.5, axis 2..5 and size 100 give first 4 and last floor(10.9999) 10, so indexes 4..10 are
    // scanned. The 0.9999 rounds a non-integral end up.
    if (largest && xs->IsSequence() && xs->GetDeltaValue() != 0.0) {
      // Only the part in view.
      const double x0 = xs->GetStartValue(), dx = xs->GetDeltaValue();
      const double first = std::floor((horizontal->GetMinimum() - x0) / dx);
      const double last = std::floor((horizontal->GetMaximum() - x0) / dx + 0.9999);
      start = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(size)));
      end = static_cast<int>(std::clamp(last, 0.0, static_cast<double>(size - 1)));
      // A view lying wholly beyond the data leaves start past end, and the series is skipped.
      if (start > end) continue;
    }
    const double* data = ys.GetData();
    if (data == nullptr) continue;
    int index = 0;
    const unsigned n = static_cast<unsigned>(end - start + 1);
    const double m =
        largest ? Math::MaxIndex(data + start, n, index) : Math::MinIndex(data + start, n, index);
    if (largest ? m > best : m < best) {
      best = m;
      // The index from MaxIndex or MinIndex is relative to start.
      xIndex_ = start + index;
      xPos_ = xs->GetAt(static_cast<unsigned>(xIndex_));
      extraX_ = ExtraXAt(*s, xIndex_);
    }
  }
}

void LineCursor::ToLowestPeak() {
  // -60 dB stands in for a threshold that is not positive on a decibel axis.
  const PeakLimits limits = KeyPeakLimits(*this, -60.0);
  double best = DBL_MAX;
  for (Series* s : VisibleSeries(GetCoord().GetHorizontalAxis().get())) {
    if (s->GetSize() == 0 || IsPlaneSeries(s)) continue;
    PeakScan scan(*s, limits.threshold, limits.height, GetTracker().GetNegativePeak());
    const int size = static_cast<int>(s->GetSize());
    // Each search resumes just after the previous peak, so every peak of the series is visited
    // once.
    for (int i = scan.Forward(0, size - 1); i >= 0; i = scan.Forward(i + 1, size - 1)) {
      const double y = s->GetY(static_cast<unsigned>(i));
      if (y < best) {
        best = y;
        xIndex_ = i;
        xPos_ = CurX(*s, i);
      }
    }
  }
}

void LineCursor::OnKeyDown(unsigned key, unsigned repeat, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  ChartCtrl& chart = GetChart();
  // A repeat count of 0 still steps once.
  const unsigned n = std::max(repeat, 1u);
  const Axis* horizontal = GetCoord().GetHorizontalAxis().get();
  const bool up = key == kVkUp || key == 0x7C;
  const bool down = key == kVkDown || key == 0x7D;
  // Home, End, left, right and the extreme moves act only on X and slant lines.
  if ((HasLine(XLine) || HasLine(SlantLine)) && horizontal != nullptr) {
    const int style = GetTracker().GetStyle();
    // Every visible series and every plane is applied in turn. xPos_ only ever moves outward: with
    // xPos_ 40 and last samples at 30 and 50, End gives 50. xIndex_ ends as the last one processed
    // sets it.
    if (key == kVkEnd || key == kVkHome) {
      auto toEnd = [this, key](const ValueList& xs, int size) {
        if (size == 0) return;
        if (key == kVkEnd) {
          xIndex_ = size - 1;
          xPos_ = std::max(xPos_, xs[static_cast<unsigned>(size - 1)]);
        } else {
          xIndex_ = 0;
          xPos_ = std::min(xPos_, xs[0]);
        }
      };
      for (Series* s : VisibleSeries(horizontal)) {
        if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
          for (unsigned k = 0; k < planes->GetPlaneCount(); ++k) {
            const auto plane = planes->GetPlane(k);
            toEnd(plane->GetXValues(),
                  static_cast<int>(std::min(plane->GetSize(), plane->GetXValues().GetSize())));
          }
          continue;
        }
        const ValueList* xs = s->GetCurXValues();
        toEnd(*xs, static_cast<int>(std::min(s->GetSize(), xs->GetSize())));
      }
    } else if (key == kVkLeft || key == kVkRight) {
      StepLeftRight(n, key == kVkRight);
    } else if (up) {
      ToExtreme(true);
    } else if (down) {
      // Down moves to the lowest sample in DataPoints style and to the lowest peak in Peaks style.
      // Other styles do nothing.
      if (style == CursorTracker::DataPoints) ToExtreme(false);
      if (style == CursorTracker::Peaks) ToLowestPeak();
    }
  }
  // Unlike the extreme moves above, only the two arrow codes step the Y and depth lines.
  if (key == kVkUp || key == kVkDown) {
    const bool forward = key == kVkUp;
    if (HasLine(YLine) && !chart.GetAspect().IsView3D()) {
      const bool inverted = chart.GetLeftAxis().IsInverted();
      // On an inverted axis, the direction of the step flips.
      yPos_ = GetTracker().MoveYPos(yPos_, static_cast<int>(n), forward ? inverted : !inverted);
    }
    if (HasLine(ZLine) || HasLine(SlantLine)) {
      const bool inverted = chart.GetDepthAxis().IsInverted();
      // Depth steps start from this cursor's plane (an X drag leaves a sample index behind).
      GetTracker().SetPosIndex(zIndex_);
      zPos_ = GetTracker().MoveZPos(zPos_, static_cast<int>(n), forward ? inverted : !inverted);
    }
  }
  // Sync, notify and repaint happen for every key, even one that moved nothing.
  Sync();
  Notify();
  chart.InvalidateCursor();
}

// ---- gap-line cursor ----

namespace {
// Collects the visible line series of the whole chart, in chart order, not only those on this
// cursor's axis.
std::vector<Series*> LineSeriesOf(ChartCtrl& chart) {
  std::vector<Series*> out;
  for (unsigned i = 0; i < chart.GetSeriesCount(); ++i) {
    Series* s = chart.GetSeries(i).get();
    if (s != nullptr && s->IsVisible() && dynamic_cast<LineSeries*>(s) != nullptr) out.push_back(s);
  }
  return out;
}
}  // namespace

GapLineCursor::~GapLineCursor() = default;

// Gives the smallest last index over all line series, INT_MAX when there are none, and -1 when one
// is empty.
int GapLineCursor::GetMaxIndex() const {
  int result = INT_MAX;
  for (Series* s : LineSeriesOf(GetChart()))
    result = std::min(result, static_cast<int>(s->GetSize()) - 1);
  return result;
}

void GapLineCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  OptimalPosition();
  AxisCoord& coord = GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  if (horizontal == nullptr || vertical == nullptr) return;
  bool reposition = false;
  int index = GetXIndex();
  // For example, a max index of 4 and an index of 7 clamp to 4. A max of -1 gives 0.
  if (GetMaxIndex() < index) {
    index = std::max(GetMaxIndex(), 0);
    reposition = true;
    SetXIndexOnly(index);
  }
  canvas.OpenClipBox(CRect(horizontal->GetPosMinimum(), vertical->GetPosMaximum(),
                           horizontal->GetPosMaximum() + 1, vertical->GetPosMinimum() + 1));
  bool notified = false;
  // Each line series draws its own X line at its own X for the shared index. When repositioning,
  // xPos_ is set from each series in turn, so the last one wins, and listeners hear once.
  for (Series* s : LineSeriesOf(GetChart())) {
    const auto i = static_cast<unsigned>(index);
    if (reposition) {
      SetXPos(std::as_const(*s).GetXValues()[i]);
      if (!notified) Notify();
      notified = true;
    }
    const double x = s->GetXValues().GetAt(i);
    // A series whose X at this index is out of view draws nothing, but the others still do.
    if (x < coord.PointMinX() || x > coord.PointMaxX()) continue;
    if (IsUsingAxisFormat()) GetFormat().SetPattern(Formatter::Precision);
    const int px = coord.PositionX(x);
    canvas.Line(px, vertical->GetPosMinimum(), px, vertical->GetPosMaximum() - 1, GetPen());
    GetOutline().DrawXLine(canvas, x);
    if (IsLabelVisible()) GetLabel().Draw(canvas, px, GetName());
    GetPointer().Draw(canvas, x);
    GetMarker().DrawXMarker(canvas, x);
  }
  canvas.CloseClipBox();
}

LineCursor::Area GapLineCursor::HitTestArea(CPoint point) const {
  if (!IsVisible()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  const Axis* vertical = coord.GetVerticalAxis().get();
  if (!coord.GetHorizontalAxis() || vertical == nullptr) return AreaNone;
  const int index = GetXIndex();
  for (Series* s : LineSeriesOf(GetChart())) {
    // A single empty or too-short line series makes the whole cursor unhittable.
    if (s->GetXValues().GetSize() == 0 || index >= static_cast<int>(s->GetSize())) return AreaNone;
    const double x = s->GetXValues().GetAt(static_cast<unsigned>(index));
    // A series whose X is out of view, or a cursor without an X line, tests neither the line nor
    // the label.
    if (!HasLine(XLine) || x < coord.PointMinX() || x > coord.PointMaxX()) continue;
    const int px = coord.PositionX(x);
    if (HitTestSegment(point, CPoint(px, vertical->GetPosMinimum()),
                       CPoint(px, vertical->GetPosMaximum() - 1), GetHitTolerance())) {
      return AreaXLine;
    }
    if (IsLabelVisible() && GetLabel().HitTest(MeasuringCanvas(), px, GetName(), point))
      return AreaLabel;
  }
  return AreaNone;
}

void GapLineCursor::OnKeyDown(unsigned key, unsigned repeat, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  ChartCtrl& chart = GetChart();
  const int n = static_cast<int>(std::max(repeat, 1u));
  // Steps happen only when some visible series of any kind has data.
  bool data = false;
  for (unsigned i = 0; i < chart.GetSeriesCount(); ++i) {
    const auto& s = chart.GetSeries(i);
    if (s && s->IsVisible() && s->GetSize() > 0) data = true;
  }
  int index = GetXIndex();
  if (data && key == kVkLeft) index = std::max(0, index - n);
  if (data && key == kVkRight)
    index = static_cast<int>(std::min<long long>(GetMaxIndex(), 1LL * index + n));
  SetXIndex(index);
  Notify();
  chart.InvalidateCursor();
}

}  // namespace Quarn::Chart
