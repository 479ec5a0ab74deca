// Degree normalisation, degree and radian conversion, IEEE 754 split and unite, phase unwrap.

#include "test_support.h"

#include <quarn/math/angles.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::Buffer;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;

namespace {

// ---- contract ----------------------------------------------------------------------------------

template <class T>
void CheckSrcDstContract(void (*f)(const T*, T*, unsigned int)) {
  SCOPED_TRACE(typeid(T).name());
  EXPECT_NO_THROW(f(nullptr, nullptr, 0));
  T src[2] = {1, 2};
  T dst[2] = {};
  ExpectInvalidArgument([&] { f(nullptr, dst, 2); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(src, nullptr, 2); }, kSrcDstNull);
  EXPECT_EQ(dst[0], T(0));
}

TEST(AnglesContract, ElementWiseForms) {
  CheckSrcDstContract<float>(&Math::NormalizeDegree);
  CheckSrcDstContract<double>(&Math::NormalizeDegree);
  CheckSrcDstContract<float>(&Math::DegreeToRadian);
  CheckSrcDstContract<double>(&Math::DegreeToRadian);
  CheckSrcDstContract<float>(&Math::RadianToDegree);
  CheckSrcDstContract<double>(&Math::RadianToDegree);
  CheckSrcDstContract<float>(
      [](const float* s, float* d, unsigned n) { Math::Unwrap(s, d, n, 0.5f); });
  CheckSrcDstContract<double>(
      [](const double* s, double* d, unsigned n) { Math::Unwrap(s, d, n, 0.5); });
}

// Split and unite check every pointer, also for a length of 0.
TEST(AnglesContract, SplitAndUniteCheckPointersWhateverTheLength) {
  float f = 1;
  double d = 1;
  unsigned char sign = 0;
  unsigned char exponent8 = 0;
  unsigned short exponent11 = 0;
  unsigned int mantissa23 = 0;
  std::uint64_t mantissa52 = 0;
  for (const unsigned int len : {0u, 1u}) {
    ExpectInvalidArgument([&] { Math::SplitReal32(nullptr, &sign, &exponent8, &mantissa23, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::SplitReal32(&f, nullptr, &exponent8, &mantissa23, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::SplitReal32(&f, &sign, nullptr, &mantissa23, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::SplitReal32(&f, &sign, &exponent8, nullptr, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::SplitReal64(nullptr, &sign, &exponent11, &mantissa52, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::SplitReal64(&d, &sign, &exponent11, nullptr, len); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::UniteReal32(nullptr, &exponent8, &mantissa23, len, &f); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::UniteReal32(&sign, &exponent8, nullptr, len, &f); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::UniteReal32(&sign, &exponent8, &mantissa23, len, nullptr); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::UniteReal64(&sign, nullptr, &mantissa52, len, &d); },
                          kSrcDstNull);
    ExpectInvalidArgument([&] { Math::UniteReal64(&sign, &exponent11, &mantissa52, len, nullptr); },
                          kSrcDstNull);
  }
  EXPECT_NO_THROW(Math::SplitReal32(&f, &sign, &exponent8, &mantissa23, 0));
  EXPECT_NO_THROW(Math::UniteReal64(&sign, &exponent11, &mantissa52, 0, &d));
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, 1.0);
}

// ---- degrees and radians
// -------------------------------------------------------------------------

TEST(NormalizeDegree, Examples) {
  std::vector<double> dst;
  Math::NormalizeDegree(std::vector<double>{-90, 0, 370, 720, -360, 359.5, -450}, dst);
  EXPECT_EQ(dst, (std::vector<double>{270, 0, 10, 0, 0, 359.5, -90}));
  std::vector<float> fdst;
  Math::NormalizeDegree(std::vector<float>{-90, 0, 370, 720, -360, -450}, fdst);
  EXPECT_EQ(fdst, (std::vector<float>{270, 0, 10, 0, 0, -90}));
}

// float: src + 360 is rounded to float before the remainder; in place works.
TEST(NormalizeDegree, FloatRoundsTheSumFirstAndWorksInPlace) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> dist(-359.0f, 5000.0f);
  std::vector<float> v(257);
  for (float& e : v) e = dist(gen);
  std::vector<float> expected(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    expected[i] = static_cast<float>(std::fmod(static_cast<double>(v[i] + 360.0f), 360.0));
  Math::NormalizeDegree(v, v);
  EXPECT_EQ(v, expected);
  for (const float e : v) {
    EXPECT_GE(e, 0.0f);
    EXPECT_LT(e, 360.0f);
  }
}

TEST(DegreeRadian, FactorsAndRoundTrip) {
  std::vector<double> rad;
  Math::DegreeToRadian(std::vector<double>{180, 90, -45, 0}, rad);
  EXPECT_EQ(rad, (std::vector<double>{3.141592653589793, 90 * 0.017453292519943295,
                                      -45 * 0.017453292519943295, 0}));
  std::vector<double> deg;
  Math::RadianToDegree(rad, deg);
  EXPECT_NEAR(deg[0], 180.0, 1e-12);
  EXPECT_EQ(deg[0], 3.141592653589793 * 57.29577951308232);

  std::vector<float> frad;
  Math::DegreeToRadian(std::vector<float>{180, 1}, frad);
  EXPECT_EQ(frad[0], 180.0f * 0.0174532924f);
  EXPECT_EQ(frad[1], 0.0174532924f);
  std::vector<float> fdeg;
  Math::RadianToDegree(std::vector<float>{1}, fdeg);
  EXPECT_EQ(fdeg[0], 57.2957802f);

  // Pointer form over many lengths and an unaligned start, in place.
  for (const std::size_t n : NumerixTest::TestSizes()) {
    Buffer<double> buf(n, 1, -7.0);
    for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<double>(i) - 3.5;
    Math::DegreeToRadian(buf.data(), buf.data(), static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(buf[i], (static_cast<double>(i) - 3.5) * 0.017453292519943295) << n;
    ASSERT_TRUE(buf.GuardsIntact());
  }
}

// ---- IEEE 754 split and unite
// --------------------------------------------------------------------

TEST(SplitReal, Examples) {
  const float f = -1.5f;
  unsigned char sign = 9;
  unsigned char exponent8 = 0;
  unsigned int mantissa23 = 0;
  Math::SplitReal32(&f, &sign, &exponent8, &mantissa23, 1);
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(exponent8, 127);
  EXPECT_EQ(mantissa23, 0x400000u);
  float back = 0;
  Math::UniteReal32(&sign, &exponent8, &mantissa23, 1, &back);
  EXPECT_EQ(back, -1.5f);

  const double d[2] = {1.0, -0.0};
  unsigned char signs[2];
  unsigned short exponents[2];
  std::uint64_t mantissas[2];
  Math::SplitReal64(d, signs, exponents, mantissas, 2);
  EXPECT_EQ(signs[0], 0);
  EXPECT_EQ(exponents[0], 1023);
  EXPECT_EQ(mantissas[0], 0u);
  EXPECT_EQ(signs[1], 1);
  EXPECT_EQ(exponents[1], 0);
  EXPECT_EQ(mantissas[1], 0u);
}

// Every pattern, specials included, survives split and unite bit for bit.
template <class T, class E, class M>
void CheckRoundTrip(void (*split)(const T*, unsigned char*, E*, M*, unsigned int),
                    void (*unite)(unsigned char*, E*, M*, unsigned int, T*)) {
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  std::vector<T> src = {T(0),
                        -T(0),
                        std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity(),
                        std::numeric_limits<T>::quiet_NaN(),
                        std::bit_cast<T>(~Bits{0}),  // a negative NaN with every payload bit set
                        std::numeric_limits<T>::denorm_min(),
                        -std::numeric_limits<T>::min(),
                        std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::lowest()};
  std::mt19937_64 gen(5);
  for (int i = 0; i < 200; ++i) src.push_back(std::bit_cast<T>(static_cast<Bits>(gen())));
  const auto n = static_cast<unsigned>(src.size());
  std::vector<unsigned char> sign(n);
  std::vector<E> exponent(n);
  std::vector<M> mantissa(n);
  split(src.data(), sign.data(), exponent.data(), mantissa.data(), n);
  Buffer<T> back(n, 1, T(3));
  unite(sign.data(), exponent.data(), mantissa.data(), n, back.data());
  ASSERT_TRUE(back.GuardsIntact());
  for (unsigned i = 0; i < n; ++i) {
    ASSERT_EQ(std::bit_cast<Bits>(back[i]), std::bit_cast<Bits>(src[i])) << i;
    ASSERT_LE(sign[i], 1);
  }
}

TEST(SplitReal, RoundTripIsBitExact) {
  CheckRoundTrip<float, unsigned char, unsigned int>(&Math::SplitReal32, &Math::UniteReal32);
  CheckRoundTrip<double, unsigned short, std::uint64_t>(&Math::SplitReal64, &Math::UniteReal64);
}

// Out-of-range fields are cut to their width and never spill into the neighbouring field.
TEST(UniteReal, MasksEachFieldToItsWidth) {
  unsigned char sign = 0xFE;  // lowest bit 0: positive
  unsigned char exponent8 = 127;
  unsigned int mantissa23 = 0xFF800000u;  // bits above the 23 fraction bits only
  float f = 0;
  Math::UniteReal32(&sign, &exponent8, &mantissa23, 1, &f);
  EXPECT_EQ(f, 1.0f);
  sign = 3;  // lowest bit 1
  mantissa23 = 0x400000u;
  Math::UniteReal32(&sign, &exponent8, &mantissa23, 1, &f);
  EXPECT_EQ(f, -1.5f);

  unsigned short exponent11 = 0xF800 | 1023;  // bits above the 11 exponent bits
  std::uint64_t mantissa52 = 0xFFF0000000000000ull | 0x8000000000000ull;
  unsigned char sign64 = 2;
  double d = 0;
  Math::UniteReal64(&sign64, &exponent11, &mantissa52, 1, &d);
  EXPECT_EQ(d, 1.5);
}

// ---- phase unwrap
// --------------------------------------------------------------------------------

TEST(Unwrap, Examples) {
  std::vector<double> dst;
  Math::Unwrap(std::vector<double>{3.0, -3.0, 3.0}, dst);
  EXPECT_EQ(dst, (std::vector<double>{3.0, 3.2831853071795862, 3.0}));
  Math::Unwrap(std::vector<double>{0, 4}, dst);
  EXPECT_EQ(dst, (std::vector<double>{0, 4 - 6.283185307179586}));
  // One step of 2 pi per jump, however large the jump.
  Math::Unwrap(std::vector<double>{0, 7}, dst);
  EXPECT_EQ(dst, (std::vector<double>{0, 7 - 6.283185307179586}));
  Math::Unwrap(std::vector<double>{}, dst);
  EXPECT_TRUE(dst.empty());

  std::vector<float> fdst;
  Math::Unwrap(std::vector<float>{3.0f, -3.0f, 3.0f}, fdst);
  EXPECT_EQ(fdst, (std::vector<float>{3.0f, -3.0f + 6.2831855f, 3.0f}));
}

// The tolerance takes no part; the pointer and vector forms agree; in place works.
TEST(Unwrap, ToleranceIgnoredAndInPlace) {
  std::vector<double> phase(300);
  for (std::size_t i = 0; i < phase.size(); ++i)
    phase[i] = std::remainder(0.37 * static_cast<double>(i) * static_cast<double>(i % 7),
                              2 * std::numbers::pi);
  std::vector<double> viaVector;
  Math::Unwrap(phase, viaVector);
  for (const double tolerance : {0.0, 0.1, 1.0, 100.0, -5.0}) {
    std::vector<double> out(phase.size());
    Math::Unwrap(phase.data(), out.data(), static_cast<unsigned>(phase.size()), tolerance);
    EXPECT_EQ(out, viaVector) << tolerance;
  }
  std::vector<double> inPlace = phase;
  Math::Unwrap(inPlace, inPlace);
  EXPECT_EQ(inPlace, viaVector);
}

// A steadily rising phase, wrapped into (-pi, pi], unwraps back to the ramp.
TEST(Unwrap, RestoresAWrappedRamp) {
  std::vector<double> ramp(1000);
  std::vector<double> wrapped(ramp.size());
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = 0.9 * static_cast<double>(i);
    wrapped[i] = std::remainder(ramp[i], 2 * std::numbers::pi);
  }
  std::vector<double> out;
  Math::Unwrap(wrapped, out);
  for (std::size_t i = 0; i < ramp.size(); ++i) ASSERT_NEAR(out[i], ramp[i], 1e-9) << i;
}

}  // namespace
