#pragma once
// Kernels of the reductions (sums, means, norms, extremes, dot products) and of the element-wise
// extremes, normalisation and thresholds. The rules of kernel.h hold.
//
// The reductions run in lanes (kernel_lanes.h).
//
// Extremes skip NaN elements: the largest of [1, NaN, 3] is 3. An array with no element other
// than NaN gives its first element (a NaN) and index 0.

#include "kernel.h"
#include "kernel_lanes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Quarn::Math::Kernel {

// ---- sums -------------------------------------------------------------------------------------

namespace Detail {

typedef double Pair __attribute__((vector_size(16)));

// The eight vectors of sixteen lanes, as named values (not an array) so that they stay in
// registers.
struct SixteenLanes {
  Pair v0{}, v1{}, v2{}, v3{}, v4{}, v5{}, v6{}, v7{};

  static Pair Load(const double* p) noexcept {
    Pair x;
    std::memcpy(&x, p, sizeof x);
    return x;
  }
  void Add(const double* block) noexcept {
    v0 += Load(block);
    v1 += Load(block + 2);
    v2 += Load(block + 4);
    v3 += Load(block + 6);
    v4 += Load(block + 8);
    v5 += Load(block + 10);
    v6 += Load(block + 12);
    v7 += Load(block + 14);
  }
};

}  // namespace Detail

// Sum of len values of double in double lanes; stride 2 sums even and odd positions apart.
// The lanes of Lanes::Fold and the pairs of Lanes::CombineSum, spelled out in vectors of two lanes
// that stay in registers (an array of lanes indexed by a variable lives in memory, and clearing and
// reloading it cost a short sum more than its additions). The last elements come as a whole block
// padded with zeros: adding +0 leaves a lane as it is, since a lane starts at +0 and so never
// holds -0. The sum is the same bit for bit.
inline void SumLanes(const double* src, std::size_t len, std::size_t stride, double* out) noexcept {
  constexpr std::size_t L = Lanes::kCount<double>;
  static_assert(L == 16, "SixteenLanes holds the lanes");
  Detail::SixteenLanes acc;
  std::size_t i = 0;
  for (; i + L <= len; i += L) acc.Add(src + i);
  if (i < len) {
    double last[L];
    for (std::size_t k = 0; k < L; ++k) last[k] = i + k < len ? src[i + k] : 0.0;
    acc.Add(last);
  }
  // Lane k with lane k + 8, then k + 4, k + 2 (vector v holds lanes 2v and 2v + 1) and k + 1.
  const Detail::Pair p0 = (acc.v0 + acc.v4) + (acc.v2 + acc.v6);
  const Detail::Pair p1 = (acc.v1 + acc.v5) + (acc.v3 + acc.v7);
  const Detail::Pair pair = p0 + p1;
  if (stride == 1) {
    out[0] = pair[0] + pair[1];
  } else {
    out[0] = pair[0];
    out[1] = pair[1];
  }
}

// float data: each block of kBlock values is summed in float lanes (four values per SSE
// register), the blocks' lane sums in double. Float speed, with an error that grows with the
// block length rather than with len.
inline void SumLanes(const float* src, std::size_t len, std::size_t stride, double* out) noexcept {
  constexpr std::size_t kBlock = 2048;
  static_assert(kBlock % Lanes::kCount<float> == 0, "blocks keep the lanes' positions");
  double total[Lanes::kCount<float>] = {};
  for (std::size_t start = 0; start < len; start += kBlock) {
    const float* block = src + start;
    float acc[Lanes::kCount<float>] = {};
    Lanes::Fold(acc, std::min(kBlock, len - start),
                [block](float& a, std::size_t j) { a += block[j]; });
    for (std::size_t k = 0; k < Lanes::kCount<float>; ++k) total[k] += acc[k];
  }
  Lanes::CombineSum(total, stride);
  for (std::size_t k = 0; k < stride; ++k) out[k] = total[k];
}

// float and double: the sum, accumulated as SumLanes describes, rounded once to T.
template <class T>
int Sum(const T* src, std::size_t len, T* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  double sum = 0.0;
  SumLanes(src, len, 1, &sum);
  *result = static_cast<T>(sum);
  return kStsNoErr;
}

template <class T>
int Sum(const std::complex<T>* src, std::size_t len, std::complex<T>* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  double parts[2] = {};
  SumLanes(Reals(src), 2 * len, 2, parts);
  *result = std::complex<T>(static_cast<T>(parts[0]), static_cast<T>(parts[1]));
  return kStsNoErr;
}

// int: exact in 64 bits (2^32 values of 2^31 cannot overflow it).
inline std::int64_t SumWide(const int* src, std::size_t len) noexcept {
  std::int64_t acc[Lanes::kCount<std::int64_t>] = {};
  Lanes::Fold(acc, len, [src](std::int64_t& a, std::size_t j) { a += src[j]; });
  Lanes::CombineSum(acc);
  return acc[0];
}

// int: the exact sum saturated to the int range.
inline int Sum(const int* src, std::size_t len, int* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  const std::int64_t sum = SumWide(src, len);
  *result = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
  return kStsNoErr;
}

// Sum of the natural logarithms. Warnings: a zero element (the sum is minus infinity), a negative
// one (NaN); the second takes precedence.
inline int SumLn(const double* src, std::size_t len, double* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  double acc[4] = {};
  bool zero = false;
  bool negative = false;
  for (std::size_t i = 0; i < len; ++i) {
    zero |= src[i] == 0.0;
    negative |= src[i] < 0.0;
    acc[i % 4] += std::log(src[i]);
  }
  *result = (acc[0] + acc[2]) + (acc[1] + acc[3]);
  return negative ? kStsLnNegArg : zero ? kStsLnZeroArg : kStsNoErr;
}

// ---- means and deviation ------------------------------------------------------------------------

// int: the exact mean rounded to the nearest int, ties to the even one.
inline int Mean(const int* src, std::size_t len, int* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  const std::int64_t sum = SumWide(src, len);
  const auto n = static_cast<std::int64_t>(len);
  std::int64_t q = sum / n;  // toward zero
  const std::int64_t r = sum % n;
  const std::int64_t twice = 2 * (r < 0 ? -r : r);
  if (twice > n || (twice == n && (q & 1) != 0)) q += sum < 0 ? -1 : 1;
  *result = static_cast<int>(q);
  return kStsNoErr;
}

inline int Mean(const double* src, std::size_t len, double* result) noexcept {
  if (const int st = Sum(src, len, result); st != kStsNoErr) return st;
  *result /= static_cast<double>(len);
  return kStsNoErr;
}

inline int Mean(const std::complex<double>* src, std::size_t len,
                std::complex<double>* result) noexcept {
  if (const int st = Sum(src, len, result); st != kStsNoErr) return st;
  const double n = static_cast<double>(len);
  *result = std::complex<double>(result->real() / n, result->imag() / n);
  return kStsNoErr;
}

// The sample standard deviation, sqrt(sum((x - mean)^2) / (len - 1)), in two passes in double.
// It needs two values at least: len 1 is a size error.
template <class T>
int StdDev(const T* src, std::size_t len, T* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  if (len < 2) return kStsSizeErr;
  double sum = 0.0;
  SumLanes(src, len, 1, &sum);
  const double mean = sum / static_cast<double>(len);
  double acc[Lanes::kCount<double>] = {};
  Lanes::Fold(acc, len, [src, mean](double& a, std::size_t j) {
    const double d = static_cast<double>(src[j]) - mean;
    a += d * d;
  });
  Lanes::CombineSum(acc);
  *result = static_cast<T>(std::sqrt(acc[0] / static_cast<double>(len - 1)));
  return kStsNoErr;
}

// ---- norms --------------------------------------------------------------------------------------

// float and half: the squares are summed in double, where they can neither overflow nor lose
// digits to underflow; result is the root in double (the caller rounds it). Half data is widened
// exactly first, so the result equals the one of the float array of the widened values.
template <class T>
int NormL2(const T* src, std::size_t len, double* result) noexcept {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, half_float::half>);
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  double acc[Lanes::kCount<double>] = {};
  Lanes::Fold(acc, len, [src](double& a, std::size_t j) {
    const double v = static_cast<float>(src[j]);
    a += v * v;
  });
  Lanes::CombineSum(acc);
  *result = std::sqrt(acc[0]);
  return kStsNoErr;
}

// double: the sum of the squares as sum x 2^(2 exponent). The plain sum while it stays in the
// safe range (exponent 0); a sum that overflowed or fell to where small squares lose their digits
// is computed again with the values scaled by a power of two near the largest magnitude (exact
// scaling), so that 1e200 and 1e-200 keep their true norms.
inline void SumOfSquares(const double* src, std::size_t len, double* sum, int* exponent) noexcept {
  *exponent = 0;
  double acc[Lanes::kCount<double>] = {};
  Lanes::Fold(acc, len, [src](double& a, std::size_t j) { a += src[j] * src[j]; });
  Lanes::CombineSum(acc);
  *sum = acc[0];
  // Below 2^-968 a square under the smallest normal double would count more than half an ulp.
  // A NaN sum stays as it is.
  if (!(acc[0] > std::numeric_limits<double>::max() || acc[0] < 0x1p-968)) return;
  double largest[Lanes::kCount<double>] = {};
  Lanes::Fold(largest, len, [src](double& a, std::size_t j) {
    const double v = std::fabs(src[j]);
    a = v > a ? v : a;
  });
  Lanes::Combine(largest, 1, [](double a, double b) { return b > a ? b : a; });
  const double top = largest[0];
  if (top == 0.0 || std::isinf(top)) {
    *sum = top;  // 0, or infinity for an infinite element
    return;
  }
  static_cast<void>(std::frexp(top, exponent));
  const double down = std::ldexp(1.0, -*exponent);
  double scaled[Lanes::kCount<double>] = {};
  Lanes::Fold(scaled, len, [src, down](double& a, std::size_t j) {
    const double v = src[j] * down;
    a += v * v;
  });
  Lanes::CombineSum(scaled);
  *sum = scaled[0];
}

// The L2 norm, sqrt of the sum of squares (PerElement false), or the root mean square,
// sqrt(sum of squares / len) (PerElement true; one rounding less than the norm divided by
// sqrt(len), so that the RMS of [3, 4] is the double nearest 5 / sqrt(2)); without overflow or
// underflow on the way.
template <bool PerElement>
int RootOfSquares(const double* src, std::size_t len, double* result) noexcept {
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  double sum = 0.0;
  int exponent = 0;
  SumOfSquares(src, len, &sum, &exponent);
  if constexpr (PerElement) sum /= static_cast<double>(len);
  *result = std::ldexp(std::sqrt(sum), exponent);
  return kStsNoErr;
}

inline int NormL2(const double* src, std::size_t len, double* result) noexcept {
  return RootOfSquares<false>(src, len, result);
}

inline int Rms(const double* src, std::size_t len, double* result) noexcept {
  return RootOfSquares<true>(src, len, result);
}

// ---- extremes -----------------------------------------------------------------------------------

// The largest (IsMax) or smallest element of src, widened for half data; NaN elements are skipped.
template <bool IsMax, class T>
int Extreme(const T* src, std::size_t len, typename Lanes::Widened<T>::type* result) noexcept {
  using R = typename Lanes::Widened<T>::type;
  if (const int st = CheckArgs(len, src, result); st != kStsNoErr) return st;
  R acc[Lanes::kCount<R>];
  for (R& a : acc) a = Lanes::Identity<IsMax, R>();
  if constexpr (std::is_same_v<R, T>) {
    Lanes::FoldExtreme<IsMax>(acc, src, len);
  } else {
    Lanes::Fold(acc, len, [src](R& a, std::size_t j) {
      const R v = Lanes::Widened<T>::Apply(src[j]);
      a = Lanes::Beats<IsMax>(v, a) ? v : a;
    });
  }
  Lanes::Combine(acc, 1, [](R a, R b) { return Lanes::Beats<IsMax>(b, a) ? b : a; });
  R best = acc[0];
  if constexpr (std::numeric_limits<R>::has_quiet_NaN) {
    // The identity itself (an infinity) is the answer unless every element is NaN.
    if (best == Lanes::Identity<IsMax, R>()) {
      best = Lanes::Widened<T>::Apply(src[0]);
      for (std::size_t i = 0; i < len; ++i) {
        const R v = Lanes::Widened<T>::Apply(src[i]);
        if (!std::isnan(v)) {
          best = v;
          break;
        }
      }
    }
  }
  *result = best;
  return kStsNoErr;
}

template <class T>
int Max(const T* src, std::size_t len, typename Lanes::Widened<T>::type* result) noexcept {
  return Extreme<true>(src, len, result);
}
template <class T>
int Min(const T* src, std::size_t len, typename Lanes::Widened<T>::type* result) noexcept {
  return Extreme<false>(src, len, result);
}

namespace Lanes {

// The extremes of src[0..len), the lanes starting at the identities.
template <class T>
[[gnu::always_inline]] inline void BlockMinMax(const T* src, std::size_t len, T* lo,
                                               T* hi) noexcept {
  T loAcc[kPairCount<T>];
  T hiAcc[kPairCount<T>];
  for (std::size_t k = 0; k < kPairCount<T>; ++k) {
    loAcc[k] = Identity<false, T>();
    hiAcc[k] = Identity<true, T>();
  }
  FoldMinMax(loAcc, hiAcc, src, len);
  Combine(loAcc, 1, [](T a, T b) { return b < a ? b : a; });
  Combine(hiAcc, 1, [](T a, T b) { return b > a ? b : a; });
  *lo = loAcc[0];
  *hi = hiAcc[0];
}

template <bool IsMax, class T>
[[gnu::always_inline]] inline T BlockExtreme(const T* src, std::size_t len) noexcept {
  T acc[kCount<T>];
  for (T& a : acc) a = Identity<IsMax, T>();
  FoldExtreme<IsMax>(acc, src, len);
  Combine(acc, 1, [](T a, T b) { return Beats<IsMax>(b, a) ? b : a; });
  return acc[0];
}

// First index in [from, to) whose element equals value; to when there is none.
template <class T>
std::size_t FindFirst(const T* src, std::size_t from, std::size_t to, T value) noexcept {
  for (std::size_t i = from; i < to; ++i)
    if (src[i] == value) return i;
  return to;
}

// Where the extreme is, given the block whose extreme beat all earlier blocks' (or none when no
// element beat the identity: then the first element equal to the identity, or, for an array of
// NaNs, the first element).
template <class T>
void LocateExtreme(const T* src, std::size_t len, std::size_t block, T best, T identity, T* value,
                   int* index) noexcept {
  std::size_t at;
  if (block < len) {
    at = FindFirst(src, block, std::min(len, block + kIndexBlock), best);
  } else {
    at = FindFirst(src, 0, len, identity);
    if (at == len) at = 0;
  }
  *value = src[at];
  *index = static_cast<int>(at);
}

}  // namespace Lanes

// The largest (IsMax) or smallest element and the index of its first occurrence, in one pass:
// each block's extreme is found with lanes, and only the block that holds the overall extreme is
// searched for the index. Lengths above the int range are a size error (the index is an int).
template <bool IsMax, class T>
int ExtremeIndex(const T* src, std::size_t len, T* value, int* index) noexcept {
  if (const int st = CheckArgs(len, src, value, index); st != kStsNoErr) return st;
  if (len > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kStsSizeErr;
  T best = Lanes::Identity<IsMax, T>();
  std::size_t bestBlock = len;
  for (std::size_t start = 0; start < len; start += Lanes::kIndexBlock) {
    const T m = Lanes::BlockExtreme<IsMax>(src + start, std::min(Lanes::kIndexBlock, len - start));
    if (Lanes::Beats<IsMax>(m, best)) {
      best = m;
      bestBlock = start;
    }
  }
  Lanes::LocateExtreme(src, len, bestBlock, best, Lanes::Identity<IsMax, T>(), value, index);
  return kStsNoErr;
}

template <class T>
int MaxIndex(const T* src, std::size_t len, T* value, int* index) noexcept {
  return ExtremeIndex<true>(src, len, value, index);
}
template <class T>
int MinIndex(const T* src, std::size_t len, T* value, int* index) noexcept {
  return ExtremeIndex<false>(src, len, value, index);
}

// Smallest and largest element in one pass; NaN elements are skipped, an array of NaNs gives NaN
// for both.
template <class T>
int MinMax(const T* src, std::size_t len, T* min, T* max) noexcept {
  if (const int st = CheckArgs(len, src, min, max); st != kStsNoErr) return st;
  T lo[Lanes::kPairCount<T>];
  T hi[Lanes::kPairCount<T>];
  for (std::size_t k = 0; k < Lanes::kPairCount<T>; ++k) {
    lo[k] = Lanes::Identity<false, T>();
    hi[k] = Lanes::Identity<true, T>();
  }
  Lanes::FoldMinMax(lo, hi, src, len);
  Lanes::Combine(lo, 1, [](T a, T b) { return b < a ? b : a; });
  Lanes::Combine(hi, 1, [](T a, T b) { return b > a ? b : a; });
  // Any element that is not NaN lies between lo and hi; lo above hi means there was none.
  if (lo[0] > hi[0]) lo[0] = hi[0] = std::numeric_limits<T>::quiet_NaN();
  *min = lo[0];
  *max = hi[0];
  return kStsNoErr;
}

// Both extremes and the indices of their first occurrences, in one pass (see ExtremeIndex).
template <class T>
int MinMaxIndex(const T* src, std::size_t len, T* min, int* minIndex, T* max,
                int* maxIndex) noexcept {
  if (const int st = CheckArgs(len, src, min, minIndex, max, maxIndex); st != kStsNoErr) return st;
  if (len > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kStsSizeErr;
  T bestLo = Lanes::Identity<false, T>();
  T bestHi = Lanes::Identity<true, T>();
  std::size_t loBlock = len;
  std::size_t hiBlock = len;
  for (std::size_t start = 0; start < len; start += Lanes::kIndexBlock) {
    T lo;
    T hi;
    Lanes::BlockMinMax(src + start, std::min(Lanes::kIndexBlock, len - start), &lo, &hi);
    if (lo < bestLo) {
      bestLo = lo;
      loBlock = start;
    }
    if (hi > bestHi) {
      bestHi = hi;
      hiBlock = start;
    }
  }
  Lanes::LocateExtreme(src, len, loBlock, bestLo, Lanes::Identity<false, T>(), min, minIndex);
  Lanes::LocateExtreme(src, len, hiBlock, bestHi, Lanes::Identity<true, T>(), max, maxIndex);
  return kStsNoErr;
}

// ---- dot products (no operand is conjugated)
// --------------------------------------------------------

// float and double: products and sums in double (a product of two floats is exact there).
template <class T>
int DotProd(const T* src1, const T* src2, std::size_t len, T* result) noexcept {
  if (const int st = CheckArgs(len, src1, src2, result); st != kStsNoErr) return st;
  double acc[Lanes::kCount<double>] = {};
  Lanes::Fold(acc, len, [src1, src2](double& a, std::size_t j) {
    a += static_cast<double>(src1[j]) * static_cast<double>(src2[j]);
  });
  Lanes::CombineSum(acc);
  *result = static_cast<T>(acc[0]);
  return kStsNoErr;
}

// complex by complex: (a + bi)(c + di) = (ac - bd) + (ad + bc)i, summed in double.
template <class T>
int DotProd(const std::complex<T>* src1, const std::complex<T>* src2, std::size_t len,
            std::complex<T>* result) noexcept {
  if (const int st = CheckArgs(len, src1, src2, result); st != kStsNoErr) return st;
  const T* a = Reals(src1);
  const T* b = Reals(src2);
  constexpr std::size_t L = Lanes::kCount<double> / 2;
  double re[L] = {};
  double im[L] = {};
  Lanes::Fold(re, im, len, [a, b](double& r, double& i, std::size_t j) {
    const double ar = a[2 * j];
    const double ai = a[2 * j + 1];
    const double br = b[2 * j];
    const double bi = b[2 * j + 1];
    r += ar * br - ai * bi;
    i += ar * bi + ai * br;
  });
  Lanes::CombineSum(re);
  Lanes::CombineSum(im);
  *result = std::complex<T>(static_cast<T>(re[0]), static_cast<T>(im[0]));
  return kStsNoErr;
}

// real by complex: (r c_re, r c_im) summed in double.
template <class T>
int DotProd(const T* src1, const std::complex<T>* src2, std::size_t len,
            std::complex<T>* result) noexcept {
  if (const int st = CheckArgs(len, src1, src2, result); st != kStsNoErr) return st;
  const T* b = Reals(src2);
  constexpr std::size_t L = Lanes::kCount<double> / 2;
  double re[L] = {};
  double im[L] = {};
  Lanes::Fold(re, im, len, [src1, b](double& r, double& i, std::size_t j) {
    const double a = src1[j];
    r += a * static_cast<double>(b[2 * j]);
    i += a * static_cast<double>(b[2 * j + 1]);
  });
  Lanes::CombineSum(re);
  Lanes::CombineSum(im);
  *result = std::complex<T>(static_cast<T>(re[0]), static_cast<T>(im[0]));
  return kStsNoErr;
}

// ---- element-wise extremes ----------------------------------------------------------------------

// dst[i] = the larger (IsMax) or smaller of src1[i] and src2[i]; a NaN loses against a number
// (as fmax and fmin), two NaNs give NaN. Out of place: the arrays must not overlap.
template <bool IsMax, class T>
int EveryExtreme(const T* NUMERIX_RESTRICT src1, const T* NUMERIX_RESTRICT src2,
                 T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) {
    const T a = src1[i];
    const T b = src2[i];
    dst[i] = (Lanes::Beats<IsMax>(b, a) || a != a) ? b : a;
  }
  return kStsNoErr;
}

// In place: srcDst[i] = the larger (IsMax) or smaller of srcDst[i] and src[i].
template <bool IsMax, class T>
int EveryExtremeInPlace(const T* NUMERIX_RESTRICT src, T* NUMERIX_RESTRICT srcDst,
                        std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, srcDst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) {
    const T a = srcDst[i];
    const T b = src[i];
    srcDst[i] = (Lanes::Beats<IsMax>(b, a) || a != a) ? b : a;
  }
  return kStsNoErr;
}

// ---- normalisation
// --------------------------------------------------------------------------------

// dst[i] = (src[i] - sub) / div, divided (not multiplied by a reciprocal, which would turn a tiny
// divisor into infinity). A zero divisor is an error. src may be dst.
template <class T>
int Normalize(const T* src, T* dst, std::size_t len, T sub, double div) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (div == 0.0) return kStsDivByZeroErr;
  if (src == dst) {
    T* NUMERIX_RESTRICT d = dst;
    for (std::size_t i = 0; i < len; ++i) d[i] = (d[i] - sub) / div;
  } else {
    const T* NUMERIX_RESTRICT s = src;
    T* NUMERIX_RESTRICT d = dst;
    for (std::size_t i = 0; i < len; ++i) d[i] = (s[i] - sub) / div;
  }
  return kStsNoErr;
}

// Complex data: both parts of each value, as pairs of reals.
template <class T>
int Normalize(const std::complex<T>* src, std::complex<T>* dst, std::size_t len,
              std::complex<T> sub, double div) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (div == 0.0) return kStsDivByZeroErr;
  const T subRe = sub.real();
  const T subIm = sub.imag();
  const T* s = Reals(src);
  T* d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    const T re = s[2 * i];
    const T im = s[2 * i + 1];
    d[2 * i] = (re - subRe) / div;
    d[2 * i + 1] = (im - subIm) / div;
  }
  return kStsNoErr;
}

// ---- thresholds
// -----------------------------------------------------------------------------------

// dst[i] = rule(src[i]). Out of place the arrays must not overlap; src == dst runs in place.
// Unrolled: one vector per iteration leaves the loop bound by its own overhead while the data is
// in the cache.
template <class T, class Rule>
[[gnu::always_inline]] inline void ApplyRule(const T* src, T* dst, std::size_t len,
                                             Rule rule) noexcept {
  if (src == dst) {
    T* NUMERIX_RESTRICT d = dst;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < len; ++i) d[i] = rule(d[i]);
  } else {
    const T* NUMERIX_RESTRICT s = src;
    T* NUMERIX_RESTRICT d = dst;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < len; ++i) d[i] = rule(s[i]);
  }
}

// value where src[i] < level, else src[i] (a NaN element stays).
template <class T>
int ThresholdLTVal(const T* src, T* dst, std::size_t len, T level, T value) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  ApplyRule(src, dst, len, [level, value](T v) { return v < level ? value : v; });
  return kStsNoErr;
}

// value where src[i] > level, else src[i].
template <class T>
int ThresholdGTVal(const T* src, T* dst, std::size_t len, T level, T value) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  ApplyRule(src, dst, len, [level, value](T v) { return v > level ? value : v; });
  return kStsNoErr;
}

// valueLT where src[i] < levelLT, valueGT where src[i] > levelGT, else src[i]; levelLT above
// levelGT is an error.
template <class T>
int ThresholdLTValGTVal(const T* src, T* dst, std::size_t len, T levelLT, T valueLT, T levelGT,
                        T valueGT) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (levelLT > levelGT) return kStsThresholdErr;
  ApplyRule(src, dst, len,
            [=](T v) { return v < levelLT ? valueLT : (v > levelGT ? valueGT : v); });
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
