// CenterlinePointCursor: the symbols and value boxes at one data index of the centre lines, the
// jump to the nearest data point and the index keys.
#include "quarn/chart/centerline_point_cursor.h"

#include <algorithm>
#include <limits>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_notify.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

// Starts in move-to-click mode. OnClick reads that mode to accept a plain click in the plot even
// when it misses the symbol.
CenterlinePointCursor::CenterlinePointCursor(ChartCtrl& chart) : PointCursor(chart) {
  SetAction(ActionMoveToClick);
  SetMirrorAgainstChart(true);
}

CenterlinePointCursor::~CenterlinePointCursor() = default;

// Returns the last index of the shortest visible, non-empty Line2dSeries. For example, sizes 10
// and 7 give 6. With no such series the result stays at the int maximum, so OnDraw never clamps.
// The min is taken in long long so that a very large size cannot overflow before the comparison.
int CenterlinePointCursor::GetMaxIndex() const {
  int result = std::numeric_limits<int>::max();
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible() || series->GetSize() == 0) continue;
    if (dynamic_cast<const Line2dSeries*>(series.get()) == nullptr) continue;
    result = static_cast<int>(std::min<long long>(result, series->GetSize() - 1LL));
  }
  return result;
}

void CenterlinePointCursor::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  ChartCtrl& chart = GetChart();
  bool pending = false;
  const int maxIndex = GetMaxIndex();
  // The index is clamped when the series have shrunk below it. The pending flag then moves the
  // position and sends one moved notification from the first series drawn at the new index.
  if (maxIndex < centerIndex_) {
    centerIndex_ = maxIndex;
    pending = true;
  }
  CursorMarker& marker = GetMarker();
  // In fixed-position mode no box is drawn. The X and Y texts are gathered into the marker for the
  // list's fixed value line instead.
  const bool fixed = marker.IsFixedPostion();
  // The Y labels are rebuilt on every draw, whichever series comes first.
  if (fixed) marker.GetYLabels().clear();
  const AxisCoord& coord = GetCoord();
  // The range test and the screen mapping both need all three axes. Without them no symbol or box
  // is drawn, though fixed texts are still gathered.
  const bool bound = coord.GetHorizontalAxis() && coord.GetVerticalAxis() && coord.GetAxialAxis();
  const bool dateTime = coord.GetHorizontalAxis() && coord.GetHorizontalAxis()->IsDateTime();
  for (const auto& series : chart.GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
    // A series shorter than the index gets no symbol or text, so series of unequal length can show
    // fewer values. A negative index skips every series.
    if (line2d == nullptr || centerIndex_ < 0 ||
        static_cast<unsigned>(centerIndex_) >= line2d->GetSize())
      continue;
    const unsigned i = static_cast<unsigned>(centerIndex_);
    const double sign = line2d->IsRotationDirDifferent() ? -1.0 : 1.0;
    // Only the first qualifying series repositions the cursor. The flag is cleared so that later
    // series do not notify again.
    if (pending) {
      SetPosByIndex(series, centerIndex_);
      chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
      pending = false;
    }
    const int w = line2d->GetPointer().GetWidth();
    const int h = line2d->GetPointer().GetHeight();
    const double x = (*line2d->GetCurXValues())[i];
    const double y = line2d->GetY(i);
    const double y2 = line2d->GetY2(i);
    const double z = line2d->GetZOrder();
    // The texts show the series' own value; only the symbol is mirrored with the drawing.
    const bool shown = bound && coord.IsValueInRange(sign * y, y2, z);
    const CPoint s = shown ? line2d->ValueToScreen(sign * y, y2, z) : CPoint();
    if (shown) {
      GetPen().SetWidth(1.0f);
      DrawSymbol(canvas, s.x, s.y, w / 2, h / 2, GetSymbol());
    }
    if (fixed) {
      marker.SetXLabel(GetFormat().ToString(x, dateTime, false, Formatter::DateTime, false));
      marker.GetYLabels().push_back(line2d->ValueToCursorText(y, y2, z));
    } else if (shown) {
      // The box sits right of the symbol, 2 px past its edge. For example, with an 8 by 8 pointer
      // at (100, 50) it goes to (106, 48).
      marker.Draw(canvas, s.x + w / 2 + 2, s.y - h / 2 + 2, GetMarkerText(series, x, y, y2));
    }
  }
}

// Answers AreaSymbol for the first series whose symbol box contains the point. Otherwise it
// answers AreaNone, including when the cursor is hidden or an axis is unbound.
PointCursor::Area CenterlinePointCursor::HitTestArea(CPoint point) const {
  if (!IsVisible()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis())
    return AreaNone;
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
    if (line2d == nullptr || centerIndex_ < 0 ||
        static_cast<unsigned>(centerIndex_) >= line2d->GetSize())
      continue;
    // Tested where OnDraw puts the symbol: at the index's own point, mirrored like the drawing.
    const unsigned i = static_cast<unsigned>(centerIndex_);
    const double y = line2d->IsRotationDirDifferent() ? -line2d->GetY(i) : line2d->GetY(i);
    const double y2 = line2d->GetY2(i);
    const double z = line2d->GetZOrder();
    if (!coord.IsValueInRange(y, y2, z)) continue;
    const CPoint s = line2d->ValueToScreen(y, y2, z);
    const int w = line2d->GetPointer().GetWidth();
    const int h = line2d->GetPointer().GetHeight();
    // The box has the pointer's size and is centred on the point by integer halves. For example,
    // s.x = 100 and w = 7 give left 97 and right 104.
    if (CRect(s.x - w / 2, s.y - h / 2, s.x - w / 2 + w, s.y - h / 2 + h).PtInRect(point))
      return AreaSymbol;
  }
  return AreaNone;
}

// A hit on a symbol, or a plot click in move-to-click mode, starts a drag and consumes the click.
// Any other click is left to other handlers.
bool CenterlinePointCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  if (area == AreaNone && !(GetAction() == ActionMoveToClick && HasHit(flags, kHitPlot)))
    return false;
  RunDrag(point, area);
  return true;
}

// Only the current point matters here. When no nearest point is found, the index stays, but linked
// cursors, listeners and the repaint are still served.
void CenterlinePointCursor::OnDrag(Area, double, CPoint, CPoint current) {
  if (!IsVisible() || !IsMovable()) return;
  boost::shared_ptr<Series> series;
  int index = -1;
  if (FindNearestPoint(current, series, index)) {
    centerIndex_ = index;
    SetPosByIndex(series, index);
  }
  Sync();
  ChartCtrl& chart = GetChart();
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  chart.Invalidate(false);
}

// Left steps the index down to no lower than 0, and Right steps it up to no higher than
// GetMaxIndex. Other keys keep the index but still re-read the position. The X value comes from
// the first visible, non-empty series of any type.
void CenterlinePointCursor::OnKeyDown(unsigned key, unsigned, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  ChartCtrl& chart = GetChart();
  double p = GetPos();
  for (const auto& series : chart.GetSeriesList()) {
    if (!series || !series->IsVisible() || series->GetSize() == 0) continue;
    if (key == kVkLeft) centerIndex_ = static_cast<int>(std::max(centerIndex_ - 1LL, 0LL));
    if (key == kVkRight)
      centerIndex_ = static_cast<int>(std::min<long long>(centerIndex_ + 1LL, GetMaxIndex()));
    // The position becomes that series' X value at the new index. A negative index gives 0.
    p = centerIndex_ < 0 ? 0.0 : (*series->GetCurXValues())[static_cast<unsigned>(centerIndex_)];
    break;
  }
  // When no series qualifies, p is still the old position, so the cursor does not move, but the
  // notification and repaint still happen.
  SetPos(p);
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  chart.InvalidateCursor();
}

}  // namespace Quarn::Chart
