#pragma once
// Kernels of the elementary functions: absolute value and magnitude, square and square root,
// exponential, logarithms, powers.
//
// Accuracy (worst case measured by the tests against long double over sweeps of each domain):
//   exp, ln, log10, pow of float and double: SLEEF's 1.0-ulp vector functions (u10), far inside
//     the 21 correct bits (float) and 50 correct bits (double) the library promises;
//   sqrt: the processor's correctly rounded square root; magnitude: sqrt(re^2 + im^2), within
//     about 1 ulp, redone with hypot where the squares overflow or underflow;
//   complex sqrt: the C library's csqrt; complex powers: exp(w log z) computed one precision up
//     (float data in double, double data in long double), so that the large |w log z| of a big
//     exponent does not eat the result's correct bits.
// Special values follow C99 (log of 0 is -infinity, of a negative number NaN; sqrt of a negative
// real NaN; pow of a negative base with a fractional exponent NaN); those cases also return a
// warning status (kStsLnZeroArg, kStsLnNegArg, kStsSqrtNegArg, kStsDomain) that callers ignore.
// Every kernel accepts dst == src (in place); other overlaps are not supported.
//
// The vector loops work in 128-bit registers (SSE2, present on every x86-64 processor) and call
// SLEEF's dispatching entry points, which pick the best 128-bit variant of the processor (FMA
// where available).

#include "kernel.h"

#include <sleef.h>

#include <cmath>
#include <complex>
#include <type_traits>

#if !defined(__SSE2__)
#error "numerix's elementary functions need SSE2 (every x86-64 processor has it)"
#endif

namespace Quarn::Math::Kernel {

namespace Simd {

// One 128-bit register of T (2 doubles or 4 floats) and the operations the maps below use.
template <class T>
struct Reg;

template <>
struct Reg<double> {
  using V = __m128d;
  static constexpr std::size_t kWidth = 2;
  static V Load(const double* p) noexcept { return _mm_loadu_pd(p); }
  static V LoadAligned(const double* p) noexcept { return _mm_load_pd(p); }
  static void Store(double* p, V v) noexcept { _mm_storeu_pd(p, v); }
  static void StoreAligned(double* p, V v) noexcept { _mm_store_pd(p, v); }
  static V Set1(double x) noexcept { return _mm_set1_pd(x); }
  static V Zero() noexcept { return _mm_setzero_pd(); }
  static V Or(V a, V b) noexcept { return _mm_or_pd(a, b); }
  static V And(V a, V b) noexcept { return _mm_and_pd(a, b); }
  static V Less(V a, V b) noexcept { return _mm_cmplt_pd(a, b); }
  static V Equal(V a, V b) noexcept { return _mm_cmpeq_pd(a, b); }
  static V Unordered(V a, V b) noexcept { return _mm_cmpunord_pd(a, b); }
  static V Ordered(V a, V b) noexcept { return _mm_cmpord_pd(a, b); }
  static V Sqrt(V a) noexcept { return _mm_sqrt_pd(a); }
  static int Mask(V a) noexcept { return _mm_movemask_pd(a); }
};

template <>
struct Reg<float> {
  using V = __m128;
  static constexpr std::size_t kWidth = 4;
  static V Load(const float* p) noexcept { return _mm_loadu_ps(p); }
  static V LoadAligned(const float* p) noexcept { return _mm_load_ps(p); }
  static void Store(float* p, V v) noexcept { _mm_storeu_ps(p, v); }
  static void StoreAligned(float* p, V v) noexcept { _mm_store_ps(p, v); }
  static V Set1(float x) noexcept { return _mm_set1_ps(x); }
  static V Zero() noexcept { return _mm_setzero_ps(); }
  static V Or(V a, V b) noexcept { return _mm_or_ps(a, b); }
  static V And(V a, V b) noexcept { return _mm_and_ps(a, b); }
  static V Less(V a, V b) noexcept { return _mm_cmplt_ps(a, b); }
  static V Equal(V a, V b) noexcept { return _mm_cmpeq_ps(a, b); }
  static V Unordered(V a, V b) noexcept { return _mm_cmpunord_ps(a, b); }
  static V Ordered(V a, V b) noexcept { return _mm_cmpord_ps(a, b); }
  static V Sqrt(V a) noexcept { return _mm_sqrt_ps(a); }
  static int Mask(V a) noexcept { return _mm_movemask_ps(a); }
};

// dst[i] = f(src[i]) a register at a time; the last elements go through a register padded with 1.
// f returns the register of results; w(x, r) accumulates a warning mask from arguments and results.
template <class T, class F, class W>
inline void Map(const T* src, T* dst, std::size_t n, F f, W w) noexcept {
  using R = Reg<T>;
  std::size_t i = 0;
  for (; i + R::kWidth <= n; i += R::kWidth) {
    const typename R::V x = R::Load(src + i);
    const typename R::V r = f(x);
    w(x, r);
    R::Store(dst + i, r);
  }
  if (i < n) {
    alignas(16) T pad[R::kWidth];
    for (std::size_t k = 0; k < R::kWidth; ++k) pad[k] = i + k < n ? src[i + k] : T(1);
    const typename R::V x = R::LoadAligned(pad);
    const typename R::V r = f(x);
    w(x, r);
    R::StoreAligned(pad, r);
    for (std::size_t k = 0; i + k < n; ++k) dst[i + k] = pad[k];
  }
}

// Two sources; b is read with stride 0 when bConstant (the constant exponent of PowC).
template <class T, class F, class W>
inline void Map2(const T* a, const T* b, bool bConstant, T* dst, std::size_t n, F f, W w) noexcept {
  using R = Reg<T>;
  const typename R::V bc = R::Set1(b[0]);
  std::size_t i = 0;
  for (; i + R::kWidth <= n; i += R::kWidth) {
    const typename R::V x = R::Load(a + i);
    const typename R::V y = bConstant ? bc : R::Load(b + i);
    const typename R::V r = f(x, y);
    w(x, y, r);
    R::Store(dst + i, r);
  }
  if (i < n) {
    alignas(16) T pa[R::kWidth];
    alignas(16) T pb[R::kWidth];
    for (std::size_t k = 0; k < R::kWidth; ++k) {
      pa[k] = i + k < n ? a[i + k] : T(1);
      pb[k] = i + k < n ? (bConstant ? b[0] : b[i + k]) : T(1);
    }
    const typename R::V x = R::LoadAligned(pa);
    const typename R::V y = R::LoadAligned(pb);
    const typename R::V r = f(x, y);
    w(x, y, r);
    R::StoreAligned(pa, r);
    for (std::size_t k = 0; i + k < n; ++k) dst[i + k] = pa[k];
  }
}

constexpr auto kNoWarning = [](auto...) {};

}  // namespace Simd

// ---- absolute value, magnitude
// ----------------------------------------------------------------------

inline int Abs(const double* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
  Simd::Map(
      src, dst, len, [mask](__m128d x) { return _mm_and_pd(x, mask); }, Simd::kNoWarning);
  return kStsNoErr;
}

// |src[i]| of complex doubles into doubles: sqrt(re^2 + im^2) in registers; where the sum of
// squares leaves the range in which it is exact enough (overflow, underflow, infinity, NaN) the
// element is redone with hypot. A zero value is exact and needs no second look.
inline int AbsComplex(const std::complex<double>* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const double* a = Reals(src);
  const __m128d low = _mm_set1_pd(0x1p-960);
  const __m128d high = _mm_set1_pd(0x1p960);
  const __m128d zero = _mm_setzero_pd();
  int bad = 0;
  std::size_t i = 0;
  for (; i + 2 <= len; i += 2) {
    const __m128d p0 = _mm_loadu_pd(a + 2 * i);
    const __m128d p1 = _mm_loadu_pd(a + 2 * i + 2);
    const __m128d q0 = _mm_mul_pd(p0, p0);
    const __m128d q1 = _mm_mul_pd(p1, p1);
    const __m128d s = _mm_add_pd(_mm_unpacklo_pd(q0, q1), _mm_unpackhi_pd(q0, q1));
    const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(s, low), _mm_cmple_pd(s, high));
    // Both parts zero: (re, im) pairs compared with 0, then the two lanes of each pair ANDed.
    const __m128d z0 = _mm_cmpeq_pd(p0, zero);
    const __m128d z1 = _mm_cmpeq_pd(p1, zero);
    const __m128d isZero = _mm_and_pd(_mm_unpacklo_pd(z0, z1), _mm_unpackhi_pd(z0, z1));
    bad |= 3 & ~_mm_movemask_pd(_mm_or_pd(inRange, isZero));
    _mm_storeu_pd(dst + i, _mm_sqrt_pd(s));
  }
  if (i < len) {
    const double re = a[2 * i];
    const double im = a[2 * i + 1];
    dst[i] = std::hypot(re, im);
  }
  if (bad) {
    // Rare: walk the elements again and redo those outside the safe range.
    for (std::size_t k = 0; k < (len & ~std::size_t(1)); ++k) {
      const double re = a[2 * k];
      const double im = a[2 * k + 1];
      const double s = re * re + im * im;
      if (!(s >= 0x1p-960 && s <= 0x1p960) && !(re == 0.0 && im == 0.0))
        dst[k] = std::hypot(re, im);
    }
  }
  return kStsNoErr;
}

// Magnitudes of complex float or half data into doubles: the parts widen exactly, their squares are
// exact in double, so sqrt(re^2 + im^2) is rounded twice at most and never overflows.
template <class S>
int MagnitudeWidened(const std::complex<S>* src, double* NUMERIX_RESTRICT dst,
                     std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const S* NUMERIX_RESTRICT a = reinterpret_cast<const S*>(src);
  std::size_t i = 0;
  for (; i + 2 <= len; i += 2) {
    const double r0 = static_cast<float>(a[2 * i]);
    const double i0 = static_cast<float>(a[2 * i + 1]);
    const double r1 = static_cast<float>(a[2 * i + 2]);
    const double i1 = static_cast<float>(a[2 * i + 3]);
    _mm_storeu_pd(dst + i, _mm_sqrt_pd(_mm_set_pd(r1 * r1 + i1 * i1, r0 * r0 + i0 * i0)));
  }
  if (i < len) {
    const double re = static_cast<float>(a[2 * i]);
    const double im = static_cast<float>(a[2 * i + 1]);
    dst[i] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(re * re + im * im)));
  }
  return kStsNoErr;
}

// dst[i] = (|src[i]|, 0); dst may be src.
inline int MagnitudeAsComplex(const std::complex<double>* src, std::complex<double>* dst,
                              std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  // Magnitudes of a block into a small buffer, then spread into pairs: works in place.
  constexpr std::size_t kBlock = 256;
  double m[kBlock];
  for (std::size_t s = 0; s < len; s += kBlock) {
    const std::size_t n = len - s < kBlock ? len - s : kBlock;
    Magnitude(src + s, m, n);
    double* d = Reals(dst + s);
    for (std::size_t i = 0; i < n; ++i) {
      d[2 * i] = m[i];
      d[2 * i + 1] = 0.0;
    }
  }
  return kStsNoErr;
}

// ---- square, square root
// ------------------------------------------------------------------------------

template <class T>
int Sqr(const T* src, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) {
    T* NUMERIX_RESTRICT d = dst;
    for (std::size_t i = 0; i < len; ++i) d[i] = d[i] * d[i];
  } else {
    const T* NUMERIX_RESTRICT s = src;
    T* NUMERIX_RESTRICT d = dst;
    for (std::size_t i = 0; i < len; ++i) d[i] = s[i] * s[i];
  }
  return kStsNoErr;
}

// (a + bi)^2 = ((a - b)(a + b), 2ab): the factored real part keeps its relative accuracy where a^2
// and b^2 nearly cancel.
template <class T>
int Sqr(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const auto body = [](T a, T b, T& re, T& im) {
    re = (a - b) * (a + b);
    im = T(2) * a * b;
  };
  if (src == dst) {
    T* NUMERIX_RESTRICT d = Reals(dst);
    for (std::size_t i = 0; i < len; ++i) {
      const T a = d[2 * i];
      const T b = d[2 * i + 1];
      body(a, b, d[2 * i], d[2 * i + 1]);
    }
  } else {
    const T* NUMERIX_RESTRICT s = Reals(src);
    T* NUMERIX_RESTRICT d = Reals(dst);
    for (std::size_t i = 0; i < len; ++i) body(s[2 * i], s[2 * i + 1], d[2 * i], d[2 * i + 1]);
  }
  return kStsNoErr;
}

// The processor's correctly rounded square root; a negative argument gives NaN and kStsSqrtNegArg.
template <class T>
requires std::is_floating_point_v<T>
int Sqrt(const T* src, T* dst, std::size_t len) noexcept {
  using R = Simd::Reg<T>;
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  typename R::V negative = R::Zero();
  Simd::Map(
      src, dst, len, [](typename R::V x) { return R::Sqrt(x); },
      [&](typename R::V x, typename R::V) { negative = R::Or(negative, R::Less(x, R::Zero())); });
  return R::Mask(negative) ? kStsSqrtNegArg : kStsNoErr;
}

// The principal square root (the C library's csqrt: branch cut along the negative real axis,
// sqrt(-4 + 0i) = 2i, sqrt(-4 - 0i) = -2i).
template <class T>
int Sqrt(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = std::sqrt(src[i]);
  return kStsNoErr;
}

// ---- exponential and logarithms
// -------------------------------------------------------------------------

inline int Exp(const double* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  Simd::Map(
      src, dst, len, [](__m128d x) { return Sleef_expd2_u10(x); }, Simd::kNoWarning);
  return kStsNoErr;
}

// The warning of a logarithm: of zero (minus infinity) before of a negative number (NaN).
inline int LogWarning(int zeroMask, int negativeMask) noexcept {
  return zeroMask ? kStsLnZeroArg : negativeMask ? kStsLnNegArg : kStsNoErr;
}

template <class T, class F>
int Log(const T* src, T* dst, std::size_t len, F f) noexcept {
  using R = Simd::Reg<T>;
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  typename R::V zeros = R::Zero();
  typename R::V negatives = R::Zero();
  Simd::Map(src, dst, len, f, [&](typename R::V x, typename R::V) {
    zeros = R::Or(zeros, R::Equal(x, R::Zero()));
    negatives = R::Or(negatives, R::Less(x, R::Zero()));
  });
  return LogWarning(R::Mask(zeros), R::Mask(negatives));
}

inline int Ln(const double* src, double* dst, std::size_t len) noexcept {
  return Log(src, dst, len, [](__m128d x) { return Sleef_logd2_u10(x); });
}
inline int Ln(const float* src, float* dst, std::size_t len) noexcept {
  return Log(src, dst, len, [](__m128 x) { return Sleef_logf4_u10(x); });
}
inline int Log10(const double* src, double* dst, std::size_t len) noexcept {
  return Log(src, dst, len, [](__m128d x) { return Sleef_log10d2_u10(x); });
}
inline int Log10(const float* src, float* dst, std::size_t len) noexcept {
  return Log(src, dst, len, [](__m128 x) { return Sleef_log10f4_u10(x); });
}

// ---- powers
// ------------------------------------------------------------------------------------------------

// dst = src1 ^ src2 (C99 pow: pow(x, 0) is 1 even for NaN x, pow(1, y) is 1, a negative base with a
// fractional exponent gives NaN and the warning kStsDomain). exponentIsConstant reads src2[0] for
// every element.
template <class T>
int Pow(const T* src1, const T* src2, T* dst, std::size_t len,
        bool exponentIsConstant = false) noexcept {
  using R = Simd::Reg<T>;
  using V = typename R::V;
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  V domain = R::Zero();
  Simd::Map2(
      src1, src2, exponentIsConstant, dst, len,
      [](V x, V y) {
        if constexpr (std::is_same_v<T, double>)
          return Sleef_powd2_u10(x, y);
        else
          return Sleef_powf4_u10(x, y);
      },
      [&](V x, V y, V r) {
        // A NaN result from ordered (non-NaN) arguments.
        domain = R::Or(domain, R::And(R::Unordered(r, r), R::Ordered(x, y)));
      });
  return R::Mask(domain) ? kStsDomain : kStsNoErr;
}

// The precision complex powers are computed in: one step up from the data.
template <class T>
using PowerPrecision = std::conditional_t<std::is_same_v<T, float>, double, long double>;

// z ^ w = exp(w log z) with the principal logarithm (branch cut along the negative real axis).
// 0 ^ w is 0 for Re w > 0 (the C library's cpow gives that as well, through exp(-infinity)).
template <class T>
inline std::complex<T> ComplexPower(std::complex<T> z, std::complex<T> w) noexcept {
  using W = PowerPrecision<T>;
  const std::complex<W> r =
      std::pow(std::complex<W>(z.real(), z.imag()), std::complex<W>(w.real(), w.imag()));
  return {static_cast<T>(r.real()), static_cast<T>(r.imag())};
}

// z ^ x for a real exponent: a positive real z gives the real power, otherwise
// |z|^x (cos(x arg z), sin(x arg z)) one precision up.
template <class T>
inline std::complex<T> ComplexPower(std::complex<T> z, T x) noexcept {
  using W = PowerPrecision<T>;
  const std::complex<W> r = std::pow(std::complex<W>(z.real(), z.imag()), static_cast<W>(x));
  return {static_cast<T>(r.real()), static_cast<T>(r.imag())};
}

// Operand readers of the complex powers: complex arrays, real arrays (as x + 0i), a constant.
template <class T>
inline std::complex<T> AsComplex(const std::complex<T>* p, std::size_t i) noexcept {
  return p[i];
}
template <class T>
inline std::complex<T> AsComplex(const T* p, std::size_t i) noexcept {
  return {p[i], T(0)};
}

// dst[i] = src1[i] ^ src2[i] with either operand real or complex (a real one as x + 0i). Each
// element reads its operands before writing, so dst may be either source.
template <class A, class B, class T>
int ComplexPow(const A* src1, const B* src2, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src1, src2, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i)
    dst[i] = ComplexPower(AsComplex(src1, i), AsComplex(src2, i));
  return kStsNoErr;
}

// dst[i] = src[i] ^ val with a real exponent.
template <class T>
int ComplexPowReal(const std::complex<T>* src, T val, std::complex<T>* dst,
                   std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = ComplexPower(src[i], val);
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
