#pragma once
// IEEE 754 binary16 ("half precision") number: 16 bits of storage, exact widening to float, and a
// narrowing from float that cuts toward zero. The narrowing is deliberately not round-to-nearest:
// every half-precision result of the library (arithmetic loops, conversions, generators) truncates,
// so results stay reproducible whatever the processor offers.
//
// The conversions are plain inline bit arithmetic without branches or tables, so loops over arrays
// of halves vectorise (with the processor's default floating-point environment).

#include <bit>
#include <cstdint>

namespace half_float {

namespace detail {

// Narrowing: the mantissa is cut to 10 bits (toward zero); magnitudes of 2^16 and above become
// infinity; magnitudes below the smallest subnormal become a zero of the same sign; a NaN stays a
// quiet NaN with the top bits of its payload.
constexpr std::uint16_t FloatToHalfBits(float value) noexcept {
  const std::uint32_t x = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const std::int32_t magnitude = static_cast<std::int32_t>(x & 0x7FFFFFFFu);
  // The cases are merged with all-ones masks rather than conditionals: a conditional would let
  // the compiler move the float arithmetic into a branch, and a loop with branches does not
  // vectorise.
  const std::int32_t isSmall = -static_cast<std::int32_t>(magnitude < 0x38800000);
  const std::int32_t isHuge = -static_cast<std::int32_t>(magnitude >= 0x47800000);
  const std::int32_t isNan = -static_cast<std::int32_t>(magnitude > 0x7F800000);
  // Below 2^-14 the half counts units of 2^-24: the product is exact, the conversion truncates.
  const float small = std::bit_cast<float>(magnitude & isSmall);
  const std::int32_t subnormal = static_cast<std::int32_t>(small * 16777216.0f);
  // Normal range: rebias the exponent (127 -> 15) and drop the 13 low mantissa bits.
  const std::int32_t normal = (magnitude - 0x38000000) >> 13;
  std::int32_t result = (subnormal & isSmall) | (normal & ~isSmall);
  result = (result & ~isHuge) | (0x7C00 & isHuge);
  result = (result & ~isNan) | ((0x7E00 | ((magnitude >> 13) & 0x3FF)) & isNan);
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(result) | sign);
}

// Widening is exact for every pattern; NaN payloads are kept.
constexpr float HalfBitsToFloat(std::uint16_t bits) noexcept {
  const std::uint32_t h = bits;
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t magnitude = h & 0x7FFFu;
  const std::uint32_t isSpecial =
      0u - static_cast<std::uint32_t>(magnitude >= 0x7C00u);  // infinity, NaN
  const std::uint32_t isSmall =
      0u - static_cast<std::uint32_t>(magnitude < 0x0400u);  // zero, subnormal
  const std::uint32_t shifted = magnitude << 13;
  std::uint32_t result = shifted + 0x38000000u;  // normal: rebias the exponent 15 -> 127
  result = (result & ~isSpecial) | ((shifted | 0x7F800000u) & isSpecial);
  const float subnormal =
      static_cast<float>(static_cast<std::int32_t>(magnitude & isSmall)) * 5.9604644775390625e-8f;
  result = (result & ~isSmall) | (std::bit_cast<std::uint32_t>(subnormal) & isSmall);
  return std::bit_cast<float>(result | sign);
}

}  // namespace detail

class half {
 public:
  // Zero, like the other arithmetic types when value-initialised.
  constexpr half() noexcept = default;

  // Narrowing toward zero (see detail::FloatToHalfBits). A double goes through float first.
  constexpr explicit half(float value) noexcept : bits_(detail::FloatToHalfBits(value)) {}

  // Exact widening.
  constexpr operator float() const noexcept { return detail::HalfBitsToFloat(bits_); }

  static constexpr half FromBits(std::uint16_t bits) noexcept {
    half h;
    h.bits_ = bits;
    return h;
  }
  constexpr std::uint16_t Bits() const noexcept { return bits_; }

 private:
  std::uint16_t bits_ = 0;
};

static_assert(sizeof(half) == 2);

}  // namespace half_float
