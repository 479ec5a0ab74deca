// Pixel-column thinning: the runs of values that share a pixel column, found by search where X is
// ordered, and each run's rows read from the value list's block extremes.
#include "series/column_thinning.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "quarn/chart/pixel.h"
#include "quarn/chart/value_list.h"

namespace Quarn::Chart {

namespace {

// Mapping::ToPixel on a linear axis, inlined for the per-value and per-column loops.
class InlinePixel {
 public:
  explicit InlinePixel(const AxisScale::Mapping& m)
      : m_(m), sign_(m.horizontal ? 1.0 : -1.0), linear_(!m.logarithmic && m.resolution != 0.0) {}
  bool IsLinear() const { return linear_; }
  int operator()(double value) const {
    if (!linear_) return m_.ToPixel(value);
    return SaturateToPixel(Unrounded(value));
  }
  // The pixel before its rounding, on a linear axis.
  double Unrounded(double value) const {
    if (!std::isfinite(value)) value = 0.0;
    const double d = (value - m_.minimum) / m_.resolution;
    return m_.inverted ? m_.end - sign_ * d : m_.start + sign_ * d;
  }

 private:
  const AxisScale::Mapping& m_;
  double sign_;
  bool linear_;
};

// Whether a list has a value at every index up to last (reads past its count would be 0).
bool CoversTo(const ValueList& list, unsigned int last) {
  if (list.GetSize() <= last) return false;
  return list.IsSequence() || list.GetData() != nullptr;
}

// One column's rows: its first value's (y, of value index first) and its top (lo) and bottom
// (hi) rows with the first value on each.
struct ColumnRows {
  unsigned int first = 0;
  unsigned int loIndex = 0;
  unsigned int hiIndex = 0;
  int y = 0;
  int lo = 0;
  int hi = 0;
};

class Thinner {
 public:
  Thinner(const ColumnThinningInput& in, std::vector<CPoint>& points, std::vector<ARGB>* colors)
      : in_(in),
        xs_(*in.xs),
        ys_(*in.ys),
        points_(points),
        colors_(in.colors != nullptr ? colors : nullptr),
        xPixel_(*in.horizontal),
        yPixel_(*in.vertical),
        xCovers_(CoversTo(xs_, in.last)),
        yCovers_(CoversTo(ys_, in.last)),
        xSequence_(xCovers_ && xs_.IsSequence()),
        xStart_(xs_.GetStartValue()),
        xDelta_(xs_.GetDeltaValue()),
        y_(yCovers_ && !ys_.IsSequence() ? ys_.GetData() : nullptr),
        near_(1.25 * std::fabs(in.vertical->resolution)),
        minOnHighRow_(in.vertical->horizontal == in.vertical->inverted) {}

  void Run() {
    if (IsOrdered()) {
      OrderedRuns();
    } else {
      EveryRun();
    }
  }

 private:
  enum class Found { None, Rows, Undecided };

  double X(unsigned int i) const {
    return xSequence_ ? xStart_ + static_cast<double>(i) * xDelta_
           : xCovers_ ? xs_.GetAt(i)
                      : xs_[i];
  }
  double Y(unsigned int i) const {
    return y_ != nullptr ? y_[i] : yCovers_ ? ys_.GetAt(i) : ys_[i];
  }
  int Column(unsigned int i) const {
    return SaturateToPixel(static_cast<double>(xPixel_(X(i))) + in_.offset.x);
  }
  int Row(double v) const {
    return SaturateToPixel(static_cast<double>(yPixel_(v)) + in_.offset.y);
  }

  // Whether X never falls or never rises over the values (NaN anywhere breaks it), so that their
  // pixel columns follow the index; on a logarithmic axis also all above 0, where the mapping is
  // monotonic.
  bool IsOrdered() const {
    if (!xCovers_) return false;
    const double a = X(in_.first);
    const double b = X(in_.last);
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (in_.horizontal->logarithmic && std::min(a, b) <= 0.0) return false;
    if (xs_.IsSequence() || xs_.IsNonDecreasing()) return true;
    const double* x = xs_.GetData();
    // No early exit and no branch: one sequential pass at close to memory speed.
    bool rising = true;
    bool falling = true;
    for (unsigned int i = in_.first; i < in_.last; ++i) {
      rising &= x[i] <= x[i + 1];
      falling &= x[i] >= x[i + 1];
    }
    return rising || falling;
  }

  // Any X order: each run of consecutive values in one column is a column of the line.
  void EveryRun() {
    unsigned int from = in_.first;
    int c = Column(from);
    while (from <= in_.last) {
      unsigned int to = from + 1;
      int next = c;
      while (to <= in_.last && (next = Column(to)) == c) ++to;
      AddColumn(c, from, to);
      from = to;
      c = next;
    }
  }

  // X ordered: a pixel column's values are one run of indices, found by search, and only the runs
  // that can reach the clip box are read.
  void OrderedRuns() {
    const unsigned int n0 = in_.first;
    const unsigned int n1 = in_.last + 1;
    // In q = s x column the columns grow with the index.
    const int s = Column(in_.last) >= Column(in_.first) ? 1 : -1;
    const auto q = [&](unsigned int i) { return s * Column(i); };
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
    // Two pixels of margin: a segment that ends outside the box by one pixel may still touch it;
    // and the whole run either side, since the segment into it crosses the edge.
    const int qlo = std::min(s * in_.left, s * in_.right) - 2;
    const int qhi = std::max(s * in_.left, s * in_.right) + 2;
    unsigned int begin = after(n0, n1, qlo - 1);
    if (begin > n0) begin = after(n0, begin, q(begin - 1) - 1);
    unsigned int end = after(begin, n1, qhi);
    if (end < n1) end = after(end, n1, q(end));

    // Where the run of column c ends is estimated on the straight line through the window's
    // ends, unrounded where the axis is linear: for evenly spaced values (a sequence exactly) the
    // estimate lands on the boundary or next to it, and two probes settle it. Elsewhere a galloping
    // search from the estimate settles it (a probe or two more, and few cache misses, since the
    // run is read next anyway).
    const auto exact = [&](unsigned int i) { return s * (xPixel_.Unrounded(X(i)) + in_.offset.x); };
    const bool linear = xPixel_.IsLinear() && end > begin + 1;
    const double qBegin = linear ? exact(begin) : begin < end ? q(begin) : 0;
    const double qEnd = linear ? exact(end - 1) : end > begin + 1 ? q(end - 1) : 0;
    const double perIndex = end > begin + 1 ? (qEnd - qBegin) / (end - 1 - begin) : 0.0;
    const double* xd = xCovers_ && !xs_.IsSequence() ? xs_.GetData() : nullptr;
    unsigned int from = begin;
    int c = from < end ? q(from) : 0;
    while (from < end) {
      const double guess = std::ceil((c + 1 - qBegin) / perIndex) + begin;
      unsigned int at =
          perIndex > 0.0 && std::isfinite(guess)
              ? static_cast<unsigned int>(std::clamp(guess, from + 1.0, static_cast<double>(end)))
              : from + 1;
      unsigned int to;
      const int qAt = at < end ? q(at) : 0;
      bool settled = false;  // to == at, whose q is qAt
      if (at < end && qAt <= c) {
        unsigned int step = 1;
        while (at + step < end && q(at + step) <= c) {
          at += step;
          step *= 2;
        }
        to = after(at + 1, std::min(end, at + step), c);
      } else if (at - 1 > from && q(at - 1) > c) {
        // q(at - 1) > c: the boundary is before at - 1.
        at -= 1;
        unsigned int step = 1;
        while (at - step > from && q(at - step) > c) {
          at -= step;
          step = std::min(step * 2, at - from);
        }
        to = after(std::max(from + 1, at - step), at, c);
      } else {
        to = at;  // q(at - 1) <= c < q(at), or at == end
        settled = true;
      }
      const int next = to >= end ? 0 : settled ? qAt : q(to);
      AddColumn(s * c, from, to);
      // On long data the next column's run lies past the cache's reach: the values its search
      // probes and its run's first and last values are fetched while this column goes out.
      if (xd != nullptr && y_ != nullptr && perIndex > 0.0 && to + 128 < end) {
        const double ahead = std::ceil((c + 2 - qBegin) / perIndex) + begin;
        if (ahead > to + 64.0 && ahead < static_cast<double>(end)) {
          const auto last = static_cast<unsigned int>(ahead);
          __builtin_prefetch(xd + last);
          for (unsigned int k = 0; k < 64; k += 8) {
            __builtin_prefetch(y_ + to + k);
            __builtin_prefetch(y_ + last - k);
          }
        }
      }
      from = to;
      c = next;
    }
  }

  // The rows of values [from, to), value by value; false when every value is NaN.
  bool RowsByValue(unsigned int from, unsigned int to, ColumnRows& r) const {
    bool any = false;
    for (unsigned int i = from; i < to; ++i) {
      const double v = Y(i);
      if (std::isnan(v)) continue;
      const int row = Row(v);
      if (!any) {
        any = true;
        r.first = r.loIndex = r.hiIndex = i;
        r.y = r.lo = r.hi = row;
      } else if (row > r.hi) {
        r.hi = row;
        r.hiIndex = i;
      } else if (row < r.lo) {
        r.lo = row;
        r.loIndex = i;
      }
    }
    return any;
  }

  // The first index of [from, to) whose value lies on the given row, or to. The row is an
  // extreme one and the value v, the run's smallest or largest, lies on it: only values within a
  // pixel of v, on its inner side, can, and the list's blocks skip the others.
  unsigned int FirstOnRow(unsigned int from, unsigned int to, double v, bool smallest,
                          int row) const {
    return FirstOnEitherRow(from, to, v, smallest, row, v, smallest, row);
  }

  // The first index of [from, to) whose value lies on either of two rows (as for FirstOnRow):
  // the earlier of the two, in one pass. A value on a row lies within a pixel of that row's
  // extreme, so the two intervals hold every candidate.
  unsigned int FirstOnEitherRow(unsigned int from, unsigned int to, double v1, bool smallest1,
                                int row1, double v2, bool smallest2, int row2) const {
    const double low1 = smallest1 ? v1 : v1 - near_;
    const double high1 = smallest1 ? v1 + near_ : v1;
    const double low2 = smallest2 ? v2 : v2 - near_;
    const double high2 = smallest2 ? v2 + near_ : v2;
    for (unsigned int i = from; i < to; ++i) {
      i = ys_.FindFirstIn(i, to - 1, low1, high1, low2, high2);
      if (i >= to) break;
      const int row = Row(y_[i]);
      if (row == row1 || row == row2) return i;
    }
    return to;
  }

  // The rows of values [from, to) from the list's extremes of the run (its block extremes on a
  // long run), with a block's values read only where an extreme's first value is looked for: the
  // row mapping is monotonic for finite values. Undecided when an extreme is not finite (it maps
  // as 0) or its row is saturated.
  Found RowsByBlocks(unsigned int from, unsigned int to, ColumnRows& r) const {
    const auto [vmin, vmax] = ys_.RangeMinMax(from, to - 1);
    if (std::isnan(vmin)) return Found::None;  // every value is NaN
    if (!std::isfinite(vmin) || !std::isfinite(vmax) || !std::isfinite(near_))
      return Found::Undecided;
    const int pmin = Row(vmin);
    const int pmax = Row(vmax);
    if (std::max(std::abs(pmin), std::abs(pmax)) >= kPixelLimit) return Found::Undecided;
    r.lo = std::min(pmin, pmax);
    r.hi = std::max(pmin, pmax);
    // An envelope needs no more than its extents.
    if (in_.shape != ColumnShape::Trace) return Found::Rows;
    r.first = std::isnan(y_[from])
                  ? ys_.FindFirstIn(from, to - 1, -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::infinity())
                  : from;
    r.y = Row(y_[r.first]);
    r.loIndex = r.hiIndex = r.first;
    // Where the extremes first lie matters for their order when both moved away from the first
    // value, and for their colours.
    const bool up = r.lo < r.y;
    const bool down = r.hi > r.y;
    if (!(up && down) && colors_ == nullptr) return Found::Rows;
    if (colors_ == nullptr) {
      // Without colours only the order of the two extremes matters: one pass finds whichever
      // row comes first, and the other lies after it.
      const unsigned int i =
          FirstOnEitherRow(r.first + 1, to, pmin == r.lo ? vmin : vmax, pmin == r.lo, r.lo,
                           pmin == r.hi ? vmin : vmax, pmin == r.hi, r.hi);
      if (i >= to) return Found::Undecided;
      const bool loFirst = Row(y_[i]) == r.lo;
      r.loIndex = loFirst ? i : to - 1;
      r.hiIndex = loFirst ? to - 1 : i;
      return Found::Rows;
    }
    if (up) r.loIndex = FirstOnRow(r.first + 1, to, pmin == r.lo ? vmin : vmax, pmin == r.lo, r.lo);
    if (down)
      r.hiIndex = FirstOnRow(r.first + 1, to, pmin == r.hi ? vmin : vmax, pmin == r.hi, r.hi);
    return r.loIndex < to && r.hiIndex < to ? Found::Rows : Found::Undecided;
  }

  void Add(int x, int y, unsigned int index) {
    points_.emplace_back(x, y);
    if (colors_ != nullptr) colors_->push_back(in_.colors[index]);
  }

  // The column x of values [from, to).
  void AddColumn(int x, unsigned int from, unsigned int to) {
    ColumnRows r;
    // Values without a stored array, other than linear rows and a trace's short runs (where
    // the extremes' first values are looked for): every value's row. An envelope maps only its
    // run's two extremes, whatever its length.
    Found found = Found::Undecided;
    if (y_ != nullptr && yPixel_.IsLinear() &&
        (to - from >= 8 || in_.shape == ColumnShape::Envelope))
      found = RowsByBlocks(from, to, r);
    if (found == Found::Undecided) found = RowsByValue(from, to, r) ? Found::Rows : Found::None;
    if (found == Found::None) return;
    if (in_.shape == ColumnShape::Envelope) {
      int y0 = minOnHighRow_ ? r.hi : r.lo;  // the row of the smallest value
      int y1 = minOnHighRow_ ? r.lo : r.hi;
      // Enter the column at the extreme nearer to where the line is, so the step to the next
      // column is short: the same extents with half the pixels of a min-to-max zigzag.
      if (!points_.empty() && std::abs(points_.back().y - y1) < std::abs(points_.back().y - y0))
        std::swap(y0, y1);
      Add(x, y0, from);
      Add(x, y1, from);
      return;
    }
    Add(x, r.y, r.first);
    const bool up = r.lo < r.y;
    const bool down = r.hi > r.y;
    // The extreme met last leaves the column last, towards the next column.
    if (up && down && r.hiIndex < r.loIndex) {
      Add(x, r.hi, r.hiIndex);
      Add(x, r.lo, r.loIndex);
      return;
    }
    if (up) Add(x, r.lo, r.loIndex);
    if (down) Add(x, r.hi, r.hiIndex);
  }

  const ColumnThinningInput& in_;
  const ValueList& xs_;
  const ValueList& ys_;
  std::vector<CPoint>& points_;
  std::vector<ARGB>* colors_;
  InlinePixel xPixel_;
  InlinePixel yPixel_;
  bool xCovers_;
  bool yCovers_;
  // A covering sequence's X, computed as the list computes it without a call per value.
  bool xSequence_;
  double xStart_;
  double xDelta_;
  // The stored Y values when they cover the input, else null.
  const double* y_;
  // Values further apart than this never share a pixel row: one pixel and a margin for rounding.
  double near_;
  // Whether the smallest value lies on the bottom row (an upright axis not inverted).
  bool minOnHighRow_;
};

}  // namespace

void ThinColumns(const ColumnThinningInput& in, std::vector<CPoint>& points,
                 std::vector<ARGB>* colors) {
  if (in.xs == nullptr || in.ys == nullptr || in.horizontal == nullptr || in.vertical == nullptr ||
      in.first > in.last)
    return;
  Thinner(in, points, colors).Run();
}

}  // namespace Quarn::Chart
