#pragma once
// Kernel layer: the raw array loops under the public functions of the library.
//
// The public functions (pointer and vector forms) check their arguments and then call one or more
// kernels. A kernel is a function template in namespace Quarn::Math::Kernel that
//   - takes its arrays as pointers and the element count as std::size_t (never a 32-bit product:
//     complex data is passed as 2 x n reals by the kernel itself, not by the caller),
//   - repeats the cheap checks itself and returns an int status instead of throwing:
//     kStsNoErr (0) on success, a warning (> 0) when the result holds IEEE special values the
//     caller may ignore, an error (< 0) when nothing sensible could be computed,
//   - is noexcept, allocates nothing, and is written as a plain indexed loop over restrict
//     pointers with no calls that are not inlined and no early exits, so that g++ vectorises it
//     (the library is built with -O3; never -ffast-math: NaN and infinity must survive).
// The caller turns a negative status into Math::Ipp::Exception with NUMERIX_CHECK_STATUS
// (checks.h), which records the public function's signature, file and line.
//
// To add a kernel:
//   1. Put it in a kernel header of its family (kernel_<family>.h including this one), as a
//      template over the element type; state its rounding and special-value results in a comment.
//   2. Check pointers (kStsNullPtrErr) and length 0 (kStsSizeErr) first, like the ones below.
//   3. A new status code goes into the list below (a new number, never reuse one) and its text
//      into kernel_status.cpp.
//   4. Check that it vectorises: build with -fopt-info-vec-optimized and look for its loop.
// In-place variants are the same template called with src == dst where the loop allows it.

#include <quarn/math/half.h>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <type_traits>

#define NUMERIX_RESTRICT __restrict__

namespace Quarn::Math::Kernel {

// Status codes of the kernels (the numbers are the library's own).
inline constexpr int kStsNoErr = 0;
// Warnings: the call completed.
inline constexpr int kStsDivByZero = 1;   // a divisor was zero: results hold infinities or NaNs
inline constexpr int kStsLnZeroArg = 2;   // logarithm of zero: minus infinity
inline constexpr int kStsLnNegArg = 3;    // logarithm of a negative number: NaN
inline constexpr int kStsSqrtNegArg = 4;  // square root of a negative number: NaN
inline constexpr int kStsDomain = 5;      // an argument outside the function's domain: NaN
// Errors: the destination may be partly written.
inline constexpr int kStsBadArgErr = -1;     // an argument outside its allowed values
inline constexpr int kStsSizeErr = -2;       // a length of 0 (or otherwise unusable)
inline constexpr int kStsNullPtrErr = -3;    // a null pointer
inline constexpr int kStsMemAllocErr = -4;   // no memory for a work buffer
inline constexpr int kStsDivByZeroErr = -5;  // division by a zero constant
inline constexpr int kStsThresholdErr = -6;  // lower threshold level above the upper one
inline constexpr int kStsToneMagnErr = -7;   // tone magnitude not above 0
inline constexpr int kStsToneFreqErr = -8;   // tone relative frequency outside its range
inline constexpr int kStsTonePhaseErr = -9;  // tone phase outside [0, 2 pi)
inline constexpr int kStsRangeErr = -10;     // an argument outside its range (general)

// The text of a status; never null, a static string (unknown codes have a text too).
const char* StatusText(int status) noexcept;

template <class... P>
constexpr bool AnyNull(const P*... p) noexcept {
  return ((p == nullptr) || ...);
}

// The null and length checks every kernel starts with.
template <class... P>
constexpr int CheckArgs(std::size_t len, const P*... p) noexcept {
  if (AnyNull(p...)) return kStsNullPtrErr;
  if (len == 0) return kStsSizeErr;
  return kStsNoErr;
}

// Complex arrays are arrays of (real, imaginary) pairs; kernels over reals see them as 2n reals.
template <class T>
inline const T* Reals(const std::complex<T>* p) noexcept {
  static_assert(sizeof(std::complex<T>) == 2 * sizeof(T));
  return reinterpret_cast<const T*>(p);
}
template <class T>
inline T* Reals(std::complex<T>* p) noexcept {
  static_assert(sizeof(std::complex<T>) == 2 * sizeof(T));
  return reinterpret_cast<T*>(p);
}

// ---- copy, move, fill, reverse --------------------------------------------------------------

// dst[i] = src[i]; the arrays must not overlap unless they are the same array (then nothing).
template <class T>
int Copy(const T* src, T* dst, std::size_t len) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src != dst) std::memcpy(dst, src, len * sizeof(T));
  return kStsNoErr;
}

// dst[i] = src[i] for overlapping arrays.
template <class T>
int Move(const T* src, T* dst, std::size_t len) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  std::memmove(dst, src, len * sizeof(T));
  return kStsNoErr;
}

// dst[i] = value.
template <class T>
int Set(T value, T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = value;
  return kStsNoErr;
}

// Complex values as pairs of reals (the compiler does not vectorise stores of std::complex).
template <class T>
int Set(std::complex<T> value, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  const T re = value.real();
  const T im = value.imag();
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = re;
    d[2 * i + 1] = im;
  }
  return kStsNoErr;
}

// dst[i] = 0 (all bits zero: +0.0 for floating point and for both parts of complex values).
template <class T>
int Zero(T* dst, std::size_t len) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  std::memset(static_cast<void*>(dst), 0, len * sizeof(T));
  return kStsNoErr;
}

// dst[i] = src[len - 1 - i]; src == dst reverses in place; other overlaps are not supported.
template <class T>
int Flip(const T* src, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) {
    const std::size_t half = len / 2;
    T* NUMERIX_RESTRICT lo = dst;
    T* NUMERIX_RESTRICT hi = dst + (len - half);  // the upper half, walked backwards
    for (std::size_t i = 0; i < half; ++i) {
      const T a = lo[i];
      lo[i] = hi[half - 1 - i];
      hi[half - 1 - i] = a;
    }
    return kStsNoErr;
  }
  const T* NUMERIX_RESTRICT s = src;
  T* NUMERIX_RESTRICT d = dst;
  for (std::size_t i = 0; i < len; ++i) d[i] = s[len - 1 - i];
  return kStsNoErr;
}

// Complex values as pairs of reals (the compiler does not vectorise loads of std::complex).
template <class T>
int Flip(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) {
    const std::size_t half = len / 2;
    T* NUMERIX_RESTRICT lo = Reals(dst);
    T* NUMERIX_RESTRICT hi = Reals(dst) + 2 * (len - half);
    for (std::size_t i = 0; i < half; ++i) {
      const std::size_t j = half - 1 - i;
      const T re = lo[2 * i];
      const T im = lo[2 * i + 1];
      lo[2 * i] = hi[2 * j];
      lo[2 * i + 1] = hi[2 * j + 1];
      hi[2 * j] = re;
      hi[2 * j + 1] = im;
    }
    return kStsNoErr;
  }
  const T* NUMERIX_RESTRICT s = Reals(src);
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = s[2 * (len - 1 - i)];
    d[2 * i + 1] = s[2 * (len - 1 - i) + 1];
  }
  return kStsNoErr;
}

// ---- element conversions ----------------------------------------------------------------------

// Converter<To, From>::Apply(x): one element. The default is the language's conversion (exact for
// widening; to float the processor's round-to-nearest). Specialisations state their rounding.
template <class To, class From>
struct Converter {
  static constexpr To Apply(From v) noexcept { return static_cast<To>(v); }
};

// Toward zero, saturated to the int range; NaN gives 0.
// double holds both ends of the int range exactly, so clamping is enough. float cannot hold
// 2^31 - 1: the top end is merged in with a mask (a conditional would move the conversion into a
// branch, and a loop with branches does not vectorise).
constexpr int TruncateToInt(double v) noexcept {
  double c = v == v ? v : 0.0;
  c = c < -2147483648.0 ? -2147483648.0 : c;
  c = c > 2147483647.0 ? 2147483647.0 : c;
  return static_cast<int>(c);
}

constexpr int TruncateToInt(float v) noexcept {
  const int isHigh = -static_cast<int>(v >= 2147483648.0f);
  float c = v == v ? v : 0.0f;
  c = c < -2147483648.0f ? -2147483648.0f : c;
  c = c < 2147483648.0f ? c : 0.0f;
  const int r = static_cast<int>(c);
  return r ^ ((r ^ std::numeric_limits<int>::max()) & isHigh);
}

template <>
struct Converter<int, float> {
  static constexpr int Apply(float v) noexcept { return TruncateToInt(v); }
};
template <>
struct Converter<int, double> {
  static constexpr int Apply(double v) noexcept { return TruncateToInt(v); }
};

// Saturated to the short range.
template <>
struct Converter<short, int> {
  static constexpr short Apply(int v) noexcept {
    int c = v < -32768 ? -32768 : v;
    c = c > 32767 ? 32767 : c;
    return static_cast<short>(c);
  }
};

// Half precision: widening exact, narrowing toward zero (a double is first rounded to float).
template <>
struct Converter<half_float::half, float> {
  static constexpr half_float::half Apply(float v) noexcept { return half_float::half(v); }
};
template <>
struct Converter<half_float::half, double> {
  static constexpr half_float::half Apply(double v) noexcept {
    return half_float::half(static_cast<float>(v));
  }
};
template <>
struct Converter<float, half_float::half> {
  static constexpr float Apply(half_float::half v) noexcept { return static_cast<float>(v); }
};
template <>
struct Converter<double, half_float::half> {
  static constexpr double Apply(half_float::half v) noexcept { return static_cast<float>(v); }
};
template <>
struct Converter<int, half_float::half> {
  static constexpr int Apply(half_float::half v) noexcept {
    return TruncateToInt(static_cast<float>(v));
  }
};

namespace Detail {

// float to double in 256-bit registers. The loop is bound by its stores, so they go to 32-byte
// aligned addresses: one store per four doubles (the compiler's generic tuning would split an
// unaligned 256-bit store in two).
[[gnu::target("avx")]] inline void ConvertFloatToDoubleAvx(const float* NUMERIX_RESTRICT src,
                                                           double* NUMERIX_RESTRICT dst,
                                                           std::size_t len) noexcept {
  std::size_t i = 0;
  for (; i < len && (reinterpret_cast<std::uintptr_t>(dst + i) & 31) != 0; ++i) dst[i] = src[i];
  for (; i + 8 <= len; i += 8) {
    _mm256_store_pd(dst + i, _mm256_cvtps_pd(_mm_loadu_ps(src + i)));
    _mm256_store_pd(dst + i + 4, _mm256_cvtps_pd(_mm_loadu_ps(src + i + 4)));
  }
  for (; i < len; ++i) dst[i] = src[i];
}

}  // namespace Detail

// float to double (exact), the conversion of every received block of samples: with AVX where the
// processor has it and the array is long enough to pay for the aligning steps, else the plain
// loop (SSE2). The arrays must not overlap.
inline int Convert(const float* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  constexpr std::size_t kAvxMinLength = 64;
  if (len >= kAvxMinLength && __builtin_cpu_supports("avx")) {
    Detail::ConvertFloatToDoubleAvx(src, dst, len);
    return kStsNoErr;
  }
  const float* NUMERIX_RESTRICT s = src;
  double* NUMERIX_RESTRICT d = dst;
  for (std::size_t i = 0; i < len; ++i) d[i] = s[i];
  return kStsNoErr;
}

// dst[i] = Converter<To, From>::Apply(src[i]); the arrays must not overlap.
template <class From, class To>
int Convert(const From* NUMERIX_RESTRICT src, To* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = Converter<To, From>::Apply(src[i]);
  return kStsNoErr;
}

// Complex data: both parts converted, as 2 x len reals.
template <class From, class To>
int Convert(const std::complex<From>* src, std::complex<To>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  return Convert(Reals(src), Reals(dst), 2 * len);
}

// dst[i] = (src[i], 0).
template <class T>
int RealToComplex(const T* NUMERIX_RESTRICT src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = src[i];
    d[2 * i + 1] = T();
  }
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
