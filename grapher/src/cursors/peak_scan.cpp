// PeakScan: the width-0 peak test over many indices, with the walks over runs of equal values
// shared by the members of a run.
#include "quarn/chart/peak_scan.h"

#include <cmath>

#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

PeakScan::PeakScan(const CustomSeries& series, double threshold, double minimumHeight,
                   bool bothSigns)
    : y_(series.GetYValues()),
      size_(series.GetSize()),
      threshold_(threshold),
      height_(minimumHeight > 0.0 ? minimumHeight : 0.0),
      bothSigns_(bothSigns) {}

PeakScan::Outcome PeakScan::Walk(unsigned from, int step, double v, double s,
                                 bool strictFirst) const {
  double prev = y_[from];
  bool first = true;
  for (long long j = static_cast<long long>(from) + step;
       j >= 0 && j < static_cast<long long>(size_); j += step) {
    const double w = y_[static_cast<unsigned>(j)];
    const double d = (w - prev) * s;
    const double allowed = (strictFirst && first) ? 0.0 : std::fabs(prev) * kPeakSlopeTolerance;
    first = false;
    if (d > allowed) return Fails;
    if (d < 0.0 && (v - w) * s > height_) return Passes;
    prev = w;
  }
  return Fails;
}

void PeakScan::FindRun(unsigned index) {
  if (runValid_ && index >= runFirst_ && index <= runLast_) return;
  const double v = y_[index];
  unsigned first = index;
  while (first > 0 && y_[first - 1] == v) --first;
  unsigned last = index;
  while (last + 1 < size_ && y_[last + 1] == v) ++last;
  runValid_ = true;
  runFirst_ = first;
  runLast_ = last;
  left_ = Unknown;
  right_ = Unknown;
}

bool PeakScan::IsPeak(unsigned index) {
  if (index >= size_) return false;
  const double v = y_[index];
  double s = 1.0;
  if (bothSigns_) {
    s = v - threshold_ >= 0.0 ? 1.0 : -1.0;
  } else if (threshold_ > v) {
    return false;
  }
  // The first and the last value have no side to fall away to.
  if (index == 0 || index + 1 >= size_) return false;
  FindRun(index);
  // Steps over equal values neither rise nor fall, so every inner member of a run walks on from
  // the run's first value exactly alike; only the first member's first step is held to no rise.
  Outcome left;
  if (index == runFirst_) {
    left = Walk(index, -1, v, s, true);
  } else {
    if (left_ == Unknown) left_ = Walk(runFirst_, -1, v, s, false);
    left = static_cast<Outcome>(left_);
  }
  if (left != Passes) return false;
  if (right_ == Unknown) right_ = Walk(runLast_, +1, v, s, false);
  return right_ == Passes;
}

int PeakScan::Forward(int from, int to) {
  if (from < 0) from = 0;
  for (long long i = from; i <= to && i < static_cast<long long>(size_); ++i) {
    if (IsPeak(static_cast<unsigned>(i))) return static_cast<int>(i);
  }
  return -1;
}

int PeakScan::Backward(int from, int to) {
  if (to < 0) to = 0;
  if (from >= static_cast<int>(size_)) from = static_cast<int>(size_) - 1;
  for (int i = from; i >= to; --i) {
    if (IsPeak(static_cast<unsigned>(i))) return i;
  }
  return -1;
}

}  // namespace Quarn::Chart
