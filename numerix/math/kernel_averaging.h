#pragma once
// Kernels of block averaging and of the least-squares line. src and acc may be the same array.
// Linear averaging and peak hold are built on the arithmetic and element-wise extreme kernels.

#include "kernel.h"
#include "kernel_arith.h"
#include "kernel_stats.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>

namespace Quarn::Math::Kernel {

// The weights of exponential averaging: 1 - 1/e for the new value, 1/e for the accumulated one.
inline constexpr double kExponentialNewWeight = 0.6321205588285577;
inline constexpr double kExponentialOldWeight = 0.36787944117144233;

// acc[i] = (src[i] + acc[i] * (count - 1)) / count over len reals (complex data: 2 x len, part by
// part), with the arithmetic kernels in the order acc * (count - 1), + src, / count. The three
// passes run over blocks that stay in the first-level cache; a block of src that is acc itself is
// copied aside first, so that every element is folded with its value from before the call.
inline int AverageLinear(const double* src, double* acc, std::size_t len, double count) noexcept {
  if (const int st = CheckArgs(len, src, acc); st != kStsNoErr) return st;
  constexpr std::size_t kBlock = 512;
  double saved[kBlock];
  for (std::size_t start = 0; start < len; start += kBlock) {
    const std::size_t n = len - start < kBlock ? len - start : kBlock;
    const double* s = src + start;
    double* a = acc + start;
    if (s == a) {
      std::memcpy(saved, s, n * sizeof(double));
      s = saved;
    }
    if (const int st = MulC(a, count - 1.0, a, n); st < kStsNoErr) return st;
    if (const int st = Add(s, a, a, n); st < kStsNoErr) return st;
    if (const int st = DivC(a, count, a, n); st < kStsNoErr) return st;
  }
  return kStsNoErr;
}

// acc[i] = src[i] * (1 - 1/e) + acc[i] * 1/e over len reals.
inline int AverageExponential(const double* src, double* acc, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, acc); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i)
    acc[i] = src[i] * kExponentialNewWeight + acc[i] * kExponentialOldWeight;
  return kStsNoErr;
}

// acc[i] = the larger of acc[i] and src[i], as MaxEvery takes it: a NaN loses against a number, so
// a NaN in src leaves acc as it is and a NaN in acc gives way to the next number (a peak hold does
// not stick at a bad value); two NaNs stay NaN. src == acc changes nothing.
inline int PeakHold(const double* src, double* acc, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, acc); st != kStsNoErr) return st;
  if (src == acc) return kStsNoErr;
  return EveryExtremeInPlace<true>(src, acc, len);
}

// acc[i] = src[i] where |src[i]| > |acc[i]| (magnitudes in double, without overflow).
inline int PeakHold(const std::complex<double>* src, std::complex<double>* acc,
                    std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, acc); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i)
    if (std::abs(src[i]) > std::abs(acc[i])) acc[i] = src[i];
  return kStsNoErr;
}

// The sums of the least-squares line about the means, in double. x[i] and y[i] are read through
// the accessors (arrays of any element type, or the index itself).
struct RegressionSums {
  double meanX = 0.0;
  double meanY = 0.0;
  double varianceX = 0.0;   // n times the variance of x
  double covariance = 0.0;  // n times the covariance of x and y
  bool allXEqual = true;
};

// Two passes: the means, then the corrected sums of the deviations (the second term removes the
// rounding of the means). X and Y are callables i -> double.
template <class X, class Y>
RegressionSums Regression(X x, Y y, std::size_t n) noexcept {
  RegressionSums s;
  double sumX = 0.0;
  double sumY = 0.0;
  const double x0 = x(0);
  for (std::size_t i = 0; i < n; ++i) {
    const double xi = x(i);
    sumX += xi;
    sumY += y(i);
    s.allXEqual = s.allXEqual && xi == x0;
  }
  const double count = static_cast<double>(n);
  s.meanX = sumX / count;
  s.meanY = sumY / count;
  double sxx = 0.0;
  double sxy = 0.0;
  double ex = 0.0;
  double ey = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x(i) - s.meanX;
    const double dy = y(i) - s.meanY;
    sxx += dx * dx;
    sxy += dx * dy;
    ex += dx;
    ey += dy;
  }
  s.varianceX = sxx - ex * ex / count;
  s.covariance = sxy - ex * ey / count;
  return s;
}

}  // namespace Quarn::Math::Kernel
