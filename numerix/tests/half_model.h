#pragma once
// binary16 modelled independently of half_float::half: values from the definition of the format
// in long double, narrowing toward zero by search over all finite halves.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace NumerixTest {

// binary16 by its definition: sign, 5 exponent bits (bias 15), 10 fraction bits.
inline long double ModelValue(std::uint16_t bits) {
  const int exponent = (bits >> 10) & 0x1F;
  const int fraction = bits & 0x3FF;
  long double magnitude;
  if (exponent == 0)
    magnitude = std::ldexp(static_cast<long double>(fraction), -24);
  else if (exponent == 31)
    magnitude = fraction == 0 ? std::numeric_limits<long double>::infinity()
                              : std::numeric_limits<long double>::quiet_NaN();
  else
    magnitude = std::ldexp(static_cast<long double>(1024 + fraction), exponent - 25);
  return (bits & 0x8000) ? -magnitude : magnitude;
}

// Narrowing toward zero by search: the largest finite half not above |x|; 2^16 and above give
// infinity; NaN keeps a quiet NaN with the top payload bits.
inline std::uint16_t ModelNarrow(float x) {
  const std::uint32_t raw = std::bit_cast<std::uint32_t>(x);
  const std::uint16_t sign = static_cast<std::uint16_t>((raw >> 16) & 0x8000);
  if (std::isnan(x)) return static_cast<std::uint16_t>(sign | 0x7E00 | ((raw >> 13) & 0x3FF));
  const long double magnitude = std::fabs(static_cast<long double>(x));
  if (magnitude >= 65536.0L) return static_cast<std::uint16_t>(sign | 0x7C00);
  std::uint16_t lo = 0, hi = 0x7BFF;  // finite positive halves ascend with their bits
  while (lo < hi) {
    const std::uint16_t mid = static_cast<std::uint16_t>((lo + hi + 1) / 2);
    if (ModelValue(mid) <= magnitude)
      lo = mid;
    else
      hi = static_cast<std::uint16_t>(mid - 1);
  }
  return static_cast<std::uint16_t>(sign | lo);
}

}  // namespace NumerixTest
