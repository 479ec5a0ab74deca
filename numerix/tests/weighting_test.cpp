// Weighting curves against the standard's tables, table interpolation, weighting of lines and the
// overall value of spectrum lines.

#include "test_support.h"

#include <quarn/math/weighting.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Math::GainType;
using Math::SpectrumType;
using Math::WeightingType;
using NumerixTest::ExpectInvalidArgument;

double Db(double gain) {
  return 20 * std::log10(gain);
}

// The one-third-octave bands 10 Hz .. 20 kHz at their exact base-ten frequencies 1000 * 10^(k / 10)
// with the standard's tabulated responses (0.1 dB resolution).
struct BandRow {
  int k;
  double a;
  double c;
};
const BandRow kBands[] = {
    {-20, -70.4, -14.3}, {-19, -63.4, -11.2}, {-18, -56.7, -8.5}, {-17, -50.5, -6.2},
    {-16, -44.7, -4.4},  {-15, -39.4, -3.0},  {-14, -34.6, -2.0}, {-13, -30.2, -1.3},
    {-12, -26.2, -0.8},  {-11, -22.5, -0.5},  {-10, -19.1, -0.3}, {-9, -16.1, -0.2},
    {-8, -13.4, -0.1},   {-7, -10.9, 0.0},    {-6, -8.6, 0.0},    {-5, -6.6, 0.0},
    {-4, -4.8, 0.0},     {-3, -3.2, 0.0},     {-2, -1.9, 0.0},    {-1, -0.8, 0.0},
    {0, 0.0, 0.0},       {1, 0.6, 0.0},       {2, 1.0, -0.1},     {3, 1.2, -0.2},
    {4, 1.3, -0.3},      {5, 1.2, -0.5},      {6, 1.0, -0.8},     {7, 0.5, -1.3},
    {8, -0.1, -2.0},     {9, -1.1, -3.0},     {10, -2.5, -4.4},   {11, -4.3, -6.2},
    {12, -6.6, -8.5},    {13, -9.3, -11.2}};

TEST(WeightingCurves, AgreeWithTheStandardTablesWithinTheirRounding) {
  std::vector<double> freq;
  for (const BandRow& row : kBands) freq.push_back(1000.0 * std::pow(10.0, row.k / 10.0));
  std::vector<double> a, c;
  Math::SpectrumWeightingCoeff(a, WeightingType::A, freq, 0.0);
  Math::SpectrumWeightingCoeff(c, WeightingType::C, freq, 0.0);
  for (std::size_t i = 0; i < freq.size(); ++i) {
    EXPECT_NEAR(Db(a[i]), kBands[i].a, 0.05) << freq[i] << " Hz";
    // The C curve's poles are the rounded 20.6 Hz and 12.2 kHz: 0.0011 dB further off at 12.5 Hz.
    EXPECT_NEAR(Db(c[i]), kBands[i].c, 0.0515) << freq[i] << " Hz";
  }
}

TEST(WeightingCurves, OneKilohertzZeroHertzAndNegativeFrequencies) {
  struct Row {
    WeightingType type;
    double at1k;
  };
  for (const Row& r : {Row{WeightingType::A, 0.00004}, Row{WeightingType::B, 0.0004},
                       Row{WeightingType::C, -0.0019}, Row{WeightingType::D, 0.0}}) {
    const double freq[] = {1000.0, 0.0, -250.0, 250.0};
    double gain[4];
    Math::SpectrumWeightingCoeff(gain, 4, r.type, freq, 0.0);
    EXPECT_NEAR(Db(gain[0]), r.at1k, 0.001) << static_cast<int>(r.type);
    // No response at 0 Hz (the curve offsets must not make one up).
    EXPECT_EQ(gain[1], 0.0);
    EXPECT_EQ(gain[2], gain[3]);
    float single[2];
    Math::SpectrumWeightingCoeff(single, 2, r.type, 0.0f, 1000.0f, 0.0f);
    EXPECT_EQ(single[0], 0.0f);
    EXPECT_NEAR(single[1], gain[0], 1e-6);
  }
  std::vector<double> none;
  Math::SpectrumWeightingCoeff(none, 3, WeightingType::None, 0.0, 10.0, 0.0);
  EXPECT_EQ(none, std::vector<double>(3, 1.0));
}

TEST(WeightingTable, InterpolatesBetweenEntriesAndKeepsTheDefaultOutside) {
  const std::map<double, double> table{{100.0, 0.0}, {200.0, -6.0}};
  const std::vector<double> freq{50, 100, 150, 200, 250};
  const std::vector<double> decibel{7, 1, std::pow(10.0, -3.0 / 20), std::pow(10.0, -6.0 / 20), 7};
  const std::vector<double> linear{7, 0, -3, -6, 7};
  std::vector<double> evenly, given;
  Math::SpectrumWeightingCoeff(evenly, 5, table, GainType::Decibel, 50.0, 50.0, 7.0);
  Math::SpectrumWeightingCoeff(given, table, GainType::Decibel, freq, 7.0);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(evenly[i], decibel[i], 1e-15) << i;
    EXPECT_NEAR(given[i], decibel[i], 1e-15) << i;
  }
  Math::SpectrumWeightingCoeff(evenly, 5, table, GainType::Linear, 50.0, 50.0, 7.0);
  Math::SpectrumWeightingCoeff(given, table, GainType::Linear, freq, 7.0);
  EXPECT_EQ(evenly, linear);
  EXPECT_EQ(given, linear);

  // One entry: every line keeps the default.
  Math::SpectrumWeightingCoeff(evenly, 3, std::map<double, double>{{100.0, 3.0}}, GainType::Linear,
                               100.0, 0.0, 7.0);
  EXPECT_EQ(evenly, std::vector<double>(3, 7.0));
  // Minus infinity in dB is no gain at all.
  const std::map<double, double> silent{{0.0, -std::numeric_limits<double>::infinity()},
                                        {10.0, 0.0}};
  Math::SpectrumWeightingCoeff(given, silent, GainType::Decibel, std::vector<double>{0.0}, 7.0);
  EXPECT_EQ(given[0], 0.0);
}

TEST(SpectrumWeighting, MultipliesLinesByTheirGains) {
  const std::vector<std::complex<double>> src(3, {2.0, -1.0});
  std::vector<std::complex<double>> dst;
  Math::SpectrumWeighting(src, dst, WeightingType::A, 0.0, 1000.0, 0.0);
  EXPECT_EQ(dst[0], std::complex<double>(0, 0));
  double gain[3];
  Math::SpectrumWeightingCoeff(gain, 3, WeightingType::A, 0.0, 1000.0, 0.0);
  EXPECT_EQ(dst[2], src[2] * gain[2]);
  std::vector<double> weighted;
  Math::SpectrumWeighting(std::vector<double>{1, 1, 1}, weighted,
                          std::map<double, double>{{0, 0}, {10, 10}}, GainType::Linear,
                          std::vector<double>{0, 5, 10}, -1.0);
  EXPECT_EQ(weighted, (std::vector<double>{0, 5, 10}));
}

TEST(SpectrumWeighting, Errors) {
  double v[3] = {};
  std::vector<double> dst;
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumWeightingCoeff(static_cast<double*>(nullptr), 3, WeightingType::A, 0.0, 1.0,
                                     0.0);
      },
      "The dst pointer is null");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumWeightingCoeff(v, 3, WeightingType::A, static_cast<const double*>(nullptr),
                                     0.0);
      },
      "The freq pointer is null");
  ExpectInvalidArgument(
      [&] { Math::SpectrumWeighting(v, nullptr, 3, WeightingType::A, 0.0, 1.0, 0.0); },
      "The src or dst pointer is null");
  ExpectInvalidArgument([&] { Math::SpectrumWeighting(v, v, 3, WeightingType::A, nullptr, 0.0); },
                        "The freq pointer is null");
  // An unknown curve is refused instead of leaving the gains unwritten (or zero).
  ExpectInvalidArgument(
      [&] { Math::SpectrumWeightingCoeff(v, 3, static_cast<WeightingType>(9), 0.0, 1.0, 0.0); },
      "The weighting type is invalid");
  ExpectInvalidArgument(
      [&] { Math::SpectrumWeighting(v, v, 3, static_cast<WeightingType>(9), 0.0, 1.0, 0.0); },
      "The weighting type is invalid");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumWeighting(std::vector<double>(3), dst, WeightingType::A,
                                std::vector<double>{1, 2}, 0.0);
      },
      "The freq size is too small");
}

TEST(SpectrumOverall, PowerLinearDcTwiceAndRanges) {
  const std::vector<double> lines{1, 2, 2};
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(lines, 1.0, SpectrumType::Power, false), std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(lines, 1.0, SpectrumType::Linear, false), 3.0);
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(lines, 1.0, SpectrumType::Linear, true), std::sqrt(10.0));
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(lines, 2.0, SpectrumType::Linear, false), std::sqrt(4.5));
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(lines, 1, 1.0, SpectrumType::Linear, true),
                   std::sqrt(8.0));
  EXPECT_EQ(Math::SpectrumOverall(lines, 3, 1.0, SpectrumType::Linear, true), 0.0);
  EXPECT_EQ(Math::SpectrumOverall(lines, 1.0, static_cast<SpectrumType>(5), false), 0.0);

  const std::vector<std::complex<double>> cplx{{3, 4}, {0, 2}};
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(cplx, 1.0, SpectrumType::Power, false), std::sqrt(7.0));
  EXPECT_DOUBLE_EQ(Math::SpectrumOverall(cplx, 1.0, SpectrumType::Linear, true), std::sqrt(54.0));
  EXPECT_EQ(Math::SpectrumOverall(static_cast<const std::complex<double>*>(nullptr), 2, 1.0,
                                  SpectrumType::Power, false),
            0.0);

  ExpectInvalidArgument(
      [&] { Math::SpectrumOverall(lines.data(), 0, 3, 0.0, SpectrumType::Power, false); },
      "The noise band width is equal to 0.");
  ExpectInvalidArgument(
      [&] { Math::SpectrumOverall(lines.data(), 3, 0.0, SpectrumType::Power, false); },
      "The noise band witdh is equal to 0.");
  ExpectInvalidArgument([&] { Math::SpectrumOverall(cplx, 0.0, SpectrumType::Power, false); },
                        "The noise band width is equal 0");
  ExpectInvalidArgument(
      [&] {
        Math::SpectrumOverall(static_cast<const double*>(nullptr), 3, 1.0, SpectrumType::Power,
                              false);
      },
      "The src pointer is null");
}

}  // namespace

namespace {

TEST(SpectrumWeightingCoeff, FloatVectorFormsMatchThePointerForms) {
  const std::map<double, double> table{{10.0, 0.0}, {100.0, -20.0}};
  float expected[4];
  std::vector<float> v;
  Math::SpectrumWeightingCoeff(expected, 4, WeightingType::A, 0.0f, 250.0f, 0.0f);
  Math::SpectrumWeightingCoeff(v, 4, WeightingType::A, 0.0f, 250.0f, 0.0f);
  EXPECT_EQ(v, std::vector<float>(expected, expected + 4));
  Math::SpectrumWeightingCoeff(v, WeightingType::A, std::vector<float>{0.0f, 250.0f}, 0.0f);
  EXPECT_EQ(v, std::vector<float>(expected, expected + 2));
  Math::SpectrumWeightingCoeff(expected, 4, table, GainType::Decibel, 0.0f, 40.0f, 3.0f);
  Math::SpectrumWeightingCoeff(v, 4, table, GainType::Decibel, 0.0f, 40.0f, 3.0f);
  EXPECT_EQ(v, std::vector<float>(expected, expected + 4));
  EXPECT_EQ(v[0], 3.0f);
  EXPECT_NEAR(v[2], std::pow(10.0f, -20.0f * 70 / 90 / 20), 1e-6f);
}

}  // namespace

namespace {

// |H| of b(z) / a(z) at f Hz, for coefficients written as b then a of equal length.
double DigitalGain(const std::vector<double>& ba, double f, double fs) {
  const std::size_t half = ba.size() / 2;
  const std::complex<double> zInverse = std::polar(1.0, -2 * std::numbers::pi * f / fs);
  std::complex<double> num = 0.0, den = 0.0, power = 1.0;
  for (std::size_t k = 0; k < half; ++k) {
    num += ba[k] * power;
    den += ba[half + k] * power;
    power *= zInverse;
  }
  return std::abs(num / den);
}

// The B and C curves place their outer poles at the rounded 20.6 Hz and 12.2 kHz where the filters
// use A's 20.598997 Hz and 12194.217 Hz (up to 0.008 dB apart near the Nyquist frequency); the C
// filter's gain is 0.0019 dB above the C curve's offset.
struct FilterRow {
  WeightingType type;
  unsigned int size;
  double toleranceDb;
};
const FilterRow kFilters[] = {{WeightingType::A, 14, 0.001},
                              {WeightingType::B, 12, 0.01},
                              {WeightingType::C, 10, 0.01},
                              {WeightingType::D, 10, 0.001}};

// Without pre-warping the digital response at f is the analog curve's at (fs / pi) tan(pi f / fs):
// the whole design (prototype, bilinear map, coefficient order) checked against the curve, across
// the band and up to near the Nyquist frequency.
TEST(WeightingCoeff, FollowsTheCurveAtTheWarpedFrequency) {
  for (const FilterRow& row : kFilters)
    for (double fs : {48000.0, 44100.0, 8000.0}) {
      std::vector<double> ba;
      Math::WeightingCoeff(ba, fs, row.type);
      ASSERT_EQ(ba.size(), row.size);
      EXPECT_EQ(Math::WeightingCoeffSize(row.type), row.size);
      EXPECT_NEAR(ba[row.size / 2], 1.0, 1e-15);
      for (double f : {31.5, 100.0, 1000.0, 0.3 * fs, 0.45 * fs}) {
        const double warped = fs / std::numbers::pi * std::tan(std::numbers::pi * f / fs);
        double curve = 0.0;
        Math::SpectrumWeightingCoeff(&curve, 1, row.type, &warped, 0.0);
        EXPECT_NEAR(Db(DigitalGain(ba, f, fs)), Db(curve), row.toleranceDb)
            << static_cast<int>(row.type) << " at " << f << " Hz, fs " << fs;
      }
      // No response at 0 Hz: the numerator vanishes at z = 1 (the denominator nearly does too,
      // with poles close to it, so their ratio would say little).
      double sum = 0.0, magnitudes = 0.0;
      for (std::size_t k = 0; k < row.size / 2; ++k) {
        sum += ba[k];
        magnitudes += std::abs(ba[k]);
      }
      EXPECT_LT(std::abs(sum), 1e-14 * magnitudes) << static_cast<int>(row.type) << ", fs " << fs;
    }
}

// The magnitude cannot tell poles inside the unit circle from their mirror images outside: the
// impulse response must die away.
TEST(WeightingCoeff, FiltersAreStable) {
  for (const FilterRow& row : kFilters) {
    std::vector<double> ba;
    Math::WeightingCoeff(ba, 48000.0, row.type);
    const std::size_t half = ba.size() / 2;
    std::vector<double> y(20000, 0.0);
    for (std::size_t n = 0; n < y.size(); ++n) {
      double acc = n < half ? ba[n] : 0.0;
      for (std::size_t k = 1; k < half && k <= n; ++k) acc -= ba[half + k] * y[n - k];
      y[n] = acc;
    }
    double tail = 0.0;
    for (std::size_t n = y.size() - 1000; n < y.size(); ++n) tail = std::max(tail, std::abs(y[n]));
    EXPECT_LT(tail, 1e-9) << static_cast<int>(row.type);
  }
}

TEST(WeightingCoeff, NoneUnknownTypesAndErrors) {
  EXPECT_EQ(Math::WeightingCoeffSize(WeightingType::None), 0u);
  EXPECT_EQ(Math::WeightingCoeffSize(static_cast<WeightingType>(9)), 0u);

  // None writes nothing: neither through a null pointer nor into a vector.
  double sentinel[14];
  std::fill(std::begin(sentinel), std::end(sentinel), 7.0);
  Math::WeightingCoeff(sentinel, 14, 48000.0, WeightingType::None);
  EXPECT_EQ(sentinel[0], 7.0);
  Math::WeightingCoeff(nullptr, 0, 48000.0, WeightingType::None);
  std::vector<double> none(3, 1.0);
  Math::WeightingCoeff(none, 48000.0, WeightingType::None);
  EXPECT_TRUE(none.empty());

  for (const FilterRow& row : kFilters)
    ExpectInvalidArgument([&] { Math::WeightingCoeff(sentinel, row.size - 1, 48000.0, row.type); },
                          "The dst size is too small");
  ExpectInvalidArgument([&] { Math::WeightingCoeff(nullptr, 14, 48000.0, WeightingType::A); },
                        "The dst pointer is null");
  // An unknown type is refused rather than leaving the caller's coefficients unwritten.
  ExpectInvalidArgument(
      [&] { Math::WeightingCoeff(sentinel, 14, 48000.0, static_cast<WeightingType>(9)); },
      "The weighting type is invalid");
  ExpectInvalidArgument(
      [&] { Math::WeightingCoeff(none, 48000.0, static_cast<WeightingType>(-1)); },
      "The weighting type is invalid");
  // These would return NaN coefficients or an unstable filter.
  for (double fs : {0.0, -48000.0, std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN()})
    ExpectInvalidArgument([&] { Math::WeightingCoeff(sentinel, 14, fs, WeightingType::A); },
                          "The fs must be greater than 0");
  EXPECT_EQ(sentinel[0], 7.0);
}

}  // namespace
