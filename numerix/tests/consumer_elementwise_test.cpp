// What the chart library and the signal processing rely on of the arithmetic, the elementary
// functions and the generators, written the way they use it: exact signatures and behaviour.

#include "test_support.h"

#include <quarn/math/arithmetic.h>
#include <quarn/math/elementary.h>
#include <quarn/math/generators.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::ExpectInvalidArgument;
using cd = std::complex<double>;
using cf = std::complex<float>;
using VD = std::vector<double>;
using VCD = std::vector<cd>;

namespace {

// The signatures, resolved exactly as callers name them.
[[maybe_unused]] void (*const kAbs)(const cd*, double*, unsigned) = &Math::Abs;
[[maybe_unused]] void (*const kAbsVector)(const VCD&, VD&) = &Math::Abs;
[[maybe_unused]] void (*const kDiv)(const double*, const double*, double*, unsigned) = &Math::Div;
[[maybe_unused]] void (*const kDivVector)(const VD&, const VD&, VD&) = &Math::Div;
[[maybe_unused]] void (*const kDivC)(const double*, double, double*, unsigned) = &Math::DivC;
[[maybe_unused]] void (*const kDivCComplex)(const cd*, cd, cd*, unsigned) = &Math::DivC;
[[maybe_unused]] void (*const kDivCComplexVector)(const VCD&, cd, VCD&) = &Math::DivC;
[[maybe_unused]] void (*const kExpVector)(const VD&, VD&) = &Math::Exp;
[[maybe_unused]] void (*const kLog)(const double*, double*, unsigned) = &Math::Log;
[[maybe_unused]] void (*const kLog10)(const double*, double*, unsigned) = &Math::Log10;
[[maybe_unused]] void (*const kLog10Float)(const float*, float*, unsigned) = &Math::Log10;
[[maybe_unused]] void (*const kMulFloat)(const float*, const float*, float*, unsigned) = &Math::Mul;
[[maybe_unused]] void (*const kMulDouble)(const double*, const double*, double*,
                                          unsigned) = &Math::Mul;
[[maybe_unused]] void (*const kMulComplexFloat)(const cf*, const cf*, cf*, unsigned) = &Math::Mul;
[[maybe_unused]] void (*const kMulComplex)(const cd*, const cd*, cd*, unsigned) = &Math::Mul;
[[maybe_unused]] void (*const kMulComplexReal)(const cd*, const double*, cd*,
                                               unsigned) = &Math::Mul;
[[maybe_unused]] void (*const kMulVector)(const VD&, const VD&, VD&) = &Math::Mul;
[[maybe_unused]] void (*const kMulComplexRealVector)(const VCD&, const VD&, VCD&) = &Math::Mul;
[[maybe_unused]] void (*const kMulCFloat)(const float*, float, float*, unsigned) = &Math::MulC;
[[maybe_unused]] void (*const kMulCDouble)(const double*, double, double*, unsigned) = &Math::MulC;
[[maybe_unused]] void (*const kMulCComplex)(const cd*, cd, cd*, unsigned) = &Math::MulC;
[[maybe_unused]] void (*const kMulCVector)(const VD&, double, VD&) = &Math::MulC;
[[maybe_unused]] void (*const kPowCFloat)(const float*, float, float*, unsigned) = &Math::PowC;
[[maybe_unused]] void (*const kPowCDouble)(const double*, double, double*, unsigned) = &Math::PowC;
[[maybe_unused]] void (*const kPowCComplexFloat)(const cf*, float, cf*, unsigned) = &Math::PowC;
[[maybe_unused]] void (*const kPowCComplex)(const cd*, double, cd*, unsigned) = &Math::PowC;
[[maybe_unused]] void (*const kSequence)(VD&, double, double) = &Math::Sequence;
[[maybe_unused]] void (*const kSqrFloat)(const float*, float*, unsigned) = &Math::Sqr;
[[maybe_unused]] void (*const kSqrDouble)(const double*, double*, unsigned) = &Math::Sqr;
[[maybe_unused]] void (*const kSqrComplexFloat)(const cf*, cf*, unsigned) = &Math::Sqr;
[[maybe_unused]] void (*const kSqrComplex)(const cd*, cd*, unsigned) = &Math::Sqr;
[[maybe_unused]] void (*const kSubC)(const double*, double, double*, unsigned) = &Math::SubC;

// The polar series takes the largest magnitude of its complex values.
TEST(ConsumerElementwise, PolarSeriesMagnitudes) {
  const VCD values{{3, 4}, {-6, 8}, {0, -1}};
  VD magnitudes;
  Math::Abs(values, magnitudes);
  EXPECT_EQ(magnitudes, (VD{5, 10, 1}));
  ExpectInvalidArgument([&] { Math::Abs(values.data(), static_cast<double*>(nullptr), 3u); },
                        "The src or dst pointer is null");
}

// The surface series scales and offsets its grid in place.
TEST(ConsumerElementwise, SurfaceSeriesScalesAndOffsets) {
  VD grid{1.0, 2.0, 3.0};
  Math::MulC(grid.data(), 2.0, grid.data(), 3u);
  Math::SubC(grid.data(), 1.0, grid.data(), 3u);
  EXPECT_EQ(grid, (VD{1.0, 3.0, 5.0}));
  Math::MulC(grid.data(), 1.0, grid.data(), 3u);  // nothing
  EXPECT_EQ(grid, (VD{1.0, 3.0, 5.0}));
  Math::MulC(grid.data(), 0.0, grid.data(), 3u);
  EXPECT_EQ(grid, (VD{0.0, 0.0, 0.0}));
}

// Spectra: weighting, normalising, decibels, transfer functions; integration coefficients.
TEST(ConsumerElementwise, SignalProcessingUse) {
  VCD spectrum{{2, 0}, {0, 2}, {1, 1}};
  const VD weights{0.5, 2.0, 1.0};
  VCD weighted;
  Math::Mul(spectrum, weights, weighted);
  EXPECT_EQ(weighted[1], cd(0, 4));
  Math::DivC(weighted, cd(2, 0), weighted);
  EXPECT_EQ(weighted[1], cd(0, 2));
  VD power{1.0, 10.0, 100.0, 0.0}, db(4);
  Math::Log10(power.data(), db.data(), 4u);
  EXPECT_EQ(db[2], 2.0);
  EXPECT_EQ(db[3], -std::numeric_limits<double>::infinity()) << "0 gives minus infinity, no error";
  VD a{1.0, 0.0}, b{2.0, 0.0}, q;
  Math::Div(a, b, q);
  EXPECT_EQ(q[0], 0.5);
  EXPECT_TRUE(std::isnan(q[1]));
  ExpectInvalidArgument([&] { Math::Div(a, VD{1.0}, q); }, "The src1 and src2 are not same size");
  VD t(4);
  Math::Sequence(t, 0.0, 0.25);
  VD decay;
  Math::Exp(t, decay);
  EXPECT_NEAR(decay[3], std::exp(0.75), 1e-15);
  const cd jw[2] = {{0, 2}, {0, 4}};
  cd coefficient[2];
  Math::PowC(jw, -1.0, coefficient, 2u);  // 1 / (j w)
  EXPECT_NEAR(std::abs(coefficient[0] - cd(0, -0.5)), 0.0, 1e-16);
  double logs[1];
  const double e1[1] = {1.0};
  Math::Log(e1, logs, 1u);
  EXPECT_EQ(logs[0], 0.0);
  float sq[2] = {3.0f, -2.0f};
  Math::Sqr(sq, sq, 2u);
  EXPECT_EQ(sq[1], 4.0f);
}

}  // namespace
