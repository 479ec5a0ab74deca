// Value search, interpolation, peak tests and peak lists, and the extremes of an index range.
#include "quarn/chart/value_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "quarn/chart/line2d_series.h"
#include "quarn/chart/series_list.h"
#include "quarn/math/statistics.h"

namespace Quarn::Chart {
namespace {

// Clamps the caller's inclusive range to the list; false when nothing is left to look at.
bool ClampRange(unsigned int size, int& start, int& end) {
  if (size == 0) return false;
  const int last = static_cast<int>(size - 1);
  if (start < 0) start = 0;
  // Callers pass -1 for "to the end"; an end past the list would read beyond the stored values.
  if (end == -1 || end > last) end = last;
  return start <= end;
}

bool IsExact(double v, double x) {
  return std::fabs(v - x) <= kFindExactTolerance;
}

int FindInSequence(const ValueList& list, double x, int& index, int start, int end) {
  const double s0 = list.GetStartValue();
  const double dv = list.GetDeltaValue();
  // A zero step maps every index to one value; a non-finite one maps them nowhere.
  if (dv == 0.0 || !std::isfinite(dv)) return FindInvalid;
  const double first = list.GetAt(static_cast<unsigned int>(start));
  const double last = list.GetAt(static_cast<unsigned int>(end));
  if (dv > 0.0) {
    if (x < first) return index = start, FindBelow;
    if (x > last) return index = end, FindAbove;
  } else {
    if (x > first) return index = start, FindAbove;
    if (x < last) return index = end, FindBelow;
  }
  // x lies within [first, last], so k does too up to rounding; clamping keeps it in the range.
  const double k = std::clamp(std::floor((x - s0) / dv + 0.5), static_cast<double>(start),
                              static_cast<double>(end));
  index = static_cast<int>(k);
  return IsExact(s0 + k * dv, x) ? FindExact : FindNearest;
}

int FindInValues(const ValueList& list, double x, int& index, int start, int end, bool forward) {
  const double* v = list.GetData();
  if (v == nullptr) return FindInvalid;
  if (forward) {
    for (int i = start; i <= end; ++i) {
      if (IsExact(v[i], x)) return index = i, FindExact;
    }
    double prev = v[start] - x;
    for (int i = start + 1; i <= end; ++i) {
      const double d = v[i] - x;
      if (d * prev <= 0.0) {
        index = std::fabs(d) > std::fabs(prev) ? i - 1 : i;
        return FindNearest;
      }
      prev = d;
    }
  } else {
    for (int i = end; i >= start; --i) {
      if (IsExact(v[i], x)) return index = i, FindExact;
    }
    double prev = v[end] - x;
    for (int i = end - 1; i >= start; --i) {
      const double d = v[i] - x;
      if (d * prev < 0.0) {
        index = std::fabs(d) > std::fabs(prev) ? i + 1 : i;
        return FindNearest;
      }
      prev = d;
    }
  }
  if (list.GetMinValue() > x) return index = start, FindBelow;
  return index = end, FindAbove;
}

// X list the series' FindX searches: the current X values of a series, else its X list.
const ValueList& SearchedXValues(const CustomSeries& series) {
  if (const auto* s = dynamic_cast<const Series*>(&series)) return *s->GetCurXValues();
  return series.GetXValues();
}

struct PeakCandidate {
  double x;
  double y;
  int index;
};

// Stable by height: equal heights keep their order of discovery.
int TakeHighest(std::vector<PeakCandidate>& candidates, int count) {
  if (count == -1) count = static_cast<int>(candidates.size());
  if (count <= 0) return 0;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const PeakCandidate& a, const PeakCandidate& b) { return a.y > b.y; });
  return std::min(count, static_cast<int>(candidates.size()));
}

}  // namespace

int Find(const ValueList& list, double x, int& index, int start, int end, bool forward) {
  if (list.GetSize() == 0 || !std::isfinite(x)) return FindInvalid;
  if (!ClampRange(list.GetSize(), start, end)) return FindInvalid;
  if (list.IsSequence()) return FindInSequence(list, x, index, start, end);
  return FindInValues(list, x, index, start, end, forward);
}

int Find(const ValueList* list, double x, int& index, int start, int end, bool forward) {
  if (list == nullptr) return FindInvalid;
  return Find(*list, x, index, start, end, forward);
}

int ReverseFind(const ValueList& list, double x, int& index, int start, int end) {
  return Find(list, x, index, start, end, false);
}

int ReverseFind(const ValueList* list, double x, int& index, int start, int end) {
  return Find(list, x, index, start, end, false);
}

int CustomSeries::FindX(double x, int& index, int start, int end) const {
  return Find(GetXValues(), x, index, start, end, true);
}

int CustomSeries::ReverseFindX(double x, int& index, int start, int end) const {
  return Find(GetXValues(), x, index, start, end, false);
}

int CustomSeries::FindY(double y, int& index, int start, int end) const {
  return Find(GetYValues(), y, index, start, end, true);
}

int CustomSeries::ReverseFindY(double y, int& index, int start, int end) const {
  return Find(GetYValues(), y, index, start, end, false);
}

int Series::FindX(double x, int& index, int start, int end) const {
  return Find(GetCurXValues(), x, index, start, end, true);
}

int Series::ReverseFindX(double x, int& index, int start, int end) const {
  return Find(GetCurXValues(), x, index, start, end, false);
}

int Series::FindExtraX(double x, int& index, int start, int end) const {
  return Find(GetCurExtraXs(), x, index, start, end, true);
}

namespace {

// Where x lies on the series' line: at value k (exact), or on the segment j - 1 .. j at the
// fraction t. false when x lies outside the values or nothing can be searched.
struct LinePosition {
  bool exact = false;
  int k = 0;
  int j = 0;
  double t = 0.0;
};

bool LocateOnLine(const CustomSeries& series, double x, int start, int end, LinePosition& at) {
  int k = 0;
  const int r = series.FindX(x, k, start, end);
  if (r == FindBelow || r == FindAbove || r == FindInvalid) return false;
  at.k = k;
  if (r == FindExact) {
    at.exact = true;
    return true;
  }
  const ValueList& xs = SearchedXValues(series);
  // The nearer point may lie on either side of x: take the segment that brackets x, so that a
  // value read here lies on the drawn line.
  const auto between = [&](int a, int b) {
    const double xa = xs[static_cast<unsigned int>(a)];
    const double xb = xs[static_cast<unsigned int>(b)];
    return std::min(xa, xb) <= x && x <= std::max(xa, xb);
  };
  const int size = static_cast<int>(xs.GetSize());
  int j = std::max(k, 1);
  if (k > 0 && between(k - 1, k)) {
    j = k;
  } else if (k + 1 < size && between(k, k + 1)) {
    j = k + 1;
  }
  const double x0 = xs[static_cast<unsigned int>(j - 1)];
  const double x1 = xs[static_cast<unsigned int>(j)];
  at.j = j;
  // Two equal X values: the later point.
  at.t = x1 == x0 ? 1.0 : (x - x0) / (x1 - x0);
  return true;
}

double ReadOnLine(const ValueList& values, const LinePosition& at) {
  if (at.exact) return values[static_cast<unsigned int>(at.k)];
  const double v0 = values[static_cast<unsigned int>(at.j - 1)];
  const double v1 = values[static_cast<unsigned int>(at.j)];
  return at.t == 1.0 ? v1 : v0 + (v1 - v0) * at.t;
}

}  // namespace

bool InterpolationY(const CustomSeries& series, double x, double& y, int start, int end) {
  LinePosition at;
  if (!LocateOnLine(series, x, start, end, at)) return false;
  y = ReadOnLine(series.GetYValues(), at);
  return true;
}

bool InterpolationY(const Line2dSeries& series, double x, double& y, double& y2, int start,
                    int end) {
  LinePosition at;
  if (!LocateOnLine(series, x, start, end, at)) return false;
  y = ReadOnLine(series.GetYValues(), at);
  y2 = ReadOnLine(series.GetY2Values(), at);
  return true;
}

bool IsPeakValue(const CustomSeries& series, unsigned int index, double threshold,
                 unsigned int width, double minHeight, bool bothSigns) {
  const ValueList& ys = series.GetYValues();
  const unsigned int size = series.GetSize();
  if (index >= size) return false;
  const double v = ys[index];
  double s = 1.0;
  if (bothSigns) {
    s = v - threshold >= 0.0 ? 1.0 : -1.0;
  } else if (threshold > v) {
    return false;
  }
  const double h = minHeight > 0.0 ? minHeight : 0.0;

  // Left walk: the first step may not rise at all.
  const unsigned int left = width == 0 ? index : std::min(width, index);
  if (left == 0) return false;
  bool passed = false;
  bool fell = false;
  double prev = v;
  for (unsigned int k = 1; k <= left; ++k) {
    const double w = ys[index - k];
    const double d = (w - prev) * s;
    const double allowed = k == 1 ? 0.0 : std::fabs(prev) * kPeakSlopeTolerance;
    if (d > allowed) return false;
    if (d < 0.0) {
      if (width > 0) {
        fell = true;
      } else if ((v - w) * s > h) {
        passed = true;
        break;
      }
    }
    prev = w;
  }
  if (!passed && !(width > 0 && fell)) return false;

  // Right walk: every step may rise by the tolerance.
  const unsigned int right = (width > 0 && index + width < size) ? width : size - index - 1;
  if (right == 0) return false;
  fell = false;
  prev = v;
  for (unsigned int k = 1; k <= right; ++k) {
    const double w = ys[index + k];
    const double d = (w - prev) * s;
    if (d > std::fabs(prev) * kPeakSlopeTolerance) return false;
    if (d < 0.0) {
      if (width > 0) {
        fell = true;
      } else if ((v - w) * s > h) {
        return true;
      }
    }
    prev = w;
  }
  return width > 0 && fell;
}

bool SearchMinMaxValue(const ValueList& list, double& minimum, double& maximum, int start,
                       int end) {
  const unsigned int size = list.GetSize();
  if (!ClampRange(size, start, end)) return false;
  if (list.IsSequence()) {
    double lo = list[static_cast<unsigned int>(start)];
    double hi = list[static_cast<unsigned int>(end)];
    if (hi < lo) std::swap(lo, hi);
    minimum = lo;
    maximum = hi;
    return true;
  }
  if (list.GetData() == nullptr) return false;
  const auto mm =
      list.RangeMinMax(static_cast<unsigned int>(start), static_cast<unsigned int>(end));
  minimum = mm.first;
  maximum = mm.second;
  return true;
}

int SearchPeakValues(const CustomSeries& series, std::vector<int>& indices, int count,
                     double threshold) {
  std::vector<PeakCandidate> candidates;
  const ValueList& ys = series.GetYValues();
  for (unsigned int i = 0; i < series.GetSize(); ++i) {
    if (IsPeakValue(series, i, threshold, 1, 0.0, false))
      candidates.push_back({0.0, ys[i], static_cast<int>(i)});
  }
  indices.clear();
  const int n = TakeHighest(candidates, count);
  for (int i = 0; i < n; ++i) indices.push_back(candidates[static_cast<std::size_t>(i)].index);
  return n;
}

int SearchPeakValues(const SeriesList& list, std::vector<double>& positions, int count,
                     double threshold) {
  std::vector<PeakCandidate> candidates;
  // Candidate by X; -0.0 and 0.0 hash alike. NaN never equals a held X and is always added.
  std::unordered_map<double, std::size_t> byX;
  for (const auto& series : list) {
    if (!series) continue;
    const ValueList& xs = series->GetXValues();
    const ValueList& ys = series->GetYValues();
    for (unsigned int i = 0; i < series->GetSize(); ++i) {
      if (!IsPeakValue(*series, i, threshold, 1, 0.0, false)) continue;
      const double x = xs[i];
      const double y = ys[i];
      if (!std::isnan(x)) {
        const auto [it, added] = byX.try_emplace(x, candidates.size());
        if (!added) {
          PeakCandidate& held = candidates[it->second];
          if (y > held.y) held.y = y;
          continue;
        }
      }
      candidates.push_back({x, y, static_cast<int>(i)});
    }
  }
  positions.clear();
  const int n = TakeHighest(candidates, count);
  for (int i = 0; i < n; ++i) positions.push_back(candidates[static_cast<std::size_t>(i)].x);
  return n;
}

}  // namespace Quarn::Chart
