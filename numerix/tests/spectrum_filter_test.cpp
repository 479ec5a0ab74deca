// Spectral filter masks, integration and differentiation factors, and one-cycle integration.

#include "test_support.h"

#include <quarn/math/spectrum_filter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Complex = std::complex<double>;
using Math::FilterType;
using Math::IntDiffType;
using NumerixTest::ExpectInvalidArgument;

// kG1 is 1/sqrt(2), the -3 dB gain that a Butterworth-order mask is expected to reach exactly at a
// corner frequency.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kG1 = 0.7071067811865475;

// Each row gives the filter type, the corners, the order, and a single frequency f where the mask
// is checked. An order of 0 selects the ideal brick-wall mask.
struct MaskCase {
  const char* name;
  FilterType type;
  double fc1;
  double fc2;
  int order;
  double f;
  double expected;
};

class Masks : public testing::TestWithParam<MaskCase> {};

TEST_P(Masks, ValueAtOneLine) {
  const MaskCase& c = GetParam();
  // Line 1 of a spectrum starting at 0 with spacing f.
  std::vector<double> mask;
  Math::SpectrumFilterCoeff(mask, 2, c.type, 0.0, c.f, c.fc1, c.fc2, c.order);
  EXPECT_NEAR(mask[1], c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Masks,
    testing::Values(
        MaskCase{"LowPassCorner", FilterType::LowPass, 100, 0, 2, 100, kG1},
        MaskCase{"LowPassBelowKnee", FilterType::LowPass, 100, 0, 2, 80, 1.0},
        MaskCase{"LowPassRollOff", FilterType::LowPass, 100, 0, 1, 400, kG1 * 100 / 400},
        MaskCase{"HighPassBelow", FilterType::HighPass, 10, 0, 1, 5, 5 * kG1 / 10},
        MaskCase{"HighPassCorner", FilterType::HighPass, 10, 0, 3, 10, kG1},
        MaskCase{"BandPassLowerCorner", FilterType::BandPass, 10, 100, 2, 10, kG1},
        MaskCase{"BandPassUpperCorner", FilterType::BandPass, 10, 100, 2, 100, kG1},
        MaskCase{"BandPassInside", FilterType::BandPass, 10, 100, 2, 40, 1.0},
        // The band-stop mask falls to about -3 dB at its corners and is 1 well outside.
        MaskCase{"BandStopLowerCorner", FilterType::BandStop, 10, 1000, 1, 10,
                 kG1 + 10 * kG1 / 1000},
        MaskCase{"BandStopUpperCorner", FilterType::BandStop, 10, 1000, 1, 1000,
                 kG1 + 10 * kG1 / 1000},
        MaskCase{"BandStopCentre", FilterType::BandStop, 10, 1000, 2, 100,
                 std::pow(10 * std::sqrt(kG1) / 100, 2) + std::pow(100 * std::sqrt(kG1) / 1000, 2)},
        MaskCase{"BandStopOutside", FilterType::BandStop, 10, 1000, 2, 5000, 1.0},
        MaskCase{"IdealLowPassCorner", FilterType::LowPass, 10, 0, 0, 10, 1.0},
        MaskCase{"IdealLowPassAbove", FilterType::LowPass, 10, 0, 0, 11, 0.0},
        MaskCase{"IdealHighPassBelow", FilterType::HighPass, 10, 0, 0, 9, 0.0},
        MaskCase{"IdealBandPassOutside", FilterType::BandPass, 10, 20, 0, 21, 0.0},
        MaskCase{"IdealBandStopCorner", FilterType::BandStop, 10, 20, 0, 10, 1.0},
        MaskCase{"IdealBandStopUpperCorner", FilterType::BandStop, 10, 20, 0, 20, 1.0},
        MaskCase{"IdealBandStopInside", FilterType::BandStop, 10, 20, 0, 15, 0.0}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// Lines run from 0 to 2000 Hz in 1 Hz steps around corners at 100 and 1000 Hz with order 4. The
// test checks that the summed corner terms stay within 0..1, reach below 0.1 inside the band, and
// give exactly 1 at both ends.
TEST(SpectrumFilter, BandStopNeverExceedsOneAndDipsBetweenItsCorners) {
  std::vector<double> mask;
  Math::SpectrumFilterCoeff(mask, 2001, FilterType::BandStop, 0.0, 1.0, 100, 1000, 4);
  double lowest = 1.0;
  for (double m : mask) {
    EXPECT_LE(m, 1.0);
    EXPECT_GE(m, 0.0);
    lowest = std::min(lowest, m);
  }
  EXPECT_LT(lowest, 0.1);
  EXPECT_EQ(mask[0], 1.0);
  EXPECT_EQ(mask[2000], 1.0);
}

TEST(SpectrumFilter, AppliesTheMaskOneAndTwoSided) {
  const std::vector<Complex> src(8, Complex(2, -2));
  std::vector<Complex> dst;
  Math::SpectrumDoubleSidedFilter(src, dst, FilterType::LowPass, 0.0, 1.0, 2.0, 0.0, 0);
  // Lines 0..4 at 0..4 Hz, the upper half mirrors: 0 1 2 3 4 3 2 1 Hz.
  const std::vector<double> expected{1, 1, 1, 0, 0, 0, 1, 1};
  for (unsigned int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], src[i] * expected[i]) << i;
  std::vector<double> real;
  // The one-sided form on 4 real lines (0..3 Hz) has no mirror: an ideal 2 Hz high-pass zeroes 0
  // and 1 Hz and keeps 2 and 3 Hz.
  Math::SpectrumFilter(std::vector<double>{1, 1, 1, 1}, real, FilterType::HighPass, 0.0, 1.0, 2.0,
                       0.0, 0);
  EXPECT_EQ(real, (std::vector<double>{0, 0, 1, 1}));
}

TEST(SpectrumFilter, Errors) {
  double mask[8];
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(nullptr, 8, FilterType::LowPass, 0, 1, 1, 0, 1); },
      "The dst pointer is null");
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(mask, 8, FilterType::LowPass, 0, 1, 1, 0, -1); },
      "The order is less than 0");
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(mask, 0, FilterType::LowPass, 0, 1, 1, 0, 1); },
      "The spectrum filter size is 0");
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(mask, 8, FilterType::LowPass, 0, 1, 0, 0, 1); },
      "The fc1 is less than or equal 0");
  // Band-stop needs both corners, so fc2 = 0 is refused even though fc1 is valid.
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(mask, 8, FilterType::BandStop, 0, 1, 1, 0, 1); },
      "The fc1 or fc2 is less than or equal 0");
  // With order 0 no corner check is made, so fc1 = 0 is accepted without an exception.
  Math::SpectrumFilterCoeff(mask, 8, FilterType::LowPass, 0, 1, 0, 0,
                            0);  // ideal masks take any corner
  ExpectInvalidArgument(
      [&] { Math::SpectrumDoubleSidedFilterCoeff(mask, 7, FilterType::LowPass, 0, 1, 1, 0, 1); },
      "The spectrum filter size is odd");
  std::vector<double> out;
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumDoubleSidedFilter(std::vector<double>(7), out, FilterType::LowPass, 0, 1, 1,
                                        0, 1);
      },
      "The spectrum filter size is odd");
  // An unknown type is refused instead of leaving the mask unwritten.
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilterCoeff(mask, 8, static_cast<FilterType>(4), 0, 1, 1, 2, 1); },
      "The filter type is invalid");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumFilter(std::vector<double>(4), out, static_cast<FilterType>(-1), 0, 1, 1, 2,
                             0);
      },
      "The filter type is invalid");
  // In the pointer form, a null source is reported with the same message as a null destination.
  ExpectInvalidArgument(
      [&] { Math::SpectrumFilter(nullptr, mask, 3, FilterType::LowPass, 0, 1, 1, 2, 0); },
      "The src or dst pointer is null");
}

TEST(SpectrumIntDiffCoeff, RealAndComplexFactors) {
  std::vector<double> real;
  // The real factor is 1 / (2 pi f) with 1 Hz spacing, except at 0 Hz, where the factor is 1
  // instead of dividing by zero.
  Math::SpectrumIntDiffCoeff(real, 3, IntDiffType::SingleIntegral, 0.0, 1.0);
  EXPECT_EQ(real[0], 1.0);
  EXPECT_NEAR(real[1], 1 / kTwoPi, 1e-16);
  EXPECT_NEAR(real[2], 1 / (2 * kTwoPi), 1e-16);
  std::vector<Complex> cplx;
  Math::SpectrumIntDiffCoeff(cplx, 3, IntDiffType::SingleIntegral, 0.0, 1.0);
  EXPECT_EQ(cplx[0], Complex(1, 0));
  EXPECT_NEAR(std::abs(cplx[1] - Complex(0, -1 / kTwoPi)), 0, 1e-16);

  struct Row {
    IntDiffType type;
    Complex expected;  // at f = 2 Hz, w = 4 pi
  };
  // Each row is (j w)^k for k from -3 to 3 at w = 4 pi. For example, the double integral is (j
  // w)^-2 = -1 / w^2 and the triple derivative is (j w)^3 = -j w^3.
  const double w = 2 * kTwoPi;
  for (const Row& r :
       {Row{IntDiffType::None, {1, 0}}, Row{IntDiffType::SingleIntegral, {0, -1 / w}},
        Row{IntDiffType::DoubleIntegral, {-1 / (w * w), 0}},
        Row{IntDiffType::TripleIntegral, {0, 1 / (w * w * w)}},
        Row{IntDiffType::SingleDerivative, {0, w}}, Row{IntDiffType::DoubleDerivative, {-w * w, 0}},
        Row{IntDiffType::TripleDerivative, {0, -w * w * w}}}) {
    const double freq[] = {2.0};
    Complex c;
    // The pointer form reads the frequency of each line from freq rather than from a start and a
    // spacing.
    Math::SpectrumIntDiffCoeff(&c, 1, r.type, freq);
    EXPECT_NEAR(std::abs(c - r.expected), 0, 1e-12 * std::abs(r.expected))
        << static_cast<int>(r.type);
    double magnitude = 0;
    // Start 2.0 with spacing 0 puts the single line at 2 Hz. The real forms return the magnitude
    // of the complex factor.
    Math::SpectrumIntDiffCoeff(&magnitude, 1, r.type, 2.0, 0.0);
    EXPECT_NEAR(magnitude, std::abs(r.expected), 1e-12 * std::abs(r.expected));
    float single = 0;
    Math::SpectrumIntDiffCoeff(&single, 1, r.type, 2.0f, 0.0f);
    EXPECT_NEAR(single, std::abs(r.expected), 1e-6 * std::abs(r.expected));
  }
}

TEST(SpectrumIntDiffCoeff, TwoSidedMirrorsConjugated) {
  std::vector<Complex> c;
  Math::SpectrumDoubleSideIntDiffCoeff(c, 8, IntDiffType::SingleDerivative, 0.0, 1.0);
  EXPECT_NEAR(std::abs(c[1] - Complex(0, kTwoPi)), 0, 1e-12);
  EXPECT_NEAR(std::abs(c[7] - Complex(0, -kTwoPi)), 0, 1e-12);
  EXPECT_NEAR(std::abs(c[4] - Complex(0, 4 * kTwoPi)), 0, 1e-12);
  std::vector<double> r;
  Math::SpectrumDoubleSideIntDiffCoeff(r, 8, IntDiffType::DoubleIntegral, 0.0, 1.0);
  // Real factors are magnitudes, so the mirrored line equals its partner exactly.
  EXPECT_EQ(r[7], r[1]);
  std::vector<double> odd(7, 3.0);
  // With an odd size, this vector form returns without an exception and leaves all 7 entries at
  // their old value of 3.
  Math::SpectrumDoubleSideIntDiffCoeff(odd, IntDiffType::SingleIntegral, 0.0, 1.0);
  EXPECT_EQ(odd, std::vector<double>(7, 3.0));
}

TEST(SpectrumIntDiff, AppliesFactorsAndChecksItsFrequencies) {
  const std::vector<Complex> src{{1, 0}, {1, 0}, {0, 1}};
  const std::vector<double> freq{0.0, 1.0, 2.0};
  std::vector<Complex> dst;
  // At 0 Hz the factor is 1, so dst[0] is unchanged. At 2 Hz the source value j times j 4 pi gives
  // -4 pi on the real axis.
  Math::SpectrumIntDiff(src, dst, IntDiffType::SingleDerivative, freq);
  EXPECT_EQ(dst[0], Complex(1, 0));
  EXPECT_NEAR(std::abs(dst[1] - Complex(0, kTwoPi)), 0, 1e-12);
  EXPECT_NEAR(std::abs(dst[2] - Complex(-2 * kTwoPi, 0)), 0, 1e-12);
  std::vector<double> real;
  Math::SpectrumIntDiff(std::vector<double>{5, 5, 5}, real, IntDiffType::SingleIntegral, 0.0, 1.0);
  EXPECT_NEAR(real[1], 5 / kTwoPi, 1e-14);

  // A frequency vector shorter than the data would be read past its end.
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiff(src, dst, IntDiffType::SingleIntegral, std::vector<double>{1}); },
      "The freq size is too small");
  // An empty freq vector is reported as a null pointer rather than as a size that is too small.
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiff(src, dst, IntDiffType::SingleIntegral, std::vector<double>{}); },
      "The freq pointer is null");
  std::vector<double> coeff(3);
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumIntDiffCoeff(coeff, IntDiffType::SingleIntegral, std::vector<double>{1});
      },
      "The freq size is too small");
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiffCoeff(coeff.data(), 3, IntDiffType::None, nullptr); },
      "The dst or freq pointer is null");
  // The in-place pointer form still checks freq before doing anything else.
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiff(real.data(), real.data(), 3, IntDiffType::None, nullptr); },
      "The freq pointer is null");
  // Unknown types are refused instead of leaving the factors unwritten.
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiffCoeff(coeff, 3, static_cast<IntDiffType>(4), 0.0, 1.0); },
      "The integration type is invalid");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumIntDiff(std::vector<double>{1}, real, static_cast<IntDiffType>(-4), 0.0, 1.0);
      },
      "The integration type is invalid");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumDoubleSideIntDiffCoeff(coeff.data(), 2, static_cast<IntDiffType>(9), 0.0,
                                             1.0);
      },
      "The integration type is invalid");
}

// The 64 samples hold exactly one cosine cycle at 1 Hz, so all non-DC energy sits on a single
// line. The integral, sin / (2 pi), and the derivative, -2 pi sin, then match to 1e-12. The DC of
// 3 passes through unchanged because its factor is 1.
TEST(CycleWaveformIntDiff, IntegratesAndDifferentiatesACosine) {
  const unsigned int n = 64;
  std::vector<double> x(n);
  for (unsigned int i = 0; i < n; ++i)
    x[i] = 3.0 + std::cos(kTwoPi * i / n);  // one cycle at 1 Hz over a DC of 3
  std::vector<double> integral, derivative;
  Math::CycleWaveformIntDiff(x, integral, IntDiffType::SingleIntegral, 0.0, 1.0);
  Math::CycleWaveformIntDiff(x, derivative, IntDiffType::SingleDerivative, 0.0, 1.0);
  for (unsigned int i = 0; i < n; ++i) {
    const double s = std::sin(kTwoPi * i / n);
    EXPECT_NEAR(integral[i], 3.0 + s / kTwoPi, 1e-12) << i;
    EXPECT_NEAR(derivative[i], 3.0 - kTwoPi * s, 1e-12) << i;
  }
  ExpectInvalidArgument(
      [] { Math::CycleWaveformIntDiff(nullptr, nullptr, 4, IntDiffType::None, 0, 1); },
      "The src or dst pointer is null");
}

}  // namespace

namespace {

// With 2.5 Hz spacing, line i lies at 2.5 i Hz, so the float results are compared with the double
// ones to a relative 1e-6.
TEST(SpectrumIntDiffCoeff, SinglePrecisionVectorFormsMatchTheDoubleOnes) {
  std::vector<float> single;
  std::vector<std::complex<float>> singleComplex;
  std::vector<double> reference;
  Math::SpectrumIntDiffCoeff(single, 4, IntDiffType::DoubleDerivative, 0.0f, 2.5f);
  Math::SpectrumIntDiffCoeff(singleComplex, 4, IntDiffType::SingleIntegral, 0.0f, 2.5f);
  Math::SpectrumIntDiffCoeff(reference, 4, IntDiffType::DoubleDerivative, 0.0, 2.5);
  for (unsigned int i = 0; i < 4; ++i) EXPECT_NEAR(single[i], reference[i], 1e-6 * reference[i]);
  EXPECT_NEAR(singleComplex[1].imag(), -1 / (kTwoPi * 2.5), 1e-7);
  std::vector<float> fromFreq(2);
  Math::SpectrumIntDiffCoeff(fromFreq, IntDiffType::DoubleDerivative,
                             std::vector<double>{2.5, 5.0});
  EXPECT_EQ(fromFreq[0], single[1]);
  // The destination holds 2 entries, but only 1 frequency is given.
  ExpectInvalidArgument(
      [&] { Math::SpectrumIntDiffCoeff(fromFreq, IntDiffType::None, std::vector<double>{1.0}); },
      "The freq size is too small");
}

}  // namespace
