// LineSeries: the polyline of all values, thinned per pixel column on long data, and its
// point boxes.
#include "quarn/chart/line_series.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/pixel.h"
#include "quarn/math/statistics.h"
#include "series/column_thinning.h"

namespace Quarn::Chart {

LineSeries::LineSeries(ChartCtrl& chart) : Series(chart), pointer_(chart, *this) {
  pointer_.SetVisible(false);
}

LineSeries::~LineSeries() = default;

bool LineSeries::SkipDraw() const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  if (!IsVisible() || IsUpdating() || !h || !v) return true;
  return h->GetResolution() == 0.0 || v->GetResolution() == 0.0;
}

namespace {

// Whether the list has a value at every index below n (reads past its count would be 0).
bool Covers(const ValueList& list, unsigned int n) {
  return list.IsSequence() ? list.GetSize() >= n : list.GetSize() >= n && list.GetData() != nullptr;
}

// Whether the X values never fall or never rise (NaN anywhere breaks it), so that their pixel
// columns follow the index; on a logarithmic axis also all above 0, where the mapping is monotonic.
bool IsMonotonic(const ValueList& xs, unsigned int n, bool logarithmic) {
  const double first = xs.GetAt(0);
  const double last = xs.GetAt(n - 1);
  if (!std::isfinite(first) || !std::isfinite(last)) return false;
  if (logarithmic && std::min(first, last) <= 0.0) return false;
  if (xs.IsSequence() || xs.IsNonDecreasing()) return true;
  const double* x = xs.GetData();
  if (x == nullptr) return false;
  // No early exit and no branch: one sequential pass at close to memory speed.
  bool rising = true;
  bool falling = true;
  for (unsigned int i = 0; i + 1 < n; ++i) {
    rising &= x[i] <= x[i + 1];
    falling &= x[i] >= x[i + 1];
  }
  return rising || falling;
}

// Mapping::ToPixel on a linear axis, inlined for the per-value and per-column loops.
class LinearPixel {
 public:
  explicit LinearPixel(const AxisScale::Mapping& m)
      : m_(m), sign_(m.horizontal ? 1.0 : -1.0), linear_(!m.logarithmic && m.resolution != 0.0) {}
  bool IsLinear() const { return linear_; }
  int operator()(double value) const {
    if (!linear_) return m_.ToPixel(value);
    if (!std::isfinite(value)) value = 0.0;
    const double d = (value - m_.minimum) / m_.resolution;
    return SaturateToPixel(m_.inverted ? m_.end - sign_ * d : m_.start + sign_ * d);
  }

 private:
  const AxisScale::Mapping& m_;
  double sign_;
  bool linear_;
};

// The pixel extremes of one column's values y[from..to) and whether the high one was met last
// (its first value after the low one's), as a walk over every value's pixel would find them, but
// with one pass over the values and pixels only for the extremes and the values near them: the
// pixel mapping is monotonic for finite values. false, nothing decided, when a value is not
// finite (it maps as 0) or an extreme is saturated. near: a value distance beyond which no value
// shares an extreme's pixel.
template <class Pixel>
bool ExtremesByValue(const ValueList& ys, const double* y, unsigned int from, unsigned int to,
                     const Pixel& pixel, double near, int y0, int& lo, int& hi, bool& hiLast) {
  // The list's extremes of the run, from its block extremes on a long run, so that a dense line
  // reads blocks instead of values: MinMax skips NaN, infinite extremes show themselves.
  const auto [vmin, vmax] = ys.RangeMinMax(from, to - 1);
  if (!std::isfinite(vmin) || !std::isfinite(vmax) || ys.RangeHasNaN(from, to - 1)) return false;
  const int pmin = pixel(vmin);
  const int pmax = pixel(vmax);
  hi = std::max(pmin, pmax);
  lo = std::min(pmin, pmax);
  if (std::max(std::abs(hi), std::abs(lo)) >= kPixelLimit || !std::isfinite(near)) return false;
  hiLast = false;
  if (!(hi > y0 && lo < y0)) return true;  // one extreme or none moved: the order does not matter
  // Both moved: the one whose pixel is first reached later is the one met last.
  const double vhi = pmax == hi ? vmax : vmin;
  const double vlo = pmax == hi ? vmin : vmax;
  bool seenHi = false;
  bool seenLo = false;
  for (unsigned int i = from + 1; i < to; ++i) {
    const double v = y[i];
    if (!seenHi && std::fabs(v - vhi) <= near && pixel(v) == hi) {
      seenHi = true;
      if (seenLo) {
        hiLast = true;
        return true;
      }
    }
    if (!seenLo && std::fabs(v - vlo) <= near && pixel(v) == lo) {
      seenLo = true;
      if (seenHi) return true;
    }
  }
  return false;  // not reached: both extremes are values of the run
}

// The column thinning of ColumnThinning for X values that never fall or never rise: a pixel
// column's values are one run of indices, found by search, and only the runs that can reach the
// clip box [left, right] are read (the run just outside either edge too, since the segment into
// it crosses the edge). The points drawn inside the box are those of the whole line.
void ThinMonotonic(const ValueList& xs, const ValueList& ys, unsigned int n,
                   const AxisScale::Mapping& hm, const AxisScale::Mapping& vm, CPoint offset,
                   int left, int right, std::vector<CPoint>& points) {
  const LinearPixel columnPixel(hm);
  const auto column = [&](unsigned int i) {
    return SaturateToPixel(static_cast<double>(columnPixel(xs.GetAt(i))) + offset.x);
  };
  // In q = s x column the columns grow with the index.
  const int s = column(n - 1) >= column(0) ? 1 : -1;
  const auto q = [&](unsigned int i) { return s * column(i); };
  // First index in [from, to) whose q exceeds limit (to when none).
  const auto after = [&](unsigned int from, unsigned int to, int limit) {
    while (from < to) {
      const unsigned int mid = from + (to - from) / 2;
      if (q(mid) <= limit) {
        from = mid + 1;
      } else {
        to = mid;
      }
    }
    return from;
  };
  // Two pixels of margin: a segment that ends outside the box by one pixel may still touch it.
  const int qlo = std::min(s * left, s * right) - 2;
  const int qhi = std::max(s * left, s * right) + 2;
  unsigned int begin = after(0, n, qlo - 1);
  if (begin > 0) begin = after(0, begin, q(begin - 1) - 1);
  unsigned int end = after(begin, n, qhi);
  if (end < n) end = after(end, n, q(end));

  const int qBegin = begin < end ? q(begin) : 0;
  const double perIndex =
      end > begin + 1 ? static_cast<double>(q(end - 1) - qBegin) / (end - 1 - begin) : 0.0;
  const LinearPixel pixel(vm);
  // Values further apart than this never share a pixel row: under 2 pixels of rounding either way.
  const double near = 3.0 * std::fabs(vm.resolution);
  const auto yPixel = [&](double v) {
    return SaturateToPixel(static_cast<double>(pixel(v)) + offset.y);
  };
  const double* y = ys.IsSequence() ? nullptr : ys.GetData();
  const double* xd = xs.IsSequence() ? nullptr : xs.GetData();
  const auto value = [&](unsigned int i) { return y ? y[i] : ys.GetAt(i); };
  unsigned int from = begin;
  while (from < end) {
    // The run of this column ends where the straight line through the window's ends says, for
    // evenly spaced values; from there a galloping search settles it (a probe or two then, and
    // few cache misses, since the run is read next anyway).
    const int c = q(from);
    const double guess = std::ceil(static_cast<double>(c + 1 - qBegin) / perIndex) + begin;
    unsigned int at =
        perIndex > 0.0 && std::isfinite(guess)
            ? static_cast<unsigned int>(std::clamp(guess, from + 1.0, static_cast<double>(end)))
            : from + 1;
    unsigned int to;
    if (at < end && q(at) <= c) {
      unsigned int step = 1;
      while (at + step < end && q(at + step) <= c) {
        at += step;
        step *= 2;
      }
      to = after(at + 1, std::min(end, at + step), c);
    } else {
      // q(at) > c or at == end: the boundary is at or before at.
      unsigned int step = 1;
      while (at - step > from && q(at - step) > c) {
        at -= step;
        step = std::min(step * 2, at - from);
      }
      to = after(std::max(from + 1, at - step), at, c);
    }
    const int x = s * c;
    const int y0 = yPixel(value(from));
    int lo = y0;
    int hi = y0;
    bool hiLast = false;
    // Short runs, stored-less or non-linear values and non-finite ones: every value's pixel.
    const bool byValue = y != nullptr && pixel.IsLinear() && to - from >= 8 &&
                         ExtremesByValue(ys, y, from, to, yPixel, near, y0, lo, hi, hiLast);
    if (!byValue) {
      lo = hi = y0;
      hiLast = false;
      for (unsigned int i = from + 1; i < to; ++i) {
        const int yi = yPixel(value(i));
        if (yi > hi) {
          hi = yi;
          hiLast = true;
        } else if (yi < lo) {
          lo = yi;
          hiLast = false;
        }
      }
    }
    points.emplace_back(x, y0);
    const bool lastRun = to == n;
    // The extreme met last leaves the column last, towards the next column; the line's last
    // column gives the high one first.
    if (hiLast && !lastRun) {
      if (lo < y0) points.emplace_back(x, lo);
      if (hi > y0) points.emplace_back(x, hi);
    } else {
      if (hi > y0) points.emplace_back(x, hi);
      if (lo < y0) points.emplace_back(x, lo);
    }
    // On long data the next column's run lies past the cache's reach: the values its search
    // probes and its run's first and last values are fetched while this column goes out.
    if (xd != nullptr && y != nullptr && perIndex > 0.0 && to + 128 < end) {
      const double ahead = std::ceil(static_cast<double>(c + 2 - qBegin) / perIndex) + begin;
      if (ahead > to + 64.0 && ahead < static_cast<double>(end)) {
        const auto last = static_cast<unsigned int>(ahead);
        __builtin_prefetch(xd + last);
        for (unsigned int k = 0; k < 64; k += 8) {
          __builtin_prefetch(y + to + k);
          __builtin_prefetch(y + last - k);
        }
      }
    }
    from = to;
  }
}

}  // namespace

void LineSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  const unsigned int n = GetSize();
  if (n == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());

  const ValueList& xs = GetXValues();
  const ValueList& ys = GetYValues();
  const double z = GetZOrder();
  const std::vector<ARGB>& valueColors = GetValueARGBs();
  const bool haveColors = valueColors.size() >= n;
  const Axis& h = *GetHorizontalAxis();
  const unsigned int length = static_cast<unsigned int>(h.GetSize());
  std::vector<CPoint> points;
  std::vector<ARGB> colors;
  if (n > 2 && n < 2 * length) {
    points.resize(n);
    for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(xs[i], ys[i], z);
    if (haveColors) colors.assign(valueColors.begin(), valueColors.begin() + n);
  } else if (n > 2 && !haveColors && Covers(xs, n) && Covers(ys, n) &&
             IsMonotonic(xs, n, h.IsLogarithmic())) {
    const Axis& v = *GetVerticalAxis();
    const auto& axial = GetAxialAxis();
    const CPoint offset = axial ? axial->ValueToOffset(z) : CPoint();
    const CRect box = clip.GetBox();
    points.reserve(3 * static_cast<std::size_t>(std::max(0, box.Width())) + 16);
    ThinMonotonic(xs, ys, n, h.GetMapping(), v.GetMapping(), offset, box.left, box.right, points);
  } else if (n > 2) {
    points.reserve(n);
    colors.reserve(n);
    ColumnThinning thinning(points, colors);
    for (unsigned int i = 0; i < n; ++i) {
      thinning.Add(ValueToScreen(xs[i], ys[i], z), haveColors ? valueColors[i] : 0u);
    }
    thinning.Finish();
    if (!haveColors) colors.clear();
  } else if (n == 2) {
    // Cut the segment to the axis range, so that far-away ends keep their precision.
    double x[2] = {xs[0], xs[1]};
    double y[2] = {ys[0], ys[1]};
    ClipSegmentToRange(x, y, h.GetMinimum(), h.GetMaximum());
    points = {ValueToScreen(x[0], y[0], z), ValueToScreen(x[1], y[1], z)};
    if (haveColors) colors = {valueColors[0], valueColors[1]};
  }
  if (points.size() >= 2) {
    if (IsColorEachPoint() && colors.size() == points.size()) {
      canvas.Polyline(points.data(), colors.data(), static_cast<int>(points.size()));
    } else {
      canvas.Polyline(points.data(), static_cast<int>(points.size()), GetPen());
    }
  }
  pointer_.OnDraw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
