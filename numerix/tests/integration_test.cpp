// Running integrals and derivatives: known values, block-split equivalence and errors.

#include "test_support.h"

#include <quarn/math/integration.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using NumerixTest::ExpectInvalidArgument;
using SlidingState = std::pair<double, std::vector<double>>;

TEST(TrapezoidIntegrate, StartsFromAPreviousSampleOfZero) {
  std::vector<double> dst;
  // With no state, the sample before the first is 0: dst[0] = (0 + 1) / 2 * 0.1 = 0.05, and each
  // later sample adds 0.1.
  Math::TrapezoidIntegrate(std::vector<double>{1, 1, 1}, dst, 0.1);
  ASSERT_EQ(dst.size(), 3u);
  EXPECT_NEAR(dst[0], 0.05, 1e-15);
  EXPECT_NEAR(dst[1], 0.15, 1e-15);
  EXPECT_NEAR(dst[2], 0.25, 1e-15);
}

TEST(SlidingRules, ConstantInputAddsOneIntervalPerSample) {
  std::vector<double> dst;
  // The state holds the running sum and the previous samples: three for Simpson, four for Boole.
  SlidingState simpson{0.0, {1, 1, 1}};
  Math::SimpsonIntegrate(std::vector<double>{1, 1, 1}, dst, 8.0, simpson);
  // With constant input, each sample adds exactly dt, here 8.
  EXPECT_EQ(dst, (std::vector<double>{8, 16, 24}));
  SlidingState boole{0.0, {1, 1, 1, 1}};
  Math::BooleIntegrate(std::vector<double>{1, 1}, dst, 90.0, boole);
  EXPECT_EQ(dst, (std::vector<double>{90, 180}));
  // The last inputs were ones, so the history still holds four ones.
  EXPECT_EQ(boole.second, (std::vector<double>{1, 1, 1, 1}));
}

TEST(TrapezoidIntegrate, FollowsTheIntegralOfASine) {
  const double dt = 1e-3;
  const unsigned int n = 2000;
  std::vector<double> x(n);
  for (unsigned int i = 0; i < n; ++i) x[i] = std::sin(i * dt);
  std::vector<double> integral;
  // The state gives the previous sample as sin(-dt), so the first step integrates from -dt to 0.
  std::pair<double, double> state{0.0, std::sin(-dt)};
  Math::TrapezoidIntegrate(x, integral, dt, state);
  // The integral from -dt (where the first step starts) to t.
  for (unsigned int i = 0; i < n; i += 199)
    EXPECT_NEAR(integral[i], std::cos(-dt) - std::cos(i * dt), 1e-6) << i;
}

// One long block equals the same samples in several blocks with one state.
TEST(StreamingForms, BlockSplitEquivalence) {
  std::vector<double> x(37);
  for (unsigned int i = 0; i < x.size(); ++i) x[i] = std::cos(0.4 * i) + 0.01 * i * i;
  // The cuts split the 37 samples into blocks of 1, 4, 1, 14 and 17.
  const std::vector<unsigned int> cuts{0, 1, 5, 6, 20, 37};

  using Run = std::function<void(const double*, double*, unsigned int)>;
  struct Stream {
    const char* name;
    // Each call to make builds a new state, so the whole run and the block run never share one.
    std::function<Run()> make;  // a fresh stream: a function over blocks sharing one state
  };
  const std::vector<Stream> streams{
      {"trapezoid",
       [] {
         // The state is kept in a shared_ptr so the copyable std::function holds one state that
         // persists across its calls.
         auto state = std::make_shared<std::pair<double, double>>(0.0, 0.0);
         return Run([state](const double* s, double* d, unsigned int n) {
           Math::TrapezoidIntegrate(s, d, n, 0.01, *state);
         });
       }},
      {"simpson",
       [] {
         auto state = std::make_shared<SlidingState>(0.0, std::vector<double>{0, 0, 0});
         return Run([state](const double* s, double* d, unsigned int n) {
           Math::SimpsonIntegrate(s, d, n, 0.01, *state);
         });
       }},
      {"boole",
       [] {
         auto state = std::make_shared<SlidingState>(0.0, std::vector<double>{0, 0, 0, 0});
         return Run([state](const double* s, double* d, unsigned int n) {
           Math::BooleIntegrate(s, d, n, 0.01, *state);
         });
       }},
      {"difference",
       [] {
         auto state = std::make_shared<std::pair<double, double>>(0.0, 0.0);
         return Run([state](const double* s, double* d, unsigned int n) {
           Math::NumericDifference(s, d, n, 0.01, *state);
         });
       }},
  };
  for (const Stream& stream : streams) {
    std::vector<double> whole(x.size()), pieces(x.size());
    stream.make()(x.data(), whole.data(), static_cast<unsigned int>(x.size()));
    const Run blocks = stream.make();
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
      blocks(x.data() + cuts[c], pieces.data() + cuts[c],
             cuts[c + 1] - cuts[c]);  // also an empty block
    // The comparison is exact: splitting into blocks must give identical results.
    EXPECT_EQ(pieces, whole) << stream.name;
  }
}

TEST(NumericDifference, CentralInsideOneSidedAtTheEnds) {
  std::vector<double> dst;
  // The ends are one-sided, 1 - 0 = 1 and 9 - 4 = 5; inside they are central, (4 - 0) / 2 = 2 and
  // (9 - 1) / 2 = 4.
  Math::NumericDifference(std::vector<double>{0, 1, 4, 9}, dst, 1.0);
  EXPECT_EQ(dst, (std::vector<double>{1, 2, 4, 5}));
  std::vector<double> inPlace{0, 1, 4, 9};
  // The in-place call must match dst, so overwriting a sample must not change later differences.
  Math::NumericDifference(inPlace.data(), inPlace.data(), 4, 1.0);
  EXPECT_EQ(inPlace, dst);
  // A single sample has no neighbour, and its difference is 0.
  Math::NumericDifference(std::vector<double>{7}, dst, 1.0);
  EXPECT_EQ(dst, std::vector<double>{0});
  std::pair<double, double> state{0.0, 0.0};
  // With a state of (0, 0) the results are the backward differences 1 - 0, 2 - 1, 4 - 2, and the
  // state ends as the last two inputs.
  Math::NumericDifference(std::vector<double>{1, 2, 4}, dst, 1.0, state);
  EXPECT_EQ(dst, (std::vector<double>{1, 1, 2}));
  EXPECT_EQ(state, std::make_pair(2.0, 4.0));
}

TEST(Integration, Errors) {
  double v[4] = {};
  std::pair<double, double> state{};
  SlidingState three{0.0, {0, 0, 0}};
  SlidingState wrong{0.0, {0, 0}};
  const char* kDt = "The dt is equal or less 0";
  ExpectInvalidArgument([&] { Math::TrapezoidIntegrate(v, v, 4, 0.0); }, kDt);
  ExpectInvalidArgument([&] { Math::TrapezoidIntegrate(v, v, 4, -1.0, state); }, kDt);
  ExpectInvalidArgument([&] { Math::SimpsonIntegrate(v, v, 4, 0.0, three); }, kDt);
  ExpectInvalidArgument([&] { Math::NumericDifference(v, v, 4, 0.0); }, kDt);
  ExpectInvalidArgument([&] { Math::NumericDifference(nullptr, v, 4, 1.0, state); },
                        "The src or dst pointer is null");
  ExpectInvalidArgument([&] { Math::BooleIntegrate(v, nullptr, 4, 1.0, three); },
                        "The src or dst pointer is null");
  // A Simpson history of two samples, or a Boole history of three, is reported with this size
  // message.
  ExpectInvalidArgument([&] { Math::SimpsonIntegrate(v, v, 4, 1.0, wrong); },
                        "The src1 and src2 are not same size");
  ExpectInvalidArgument([&] { Math::BooleIntegrate(v, v, 4, 1.0, three); },
                        "The src1 and src2 are not same size");
  // An empty input returns at once, whatever else is passed.
  std::vector<double> dst;
  // Neither dt 0 nor the wrong history size is checked when the input is empty.
  Math::SimpsonIntegrate(std::vector<double>{}, dst, 0.0, wrong);
  Math::TrapezoidIntegrate(nullptr, nullptr, 0, 0.0);
  EXPECT_TRUE(dst.empty());
}

}  // namespace
