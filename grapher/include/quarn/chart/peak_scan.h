#pragma once
// PeakScan: the peak test of value_search.h (IsPeakValue with width 0) for scans over many
// indices: runs of equal values are walked once, so that stepping from peak to peak over a flat
// series stays linear instead of quadratic. Gives the same answer as IsPeakValue for every index.
#include <cstdint>

#include "quarn/chart/series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT PeakScan {
 public:
  PeakScan(const CustomSeries& series, double threshold, double minimumHeight, bool bothSigns);

  // IsPeakValue (series, index, threshold, 0, minimumHeight, bothSigns).
  bool IsPeak(unsigned index);
  // The first peak from `from` up to `to` (inclusive), or -1.
  int Forward(int from, int to);
  // The first peak from `from` down to `to` (inclusive), or -1.
  int Backward(int from, int to);

 private:
  enum Outcome : std::int8_t { Unknown = 0, Fails = 1, Passes = 2 };
  // The walk from `from` away from the candidate (value v, direction s), every step with the
  // relative tolerance: Passes when a value more than the minimum height below v is met first.
  Outcome Walk(unsigned from, int step, double v, double s, bool strictFirst) const;
  // Finds the run of equal values around index (kept while the scan stays in it).
  void FindRun(unsigned index);

  const ValueList& y_;
  unsigned size_;
  double threshold_;
  double height_;
  bool bothSigns_;
  // The run last looked at, with the outcome of its inner members' left walk and of the right
  // walk that all of its members share.
  bool runValid_ = false;
  unsigned runFirst_ = 0;
  unsigned runLast_ = 0;
  std::int8_t left_ = Unknown;
  std::int8_t right_ = Unknown;
};

}  // namespace Quarn::Chart
