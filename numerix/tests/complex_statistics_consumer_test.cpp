// What the chart library, the program and the signal processing rely on of the complex
// operations and reductions, written the way they use it: the exact signatures and the behaviour
// each caller counts on.

#include "test_support.h"

#include <quarn/math/complex.h>
#include <quarn/math/statistics.h>

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::ExpectInvalidArgument;
using cd = std::complex<double>;

namespace {

// The signatures, resolved exactly as callers name them.
[[maybe_unused]] void (*const kConjVector)(std::vector<cd>&) = &Math::Conj;
[[maybe_unused]] void (*const kConjFlip)(const cd*, cd*, unsigned) = &Math::ConjFlip;
[[maybe_unused]] double (*const kDotProd)(const double*, const double*, unsigned) = &Math::DotProd;
[[maybe_unused]] double (*const kDotProdVector)(const std::vector<double>&,
                                                const std::vector<double>&) = &Math::DotProd;
[[maybe_unused]] void (*const kMagnitude)(const cd*, double*, unsigned) = &Math::Magnitude;
[[maybe_unused]] double (*const kMax)(const double*, unsigned) = &Math::Max;
[[maybe_unused]] double (*const kMin)(const double*, unsigned) = &Math::Min;
[[maybe_unused]] double (*const kMaxVector)(const std::vector<double>&) = &Math::Max;
[[maybe_unused]] double (*const kMinVector)(const std::vector<double>&) = &Math::Min;
[[maybe_unused]] double (*const kMaxIndex)(const double*, unsigned, int&) = &Math::MaxIndex;
[[maybe_unused]] double (*const kMinIndex)(const double*, unsigned, int&) = &Math::MinIndex;
[[maybe_unused]] double (*const kMean)(const double*, unsigned) = &Math::Mean;
[[maybe_unused]] double (*const kMeanVector)(const std::vector<double>&) = &Math::Mean;
[[maybe_unused]] std::pair<double, double> (*const kMinMax)(const double*,
                                                            unsigned) = &Math::MinMax;
[[maybe_unused]] void (*const kPower)(const cd*, double*, unsigned) = &Math::Power;
[[maybe_unused]] void (*const kReal)(const cd*, double*, unsigned) = &Math::Real;
[[maybe_unused]] void (*const kRealToCplx)(const double*, const double*, cd*,
                                           unsigned) = &Math::RealToCplx;
[[maybe_unused]] void (*const kRealToCplxNoIm)(const double*, cd*, unsigned) = &Math::RealToCplx;
[[maybe_unused]] void (*const kRealToCplxVector)(const std::vector<double>&,
                                                 std::vector<cd>&) = &Math::RealToCplx;
[[maybe_unused]] double (*const kSum)(const double*, unsigned) = &Math::Sum;
[[maybe_unused]] double (*const kSumVector)(const std::vector<double>&) = &Math::Sum;
[[maybe_unused]] void (*const kThresholdGTVector)(const std::vector<double>&, std::vector<double>&,
                                                  double, double) = &Math::Threshold_GTVal;
[[maybe_unused]] void (*const kThresholdLTFloat)(const float*, float*, float, float,
                                                 unsigned) = &Math::Threshold_LTVal;
[[maybe_unused]] void (*const kThresholdLTDouble)(const double*, double*, double, double,
                                                  unsigned) = &Math::Threshold_LTVal;
[[maybe_unused]] void (*const kThresholdLTVector)(const std::vector<double>&, std::vector<double>&,
                                                  double, double) = &Math::Threshold_LTVal;

// A value list recomputes its range, and finds its smallest positive value by lifting everything
// below 1e-7 to the largest double and taking the minimum (for a logarithmic axis).
TEST(ComplexStatisticsConsumer, ValueListRangeAndSmallestPositive) {
  const std::vector<double> values{0.5, -3.0, 0.0, 1e-9, 12.0, 2e-7};
  const auto [lo, hi] = Math::MinMax(values.data(), static_cast<unsigned>(values.size()));
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 12.0);
  std::vector<double> lifted;
  Math::Threshold_LTVal(values, lifted, 1e-7, std::numeric_limits<double>::max());
  EXPECT_EQ(Math::Min(lifted), 2e-7);
  // A list without positive values: the largest double tells the caller there is none.
  const std::vector<double> none{0.0, -1.0};
  Math::Threshold_LTVal(none, lifted, 1e-7, std::numeric_limits<double>::max());
  EXPECT_EQ(Math::Min(lifted), std::numeric_limits<double>::max());
  // An empty list: no range.
  EXPECT_EQ(Math::MinMax(static_cast<const double*>(nullptr), 0u), std::make_pair(0.0, 0.0));
}

// The left axis takes the range of the values in the visible stretch of the bottom axis.
TEST(ComplexStatisticsConsumer, AxisRangeOverAStretch) {
  const std::vector<double> y{9, 1, 4, -2, 7, 3};
  const double* stretch = y.data() + 1;
  EXPECT_EQ(Math::Max(stretch, 3u), 4.0);
  EXPECT_EQ(Math::Min(stretch, 3u), -2.0);
  EXPECT_EQ(Math::Max(stretch, 0u), 0.0);
  ExpectInvalidArgument(
      [] { static_cast<void>(Math::Max(static_cast<const double*>(nullptr), 2u)); },
      "The src pointer is null");
}

// A cursor moves to the highest or lowest point.
TEST(ComplexStatisticsConsumer, CursorFindsPeak) {
  const std::vector<double> y{1, 5, 2, 5, -4};
  int index = 99;
  EXPECT_EQ(Math::MaxIndex(y.data(), 5u, index), 5.0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Math::MinIndex(y.data(), 5u, index), -4.0);
  EXPECT_EQ(index, 4);
  index = 99;
  EXPECT_EQ(Math::MaxIndex(y.data(), 0u, index), 0.0);
  EXPECT_EQ(index, 99) << "no values: index untouched";
}

// The polar series joins its two value lists into complex values and takes the largest radius.
TEST(ComplexStatisticsConsumer, PolarSeriesLargestRadius) {
  const std::vector<double> x{3, 0, -1};
  const std::vector<double> y{4, 1, 0};
  std::vector<cd> points(x.size());
  Math::RealToCplx(x.data(), y.data(), points.data(), 3u);
  std::vector<double> radius(points.size());
  Math::Magnitude(points.data(), radius.data(), 3u);
  EXPECT_EQ(Math::Max(radius), 5.0);
  std::vector<cd> onAxis;
  Math::RealToCplx(x, onAxis);
  EXPECT_EQ(onAxis[2], cd(-1, 0));
  ExpectInvalidArgument([&] { Math::RealToCplx(x.data(), static_cast<cd*>(nullptr), 3u); },
                        "The srcRe or dst pointer is null");
}

// Spectra: conjugate symmetric halves, powers, real parts, sums and means.
TEST(ComplexStatisticsConsumer, SpectrumHelpers) {
  std::vector<cd> spectrum{{1, 2}, {3, -4}};
  Math::Conj(spectrum);
  EXPECT_EQ(spectrum, (std::vector<cd>{{1, -2}, {3, 4}}));
  std::vector<cd> empty;
  Math::Conj(empty);
  EXPECT_TRUE(empty.empty());

  cd mirrored[2];
  Math::ConjFlip(spectrum.data(), mirrored, 2u);
  EXPECT_EQ(mirrored[0], cd(3, -4));
  ExpectInvalidArgument([&] { Math::ConjFlip(spectrum.data(), spectrum.data(), 2u); },
                        "The src and dst are the same pointer");
  ExpectInvalidArgument([&] { Math::ConjFlip(static_cast<const cd*>(nullptr), mirrored, 2u); },
                        "The src or dst pointer is null");

  double power[2];
  Math::Power(spectrum.data(), power, 2u);
  EXPECT_EQ(power[1], 25.0);
  double re[2];
  Math::Real(spectrum.data(), re, 2u);
  EXPECT_EQ(re[1], 3.0);
  ExpectInvalidArgument([&] { Math::Real(spectrum.data(), static_cast<double*>(nullptr), 2u); },
                        "The src or dstRe pointer is null");

  EXPECT_EQ(Math::Sum(power, 2u), 30.0);
  EXPECT_EQ(Math::Mean(std::vector<double>{power, power + 2}), 15.0);
  EXPECT_EQ(Math::Mean(static_cast<const double*>(nullptr), 0u), 0.0);
  EXPECT_EQ(Math::DotProd(re, power, 2u), 1 * 5.0 + 3 * 25.0);
  EXPECT_EQ(Math::DotProd(std::vector<double>(), std::vector<double>()), 0.0);
  ExpectInvalidArgument(
      [] { static_cast<void>(Math::DotProd(std::vector<double>(1), std::vector<double>(2))); },
      "The src1 and src2 are not same size");

  std::vector<double> clipped;
  Math::Threshold_GTVal(std::vector<double>{1, 9, 3}, clipped, 5.0, 5.0);
  EXPECT_EQ(clipped, (std::vector<double>{1, 5, 3}));
  float samples[3] = {-1, 0.5f, 2};
  Math::Threshold_LTVal(samples, samples, 0.0f, 0.0f, 3u);
  EXPECT_EQ(samples[0], 0.0f);
}

}  // namespace
