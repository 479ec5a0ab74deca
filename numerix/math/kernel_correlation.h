#pragma once
// Kernels of the correlation and convolution family: the direct (sum of products) computation of
// a window of a linear convolution, and the preparation of the operands for it.
//
// Correlations are computed as convolutions: with z[j] = conj(y[len2 - 1 - j]),
//   sum over i of x[i] * conj(y[i + k])  ==  (x * z)[len2 - 1 - k],
// so one convolution kernel serves AutoCorr, CrossCorr and Convolve. Everything here works in
// double precision (complex data as (re, im) pairs of doubles); float data is widened on the way
// in and rounded once on the way out, so the float results are at least as accurate as a float
// computation.

#include "kernel.h"
#include "kernel_complex.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <type_traits>

namespace Quarn::Math::Kernel {

// ---- operand preparation -----------------------------------------------------------------------
// Built on the copy, conversion and flip kernels; dst never overlaps src.

// dst[i] = src[i] widened to double; complex data as 2 x len doubles.
template <class T>
int WidenToDouble(const T* src, double* dst, std::size_t len) noexcept {
  if constexpr (std::is_same_v<T, double>)
    return Copy(src, dst, len);
  else
    return Convert(src, dst, len);
}

template <class T>
int WidenToDouble(const std::complex<T>* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  return WidenToDouble(Reals(src), dst, 2 * len);
}

// dst[i] = src[len - 1 - i] widened to double (real data: the reversed copy).
template <class T>
int ReverseConjToDouble(const T* src, double* dst, std::size_t len) noexcept {
  if constexpr (std::is_same_v<T, double>) {
    return Flip(src, dst, len);
  } else {
    if (const int st = WidenToDouble(src, dst, len); st != kStsNoErr) return st;
    return Flip(dst, dst, len);
  }
}

// dst[i] = conj(src[len - 1 - i]) widened to double, as (re, im) pairs.
template <class T>
int ReverseConjToDouble(const std::complex<T>* src, double* dst, std::size_t len) noexcept {
  auto* pairs = reinterpret_cast<std::complex<double>*>(dst);
  if constexpr (std::is_same_v<T, double>) {
    return ConjFlip(src, pairs, len);
  } else {
    if (const int st = WidenToDouble(src, dst, len); st != kStsNoErr) return st;
    return ConjFlipInPlace(pairs, len);
  }
}

// ---- direct convolution window
// -------------------------------------------------------------------

// acc[m - mLo] = sum over i of a[i] * b[m - i] for m = mLo ... mLo + width - 1 (terms outside a and
// b count as 0). kDoubles is 1 for real data and 2 for complex data, which a, b and acc then hold
// as (re, im) pairs ((ar + i ai)(br + i bi) = (ar br - ai bi) + i (ar bi + ai br)); na, nb, mLo
// and width count elements. Each output is summed in the order of increasing i, one rounding per
// product and per addition (no fused multiply-add), so the result does not depend on the vector
// width. The loop runs over the shorter operand outside and the longer inside, which keeps the
// inner loop long enough to vectorise (an axpy over contiguous arrays).
template <std::size_t kDoubles>
int ConvolveWindow(const double* a, std::size_t na, const double* b, std::size_t nb,
                   std::size_t mLo, std::size_t width, double* NUMERIX_RESTRICT acc) noexcept {
  static_assert(kDoubles == 1 || kDoubles == 2);
  if (AnyNull(a, b, acc)) return kStsNullPtrErr;
  if (na == 0 || nb == 0 || width == 0) return kStsSizeErr;
  if (na > nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  Zero(acc, kDoubles * width);
  const std::size_t mHi = mLo + width - 1;
  for (std::size_t i = 0; i < na; ++i) {
    const std::size_t first = std::max(i, mLo);
    const std::size_t last = std::min(i + nb - 1, mHi);
    if (first > last) continue;
    const double* NUMERIX_RESTRICT bb = b + kDoubles * (first - i);
    double* NUMERIX_RESTRICT out = acc + kDoubles * (first - mLo);
    const std::size_t count = last - first + 1;
    if constexpr (kDoubles == 1) {
      const double ai = a[i];
      for (std::size_t j = 0; j < count; ++j) out[j] += ai * bb[j];
    } else {
      const double ar = a[2 * i];
      const double ai = a[2 * i + 1];
      for (std::size_t j = 0; j < count; ++j) {
        const double br = bb[2 * j];
        const double bi = bb[2 * j + 1];
        out[2 * j] += ar * br - ai * bi;
        out[2 * j + 1] += ar * bi + ai * br;
      }
    }
  }
  return kStsNoErr;
}

// The number of products a direct window computation takes (its cost), without computing it.
constexpr std::size_t ConvolveWindowProducts(std::size_t na, std::size_t nb, std::size_t mLo,
                                             std::size_t width) noexcept {
  // Output m has min(m, na - 1) - max(0, m - nb + 1) + 1 terms; summed over the window. The
  // terms form a trapezoid in m, so the sum is taken piecewise in O(1).
  if (na == 0 || nb == 0 || width == 0) return 0;
  const std::size_t total = na + nb - 1;  // outputs with at least one term: m = 0 ... total - 1
  if (mLo >= total) return 0;
  const std::size_t mHi = std::min(mLo + width - 1, total - 1);
  const std::size_t shortLen = std::min(na, nb);
  const std::size_t longLen = std::max(na, nb);
  // terms(m) = min(m + 1, shortLen, total - m); rising to shortLen - 1, flat, then falling.
  auto prefix = [&](std::size_t m) -> std::size_t {  // sum of terms(0 ... m - 1)
    std::size_t sum = 0;
    const std::size_t rise = std::min(m, shortLen - 1);  // m' = 0 ... rise - 1 contribute m' + 1
    sum += rise * (rise + 1) / 2;
    if (m > shortLen - 1) {
      const std::size_t flat = std::min(m, longLen) - (shortLen - 1);
      sum += flat * shortLen;
    }
    if (m > longLen) {
      const std::size_t fall = m - longLen;  // m' = longLen ... m - 1 contribute total - m'
      // sum of (total - m') for m' in [longLen, longLen + fall): terms shortLen - 1 down
      sum += fall * (shortLen - 1) - fall * (fall - 1) / 2;
    }
    return sum;
  };
  return prefix(mHi + 1) - prefix(mLo);
}

}  // namespace Quarn::Math::Kernel
