#pragma once
// Bar edges along X: where a bar of one value starts and ends, half way to its neighbours (the
// geometric half way on a logarithmic axis), so that bars at full width touch.
#include <algorithm>
#include <cmath>
#include <utility>

#include "quarn/chart/value_list.h"

namespace Quarn::Chart::BarEdges {

// log10 of a value that is not positive counts as -6 (a millionth), as everywhere on log axes.
inline double Log10(double v) {
  return v > 0.0 ? std::log10(v) : -6.0;
}

inline double Delta(double a, double b, bool logarithmic) {
  return logarithmic ? std::fabs(Log10(a) - Log10(b)) / 2.0 : std::fabs(a - b) / 2.0;
}

inline double Center(double a, double b, bool logarithmic) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  return logarithmic ? std::pow(10.0, Log10(lo) + Delta(lo, hi, true)) : lo + Delta(lo, hi, false);
}

// Left edge of the first value: 1 for no values, half a unit before a single value.
inline double First(const ValueList& x, bool logarithmic) {
  const unsigned int n = x.GetSize();
  if (n == 0) return 1.0;
  if (n == 1) return x[0] - 0.5;
  if (logarithmic) return std::pow(10.0, Log10(x[0]) - Delta(x[0], x[1], true));
  return x[0] - Delta(x[0], x[1], false);
}

// Right edge of the last value: 2 for no values, half a unit after a single value.
inline double Last(const ValueList& x, bool logarithmic) {
  const unsigned int n = x.GetSize();
  if (n == 0) return 2.0;
  if (n == 1) return x[0] + 0.5;
  if (logarithmic) return std::pow(10.0, Log10(x[n - 1]) + Delta(x[n - 1], x[n - 2], true));
  return x[n - 1] + Delta(x[n - 1], x[n - 2], false);
}

// (left, right) edge of value i (below the count).
inline std::pair<double, double> Edge(const ValueList& x, unsigned int i, bool logarithmic) {
  const unsigned int n = x.GetSize();
  const double left = i == 0 ? First(x, logarithmic) : Center(x[i], x[i - 1], logarithmic);
  const double right = i + 1 >= n ? Last(x, logarithmic) : Center(x[i], x[i + 1], logarithmic);
  return {left, right};
}

}  // namespace Quarn::Chart::BarEdges
