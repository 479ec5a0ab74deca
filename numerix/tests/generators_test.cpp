// Signal generators: progressions, tones and sine waves (values, limits, phase continuity across
// calls), pseudo-random numbers (contract, statistics, when a sequence restarts).

#include "test_support.h"

#include <quarn/math/exception.h>
#include <quarn/math/generators.h>

#include "kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

namespace Math = Quarn::Math;
namespace Kernel = Quarn::Math::Kernel;
using half_float::half;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using NumerixTest::ExpectStatus;
using cd = std::complex<double>;

namespace {

// ---- Sequence
// ------------------------------------------------------------------------------------------

TEST(Sequence, ValuesAndForms) {
  double d[4];
  // The progression is start + step * index, so 1.0 by 0.5 over 4 elements gives 1.0, 1.5, 2.0,
  // 2.5.
  Math::Sequence(d, 4, 1.0, 0.5);
  EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{1.0, 1.5, 2.0, 2.5}));
  std::vector<float> f;
  // The vector form with a count sizes f to 5 before filling it from -1 in steps of 0.25.
  Math::Sequence(f, 5u, -1.0f, 0.25f);
  EXPECT_EQ(f, (std::vector<float>{-1.0f, -0.75f, -0.5f, -0.25f, 0.0f}));
  // With no count, f keeps its 5 elements, and start 2 with step -1 overwrites them as 2, 1, 0,
  // -1, -2.
  Math::Sequence(f, 2.0f, -1.0f);  // present size
  EXPECT_EQ(f, (std::vector<float>{2.0f, 1.0f, 0.0f, -1.0f, -2.0f}));
  std::vector<double> v(3);
  Math::Sequence(v, 10.0, 0.1);
  // Exact equality holds because element 2 is the same double expression, 10.0 + 0.1 * 2, and not
  // a sum of steps.
  EXPECT_EQ(v[2], 10.0 + 0.1 * 2);
  std::vector<double> empty;
  // A count of 0 leaves the vector empty. The present-size form on an empty vector then writes
  // nothing.
  Math::Sequence(empty, 0u, 1.0, 1.0);
  EXPECT_TRUE(empty.empty());
  Math::Sequence(empty, 1.0, 1.0);
  EXPECT_TRUE(empty.empty());
  // Long progressions are computed from the index, not accumulated.
  std::vector<double> big;
  // The last index is 1000000, so big.back() must equal 0.1 * 1000000.0 bit for bit, with no
  // rounding error piled up over a million steps.
  Math::Sequence(big, 1000001u, 0.0, 0.1);
  EXPECT_EQ(big.back(), 0.1 * 1000000.0);
  // Half: through float, cut toward zero (1/3 is not rounded up).
  std::vector<half> h;
  Math::Sequence(h, 3u, 0.0f, 1.0f / 3.0f);
  EXPECT_EQ(h[1].Bits(), half(1.0f / 3.0f).Bits());
  EXPECT_EQ(static_cast<float>(h[1]), 0.333251953125f);
  Math::Sequence(h, 100.0f, 1.0f);
  // The present size is 3 here, and 100 + 1 * 2 = 102 is held exactly by a half.
  EXPECT_EQ(static_cast<float>(h[2]), 102.0f);

  // A null destination is refused only when there are elements to write.
  EXPECT_NO_THROW(Math::Sequence(static_cast<double*>(nullptr), 0, 1.0, 1.0));
  // Each element type, double, float and half, checks the destination pointer with the same
  // message.
  ExpectInvalidArgument([] { Math::Sequence(static_cast<double*>(nullptr), 2, 1.0, 1.0); },
                        kDstNull);
  ExpectInvalidArgument([] { Math::Sequence(static_cast<float*>(nullptr), 2, 1.0f, 1.0f); },
                        kDstNull);
  ExpectInvalidArgument([] { Math::Sequence(static_cast<half*>(nullptr), 2, 1.0f, 1.0f); },
                        kDstNull);
}

// ---- Tone
// ------------------------------------------------------------------------------------------------

TEST(Tone, OnePeriodOverTheArray) {
  double d[8];
  // Without a frequency the tone spans one period, f = 1/8. So 2 cos(2 pi n / 8) gives 2, sqrt 2,
  // 0, -sqrt 2, -2, and so on.
  Math::Tone(d, 8, 2.0);
  const double r = std::sqrt(2.0);
  const double expected[8] = {2, r, 0, -r, -2, -r, 0, r};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[i], expected[i], 1e-15) << i;
  std::vector<cd> c;
  // A complex tone of 4 samples at f = 1/4 is exp(i 2 pi n / 4): 1, i, -1, -i.
  Math::Tone(c, 4u, 1.0);
  const cd ce[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::abs(c[i] - ce[i]), 0.0, 1e-15) << i;
  std::vector<cd> two(2);
  // Two samples give f = 1/2, so the second sample is cos(pi) = -1.
  Math::Tone(two, 1.0);  // complex tones allow f = 0.5
  EXPECT_NEAR(two[1].real(), -1.0, 1e-15);
  std::vector<double> v(6);
  // Six samples give f = 1/6, so v[3] = 3 cos(pi) = -3.
  Math::Tone(v, 3.0);
  EXPECT_NEAR(v[3], -3.0, 1e-15);
  EXPECT_NO_THROW(Math::Tone(static_cast<double*>(nullptr), 0, 1.0));
  ExpectInvalidArgument([] { Math::Tone(static_cast<double*>(nullptr), 8, 1.0); }, kDstNull);
  ExpectInvalidArgument([] { Math::Tone(static_cast<cd*>(nullptr), 8, 1.0); }, kDstNull);
  double p = 0.0;
  // The form that takes a phase checks the destination as well.
  ExpectInvalidArgument([&] { Math::Tone(static_cast<double*>(nullptr), 8, 1.0, 0.1, p); },
                        kDstNull);
}

TEST(Tone, ZeroMagnitudeFillsZerosAndKeepsThePhase) {
  std::vector<double> d(5, 7.0);
  double phase = 1.25;
  // A magnitude of 0 writes zeros and leaves the phase at 1.25; it does not advance it by 5 * 0.3
  // cycles.
  Math::Tone(d, 0.0, 0.3, phase);
  EXPECT_EQ(d, std::vector<double>(5, 0.0));
  EXPECT_EQ(phase, 1.25);
  std::vector<cd> c(3, cd(1, 1));
  // Negative zero counts as a zero magnitude, and each complex sample becomes (0, 0).
  Math::Tone(c, 3u, -0.0, 0.3, phase);
  EXPECT_EQ(c, std::vector<cd>(3));
  double one[2];
  Math::Tone(one, 2, 0.0);  // no frequency check when nothing is generated
  EXPECT_EQ(one[1], 0.0);
}

// The parameter limits of the tones, each refused with its own status before dst is written.
TEST(Tone, ParameterLimits) {
  // complexTone picks the std::complex overload; status is the code the call must report.
  struct Case {
    double magnitude, relFreq, phase;
    bool complexTone;
    int status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Together with the edge calls below, these cases bound the limits: magnitude at least 0 and not
  // NaN, frequency in [0, 0.5) for real tones and [0, 1) for complex ones, phase in [0, 2 pi).
  const Case cases[] = {
      {-1.0, 0.1, 0.0, false, Kernel::kStsToneMagnErr},
      {nan, 0.1, 0.0, true, Kernel::kStsToneMagnErr},
      {1.0, -0.01, 0.0, false, Kernel::kStsToneFreqErr},
      {1.0, 0.5, 0.0, false, Kernel::kStsToneFreqErr},
      {1.0, 1.0, 0.0, true, Kernel::kStsToneFreqErr},
      {1.0, nan, 0.0, false, Kernel::kStsToneFreqErr},
      {1.0, 0.1, -0.01, false, Kernel::kStsTonePhaseErr},
      {1.0, 0.1, (2 * std::numbers::pi), true, Kernel::kStsTonePhaseErr},
      {1.0, 0.1, nan, false, Kernel::kStsTonePhaseErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.magnitude << " " << c.relFreq << " " << c.phase << " " << c.complexTone);
    double phase = c.phase;
    std::vector<double> d(4, 9.0);
    std::vector<cd> z(4, cd(9.0, 9.0));
    if (c.complexTone)
      ExpectStatus([&] { Math::Tone(z.data(), 4, c.magnitude, c.relFreq, phase); }, c.status);
    else
      ExpectStatus([&] { Math::Tone(d.data(), 4, c.magnitude, c.relFreq, phase); }, c.status);
    // Both buffers are checked, and the one not passed is trivially unchanged; the point is that a
    // refused call leaves dst unwritten.
    EXPECT_EQ(d[0], 9.0);
    EXPECT_EQ(z[0], cd(9.0, 9.0));
    // A NaN phase never compares equal to itself, so keeping it can only be checked with isnan.
    EXPECT_TRUE(std::isnan(c.phase) ? std::isnan(phase) : phase == c.phase) << "phase kept";
  }
  // At the edges inside the limits.
  double phase = 6.283185307179585;
  std::vector<double> d(4);
  // Any tiny positive magnitude is accepted, and a real frequency just under 0.5 passes.
  EXPECT_NO_THROW(Math::Tone(d.data(), 4, 1e-300, 0.4999999, phase));
  std::vector<cd> z(4);
  phase = 0.0;
  EXPECT_NO_THROW(Math::Tone(z.data(), 4, 1.0, 0.9999999, phase));
  // Without a frequency: f = 1 / len, which real tones of 2 samples exceed.
  ExpectStatus(
      [] {
        double two[2];
        // Two real samples imply f = 1/2, which reaches the real limit of 0.5.
        Math::Tone(two, 2, 1.0);
      },
      Kernel::kStsToneFreqErr);
  ExpectStatus(
      [] {
        cd one[1];
        // One complex sample implies f = 1, which reaches the complex limit of 1.
        Math::Tone(one, 1, 1.0);
      },
      Kernel::kStsToneFreqErr);
}

// Blocks generated one after the other with the returned phase equal one long tone, which equals
// m cos(2 pi f n + p) computed in long double.
TEST(Tone, PhaseCarriesAcrossCalls) {
  // This frequency does not divide the block length, so every block starts at a different point in
  // the cycle.
  constexpr double f = 0.0123456789;
  constexpr double p0 = 2.5;
  // 40 blocks of 997 samples make 39880 samples in total.
  constexpr std::size_t kBlocks = 40, kBlock = 997;
  std::vector<double> joined;
  std::vector<cd> joinedC;
  double phase = p0, phaseC = p0;
  for (std::size_t b = 0; b < kBlocks; ++b) {
    std::vector<double> block;
    Math::Tone(block, static_cast<unsigned>(kBlock), 1.5, f, phase);
    joined.insert(joined.end(), block.begin(), block.end());
    std::vector<cd> blockC(kBlock);
    // The vector has 997 elements, so the present-size form generates the same block length as the
    // counted form above.
    Math::Tone(blockC, 1.5, f, phaseC);
    joinedC.insert(joinedC.end(), blockC.begin(), blockC.end());
    // The returned phase must stay in [0, 2 pi) so it can be passed back in without hitting the
    // phase limit.
    ASSERT_GE(phase, 0.0);
    ASSERT_LT(phase, (2 * std::numbers::pi));
  }
  double worst = 0.0;
  for (std::size_t n = 0; n < joined.size(); ++n) {
    // The reference angle is computed from the absolute index in long double, so any jump or drift
    // between blocks shows up as error.
    const long double angle = 2.0L * std::numbers::pi_v<long double> * f * n + p0;
    worst = std::max(worst, static_cast<double>(std::fabs(joined[n] - 1.5L * std::cos(angle))));
    worst = std::max(worst, static_cast<double>(std::abs(std::complex<long double>(joinedC[n]) -
                                                         1.5L * std::polar(1.0L, angle))));
  }
  EXPECT_LT(worst, 1e-12) << "no jump, no drift over " << joined.size() << " samples";
  std::cout << "[ accuracy ] Tone over " << joined.size() << " samples in " << kBlocks
            << " calls: worst absolute error " << worst << "\n";
  // Expected final phase: p0 + 2 pi * frac(f * N), reduced mod 2 pi. With f * 39880 ≈ 492.3457 the
  // fraction is about 0.3457, giving about 2.5 + 2.172 ≈ 4.672.
  const double expectedPhase = std::fmod(
      p0 + 2 * std::numbers::pi * std::fmod(f * joined.size(), 1.0), 2 * std::numbers::pi);
  EXPECT_NEAR(phase, expectedPhase, 1e-9);
  EXPECT_NEAR(phaseC, expectedPhase, 1e-9);
}

// ---- SineWave
// ------------------------------------------------------------------------------------------

TEST(SineWave, ValuesAndContinuation) {
  double d[4];
  // One period over 4 samples starting at phase 0 gives sin: 0, 1, 0, -1.
  Math::SineWave(d, 4, 1.0);
  const double expected[4] = {0, 1, 0, -1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d[i], expected[i], 1e-15) << i;

  double phase = 0.0;
  std::vector<double> first, second, whole;
  // Four samples at f = 0.125 advance the phase by 2 pi * 0.5, which is pi.
  Math::SineWave(first, 4u, 1.0, 0.125, phase);
  EXPECT_NEAR(phase, std::numbers::pi, 1e-15);
  Math::SineWave(second, 4u, 1.0, 0.125, phase);
  double p = 0.0;
  // A single 8-sample run from phase 0 is the reference that the two 4-sample runs must join into.
  Math::SineWave(whole, 8u, 1.0, 0.125, p);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(first[i], std::sin(2 * std::numbers::pi * 0.125 * i), 1e-15);
    EXPECT_NEAR(second[i], whole[4 + i], 1e-15);
  }
  EXPECT_NEAR(phase, p, 1e-15);

  // Any phase from -3 pi / 2 on; phases beyond 2 pi are reduced.
  std::vector<double> v(3);
  double q = -1.0;
  // Phase -1 is accepted. After 3 samples at 0.1, -1 + 0.6 pi ≈ 0.885, which is already in [0, 2
  // pi), so the fmod with an added 2 pi leaves it unchanged.
  Math::SineWave(v, 2.0, 0.1, q);
  EXPECT_NEAR(v[0], 2.0 * std::sin(-1.0), 1e-15);
  EXPECT_NEAR(
      q, std::fmod(-1.0 + 2 * std::numbers::pi * 0.3 + 2 * std::numbers::pi, 2 * std::numbers::pi),
      1e-12);
  q = -5.0;
  // -5 is below -3 pi / 2 ≈ -4.712, so the call is refused and q stays as passed.
  ExpectStatus([&] { Math::SineWave(v, 2.0, 0.1, q); }, Kernel::kStsTonePhaseErr);
  EXPECT_EQ(q, -5.0);
  // No magnitude shortcut.
  ExpectStatus([&] { Math::SineWave(v, 0.0); }, Kernel::kStsToneMagnErr);
  std::vector<double> none;
  Math::SineWave(none, 0u, 1.0);
  EXPECT_TRUE(none.empty());
  ExpectInvalidArgument([] { Math::SineWave(static_cast<double*>(nullptr), 4, 1.0); }, kDstNull);
  ExpectInvalidArgument([&] { Math::SineWave(static_cast<double*>(nullptr), 4, 1.0, 0.1, q); },
                        kDstNull);
}

// ---- RandGauss, RandUniform
// -----------------------------------------------------------------------------

struct Moments {
  // These are the sample mean and the sample standard deviation of a vector.
  double mean, sd;
};

// The deviation divides by n - 1, so it needs at least two values; with one, the divisor is zero.
Moments MomentsOf(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  const double mean = s / v.size();
  double q = 0.0;
  for (double x : v) q += (x - mean) * (x - mean);
  return {mean, std::sqrt(q / (v.size() - 1))};
}

// Fixed seeds make these deterministic; the tolerances are about 5 standard errors.
TEST(Random, GaussStatistics) {
  unsigned seed = 1234;
  std::vector<double> v(200000);
  // The mean is 3 and the standard deviation 2; 200000 draws keep the tolerances below tight.
  Math::RandGauss(v, &seed, 3.0, 2.0);
  const Moments m = MomentsOf(v);
  // Five standard errors of the mean: 5 * 2 / sqrt(200000) ≈ 0.0224.
  EXPECT_NEAR(m.mean, 3.0, 5 * 2.0 / std::sqrt(200000.0));
  EXPECT_NEAR(m.sd, 2.0, 0.02);
  std::size_t within = 0;
  for (double x : v) within += std::fabs(x - 3.0) < 2.0;
  // About 68.27 % of a normal distribution lies within one standard deviation of the mean.
  EXPECT_NEAR(within / 200000.0, 0.6827, 0.006);
  // The seed is not written back, so continuing a sequence depends on state the generator keeps
  // itself.
  EXPECT_EQ(seed, 1234u) << "only read";
}

TEST(Random, UniformStatistics) {
  unsigned seed = 99;
  std::vector<double> v(200000);
  // The values are uniform on [-1, 3): mean 1, standard deviation equal to the width over sqrt 12,
  // 4 / 3.464 ≈ 1.155.
  Math::RandUniform(v, &seed, -1.0, 3.0);
  const Moments m = MomentsOf(v);
  EXPECT_NEAR(m.mean, 1.0, 0.02);
  EXPECT_NEAR(m.sd, 4.0 / std::sqrt(12.0), 0.01);
  std::size_t low = 0;
  for (double x : v) {
    ASSERT_GE(x, -1.0);
    // The upper bound is excluded.
    ASSERT_LT(x, 3.0);
    low += x < 0.0;
  }
  // [-1, 0) is a quarter of the width 4, so about 25 % of the values fall below 0.
  EXPECT_NEAR(low / 200000.0, 0.25, 0.005);
  // Equal bounds are accepted and give the bound itself; only a lower bound above the upper is
  // refused.
  Math::RandUniform(v, &seed, 5.0, 5.0);
  EXPECT_EQ(v.front(), 5.0);
  EXPECT_EQ(v.back(), 5.0);
}

// Same seed and parameters continue the sequence; any change starts a new one from the seed.
TEST(Random, SequenceContinuesOrRestarts) {
  // The casts pick the vector overloads so that one loop tests both generators.
  for (auto* f :
       {static_cast<void (*)(std::vector<double>&, unsigned*, double, double)>(&Math::RandGauss),
        static_cast<void (*)(std::vector<double>&, unsigned*, double, double)>(
            &Math::RandUniform)}) {
    unsigned seed = 7;
    std::vector<double> whole(10), a(5), b(5);
    f(whole, &seed, 0.0, 1.0);
    f(a, &seed, 0.0, 2.0);  // other parameters: restart
    // Changing only the spread restarts from seed 7, and the same draws come out scaled by 2.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(a[i], whole[i] * 2.0, 1e-12);
    f(a, &seed, 0.0, 1.0);  // back: restart again
    f(b, &seed, 0.0, 1.0);  // same: continue
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(a[i], whole[i]);
      EXPECT_EQ(b[i], whole[5 + i]);
    }
    unsigned other = 8;
    f(a, &other, 0.0, 1.0);  // another seed: another sequence
    EXPECT_NE(a[0], whole[0]);
    // The last call used seed 8, so returning to seed 7 restarts its sequence from the start.
    f(a, &seed, 0.0, 1.0);
    EXPECT_EQ(a[0], whole[0]);
  }
  unsigned seed = 7;
  std::vector<double> g(3), h(3);
  Math::RandGauss(g, &seed, 1.0, 1.0);   // a new mean: restart
  Math::RandGauss(h, &seed, 11.0, 1.0);  // and again, shifted
  // Both calls restart from seed 7, so the same deviates come out shifted by the mean difference
  // of 10.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(h[i], g[i] + 10.0, 1e-12);
}

TEST(Random, Contract) {
  unsigned seed = 1;
  double d[2];
  ExpectInvalidArgument([&] { Math::RandGauss(nullptr, &seed, 0.0, 1.0, 2); },
                        "The src pointer is null");
  // A null source is refused even with a length of 0, unlike Sequence and Tone.
  ExpectInvalidArgument([&] { Math::RandGauss(nullptr, &seed, 0.0, 1.0, 0); },
                        "The src pointer is null");
  ExpectInvalidArgument([&] { Math::RandGauss(d, nullptr, 0.0, 1.0, 2); },
                        "The seed pointer is null");
  ExpectInvalidArgument([&] { Math::RandUniform(nullptr, &seed, 0.0, 1.0, 2); },
                        "The src pointer is null");
  ExpectInvalidArgument([&] { Math::RandUniform(d, nullptr, 0.0, 1.0, 2); },
                        "The seed pointer is null");
  // No storage at all: the null data pointer; storage but no elements: the size error.
  std::vector<double> none;
  ExpectInvalidArgument([&] { Math::RandGauss(none, &seed, 0.0, 1.0); }, "The src pointer is null");
  std::vector<double> emptied(4);
  // clear() keeps the allocation, so data() stays non-null and the size check is what reports the
  // empty input.
  emptied.clear();
  ExpectStatus([&] { Math::RandGauss(emptied, &seed, 0.0, 1.0); }, Kernel::kStsSizeErr);
  ExpectStatus([&] { Math::RandUniform(emptied, &seed, 0.0, 1.0); }, Kernel::kStsSizeErr);
  // Parameter limits.
  const double inf = std::numeric_limits<double>::infinity();
  ExpectStatus([&] { Math::RandGauss(d, &seed, 0.0, -1.0, 2); }, Kernel::kStsBadArgErr);
  // An infinite mean is refused.
  ExpectStatus([&] { Math::RandGauss(d, &seed, inf, 1.0, 2); }, Kernel::kStsBadArgErr);
  ExpectStatus([&] { Math::RandUniform(d, &seed, 2.0, 1.0, 2); }, Kernel::kStsBadArgErr);
  // The width 1e308 - (-1e308) = 2e308 exceeds the largest double, about 1.8e308, so it overflows
  // and is refused.
  ExpectStatus([&] { Math::RandUniform(d, &seed, -1e308, 1e308, 2); }, Kernel::kStsBadArgErr);
  // A standard deviation of 0 is allowed and returns the mean exactly.
  Math::RandGauss(d, &seed, 4.0, 0.0, 2);
  EXPECT_EQ(d[0], 4.0);
}

// Threads drawing from the one generator at the same time each get whole blocks of its sequence:
// together exactly the values one thread would have drawn, none twice or lost.
TEST(Random, ConcurrentCallsShareOneSequence) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 400;
  constexpr std::size_t kBlock = 64;
  using Generator = void (*)(std::vector<double>&, unsigned*, double, double);
  for (Generator f :
       {static_cast<Generator>(&Math::RandGauss), static_cast<Generator>(&Math::RandUniform)}) {
    unsigned other = 6;
    unsigned seed = 5;
    std::vector<double> scratch(1);
    // This draw leaves seed 6 as the generator's last seed, so the first threaded call with seed 5
    // restarts the sequence.
    f(scratch, &other, 0.0, 1.0);  // so that the first call below restarts from seed
    std::vector<std::vector<double>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::vector<double> block(kBlock);
        // Each thread has its own copy of the seed value; equal seed and parameters make every
        // call continue the one shared sequence.
        unsigned mySeed = seed;
        for (int c = 0; c < kCalls; ++c) {
          f(block, &mySeed, 0.0, 1.0);
          drawn[t].insert(drawn[t].end(), block.begin(), block.end());
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<double> all;
    for (const auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
    // The gaussian generator draws its deviates in pairs, so one thread's blocks of an even
    // length are the same values as one long block.
    f(scratch, &other, 0.0, 1.0);
    std::vector<double> expected(all.size());
    // 4 threads × 400 calls × 64 values = 102400 values, drawn in one call.
    f(expected, &seed, 0.0, 1.0);
    // The threads interleave in no fixed order, so both sides are sorted and compared as
    // multisets.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
  }
}

}  // namespace
