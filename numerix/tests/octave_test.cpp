// The octave analyser: its stage plan, tone levels at every filter order, stream invariance, Reset,
// the errors; the IIR filter, the RMS detector and the band-filter design.

#include "kernel_iir.h"
#include "test_support.h"

#include <quarn/math/octave.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace Math = Quarn::Math;
namespace Kernel = Quarn::Math::Kernel;
using Math::DetectorType;
using Math::OctaveBand;
using Math::OctaveRange;
using Math::OctaveType;
using NumerixTest::ExpectInvalidArgument;

namespace {

constexpr double kFs = 25600.0;
const OctaveRange kThirds(OctaveType::ThirdOctave, -17, 10);  // 20 Hz ... 10 kHz

std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> dist(0.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = dist(gen);
  return v;
}

std::vector<double> Tone(std::size_t n, double f, double amplitude, double fs) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = amplitude * std::sin(2.0 * M_PI * f * static_cast<double>(i) / fs);
  return v;
}

// Band k of the result is band start + k of the range.
double ValueOf(const std::vector<double>& values, const OctaveRange& range, int band) {
  return values.at(static_cast<std::size_t>(band - range.GetStartBandIndex()));
}

// A fresh analyser fed n samples of noise: the bands whose stage has received filtered samples
// are non-zero, the others still 0. The stages decimate by 4 from band -2, -8 and -14 on.
TEST(Octave, ThirdOctaveStagePlanAt25600Hz) {
  struct Step {
    unsigned samples;
    int lowestReached;  // bands from here up have values
  };
  // 3 samples reach only the undecimated stage; 8 give stage 2 two samples; 32 give stage 3 two;
  // 128 give stage 4 two.
  for (const Step s : {Step{3, -1}, Step{8, -7}, Step{32, -13}, Step{128, -17}}) {
    Math::Octave octave;
    octave.Create(kThirds, DetectorType::Linear, kFs, 3);
    std::vector<double> values;
    octave.Calc(Noise(s.samples, 1), values);
    ASSERT_EQ(values.size(), 28u);
    for (int band = -17; band <= 10; ++band) {
      if (band >= s.lowestReached)
        EXPECT_GT(ValueOf(values, kThirds, band), 0.0) << s.samples << " samples, band " << band;
      else
        EXPECT_EQ(ValueOf(values, kThirds, band), 0.0) << s.samples << " samples, band " << band;
    }
  }
  EXPECT_FALSE(Math::Octave::IsNewStage(4, 250));
  EXPECT_TRUE(Math::Octave::IsNewStage(4, 25600));
  EXPECT_FALSE(Math::Octave::IsNewStage(1, 25600));
  EXPECT_FALSE(Math::Octave::IsNewStage(2, 18));
}

// A sine at a band's centre reads its RMS (amplitude / sqrt 2) in that band within 0.1 dB, at every
// filter order, in the undecimated stage and in the most decimated one. As one polynomial the
// higher orders would be unstable; the sections are not.
TEST(Octave, ToneReadsItsRmsAtEveryOrder) {
  const double amplitude = 2.0;
  for (const int band : {0, -11, -16}) {
    const double fm = OctaveBand(OctaveType::ThirdOctave, band).GetBaseFreq();
    // Long enough for the narrowest band (-16, 5.8 Hz wide) to settle at order 12.
    const std::vector<double> tone = Tone(band < -10 ? 102400 : 25600, fm, amplitude, kFs);
    for (int order = 1; order <= 12; ++order) {
      Math::Octave octave;
      octave.Create(kThirds, DetectorType::Linear, kFs, order);
      std::vector<double> values;
      const std::size_t block = 12800;
      for (std::size_t at = 0; at < tone.size(); at += block)
        octave.Calc(std::vector<double>(tone.begin() + at, tone.begin() + at + block), values);
      const double db =
          20.0 * std::log10(ValueOf(values, kThirds, band) / (amplitude / std::sqrt(2.0)));
      EXPECT_LT(std::abs(db), 0.1) << "band " << band << " order " << order;
      // The neighbours a third of an octave away see far less.
      EXPECT_LT(ValueOf(values, kThirds, band + 2), 0.5 * amplitude)
          << "band " << band << " order " << order;
    }
  }
}

// The fast detector reaches the same level after a few time constants of 0.125 s.
TEST(Octave, FastDetectorSettlesToTheRms) {
  const double fm = OctaveBand(OctaveType::Octave, 0).GetBaseFreq();
  const OctaveRange octaves(OctaveType::Octave, -3, 3);
  Math::Octave octave;
  octave.Create(octaves, DetectorType::Fast, kFs, 3);
  std::vector<double> values;
  octave.Calc(Tone(25600, fm, 1.0, kFs), values);  // one second: eight time constants
  EXPECT_NEAR(ValueOf(values, octaves, 0), 1.0 / std::sqrt(2.0), 0.01);
}

// A stream cut into blocks of any size ends in the same values (exponential detectors integrate
// across blocks); Reset followed by the same blocks reproduces the results.
TEST(Octave, BlocksAndResetDoNotChangeTheResult) {
  const std::vector<double> x = Noise(9000, 2);
  const auto run = [&](Math::Octave& octave, std::size_t block) {
    std::vector<double> values;
    for (std::size_t at = 0; at < x.size(); at += block) {
      const std::size_t n = std::min(block, x.size() - at);
      octave.Calc(std::vector<double>(x.begin() + at, x.begin() + at + n), values);
    }
    return values;
  };
  Math::Octave reference;
  reference.Create(kThirds, DetectorType::Impulse, kFs, 4);
  const std::vector<double> whole = run(reference, x.size());
  for (const std::size_t block : {1000u, 333u, 7u}) {
    Math::Octave octave;
    octave.Create(kThirds, DetectorType::Impulse, kFs, 4);
    const std::vector<double> values = run(octave, block);
    for (std::size_t k = 0; k < whole.size(); ++k)
      ASSERT_NEAR(values[k], whole[k], 1e-9 * whole[k]) << "blocks of " << block << ", band " << k;
  }
  reference.Reset();
  const std::vector<double> first = run(reference, 1000);
  reference.Reset();
  EXPECT_EQ(run(reference, 1000), first);
}

TEST(Octave, Errors) {
  Math::Octave octave;
  std::vector<double> values(28);
  const std::vector<double> x(10, 1.0);
  ExpectInvalidArgument([&] { octave.Calc(x.data(), 10, values.data(), 28); },
                        "The octave object is not initialized yet");
  // Centre of band 10 (10079 Hz) above 2 fs; between fs / 2 and 2 fs the band design refuses it.
  ExpectInvalidArgument([&] { octave.Create(kThirds, DetectorType::Fast, 5000, 3); },
                        "Invalid sampling rate or octave band");
  ExpectInvalidArgument([&] { octave.Create(kThirds, DetectorType::Fast, 15000, 3); },
                        "The fs is too small to create octave coeff");
  ExpectInvalidArgument([&] { octave.Create(kThirds, DetectorType::Fast, kFs, 13); },
                        "The order is less 1 or more than 12");
  ExpectInvalidArgument([&] { octave.Create(kThirds, static_cast<DetectorType>(4), kFs, 3); },
                        "The detector type is invalid");
  ExpectInvalidArgument([&] { octave.Calc(x.data(), 10, values.data(), 28); },
                        "The octave object is not initialized yet");

  octave.Create(kThirds, DetectorType::Slow, kFs, 3);
  EXPECT_EQ(octave.GetOctaveRange(), kThirds);
  ExpectInvalidArgument([&] { octave.Calc(nullptr, 10, values.data(), 28); },
                        "The src or dst pointer is null");
  ExpectInvalidArgument([&] { octave.Calc(x.data(), 0, values.data(), 28); },
                        "The src size is equal 0");
  ExpectInvalidArgument([&] { octave.Calc(x.data(), 10, values.data(), 27); },
                        "The dst size is too small");
  octave(x.data(), 10, values.data(), 28);
  octave.Release();
  ExpectInvalidArgument([&] { octave(x, values); }, "The octave object is not initialized yet");
}

// ---- building blocks
// ----------------------------------------------------------------------------------

// The sections run the same filter as the (b, a) design where the polynomial is still accurate.
TEST(OctaveCoeff, SectionsMatchThePolynomialDesign) {
  const double fs = 8000.0;
  const OctaveBand band(OctaveType::Octave, 1);  // 2 kHz: no decimation at 8 kHz
  const OctaveRange one(band, band);
  const std::vector<double> x = Noise(4000, 3);
  for (const int order : {1, 2, 3}) {
    std::vector<double> taps;
    Math::OctaveCoeff(taps, fs, band, order, 0);
    ASSERT_EQ(taps.size(), 4u * order + 2);
    Math::IIRFilter<double> filter;
    filter.Create(taps.data(), static_cast<unsigned>(taps.size()));
    std::vector<double> y(x.size());
    filter.Filter(x.data(), y.data(), static_cast<unsigned>(x.size()));
    double sum = 0;
    for (const double v : y) sum += v * v;
    Math::Octave octave;
    octave.Create(one, DetectorType::Linear, fs, order);
    std::vector<double> values;
    octave.Calc(x, values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], std::sqrt(sum / x.size()), 1e-9) << "order " << order;
  }
}

TEST(OctaveCoeff, Checks) {
  std::vector<double> taps;
  const OctaveBand band(OctaveType::ThirdOctave, 0);
  ExpectInvalidArgument([&] { Math::OctaveCoeff(taps, 0, band, 3, 0); }, "The fs is equal 0");
  ExpectInvalidArgument([&] { Math::OctaveCoeff(taps, 8000, band, 0, 0); },
                        "The order is less 1 or more than 12");
  ExpectInvalidArgument([&] { Math::OctaveCoeff(taps, 1999, band, 3, 0); },
                        "The fs is too small to create octave coeff");
  Math::OctaveCoeff(taps, 48000, band, 2, 1);
  EXPECT_EQ(taps.size(), 10u) << "Chebyshev I: 2 order + 1 numerator and denominator values";
  EXPECT_NEAR(taps[5], 1.0, 1e-12);
}

TEST(IIRFilter, DirectFormCarriesStateAcrossBlocks) {
  // y[n] = x[n] + 0.5 y[n-1]
  const double taps[4] = {2.0, 0.0, 2.0, -1.0};
  Math::IIRFilter<double> filter;
  filter.Create(taps, 4);
  const double x[4] = {1, 0, 0, 0};
  double y[4];
  filter.Filter(x, y, 2);
  filter.Filter(x + 2, y + 2, 2);
  EXPECT_EQ(std::vector<double>(y, y + 4), (std::vector<double>{1, 0.5, 0.25, 0.125}));
  filter.Reset();
  double z[1] = {1.0};
  filter.Filter(z, z, 1);
  EXPECT_EQ(z[0], 1.0) << "in place, from a zero state";

  ExpectInvalidArgument([&] { filter.Create(nullptr, 4); }, "The tap pointer is null");
  ExpectInvalidArgument([&] { filter.Create(taps, 0); }, "The tap size is equal 0");
  ExpectInvalidArgument([&] { filter.Create(taps, 3); }, "The tap size must be even");
  ExpectInvalidArgument([&] { filter.Filter(nullptr, y, 1); }, "The src or dst pointer is null");
  const double noDenominator[2] = {1.0, 0.0};
  EXPECT_THROW(filter.Create(noDenominator, 2), Math::Ipp::Exception);
}

// The analyser's bands run side by side, a filter per lane: every lane gives bit for bit what its
// filter gives alone through the single-section kernel, for every even lane count, with state
// carried across calls whose lengths do and do not fill the kernel's blocks of samples; lanes
// beyond the filters (zero coefficients) stay zero.
TEST(IIRFilter, LanesGiveEachFilterBitForBit) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> numerator(-1.0, 1.0), radius(0.5, 0.99), angle(0.0, M_PI);
  const std::vector<double> x = Noise(700, 6);
  constexpr std::size_t kSections = 3;
  for (std::size_t lanes = 2; lanes <= Kernel::kIirMaxLanes; lanes += 2) {
    const std::size_t filters = lanes - 1;
    std::vector<double> coeffs(5 * kSections * lanes, 0.0), state(2 * kSections * lanes, 0.0);
    for (std::size_t s = 0; s < kSections; ++s)
      for (std::size_t l = 0; l < filters; ++l) {
        // Stable sections: a conjugate pole pair inside the unit circle.
        const double r = radius(gen);
        const double values[5] = {numerator(gen), numerator(gen), numerator(gen),
                                  -2 * r * std::cos(angle(gen)), r * r};
        for (std::size_t c = 0; c < 5; ++c) coeffs[(5 * s + c) * lanes + l] = values[c];
      }
    std::vector<double> out(x.size() * lanes);
    std::size_t at = 0;
    for (const std::size_t n : {128u, 5u, 300u, 267u}) {
      Kernel::IirSectionLanes(coeffs.data(), state.data(), lanes, kSections, x.data() + at,
                              out.data() + at * lanes, n);
      at += n;
    }
    ASSERT_EQ(at, x.size());
    for (std::size_t l = 0; l < lanes; ++l) {
      std::vector<double> alone = x;
      for (std::size_t s = 0; s < kSections; ++s) {
        const double* c = coeffs.data() + 5 * s * lanes + l;
        const double b[3] = {c[0], c[lanes], c[2 * lanes]};
        const double a[3] = {1.0, c[3 * lanes], c[4 * lanes]};
        double z[2] = {0.0, 0.0};
        Kernel::IirSection(b, a, z, alone.data(), alone.data(), alone.size());
      }
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double want = l < filters ? alone[i] : 0.0;
        ASSERT_TRUE(NumerixTest::SameBits(out[i * lanes + l], want))
            << lanes << " lanes, lane " << l << ", sample " << i;
      }
    }
  }
}

TEST(RMSDetector, TimeWeighting) {
  Math::RMSDetector<double> linear;
  linear.Init(DetectorType::Linear, 1000);
  const std::vector<double> block = {3.0, -3.0, 3.0, -3.0};
  EXPECT_DOUBLE_EQ(linear.Calc(block.data(), 4), 3.0);
  EXPECT_DOUBLE_EQ(linear.Calc(block.data(), 0), 3.0) << "no values: the current value";

  // A constant 1 for many time constants reads 1 (to the discretisation's 1 / (4 tau fs)).
  Math::RMSDetector<double> slow;
  slow.Init(DetectorType::Slow, 1000);
  const std::vector<double> ones(20000, 1.0);
  EXPECT_NEAR(slow.Calc(ones.data(), 20000), 1.0, 1e-3);
  slow.Reset();
  EXPECT_EQ(slow.Calc(ones.data(), 0), 0.0);

  ExpectInvalidArgument([&] { slow.Init(DetectorType::Fast, 0); }, "The fs is equal 0");
  ExpectInvalidArgument([&] { slow.Calc(nullptr, 1); }, "The values pointer is null");
}

}  // namespace
