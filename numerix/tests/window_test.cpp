// Window coefficients, corrections, scaled and re-weighted data, and BesselI0.

#include "test_support.h"

#include <quarn/math/window.h>

#include <boost/math/special_functions/bessel.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using NumerixTest::ExpectInvalidArgument;
using Quarn::Math::WindowType;
namespace Math = Quarn::Math;

// The double machine epsilon; the Force cases expect it at every index outside the window's open
// span.
constexpr double kEps = 2.220446049250313e-16;
// The flat-top value at either end of the window, where the cosine terms alternate in sign; its
// middle value is the sum of all five coefficients, so it is not scaled to a peak of 1.
constexpr double kFlatTopEnd = 1 - 1.9383379 + 1.3045202 - 0.402827 + 0.0350665;

// One table row: the length, factor and offset are passed straight to WindowCoeff, and `expected`
// must hold exactly `n` values.
struct WindowCase {
  const char* name;
  WindowType type;
  unsigned int n;
  double factor;
  double offset;
  std::vector<double> expected;
};

// A symmetric Hann window of `m` values over the divisor m - 1, used here with m = 5 to build the
// offset case; m below 2 leaves that divisor at 0.
std::vector<double> Hann(unsigned int m) {
  std::vector<double> w(m);
  for (unsigned int k = 0; k < m; ++k)
    w[k] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / (m - 1));
  return w;
}

// `a` is taken by value so it can be appended to and returned without touching the caller's
// vector.
std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WindowShapes : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowShapes, Coefficients) {
  const WindowCase& c = GetParam();
  NumerixTest::Buffer<double> w(c.n, 1, -7.0);
  Math::WindowCoeff(w.data(), c.n, c.type, c.factor, c.offset);
  // The size check runs before the loop, so a short table stops the test instead of reading past
  // `expected`.
  ASSERT_EQ(c.expected.size(), c.n);
  for (unsigned int i = 0; i < c.n; ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-12) << "index " << i;
  EXPECT_TRUE(w.GuardsIntact());
}

// I0(3) normalises every Kaiser expectation, so factor 0 gives beta 3. For Kaiser5 at index 1 the
// position is 2*1/4 - 1 = -0.5, giving I0(3*sqrt(1 - 0.25)) / I0(3).
const double kI0At3 = boost::math::cyl_bessel_i(0, 3.0);

// Each case name becomes the test name, so names must be unique identifiers. Worked values:
// Triangle4 at index 1 is 1 - |2/3 - 1| = 2/3. Force with n = 10, offset 0.2 and factor 0.3 opens
// 3 values from index 2. An offset of 0.5 holds the first half at 1 and fits the shape into the
// rest; ExponentialOffset thus decays over 2 values, from 1 to 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowShapes,
    testing::Values(
        WindowCase{"Rectangle4", WindowType::Rectangle, 4, 0, 0, {1, 1, 1, 1}},
        WindowCase{"UnknownIsRectangle", static_cast<WindowType>(42), 3, 0, 0, {1, 1, 1}},
        WindowCase{"Triangle5", WindowType::Triangle, 5, 0, 0, {0, 0.5, 1, 0.5, 0}},
        WindowCase{"Triangle4", WindowType::Triangle, 4, 0, 0, {0, 2.0 / 3, 2.0 / 3, 0}},
        WindowCase{"TriangleIgnoresOffset", WindowType::Triangle, 5, 0, 0.5, {0, 0.5, 1, 0.5, 0}},
        WindowCase{"Blackman3", WindowType::Blackman, 3, 0, 0, {0, 1, 0}},
        WindowCase{"Hamming3", WindowType::Hamming, 3, 0, 0, {0.08, 1, 0.08}},
        WindowCase{"Hann5", WindowType::Hann, 5, 0, 0, {0, 0.5, 1, 0.5, 0}},
        WindowCase{"HannOffsetHalf", WindowType::Hann, 10, 0, 0.5,
                   Concat({1, 1, 1, 1, 1}, Hann(5))},
        WindowCase{"Kaiser5",
                   WindowType::Kaiser,
                   5,
                   0,
                   0,
                   {1 / kI0At3, boost::math::cyl_bessel_i(0, 3 * std::sqrt(0.75)) / kI0At3, 1,
                    boost::math::cyl_bessel_i(0, 3 * std::sqrt(0.75)) / kI0At3, 1 / kI0At3}},
        WindowCase{"FlatTop3",
                   WindowType::FlatTop,
                   3,
                   0,
                   0,
                   {kFlatTopEnd, 1 + 1.9383379 + 1.3045202 + 0.402827 + 0.0350665, kFlatTopEnd}},
        // With an offset the flat-top spans the values it is given and ends at its end value.
        WindowCase{
            "FlatTopOffsetEndsAtEndValue",
            WindowType::FlatTop,
            6,
            0,
            0.5,
            {1, 1, 1, kFlatTopEnd, 1 + 1.9383379 + 1.3045202 + 0.402827 + 0.0350665, kFlatTopEnd}},
        WindowCase{"Force",
                   WindowType::Force,
                   10,
                   0.3,
                   0.2,
                   {kEps, kEps, 1, 1, 1, kEps, kEps, kEps, kEps, kEps}},
        WindowCase{"ForceOpenBeyondEnd", WindowType::Force, 5, 1.0, 0.4, {kEps, kEps, 1, 1, 1}},
        WindowCase{"Exponential5",
                   WindowType::Exponential,
                   5,
                   0.5,
                   0,
                   {1, std::pow(0.5, 0.25), std::pow(0.5, 0.5), std::pow(0.5, 0.75), 0.5}},
        WindowCase{"ExponentialOffset", WindowType::Exponential, 4, 0.25, 0.5, {1, 1, 1, 0.25}},
        // A window of one value has no shape to speak of: every kind gives [1], without the NaN
        // that the (n - 1) divisor would make.
        WindowCase{"Triangle1", WindowType::Triangle, 1, 0, 0, {1}},
        WindowCase{"Blackman1", WindowType::Blackman, 1, 0, 0, {1}},
        WindowCase{"Kaiser1", WindowType::Kaiser, 1, 0, 0, {1}},
        WindowCase{"FlatTop1", WindowType::FlatTop, 1, 0, 0, {1}},
        WindowCase{"Force1", WindowType::Force, 1, 0.5, 0, {1}},
        WindowCase{"Exponential1", WindowType::Exponential, 1, 0, 0, {1}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// Mirror entries must match exactly, not just nearly. An odd length puts a sample on the peak
// (exactly 1); an even length puts the peak between two samples, so the middle value is below 1.
TEST(WindowCoeff, KaiserIsSymmetricWithItsPeakInTheMiddle) {
  for (unsigned int n : {6u, 7u, 64u}) {
    std::vector<double> w;
    Math::WindowCoeff(w, n, WindowType::Kaiser, 0, 0);
    for (unsigned int i = 0; i < n; ++i) EXPECT_EQ(w[i], w[n - 1 - i]) << n << " " << i;
    EXPECT_NEAR(w[0], 1 / kI0At3, 1e-12);
    if (n % 2 == 1)
      EXPECT_EQ(w[n / 2], 1.0);
    else
      EXPECT_LT(w[n / 2], 1.0);
  }
}

// Each invalid input must throw with its own message.
TEST(WindowCoeff, Errors) {
  double w[10];
  ExpectInvalidArgument([&] { Math::WindowCoeff(nullptr, 3, WindowType::Hann, 0, 0); },
                        "The dst pointer is null");
  ExpectInvalidArgument([&] { Math::WindowCoeff(w, 10, WindowType::Force, 1.5, 0); },
                        "The factor is less than 0 or more than 1");
  ExpectInvalidArgument([&] { Math::WindowCoeff(w, 10, WindowType::Force, -0.1, 0); },
                        "The factor is less than 0 or more than 1");
  ExpectInvalidArgument([&] { Math::WindowCoeff(w, 5, WindowType::Exponential, 0, 0); },
                        "The factor is less than or equal 0");
  // Hamming and Hann need three values (also after an offset).
  for (WindowType type : {WindowType::Hamming, WindowType::Hann}) {
    // Hamming and Hann report status -2 instead of throwing when fewer than three values remain;
    // with n = 10 and offset 0.8 only two are left.
    NumerixTest::ExpectStatus([&] { Math::WindowCoeff(w, 2, type, 0, 0); }, -2);
    NumerixTest::ExpectStatus([&] { Math::WindowCoeff(w, 1, type, 0, 0); }, -2);
    NumerixTest::ExpectStatus([&] { Math::WindowCoeff(w, 10, type, 0, 0.8); }, -2);
  }
  // With length 0 the null pointer is never rejected and nothing is written.
  Math::WindowCoeff(nullptr, 0, WindowType::Hann, 0, 0);  // length 0 looks at nothing
}

// The form that takes a length resizes the vector (2 to 5); the form without one uses the vector's
// current size, so an empty vector stays empty.
TEST(WindowCoeff, VectorForms) {
  std::vector<double> w(2, 9.0);
  Math::WindowCoeff(w, 5, WindowType::Triangle, 0, 0);
  EXPECT_EQ(w, (std::vector<double>{0, 0.5, 1, 0.5, 0}));
  std::vector<double> same(5, 9.0);
  Math::WindowCoeff(same, WindowType::Triangle, 0, 0);
  EXPECT_EQ(same, w);
  std::vector<double> empty;
  Math::WindowCoeff(empty, WindowType::Hann, 0, 0);
  EXPECT_TRUE(empty.empty());
}

// EXPECT_EQ is exact, so the tables must return these literals. Force, Exponential and an unknown
// type fall back to gain 1 and bandwidth 1.
TEST(WindowCorrections, Tables) {
  struct Row {
    WindowType type;
    double gain;
    double nbw;
  };
  for (const Row& r :
       {Row{WindowType::Rectangle, 1, 1}, Row{WindowType::Hamming, 0.54, 1.3628},
        Row{WindowType::Hann, 0.5, 1.5}, Row{WindowType::Triangle, 0.5, 1.3333},
        Row{WindowType::Blackman, 0.42, 1.7268}, Row{WindowType::Kaiser, 0.68417, 1.1366},
        Row{WindowType::FlatTop, 1, 3.8112}, Row{WindowType::Force, 1, 1},
        Row{WindowType::Exponential, 1, 1}, Row{static_cast<WindowType>(-1), 1, 1}}) {
    EXPECT_EQ(Math::WindowCoherentGain(r.type), r.gain);
    EXPECT_EQ(Math::WindowNoiseBandwidth(r.type), r.nbw);
  }
}

// All ones has bandwidth 1. For 4096 values the bandwidth computed from the coefficients comes
// within 2e-3 of the table value, and a null pointer or a size of 0 is rejected.
TEST(WindowCorrections, NoiseBandwidthOfCoefficientsAgreesWithTheTable) {
  const std::vector<double> ones(16, 1.0);
  EXPECT_DOUBLE_EQ(Math::WindowNoiseBandwidth(ones.data(), 16), 1.0);
  for (WindowType type :
       {WindowType::Hann, WindowType::Hamming, WindowType::Blackman, WindowType::FlatTop}) {
    std::vector<double> w;
    Math::WindowCoeff(w, 4096, type, 0, 0);
    EXPECT_NEAR(Math::WindowNoiseBandwidth(w.data(), 4096), Math::WindowNoiseBandwidth(type), 2e-3)
        << static_cast<int>(type);
  }
  ExpectInvalidArgument([] { Math::WindowNoiseBandwidth(nullptr, 3); }, "The src pointer is null");
  ExpectInvalidArgument([&] { Math::WindowNoiseBandwidth(ones.data(), 0); }, "The src size is 0");
}

// Each output value is input times window divided by the window's coherent gain. Here the Hann
// window is periodic over 8, unlike the symmetric WindowCoeff form; at index 2 it is 0.5, so y[2]
// = 3 * 0.5 / 0.5 = 3.
TEST(ScaledWindow, OneWindowDividesByTheCoherentGain) {
  const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> y;
  Math::ScaledWindow(x, y, WindowType::Rectangle, 0, 0);
  EXPECT_EQ(y, x);
  Math::ScaledWindow(x, y, WindowType::Hann, 0, 0);
  // A Hann window periodic over 8 values: 0.5 - 0.5 cos(2 pi i / 8).
  for (unsigned int i = 0; i < 8; ++i)
    EXPECT_NEAR(y[i], x[i] * (0.5 - 0.5 * std::cos(std::numbers::pi * i / 4)) / 0.5, 1e-12);

  std::vector<std::complex<double>> cx{{1, -1}, {2, 2}, {3, 0}, {0, 4}};
  std::vector<std::complex<double>> cy;
  Math::ScaledWindow(cx, cy, WindowType::Hamming, 0, 0);
  // At index 1 the cosine term vanishes, so the Hamming weight equals its gain of 0.54 and cy[1]
  // equals cx[1].
  const double w1 = 0.54 - 0.46 * std::cos(std::numbers::pi / 2);
  EXPECT_NEAR(std::abs(cy[1] - cx[1] * w1 / 0.54), 0, 1e-12);

  std::vector<double> inPlace = x;
  // Passing the same pointer as source and destination must give the same result as writing to a
  // separate vector.
  Math::ScaledWindow(inPlace.data(), inPlace.data(), 8, WindowType::Hann, 0, 0);
  EXPECT_EQ(inPlace, y);
  ExpectInvalidArgument(
      [] {
        // The cast picks the real-valued overload; a bare nullptr would be ambiguous.
        Math::ScaledWindow(static_cast<const double*>(nullptr), nullptr, 3, WindowType::Hann, 0, 0);
      },
      "The src or dst pointer is null");
}

// Re-weighting divides out the source window and its gain, then applies the target window and its
// gain.
TEST(ScaledWindow, ReweightingUndoesAWindowAndGivesZeroWhereItWasZero) {
  const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> hann;
  Math::ScaledWindow(x, hann, WindowType::Hann, 0, 0);
  std::vector<double> back;
  Math::ScaledWindow(hann, back, WindowType::Hann, WindowType::Rectangle, 0, 0);
  // Index 0 carried no data through the Hann window: 0, not an infinity or a NaN.
  EXPECT_EQ(back[0], 0.0);
  for (unsigned int i = 1; i < 8; ++i) EXPECT_NEAR(back[i], x[i], 1e-12) << i;

  std::vector<std::complex<double>> cx(8, {1, 1});
  std::vector<std::complex<double>> cy;
  Math::ScaledWindow(cx, cy, WindowType::Hann, WindowType::Hamming, 0, 0);
  EXPECT_EQ(cy[0], std::complex<double>(0, 0));
  // The Hann weight at index 2 is 0.5 and the Hamming weight is 0.54, so q2 = 0.54/0.5 * 0.5/0.54
  // = 1 and cy[2] stays (1, 1).
  const double q2 = (0.54 - 0.46 * std::cos(std::numbers::pi / 2)) / 0.5 * 0.5 / 0.54;
  EXPECT_NEAR(std::abs(cy[2] - std::complex<double>(q2, q2)), 0, 1e-12);
}

TEST(ScaledWindow, ReweightingKeepsTheTargetWindowBeforeTheOffset) {
  // A force window with an offset holds epsilon before the offset: the data there carries no
  // window to undo, so the target window is applied as it is (not divided by epsilon).
  const std::vector<double> x(9, 1.0);
  std::vector<double> y;
  // Before the open span the data is left at 1. At index 5, past the span, the source weight is
  // epsilon, so the value becomes about 1/eps.
  Math::ScaledWindow(x, y, WindowType::Force, WindowType::Rectangle, 0.3, 0.2);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 1.0);
  EXPECT_EQ(y[2], 1.0);
  EXPECT_EQ(y[4], 1.0);
  EXPECT_NEAR(y[5], 1 / kEps, 1.0);
}

// Zero must give exactly 1. The other points are compared by relative error; the absolute value is
// used for the reference because I0 is even.
TEST(BesselI0, AgreesWithBoostOverTheWholeRange) {
  EXPECT_EQ(Math::BesselI0(0.0), 1.0);
  // Up to 15 the rational approximation; beyond it the approximation failed (7 % at 30, the wrong
  // sign from 50), so those values must hold as well.
  for (double x :
       {1e-3, 0.5, 1.0, 3.0, 7.5, 10.0, 14.9, 15.0, 15.1, 20.0, 30.0, 50.0, 100.0, -3.0, -30.0}) {
    const double expected = boost::math::cyl_bessel_i(0, std::abs(x));
    EXPECT_NEAR(Math::BesselI0(x) / expected, 1.0, 1e-8) << x;
  }
}

}  // namespace
