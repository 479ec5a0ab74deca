#pragma once
// Kernels of the angle family: degree normalisation, scaling by a factor, IEEE 754 split and unite,
// phase unwrapping.

#include "kernel.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Quarn::Math::Kernel {

// dst[i] = fmod(src[i] + 360, 360), the sum rounded to T, the remainder (exact) taken in double
// and rounded to T. In place allowed.
template <class T>
int NormalizeDegree(const T* src, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) {
    const T shifted = src[i] + T(360);
    dst[i] = static_cast<T>(std::fmod(static_cast<double>(shifted), 360.0));
  }
  return kStsNoErr;
}

// dst[i] = src[i] * factor, one rounding. In place allowed.
template <class T>
int Scale(const T* src, T factor, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  for (std::size_t i = 0; i < len; ++i) dst[i] = src[i] * factor;
  return kStsNoErr;
}

// The bit layout of the IEEE 754 binary formats.
template <class T>
struct IeeeLayout;
template <>
struct IeeeLayout<float> {
  using Bits = std::uint32_t;
  using Exponent = unsigned char;
  using Mantissa = unsigned int;
  static constexpr int kMantissaBits = 23;
  static constexpr Bits kExponentMask = 0xFF;
};
template <>
struct IeeeLayout<double> {
  using Bits = std::uint64_t;
  using Exponent = unsigned short;
  using Mantissa = std::uint64_t;
  static constexpr int kMantissaBits = 52;
  static constexpr Bits kExponentMask = 0x7FF;
};

template <class T>
int SplitReal(const T* NUMERIX_RESTRICT src, unsigned char* NUMERIX_RESTRICT sign,
              typename IeeeLayout<T>::Exponent* NUMERIX_RESTRICT exponent,
              typename IeeeLayout<T>::Mantissa* NUMERIX_RESTRICT mantissa,
              std::size_t len) noexcept {
  using L = IeeeLayout<T>;
  using Bits = typename L::Bits;
  if (const int st = CheckArgs(len, src, sign, exponent, mantissa); st != kStsNoErr) return st;
  constexpr int kSignShift = sizeof(Bits) * 8 - 1;
  constexpr Bits kMantissaMask = (Bits{1} << L::kMantissaBits) - 1;
  for (std::size_t i = 0; i < len; ++i) {
    const Bits b = std::bit_cast<Bits>(src[i]);
    sign[i] = static_cast<unsigned char>(b >> kSignShift);
    exponent[i] = static_cast<typename L::Exponent>((b >> L::kMantissaBits) & L::kExponentMask);
    mantissa[i] = static_cast<typename L::Mantissa>(b & kMantissaMask);
  }
  return kStsNoErr;
}

// Each field cut to its width before it is placed.
template <class T>
int UniteReal(const unsigned char* NUMERIX_RESTRICT sign,
              const typename IeeeLayout<T>::Exponent* NUMERIX_RESTRICT exponent,
              const typename IeeeLayout<T>::Mantissa* NUMERIX_RESTRICT mantissa,
              T* NUMERIX_RESTRICT dst, std::size_t len) noexcept {
  using L = IeeeLayout<T>;
  using Bits = typename L::Bits;
  if (const int st = CheckArgs(len, sign, exponent, mantissa, dst); st != kStsNoErr) return st;
  constexpr int kSignShift = sizeof(Bits) * 8 - 1;
  constexpr Bits kMantissaMask = (Bits{1} << L::kMantissaBits) - 1;
  for (std::size_t i = 0; i < len; ++i) {
    const Bits b = (Bits{sign[i] & 1u} << kSignShift) |
                   ((Bits{exponent[i]} & L::kExponentMask) << L::kMantissaBits) |
                   (Bits{mantissa[i]} & kMantissaMask);
    dst[i] = std::bit_cast<T>(b);
  }
  return kStsNoErr;
}

// Phase unwrap, one pass (in place allowed: the previous source value is kept aside).
// The difference is taken in T and compared with pi in double; the correction moves by the step
// 2 pi of T once per jump; dst[i] = src[i] + correction (also for i = 0, so -0 becomes +0 as with
// any addition of 0).
template <class T>
int Unwrap(const T* src, T* dst, std::size_t len) noexcept {
  if (const int st = CheckArgs(len, src, dst); st != kStsNoErr) return st;
  constexpr double kPi = 3.141592653589793;
  constexpr T kTwoPi = static_cast<T>(6.283185307179586);
  T correction = T(0);
  T previous = src[0];
  dst[0] = previous + correction;
  for (std::size_t i = 1; i < len; ++i) {
    const T current = src[i];
    const T difference = current - previous;
    if (static_cast<double>(difference) > kPi) correction = correction - kTwoPi;
    if (static_cast<double>(difference) < -kPi) correction = correction + kTwoPi;
    dst[i] = current + correction;
    previous = current;
  }
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
