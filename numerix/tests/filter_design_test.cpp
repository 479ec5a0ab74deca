// Butterworth, IIRCoeff, Chebyshev1, IntDiffCoeff and WindowFilter: argument checks, coefficient
// counts and the gains the designs promise, measured on the frequency response of the result.
// Coefficient-by-coefficient comparisons with Octave are in peer_matlab/.

#include "test_support.h"

#include <quarn/math/filter_design.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Math::FilterType;
using Math::IIRFilterType;
using Math::IntDiffType;
using Math::WindowType;
using NumerixTest::ExpectInvalidArgument;
using NumerixTest::ExpectStatus;

constexpr double kPi = std::numbers::pi;
// The texts the library's argument checks are expected to carry, shared by the tests below.
constexpr char kFsZero[] = "The fs is equal 0";
constexpr char kOrder[] = "The order is less 1 or more than 12";
constexpr char kSize[] = "The size is too small";
constexpr char kCorner[] = "The fc1 or fc2 must be less fs / 2";
// The status codes passed to ExpectStatus for refusals that come back as a status rather than as
// an argument text.
constexpr int kStsSizeErr = -2;
constexpr int kStsRangeErr = -10;
constexpr int kStsBadArgErr = -1;

// |H| at f Hz of an IIR array (b then a, equal halves) or of FIR taps (a = [1]).
double Gain(const std::vector<double>& coeffs, double f, double fs, bool fir = false) {
  // w = 2*pi*f/fs maps f onto the unit circle. For example, f = 100 and fs = 1000 give w = 0.2*pi,
  // and f = fs/2 gives w = pi, where the powers of z alternate between +1 and -1.
  const double w = 2.0 * kPi * f / fs;
  // An IIR array splits into b = coeffs[0..m) and a = coeffs[m..2m); FIR taps are all b.
  const std::size_t m = fir ? coeffs.size() : coeffs.size() / 2;
  // In the FIR case a starts at 1 and the loop never adds to it, so the result is |B| alone.
  std::complex<double> b = 0.0, a = fir ? 1.0 : 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    // z is e^{-jwk}, the term that multiplies coefficient k in both polynomials.
    const std::complex<double> z = std::exp(std::complex<double>(0.0, -w * static_cast<double>(k)));
    b += coeffs[k] * z;
    if (!fir) a += coeffs[m + k] * z;
  }
  return std::abs(b / a);
}

TEST(Butterworth, LowPassOfOrderTwo) {
  // Six entries for order 2: b0..b2 then a0..a2. Filling with NaN first makes any entry the call
  // leaves unwritten fail the checks below.
  std::vector<double> c(6, NumerixTest::kNaN);
  Math::Butterworth(c.data(), 6, 1000.0, 100.0, 0.0, 2, FilterType::LowPass);
  EXPECT_DOUBLE_EQ(c[3], 1.0);
  // sum(b) / sum(a) is the gain at z = 1, that is at DC, and it is 1 for a low-pass.
  EXPECT_NEAR((c[0] + c[1] + c[2]) / (c[3] + c[4] + c[5]), 1.0, 1e-12);
  // At the 100 Hz corner a Butterworth gain is 1/sqrt(2), the -3 dB point.
  EXPECT_NEAR(Gain(c, 100.0, 1000.0), std::sqrt(0.5), 1e-12);
}

TEST(Butterworth, Checks) {
  std::vector<double> c(10);
  ExpectInvalidArgument(
      [&] { Math::Butterworth(nullptr, 10, 1000, 100, 200, 2, FilterType::BandPass); },
      "The dst pointer is null");
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 10, 0, 100, 200, 2, FilterType::BandPass); }, kFsZero);
  // A band-pass of order 2 needs 2*(2*2+1) = 10 entries, so a size of 9 is refused.
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 9, 1000, 100, 200, 2, FilterType::BandPass); }, kSize);
  // 600 Hz is above fs/2 = 500 whether it is given as fc1 or as fc2.
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 10, 1000, 600, 0, 2, FilterType::LowPass); }, kCorner);
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 10, 1000, 100, 600, 2, FilterType::LowPass); }, kCorner);
  for (int order : {0, -1, 13}) {
    ExpectInvalidArgument(
        [&] { Math::Butterworth(c.data(), 10, 1000, 100, 0, order, FilterType::LowPass); }, kOrder);
    // The vector form makes the same order check as the pointer form.
    ExpectInvalidArgument([&] { Math::Butterworth(c, 1000, 100, 0, order, FilterType::LowPass); },
                          kOrder);
  }
  // A corner of exactly 500 Hz, which is fs/2, is refused with the (0,1) interval text rather than
  // the corner text that 600 Hz gets.
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 10, 1000, 500, 0, 2, FilterType::LowPass); },
      "The cutoff frequencies must be within the interval of (0,1)");
  // A FilterType value outside the enum is refused with the Wn text.
  ExpectInvalidArgument(
      [&] { Math::Butterworth(c.data(), 10, 1000, 100, 0, 2, static_cast<FilterType>(7)); },
      "Wn must be a one or two element vector");
  // No corner at all is refused, not answered with zeros.
  ExpectInvalidArgument([&] { Math::Butterworth(c, 1000, 0, 0, 2, FilterType::LowPass); },
                        "The cutoff frequencies must be within the interval of (0,1)");
}

TEST(Butterworth, VectorFormTakesTheSecondCornerWhenTheFirstIsMissing) {
  std::vector<double> viaFc2, viaFc1;
  // With fc1 = 0 the vector form uses fc2 as the corner, so both calls give the same coefficients.
  // A high-pass of order 3 has 2*(3+1) = 8 entries.
  Math::Butterworth(viaFc2, 1000.0, 0.0, 100.0, 3, FilterType::HighPass);
  Math::Butterworth(viaFc1, 1000.0, 100.0, 0.0, 3, FilterType::HighPass);
  ASSERT_EQ(viaFc2.size(), 8u);
  EXPECT_EQ(viaFc2, viaFc1);
  std::vector<double> band;
  Math::Butterworth(band, 1000.0, 100.0, 200.0, 2, FilterType::BandPass);
  // A band-pass of order 2 has twice the order: 2*(2*2+1) = 10 entries.
  EXPECT_EQ(band.size(), 10u);
}

TEST(Butterworth, GainsOfTheFourTypes) {
  const double fs = 1000.0;
  // For every order from 1 to 12, the pass-band points (DC for low-pass, 500 Hz = fs/2 for
  // high-pass) must give 1 and each corner must give 1/sqrt(2).
  for (int order = 1; order <= 12; ++order) {
    SCOPED_TRACE(order);
    std::vector<double> low, high, pass, stop;
    Math::Butterworth(low, fs, 100, 0, order, FilterType::LowPass);
    Math::Butterworth(high, fs, 100, 0, order, FilterType::HighPass);
    Math::Butterworth(pass, fs, 100, 200, order, FilterType::BandPass);
    Math::Butterworth(stop, fs, 100, 200, order, FilterType::BandStop);
    EXPECT_NEAR(Gain(low, 0, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(low, 100, fs), std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(Gain(high, 500, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(high, 100, fs), std::sqrt(0.5), 1e-7);
    // Band designs have twice the order: the roots of a degree-24 polynomial are good to ~1e-6.
    EXPECT_NEAR(Gain(pass, 100, fs), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(Gain(pass, 200, fs), std::sqrt(0.5), 1e-5);
    // The band-stop passes both ends of the spectrum, DC and fs/2.
    EXPECT_NEAR(Gain(stop, 0, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(stop, 500, fs), 1.0, 1e-9);
  }
}

TEST(IIRCoeff, ChecksAndCounts) {
  // The 7s make the silent return for an unknown type visible as an array left unchanged.
  std::vector<double> c(14, 7.0);
  ExpectInvalidArgument(
      [&] { Math::IIRCoeff(nullptr, 14, 1000, 100, 0, 1, 2, FilterType::LowPass, {}); },
      "The dst pointer is null");
  ExpectInvalidArgument(
      [&] { Math::IIRCoeff(c.data(), 14, 0, 100, 0, 1, 2, FilterType::LowPass, {}); }, kFsZero);
  ExpectInvalidArgument(
      [&] { Math::IIRCoeff(c.data(), 14, 1000, 100, 0, 1, 13, FilterType::LowPass, {}); }, kOrder);
  ExpectInvalidArgument([&] { Math::IIRCoeff(c, 1000, 100, 0, 1, 0, FilterType::LowPass, {}); },
                        kOrder);
  // A band-pass of order 3 needs 2*(2*3+1) = 14 entries; 13 is refused.
  ExpectInvalidArgument(
      [&] { Math::IIRCoeff(c.data(), 13, 1000, 100, 200, 1, 3, FilterType::BandPass, {}); }, kSize);
  // An unknown filter type writes nothing.
  Math::IIRCoeff(c.data(), 14, 1000, 100, 200, 1, 3, static_cast<FilterType>(7), {});
  EXPECT_EQ(c, std::vector<double>(14, 7.0));

  std::vector<double> band;
  Math::IIRCoeff(band, 1000, 100, 200, 1, 3, FilterType::BandPass, IIRFilterType::Butterworth);
  EXPECT_EQ(band.size(), 14u);
  // Corners outside (0, fs / 2) and a Chebyshev ripple of 0 are the generator's refusals.
  ExpectStatus([&] { Math::IIRCoeff(c, 1000, 500, 0, 1, 2, FilterType::LowPass, {}); },
               kStsRangeErr);
  ExpectStatus([&] { Math::IIRCoeff(c, 1000, -5, 0, 1, 2, FilterType::HighPass, {}); },
               kStsRangeErr);
  // A ripple of 0 dB is refused with kStsBadArgErr.
  ExpectStatus([&] { Math::Chebyshev1(c, 1000, 100, 0, 0.0, 2, FilterType::LowPass); },
               kStsBadArgErr);
}

TEST(IIRCoeff, GainsOfBothPrototypes) {
  const double fs = 1000.0;
  for (int order = 1; order <= 8; ++order) {
    SCOPED_TRACE(order);
    std::vector<double> low, high, pass, stop, chebLow, chebHigh;
    Math::IIRCoeff(low, fs, 100, 0, 0, order, FilterType::LowPass, IIRFilterType::Butterworth);
    Math::IIRCoeff(high, fs, 100, 0, 0, order, FilterType::HighPass, IIRFilterType::Butterworth);
    Math::IIRCoeff(pass, fs, 100, 200, 0, order, FilterType::BandPass, IIRFilterType::Butterworth);
    // The stop band spans 50 to 300 Hz, so 150 Hz lies well inside it.
    Math::IIRCoeff(stop, fs, 50, 300, 0, order, FilterType::BandStop, IIRFilterType::Butterworth);
    Math::Chebyshev1(chebLow, fs, 100, 0, 1.0, order, FilterType::LowPass);
    Math::Chebyshev1(chebHigh, fs, 100, 0, 1.0, order, FilterType::HighPass);
    EXPECT_NEAR(Gain(low, 0, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(low, 100, fs), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(Gain(high, 500, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(high, 100, fs), std::sqrt(0.5), 1e-9);
    EXPECT_LT(Gain(pass, 0, fs), 1e-6);
    EXPECT_LT(Gain(pass, 500, fs), 1e-6);
    EXPECT_NEAR(Gain(stop, 0, fs), 1.0, 1e-9);
    EXPECT_NEAR(Gain(stop, 500, fs), 1.0, 1e-9);
    // A first-order band-stop falls off slowly, so its bound at 150 Hz is looser.
    EXPECT_LT(Gain(stop, 150, fs), order == 1 ? 0.6 : 0.3);
    // Chebyshev type I: the edge is where the gain has fallen by the ripple (1 dB).
    const double edge = std::pow(10.0, -1.0 / 20.0);
    EXPECT_NEAR(Gain(chebLow, 100, fs), edge, 1e-9);
    EXPECT_NEAR(Gain(chebHigh, 100, fs), edge, 1e-9);
    EXPECT_NEAR(Gain(chebLow, 0, fs), order % 2 == 0 ? edge : 1.0, 1e-9);
    EXPECT_NEAR(Gain(chebHigh, 500, fs), order % 2 == 0 ? edge : 1.0, 1e-9);
  }
}

TEST(IntDiffCoeff, OrdersAndSizes) {
  const std::vector<std::pair<IntDiffType, int>> orders = {
      {IntDiffType::SingleIntegral, 1},   {IntDiffType::DoubleIntegral, 2},
      {IntDiffType::SingleDerivative, 1}, {IntDiffType::DoubleDerivative, 2},
      {IntDiffType::TripleIntegral, 0},   {IntDiffType::None, 0},
  };
  // Each type gives 2*order+2 coefficients, b and a of order+1 each. TripleIntegral and None have
  // order 0, so they give 2.
  for (const auto& [type, order] : orders) {
    EXPECT_EQ(Math::IntDiffCoeffOrder(type), order);
    std::vector<double> c;
    Math::IntDiffCoeff(c, type, 1000.0);
    EXPECT_EQ(c.size(), static_cast<std::size_t>(2 * order + 2));
  }
  std::vector<double> c(2, 5.0);
  // TripleIntegral through the pointer form leaves the 5s untouched.
  Math::IntDiffCoeff(c.data(), 2, IntDiffType::TripleIntegral, 1000.0);
  EXPECT_EQ(c, std::vector<double>(2, 5.0));
  // SingleIntegral needs 2*1+2 = 4 entries, so 3 is refused.
  ExpectInvalidArgument(
      [&] { Math::IntDiffCoeff(c.data(), 3, IntDiffType::SingleIntegral, 1000.0); },
      "The dst size is too small");
  ExpectInvalidArgument(
      [&] { Math::IntDiffCoeff(nullptr, 4, IntDiffType::SingleIntegral, 1000.0); },
      "The dst pointer is null");
  ExpectInvalidArgument([&] { Math::IntDiffCoeff(c, IntDiffType::SingleDerivative, 0.0); },
                        kFsZero);
}

TEST(IntDiffCoeff, SingleIntegralAndItsReciprocal) {
  const double fs = 1000.0;
  std::vector<double> integral, derivative;
  Math::IntDiffCoeff(integral, IntDiffType::SingleIntegral, fs);
  Math::IntDiffCoeff(derivative, IntDiffType::SingleDerivative, fs);
  // The single integral is b = [1/fs, 0], a = [1, -e^{-1/fs}]; at fs = 1000 the pole is
  // e^{-0.001}, about 0.9990.
  const double pole = std::exp(-1.0 / fs);
  const std::vector<double> expected = {1.0 / fs, 0.0, 1.0, -pole};
  ASSERT_EQ(integral.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(integral[i], expected[i], 1e-15) << i;
  // The derivative is the integral with b and a swapped, that is its reciprocal.
  EXPECT_EQ(derivative, (std::vector<double>{integral[2], integral[3], integral[0], integral[1]}));

  std::vector<double> twice;
  Math::IntDiffCoeff(twice, IntDiffType::DoubleDerivative, fs);
  // At fs = 1000, root = sqrt(2)*pi*100 is about 444.3, and twice[3] must equal 1/root^2.
  const double root = std::sqrt(2.0) * kPi * 0.1 * fs;
  EXPECT_DOUBLE_EQ(twice[3], 1.0 / (root * root));
  EXPECT_DOUBLE_EQ(twice[0], 1.0);
}

TEST(WindowFilter, HannLowPassIsSymmetricWithUnitDcGain) {
  std::vector<double> taps;
  Math::WindowFilter(taps, 1000.0, 100.0, 0.0, 31, WindowType::Hann, FilterType::LowPass);
  ASSERT_EQ(taps.size(), 31u);
  double sum = 0.0;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // A linear-phase filter has symmetric taps, so taps[i] == taps[30-i], and the taps sum to the
    // DC gain of 1.
    EXPECT_DOUBLE_EQ(taps[i], taps[30 - i]);
    sum += taps[i];
  }
  EXPECT_NEAR(sum, 1.0, 1e-14);
}

TEST(WindowFilter, NormalisationOfEachType) {
  const double fs = 1000.0;
  const std::vector<WindowType> windows = {WindowType::Rectangle, WindowType::Hamming,
                                           WindowType::Hann,      WindowType::Triangle,
                                           WindowType::Blackman,  WindowType::Kaiser};
  // For each window with 41 taps, every type must have gain 1 in its pass band: DC for low-pass
  // and band-stop, fs/2 for high-pass, and 200 Hz, the middle of 100 to 300 Hz, for band-pass.
  for (WindowType window : windows) {
    SCOPED_TRACE(static_cast<int>(window));
    std::vector<double> low, high, pass, stop;
    Math::WindowFilter(low, fs, 100, 0, 41, window, FilterType::LowPass);
    Math::WindowFilter(high, fs, 100, 0, 41, window, FilterType::HighPass);
    Math::WindowFilter(pass, fs, 100, 300, 41, window, FilterType::BandPass);
    Math::WindowFilter(stop, fs, 100, 300, 41, window, FilterType::BandStop);
    EXPECT_NEAR(Gain(low, 0, fs, true), 1.0, 1e-12);
    EXPECT_NEAR(Gain(high, 500, fs, true), 1.0, 1e-12);
    EXPECT_NEAR(Gain(pass, 200, fs, true), 1.0, 1e-12);
    EXPECT_NEAR(Gain(stop, 0, fs, true), 1.0, 1e-12);
  }
  // Every type other than the four generator windows is the rectangle.
  std::vector<double> rectangle, kaiser;
  Math::WindowFilter(rectangle, fs, 100, 0, 21, WindowType::Rectangle, FilterType::LowPass);
  Math::WindowFilter(kaiser, fs, 100, 0, 21, WindowType::Kaiser, FilterType::LowPass);
  // Kaiser gives exactly the rectangle's taps.
  EXPECT_EQ(rectangle, kaiser);
}

TEST(WindowFilter, Checks) {
  std::vector<double> taps(31, 3.0);
  ExpectInvalidArgument(
      [&] {
        // A 30-entry destination cannot hold 31 taps.
        Math::WindowFilter(taps.data(), 30, 1000, 100, 0, 31, WindowType::Hann,
                           FilterType::LowPass);
      },
      kSize);
  ExpectInvalidArgument(
      [&] {
        Math::WindowFilter(taps.data(), 31, 0, 100, 0, 31, WindowType::Hann, FilterType::LowPass);
      },
      kFsZero);
  // A length of 4 taps is refused by status, not by an argument text.
  ExpectStatus(
      [&] { Math::WindowFilter(taps, 1000, 100, 0, 4, WindowType::Hann, FilterType::LowPass); },
      kStsSizeErr);
  ExpectStatus(
      [&] { Math::WindowFilter(taps, 1000, 600, 0, 31, WindowType::Hann, FilterType::LowPass); },
      kStsRangeErr);
  // A band-pass with fc1 = 300 above fc2 = 100 is out of range.
  ExpectStatus(
      [&] { Math::WindowFilter(taps, 1000, 300, 100, 31, WindowType::Hann, FilterType::BandPass); },
      kStsRangeErr);
  // An even-length linear-phase filter has a zero at fs / 2: no high-pass or band-stop.
  ExpectStatus(
      [&] { Math::WindowFilter(taps, 1000, 100, 0, 30, WindowType::Hann, FilterType::HighPass); },
      kStsBadArgErr);
  ExpectStatus(
      [&] { Math::WindowFilter(taps, 1000, 100, 200, 30, WindowType::Hann, FilterType::BandStop); },
      kStsBadArgErr);
  // A null destination in the pointer form comes back as status -3, not as an argument text.
  ExpectStatus(
      [&] {
        Math::WindowFilter(nullptr, 31, 1000, 100, 0, 31, WindowType::Hann, FilterType::LowPass);
      },
      -3);
  std::vector<double> untouched(31, 3.0);
  Math::WindowFilter(untouched.data(), 31, 1000, 100, 0, 31, WindowType::Hann,
                     static_cast<FilterType>(9));
  EXPECT_EQ(untouched, std::vector<double>(31, 3.0));
  std::vector<double> none(5, 1.0);
  // A tap count of 0 leaves the vector empty instead of throwing.
  Math::WindowFilter(none, 1000, 100, 0, 0, WindowType::Hann, FilterType::LowPass);
  EXPECT_TRUE(none.empty());
}

}  // namespace
