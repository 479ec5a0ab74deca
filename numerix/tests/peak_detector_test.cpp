// The peak detector (extremes, crossings, midpoints, adaptive level, distance across blocks) and
// the step-count histogram.

#include "test_support.h"

#include <quarn/math/peak_detector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace Math = Quarn::Math;
using Mode = Math::PeakDetector::DetectMode;
using NumerixTest::ExpectInvalidArgument;

namespace {

// One parameterised case: a block fed to a fresh detector with the level, hysteresis, mode, width
// and minimum distance it is given, and the peak indexes it must report; name becomes the test's
// suffix and its printed form.
struct DetectorCase {
  const char* name;
  std::vector<double> block;
  Mode mode;
  double level;
  double hysteresis;
  unsigned width;
  int minDistance;
  std::vector<int> peaks;
};

// Found by gtest to print a parameter in failure messages; printing just the name keeps a failing
// case readable instead of dumping the struct's bytes.
void PrintTo(const DetectorCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: each test constructs its own PeakDetector, so no last peak or mean carries from
// one case to the next.
class FreshDetector : public testing::TestWithParam<DetectorCase> {};

// Two hills with strict maxima 3 at index 2 and 5 at index 6, so level 2 finds both and level 4
// only index 6. With width 0 and distance 2, the samples at least 2 are 2, 5, 6 and 7: 2 and 5 are
// taken, 6 is blocked (5 + 2 = 7) and 7 is taken.
const std::vector<double> kHills = {0, 1, 3, 1, 0, 2, 5, 2};

// One block on a fresh detector.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FreshDetector,
    testing::Values(
        DetectorCase{"max_level2_width1", kHills, Mode::LocalMaximum, 2, 0, 1, 0, {2, 6}},
        DetectorCase{"max_level4", kHills, Mode::LocalMaximum, 4, 0, 1, 0, {6}},
        DetectorCase{"max_width3", kHills, Mode::LocalMaximum, 2, 0, 3, 0, {2, 6}},
        // Before index 4 nothing is a candidate: a fresh detector's last peak is 0.
        DetectorCase{"max_distance4", kHills, Mode::LocalMaximum, 2, 0, 1, 4, {6}},
        // Width 0: every sample at the level, at least the distance apart.
        DetectorCase{"max_width0", kHills, Mode::LocalMaximum, 2, 0, 0, 2, {2, 5, 7}},
        // A plateau is no strict maximum.
        DetectorCase{"max_plateau", {0, 3, 3, 0}, Mode::LocalMaximum, 1, 0, 1, 0, {}},
        DetectorCase{"min_above_level", {5, 2, 5, 1, 5}, Mode::LocalMinimum, 2, 0, 1, 0, {1}},
        DetectorCase{"rising", {0, 0, 5, 5, 0, 5}, Mode::Rising, 2, 1, 0, 0, {2, 5}},
        // Not armed again: the signal never went below level - hysteresis.
        DetectorCase{"rising_no_rearm", {0, 5, 1.5, 5}, Mode::Rising, 2, 1, 0, 0, {1}},
        DetectorCase{"falling", {5, 5, 0, 0, 5, 0}, Mode::Falling, 2, 1, 0, 0, {2, 5}},
        DetectorCase{"negative_distance", kHills, Mode::LocalMaximum, 2, 0, 1, -5, {2, 6}},
        DetectorCase{"unknown_mode", kHills, static_cast<Mode>(9), 2, 1, 1, 0, {}}),
    [](const testing::TestParamInfo<DetectorCase>& info) { return std::string(info.param.name); });

// Count, indexes and level are all checked, so a case passes only if the returned count matches
// the stored index list.
TEST_P(FreshDetector, FindsThePeaks) {
  const DetectorCase& c = GetParam();
  Math::PeakDetector detector;
  double level = c.level;
  // The two false flags keep the level fixed and report crossings where they happen. The last two
  // values are the midpoint's outer threshold above the level and the adaptive level's offset, as
  // the midpoint and adaptive tests use them; both are 0 here.
  const unsigned count = detector.DetectPeaks(c.block, level, c.hysteresis, c.mode, c.width,
                                              c.minDistance, false, false, 0.0, 0.0);
  EXPECT_EQ(count, c.peaks.size());
  EXPECT_EQ(detector.GetIndexes(), c.peaks);
  // The level is passed by reference because the adaptive mode writes it back; with that flag off
  // it must come back unchanged.
  EXPECT_EQ(level, c.level) << "a fixed level is left alone";
}

// The first detection only, the same block as DetectPeaks (an unknown mode finds nothing here too).
TEST_P(FreshDetector, FirstPeakIsTheFirstOfAll) {
  const DetectorCase& c = GetParam();
  Math::PeakDetector detector;
  double level = c.level;
  // DetectFirstPeak takes no adaptive or midpoint arguments; it may report at most one peak, so
  // the expected count is 0 or 1.
  const unsigned count =
      detector.DetectFirstPeak(c.block, level, c.hysteresis, c.mode, c.width, c.minDistance);
  ASSERT_EQ(count, c.peaks.empty() ? 0u : 1u);
  if (count == 1) {
    EXPECT_EQ(detector.GetPeak(0), c.peaks.front());
  }
}

// The minimum distance counts from the last peak, which is remembered across blocks with its index
// shifted by the block length, so a peak near the end of one block can block the start of the
// next.
TEST(PeakDetector, DistanceHoldsAcrossBlocks) {
  Math::PeakDetector detector;
  double level = 1;
  // A maximum at the last sample of the block (nothing after it inside the block).
  ASSERT_EQ(detector.DetectPeaks({0, 0, 0, 0, 5}, level, 0, Mode::LocalMaximum, 1, 10, false, false,
                                 0, 0),
            0u)
      << "the fresh detector's last peak at 0 blocks indexes below 10";
  // The peak below sits at index 5 of a 6-sample block, so in this next block it lies at -1.
  std::vector<double> next(30, 0.0);
  next[4] = 5;   // the previous peak was at -1: blocked
  next[7] = 5;   // -1 + 10 = 9: still blocked
  next[9] = 5;   // first candidate
  next[15] = 5;  // 9 + 10 = 19: blocked
  next[25] = 5;
  // Reset, then ten samples with no peak, push the remembered peak back by the block length, so
  // index 5 in the following block is more than 10 samples from it and may be reported.
  detector.Reset();
  ASSERT_EQ(detector.DetectPeaks(std::vector<double>(10, 0.0), level, 0, Mode::LocalMaximum, 1, 0,
                                 false, false, 0, 0),
            0u);
  std::vector<double> first(6, 0.0);
  first[5] = 5;
  ASSERT_EQ(detector.DetectPeaks(first, level, 0, Mode::LocalMaximum, 1, 10, false, false, 0, 0),
            1u);
  EXPECT_EQ(detector.GetPeak(0), 5);
  // Of the candidates, 4 and 7 fall within 10 of -1, 9 is taken, 15 falls within 10 of 9, and 25
  // is beyond 19, hence {9, 25}.
  ASSERT_EQ(detector.DetectPeaks(next, level, 0, Mode::LocalMaximum, 1, 10, false, false, 0, 0),
            2u);
  EXPECT_EQ(detector.GetIndexes(), (std::vector<int>{9, 25}));
}

// Crossings found in a stream do not depend on where the blocks are cut.
TEST(PeakDetector, CrossingsDoNotDependOnBlockCuts) {
  // A period-37 sine plus a slower one gives many irregular crossings of 0.2, so a block boundary
  // lands at many different points of an excursion.
  std::vector<double> signal(600);
  for (std::size_t i = 0; i < signal.size(); ++i)
    signal[i] = std::sin(2 * M_PI * static_cast<double>(i) / 37.0) +
                0.3 * std::sin(0.7 * static_cast<double>(i));

  struct Setting {
    Mode mode;
    bool midpoint;
  };
  // Every crossing mode with and without midpoints, plus Auto and one extreme mode, with
  // hysteresis 0.1 and a minimum distance of 25 that must also hold across cuts.
  for (const Setting s :
       {Setting{Mode::Rising, false}, Setting{Mode::Falling, false}, Setting{Mode::Rising, true},
        Setting{Mode::Falling, true}, Setting{Mode::Auto, false}, Setting{Mode::Auto, true},
        Setting{Mode::LocalMaximum, false}}) {
    std::vector<long long> reference;
    // 600 is the whole signal in one block and sets the reference; blocks of 1, 7 and 64 must then
    // reproduce it exactly.
    for (const unsigned blockSize : {600u, 1u, 7u, 64u}) {
      Math::PeakDetector detector;
      std::vector<long long> found;
      for (std::size_t start = 0; start < signal.size(); start += blockSize) {
        const unsigned n =
            static_cast<unsigned>(std::min<std::size_t>(blockSize, signal.size() - start));
        // Reassigned per block because the call writes the level back; adaptive is off, so it
        // should stay 0.2 anyway.
        double level = 0.2;
        detector.DetectPeaks(signal.data() + start, n, level, 0.1, s.mode, 0, 25, false, s.midpoint,
                             0.5, 0.0);
        // Indexes are relative to the block start; adding start gives stream positions comparable
        // across block sizes.
        for (const int p : detector.GetIndexes())
          found.push_back(static_cast<long long>(start) + p);
      }
      if (blockSize == 600u) {
        reference = found;
        // More than ten detections keeps the comparison from passing on an empty or near-empty
        // result.
        EXPECT_GT(reference.size(), 10u) << "mode " << static_cast<int>(s.mode);
      } else {
        EXPECT_EQ(found, reference) << "mode " << static_cast<int>(s.mode) << " midpoint "
                                    << s.midpoint << " blocks of " << blockSize;
      }
    }
  }
}

TEST(PeakDetector, MidpointReportsTheMiddleOfTheExcursion) {
  Math::PeakDetector detector;
  double level = 1;
  // Rises over the level at 2, passes the outer threshold 3 at 4, falls back to the level at 8.
  const std::vector<double> block = {0, 0, 2, 2.5, 4, 4, 3, 2, 1, 0};
  // Outer threshold 1 + 2.0 = 3; the excursion runs from the rise at 2 to the fall at 8, and (2 +
  // 8) / 2 = 5 is the reported index.
  ASSERT_EQ(detector.DetectPeaks(block, level, 0.5, Mode::Rising, 0, 0, false, true, 2.0, 0.0), 1u);
  EXPECT_EQ(detector.GetPeak(0), 5);
}

TEST(PeakDetector, AdaptiveLevelFollowsTheBlockMeans) {
  Math::PeakDetector detector;
  // Keeps only the last two block means in the running mean.
  detector.SetMeanMaxCount(2);
  double level = 0;
  const std::vector<double> a(10, 4.0), b(10, 6.0), c(10, 8.0);
  detector.DetectPeaks(a, level, 0.5, Mode::Rising, 0, 0, true, false, 0, 0.25);
  EXPECT_DOUBLE_EQ(detector.GetMeanValue(), 4.0);
  // 4 + 0.5 + 0.25 = 4.75 for a rising mode.
  EXPECT_DOUBLE_EQ(level, 4.75) << "mean + hysteresis + offset, written back";
  detector.DetectPeaks(b, level, 0.5, Mode::Rising, 0, 0, true, false, 0, 0.25);
  EXPECT_DOUBLE_EQ(detector.GetMeanValue(), 5.0);
  detector.DetectPeaks(c, level, 0.5, Mode::Falling, 0, 0, true, false, 0, 0.25);
  // The means of b and c: (6 + 8) / 2 = 7; a has dropped out.
  EXPECT_DOUBLE_EQ(detector.GetMeanValue(), 7.0) << "only the last two block means";
  // In the Falling mode hysteresis and offset are subtracted: 7 - 0.5 - 0.25 = 6.25.
  EXPECT_DOUBLE_EQ(level, 6.25);
  detector.SetMeanMaxCount(0);  // ignored
  detector.Reset();
  detector.DetectPeaks(a, level, 0.5, Mode::Rising, 0, 0, true, false, 0, 0);
  detector.DetectPeaks(b, level, 0.5, Mode::Rising, 0, 0, true, false, 0, 0);
  detector.DetectPeaks(c, level, 0.5, Mode::Rising, 0, 0, true, false, 0, 0);
  // With 40 means kept all three blocks count: (4 + 6 + 8) / 3 = 6; a count of 0 would have left 2
  // in force.
  EXPECT_DOUBLE_EQ(detector.GetMeanValue(), 6.0) << "Reset restores 40 block means";
}

// The first sample far enough from the level picks the Auto mode's slope and moves the level by
// the offset; the running mean stays in the level once.
TEST(PeakDetector, AutoFirstCrossingCountsTheMeanOnce) {
  struct Case {
    double spike;
    double direction;
    double slope;
    double levelFromMean;
  };
  // A spike upwards: the level lies above the mean, the flat signal below it: slope -1.
  // A dip: the level lies below the mean (direction -1), the flat signal above it: slope +1.
  for (const Case c : {Case{13.0, 1.0, -1.0, 1.5 - 0.5}, Case{6.0, -1.0, 1.0, -1.5 + 0.5}}) {
    // A flat 10 with one sample changed: the mean moves by (spike - 10) / 20, giving 10.15 for the
    // spike and 9.8 for the dip.
    Math::PeakDetector detector;
    std::vector<double> block(20, 10.0);
    block[5] = c.spike;
    double level = 0;
    detector.DetectPeaks(block, level, 1.0, Mode::Auto, 0, 0, true, false, 0, 0.5);
    EXPECT_DOUBLE_EQ(detector.GetMeanValue(), 10.0 + (c.spike - 10.0) / 20.0);
    EXPECT_EQ(detector.GetDirection(), c.direction);
    EXPECT_EQ(detector.GetSlope(), c.slope);
    // For the spike the level ends at 10.15 + 1.0 = 11.15; for the dip at 9.8 - 1.0 = 8.8.
    EXPECT_DOUBLE_EQ(level, detector.GetMeanValue() + c.levelFromMean) << c.spike;
  }
}

TEST(PeakDetector, DirectionFollowsTheLastMode) {
  Math::PeakDetector detector;
  // A fresh detector starts at -1 for both direction and slope.
  EXPECT_EQ(detector.GetDirection(), -1.0);
  EXPECT_EQ(detector.GetSlope(), -1.0);
  double level = 2;
  detector.DetectPeaks(kHills, level, 1, Mode::Rising, 0, 0, false, false, 0, 0);
  EXPECT_EQ(detector.GetDirection(), 1.0);
  detector.DetectPeaks(kHills, level, 1, Mode::LocalMaximum, 0, 0, false, false, 0, 0);
  EXPECT_EQ(detector.GetDirection(), 0.0);
  detector.DetectFirstPeak(kHills, level, 1, Mode::Falling, 0, 0);
  EXPECT_EQ(detector.GetDirection(), 0.0) << "DetectFirstPeak keeps the mode";
  detector.Reset();
  EXPECT_EQ(detector.GetDirection(), -1.0);
}

// An empty block is allowed with a null pointer and leaves the earlier peaks in place; a null
// pointer with a non-zero size is rejected.
TEST(PeakDetector, EmptyAndNullBlocks) {
  Math::PeakDetector detector;
  double level = 2;
  ASSERT_EQ(detector.DetectPeaks(kHills, level, 0, Mode::LocalMaximum, 1, 0, false, false, 0, 0),
            2u);
  EXPECT_EQ(
      detector.DetectPeaks(nullptr, 0, level, 0, Mode::LocalMaximum, 1, 0, false, false, 0, 0), 0u);
  EXPECT_EQ(detector.GetPeakCount(), 2u) << "an empty block keeps the previous peaks";
  EXPECT_THROW(static_cast<void>(detector.GetPeak(2)), std::out_of_range);
  ExpectInvalidArgument(
      [&] {
        detector.DetectPeaks(nullptr, 3, level, 0, Mode::LocalMaximum, 1, 0, false, false, 0, 0);
      },
      "The src pointer is null");
  // DetectFirstPeak rejects a null pointer even with size 0, while an empty vector returns 0 and
  // clears the peaks.
  ExpectInvalidArgument([&] { detector.DetectFirstPeak(nullptr, 0, level, 0, Mode::Rising, 1, 0); },
                        "The src pointer is null");
  EXPECT_EQ(detector.DetectFirstPeak(std::vector<double>{}, level, 0, Mode::Rising, 1, 0), 0u);
  EXPECT_EQ(detector.GetPeakCount(), 0u);
}

// ---- StepCount
// ----------------------------------------------------------------------------------------

TEST(StepCount, ModeOfRepeatedValue) {
  Math::StepCount counts;
  counts.Add(std::vector<double>(100, 10.0));
  // The expected indexes here and in the clamping test fit rounding (x + 20) / 0.1: 10 gives 300
  // and 0 gives 200.
  EXPECT_EQ(counts.GetModeIndex(), 300u);
  EXPECT_NEAR(counts.GetMode(), 10.0, 1e-12);
  EXPECT_DOUBLE_EQ(counts.GetAverage(), 10.0);
}

// 50 fives and 950 zeros: the five bin holds 5 % of the values, the zero bin 95 %.
TEST(StepCount, ThresholdedAverage) {
  struct Case {
    double fraction;
    double average;
  };
  // Up to 5 % both bins qualify and the average is 50 * 5 / 1000 = 0.25; above 5 % only the zero
  // bin qualifies, giving 0. The call also stores the result returned by GetAverage().
  for (const Case c : {Case{0.01, 0.25}, Case{0.05, 0.25}, Case{0.07, 0.0}, Case{0.1, 0.0}}) {
    Math::StepCount counts;
    counts.Add(std::vector<double>(50, 5.0));
    counts.Add(std::vector<double>(950, 0.0));
    EXPECT_NEAR(counts.GetAverage(c.fraction), c.average, 1e-12) << c.fraction;
    EXPECT_NEAR(counts.GetAverage(), c.average, 1e-12) << "stored";
  }
  Math::StepCount counts;
  counts.Add(std::vector<double>{1.0, 2.0, 3.0, 4.0});
  // Each of the four values holds 25 %, below 50 %.
  EXPECT_DOUBLE_EQ(counts.GetAverage(0.5), 2.5) << "no bin qualifies: the running average stays";
}

TEST(StepCount, ExtremesAndRange) {
  Math::StepCount counts(0.0, 10.0, 0.5);
  EXPECT_EQ(counts.GetMin(), 0.0);
  EXPECT_EQ(counts.GetMax(), 0.0);
  EXPECT_EQ(counts.GetRange(), 0.0);
  EXPECT_EQ(counts.GetMode(), 0.0);
  counts.Add(std::vector<double>{2.0, 7.5, 3.0, 3.0});
  EXPECT_DOUBLE_EQ(counts.GetMin(), 2.0);
  EXPECT_DOUBLE_EQ(counts.GetMax(), 7.5);
  EXPECT_DOUBLE_EQ(counts.GetRange(), 5.5);
  EXPECT_DOUBLE_EQ(counts.GetMode(), 3.0);
  counts.Reset();
  EXPECT_EQ(counts.GetRange(), 0.0);
  // (2 + 7.5 + 3 + 3) / 4 = 3.875: the bins are cleared but the sum and count survive.
  EXPECT_DOUBLE_EQ(counts.GetAverage(), 3.875) << "Reset keeps the running average";
}

TEST(StepCount, IndexIsClampedToTheBins) {
  const Math::StepCount counts;
  struct Case {
    double x;
    unsigned index;
  };
  // Out-of-range values clamp to the end bins; -infinity and NaN go to bin 0, +infinity to the
  // last bin.
  for (const Case c :
       {Case{-1e300, 0}, Case{-20.04, 0}, Case{-19.96, 0}, Case{-19.94, 1}, Case{0.0, 200},
        Case{19.9, 399}, Case{1e300, 399}, Case{NumerixTest::kInf, 399},
        Case{-NumerixTest::kInf, 0}, Case{NumerixTest::kNaN, 0}})
    EXPECT_EQ(counts.ToIndex(c.x), c.index) << c.x;
}

TEST(StepCount, StepAndRangeChecks) {
  Math::StepCount counts;
  ExpectInvalidArgument([&] { counts.SetStep(0); }, "The step is less equal 0");
  ExpectInvalidArgument([&] { counts.SetStep(-1); }, "The step is less equal 0");
  ExpectInvalidArgument([&] { counts.SetRange(5, 1); }, "The maximum is less than the minimum");
  ExpectInvalidArgument([] { Math::StepCount(5, 1, 0.1); }, "The maximum is less than the minimum");

  counts.Add(1.0);
  counts.SetStep(1.0);
  counts.Add(std::vector<double>{3.0, 3.0});
  EXPECT_DOUBLE_EQ(counts.GetMode(), 3.0) << "bins rebuilt for step 1: 40 of them";
  EXPECT_EQ(counts.ToIndex(100), 39u);

  // Step 0 gives no bins: the range stays 0 while the average still counts both values.
  Math::StepCount noBins(0, 10, 0);
  noBins.Add(std::vector<double>{2.0, 4.0});
  EXPECT_DOUBLE_EQ(noBins.GetAverage(), 3.0) << "without bins values still enter the average";
  EXPECT_EQ(noBins.GetMax(), 0.0);
  EXPECT_EQ(noBins.GetAverage(0.5), 3.0);
}

}  // namespace
