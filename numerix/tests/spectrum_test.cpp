// Spectra, cepstra, one- and two-sided conversions and decibels: scalings, counts and errors.

#include "test_support.h"

#include <quarn/math/fourier.h>
#include <quarn/math/spectrum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Complex = std::complex<double>;
using Math::WindowType;
using NumerixTest::ExpectInvalidArgument;

// The test signal has a chirp term plus a linear trend, giving an irregular waveform that is used
// in every test below.
std::vector<double> Ramp(unsigned int n) {
  std::vector<double> x(n);
  for (unsigned int i = 0; i < n; ++i) x[i] = std::sin(0.3 * i * i) + 0.1 * i;
  return x;
}

// Both parities are covered: for n = 8, bins 1..3 are doubled and bin 4 (Nyquist) is not. For n =
// 7 there is no Nyquist bin, so bins 1..3 are all doubled. Every bin is also divided by n.
TEST(Spectrum, ScalesByTheLengthAndDoublesTheBinsBetweenDcAndNyquist) {
  for (unsigned int n : {8u, 7u}) {
    const std::vector<double> x = Ramp(n);
    std::vector<Complex> raw;
    Math::RealFFT(x, raw);
    std::vector<Complex> s;
    Math::Spectrum(x, s);
    ASSERT_EQ(s.size(), n / 2 + 1);
    for (unsigned int k = 0; k < s.size(); ++k) {
      const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
      EXPECT_NEAR(std::abs(s[k] - raw[k] * ((single ? 1.0 : 2.0) / n)), 0, 1e-14) << n << " " << k;
    }
  }
}

TEST(Spectrum, CosineAmplitudeAndPower) {
  std::vector<double> x(64);
  // The 64 samples hold exactly 3 cycles of amplitude 2. Bin 3 therefore reads 2 as an amplitude
  // and 4 as a power, and the neighbouring bin 4 reads 0.
  for (unsigned int i = 0; i < 64; ++i) x[i] = 2 * std::cos(2 * std::numbers::pi * 3 * i / 64);
  std::vector<double> linear, power;
  Math::LinearSpectrum(x, linear);
  Math::AutoPowerSpectrum(x, power);
  ASSERT_EQ(linear.size(), 33u);
  ASSERT_EQ(power.size(), 33u);
  EXPECT_NEAR(linear[3], 2.0, 1e-12);
  EXPECT_NEAR(power[3], 4.0, 1e-12);
  EXPECT_NEAR(linear[4], 0.0, 1e-12);
}

TEST(Spectrum, CapacitiesAreCheckedBeforeAnythingIsWritten) {
  const std::vector<double> x = Ramp(8);
  NumerixTest::Buffer<Complex> dst(4, 0, Complex(-1, -1));
  // Eight samples need 8 / 2 + 1 = 5 bins, so a capacity of 4 must fail.
  unsigned int count = 4;  // one short of the 5 bins
  ExpectInvalidArgument([&] { Math::Spectrum(x.data(), 8, dst.data(), count); },
                        "The one sided size is too small");
  ExpectInvalidArgument([&] { Math::CrossPowerSpectrum(x.data(), x.data(), 8, dst.data(), count); },
                        "The one sided size is too small");
  double magnitudes[4];
  ExpectInvalidArgument([&] { Math::LinearSpectrum(x.data(), 8, magnitudes, count); },
                        "The one sided size is too small");
  // The guards and the first element keep their fill values, which shows each call failed before
  // any write.
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_EQ(dst[0], Complex(-1, -1));
}

// conj(X) X has no imaginary part, so the imaginary part must be exactly 0, not merely close to
// it.
TEST(Spectrum, CrossSpectrumOfABlockWithItselfIsRealAndNonNegative) {
  const std::vector<double> x = Ramp(32);
  std::vector<Complex> cross;
  Math::CrossPowerSpectrum(x, x, cross);
  ASSERT_EQ(cross.size(), 17u);
  std::vector<Complex> raw;
  Math::RealFFT(x, raw);
  for (unsigned int k = 0; k < cross.size(); ++k) {
    EXPECT_EQ(cross[k].imag(), 0.0);
    EXPECT_GE(cross[k].real(), 0.0);
    // conj(X) X / n, doubled between DC and Nyquist.
    const double fold = (k == 0 || k == 16) ? 1.0 : 2.0;
    EXPECT_NEAR(cross[k].real(), std::norm(raw[k]) / 32 * fold, 1e-12);
  }
}

TEST(Periodogram, ParsevalWithTheRectangularWindowAndMirroredUpperHalf) {
  for (unsigned int n : {16u, 15u}) {
    const std::vector<double> x = Ramp(n);
    std::vector<double> psd;
    // With a rectangular window, the sum of all n two-sided bins equals the signal energy divided
    // by the rate of 100 (Parseval's theorem). Bin k equals bin n - k for both even and odd n.
    Math::Periodogram(x, psd, 100.0, WindowType::Rectangle);
    ASSERT_EQ(psd.size(), n);
    const double energy = std::inner_product(x.begin(), x.end(), x.begin(), 0.0);
    EXPECT_NEAR(std::accumulate(psd.begin(), psd.end(), 0.0), energy / 100.0, 1e-12);
    for (unsigned int k = 1; k < n; ++k) EXPECT_NEAR(psd[k], psd[n - k], 1e-12);
  }
  std::vector<double> psd;
  const std::vector<double> x = Ramp(8);
  // A Fourier size of 9 exceeds the 8 samples available.
  ExpectInvalidArgument([&] { Math::Periodogram(x, 9, psd, 1.0, WindowType::Hann); },
                        "The time size is less than fourier size");
  ExpectInvalidArgument(
      [&] { Math::Periodogram(nullptr, 8, psd.data(), 8, 1.0, WindowType::Hann); },
      "The time or psd pointer is null");
  ExpectInvalidArgument(
      [&] { Math::Periodogram(x.data(), 0, psd.data(), 8, 1.0, WindowType::Hann); },
      "The time size is equal 0");
  // A psd size of 0 returns before the null pointers are checked.
  Math::Periodogram(nullptr, 8, nullptr, 0, 1.0, WindowType::Hann);  // m = 0 does nothing
}

TEST(OneSidedSpectrum, CountsDoublingAndCapacity) {
  struct Row {
    unsigned int a;
    bool doubleAll;
    std::vector<double> expected;
  };
  std::vector<double> two(10);
  std::iota(two.begin(), two.end(), 1.0);
  // The two-sided input is 1..a. The output holds a / 2 + 1 entries and doubles all but DC and,
  // for even a, the Nyquist entry. For a = 10 this gives 1, 4, 6, 8, 10, then 6 kept whole. The
  // doubleAll flag also doubles those two. The output vector is resized from its 12 entries.
  for (const Row& r :
       {Row{10, false, {1, 4, 6, 8, 10, 6}}, Row{9, false, {1, 4, 6, 8, 10}},
        Row{10, true, {2, 4, 6, 8, 10, 12}}, Row{1, false, {1}}, Row{2, false, {1, 2}}}) {
    std::vector<double> one(12, -1.0);
    Math::OneSidedSpectrum(std::vector<double>(two.begin(), two.begin() + r.a), one, r.doubleAll);
    EXPECT_EQ(one, r.expected) << r.a;
  }
  std::vector<Complex> twoC{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  std::vector<Complex> oneC(3);
  Math::OneSidedSpectrum(twoC, oneC, false);
  // For 4 complex entries, only index 1 is doubled: index 2 is the Nyquist entry.
  EXPECT_EQ(oneC, (std::vector<Complex>{{1, 1}, {4, 4}, {3, 3}}));

  double out[5];
  unsigned int count = 5;
  // Ten two-sided entries need 6 one-sided slots, and only 5 are given.
  ExpectInvalidArgument([&] { Math::OneSidedSpectrum(two.data(), 10, out, count, false); },
                        "The one sided size is too small");
  ExpectInvalidArgument([&] { Math::OneSidedSpectrum(two.data(), 0, out, count, false); },
                        "The two sided size is equal 0");
  ExpectInvalidArgument(
      [&] { Math::OneSidedSpectrum(static_cast<const double*>(nullptr), 4, out, count, false); },
      "The twoSided or oneSided pointer is null");
}

TEST(TwoSidedSpectrum, HalvesAllButDcAndTheNyquistBin) {
  const std::vector<Complex> one{{8, 0}, {4, 2}, {6, 0}, {2, 2}};
  std::vector<Complex> two(8, Complex(-1, 0));
  // With 8 destination slots, entries 1 and 2 are halved while entries 0 and 3 are copied whole.
  // Slots 4..7 keep -1, so no mirrored upper half is written.
  Math::TwoSidedSpectrum(one, two);
  EXPECT_EQ(two, (std::vector<Complex>{
                     {8, 0}, {2, 1}, {3, 0}, {2, 2}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}));
  std::vector<Complex> nine(9);
  // With 9 slots, entry 3 is halved to 1 + 1j instead of being kept whole.
  Math::TwoSidedSpectrum(one, nine);
  EXPECT_EQ(nine[3], Complex(1, 1));
  std::vector<Complex> seven(7);
  // Four one-sided entries need at least 8 two-sided slots, so 7 are refused.
  ExpectInvalidArgument([&] { Math::TwoSidedSpectrum(one, seven); },
                        "The two sided size is too small");
  ExpectInvalidArgument([&] { Math::TwoSidedSpectrum(std::vector<Complex>{}, seven); },
                        "The one sided size is equal 0");
}

TEST(Cepstrum, ImpulseHasAZeroRealCepstrumAndPowerCepstrumWritesHalf) {
  std::vector<double> impulse(8, 0.0);
  impulse[0] = 1.0;
  std::vector<double> real;
  // An impulse has a flat magnitude of 1, so its log spectrum and real cepstrum are zero.
  Math::RealCepstrum(impulse, real);
  ASSERT_EQ(real.size(), 8u);
  for (double v : real) EXPECT_NEAR(v, 0.0, 1e-15);

  for (unsigned int n : {16u, 15u}) {
    // Two extra slots pre-filled with -5 show that only the first n / 2 entries are written (8 for
    // n = 16, 7 for n = 15).
    std::vector<double> power(n + 2, -5.0);
    Math::PowerCepstrum(Ramp(n).data(), power.data(), n);
    for (unsigned int i = 0; i < n / 2; ++i)
      EXPECT_TRUE(std::isfinite(power[i]) && power[i] >= 0) << n << " " << i;
    EXPECT_EQ(power[n / 2], -5.0);
  }
  ExpectInvalidArgument([] { Math::RealCepstrum(nullptr, nullptr, 4); },
                        "The time or cepstrum pointer is null");
  ExpectInvalidArgument([] { Math::PowerCepstrum(nullptr, nullptr, 4); },
                        "The time or cepstrum pointer is null");
}

TEST(Decibels, FloorReferenceAndErrors) {
  const std::vector<double> src{0.0, 1.0, 10.0, 0.5};
  std::vector<double> db;
  // Values go as 20 log10(v / ref). Zero is raised to the floor of 1e-9, which gives -180 dB.
  Math::dB(src, 1.0, db, 1e-9);
  EXPECT_NEAR(db[0], -180.0, 1e-9);
  EXPECT_NEAR(db[1], 0.0, 1e-12);
  EXPECT_NEAR(db[2], 20.0, 1e-12);
  Math::dB(src, 10.0, db, 1e-9);
  EXPECT_NEAR(db[2], 0.0, 1e-12);
  std::vector<float> dbf;
  // The float form gives 20 log10(100) = 40 dB.
  Math::dB(std::vector<float>{100.0f}, 1.0f, dbf, 1e-9f);
  EXPECT_NEAR(dbf[0], 40.0f, 1e-4f);
  ExpectInvalidArgument([&] { Math::dB(src, 0.0, db, 1e-9); }, "The db ref is zero or negative");
  ExpectInvalidArgument([&] { Math::dB(nullptr, 1.0, db.data(), 3, 1e-9); },
                        "The src or dst pointer is null");
}

TEST(Spectrum, ArgumentErrors) {
  unsigned int count = 8;
  Complex bins[8];
  double values[8];
  const std::vector<double> empty;
  std::vector<Complex> out;
  std::vector<double> outReal;
  ExpectInvalidArgument([&] { Math::Spectrum(nullptr, 8, bins, count); },
                        "The time or spectrum pointer is null");
  ExpectInvalidArgument([&] { Math::Spectrum(values, 0, bins, count); },
                        "The time size is equal 0");
  ExpectInvalidArgument([&] { Math::LinearSpectrum(nullptr, 8, values, count); },
                        "The time or linearSpectrum pointer is null");
  ExpectInvalidArgument([&] { Math::AutoPowerSpectrum(values, 8, nullptr, count); },
                        "The time or powerSpectrum pointer is null");
  ExpectInvalidArgument([&] { Math::CrossPowerSpectrum(values, nullptr, 8, bins, count); },
                        "The time1 or time2 or crossSpectrum pointer is null");
  ExpectInvalidArgument([&] { Math::Spectrum(empty, out); }, "The time size is equal 0");
  ExpectInvalidArgument([&] { Math::LinearSpectrum(empty, outReal); }, "The time size is equal 0");
  ExpectInvalidArgument([&] { Math::CrossPowerSpectrum(empty, Ramp(4), out); },
                        "The time1 or time2 size is equal 0");
  // The two inputs must match in length, so 5 samples against 4 are refused.
  ExpectInvalidArgument([&] { Math::CrossPowerSpectrum(Ramp(5), Ramp(4), out); },
                        "The time1 or time2 are not same size");
}

}  // namespace
