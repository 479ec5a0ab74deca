// PointCursor: snapping a position to the series' X values, the symbols and value boxes at the
// interpolated points of the 2D line series, the drag to the nearest data point and the keys.
#include "quarn/chart/point_cursor.h"

#include <QCursor>
#include <algorithm>
#include <cmath>
#include <limits>

#include <quarn/number_format.h>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_notify.h"
#include "quarn/chart/dragger.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The value at i of a list, 0 for an index outside it.
double At(const ValueList& list, int i) {
  return i < 0 ? 0.0 : list[static_cast<unsigned>(i)];
}

}  // namespace

PointCursor::PointCursor(ChartCtrl& chart) : Cursor(chart) {}

PointCursor::~PointCursor() = default;

// Searches each visible, non-empty series for x and keeps the candidate X nearest to it. index is
// written by each series' search in turn, so it holds what the last search left.
double PointCursor::CalcNearest(double x, int& index, bool extra) const {
  const SeriesList& list = GetChart().GetSeriesList();
  // With no series at all, x comes back unchanged and index is not touched.
  if (list.GetCount() == 0) return x;
  // Any finite distance beats this start, so the first candidate always becomes the result.
  double best = std::numeric_limits<double>::max();
  double result = x;
  for (const auto& series : list) {
    // A distance of 0 cannot be beaten, so the remaining series are not searched.
    if (best == 0.0) break;
    if (!series || !series->IsVisible() || series->GetSize() == 0) continue;
    const int r = extra ? series->FindExtraX(x, index, -1, -1) : series->FindX(x, index, -1, -1);
    // Candidates come from the list that was searched: for a series that shows its extra X values
    // that is the extra X list, so the position stays in the domain the series is drawn over.
    const ValueList& values = extra ? *series->GetCurExtraXs() : *series->GetCurXValues();
    auto consider = [&](int i) {
      const double candidate = At(values, i);
      // With neighbours 1 and 2 and x = 1.4, the distances 0.4 and 0.6 make 1 the result.
      const double distance = std::abs(candidate - x);
      if (distance < best) {
        best = distance;
        result = candidate;
      }
    };
    // The neighbour below the found point; at index 0 there is none (reading "the value before
    // the first" as 0 would snap to a position that no series holds).
    if (r == FindNearest && index > 0) consider(index - 1);
    if (r != FindInvalid) consider(index);
  }
  return result;
}

double PointCursor::CalcPosition(double x, int& index) const {
  return CalcNearest(x, index, false);
}

double PointCursor::CalcPosition2(double x, int& index) const {
  return CalcNearest(x, index, true);
}

// Snaps the position to the nearest X, then takes the second position from the first series' extra
// X list at the snapped index.
void PointCursor::SetPos(double x) {
  pos_ = CalcPosition(x, index_);
  const SeriesList& list = GetChart().GetSeriesList();
  // With no first series, the second position and its flag keep their earlier values.
  if (list.GetCount() == 0 || !list.GetAt(0)) return;
  const Series& first = *list.GetAt(0);
  const ValueList& second = *first.GetCurExtraXs();
  // An index of -1, or one beyond the extra X list, leaves the cursor without a second position.
  hasPos2_ = index_ >= 0 && static_cast<unsigned>(index_) < second.GetSize();
  if (hasPos2_) pos2_ = second[static_cast<unsigned>(index_)];
}

// Snaps only the second position. index_ is rewritten by the extra X search, while pos_ and
// hasPos2_ stay as they were.
void PointCursor::SetPos2(double x) {
  pos2_ = CalcPosition2(x, index_);
}

// index_ keeps the value asked for; only the first visible series clamps it and sets the position.
void PointCursor::SetIndex(int i) {
  index_ = i;
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const unsigned n = series->GetSize();
    if (n > 0) {
      const int limited = std::clamp(
          i, 0, static_cast<int>(std::min<unsigned>(n - 1, std::numeric_limits<int>::max())));
      last_ = static_cast<unsigned>(limited) == n - 1;
      SetPosByIndex(series, limited);
    }
    // The loop ends at the first visible series even when it is empty, so later series never set
    // the position.
    return;
  }
}

void PointCursor::SetPosByIndex(const boost::shared_ptr<Series>& series, int i) {
  if (!series) return;
  // A negative index puts the position at 0.
  pos_ = At(*series->GetCurXValues(), i);
  const ValueList& second = *series->GetCurExtraXs();
  hasPos2_ = i >= 0 && static_cast<unsigned>(i) < second.GetSize();
  if (hasPos2_) pos2_ = second[static_cast<unsigned>(i)];
}

// w and h are half sizes, so the box is 2w by 2h around (x, y). The rectangle and circle get a
// cross inset 2 pixels from their edges, and other symbols draw nothing.
void PointCursor::DrawSymbol(Canvas& canvas, int x, int y, int w, int h, Symbol symbol) {
  const CRect box(x - w, y - h, x + w, y + h);
  auto innerCross = [&] {
    canvas.Line(x - w + 2, y, x + w - 2, y, GetPen());
    canvas.Line(x, y - h + 2, x, y + h - 2, GetPen());
  };
  switch (symbol) {
    case SymbolRectangle:
      canvas.Rectangle(box, GetPen(), GetBrush());
      innerCross();
      break;
    case SymbolCircle:
      canvas.Ellipse(box, GetPen(), GetBrush());
      innerCross();
      break;
    case SymbolCross:
      canvas.Line(x - w, y, x + w, y, GetPen());
      canvas.Line(x, y - h, x, y + h, GetPen());
      break;
    default:
      break;
  }
}

// Always appends exactly three lines (date, time, second position), with empty strings for missing
// parts, so each line keeps its place in the marker.
void PointCursor::AppendXLines(const Series& series, std::vector<std::wstring>& lines) const {
  const Formatter& f = GetFormat();
  const ValueList& x = *series.GetCurXValues();
  // Date lines only when the values span a day or more (they are OLE automation dates then).
  const bool days = x.GetSize() > 0 && x.GetMaxValue() - x.GetMinValue() >= 1.0;
  lines.push_back(days ? f.ToString(pos_, true, false, Formatter::Date, false) : std::wstring());
  lines.push_back(f.ToString(pos_, true, false, Formatter::Time, false));
  lines.push_back(hasPos2_ ? ToFloatingPointString(pos2_, 0, DecimalPlaces, false) +
                                 series.GetCurExtraXs()->GetUnit()
                           : std::wstring());
}

// The angle of (d·y, y2) is folded into [0, 360): y = 0, y2 = -1 and d = 1 give -90 + 360 = 270.
// An angle of exactly 0 is left out of the text.
std::wstring PointCursor::PolarLine(double y, double y2, double d) const {
  const double magnitude = std::sqrt(y * y + y2 * y2);
  const double angle = std::fmod(std::atan2(y2, d * y) * kDegreesPerRadian + 360.0, 360.0);
  // The left axis's format is used when the cursor follows the axis format.
  const Formatter& f = IsUsingAxisFormat() ? GetChart().GetLeftAxis().GetFormat() : GetFormat();
  std::wstring line = f.ToValueString(magnitude, false, false);
  if (angle != 0.0) line += L"\u2220" + ToFloatingPointString(angle, 0, DecimalPlaces, false);
  return line;
}

// Draws a symbol at each in-range interpolated point. A fixed marker collects all texts into one
// list that is set once at the end; otherwise each point gets its own value box beside its symbol.
void PointCursor::DrawPoints(Canvas& canvas, bool orbits) {
  if (!IsVisible()) return;
  CursorMarker& marker = GetMarker();
  const bool fixed = marker.IsFixedPostion();
  const AxisCoord& coord = GetCoord();
  const bool bound = coord.GetHorizontalAxis() && coord.GetVerticalAxis() && coord.GetAxialAxis();
  std::vector<std::wstring> lines;
  bool firstDrawn = true;
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
    const auto* orbit = dynamic_cast<const OrbitSeries*>(series.get());
    if (line2d == nullptr || (orbits && orbit == nullptr)) continue;
    double y = 0.0;
    double y2 = 0.0;
    if (!InterpolationY(*line2d, pos_, y, y2, -1, -1)) continue;
    // Orbit drawing mirrors y the way the orbit itself is drawn; plain drawing never mirrors.
    if (orbits && line2d->IsRotationDirDifferent()) y = -y;
    const double z = line2d->GetZOrder();
    if (!bound || !coord.IsValueInRange(y, y2, z)) continue;
    const CPoint s = line2d->ValueToScreen(y, y2, z);
    GetPen().SetWidth(1.0f);
    DrawSymbol(canvas, s.x, s.y, cx_ / 2, cy_ / 2, symbol_);
    if (fixed) {
      // X lines come only from the first point drawn, and only when there is a horizontal axis.
      if (firstDrawn && coord.GetHorizontalAxis()) AppendXLines(*series, lines);
      firstDrawn = false;
      if (!marker.IsHideYValues())
        lines.push_back(PolarLine(y, y2, orbit != nullptr && orbits ? orbit->GetDirScale() : 1.0));
    } else {
      marker.Draw(canvas, s.x + cx_ / 2 + 2, s.y - cy_ / 2 + 2, GetMarkerText(series, pos_, y, y2));
    }
  }
  // Set even when the list is empty, so a fixed marker drops the lines of an earlier draw.
  if (fixed) marker.SetLines(lines);
}

void PointCursor::OnDraw(Canvas& canvas) {
  DrawPoints(canvas, false);
}

std::wstring PointCursor::GetMarkerText(const boost::shared_ptr<Series>& series, double x, double y,
                                        double y2) const {
  std::wstring text = GetMarkTextFromHandler(series);
  if (!text.empty()) return text;
  const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
  if (line2d == nullptr) return text;
  // Date-time formatting is used only when the horizontal axis exists and is a date-time axis.
  const auto& axis = GetCoord().GetHorizontalAxis();
  const bool dateTime = axis && axis->IsDateTime();
  return GetFormat().ToString(x, dateTime, false, Formatter::DateTime, false) + L"\n" +
         line2d->ValueToCursorText(y, y2, line2d->GetZOrder());
}

// Tests the point against a box of the series' pointer size, centred on each interpolated point.
// The first series whose box holds the point wins.
PointCursor::Area PointCursor::HitTestArea(CPoint point) const {
  if (!IsVisible()) return AreaNone;
  const AxisCoord& coord = GetCoord();
  if (!coord.GetHorizontalAxis() || !coord.GetVerticalAxis() || !coord.GetAxialAxis())
    return AreaNone;
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
    if (line2d == nullptr) continue;
    double y = 0.0;
    double y2 = 0.0;
    if (!InterpolationY(*line2d, pos_, y, y2, -1, -1) ||
        !coord.IsValueInRange(y, y2, line2d->GetZOrder()))
      continue;
    const CPoint s = line2d->ValueToScreen(y, y2, line2d->GetZOrder());
    const int w = line2d->GetPointer().GetWidth();
    const int h = line2d->GetPointer().GetHeight();
    // Starting at s - w/2 with a width of w keeps the box exactly w by h pixels, even for odd
    // sizes.
    const CRect box(s.x - w / 2, s.y - h / 2, s.x - w / 2 + w, s.y - h / 2 + h);
    if (box.PtInRect(point)) return AreaSymbol;
  }
  return AreaNone;
}

bool PointCursor::HitTest(CPoint point) const {
  return HitTestArea(point) != AreaNone;
}

bool PointCursor::OnSetCursor(CPoint point, HitFlags) {
  if (!IsVisible() || !IsMovable()) return false;
  if (HitTestArea(point) != AreaSymbol) return false;
  // The pointing hand shows only over a symbol, and only for a movable cursor.
  GetChart().setCursor(QCursor(Qt::PointingHandCursor));
  return true;
}

void PointCursor::RunDrag(CPoint point, Area area) {
  // The drag runs a nested event loop: the cursor stays alive until it ends, even when the
  // program removes it from the chart meanwhile.
  const boost::shared_ptr<Cursor> keep = weak_from_this().lock();
  const double start = pos_;
  Dragger(GetChart())
      .StartDragging(
          point, [this, area, start](CPoint from, CPoint to) { OnDrag(area, start, from, to); },
          false);
}

bool PointCursor::OnClick(CPoint point, HitFlags flags, ChartBase*) {
  if (!IsVisible() || !IsMovable()) return false;
  const Area area = HitTestArea(point);
  // In move-to-click mode, a click anywhere in the plot also starts a drag, with AreaNone.
  if (area == AreaNone && !(GetAction() == ActionMoveToClick && HasHit(flags, kHitPlot)))
    return false;
  RunDrag(point, area);
  return true;
}

// Scans every point of every visible 2D line series in screen pixels; on ties the earlier point is
// kept. When mirror_ is set, mirrored series are measured where they are drawn.
bool PointCursor::FindNearestPoint(CPoint point, boost::shared_ptr<Series>& nearest,
                                   int& index) const {
  // Squared pixel distances order the points as the distances do, without a square root each.
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  for (const auto& series : GetChart().GetSeriesList()) {
    if (!series || !series->IsVisible()) continue;
    const auto* line2d = dynamic_cast<const Line2dSeries*>(series.get());
    if (line2d == nullptr) continue;
    const bool flip = mirror_ && line2d->IsRotationDirDifferent();
    const double z = line2d->GetZOrder();
    // Capped at the largest int so that each index fits the int it is stored in.
    const unsigned n = std::min<unsigned>(line2d->GetSize(), std::numeric_limits<int>::max());
    for (unsigned i = 0; i < n; ++i) {
      const CPoint p = flip ? line2d->ValueToScreen(-line2d->GetY(i), line2d->GetY2(i), z)
                            : line2d->ValueToScreen(i);
      const double dx = static_cast<double>(point.x) - p.x;
      const double dy = static_cast<double>(point.y) - p.y;
      const double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        nearest = series;
        index = static_cast<int>(i);
        found = true;
      }
    }
  }
  return found;
}

// Each drag step snaps to the data point nearest the pointer on screen. The cursor's own index
// follows only when the chart holds one series, and the move is synced and reported even when no
// point is found.
void PointCursor::OnDrag(Area, double, CPoint, CPoint current) {
  if (!IsVisible() || !IsMovable()) return;
  ChartCtrl& chart = GetChart();
  boost::shared_ptr<Series> series;
  int index = -1;
  if (FindNearestPoint(current, series, index)) {
    SetPosByIndex(series, index);
    if (chart.GetSeriesCount() == 1) index_ = index;
  }
  Sync();
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  // Redraws the whole chart, not just the cursor.
  chart.Invalidate(false);
}

// With more than two series, the step goes by X value across all of them; otherwise it goes by
// index over the longest series.
void PointCursor::OnKeyDown(unsigned key, unsigned, unsigned) {
  if (!IsVisible() || !IsMovable()) return;
  if (key != kVkLeft && key != kVkRight && key != kVkHome && key != kVkEnd) return;
  ChartCtrl& chart = GetChart();
  const SeriesList& list = chart.GetSeriesList();
  bool moved = false;
  if (list.GetCount() > 2) {
    // By value: the nearest X that some series offers in the direction of the key (Home and End:
    // the nearest first or last X).
    double best = std::numeric_limits<double>::infinity();
    double next = pos_;
    for (const auto& series : list) {
      if (!series || !series->IsVisible() || series->GetSize() == 0) continue;
      const int last = static_cast<int>(
          std::min<unsigned>(series->GetSize() - 1, std::numeric_limits<int>::max()));
      const ValueList& x = *series->GetCurXValues();
      // Home keeps k = 0, the first X of each series.
      int k = 0;
      if (key == kVkEnd) {
        k = last;
      } else if (key == kVkLeft) {
        if (series->ReverseFindX(pos_, k, -1, -1) == FindInvalid) continue;
        // A nearest point at or beyond the position is not a step to the left.
        if (At(x, k) >= pos_) --k;
        if (k < 0) continue;
      } else if (key == kVkRight) {
        if (series->FindX(pos_, k, -1, -1) == FindInvalid) continue;
        // With X values 0, 1, 2 and the position at 1, a search that returns index 1 moves k on to
        // 2.
        if (At(x, k) <= pos_) ++k;
        if (k > last) continue;
      }
      const double candidate = At(x, k);
      // The candidate closest to the position wins across all series.
      const double distance = std::abs(candidate - pos_);
      if (distance < best) {
        best = distance;
        next = candidate;
      }
    }
    // SetPos snaps the chosen X again and updates index_ and the second position.
    if (next != pos_) {
      SetPos(next);
      moved = true;
    }
  } else {
    // By index over the longest series.
    unsigned n = 0;
    bool anyVisible = false;
    for (const auto& series : list) {
      if (!series) continue;
      n = std::max(n, series->GetSize());
      anyVisible = anyVisible || (series->IsVisible() && series->GetSize() > 0);
    }
    if (anyVisible) {
      const long long size = n;
      long long next = index_;
      if (key == kVkEnd) next = size - 1;
      if (key == kVkHome) next = 0;
      if (key == kVkLeft && index_ > 0) next = index_ - 1LL;
      // At index 3 of size 4, Right keeps 3, and nothing moves.
      if (key == kVkRight && index_ + 1LL < size) next = index_ + 1LL;
      // Capped so the cast to int keeps the value; SetIndex then clamps it to the first visible
      // series.
      next = std::min<long long>(next, std::numeric_limits<int>::max());
      if (next != index_) {
        SetIndex(static_cast<int>(next));
        moved = true;
      }
    }
  }
  if (!moved) return;
  chart.SendCursorNotifyMessage(NM_CHART_CURSOR_MOVED, this);
  chart.InvalidateCursor();
}

// Copies the other point cursor's position, second position, index and colour; a cursor of another
// kind is ignored.
void PointCursor::OnSync(const Cursor& other) {
  const auto* point = dynamic_cast<const PointCursor*>(&other);
  if (point == nullptr) return;
  pos_ = point->pos_;
  pos2_ = point->pos2_;
  hasPos2_ = point->hasPos2_;
  index_ = point->index_;
  SetARGB(point->GetARGB());
}

}  // namespace Quarn::Chart
