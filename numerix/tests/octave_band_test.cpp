// Octave bands and ranges: centres, edges and nominal frequencies, the type checks of the
// operators, and band values of spectra.

#include "test_support.h"

#include <quarn/math/exception.h>
#include <quarn/math/octave_band.h>

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Math = Quarn::Math;
using Math::OctaveBand;
using Math::OctaveRange;
using Math::OctaveType;
using NumerixTest::ExpectInvalidArgument;

namespace {

// Passes only for OctaveTypeError with the exact text and an attached boost throw_function record.
// Any other exception type escapes and fails the test.
template <class F>
void ExpectTypeError(F&& f) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected the octave type error";
  } catch (const Math::OctaveTypeError& e) {
    EXPECT_EQ(std::string(e.what()), "Different octave type band");
    EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
  }
}

// Expected centre, edges and nominal of one band; a lower edge of 0 means the edges are not
// checked.
struct BandCase {
  OctaveType type;
  int index;
  double centre;
  double lower;
  double upper;
  double nominal;
};

TEST(OctaveBand, CentresEdgesAndNominals) {
  const double r2 = std::sqrt(2.0);
  // t = 2^(1/6) is half a third-octave step and w = 2^(1/24) half a twelfth-octave step; band
  // edges sit one half-step from the centre.
  const double t = std::exp2(1.0 / 6.0);
  const double w = std::exp2(1.0 / 24.0);
  // Twelfth-octave centres are 1000 * 2^((2i+1)/24), so band 0 lies half a step above 1000 Hz.
  const double fm12 = 1000 * w;         // twelfth band 0: 1000 x 2^(1/24)
  const double fm12m = 1000 / w;        // twelfth band -1
  const double fm3m1 = 1000 / (t * t);  // third band -1: 1000 x 2^(-1/3)
  const double fm3p10 = 1000 * std::exp2(10.0 / 3);
  for (const BandCase c : {
           // Octave centres are 1000 * 2^i with edges at centre / sqrt(2) and centre * sqrt(2).
           // The nominal is a rounded label inside the tables and the exact centre outside them:
           // octave index -13 is still labelled 0.125, while -14 falls back. The third-octave
           // labels run from -40 to 16 and the twelfth-octave labels from -122 to 65. The unknown
           // type 7 yields 1 for every frequency.
           BandCase{OctaveType::Octave, 0, 1000, 1000 / r2, 1000 * r2, 1000},
           BandCase{OctaveType::Octave, 2, 4000, 4000 / r2, 4000 * r2, 4000},
           BandCase{OctaveType::Octave, 6, 64000, 64000 / r2, 64000 * r2,
                    64000},  // beyond the table
           BandCase{OctaveType::Octave, -13, 1000 * std::exp2(-13), 1000 * std::exp2(-13.5),
                    1000 * std::exp2(-12.5), 0.125},
           BandCase{OctaveType::Octave, -14, 1000 * std::exp2(-14), 1000 * std::exp2(-14.5),
                    1000 * std::exp2(-13.5), 1000 * std::exp2(-14)},
           BandCase{OctaveType::ThirdOctave, -1, fm3m1, fm3m1 / t, fm3m1 * t, 800},
           BandCase{OctaveType::ThirdOctave, 0, 1000, 1000 / t, 1000 * t, 1000},
           // Base-2 centres: band 10 lies at 10079 Hz, labelled 10 kHz.
           BandCase{OctaveType::ThirdOctave, 10, fm3p10, fm3p10 / t, fm3p10 * t, 10000},
           BandCase{OctaveType::ThirdOctave, -40, 1000 * std::exp2(-40.0 / 3), 0, 0, 0.1},
           BandCase{OctaveType::ThirdOctave, -17, 1000 * std::exp2(-17.0 / 3), 0, 0, 20},
           BandCase{OctaveType::ThirdOctave, 16, 1000 * std::exp2(16.0 / 3), 0, 0, 40000},
           BandCase{OctaveType::ThirdOctave, 17, 1000 * std::exp2(17.0 / 3), 0, 0,
                    1000 * std::exp2(17.0 / 3)},
           BandCase{OctaveType::TwelfthOctave, 0, fm12, fm12 / w, fm12 * w, 1030},
           BandCase{OctaveType::TwelfthOctave, -1, fm12m, fm12m / w, fm12m * w, 970},
           BandCase{OctaveType::TwelfthOctave, -122, 1000 * std::exp2(-243.0 / 24), 0, 0, 0.9},
           BandCase{OctaveType::TwelfthOctave, 65, 1000 * std::exp2(131.0 / 24), 0, 0, 44000},
           BandCase{static_cast<OctaveType>(7), 3, 1, 1, 1, 1},
       }) {
    const OctaveBand band(c.type, c.index);
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " index " << c.index);
    // The tolerance is relative, 1e-12 of the expected value, so it covers centres from below
    // 0.001 Hz up to tens of kHz alike.
    EXPECT_NEAR(band.GetBaseFreq(), c.centre, 1e-12 * c.centre);
    // Dereferencing a band gives its centre frequency.
    EXPECT_EQ(*band, band.GetBaseFreq());
    if (c.lower > 0) {
      EXPECT_NEAR(band.GetEdgeFreq().first, c.lower, 1e-12 * c.lower);
      EXPECT_NEAR(band.GetEdgeFreq().second, c.upper, 1e-12 * c.upper);
    }
    EXPECT_NEAR(band.GetNominalFreq(), c.nominal, 1e-12 * c.nominal);
  }
  // The familiar rounded values of band tables, to one decimal.
  EXPECT_NEAR(OctaveBand(OctaveType::ThirdOctave, -1).GetBaseFreq(), 793.7, 0.05);
  EXPECT_NEAR(OctaveBand(OctaveType::TwelfthOctave, 0).GetBaseFreq(), 1029.3, 0.05);
  EXPECT_NEAR(OctaveBand(OctaveType::TwelfthOctave, -1).GetBaseFreq(), 971.5, 0.05);
  EXPECT_NEAR(OctaveBand(OctaveType::Octave, 0).GetEdgeFreq().first, 707.1, 0.05);
  EXPECT_NEAR(OctaveBand(OctaveType::Octave, 0).GetEdgeFreq().second, 1414.2, 0.05);
}

// Every band's upper edge is exactly the next band's lower edge, over the whole tables.
TEST(OctaveBand, NeighboursShareTheirEdge) {
  for (const OctaveType type :
       {OctaveType::Octave, OctaveType::ThirdOctave, OctaveType::TwelfthOctave}) {
    // The range -130 to 69 crosses both ends of every nominal table, so the edges must match
    // exactly and the nominals must keep rising across each switch from label to exact centre.
    for (int i = -130; i < 70; ++i) {
      const OctaveBand band(type, i);
      OctaveBand next = band;
      ++next;
      ASSERT_EQ(band.GetEdgeFreq().second, next.GetEdgeFreq().first)
          << static_cast<int>(type) << " " << i;
      ASSERT_LT(band.GetNominalFreq(), next.GetNominalFreq()) << static_cast<int>(type) << " " << i;
    }
  }
}

TEST(OctaveBand, StepsAndComparisons) {
  OctaveBand band(OctaveType::ThirdOctave, 2);
  // Post-increment returns the old band and pre-increment the new one; += and -= move by whole
  // band indices.
  EXPECT_EQ((band++).GetBandIndex(), 2);
  EXPECT_EQ(band.GetBandIndex(), 3);
  EXPECT_EQ((++band).GetBandIndex(), 4);
  EXPECT_EQ((band--).GetBandIndex(), 4);
  EXPECT_EQ((--band).GetBandIndex(), 2);
  band += 5;
  EXPECT_EQ(band.GetBandIndex(), 7);
  band -= 10;
  EXPECT_EQ(band.GetBandIndex(), -3);
  EXPECT_EQ(band.GetOctaveType(), OctaveType::ThirdOctave);

  const OctaveBand a(OctaveType::Octave, 1), b(OctaveType::Octave, 3);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_FALSE(a > b);
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(a <= a);
  // Subtracting bands gives the index difference, 3 - 1 = 2. A default band is the octave band 0.
  EXPECT_EQ(b - a, 2);
  EXPECT_TRUE(a == a);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(OctaveBand(), OctaveBand(OctaveType::Octave, 0));

  const OctaveBand third(OctaveType::ThirdOctave, 2);
  // Equality across types is simply false, while ordering and subtraction across types throw the
  // type error.
  EXPECT_FALSE(OctaveBand(OctaveType::Octave, 2) == third);
  EXPECT_TRUE(OctaveBand(OctaveType::Octave, 2) != third);
  ExpectTypeError([&] { static_cast<void>(a < third); });
  ExpectTypeError([&] { static_cast<void>(a <= third); });
  ExpectTypeError([&] { static_cast<void>(a > third); });
  ExpectTypeError([&] { static_cast<void>(a >= third); });
  ExpectTypeError([&] { static_cast<void>(third - a); });
}

TEST(OctaveRange, CountsAndBands) {
  // A start above the end gives zero bands, yet the maximum band is still the start, 5.
  const OctaveRange backwards(OctaveType::Octave, 5, 3);
  EXPECT_EQ(backwards.GetBandCount(), 0u);
  EXPECT_EQ(backwards.GetMaxBand(), OctaveBand(OctaveType::Octave, 5));

  const OctaveRange range(OctaveBand(OctaveType::ThirdOctave, -17),
                          OctaveBand(OctaveType::ThirdOctave, 10));
  // Indices -17 to 10 inclusive: 10 - (-17) + 1 = 28 bands. A default range holds one band.
  EXPECT_EQ(range.GetBandCount(), 28u);
  EXPECT_EQ(range.GetOctaveType(), OctaveType::ThirdOctave);
  EXPECT_EQ(range.GetStartBandIndex(), -17);
  EXPECT_EQ(range.GetEndBandIndex(), 10);
  EXPECT_EQ(range.GetStartBand(), OctaveBand(OctaveType::ThirdOctave, -17));
  EXPECT_EQ(range.GetEndBand(), OctaveBand(OctaveType::ThirdOctave, 10));
  EXPECT_EQ(range.GetMaxBand(), range.GetEndBand());
  EXPECT_EQ(range, OctaveRange(OctaveType::ThirdOctave, -17, 10));
  EXPECT_NE(range, OctaveRange(OctaveType::Octave, -17, 10));
  EXPECT_EQ(OctaveRange().GetBandCount(), 1u);

  ExpectTypeError([] {
    OctaveRange(OctaveBand(OctaveType::Octave, 1), OctaveBand(OctaveType::ThirdOctave, 2));
  });
}

// ---- spectra
// ------------------------------------------------------------------------------------------

TEST(SpectrumOctave, LineOnAnEdgeCountsInBothBands) {
  const OctaveBand band(OctaveType::Octave, 0);
  const OctaveBand next(OctaveType::Octave, 1);
  // The upper edge of octave band 0, 1000 * sqrt(2), is also the lower edge of band 1. Lines one
  // unit apart put the middle line exactly on it.
  const double edge = band.GetEdgeFreq().second;
  // Lines at edge - 1, edge, edge + 1.
  std::vector<double> w;
  // The line on the edge gets 10^(-0.25), about -5 dB in amplitude, in both bands rather than
  // being split in half. The call without a count again yields three weights.
  Math::SpectrumOctaveCoeff(w, 3, band, edge - 1, 1.0);
  EXPECT_EQ(w, (std::vector<double>{1.0, std::pow(10.0, -0.25), 0.0}));
  Math::SpectrumOctaveCoeff(w, next, edge - 1, 1.0);
  EXPECT_EQ(w, (std::vector<double>{0.0, std::pow(10.0, -0.25), 1.0}));
  EXPECT_NEAR(w[1], 0.5623413, 1e-7);

  // A null destination is refused only when a nonzero count is asked for; a count of 0 with null
  // is accepted.
  ExpectInvalidArgument([&] { Math::SpectrumOctaveCoeff(nullptr, 3, band, 0, 1); },
                        "The dst pointer is null");
  Math::SpectrumOctaveCoeff(nullptr, 0, band, 0, 1);
}

TEST(SpectrumOctave, BandValuesOfASpectrum) {
  // Lines every 100 Hz from 0 Hz; octave bands 0 (707-1414 Hz) and 1 (1414-2828 Hz).
  std::vector<double> lines(40, 0.0);
  lines[8] = 3.0;   // 800 Hz
  lines[12] = 4.0;  // 1200 Hz
  lines[20] = 2.0;  // 2000 Hz
  std::vector<double> values;
  Math::SpectrumOctave(lines, 0.0, 100.0, values, OctaveRange(OctaveType::Octave, -1, 1));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 0.0);
  // Band 0 holds the lines at 800 and 1200 Hz, and their amplitudes add as a root sum of squares:
  // sqrt(3^2 + 4^2) = 5. Band -1 (354-707 Hz) holds no line and stays 0.
  EXPECT_DOUBLE_EQ(values[1], 5.0);
  EXPECT_DOUBLE_EQ(values[2], 2.0);

  // The first line counts twice (the DC line of a one-sided amplitude spectrum).
  const std::vector<double> low = {1.0, 1.0, 0.0};
  // The lines fall at 0.8, 1.3 and 1.8 Hz, and band -10 is centred at 1000 * 2^-10, about 0.98 Hz.
  // The doubled first line gives sqrt(2*1^2 + 1^2) = sqrt(3).
  Math::SpectrumOctave(low, 0.8, 0.5, values, OctaveBand(OctaveType::Octave, -10),
                       OctaveBand(OctaveType::Octave, -10));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_DOUBLE_EQ(values[0], std::sqrt(3.0))
      << "0.8 and 1.3 Hz lie inside band -10 (0.69-1.38 Hz)";

  // More bands than lines: the destination is sized to the bands.
  Math::SpectrumOctave(std::vector<double>{1.0}, 1000.0, 1.0, values,
                       OctaveRange(OctaveType::ThirdOctave, -3, 3));
  ASSERT_EQ(values.size(), 7u);
  // values[3] is third-octave band 0 at 1000 Hz, holding only the first line, counted twice:
  // sqrt(2).
  EXPECT_DOUBLE_EQ(values[3], std::sqrt(2.0));

  // No lines give an empty result even though the range holds four bands, and a backwards range
  // gives an empty result as well.
  Math::SpectrumOctave(std::vector<double>{}, 0.0, 1.0, values,
                       OctaveRange(OctaveType::Octave, 0, 3));
  EXPECT_TRUE(values.empty());
  Math::SpectrumOctave(lines, 0.0, 1.0, values, OctaveRange(OctaveType::Octave, 3, 0));
  EXPECT_TRUE(values.empty());
}

TEST(SpectrumOctave, PointerFormChecks) {
  const std::vector<double> lines(10, 1.0);
  std::vector<double> dst(3, -1.0);
  unsigned dstLen = 2;
  const OctaveRange range(OctaveType::Octave, 0, 2);
  // Three octave bands need three slots, so dstLen 2 is refused before anything is written.
  ExpectInvalidArgument(
      [&] { Math::SpectrumOctave(lines.data(), 10, 0, 1, dst.data(), dstLen, range); },
      "The dst size is too small");
  ExpectInvalidArgument([&] { Math::SpectrumOctave(nullptr, 10, 0, 1, dst.data(), dstLen, range); },
                        "The src or dst pointer is null");
  ExpectInvalidArgument(
      [&] { Math::SpectrumOctave(lines.data(), 10, 0, 1, nullptr, dstLen, range); },
      "The src or dst pointer is null");
  ExpectTypeError([&] {
    Math::SpectrumOctave(lines.data(), 10, 0, 1, dst.data(), dstLen,
                         OctaveBand(OctaveType::Octave, 0),
                         OctaveBand(OctaveType::TwelfthOctave, 0));
  });
  dstLen = 3;
  // Zero lines with non-null pointers are accepted: every band is written as 0 and dstLen stays 3.
  Math::SpectrumOctave(lines.data(), 0, 0, 1, dst.data(), dstLen, range);
  EXPECT_EQ(dstLen, 3u);
  EXPECT_EQ(dst, (std::vector<double>{0, 0, 0})) << "no lines: every band 0";
}

}  // namespace
