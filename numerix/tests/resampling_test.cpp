// Resampling: the collector, the polyphase kernel against the zero-stuffed convolution it stands
// for, the streaming resampler, cycle resampling, up-sampling by a real factor and decimation.

#include "kernel_multirate.h"
#include "test_support.h"

#include <quarn/math/collector.h>
#include <quarn/math/resampling.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Math = Quarn::Math;
using cd = std::complex<double>;
using NumerixTest::ExpectInvalidArgument;

namespace {

// n consecutive values starting at `start`; `Ramp(10, 1.0)` is 1 to 10.
std::vector<double> Ramp(std::size_t n, double start = 0.0) {
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// Uniform values in [-1, 1) from a fixed seed, so every run sees the same signal.
std::vector<double> ResamplerNoise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = dist(gen);
  return v;
}

// The multirate FIR written out: zero-stuff, convolve, pick every down-th sample.
std::vector<double> DirectMultirate(const std::vector<double>& x, const std::vector<double>& h,
                                    unsigned up, unsigned upPhase, unsigned down,
                                    unsigned downPhase, std::size_t outputs) {
  // The stuffed signal has `up` slots per input, with input k at slot `k*up + upPhase`. With up 3
  // and upPhase 2, x0 lands at u[2] and x1 at u[5].
  std::vector<double> u(x.size() * up, 0.0);
  for (std::size_t k = 0; k < x.size(); ++k) u[k * up + upPhase] = x[k];
  std::vector<double> y(outputs);
  for (std::size_t o = 0; o < outputs; ++o) {
    // Output o is read at stuffed index `o*down + downPhase`. This stays inside `u` while
    // `downPhase < down`, because `outputs*down` never exceeds `u.size()`.
    const std::size_t m = o * down + downPhase;
    double s = 0.0;
    // Terms with `j > m` are skipped, which treats everything before the signal as zero, matching
    // a kernel that starts from an all-zero history.
    for (std::size_t j = 0; j < h.size() && j <= m; ++j) s += h[j] * u[m - j];
    y[o] = s;
  }
  return y;
}

// ---- collector
// ----------------------------------------------------------------------------------------

TEST(Collector, RingKeepsOrderAcrossTheWrap) {
  // A ring holding at most 4 values.
  Math::Collector<double> ring(4);
  const double a[] = {1, 2, 3};
  EXPECT_EQ(ring.Write(a, 3), 3u);
  double out[4] = {};
  EXPECT_EQ(ring.Read(out, 2), 2u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  const double b[] = {4, 5, 6};
  // The ring holds 3 and the write adds 4, 5, 6 past the end of storage. Reads must still return
  // them in write order.
  EXPECT_EQ(ring.Write(b, 3), 3u);  // wraps
  // 4 counts as full: capacity equals count here.
  EXPECT_EQ(ring.GetCount(), 4u);
  EXPECT_EQ(ring.Read(out, 4), 4u);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{3, 4, 5, 6}));
  // Reading an empty ring returns 0 and does not throw.
  EXPECT_EQ(ring.Read(out, 4), 0u);

  // The ring is empty after the last read. The first write of 3 fits, but the second would need 6
  // slots out of 4 and throws.
  ExpectInvalidArgument([&] { ring.Write(a, 3), ring.Write(a, 3); },
                        "The input size and available size is over the max buffer size ");
  // Asking for more than the capacity is refused outright, not clipped to what is stored.
  ExpectInvalidArgument([&] { ring.Read(out, 5); }, "The input size is over the max buffer size");
  ExpectInvalidArgument([&] { ring.Read(nullptr, 1); }, "The dst pointer is null");
  Math::Collector<cd> empty;
  // A default-constructed collector accepts a null pointer when the length is 0.
  EXPECT_EQ(empty.Write(nullptr, 0), 0u);
  cd c;
  EXPECT_EQ(empty.Read(&c, 0), 0u);
}

// ---- polyphase kernel
// ---------------------------------------------------------------------------------

struct KernelCase {
  // `upPhase` must be below `up` and `downPhase` below `down`; `taps` is the length of the filter
  // `h`.
  unsigned up, upPhase, down, downPhase, taps;
};

class PolyphaseKernel : public testing::TestWithParam<KernelCase> {};

// The plans cover phases at their largest allowed value (`factor - 1`), a filter shorter than
// `up*down` ({5,4,7,6,7}) and the identity ({1,0,1,0,6}).
INSTANTIATE_TEST_SUITE_P(Plans, PolyphaseKernel,
                         testing::Values(KernelCase{1, 0, 4, 0, 100}, KernelCase{1, 0, 4, 3, 101},
                                         KernelCase{3, 0, 1, 0, 31}, KernelCase{3, 2, 1, 0, 31},
                                         KernelCase{2, 1, 3, 2, 24}, KernelCase{5, 4, 7, 6, 7},
                                         KernelCase{4, 1, 4, 3, 9}, KernelCase{1, 0, 1, 0, 6}));

// One pass over a whole signal equals the direct sum, and the history carries the stream: the
// signal fed in uneven pieces gives the same outputs.
TEST_P(PolyphaseKernel, EqualsZeroStuffedConvolution) {
  const KernelCase c = GetParam();
  const std::vector<double> h = ResamplerNoise(c.taps, 7);
  Math::Kernel::PolyphaseFir<double> fir;
  // `Init` returns 0 on success and a negative value for a refused plan (see `RefusesBadPlans`).
  ASSERT_EQ(fir.Init(h.data(), h.size(), c.up, c.upPhase, c.down, c.downPhase, 1.0), 0);
  const std::size_t iterations = 40;
  // Each `Run` iteration consumes `down` inputs and produces `up` outputs. 40 iterations therefore
  // take `40*down` inputs and give `40*up` outputs.
  const std::vector<double> x = ResamplerNoise(iterations * c.down, 11);
  const std::vector<double> expected =
      DirectMultirate(x, h, c.up, c.upPhase, c.down, c.downPhase, iterations * c.up);

  // `History()` is the number of past inputs `Run` needs in front of the new ones. Starting it at
  // zeros matches `DirectMultirate`'s zero start.
  std::vector<double> history(fir.History(), 0.0);
  std::vector<double> got;
  std::size_t at = 0;
  // The pieces add up to exactly 40 iterations, so `std::min` only guards against a change to the
  // list.
  for (const std::size_t piece : {1u, 7u, 2u, 30u}) {
    const std::size_t take = std::min(piece, iterations - at);
    // `Run` reads the history followed by the piece's new inputs as one contiguous line.
    std::vector<double> line(history);
    line.insert(line.end(), x.begin() + at * c.down, x.begin() + (at + take) * c.down);
    std::vector<double> out(take * c.up);
    fir.Run(line.data(), take, out.data());
    got.insert(got.end(), out.begin(), out.end());
    // The last `History()` inputs of this line become the history of the next piece; this is what
    // carries the stream across calls.
    history.assign(line.end() - fir.History(), line.end());
    at += take;
  }
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-12) << i;
}

TEST(PolyphaseKernel, RefusesBadPlans) {
  const std::vector<double> h(8, 1.0);
  Math::Kernel::PolyphaseFir<double> fir;
  // In order, the refused plans are: `upPhase` equal to `up`, `downPhase` equal to `down`, a
  // filter of length 0, and a null filter pointer.
  EXPECT_LT(fir.Init(h.data(), h.size(), 2, 2, 1, 0, 1.0), 0);
  EXPECT_LT(fir.Init(h.data(), h.size(), 1, 0, 3, 3, 1.0), 0);
  EXPECT_LT(fir.Init(h.data(), 0, 1, 0, 3, 0, 1.0), 0);
  EXPECT_LT(fir.Init(nullptr, 8, 1, 0, 3, 0, 1.0), 0);
}

// ---- up-sampling
// --------------------------------------------------------------------------------------

TEST(SampleUp, HalfwayPointsAtFactorTwo) {
  const std::vector<double> src = {2.0, 4.0, 8.0};
  std::vector<double> dst;
  Math::SampleUp(src, dst, 2.0);
  // Linear interpolation at positions 0, 0.5, 1, 1.5 and 2. The output stops at the last input, so
  // n inputs give `floor((n-1)*factor) + 1` outputs: here 5.
  EXPECT_EQ(dst, (std::vector<double>{2, 3, 4, 6, 8}));
  // The peak variant holds a sample instead of interpolating: positions 0.5 and 1.5 take the
  // sample before them.
  Math::PeakSampleUp(src, dst, 2.0);
  EXPECT_EQ(dst, (std::vector<double>{2, 2, 4, 4, 8}))
      << "from a factor of 2 on each sample is held";
  Math::PeakSampleUp(src, dst,
                     1.5);  // positions 0, 2/3, 4/3, 2: distances below 0.75 keep the sample before
  EXPECT_EQ(dst, (std::vector<double>{2, 2, 4, 8}));

  const std::vector<cd> csrc = {cd(0, 2), cd(2, 0)};
  std::vector<cd> cdst;
  Math::SampleUp(csrc, cdst, 2.0);
  // Real and imaginary parts are interpolated alike; the midpoint of 2i and 2 is 1+1i.
  EXPECT_EQ(cdst, (std::vector<cd>{cd(0, 2), cd(1, 1), cd(2, 0)}));
}

// The ramp survives any cut into blocks: the outputs are one uniform grid (here 96 of them for 39
// samples at factor 2.5, in blocks of 3 as in one piece).
TEST(SampleUp, BlocksContinueOneGrid) {
  // The factors include non-integers and 1.5 plus a tiny offset, whose grid positions lie just off
  // whole numbers, where rounding could slip between blocks.
  for (const double factor : {2.5, 2.0, 3.0, 1.1, 7.0 / 3.0, 1.0 + 1e-9 + 0.5}) {
    const std::vector<double> ramp = Ramp(39);
    std::vector<double> whole;
    Math::SampleUp(ramp, whole, factor);
    for (const std::size_t block : {1u, 2u, 3u, 5u, 39u}) {
      std::vector<double> joined, part, dst;
      // `phase` and `last` carry the grid and the previous block's final sample into the next
      // call. Both start at 0 for a fresh stream.
      double phase = 0.0, last = 0.0;
      for (std::size_t at = 0; at < ramp.size(); at += block) {
        part.assign(ramp.begin() + at, ramp.begin() + std::min(ramp.size(), at + block));
        Math::SampleUp(part, dst, factor, phase, last);
        joined.insert(joined.end(), dst.begin(), dst.end());
        // Between calls `phase` must stay within [0, 1].
        ASSERT_GE(phase, 0.0);
        ASSERT_LE(phase, 1.0);
      }
      ASSERT_EQ(joined.size(), whole.size()) << "factor " << factor << " blocks of " << block;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_NEAR(joined[i], whole[i], 1e-9) << i;
        // Interpolating a ramp is exact, so output i equals the input position `i/factor`.
        ASSERT_NEAR(whole[i], static_cast<double>(i) / factor, 1e-9) << "a ramp stays a ramp";
      }
    }
  }
  std::vector<double> dst;
  Math::SampleUp(Ramp(39), dst, 2.5);
  // The count follows the formula above: 38 * 2.5 = 95, plus the first point, gives 96.
  EXPECT_EQ(dst.size(), 96u);
}

TEST(SampleUp, PeakPickingBlocksContinueOneGrid) {
  // Noise, not a ramp, so a held sample from the wrong side of a block boundary would show.
  const std::vector<double> src = ResamplerNoise(50, 3);
  std::vector<double> whole;
  Math::PeakSampleUp(src, whole, 3.0);
  std::vector<double> joined, dst;
  double phase = 0.0, last = 0.0;
  for (std::size_t at = 0; at < src.size(); at += 4) {
    const std::vector<double> part(src.begin() + at, src.begin() + std::min(src.size(), at + 4));
    Math::PeakSampleUp(part, dst, 3.0, phase, last);
    joined.insert(joined.end(), dst.begin(), dst.end());
  }
  // Held samples are copied, not computed, so the two results must be exactly equal.
  EXPECT_EQ(joined, whole);
}

TEST(SampleUp, ArgumentChecks) {
  const double src[3] = {1, 2, 3};
  double dst[8];
  unsigned dstLen = 8;
  double phase = 0.0, last = 0.0;
  ExpectInvalidArgument([&] { Math::SampleUp(nullptr, 3, dst, dstLen, 2.0); },
                        "The src or dst pointer is null");
  // `dst` passed as both source and destination is refused.
  ExpectInvalidArgument([&] { Math::SampleUp(dst, 3, dst, dstLen, 2.0); },
                        "The src and dst are the same");
  ExpectInvalidArgument([&] { Math::SampleUp(src, 0, dst, dstLen, 2.0); },
                        "The src size is equal 0");
  // A factor of 1.0 is refused, and so is 0.5 in the next check: only genuine up-sampling is
  // accepted.
  ExpectInvalidArgument([&] { Math::SampleUp(src, 3, dst, dstLen, 1.0); },
                        "The factor is less or equal 1");
  ExpectInvalidArgument([&] { Math::PeakSampleUp(src, 3, dst, dstLen, 0.5); },
                        "The factor is less or equal 1");
  // Phases of 1.5 and -0.1 are both refused at factor 2.
  phase = 1.5;
  ExpectInvalidArgument([&] { Math::SampleUp(src, 3, dst, dstLen, 2.0, phase, last); },
                        "The phase is less than 0 or greater equal factor");
  phase = -0.1;
  ExpectInvalidArgument([&] { Math::PeakSampleUp(src, 3, dst, dstLen, 2.0, phase, last); },
                        "The phase is less than 0 or greater equal factor");
  // 3 inputs at factor 2 need 5 outputs, so a capacity of 4 throws. `dstLen` is the capacity on
  // input and the count written on return.
  dstLen = 4;
  ExpectInvalidArgument([&] { Math::SampleUp(src, 3, dst, dstLen, 2.0); },
                        "The dst size is too small");
  dstLen = 5;
  Math::SampleUp(src, 3, dst, dstLen, 2.0);
  EXPECT_EQ(dstLen, 5u);

  std::vector<double> v = {1, 2, 3};
  ExpectInvalidArgument([&] { Math::SampleUp(v, v, 2.0); }, "The src and dst are the same");
  ExpectInvalidArgument([&] { Math::PeakSampleUp(v, v, 2.0); }, "The src and dst are the same");
  std::vector<double> out = {5};
  // The vector form accepts an empty source and clears the destination, whereas the pointer form
  // throws on length 0.
  Math::SampleUp(std::vector<double>{}, out, 2.0);
  EXPECT_TRUE(out.empty());
}

// ---- decimation
// ---------------------------------------------------------------------------------------

TEST(SampleDown, KeepsEveryFactorthSampleAcrossBlocks) {
  std::vector<double> dst;
  Math::SampleDown(Ramp(10), dst, 3);
  // Starting at index 0, every 3rd sample is kept, so 10 samples give 4.
  EXPECT_EQ(dst, (std::vector<double>{0, 3, 6, 9}));

  // The carried phase continues the pattern over blocks of any size, also blocks that keep nothing.
  const std::vector<double> ramp = Ramp(50);
  // Blocks of 1 to 3 are shorter than the factor 4, so some calls keep no sample and only advance
  // `phase`.
  for (const std::size_t block : {1u, 2u, 3u, 4u, 7u}) {
    // Starting at phase 1, the kept indices are 1, 5, 9, … 49: 13 values.
    int phase = 1;
    std::vector<double> joined;
    for (std::size_t at = 0; at < ramp.size(); at += block) {
      const std::vector<double> part(ramp.begin() + at,
                                     ramp.begin() + std::min(ramp.size(), at + block));
      Math::SampleDown(part, dst, 4, phase);
      joined.insert(joined.end(), dst.begin(), dst.end());
      ASSERT_GE(phase, 0);
      // `phase` stays within [0, factor).
      ASSERT_LT(phase, 4);
    }
    std::vector<double> expected;
    for (double x = 1; x < 50; x += 4) expected.push_back(x);
    EXPECT_EQ(joined, expected) << "blocks of " << block;
  }

  const std::vector<cd> c = {cd(0, 1), cd(1, 1), cd(2, 1)};
  std::vector<cd> cdst;
  int phase = 1;
  Math::SampleDown(c, cdst, 2, phase);
  EXPECT_EQ(cdst, (std::vector<cd>{cd(1, 1)}));
  // Three samples were consumed from phase 1, keeping index 1. Phase 0 then means the first sample
  // of the next block will be kept.
  EXPECT_EQ(phase, 0);
}

TEST(SampleDown, ArgumentChecks) {
  const std::vector<double> src = Ramp(10);
  double dst[4];
  unsigned dstLen = 3;
  int phase = 0;
  // 10 samples at factor 3 need 4 outputs, so a capacity of 3 throws.
  ExpectInvalidArgument([&] { Math::SampleDown(src.data(), 10, dst, dstLen, 3); },
                        "The dst size is too small");
  dstLen = 4;
  ExpectInvalidArgument([&] { Math::SampleDown(nullptr, 10, dst, dstLen, 3); },
                        "The src or dst pointer is null");
  ExpectInvalidArgument([&] { Math::SampleDown(src.data(), 0, dst, dstLen, 3); },
                        "The src size is equal 0");
  // Factor 1 is refused just as in `SampleUp`.
  ExpectInvalidArgument([&] { Math::SampleDown(src.data(), 10, dst, dstLen, 1); },
                        "The factor is less or equal 1");
  // A phase equal to the factor is out of range.
  phase = 3;
  ExpectInvalidArgument([&] { Math::SampleDown(src.data(), 10, dst, dstLen, 3, phase); },
                        "The phase is less than 0 or greater equal factor");
  std::vector<double> v = Ramp(4), out;
  ExpectInvalidArgument([&] { Math::SampleDown(v, v, 2); }, "The src and dst are the same");
  phase = -1;
  ExpectInvalidArgument([&] { Math::SampleDown(v, out, 2, phase); },
                        "The phase is less than 0 or greater equal factor");
  // The vector form refuses factor 0 as well.
  ExpectInvalidArgument([&] { Math::SampleDown(v, out, 0); }, "The factor is less or equal 1");
}

}  // namespace

namespace {

// ---- streaming resampler
// ------------------------------------------------------------------------------

TEST(Resampling, HoldsIncompleteGroups) {
  Math::Resampling<double> down4;
  // Down by 4 with 100 taps: every complete group of 4 inputs yields one output.
  down4.Create(1, 4, 100, 0.125, 0, 0);
  std::vector<double> dst(8);
  unsigned dstLen = 8;
  const std::vector<double> ten = Ramp(10, 1.0);
  down4.Resample(ten.data(), 10, dst.data(), dstLen);
  EXPECT_EQ(dstLen, 2u) << "two groups of 4, 2 samples held";
  dstLen = 1;
  down4.Resample(ten.data(), 2, dst.data(), dstLen);
  EXPECT_EQ(dstLen, 1u) << "the held 2 and the new 2 make a group";
  dstLen = 0;
  // The single held sample and 3 new ones still leave less than a group, so 3 are held.
  down4.Resample(ten.data(), 3, dst.data(), dstLen);
  EXPECT_EQ(dstLen, 0u) << "3 samples are held, nothing is produced";
  dstLen = 0;
  // The held 3 plus 1 new make a group. A capacity of 0 has no room for its output, so the call
  // throws instead of dropping it.
  ExpectInvalidArgument([&] { down4.Resample(ten.data(), 1, dst.data(), dstLen); },
                        "The dst size is too small for resampling size");

  Math::Resampling<double> copy;
  // Rates of 1/1 with a cutoff of 0.5 pass the input through unchanged, and `Resample` reports the
  // output as settled.
  copy.Create(1, 1, 6, 0.5, 0, 0);
  std::vector<double> out(10);
  dstLen = 10;
  EXPECT_TRUE(copy.Resample(ten.data(), 10, out.data(), dstLen));
  EXPECT_EQ(dstLen, 10u);
  EXPECT_EQ(out, ten);
}

TEST(Resampling, CreateChecks) {
  Math::Resampling<double> r;
  ExpectInvalidArgument([&] { r.Create(0, 1, 10, 0.2, 0, 0); }, "The up factor is equal 0");
  ExpectInvalidArgument([&] { r.Create(1, 0, 10, 0.2, 0, 0); }, "The down factor is equal 0");
  // 5 taps are refused while 6 are accepted (see the `Create` below), so 6 is the smallest length.
  ExpectInvalidArgument([&] { r.Create(1, 2, 5, 0.2, 0, 0); }, "The tap size is less or equal 5");
  // The cutoff must lie in (0, 0.5]; 0.51 and 0.0 are refused, and 0.5 is accepted below.
  ExpectInvalidArgument([&] { r.Create(1, 2, 10, 0.51, 0, 0); },
                        "The nyquist is less equal 0 or greater than 0.5");
  ExpectInvalidArgument([&] { r.Create(1, 2, 10, 0.0, 0, 0); },
                        "The nyquist is less equal 0 or greater than 0.5");
  r.Create(1, 1, 6, 0.5, 0, 0);
  // These phase errors throw `Math::Ipp::Exception` rather than the invalid-argument error of the
  // checks above.
  EXPECT_THROW(r.Create(1, 3, 10, 0.2, 0, 3), Math::Ipp::Exception)
      << "down phase beyond the factor";
  EXPECT_THROW(r.Create(2, 3, 10, 0.2, -1, 0), Math::Ipp::Exception);

  // Not created: a plain copy works, the delay line does not.
  Math::Resampling<double> fresh;
  // Without `Create`, setting a delay line throws `std::logic_error`.
  EXPECT_THROW(fresh.SetDelayLine(nullptr, 0), std::logic_error);
  const double x[2] = {1, 2};
  double y[2];
  unsigned n = 2;
  // An uncreated resampler copies its input and reports it as settled, but it still refuses null
  // pointers.
  EXPECT_TRUE(fresh.Resample(x, 2, y, n));
  ExpectInvalidArgument([&] { fresh.Resample(nullptr, 2, y, n); },
                        "The src or dst pointer is null");
}

// The output starts counting as settled once the delay line has been filled.
TEST(Resampling, ReportsTheStartUp) {
  Math::Resampling<double> r;
  r.Create(1, 4, 10, 0.125, 0, 0);  // a delay line of 10
  std::vector<double> x(40, 1.0), y(10);
  unsigned n = 10;
  // 36 inputs at down 4 give 9 outputs; the line is not yet full, so `false`.
  EXPECT_FALSE(r.Resample(x.data(), 36, y.data(), n));  // 9 outputs
  n = 10;
  EXPECT_FALSE(r.Resample(x.data(), 4, y.data(), n));  // 10: filled during this call
  n = 10;
  // The call after the one that filled the line is the first to return `true`.
  EXPECT_TRUE(r.Resample(x.data(), 4, y.data(), n));

  // The delay line must have exactly the tap count, 10.
  ExpectInvalidArgument([&] { r.SetDelayLine(std::vector<double>(9, 0.0)); },
                        "The delay line size is not correct");
  ExpectInvalidArgument([&] { r.SetDelayLine(nullptr, 10); }, "The delay line pointer is null");
  // `Create` starts the resampler over, discarding the earlier start-up progress.
  r.Create(1, 4, 10, 0.125, 0, 0);
  // Preloading a full line of ones skips the start-up: the very next call reports settled, and its
  // first output already carries the constant level.
  r.SetDelayLine(std::vector<double>(10, 1.0));
  n = 10;
  EXPECT_TRUE(r.Resample(x.data(), 4, y.data(), n));
  EXPECT_NEAR(y[0], 1.0, 1e-12) << "a constant line: the filter's unit gain at DC";
}

// Like the peer test's plan, but without a block size, because each test chooses its own blocks.
struct RatePlan {
  unsigned up, down;
  int taps;
  double nyquist;
  int upPhase, downPhase;
};

class StreamingResampler : public testing::TestWithParam<RatePlan> {};

INSTANTIATE_TEST_SUITE_P(Plans, StreamingResampler,
                         testing::Values(RatePlan{1, 4, 100, 0.125, 0, 0},
                                         RatePlan{3, 2, 31, 0.15, 1, 1},
                                         RatePlan{2, 1, 24, 0.25, 1, 0},
                                         RatePlan{5, 7, 61, 0.07, 4, 6}));

// Cut into blocks of any size, a stream gives the output of one piece; constants keep their level.
TEST_P(StreamingResampler, BlocksGiveTheOnePieceOutput) {
  const RatePlan p = GetParam();
  const std::vector<double> x = ResamplerNoise(700, 5);
  // Each block size gets a new resampler, so the runs share no state.
  const auto run = [&](std::size_t block) {
    Math::Resampling<double> r;
    r.Create(p.up, p.down, p.taps, p.nyquist, p.upPhase, p.downPhase);
    // Capacity for one block's outputs plus one group completed by held samples.
    std::vector<double> all, dst(block * p.up + p.up);
    for (std::size_t at = 0; at < x.size(); at += block) {
      const unsigned len = static_cast<unsigned>(std::min(block, x.size() - at));
      unsigned dstLen = static_cast<unsigned>(dst.size());
      r.Resample(x.data() + at, len, dst.data(), dstLen);
      all.insert(all.end(), dst.begin(), dst.begin() + dstLen);
    }
    return all;
  };
  const std::vector<double> whole = run(x.size());
  // Only complete groups count. For 700 inputs: 175 outputs at 1/4, 1050 at 3/2, 1400 at 2/1 and
  // 500 at 5/7.
  EXPECT_EQ(whole.size(), x.size() / p.down * p.up);
  for (const std::size_t block : {1u, 3u, 64u}) {
    const std::vector<double> joined = run(block);
    ASSERT_EQ(joined.size(), whole.size()) << block;
    for (std::size_t i = 0; i < whole.size(); ++i)
      ASSERT_NEAR(joined[i], whole[i], 1e-12) << "blocks of " << block << " at " << i;
  }

  // Complex data: the real resampler on each part.
  Math::Resampling<cd> rc;
  rc.Create(p.up, p.down, p.taps, p.nyquist, p.upPhase, p.downPhase);
  std::vector<cd> xc(x.size());
  // The imaginary part is -2 times the real part. If each part is filtered on its own with the
  // same taps, the outputs keep that ratio exactly.
  for (std::size_t i = 0; i < x.size(); ++i) xc[i] = cd(x[i], -2.0 * x[i]);
  std::vector<cd> yc(whole.size());
  unsigned n = static_cast<unsigned>(yc.size());
  rc.Resample(xc.data(), static_cast<unsigned>(xc.size()), yc.data(), n);
  ASSERT_EQ(n, whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    ASSERT_NEAR(yc[i].real(), whole[i], 1e-12);
    ASSERT_NEAR(yc[i].imag(), -2.0 * whole[i], 1e-12);
  }

  // In place, and a constant passes at its level (the output is scaled by up).
  Math::Resampling<double> r;
  r.Create(p.up, p.down, p.taps, p.nyquist, p.upPhase, p.downPhase);
  // The buffer has room for `600*up` values because the outputs of 600 inputs can need that many.
  std::vector<double> ones(600 * p.up, 1.0);
  n = static_cast<unsigned>(ones.size());
  r.Resample(ones.data(), 600, ones.data(), n);
  // Only the second half is checked, which leaves out the start-up while the delay line still
  // holds its initial zeros.
  for (std::size_t i = n / 2; i < n; ++i) ASSERT_NEAR(ones[i], 1.0, 1e-3) << i;
}

// ---- cycle resampling
// ---------------------------------------------------------------------------------

std::vector<double> Cycle(std::size_t n, double cycles) {
  // `cycles` whole periods over n points with the end point excluded, so the last sample leads
  // straight back into the first.
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = std::sin(2.0 * M_PI * cycles * static_cast<double>(i) / static_cast<double>(n));
  return v;
}

TEST(CycleResample, BringsOnePeriodToTheSize) {
  struct Case {
    std::size_t len;
    double tolerance;
  };
  // 1000 points: decimated by 4 to 250, then interpolated to 256; 100: interpolated only.
  for (const Case c :
       {Case{1000, 2e-3}, Case{100, 1e-2}, Case{256, 0.0}, Case{2048, 2e-3}, Case{1536, 2e-3}}) {
    const std::vector<double> src = Cycle(c.len, 3.0);
    std::vector<double> dst;
    Math::CycleResample(src, 256, dst);
    ASSERT_EQ(dst.size(), 256u);
    const std::vector<double> expected = Cycle(256, 3.0);
    for (std::size_t i = 0; i < 256; ++i)
      ASSERT_NEAR(dst[i], expected[i], c.tolerance) << c.len << " at " << i;
  }
  const std::vector<double> src = Cycle(256, 3.0);
  std::vector<double> dst;
  Math::CycleResample(src, 256, dst);
  // Same size in and out: the period comes back unchanged.
  EXPECT_EQ(dst, src);

  // A constant period of any length must stay constant at the new size.
  const std::vector<cd> csrc(1000, cd(1.0, -1.0));
  std::vector<cd> cdst;
  Math::CycleResample(csrc, 300, cdst);
  ASSERT_EQ(cdst.size(), 300u);
  for (const cd v : cdst) {
    ASSERT_NEAR(v.real(), 1.0, 1e-9);
    ASSERT_NEAR(v.imag(), -1.0, 1e-9);
  }
}

TEST(CycleResample, ArgumentChecks) {
  std::vector<double> dst;
  ExpectInvalidArgument([&] { Math::CycleResample(std::vector<double>{}, 10, dst); },
                        "The src is empty");
  ExpectInvalidArgument([&] { Math::CycleResample(std::vector<double>{1.0}, 0, dst); },
                        "The cycle size is equal 0");
  Math::CycleResampling<double> cycle;
  ExpectInvalidArgument([&] { cycle.Create(0, 101); }, "The cycle size is equal 0");
  cycle.Create(8, 101);
  double out[8];
  const double in[4] = {1, 2, 3, 4};
  // The destination must hold at least the cycle size of 8.
  ExpectInvalidArgument([&] { cycle.Resample(in, 4, out, 7); }, "The dst size is less cycle size");
  ExpectInvalidArgument([&] { cycle.Resample(nullptr, 4, out, 8); },
                        "The src or dst pointer is null");
  ExpectInvalidArgument([&] { cycle.Resample(in, 0, out, 8); }, "The src size is equal 0");
  cycle.Resample(in, 4, out, 8);
  // 4 samples stretched to 8 put the outputs at half-sample steps: the even ones are the inputs
  // and the odd ones midpoints, so out[7] = (4+1)/2.
  EXPECT_EQ(std::vector<double>(out, out + 8),
            (std::vector<double>{1, 1.5, 2, 2.5, 3, 3.5, 4, 2.5}))
      << "the period closes from its last sample back to its first";
}

}  // namespace
