// Block averaging (linear, exponential, peak hold) and the least-squares line.

#include "kernel.h"
#include "test_support.h"

#include <quarn/math/averaging.h>
#include <quarn/math/exception.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using NumerixTest::ExpectStatus;
using cd = std::complex<double>;

namespace {

constexpr double kNew = 0.6321205588285577;
constexpr double kOld = 0.36787944117144233;

// ---- Average
// -------------------------------------------------------------------------------------

TEST(Average, PointerContract) {
  EXPECT_NO_THROW(Math::Average(static_cast<const double*>(nullptr), nullptr, 0, Math::Linear, 2));
  double a[1] = {1};
  ExpectInvalidArgument([&] { Math::Average(nullptr, a, 1, Math::Linear, 2); }, kSrcDstNull);
  ExpectInvalidArgument([&] { Math::Average(a, nullptr, 1, Math::PeakHold, 2); }, kSrcDstNull);
  cd c[1] = {cd(1, 1)};
  ExpectInvalidArgument([&] { Math::Average(nullptr, c, 1, Math::Exponential, 2); }, kSrcDstNull);
  ExpectInvalidArgument([&] { Math::Average(c, nullptr, 1, Math::Linear, 1); }, kSrcDstNull);
}

// A first block, and any type outside the three, replace the accumulated values.
TEST(Average, FirstBlockOrOtherTypeCopies) {
  const std::vector<double> src{5, -7, 2.5};
  struct Case {
    int type;
    unsigned count;
  };
  for (const Case c :
       {Case{1, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{0, 5}, Case{4, 5}, Case{-1, 9}}) {
    std::vector<double> acc{100, 100, 100};
    Math::Average(src, acc, static_cast<Math::AverageType>(c.type), c.count);
    EXPECT_EQ(acc, src) << c.type << " " << c.count;
    double one = 100;
    Math::Average(3.0, one, static_cast<Math::AverageType>(c.type), c.count);
    EXPECT_EQ(one, 3.0);
    cd complexOne(100, 100);
    Math::Average(cd(1, 2), complexOne, static_cast<Math::AverageType>(c.type), c.count);
    EXPECT_EQ(complexOne, cd(1, 2));
  }
}

TEST(Average, Examples) {
  std::vector<double> acc{2, 4};
  Math::Average(std::vector<double>{5, 7}, acc, Math::Linear, 3);
  EXPECT_EQ(acc, (std::vector<double>{3, 5}));

  for (const unsigned count : {2u, 100u}) {
    std::vector<double> e{0};
    Math::Average(std::vector<double>{1}, e, Math::Exponential, count);
    EXPECT_EQ(e[0], 0.6321205588285577);
  }

  std::vector<double> peak{3, 1};
  Math::Average(std::vector<double>{2, 5}, peak, Math::PeakHold, 2);
  EXPECT_EQ(peak, (std::vector<double>{3, 5}));
  std::vector<cd> cpeak{cd(3, 4)};
  Math::Average(std::vector<cd>{cd(0, 6)}, cpeak, Math::PeakHold, 2);
  EXPECT_EQ(cpeak[0], cd(0, 6));
  Math::Average(std::vector<cd>{cd(-4, 3)}, cpeak, Math::PeakHold, 3);  // |5| < |6|: stays
  EXPECT_EQ(cpeak[0], cd(0, 6));

  // The vector form sizes acc to src (new elements 0) before folding.
  std::vector<double> empty;
  Math::Average(std::vector<double>{1, 2}, empty, Math::Linear, 1);
  EXPECT_EQ(empty, (std::vector<double>{1, 2}));
  std::vector<double> shorter{4};
  Math::Average(std::vector<double>{2, 2}, shorter, Math::Linear, 2);
  EXPECT_EQ(shorter, (std::vector<double>{3, 1}));
}

// Peak hold of real data follows MaxEvery: a NaN loses against a number (in src and in acc alike),
// in the pointer, vector and single-value forms.
TEST(Average, PeakHoldLetsANaNLoseAgainstANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> src{nan, 2, nan, 7};
  std::vector<double> acc{1, nan, nan, 3};
  Math::Average(src, acc, Math::PeakHold, 2);
  EXPECT_EQ(acc[0], 1);
  EXPECT_EQ(acc[1], 2);
  EXPECT_TRUE(std::isnan(acc[2]));
  EXPECT_EQ(acc[3], 7);
  for (std::size_t i = 0; i < src.size(); ++i) {
    double single = std::vector<double>{1, nan, nan, 3}[i];
    Math::Average(src[i], single, Math::PeakHold, 2);
    EXPECT_TRUE(single == acc[i] || (std::isnan(single) && std::isnan(acc[i]))) << i;
  }
  // src == acc leaves every value, NaN included, as it is.
  double same[2] = {nan, 4};
  Math::Average(same, same, 2, Math::PeakHold, 5);
  EXPECT_TRUE(std::isnan(same[0]));
  EXPECT_EQ(same[1], 4);
}

// Linear averaging in place and over more than one block of the kernel: every element is folded
// with its value from before the call.
TEST(Average, LinearInPlaceOverLongBlocks) {
  std::vector<double> acc(1500);
  std::vector<double> expected(acc.size());
  for (std::size_t i = 0; i < acc.size(); ++i) {
    acc[i] = static_cast<double>(i % 37) * 0.75 - 9.0;
    expected[i] = (acc[i] + acc[i] * 4.0) / 5.0;
  }
  Math::Average(acc.data(), acc.data(), static_cast<unsigned>(acc.size()), Math::Linear, 5);
  EXPECT_EQ(acc, expected);
}

// Linear averaging of count blocks is their mean.
TEST(Average, LinearGivesTheMeanOfAllBlocks) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> dist(-10, 10);
  std::vector<cd> acc;
  std::vector<long double> sumRe(17, 0), sumIm(17, 0);
  constexpr unsigned kBlocks = 50;
  for (unsigned block = 1; block <= kBlocks; ++block) {
    std::vector<cd> src(17);
    for (std::size_t i = 0; i < src.size(); ++i) {
      src[i] = cd(dist(gen), dist(gen));
      sumRe[i] += src[i].real();
      sumIm[i] += src[i].imag();
    }
    Math::Average(src, acc, Math::Linear, block);
  }
  for (std::size_t i = 0; i < acc.size(); ++i) {
    EXPECT_NEAR(acc[i].real(), static_cast<double>(sumRe[i] / kBlocks), 1e-13);
    EXPECT_NEAR(acc[i].imag(), static_cast<double>(sumIm[i] / kBlocks), 1e-13);
  }
}

// The single-value forms and the pointer forms do the same arithmetic, element by element; the
// pointer form also works with src == acc.
TEST(Average, SingleValueAndPointerFormsAgree) {
  const double src[4] = {1.25, -3.5, 7.0, 0.1};
  const cd csrc[2] = {cd(1, -2), cd(-0.3, 0.7)};
  for (const Math::AverageType type : {Math::Linear, Math::Exponential, Math::PeakHold}) {
    for (const unsigned count : {2u, 3u, 7u}) {
      double acc[4] = {2.0, -1.0, 9.5, 0.2};
      double single[4] = {2.0, -1.0, 9.5, 0.2};
      Math::Average(src, acc, 4, type, count);
      for (int i = 0; i < 4; ++i) {
        Math::Average(src[i], single[i], type, count);
        EXPECT_EQ(acc[i], single[i]) << type << " " << count << " " << i;
      }
      cd cacc[2] = {cd(0.5, 0.5), cd(2, -2)};
      cd csingle[2] = {cd(0.5, 0.5), cd(2, -2)};
      Math::Average(csrc, cacc, 2, type, count);
      for (int i = 0; i < 2; ++i) {
        Math::Average(csrc[i], csingle[i], type, count);
        EXPECT_EQ(cacc[i], csingle[i]) << type << " " << count << " " << i;
      }
    }
  }
  // Part by part for complex data.
  cd one(2, 4);
  Math::Average(cd(5, 7), one, Math::Linear, 3);
  EXPECT_EQ(one, cd(3, 5));
  cd e(1, -1);
  Math::Average(cd(-2, 3), e, Math::Exponential, 2);
  EXPECT_EQ(e, cd(-2 * kNew + 1 * kOld, 3 * kNew - 1 * kOld));

  double same[2] = {4, 6};
  Math::Average(same, same, 2, Math::Linear, 4);
  EXPECT_EQ(same[0], 4);
  EXPECT_EQ(same[1], 6);
}

// ---- LinearRegression
// ----------------------------------------------------------------------------

template <class T>
void CheckLineThroughThreePoints() {
  SCOPED_TRACE(typeid(T).name());
  const T x[3] = {0, 1, 2};
  const T y[3] = {1, 3, 5};
  T slope = 0;
  T intercept = 0;
  Math::LinearRegression(x, y, 3, slope, intercept);
  EXPECT_EQ(slope, T(2));
  EXPECT_EQ(intercept, T(1));
  slope = intercept = 0;
  Math::LinearRegression(y, 3, slope, intercept);  // x = 0, 1, 2
  EXPECT_EQ(slope, T(2));
  EXPECT_EQ(intercept, T(1));
}

TEST(LinearRegression, Examples) {
  CheckLineThroughThreePoints<double>();
  CheckLineThroughThreePoints<float>();
  const std::uint64_t u[3] = {10, 20, 30};
  double slope = 0;
  double intercept = 0;
  Math::LinearRegression(u, 3, slope, intercept);
  EXPECT_EQ(slope, 10);
  EXPECT_EQ(intercept, 10);
}

// No spread in x: "Sigularity!", slope and intercept untouched; also for values whose mean does
// not come out exactly (0.1 three times).
TEST(LinearRegression, EqualXIsSingular) {
  double slope = 7;
  double intercept = 8;
  for (const double value : {2.0, 0.1, -1e300}) {
    const double x[3] = {value, value, value};
    const double y[3] = {1, 2, 4};
    ExpectInvalidArgument([&] { Math::LinearRegression(x, y, 3, slope, intercept); },
                          "Sigularity!");
  }
  const float fx[2] = {0.1f, 0.1f};
  float fslope = 7;
  float fintercept = 8;
  ExpectInvalidArgument([&] { Math::LinearRegression(fx, fx, 2, fslope, fintercept); },
                        "Sigularity!");
  // A single point has no spread either.
  ExpectInvalidArgument([&] { Math::LinearRegression(fx, 1, fslope, fintercept); }, "Sigularity!");
  EXPECT_EQ(slope, 7);
  EXPECT_EQ(intercept, 8);
  EXPECT_EQ(fslope, 7);
  EXPECT_EQ(fintercept, 8);
}

// Null arrays and counts are refused with the kernel statuses instead of being read.
TEST(LinearRegression, RefusesNullArraysAndCounts) {
  using Math::Kernel::kStsNullPtrErr;
  using Math::Kernel::kStsSizeErr;
  const double d[2] = {1, 2};
  const float f[2] = {1, 2};
  const std::uint64_t u[2] = {1, 2};
  double s = 5;
  double i = 6;
  float fs = 5;
  float fi = 6;
  ExpectStatus([&] { Math::LinearRegression(nullptr, d, 2, s, i); }, kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(d, nullptr, 2, s, i); }, kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(nullptr, nullptr, 0, s, i); }, kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(f, static_cast<const float*>(nullptr), 2, fs, fi); },
               kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(d, d, 0, s, i); }, kStsSizeErr);
  ExpectStatus([&] { Math::LinearRegression(f, f, -3, fs, fi); }, kStsSizeErr);
  ExpectStatus([&] { Math::LinearRegression(static_cast<const double*>(nullptr), 2, s, i); },
               kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(static_cast<const std::uint64_t*>(nullptr), 2, s, i); },
               kStsNullPtrErr);
  ExpectStatus([&] { Math::LinearRegression(f, 0, fs, fi); }, kStsSizeErr);
  ExpectStatus([&] { Math::LinearRegression(u, 0, s, i); }, kStsSizeErr);
  // One-array forms: a negative count fails as making an x array of that length would.
  EXPECT_THROW(Math::LinearRegression(d, -1, s, i), std::length_error);
  EXPECT_THROW(Math::LinearRegression(u, -5, s, i), std::length_error);
  EXPECT_THROW(Math::LinearRegression(f, -2, fs, fi), std::length_error);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(i, 6);
  EXPECT_EQ(fs, 5);
  EXPECT_EQ(fi, 6);
}

// Against a long double least-squares fit over noisy data, also with x far from 0 (where the
// difference of raw moments, sum(x^2)/n - mean^2, loses every digit in float).
TEST(LinearRegression, MatchesReference) {
  std::mt19937 gen(9);
  std::normal_distribution<double> noise(0.0, 0.5);
  struct Case {
    std::size_t n;
    double x0;
    double dx;
  };
  for (const Case c : {Case{2, 0, 1}, Case{10, -3, 0.7}, Case{1000, 0, 0.01}, Case{500, 1e4, 1},
                       Case{300, 1e6, 0.5}, Case{4000, -2e3, 1.5}}) {
    std::vector<double> x(c.n);
    std::vector<double> y(c.n);
    for (std::size_t k = 0; k < c.n; ++k) {
      x[k] = c.x0 + c.dx * static_cast<double>(k);
      y[k] = -1.75 * x[k] + 12.0 + noise(gen);
    }
    std::vector<float> fx(x.begin(), x.end());
    std::vector<float> fy(y.begin(), y.end());
    // The reference fit of the data exactly as each precision holds it.
    auto reference = [](const auto& xs, const auto& ys, long double& slope,
                        long double& intercept) {
      const auto n = static_cast<long double>(xs.size());
      long double mx = 0;
      long double my = 0;
      for (std::size_t k = 0; k < xs.size(); ++k) {
        mx += xs[k];
        my += ys[k];
      }
      mx /= n;
      my /= n;
      long double sxx = 0;
      long double sxy = 0;
      for (std::size_t k = 0; k < xs.size(); ++k) {
        sxx += (xs[k] - mx) * (xs[k] - mx);
        sxy += (xs[k] - mx) * (ys[k] - my);
      }
      slope = sxy / sxx;
      intercept = my - slope * mx;
    };
    long double slope = 0;
    long double intercept = 0;
    reference(x, y, slope, intercept);
    double s = 0;
    double i = 0;
    Math::LinearRegression(x.data(), y.data(), static_cast<int>(c.n), s, i);
    const long double interceptScale =
        std::abs(intercept) + std::abs(slope * (c.x0 + c.dx * c.n)) + 1;
    EXPECT_NEAR(s, static_cast<double>(slope), 1e-11 * std::abs(static_cast<double>(slope)))
        << c.n << " " << c.x0;
    EXPECT_NEAR(i, static_cast<double>(intercept), static_cast<double>(1e-11L * interceptScale))
        << c.n;

    reference(fx, fy, slope, intercept);
    float fs = 0;
    float fi = 0;
    Math::LinearRegression(fx.data(), fy.data(), static_cast<int>(c.n), fs, fi);
    EXPECT_NEAR(fs, static_cast<double>(slope), 1e-6 * std::abs(static_cast<double>(slope)))
        << c.n << " " << c.x0;
    EXPECT_NEAR(fi, static_cast<double>(intercept), static_cast<double>(1e-6L * interceptScale))
        << c.n;
  }
}

// The one-array forms are the two-array form over x = 0 ... n - 1; the 64-bit form rounds y to the
// nearest double.
TEST(LinearRegression, OneArrayFormsUseTheIndexAsX) {
  std::vector<double> y(257);
  std::vector<float> fy(y.size());
  std::vector<double> x(y.size());
  std::vector<float> fx(y.size());
  for (std::size_t k = 0; k < y.size(); ++k) {
    x[k] = static_cast<double>(k);
    fx[k] = static_cast<float>(k);
    y[k] = std::sin(0.1 * static_cast<double>(k)) + 0.01 * static_cast<double>(k);
    fy[k] = static_cast<float>(y[k]);
  }
  const int n = static_cast<int>(y.size());
  double s1 = 0, i1 = 0, s2 = 0, i2 = 0;
  Math::LinearRegression(y.data(), n, s1, i1);
  Math::LinearRegression(x.data(), y.data(), n, s2, i2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(i1, i2);
  float f1 = 0, g1 = 0, f2 = 0, g2 = 0;
  Math::LinearRegression(fy.data(), n, f1, g1);
  Math::LinearRegression(fx.data(), fy.data(), n, f2, g2);
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(g1, g2);

  // 2^53 + 1 is not a double: it is rounded to 2^53 (even) before the fit.
  const std::uint64_t big[3] = {(1ull << 53) + 1, (1ull << 53) + 1, (1ull << 53) + 1};
  double s = 1;
  double i = 1;
  Math::LinearRegression(big, 3, s, i);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(i, 9007199254740992.0);
}

}  // namespace
