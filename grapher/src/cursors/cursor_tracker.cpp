// CursorTracker: snapping of dragged positions and stepping of key moves over the series of a
// cursor's axes (free, data points, peaks); 3D plane series plane by plane.
#include "quarn/chart/cursor_tracker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <quarn/math/statistics.h>

#include "cursors/cursor_support.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/peak_scan.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::ClampToAxis;
using detail::CurX;
using detail::IsPlaneSeries;
using detail::NextIndex;
using detail::VisibleSeries;

namespace {
// What a step that cannot be made answers inside the tracker; a real position may be negative.
constexpr double kNoStep = std::numeric_limits<double>::quiet_NaN();

const PlaneSeries3d* AsPlanes(const Series* series) {
  return dynamic_cast<const PlaneSeries3d*>(series);
}
}  // namespace

CursorTracker::~CursorTracker() = default;

void CursorTracker::PeakLimits(bool decibelThreshold, double& threshold,
                               double& minimumHeight) const {
  const Axis* vertical = cursor_->GetCoord().GetVerticalAxis().get();
  // On a decibel vertical axis the threshold is either converted from a linear value (0.1 becomes
  // −20) or taken as it is, and the minimum height is 1. Otherwise the threshold stays as set and
  // the minimum height is a tenth of its size, so 50 gives 5.
  if (vertical != nullptr && vertical->IsDecibels()) {
    threshold = decibelThreshold ? 20.0 * std::log10(peakThreshold_) : peakThreshold_;
    minimumHeight = 1.0;
  } else {
    threshold = peakThreshold_;
    minimumHeight = std::fabs(peakThreshold_) * 0.1;
  }
}

// ---- dragging ----

double CursorTracker::CalcXPos(double x) {
  const Axis* vertical = cursor_->GetCoord().GetVerticalAxis().get();
  // The search height is the vertical axis' maximum, or 0 without a vertical axis.
  return CalcXPos(x, vertical != nullptr ? vertical->GetMaximum() : 0.0);
}

double CursorTracker::CalcXPos(double x, double y) {
  // A snap series is the only one searched, from the last found index, with a negative index taken
  // as 0. A non-finite answer means no peak and falls back to PositionWithoutPeak. This path
  // neither clamps nor updates posIndex_.
  if (snap_) {
    unsigned index = static_cast<unsigned>(std::max(posIndex_, 0));
    const double p = InternalCalcXPos(snap_.get(), x, y, index);
    return std::isfinite(p) ? p : cursor_->PositionWithoutPeak(x);
  }
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  ChartCtrl& chart = GetChart();
  // In a 3D view, x is corrected by the pixel distance of y from the vertical axis minimum, scaled
  // by the horizontal resolution and the 3D width to height ratio. The sign flips on an inverted
  // horizontal axis.
  if (chart.GetAspect().IsView3D() && chart.Get3DHeight() != 0 && horizontal != nullptr &&
      vertical != nullptr) {
    // A point drawn up the slanted depth is shifted right; take the shift back out.
    x += (vertical->ValueToScreen(y) - vertical->GetPosMinimum()) *
         (horizontal->IsInverted() ? -1.0 : 1.0) * horizontal->GetResolution() *
         chart.Get3DWidth() / chart.Get3DHeight();
  }
  double best = DBL_MAX;
  double result = x;
  // The candidate series come from the vertical axis. Each search starts from posIndex_, and a
  // series whose answer is not finite drops out.
  for (Series* s : VisibleSeries(vertical)) {
    if (s->GetSize() == 0) continue;
    unsigned index = static_cast<unsigned>(std::max(posIndex_, 0));
    const double p = InternalCalcXPos(s, x, y, index);
    if (!std::isfinite(p)) continue;  // no peak in this series
    int i = static_cast<int>(index);
    const ValueList* xs = s->GetCurXValues();
    // A plane series' own X list is empty: the index is the one its plane search left.
    if (xs != nullptr && xs->IsSequence() && !IsPlaneSeries(s)) {
      // For a sequence X list, the index reported to the cursor is found again by searching from
      // the answer p. Otherwise it is the index the internal search left.
      int k = 0;
      if (s->FindX(p, k, 0, -1) != FindInvalid) i = k;
    }
    const double d = std::fabs(p - x);
    // The answer nearest x in value wins. OnTracked is called at every improvement, so its last
    // call names the winner. posIndex_ keeps the internal search's index, and an exact hit ends
    // the loop.
    if (d < best) {
      cursor_->OnTracked(Cursor::Tracked::XIndex, i);
      result = p;
      posIndex_ = static_cast<int>(index);
      best = d;
      if (d == 0.0) break;
    }
  }
  // Peaks wanted and none anywhere: the cursor stays where it is.
  if (best == DBL_MAX && style_ == Peaks) return cursor_->PositionWithoutPeak(x);
  // Only the combined result is clamped, into the horizontal axis' range, whichever end of the
  // axis is larger.
  if (limitOnAxis_ && horizontal != nullptr) result = ClampToAxis(result, *horizontal);
  return result;
}

double CursorTracker::InternalCalcXPos(Series* series, double x, double, unsigned& index) const {
  const unsigned size = series->GetSize();
  // An index past the series is reset to 0, since it is only a starting hint; y is unused here.
  if (index >= size) index = 0;
  // Free style answers x as it is, so a dragged position is never snapped.
  if (style_ == Free) return x;
  if (const PlaneSeries3d* planes = AsPlanes(series)) return PlaneCalcXPos(*planes, x, index);
  const ValueList* xs = series->GetCurXValues();
  if (style_ == DataPoints) {
    int i = 0;
    int r = FindInvalid;
    // A sequence X list is searched from the start. Any other list is searched forward and
    // backward from the hint, and the index nearer the hint in count wins, the backward one on a
    // tie: with hint 10, 12 ahead and 8 behind, the answer is 8.
    if (xs->IsSequence()) {
      r = series->FindX(x, i, 0, -1);
    } else {
      const int start = static_cast<int>(index);
      int iF = 0, iR = 0;
      const int rF = series->FindX(x, iF, start, -1);
      const int rR = series->ReverseFindX(x, iR, 0, start);
      // If the forward search found nothing, the backward answer is used, even when it failed as
      // well.
      if (rF != FindNearest && rF != FindExact) {
        r = rR, i = iR;
      } else if (rR != FindNearest && rR != FindExact) {
        r = rF, i = iF;
      } else if (iF - start < start - iR) {
        r = rF, i = iF;
      } else {
        r = rR, i = iR;
      }
    }
    // A failed search answers 0.0, which the callers compare like any other position.
    if (r == FindInvalid) return 0.0;
    index = static_cast<unsigned>(i);
    return (*xs)[index];
  }
  // Peaks: the nearest in pixels, the forward one on equal distance.
  double threshold = 0.0, height = 0.0;
  PeakLimits(true, threshold, height);
  int i0 = 0;
  // No search position gives NaN, which the callers read as no peak in this series.
  if (series->FindX(x, i0, 0, -1) == FindInvalid) return kNoStep;
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  auto screen = [horizontal](double v) {
    return horizontal != nullptr ? horizontal->ValueToScreen(v) : 0;
  };
  // Distances are in horizontal pixels. The forward peak from the search index on is the first
  // candidate. Backward peaks, down to index 1, replace it only when strictly nearer, so an equal
  // distance keeps the forward one. With the pointer at pixel 100, a forward peak at 106 and a
  // backward one at 95, the backward one wins.
  const int p = screen(x);
  PeakScan scan(*series, threshold, height, negativePeak_);
  double candidate = kNoStep;
  double distance = std::numeric_limits<double>::infinity();
  const int last = static_cast<int>(size) - 1;
  if (const int f = scan.Forward(i0, last); f >= 0) {
    candidate = (*xs)[static_cast<unsigned>(f)];
    distance = std::abs(screen(candidate) - p);
    index = static_cast<unsigned>(f);
  }
  // Each backward scan restarts one below the previous peak, and the first peak nearer than the
  // forward candidate is answered at once.
  for (int b = scan.Backward(i0, 1); b >= 0; b = scan.Backward(b - 1, 1)) {
    const double v = (*xs)[static_cast<unsigned>(b)];
    if (std::abs(screen(v) - p) < distance) {
      index = static_cast<unsigned>(b);
      return v;
    }
  }
  // NaN when neither direction has a peak.
  return candidate;
}

double CursorTracker::PlaneCalcXPos(const PlaneSeries3d& series, double x, unsigned& index) const {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  auto screen = [horizontal](double v) {
    return horizontal != nullptr ? horizontal->ValueToScreen(v) : 0;
  };
  double result = kNoStep;
  double best = std::numeric_limits<double>::infinity();
  // In DataPoints style the plane lists are compared by value, not by pixels. Ties keep the
  // earlier plane, and when no plane can be searched, x is answered unchanged.
  if (style_ == DataPoints) {
    // The nearest value over all planes: a plane that only has values on one side, or none, does
    // not override a nearer value of an earlier plane.
    for (unsigned k = 0; k < series.GetPlaneCount(); ++k) {
      const auto plane = series.GetPlane(k);
      const ValueList& xs = plane->GetXValues();
      const int size = static_cast<int>(std::min(plane->GetSize(), xs.GetSize()));
      int i = 0;
      if (size == 0 || plane->FindX(x, i, 0, -1) == FindInvalid) continue;
      i = std::clamp(i, 0, size - 1);
      // Both the search index and the one before it are tried, since the nearest value may lie on
      // either side of x; index 0 is tried twice.
      for (const int j : {i, std::max(i, 1) - 1}) {
        const double v = xs[static_cast<unsigned>(j)];
        if (std::fabs(v - x) < best) {
          best = std::fabs(v - x);
          result = v;
          index = static_cast<unsigned>(j);
        }
      }
    }
    return std::isfinite(result) ? result : x;
  }
  // Peaks: the nearest in pixels over the planes, the forward one on equal distance.
  double threshold = 0.0, height = 0.0;
  // Unlike the single-series search, this one does not convert the threshold to decibels.
  PeakLimits(false, threshold, height);
  const int p = screen(x);
  for (unsigned k = 0; k < series.GetPlaneCount(); ++k) {
    const auto plane = series.GetPlane(k);
    const ValueList& xs = plane->GetXValues();
    const int size = static_cast<int>(std::min(plane->GetSize(), xs.GetSize()));
    int i0 = 0;
    if (size == 0 || plane->FindX(x, i0, 0, -1) == FindInvalid) continue;
    PeakScan scan(*plane, threshold, height, negativePeak_);
    // Forward scans start past the search index; backward scans start from it and go down to index
    // 1. The forward candidate comes first, so with strict comparison it keeps ties, and an
    // earlier plane keeps ties against later ones.
    for (const int i : {scan.Forward(i0 + 1, size - 1), scan.Backward(std::min(i0, size - 1), 1)}) {
      if (i < 0) continue;
      const double v = xs[static_cast<unsigned>(i)];
      const double d = std::abs(screen(v) - p);
      if (d < best) {
        best = d;
        result = v;
        index = static_cast<unsigned>(i);
      }
    }
  }
  // NaN when no plane has a peak; otherwise index lies inside the winning plane's list.
  return result;
}

double CursorTracker::CalcYPos(double y) {
  // A snap series alone decides Y, without the axis clamp. Otherwise the value nearest y over the
  // vertical axis' series wins, and no index is reported or kept.
  if (snap_) {
    unsigned index = 0;
    return InternalCalcYPos(snap_.get(), y, index);
  }
  const Axis* vertical = cursor_->GetCoord().GetVerticalAxis().get();
  double best = DBL_MAX;
  double result = y;
  for (Series* s : VisibleSeries(vertical)) {
    if (s->GetSize() == 0) continue;
    unsigned index = 0;
    const double p = InternalCalcYPos(s, y, index);
    const double d = std::fabs(p - y);
    if (d < best) {
      result = p;
      best = d;
      if (d == 0.0) break;
    }
  }
  if (limitOnAxis_ && vertical != nullptr) result = ClampToAxis(result, *vertical);
  return result;
}

namespace {
// The Y value of a list nearest to y by the value search; false when nothing can be searched.
bool NearestY(const ValueList& ys, double y, double& value, unsigned& index) {
  int i = 0;
  const int r = Find(ys, y, i, 0, -1);
  if (r == FindInvalid) return false;
  // When the search answers a nearest value, the previous entry is taken instead if it is strictly
  // closer to y; an exact hit is kept.
  if (r == FindNearest && i > 0 && std::fabs(ys[i - 1] - y) < std::fabs(ys[i] - y)) --i;
  index = static_cast<unsigned>(i);
  value = ys[index];
  return true;
}
}  // namespace

double CursorTracker::InternalCalcYPos(Series* series, double y, unsigned& index) const {
  if (style_ == Free) return y;
  // For plane series, the Y nearest y over all planes wins, an earlier plane on a tie. index lies
  // inside that plane's Y list, and y is answered when no plane list can be searched.
  if (const PlaneSeries3d* planes = AsPlanes(series)) {
    double result = y;
    double best = std::numeric_limits<double>::infinity();
    for (unsigned k = 0; k < planes->GetPlaneCount(); ++k) {
      double v = 0.0;
      unsigned i = 0;
      if (NearestY(planes->GetPlane(k)->GetYValues(), y, v, i) && std::fabs(v - y) < best) {
        best = std::fabs(v - y);
        result = v;
        index = i;
      }
    }
    return result;
  }
  double v = y;
  // Other series answer their nearest Y, or y when the list cannot be searched.
  return NearestY(series->GetYValues(), y, v, index) ? v : y;
}

// The snap path answers at once, without reporting an index or clamping. Otherwise the depth axis'
// series compete by value distance. Each improvement is reported as the first or second Z index,
// as the second flag says, and is kept in posIndex_.
double CursorTracker::CalcZPos(double z, bool second) {
  unsigned index = 0;
  if (snap_) return InternalCalcZPos(snap_.get(), z, index);
  const AxisCoord& coord = cursor_->GetCoord();
  double best = DBL_MAX;
  double result = z;
  for (Series* s : VisibleSeries(coord.GetAxialAxis().get())) {
    if (s->GetSize() == 0) continue;
    const double p = InternalCalcZPos(s, z, index);
    const double d = std::fabs(p - z);
    if (d < best) {
      cursor_->OnTracked(second ? Cursor::Tracked::SecondZIndex : Cursor::Tracked::ZIndex,
                         static_cast<int>(index));
      posIndex_ = static_cast<int>(index);
      result = p;
      best = d;
      if (d == 0.0) break;
    }
  }
  // A 2D view draws Z lines on the vertical axis.
  if (limitOnAxis_ && !GetChart().GetAspect().IsView3D() && coord.GetVerticalAxis()) {
    // Only a 2D view is clamped, into the vertical axis range; a 3D depth is left as found.
    result = ClampToAxis(result, *coord.GetVerticalAxis());
  }
  return result;
}

double CursorTracker::InternalCalcZPos(Series* series, double z, unsigned& index) const {
  // Free style answers z, and a series without planes answers its own depth whatever z is.
  if (style_ == Free) return z;
  const PlaneSeries3d* planes = AsPlanes(series);
  if (planes == nullptr) return series->GetZOrder();
  double result = z;
  double best = std::numeric_limits<double>::infinity();
  for (unsigned k = 0; k < planes->GetPlaneCount(); ++k) {
    // A plane's depth is the series' depth plus its own: a series at 1 with a plane at 0.5 gives
    // 1.5.
    const double v = series->GetZOrder() + planes->GetPlane(k)->GetZOrder();
    if (std::fabs(v - z) < best) {
      best = std::fabs(v - z);
      result = v;
      // The index counts from the series' start plane index, with a negative start taken as 0:
      // start 3 and plane 2 give 5.
      index = k + static_cast<unsigned>(std::max(planes->GetStartPlaneIndex(), 0));
    }
  }
  return result;
}

// ---- keys ----

double CursorTracker::MoveXPos(double x, int count, bool forward) {
  // A snap series is stepped count times, and a non-finite end leaves x unchanged, without the
  // axis clamp.
  if (snap_) {
    double c = x;
    for (int n = 0; n < count; ++n) c = InternalMoveXPos(snap_.get(), c, forward);
    return std::isfinite(c) ? c : x;
  }
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  if (horizontal == nullptr) return x;
  double best = DBL_MAX;
  double result = x;
  for (Series* s : VisibleSeries(horizontal)) {
    double c = x;
    // Each series is stepped count times from x, and one that cannot complete every step drops
    // out. The smallest move in horizontal pixels wins, the earlier series on a tie; with no
    // series left, x stays.
    for (int n = 0; n < count && std::isfinite(c); ++n) c = InternalMoveXPos(s, c, forward);
    if (!std::isfinite(c)) continue;  // this series cannot step
    const double d = std::abs(horizontal->ValueToScreen(c) - horizontal->ValueToScreen(x));
    if (d < best) {
      result = c;
      best = d;
    }
  }
  if (limitOnAxis_) result = ClampToAxis(result, *horizontal);
  return result;
}

double CursorTracker::InternalMoveXPos(Series* series, double x, bool forward) const {
  // Free style never moves by key.
  if (style_ == Free) return x;
  if (const PlaneSeries3d* planes = AsPlanes(series)) {
    // The step in every plane; the smallest move in the direction wins.
    double result = kNoStep;
    double best = std::numeric_limits<double>::infinity();
    for (unsigned k = 0; k < planes->GetPlaneCount(); ++k) {
      const auto plane = planes->GetPlane(k);
      const ValueList& xs = plane->GetXValues();
      int i = NextIndex(*plane, xs, x, forward);
      // In Peaks style the step continues from the next data point to the first peak in that
      // direction.
      if (i >= 0 && style_ == Peaks) i = StepToPeak(*plane, i, forward, true);
      if (i < 0) continue;
      const double v = xs[static_cast<unsigned>(i)];
      const double d = forward ? v - x : x - v;
      // Only moves strictly in the step direction count, so a peak search that ended behind x is
      // ignored.
      if (d > 0 && d < best) {
        best = d;
        result = v;
      }
    }
    return result;
  }
  // Other series step over their current X list; the answer is NaN when there is no next point or
  // peak.
  int i = NextIndex(*series, *series->GetCurXValues(), x, forward);
  if (i >= 0 && style_ == Peaks) i = StepToPeak(*series, i, forward, false);
  if (i < 0) return kNoStep;
  return CurX(*series, i);
}

int CursorTracker::StepToPeak(const CustomSeries& series, int from, bool forward,
                              bool plane) const {
  // Planes use the raw threshold with the sensitivity width. Other series use the linear limits
  // from PeakLimits, which include a minimum height.
  if (plane)
    return detail::PlanePeak(series, from, forward, peakThreshold_, sensitivity_, negativePeak_);
  double threshold = 0.0, height = 0.0;
  PeakLimits(false, threshold, height);
  PeakScan scan(series, threshold, height, negativePeak_);
  const int size = static_cast<int>(series.GetSize());
  return forward ? scan.Forward(from, size - 1) : scan.Backward(from, 0);
}

double CursorTracker::MoveYPos(double y, int, bool forward) const {
  // Y is never moved by keys: both paths answer y, and count is ignored.
  if (snap_) return InternalMoveYPos(snap_.get(), y, forward);
  return y;
}

double CursorTracker::InternalMoveYPos(Series*, double y, bool) const {
  return y;
}

double CursorTracker::MoveZPos(double z, int count, bool forward) {
  // A snap series takes a single step, whatever count is.
  if (snap_) return InternalMoveZPos(snap_.get(), z, forward);
  PlaneSeries3d* planes = detail::DepthPlaneSeries(cursor_->GetCoord());
  if (planes == nullptr) return z;
  double c = z;
  // Each step moves posIndex_ by one plane inside InternalMoveZPos. OnDepthStep then gets the
  // final index with the plane range, and its answer becomes posIndex_.
  for (int n = 0; n < count; ++n) c = InternalMoveZPos(planes, c, forward);
  if (!std::isfinite(c)) return z;
  posIndex_ =
      cursor_->OnDepthStep(posIndex_, planes->GetStartPlaneIndex(), planes->GetEndPlaneIndex());
  return c;
}

double CursorTracker::InternalMoveZPos(Series* series, double z, bool forward) {
  if (style_ == Free) return z;
  const PlaneSeries3d* planes = AsPlanes(series);
  if (planes == nullptr) return series->GetZOrder();
  const int start = planes->GetStartPlaneIndex();
  const int end = std::max(planes->GetEndPlaneIndex(), start);
  // Forward goes towards the start plane; an index left outside the planes is brought back first.
  const int current = std::clamp(posIndex_, start, end);
  // Steps stop at either end. With start 2 and end 6, an index of 9 is first brought to 6; a
  // forward step then gives 5, and a backward step stays at 6.
  posIndex_ = forward ? std::max(current - 1, start) : std::min(current + 1, end);
  const int number = posIndex_ - start;
  // A plane index past the stored planes answers the series' own depth.
  if (number >= static_cast<int>(planes->GetPlaneCount())) return series->GetZOrder();
  return series->GetZOrder() + planes->GetPlane(static_cast<unsigned>(number))->GetZOrder();
}

double CursorTracker::MoveXPos2Ymax(double x) const {
  return MoveXPos2Extreme(x, true);
}
double CursorTracker::MoveXPos2Ymin(double x) const {
  return MoveXPos2Extreme(x, false);
}

double CursorTracker::MoveXPos2Extreme(double x, bool largest) const {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  double result = x;
  // Finds the largest or smallest Y over the visible series of the horizontal axis and answers the
  // X of that sample. Strict comparison keeps the earlier series on a tie.
  double best = largest ? -DBL_MAX : DBL_MAX;
  for (Series* s : VisibleSeries(horizontal)) {
    const int size = static_cast<int>(s->GetSize());
    const ValueList& ys = s->GetYValues();
    const ValueList* xs = s->GetCurXValues();
    // Series with fewer Y values than points are skipped.
    if (size == 0 || static_cast<int>(ys.GetSize()) < size) continue;
    int start = 0;
    int end = size - 1;
    // With limitOnAxis_ and an evenly stepped X list, the index range follows the axis: start 0,
    // step 0.5 and an axis from 1.2 to 3.9 give indexes 2 to 8.
    if (limitOnAxis_ && xs->IsSequence() && xs->GetDeltaValue() != 0.0) {
      const double x0 = xs->GetStartValue();
      const double dx = xs->GetDeltaValue();
      // The range ends at the sample nearest the axis maximum, never past the last sample.
      const double first = std::trunc((horizontal->GetMinimum() - x0) / dx);
      const double last = std::floor((horizontal->GetMaximum() - x0) / dx + 0.5);
      start = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(size)));
      end = static_cast<int>(std::clamp(last, -1.0, static_cast<double>(size - 1)));
    }
    // An axis range beyond the samples leaves start above end, and the series is skipped.
    if (start > end) continue;
    int index = 0;
    double m = 0.0;
    const unsigned n = static_cast<unsigned>(end - start + 1);
    // Contiguous data goes to the statistics routines over the slice; otherwise a manual scan
    // keeps the first of equal extremes. Either way, index is relative to start.
    if (const double* data = ys.GetData(); data != nullptr) {
      m = largest ? Math::MaxIndex(data + start, n, index) : Math::MinIndex(data + start, n, index);
    } else {
      index = 0;
      m = ys[static_cast<unsigned>(start)];
      for (unsigned k = 1; k < n; ++k) {
        const double v = ys[static_cast<unsigned>(start) + k];
        if (largest ? v > m : v < m) m = v, index = static_cast<int>(k);
      }
    }
    if (largest ? m > best : m < best) {
      best = m;
      result = xs->GetAt(static_cast<unsigned>(start + index));
    }
  }
  return result;
}

}  // namespace Quarn::Chart
