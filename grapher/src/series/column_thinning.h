#pragma once
// Pixel-column thinning of long lines and the cut of a two-point line to the axis range, shared by
// the line and trend-line series.
#include <algorithm>
#include <vector>

#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

// Pixel-column thinning of a long line: each column keeps its first point and the extremes met
// after it, the extreme that changed last coming last, so that the line leaves the column where
// the data did and a one-value spike keeps its full height.
class ColumnThinning {
 public:
  ColumnThinning(std::vector<CPoint>& points, std::vector<ARGB>& colors)
      : points_(points), colors_(colors) {}

  void Add(CPoint p, ARGB color) {
    if (open_ && p.x == column_) {
      if (p.y > hi_.y) {
        hi_ = p;
        hiColor_ = color;
        hiPending_ = true;
        hiLast_ = true;
      } else if (p.y < lo_.y) {
        lo_ = p;
        loColor_ = color;
        loPending_ = true;
        hiLast_ = false;
      }
      return;
    }
    if (open_) {
      if (hiLast_) {
        EmitLo();
        EmitHi();
      } else {
        EmitHi();
        EmitLo();
      }
    }
    Emit(p, color);
    open_ = true;
    column_ = p.x;
    lo_ = hi_ = p;
    loColor_ = hiColor_ = color;
    loPending_ = hiPending_ = false;
  }

  // The last column's pending extremes: the largest first, or with lowFirst the smallest first
  // (the trend line's order).
  void Finish(bool lowFirst = false) {
    if (lowFirst) {
      EmitLo();
      EmitHi();
    } else {
      EmitHi();
      EmitLo();
    }
  }

 private:
  void Emit(CPoint p, ARGB c) {
    points_.push_back(p);
    colors_.push_back(c);
  }
  void EmitHi() {
    if (hiPending_) Emit(hi_, hiColor_);
    hiPending_ = false;
  }
  void EmitLo() {
    if (loPending_) Emit(lo_, loColor_);
    loPending_ = false;
  }

  std::vector<CPoint>& points_;
  std::vector<ARGB>& colors_;
  bool open_ = false;
  int column_ = 0;
  CPoint lo_;
  CPoint hi_;
  ARGB loColor_ = 0;
  ARGB hiColor_ = 0;
  bool loPending_ = false;
  bool hiPending_ = false;
  bool hiLast_ = false;
};

// A two-point line cut to the horizontal range [minimum, maximum]: an end beyond it moves onto the
// range's edge along the segment, so that far-away ends keep their precision once mapped.
inline void ClipSegmentToRange(double (&x)[2], double (&y)[2], double minimum, double maximum) {
  const double x0 = x[0];
  const double x1 = x[1];
  const double y0 = y[0];
  const double y1 = y[1];
  const auto at = [&](double m) { return y0 + (y1 - y0) * ((m - x0) / (x1 - x0)); };
  const int low = x0 <= x1 ? 0 : 1;
  const double lo = std::min(x0, x1);
  const double hi = std::max(x0, x1);
  if (lo < minimum && minimum < hi) {
    x[low] = minimum;
    y[low] = at(minimum);
  }
  if (lo < maximum && maximum < hi) {
    x[1 - low] = maximum;
    y[1 - low] = at(maximum);
  }
}

}  // namespace Quarn::Chart
