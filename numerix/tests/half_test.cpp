// half_float::half against an independent long-double model of binary16 and, where the processor
// has F16C, against its own conversions.

#include "half_model.h"

#include <quarn/math/half.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The F16C comparison is compiled only on x86; whether the processor has F16C is checked when the
// test runs.
#define NUMERIX_TEST_F16C 1
#endif

namespace {

using half_float::half;
using NumerixTest::ModelNarrow;
using NumerixTest::ModelValue;

// Floats that probe every half boundary (each half's value and its float neighbours), both signs,
// and a sweep over the whole float range.
std::vector<float> NarrowingProbes() {
  std::vector<float> probes;
  // h runs up to 0x7C00, so positive infinity is probed along with every finite half.
  for (std::uint32_t h = 0; h <= 0x7C00; ++h) {
    const float v = static_cast<float>(ModelValue(static_cast<std::uint16_t>(h)));
    for (float p :
         {v, std::nextafter(v, 0.0f), std::nextafter(v, std::numeric_limits<float>::infinity())}) {
      probes.push_back(p);
      probes.push_back(-p);
    }
  }
  // Stepping through all 2^32 bit patterns by 4093 gives about a million floats, including NaNs,
  // infinities and subnormals.
  for (std::uint64_t raw = 0; raw <= 0xFFFFFFFFull; raw += 4093)
    probes.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(raw)));
  for (float p :
       {65504.0f, 65519.0f, 65535.996f, 65536.0f, 1e30f, 1.0009f, 5.9604645e-8f, 5.96e-8f, 1e-45f})
    probes.push_back(p);
  return probes;
}

TEST(Half, WideningIsExactForAllPatterns) {
  for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits) {
    const auto h = half::FromBits(static_cast<std::uint16_t>(bits));
    // Widening goes through the implicit conversion to float.
    const float widened = h;
    const long double expected = ModelValue(static_cast<std::uint16_t>(bits));
    if (std::isnan(expected)) {
      ASSERT_TRUE(std::isnan(widened)) << bits;
      // Sign and payload survive.
      const std::uint32_t raw = std::bit_cast<std::uint32_t>(widened);
      ASSERT_EQ(raw >> 31, bits >> 15) << bits;
      // The 10 fraction bits of a half sit in float bits 13 to 22.
      ASSERT_EQ((raw >> 13) & 0x3FF, bits & 0x3FF) << bits;
    } else {
      // Comparing in long double makes the test exact, with no rounding on either side.
      ASSERT_EQ(static_cast<long double>(widened), expected) << bits;
      ASSERT_EQ(std::signbit(widened), (bits & 0x8000) != 0) << bits;
    }
  }
}

TEST(Half, NarrowingCutsTowardZero) {
  for (const float x : NarrowingProbes())
    ASSERT_EQ(half(x).Bits(), ModelNarrow(x)) << x << " bits " << std::bit_cast<std::uint32_t>(x);
}

TEST(Half, NarrowingExamples) {
  EXPECT_EQ(half(1.0009f).Bits(), 0x3C00);  // 1.0, although 1.0009765625 is nearer
  EXPECT_EQ(half(-1.0009f).Bits(), 0xBC00);
  EXPECT_EQ(half(65504.0f).Bits(), 0x7BFF);
  EXPECT_EQ(half(65535.0f).Bits(), 0x7BFF);
  EXPECT_EQ(half(65536.0f).Bits(), 0x7C00);
  EXPECT_EQ(half(-1e10f).Bits(), 0xFC00);
  EXPECT_EQ(half(std::numeric_limits<float>::infinity()).Bits(), 0x7C00);
  // Negative zero keeps its sign bit.
  EXPECT_EQ(half(-0.0f).Bits(), 0x8000);
  EXPECT_EQ(half(1e-8f).Bits(), 0x0000);    // below the smallest subnormal
  EXPECT_EQ(half(6.0e-8f).Bits(), 0x0001);  // smallest subnormal 2^-24 = 5.96e-8
  EXPECT_TRUE(std::isnan(static_cast<float>(half(std::numeric_limits<float>::quiet_NaN()))));
  // Only bit 0 of the payload is set, and narrowing drops it, yet the result must stay a NaN and
  // not become infinity.
  EXPECT_TRUE(
      std::isnan(static_cast<float>(half(std::bit_cast<float>(0x7F800001u)))));  // tiny payload
  // These conversions must also work in constant expressions.
  static_assert(half(2.5f).Bits() == 0x4100);
  static_assert(static_cast<float>(half::FromBits(0x3C00)) == 1.0f);
  static_assert(half().Bits() == 0);
}

#ifdef NUMERIX_TEST_F16C
__attribute__((target("f16c"))) std::uint16_t CpuNarrowTowardZero(float x) {
  // The hardware conversion is asked for rounding toward zero, to match the library's narrowing.
  return static_cast<std::uint16_t>(_cvtss_sh(x, _MM_FROUND_TO_ZERO));
}
__attribute__((target("f16c"))) float CpuWiden(std::uint16_t bits) {
  return _cvtsh_ss(bits);
}

TEST(Half, MatchesProcessorConversions) {
  if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C";
  for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits) {
    const float ours = half::FromBits(static_cast<std::uint16_t>(bits));
    const float cpu = CpuWiden(static_cast<std::uint16_t>(bits));
    // For NaNs only NaN-ness is compared, not the bits.
    if (std::isnan(cpu))
      ASSERT_TRUE(std::isnan(ours)) << bits;
    else
      ASSERT_EQ(std::bit_cast<std::uint32_t>(ours), std::bit_cast<std::uint32_t>(cpu)) << bits;
  }
  for (const float x : NarrowingProbes()) {
    const std::uint16_t cpu = CpuNarrowTowardZero(x);
    const std::uint16_t ours = half(x).Bits();
    // The one intended difference: round-toward-zero hardware saturates finite overflow to the
    // largest finite half; the library's type gives infinity from 2^16 up.
    if (std::isfinite(x) && std::fabs(x) >= 65536.0f) {
      ASSERT_EQ(cpu & 0x7FFF, 0x7BFF) << x;
      ASSERT_EQ(ours & 0x7FFF, 0x7C00) << x;
      ASSERT_EQ(cpu & 0x8000, ours & 0x8000) << x;
    } else {
      ASSERT_EQ(ours, cpu) << x << " bits " << std::bit_cast<std::uint32_t>(x);
    }
  }
}
#endif

}  // namespace
