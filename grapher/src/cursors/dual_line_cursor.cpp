// DualLineCursor: two lines and the band between them; the interval is written above the band in
// the cursor's unit or as a duration.
#include "quarn/chart/dual_line_cursor.h"

#include <algorithm>
#include <cmath>

#include "cursors/band_layout.h"
#include "cursors/cursor_moves.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/theme.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::Inside;
using detail::kNoMove;

namespace {

// The plane numbers a cursor may stand on.
int StartPlane(const PlaneSeries3d& series) {
  return series.GetStartPlaneIndex();
}
int EndPlane(const PlaneSeries3d& series) {
  return series.GetEndPlaneIndex();
}

// Returns null for an axis with no series. SetPosition and SetIndex in the X mode read indices and
// positions from this series alone.
Series* FirstSeries(const Axis& axis) {
  const auto& list = axis.GetSeries();
  return list.empty() ? nullptr : list.front();
}

// The visible plane series of the axis with the greatest end plane (the first one on a tie).
PlaneSeries3d* WidestPlaneSeries(const Axis& axis) {
  // Stays null when the axis has no visible plane series; OnDraw then draws no lines in the 3D Z
  // mode.
  PlaneSeries3d* best = nullptr;
  for (Series* s : axis.GetSeries()) {
    auto* planes = dynamic_cast<PlaneSeries3d*>(s);
    if (planes == nullptr || !planes->IsVisible()) continue;
    // A strict comparison, so a later series with an equal end plane does not replace the earlier
    // one.
    if (best == nullptr || EndPlane(*planes) > EndPlane(*best)) best = planes;
  }
  return best;
}

}  // namespace

// The pointer is bound to this cursor and is drawn at each visible X line by OnDraw.
DualLineCursor::DualLineCursor(ChartCtrl& chart) : Cursor(chart), pointer_(chart, *this) {}

DualLineCursor::~DualLineCursor() = default;

bool DualLineCursor::IsView3D() const {
  return GetChart().GetAspect().IsView3D();
}

// ---- positions and indices ----

void DualLineCursor::SetPosition(int which, double pos) {
  (which == 0 ? pos1_ : pos2_) = pos;
  // The position is stored before any check, so with no axis or series the position changes while
  // the index keeps its old value.
  int& index = which == 0 ? index1_ : index2_;
  const auto& axis = GetCoord().GetHorizontalAxis();
  if (!axis) return;
  Series* first = FirstSeries(*axis);
  if (first == nullptr) return;
  // In the X mode the index comes from a search of the first series' X values; a FindInvalid
  // result falls back to index 0.
  if (lineType_ == XLines) {
    int found = 0;
    if (Find(first->GetXValues(), pos, found, 0, -1, true) == FindInvalid) found = 0;
    index = found;
  } else if (lineType_ == ZLines) {
    const auto* planes = dynamic_cast<const PlaneSeries3d*>(first);
    if (planes == nullptr) return;
    for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
      if (planes->GetPlane(i)->GetZOrder() == pos) {
        index = static_cast<int>(i) + StartPlane(*planes);
        return;
      }
    }
  }
}

void DualLineCursor::SetPos1(double pos) {
  SetPosition(0, pos);
}
void DualLineCursor::SetPos2(double pos) {
  SetPosition(1, pos);
}

// The index is stored first; the position follows only when a horizontal axis exists.
void DualLineCursor::SetIndex(int which, int index) {
  (which == 0 ? index1_ : index2_) = index;
  double& pos = which == 0 ? pos1_ : pos2_;
  const auto& axis = GetCoord().GetHorizontalAxis();
  if (!axis) return;
  if (lineType_ == XLines) {
    Series* first = FirstSeries(*axis);
    if (first == nullptr) return;
    const ValueList& xs = first->GetXValues();
    // A negative index puts the line at 0. For an index past the data, 5 points and index 9 give
    // xs[4]. An empty value list leaves pos unchanged.
    if (index < 0) {
      pos = 0.0;
    } else if (xs.GetSize() > 0) {
      // An index past the data stands on the last point, as a point cursor does.
      pos = xs[std::min(static_cast<unsigned>(index), xs.GetSize() - 1)];
    }
  } else if (lineType_ == ZLines) {
    // The first visible plane series with more planes than the index supplies the Z order, using
    // the index directly as a position in its plane list. A negative index skips every series and
    // leaves pos unchanged.
    for (Series* s : axis->GetSeries()) {
      const auto* planes = dynamic_cast<const PlaneSeries3d*>(s);
      if (planes == nullptr || !planes->IsVisible() || index < 0) continue;
      if (planes->GetPlaneCount() > static_cast<unsigned>(index)) {
        pos = planes->GetPlane(static_cast<unsigned>(index))->GetZOrder();
        return;
      }
    }
  }
}

void DualLineCursor::SetIndex1(int index) {
  SetIndex(0, index);
}
void DualLineCursor::SetIndex2(int index) {
  SetIndex(1, index);
}

// ---- drawing ----

CRect DualLineCursor::CalcRangeRect() const {
  const AxisCoord& coord = GetCoord();
  // An empty rectangle in 3D or without both axes means DrawRange draws nothing and hit tests
  // never report AreaBand.
  if (IsView3D() || !coord.GetHorizontalAxis() || !coord.GetVerticalAxis()) return CRect();
  CRect r;
  // In the X mode the band spans the full plot height between the two lines. Each end is clamped
  // to the visible range, so a line scrolled out pins the band to the edge: with a range of 0..10,
  // pos1 -5 and pos2 4 give a band from 0 to 4.
  if (lineType_ == XLines) {
    const double lo = coord.PointMinX(), hi = coord.PointMaxX();
    r = CRect(coord.PositionX(std::clamp(pos1_, lo, hi)), coord.PositionMinY(),
              coord.PositionX(std::clamp(pos2_, lo, hi)), coord.PositionMaxY());
  } else if (lineType_ == ZLines) {
    // In the 2D Z mode the lines are horizontal, so the band spans the plot width between the two
    // Y values.
    const double lo = coord.PointMinY(), hi = coord.PointMaxY();
    r = CRect(coord.PositionMinX(), coord.PositionY(std::clamp(pos1_, lo, hi)),
              coord.PositionMaxX(), coord.PositionY(std::clamp(pos2_, lo, hi)));
  } else {
    return CRect();
  }
  // Normalizing makes the result independent of which line is larger and of the screen's downward
  // Y.
  r.NormalizeRect();
  return r;
}

// The interval text is written only in the X mode. It is taken from the absolute distance between
// the lines, so swapping them gives the same text.
void DualLineCursor::DrawRange(Canvas& canvas, std::wstring unit) {
  const CRect r = CalcRangeRect();
  if (r.IsRectEmpty()) return;
  canvas.Rectangle(r, GetBrush());
  if (!IsLabelVisible() || lineType_ != XLines) return;

  const Axis& axis = *GetCoord().GetHorizontalAxis();
  const double d = std::fabs(pos1_ - pos2_);
  std::wstring text;
  // A date-time axis always shows a duration and ignores unit.
  if (axis.IsDateTime()) {
    text = detail::DurationText(d);
  } else {
    if (IsUsingAxisFormat()) GetFormat().SetPattern(Formatter::Precision);
    // With no unit the interval is shown in the axis's own unit; otherwise it is converted from
    // the axis unit into unit.
    const detail::ShownInterval shown = unit.empty()
                                            ? detail::ShownInterval{d, axis.GetUnit()}
                                            : detail::ConvertInterval(d, axis.GetUnit(), unit);
    text =
        detail::JoinValueAndUnit(GetFormat().ToValueString(shown.value, false, false), shown.unit);
  }

  const ChartFont& font = GetFont();
  const CSize t = canvas.GetTextExtent(text, font);
  const CSize m1 = canvas.GetTextExtent(pos1Name_, font);
  const CSize m2 = canvas.GetTextExtent(pos2Name_, font);
  const int middle = (axis.GetPosMinimum() + axis.GetPosMaximum()) / 2;
  const detail::BandText place = detail::LayoutDualBand(r, t, m1, m2, pos1_ > pos2_, middle);
  canvas.Line(place.lineFrom, place.lineY, place.lineTo, place.lineY, GetPen());
  // When the layout asks for a box, the area behind the text is filled with the theme's back
  // colour, or with white when the chart has no theme.
  if (place.box) {
    const auto& theme = GetChart().GetTheme();
    canvas.Fill(place.at.x, r.top - 1, t.cx, -t.cy,
                theme ? theme->GetBackColor() : COLORREF(0xFFFFFF));
  }
  canvas.Text(place.at, text, font);
}

// With right true, the shaft runs from x to x + length and two short strokes run from (x, y) back
// 3 pixels up and 4 pixels down; with right false, everything is mirrored.
void DualLineCursor::DrawArrow(Canvas& canvas, int x, int y, int length, bool right) {
  const int s = right ? 1 : -1;
  canvas.Line(x, y, x + s * length, y, GetPen());
  canvas.Line(x, y, x - s * 3, y - 3, GetPen());
  canvas.Line(x, y, x - s * 4, y + 4, GetPen());
}

void DualLineCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  const AxisCoord& coord = GetCoord();
  // Drawing requires all three axes, even in modes that use only two of them.
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis()) return;
  // The band first, so the lines lie on it.
  DrawRange(canvas, unit_);
  const bool view3D = IsView3D();

  // Each line is skipped on its own when it lies outside the visible X range. The marker rectangle
  // stored after drawing is what HitTestArea tests later.
  if (lineType_ == XLines) {
    const double lo = coord.PointMinX(), hi = coord.PointMaxX();
    const double pos[2] = {pos1_, pos2_};
    const std::wstring* names[2] = {&pos1Name_, &pos2Name_};
    CRect* rects[2] = {&markerRect1_, &markerRect2_};
    for (int i = 0; i < 2; ++i) {
      if (!Inside(pos[i], lo, hi)) continue;
      const detail::Segment line = detail::FullHeightLine(*this, pos[i]);
      canvas.Line(line.from, line.to, GetPen());
      GetOutline().DrawXLine(canvas, pos[i]);
      pointer_.Draw(canvas, pos[i]);
      GetLabel().Draw(canvas, line.to.x, *names[i]);
      GetMarker().DrawXMarker(canvas, pos[i]);
      *rects[i] = GetMarker().GetRect();
    }
    return;
  }
  if (lineType_ != ZLines) return;

  // In 3D the indices are clamped to the widest series' plane range, and the tracker is told of
  // any change. For example, start 2 and end 6 turn index 9 into 6.
  if (view3D) {
    PlaneSeries3d* planes = WidestPlaneSeries(*coord.GetAxialAxis());
    if (planes == nullptr) return;
    const int start = StartPlane(*planes), end = EndPlane(*planes);
    for (int* index : {&index1_, &index2_}) {
      const int clamped = std::clamp(*index, start, std::max(start, end));
      if (clamped != *index) {
        *index = clamped;
        GetTracker().SetPosIndex(clamped);
      }
    }
    const int count = static_cast<int>(planes->GetPlaneCount());
    // An index whose offset from the start plane has no plane in the list stops the drawing.
    if (index1_ - start >= count || index2_ - start >= count) return;
    // In 3D the positions are recomputed from the indices as the series' Z order plus the plane's
    // Z order, so they overwrite any value set by a drag or by SetPosition.
    pos1_ =
        planes->GetZOrder() + planes->GetPlane(static_cast<unsigned>(index1_ - start))->GetZOrder();
    pos2_ =
        planes->GetZOrder() + planes->GetPlane(static_cast<unsigned>(index2_ - start))->GetZOrder();
    const double lo = coord.PointMinZ(), hi = coord.PointMaxZ();
    // Each Z line is drawn across the full X range at the minimum Y, then outlined and marked.
    for (double z : {pos1_, pos2_}) {
      if (!Inside(z, lo, hi)) continue;
      const double y = coord.PointMinY();
      canvas.Line(coord.Position(coord.PointMinX(), y, z), coord.Position(coord.PointMaxX(), y, z),
                  GetPen());
      GetOutline().DrawZLine(canvas, z);
      GetMarker().DrawZMarker(canvas, z);
    }
    return;
  }
  // In the 2D Z mode the lines are horizontal lines at their Y values.
  const double lo = coord.PointMinY(), hi = coord.PointMaxY();
  for (double y : {pos1_, pos2_}) {
    if (!Inside(y, lo, hi)) continue;
    const int py = coord.PositionY(y);
    canvas.Line(coord.PositionMinX(), py, coord.PositionMaxX(), py, GetPen());
    GetMarker().DrawYMarker(canvas, y);
  }
}

// ---- hit tests ----

DualLineCursor::Area DualLineCursor::HitTestArea(CPoint point) const {
  if (!IsVisible()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis())
    return AreaNone;
  const int tolerance = GetHitTolerance();

  if (lineType_ == XLines) {
    const double lo = coord.PointMinX(), hi = coord.PointMaxX();
    const double pos[2] = {pos1_, pos2_};
    const std::wstring* names[2] = {&pos1Name_, &pos2Name_};
    for (int i = 0; i < 2; ++i) {
      if (!Inside(pos[i], lo, hi)) continue;
      const detail::Segment line = detail::FullHeightLine(*this, pos[i]);
      if (HitTestSegment(point, line.from, line.to, tolerance))
        return i == 0 ? AreaLine1 : AreaLine2;
      if (GetLabel().HitTest(detail::MeasuringCanvas(), line.to.x, *names[i], point))
        return i == 0 ? AreaLabel1 : AreaLabel2;
    }
    // These rectangles are the ones stored by the last OnDraw in the X mode.
    if (GetMarker().IsVisible() && (markerRect1_.PtInRect(point) || markerRect2_.PtInRect(point))) {
      return AreaMarker;
    }
    return CalcRangeRect().PtInRect(point) ? AreaBand : AreaNone;
  }
  if (lineType_ != ZLines) return AreaNone;

  if (IsView3D()) {
    const double lo = coord.PointMinZ(), hi = coord.PointMaxZ(), y = coord.PointMinY();
    const double pos[2] = {pos1_, pos2_};
    // Line 1 takes a narrow tolerance, so a pointer between close planes picks line 2 sooner.
    const int tolerances[2] = {2, tolerance};
    for (int i = 0; i < 2; ++i) {
      if (!Inside(pos[i], lo, hi)) continue;
      if (HitTestSegment(point, coord.Position(coord.PointMinX(), y, pos[i]),
                         coord.Position(coord.PointMaxX(), y, pos[i]), tolerances[i])) {
        return i == 0 ? AreaLine1 : AreaLine2;
      }
    }
  } else {
    const double lo = coord.PointMinY(), hi = coord.PointMaxY();
    const double pos[2] = {pos1_, pos2_};
    for (int i = 0; i < 2; ++i) {
      if (!Inside(pos[i], lo, hi)) continue;
      const int py = coord.PositionY(pos[i]);
      if (HitTestSegment(point, CPoint(coord.PositionMinX(), py), CPoint(coord.PositionMaxX(), py),
                         tolerance)) {
        return i == 0 ? AreaLine1 : AreaLine2;
      }
    }
  }
  // The other modes test the marker's current rectangle rather than a stored one.
  if (GetMarker().GetRect().PtInRect(point)) return AreaMarker;
  return CalcRangeRect().PtInRect(point) ? AreaBand : AreaNone;
}

bool DualLineCursor::HitTest(CPoint point) const {
  const Area area = HitTestArea(point);
  // In move-to-click mode only the areas whose values lie from AreaLine1 to AreaLabel2 count as a
  // hit, so the order of the Area values decides the result.
  if (GetAction() == ActionMoveToClick) return area >= AreaLine1 && area <= AreaLabel2;
  return area != AreaNone;
}

// Lines show a horizontal resize shape in the X mode and a vertical one otherwise. Labels and the
// band show the four-way shape.
bool DualLineCursor::OnSetCursor(CPoint point, HitFlags) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  switch (area) {
    case AreaLabel1:
    case AreaLabel2:
    case AreaBand:
      return detail::ShowMouseCursor(*this, Qt::SizeAllCursor);
    case AreaLine1:
    case AreaLine2:
      return detail::ShowMouseCursor(*this,
                                     lineType_ == XLines ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    case AreaMarker:
      return detail::ShowMouseCursor(*this, Qt::SizeVerCursor);
    default:
      return false;
  }
}

// ---- input ----

bool DualLineCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  // A marker click is forwarded to the marker and still starts a drag; the drag then only moves
  // the marker vertically.
  if (area == AreaMarker) GetMarker().OnClick(point);
  // A miss is ignored unless move-to-click is set and the click landed in the plot.
  if (area == AreaNone && !(GetAction() == ActionMoveToClick && (flags.to_ulong() & kHitPlot) != 0))
    return false;
  // The positions at the press are captured so a band drag offsets from them, rather than adding
  // up the moves of each step.
  const double p1 = pos1_, p2 = pos2_;
  detail::RunCursorDrag(*this, point, [this, area, p1, p2](CPoint start, CPoint current) {
    OnDrag(area, p1, p2, start, current);
  });
  return true;
}

void DualLineCursor::OnDrag(Area area, double p1, double p2, CPoint start, CPoint current) {
  if (!IsVisible() || !IsMovable()) return;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis()) return;
  CursorTracker& tracker = GetTracker();
  auto X = [&](CPoint p) { return coord.PointX(p); };
  auto Y = [&](CPoint p) { return coord.PointY(p); };

  if (area == AreaMarker) {
    detail::DragMarkerVertically(*this, current);
    return;
  }
  bool handled = true;
  if (lineType_ == XLines) {
    switch (area) {
      case AreaNone:
        (draggedLine_ == 0 ? pos1_ : pos2_) = tracker.CalcXPos(X(current), Y(current));
        break;
      case AreaLine1:
      case AreaLabel1:
        draggedLine_ = 0;
        pos1_ = tracker.CalcXPos(X(current), Y(current));
        break;
      case AreaLine2:
      case AreaLabel2:
        draggedLine_ = 1;
        pos2_ = tracker.CalcXPos(X(current), Y(current));
        break;
      case AreaBand: {
        // Marking both lines as dragged makes later arrow keys move the whole band.
        draggedLine_ = 2;
        const Axis& axis = *coord.GetHorizontalAxis();
        if (axis.IsLogarithmic()) {
          if (current.x == start.x) break;
          // The band keeps its ratio: both ends scale by the factor the pointer moved.
          const double f =
              std::pow(axis.GetLogarithmicBase(), axis.GetResolution() * (current.x - start.x));
          // For example, with base 10, a resolution of 0.01 per pixel and a 100-pixel move, f =
          // 10, so a band from 2 to 5 becomes 20 to 50, clamped to the positive minimum and the
          // maximum.
          const double lo = axis.GetPositiveMinimum(), hi = std::max(axis.GetMaximum(), lo);
          pos1_ = std::clamp(p1 * f, lo, hi);
          pos2_ = std::clamp(p2 * f, lo, hi);
        } else {
          // On a linear axis both lines shift by the pointer's X travel from their press values.
          pos1_ = tracker.CalcXPos(X(current) + p1 - X(start), Y(current));
          pos2_ = tracker.CalcXPos(X(current) + p2 - X(start), Y(current));
        }
        break;
      }
      default:
        handled = false;
    }
  } else if (lineType_ == ZLines) {
    const bool view3D = IsView3D();
    auto V = [&](CPoint p) { return view3D ? coord.PointZ(p) : coord.PointY(p); };
    switch (area) {
      case AreaLine1:
      case AreaLabel1:
        pos1_ = GetTracker().CalcZPos(V(current), false);
        break;
      case AreaLine2:
      case AreaLabel2:
        pos2_ = GetTracker().CalcZPos(V(current), true);
        break;
      case AreaBand: {
        const double e = V(current) - V(start);
        // The band moves only once the pointer's travel exceeds kNoMove.
        if (std::fabs(e) > kNoMove) {
          pos1_ = GetTracker().CalcZPos(p1 + e, false);
          pos2_ = GetTracker().CalcZPos(p2 + e, true);
        }
        break;
      }
      default:
        handled = false;
    }
  } else {
    handled = false;
  }
  // An unhandled area, such as a plot drag in the Z mode, spans the lines from the press X to the
  // current X, both taken at the press Y.
  if (!handled && GetAction() == ActionMoveToClick && !IsLabelArea(area)) {
    // A plot drag spans a new interval from where it started.
    pos1_ = tracker.CalcXPos(X(start), Y(start));
    pos2_ = tracker.CalcXPos(X(current), Y(start));
  }
  detail::ReportCursorMove(*this, true);
}

void DualLineCursor::OnKeyDown(unsigned key, unsigned repeat, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis()) return;
  // A repeat count of 0 still steps once.
  const int step = std::max(1, static_cast<int>(repeat));

  if (lineType_ == XLines) {
    CursorTracker& tracker = GetTracker();
    double c = pos1_;
    switch (key) {
      case kVkLeft:
        c = tracker.MoveXPos(pos1_, step, false);
        break;
      case kVkRight:
        c = tracker.MoveXPos(pos1_, step, true);
        break;
      case kVkUp:
      case kVkAdd:
        c = tracker.MoveXPos2Ymax(pos1_);
        break;
      case kVkDown:
      case kVkSubtract:
        c = tracker.MoveXPos2Ymin(pos1_);
        break;
      default:
        break;
    }
    const double d = c - pos1_;
    // With no real move nothing changes and nothing is reported; the negated test also returns on
    // NaN.
    if (!(std::fabs(d) > kNoMove)) return;
    const Axis& axis = *coord.GetHorizontalAxis();
    const bool moveFirst = draggedLine_ == 0 || draggedLine_ == 2;
    const bool moveSecond = draggedLine_ != 0;
    if (axis.IsLogarithmic() && pos1_ > 0.0 && c > 0.0) {
      // As for a band drag: the ratio the first line moved by scales the selected lines.
      const double f = c / pos1_;
      const double lo = axis.GetPositiveMinimum(), hi = std::max(axis.GetMaximum(), lo);
      if (moveFirst) pos1_ = std::clamp(pos1_ * f, lo, hi);
      if (moveSecond) pos2_ = std::clamp(pos2_ * f, lo, hi);
    } else {
      if (moveFirst) pos1_ += d;
      if (moveSecond) pos2_ += d;
    }
    detail::ReportCursorMove(*this, false);
    return;
  }
  if (lineType_ != ZLines) return;
  // On an inverted axial axis, Up and Down swap directions.
  const bool inverted = coord.GetAxialAxis()->IsInverted();
  double moved = pos1_;
  if (key == kVkUp) {
    moved = GetTracker().MoveZPos(pos1_, step, inverted);
  } else if (key == kVkDown) {
    moved = GetTracker().MoveZPos(pos1_, step, !inverted);
  } else {
    return;
  }
  // The tracker's result is not stored here; it only decides whether the move is reported.
  if (std::fabs(moved - pos1_) > kNoMove) detail::ReportCursorMove(*this, false);
}

void DualLineCursor::OnTracked(Tracked what, int index) {
  if (what == Tracked::ZIndex) SetIndex1(index);
  if (what == Tracked::SecondZIndex) SetIndex2(index);
}

int DualLineCursor::OnDepthStep(int plane, int first, int last) {
  const int k = index2_ - index1_;
  const int second = std::clamp(plane + k, first, last);
  SetIndex1(second - k);
  SetIndex2(second);
  return second - k;
}

void DualLineCursor::OnSync(const Cursor& other) {
  // Only another DualLineCursor is copied. Positions and colours are copied, but indices are not.
  const auto* dual = dynamic_cast<const DualLineCursor*>(&other);
  if (dual == nullptr) return;
  pos1_ = dual->pos1_;
  pos2_ = dual->pos2_;
  SetARGB(dual->GetARGB());
  SetPenColor(dual->GetPenColor(), 0);
}

}  // namespace Quarn::Chart
