#pragma once
// Kernels of the complex operations: conjugation, parts, magnitude, phase, power, polar form.
// The rules of kernel.h hold. Complex arrays are walked as pairs of reals (the compiler vectorises
// loads and stores of plain reals, not of std::complex).

#include "kernel.h"
#include "kernel_lanes.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

namespace Quarn::Math::Kernel {

// ---- conjugation --------------------------------------------------------------------------------

// dst[i] = conj(src[i]); src == dst conjugates in place, other overlaps are not supported.
template <class T>
int Conj(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) {
    T* NUMERIX_RESTRICT d = Reals(dst);
    for (std::size_t i = 0; i < len; ++i) d[2 * i + 1] = -d[2 * i + 1];
    return kStsNoErr;
  }
  const T* NUMERIX_RESTRICT s = Reals(src);
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = s[2 * i];
    d[2 * i + 1] = -s[2 * i + 1];
  }
  return kStsNoErr;
}

// dst[i] = conj(src[len - 1 - i]); the arrays must not overlap (src == dst is an argument error:
// the caller's in-place form is ConjFlipInPlace).
template <class T>
int ConjFlip(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) return kStsBadArgErr;
  const T* NUMERIX_RESTRICT s = Reals(src);
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = s[2 * (len - 1 - i)];
    d[2 * i + 1] = -s[2 * (len - 1 - i) + 1];
  }
  return kStsNoErr;
}

// srcDst[i] = conj(former srcDst[len - 1 - i]); the middle element of an odd length is only
// conjugated.
template <class T>
int ConjFlipInPlace(std::complex<T>* srcDst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcDst); st != kStsNoErr) return st;
  const std::size_t half = len / 2;
  T* NUMERIX_RESTRICT lo = Reals(srcDst);
  T* NUMERIX_RESTRICT hi = Reals(srcDst) + 2 * (len - half);  // the upper half, walked backwards
  for (std::size_t i = 0; i < half; ++i) {
    const std::size_t j = half - 1 - i;
    const T re = lo[2 * i];
    const T im = lo[2 * i + 1];
    lo[2 * i] = hi[2 * j];
    lo[2 * i + 1] = -hi[2 * j + 1];
    hi[2 * j] = re;
    hi[2 * j + 1] = -im;
  }
  if (len % 2 != 0) {
    T* middle = Reals(srcDst) + 2 * half;
    middle[1] = -middle[1];
  }
  return kStsNoErr;
}

// ---- parts --------------------------------------------------------------------------------------

// dst[i] = the real (Part 0) or imaginary (Part 1) part of src[i].
template <int Part, class T>
int ComplexPart(const std::complex<T>* src, T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  static_assert(Part == 0 || Part == 1);
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T* NUMERIX_RESTRICT s = Reals(src);
  for (std::size_t i = 0; i < len; ++i) dst[i] = s[2 * i + Part];
  return kStsNoErr;
}

// dstRe[i] = re(src[i]), dstIm[i] = im(src[i]).
template <class T>
int CplxToReal(const std::complex<T>* src, T* NUMERIX_RESTRICT dstRe, T* NUMERIX_RESTRICT dstIm,
               std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dstRe, dstIm); st != kStsNoErr) return st;
  const T* NUMERIX_RESTRICT s = Reals(src);
  for (std::size_t i = 0; i < len; ++i) {
    dstRe[i] = s[2 * i];
    dstIm[i] = s[2 * i + 1];
  }
  return kStsNoErr;
}

// dst[i] = (srcRe[i], srcIm[i]); the bit patterns are copied (half data included).
template <class T>
int RealToCplx(const T* NUMERIX_RESTRICT srcRe, const T* NUMERIX_RESTRICT srcIm,
               std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dst); st != kStsNoErr) return st;
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = srcRe[i];
    d[2 * i + 1] = srcIm[i];
  }
  return kStsNoErr;
}

// ---- magnitude, phase, power --------------------------------------------------------------------

namespace ComplexDetail {

// Elements per block of the double magnitude (a block is checked for squares outside the safe
// range before it is stored).
inline constexpr std::size_t kMagnitudeBlock = 256;

// sqrt(re^2 + im^2) of float parts in double: no square can overflow or underflow there; the root
// is rounded once to float.
inline float Magnitude(float re, float im) noexcept {
  const double r = re;
  const double i = im;
  return static_cast<float>(std::sqrt(r * r + i * i));
}

// Magnitudes of double parts read through re(j), im(j). The plain formula is exact to an ulp while
// the sum of squares stays between 2^-968 and the largest double; a block with a sum outside
// (overflow, or squares so small that they lose digits; zero values do not count) is computed
// again with std::hypot. The block is built in a local array and then stored, so a destination
// that is a source is fine. The range is tracked in lanes, which keeps the loop vectorised.
template <class Re, class Im>
void MagnitudeDouble(Re re, Im im, double* dst, std::size_t len) noexcept {
  constexpr std::size_t L = Lanes::kCount<double> / 2;
  double block[kMagnitudeBlock];
  for (std::size_t start = 0; start < len; start += kMagnitudeBlock) {
    const std::size_t n = len - start < kMagnitudeBlock ? len - start : kMagnitudeBlock;
    double least[L];
    double most[L];
    for (std::size_t k = 0; k < L; ++k) least[k] = most[k] = 1.0;
    Lanes::Fold(least, most, n, [&re, &im, &block, start](double& lo, double& hi, std::size_t k) {
      const double r = re(start + k);
      const double i = im(start + k);
      const double s = r * r + i * i;
      block[k] = std::sqrt(s);
      const double nonZero = (r != 0.0) | (i != 0.0) ? s : 1.0;
      lo = nonZero < lo ? nonZero : lo;
      hi = s > hi ? s : hi;
    });
    Lanes::Combine(least, 1, [](double a, double b) { return b < a ? b : a; });
    Lanes::Combine(most, 1, [](double a, double b) { return b > a ? b : a; });
    if (most[0] > std::numeric_limits<double>::max() || least[0] < 0x1p-968) {
      for (std::size_t k = 0; k < n; ++k) block[k] = std::hypot(re(start + k), im(start + k));
    }
    for (std::size_t k = 0; k < n; ++k) dst[start + k] = block[k];
  }
}

}  // namespace ComplexDetail

// dst[i] = sqrt(srcRe[i]^2 + srcIm[i]^2) without overflow or underflow on the way; dst may be
// one of the sources.
inline int Magnitude(const float* srcRe, const float* srcIm, float* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = ComplexDetail::Magnitude(srcRe[i], srcIm[i]);
  return kStsNoErr;
}

inline int Magnitude(const std::complex<float>* src, float* NUMERIX_RESTRICT dst,
                     std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const float* NUMERIX_RESTRICT s = Reals(src);
  for (std::size_t i = 0; i < len; ++i) dst[i] = ComplexDetail::Magnitude(s[2 * i], s[2 * i + 1]);
  return kStsNoErr;
}

inline int Magnitude(const double* srcRe, const double* srcIm, double* dst,
                     std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dst); st != kStsNoErr) return st;
  ComplexDetail::MagnitudeDouble([srcRe](std::size_t j) { return srcRe[j]; },
                                 [srcIm](std::size_t j) { return srcIm[j]; }, dst, len);
  return kStsNoErr;
}

inline int Magnitude(const std::complex<double>* src, double* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const double* s = Reals(src);
  ComplexDetail::MagnitudeDouble([s](std::size_t j) { return s[2 * j]; },
                                 [s](std::size_t j) { return s[2 * j + 1]; }, dst, len);
  return kStsNoErr;
}

// dst[i] = atan2(srcIm[i], srcRe[i]), in [-pi, pi]; dst may be one of the sources.
template <class T>
int Phase(const T* srcRe, const T* srcIm, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = std::atan2(srcIm[i], srcRe[i]);
  return kStsNoErr;
}

template <class T>
int Phase(const std::complex<T>* src, T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T* NUMERIX_RESTRICT s = Reals(src);
  for (std::size_t i = 0; i < len; ++i) dst[i] = std::atan2(s[2 * i + 1], s[2 * i]);
  return kStsNoErr;
}

namespace ComplexDetail {

// re^2 + im^2: float parts in double, rounded once (no overflow on the way); double parts plainly.
inline float Power(float re, float im) noexcept {
  const double r = re;
  const double i = im;
  return static_cast<float>(r * r + i * i);
}
inline double Power(double re, double im) noexcept {
  return re * re + im * im;
}

}  // namespace ComplexDetail

// dst[i] = srcRe[i]^2 + srcIm[i]^2; dst may be one of the sources.
template <class T>
int Power(const T* srcRe, const T* srcIm, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = ComplexDetail::Power(srcRe[i], srcIm[i]);
  return kStsNoErr;
}

template <class T>
int Power(const std::complex<T>* src, T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  const T* NUMERIX_RESTRICT s = Reals(src);
  for (std::size_t i = 0; i < len; ++i) dst[i] = ComplexDetail::Power(s[2 * i], s[2 * i + 1]);
  return kStsNoErr;
}

// dst[i] = (re^2 + im^2, 0) in one pass, without a temporary array; src == dst works in place
// (each element is read before it is written), other overlaps are not supported.
template <class T>
int Power(const std::complex<T>* src, std::complex<T>* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  if (src == dst) {
    T* NUMERIX_RESTRICT d = Reals(dst);
    for (std::size_t i = 0; i < len; ++i) {
      d[2 * i] = ComplexDetail::Power(d[2 * i], d[2 * i + 1]);
      d[2 * i + 1] = T();
    }
    return kStsNoErr;
  }
  const T* NUMERIX_RESTRICT s = Reals(src);
  T* NUMERIX_RESTRICT d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    d[2 * i] = ComplexDetail::Power(s[2 * i], s[2 * i + 1]);
    d[2 * i + 1] = T();
  }
  return kStsNoErr;
}

// ---- polar form
// -----------------------------------------------------------------------------------

namespace ComplexDetail {

// Magnitudes and phases of the values read through re(j), im(j), a block at a time into local
// arrays that are stored afterwards: a destination may be one of the sources.
template <class Re, class Im>
void CartToPolar(Re re, Im im, double* dstMagn, double* dstPhase, std::size_t len) noexcept {
  double magn[kMagnitudeBlock];
  double phase[kMagnitudeBlock];
  for (std::size_t start = 0; start < len; start += kMagnitudeBlock) {
    const std::size_t n = len - start < kMagnitudeBlock ? len - start : kMagnitudeBlock;
    const auto blockRe = [&re, start](std::size_t j) { return re(start + j); };
    const auto blockIm = [&im, start](std::size_t j) { return im(start + j); };
    MagnitudeDouble(blockRe, blockIm, magn, n);
    for (std::size_t k = 0; k < n; ++k) phase[k] = std::atan2(blockIm(k), blockRe(k));
    for (std::size_t k = 0; k < n; ++k) {
      dstMagn[start + k] = magn[k];
      dstPhase[start + k] = phase[k];
    }
  }
}

}  // namespace ComplexDetail

// dstMagn[i] = |x|, dstPhase[i] = arg x in [-pi, pi], for x = (srcRe[i], srcIm[i]); the
// destinations may be the sources.
inline int CartToPolar(const double* srcRe, const double* srcIm, double* dstMagn, double* dstPhase,
                       std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcRe, srcIm, dstMagn, dstPhase); st != kStsNoErr) return st;
  ComplexDetail::CartToPolar([srcRe](std::size_t j) { return srcRe[j]; },
                             [srcIm](std::size_t j) { return srcIm[j]; }, dstMagn, dstPhase, len);
  return kStsNoErr;
}

inline int CartToPolar(const std::complex<double>* src, double* dstMagn, double* dstPhase,
                       std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dstMagn, dstPhase); st != kStsNoErr) return st;
  const double* s = Reals(src);
  ComplexDetail::CartToPolar([s](std::size_t j) { return s[2 * j]; },
                             [s](std::size_t j) { return s[2 * j + 1]; }, dstMagn, dstPhase, len);
  return kStsNoErr;
}

// dstRe[i] = magn cos(phase), dstIm[i] = magn sin(phase).
inline int PolarToCart(const double* srcMagn, const double* srcPhase, double* dstRe, double* dstIm,
                       std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcMagn, srcPhase, dstRe, dstIm); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) {
    const double m = srcMagn[i];
    const double p = srcPhase[i];
    dstRe[i] = m * std::cos(p);
    dstIm[i] = m * std::sin(p);
  }
  return kStsNoErr;
}

inline int PolarToCart(const double* srcMagn, const double* srcPhase, std::complex<double>* dst,
                       std::size_t len) noexcept {
  if (const int st = CheckArgs(len, srcMagn, srcPhase, dst); st != kStsNoErr) return st;
  double* d = Reals(dst);
  for (std::size_t i = 0; i < len; ++i) {
    const double m = srcMagn[i];
    const double p = srcPhase[i];
    d[2 * i] = m * std::cos(p);
    d[2 * i + 1] = m * std::sin(p);
  }
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
