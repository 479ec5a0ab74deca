// The streaming peak and crossing detector and the step-count histogram.

#include "checks.h"

#include <quarn/math/peak_detector.h>
#include <quarn/math/statistics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// The number of block means the running mean keeps unless SetMeanMaxCount sets another; Reset
// restores this value.
constexpr unsigned kDefaultMeanCount = 40;
// Where block-relative indexes stop moving: far beyond any distance, far from overflow.
constexpr long long kFarPast = -(1LL << 60);
constexpr char kStepNotPositive[] = "The step is less equal 0";
constexpr char kMaximumBelowMinimum[] = "The maximum is less than the minimum";

// src[i] is strictly beyond (above for maxima, below for minima) every neighbour up to width
// samples away that lies inside the block.
bool BeyondNeighbours(const double* src, long long n, long long i, unsigned width, bool maximum) {
  // The reach never goes past the block length, and neighbours outside the block are skipped, so a
  // sample at either end is compared with one side only. Ties fail: with width 1, the block {1, 3,
  // 3, 1} has no maximum, because neither 3 is strictly above the other.
  const long long reach = std::min<long long>(width, n);
  const double x = src[i];
  for (long long k = 1; k <= reach; ++k) {
    for (const long long j : {i - k, i + k}) {
      if (j < 0 || j >= n) continue;
      if (maximum ? !(x > src[j]) : !(x < src[j])) return false;
    }
  }
  return true;
}

// The middle of an excursion, rounded down also when it began in an earlier block (negative
// start), so that the result does not depend on where the blocks are cut.
long long MidIndex(long long end, long long start) {
  // Takes the floor of the halved sum. End 5 and start 2 give 3. End 3 and start -6 give -2, the
  // floor of -1.5, where plain integer division would give -1.
  const long long sum = end + start;
  return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

}  // namespace

// ---- PeakDetector
// -----------------------------------------------------------------------------------

PeakDetector::PeakDetector() {
  // Every member starts from the values Reset sets.
  Reset();
}

// Returns every member to its starting state, including the mean window length, so a count set
// with SetMeanMaxCount must be set again after a Reset.
void PeakDetector::Reset() {
  mode_ = DetectMode::Falling;
  blockMeans_.clear();
  peaks_.clear();
  armed_ = false;
  previous_ = 0.0;
  lastPeak_ = 0;
  slope_ = -1;
  firstCrossingPending_ = true;
  meanValue_ = 0.0;
  meanCount_ = kDefaultMeanCount;
  started_ = false;
  excursionStart_ = 0;
  beyond_ = false;
  direction_ = 1.0;
}

// Records the index, which is block-relative and can be negative when a midpoint excursion began
// in an earlier block. It then disarms the state machines so the signal must pass the arming level
// again, drops any started excursion, and makes i the reference for the distance check.
void PeakDetector::Detect(long long i) {
  peaks_.push_back(static_cast<int>(i));
  armed_ = false;
  started_ = false;
  beyond_ = false;
  lastPeak_ = i;
}

void PeakDetector::UpdateMean(const double* src, unsigned n) {
  // The first block seeds previous_ with its own first sample, so the first slope test compares
  // against real data rather than the 0 that Reset left.
  if (blockMeans_.empty()) previous_ = src[0];
  // Leaves room for one new mean. With meanCount_ 40 and 40 means held, the oldest one goes; if
  // the count was lowered to 5 while 40 were held, 36 go at once.
  if (blockMeans_.size() >= meanCount_)
    blockMeans_.erase(blockMeans_.begin(), blockMeans_.end() - (meanCount_ - 1));
  blockMeans_.push_back(Mean(src, n));
  // The mean of block means weighs every block equally, whatever its length.
  meanValue_ = Mean(blockMeans_);
}

void PeakDetector::DetectExtremes(const double* src, unsigned n, double level, unsigned width,
                                  int minDistance, bool maximum, bool firstOnly) {
  // After a peak the next candidate is held back by the distance check alone, as it is in the
  // next block, so that a stream gives the same peaks however it is cut into blocks.
  const long long len = n;
  // A sample qualifies when it reaches level, lies at least minDistance after the last peak, and
  // passes BeyondNeighbours within width.
  for (long long i = 0; i < len; ++i) {
    if (src[i] >= level && i >= lastPeak_ + minDistance &&
        BeyondNeighbours(src, len, i, width, maximum)) {
      Detect(i);
      if (firstOnly) return;
    }
  }
}

// Plain mode arms below level - hysteresis, then reports the first sample at or above level that
// is also higher than the sample before it. On a fresh detector with minDistance 0, level 1,
// hysteresis 0.2 and samples 0.5, 0.9, 1.1, it arms on 0.5 and reports index 2. previous_ carries
// over from the last block, so a crossing on a block's first sample is still seen.
void PeakDetector::DetectRising(const double* src, unsigned n, double level, double hysteresis,
                                int minDistance, bool midpoint, double outerOffset) {
  const double outer = level + outerOffset;
  const double lower = level - hysteresis;
  for (long long i = 0; i < static_cast<long long>(n); ++i) {
    const double x = src[i];
    if (!armed_) {
      armed_ = x < lower;
    } else if (!midpoint) {
      if (x >= level && x > previous_ && i >= lastPeak_ + minDistance) Detect(i);
    } else if (!started_) {
      if (x >= level && x > previous_) {
        started_ = true;
        excursionStart_ = i;
      }
    } else if (!beyond_) {
      beyond_ = x > outer;
    } else if (x <= level) {
      const long long f = MidIndex(i, excursionStart_);
      // When the midpoint is too close to the last peak, nothing is recorded and the state stays
      // as it is, so each further sample at or below level tries again with a later midpoint.
      if (f >= lastPeak_ + minDistance) Detect(f);
    }
    previous_ = x;
  }
}

// Mirrors DetectRising: it arms above level + hysteresis, reports falling samples at or below
// level, and in midpoint mode needs the excursion to pass below level - outerOffset.
void PeakDetector::DetectFalling(const double* src, unsigned n, double level, double hysteresis,
                                 int minDistance, bool midpoint, double outerOffset) {
  const double outer = level - outerOffset;
  const double upper = level + hysteresis;
  for (long long i = 0; i < static_cast<long long>(n); ++i) {
    const double x = src[i];
    if (!armed_) {
      armed_ = x > upper;
    } else if (!midpoint) {
      if (x <= level && x < previous_ && i >= lastPeak_ + minDistance) Detect(i);
    } else if (!started_) {
      if (x <= level && x < previous_) {
        started_ = true;
        excursionStart_ = i;
      }
    } else if (!beyond_) {
      beyond_ = x < outer;
    } else if (x >= level) {
      const long long f = MidIndex(i, excursionStart_);
      if (f >= lastPeak_ + minDistance) Detect(f);
    }
    previous_ = x;
  }
}

void PeakDetector::DetectAuto(const double* src, unsigned n, double& level, double hysteresis,
                              int minDistance, bool adaptive, bool midpoint, double outerOffset,
                              double levelOffset) {
  // Adaptive mode switches to downward detection when the block reaches further below the mean
  // than above it, and by more than hysteresis on at least one side; nothing here switches it
  // back. Mean 0, hysteresis 0.5, levelOffset 0.1 and a block range of -2 to 1 give direction -1
  // and level -0.6.
  if (adaptive) {
    const auto [minimum, maximum] = MinMax(src, n);
    const double dmin = std::abs(minimum - meanValue_);
    const double dmax = std::abs(maximum - meanValue_);
    if ((hysteresis < dmin || hysteresis < dmax) && dmin > dmax) direction_ = -1.0;
    level = (hysteresis + levelOffset) * direction_ + meanValue_;
  }
  for (long long i = 0; i < static_cast<long long>(n); ++i) {
    const double d = src[i] - level;
    // Happens only once until Reset. The first sample further than hysteresis from level fixes
    // slope_ to +1 (above) or -1 (below) and moves level once, and the moved level reaches the
    // caller through the reference.
    if (firstCrossingPending_ && std::abs(d) > hysteresis) {
      slope_ = d > 0 ? 1 : -1;
      // An adaptive level already stands on the mean; a fixed one gets it added here.
      level = level + slope_ * levelOffset + (adaptive ? 0.0 : meanValue_);
      firstCrossingPending_ = false;
    }
    // Multiplying by slope_ folds both directions into one test: a negative value means the sample
    // is on the arming side, and a value of at least hysteresis means a crossing.
    const double excursion = slope_ * d;
    if (!armed_) {
      armed_ = excursion < 0;
    } else if (!midpoint) {
      if (excursion >= hysteresis && i >= lastPeak_ + minDistance) Detect(i);
    } else if (!started_) {
      if (excursion >= hysteresis) {
        started_ = true;
        excursionStart_ = i;
      }
    } else if (!beyond_) {
      beyond_ = excursion > hysteresis + outerOffset;
    } else if (excursion <= hysteresis) {
      const long long f = MidIndex(i, excursionStart_);
      if (f >= lastPeak_ + minDistance) Detect(f);
    }
  }
}

unsigned PeakDetector::DetectPeaks(const double* src, unsigned n, double& level, double hysteresis,
                                   DetectMode mode, unsigned width, int minDistance, bool adaptive,
                                   bool midpoint, double outerOffset, double levelOffset) {
  NUMERIX_RETURN_IF_EMPTY(n, 0u);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);
  mode_ = mode;
  // The list holds only this call's detections, as indexes into this block.
  peaks_.clear();

  const bool crossing =
      mode == DetectMode::Rising || mode == DetectMode::Falling || mode == DetectMode::Auto;
  // Only the crossing modes use the mean, and only adaptive calls feed it.
  if (adaptive && crossing) UpdateMean(src, n);

  switch (mode) {
    case DetectMode::LocalMaximum:
      DetectExtremes(src, n, level, width, minDistance, true, false);
      break;
    case DetectMode::LocalMinimum:
      DetectExtremes(src, n, level, width, minDistance, false, false);
      break;
    case DetectMode::Rising:
      // An adaptive level sits hysteresis + levelOffset from the running mean and is written back
      // through level.
      if (adaptive) level = meanValue_ + hysteresis + levelOffset;
      DetectRising(src, n, level, hysteresis, minDistance, midpoint, outerOffset);
      break;
    case DetectMode::Falling:
      if (adaptive) level = meanValue_ - hysteresis - levelOffset;
      DetectFalling(src, n, level, hysteresis, minDistance, midpoint, outerOffset);
      break;
    case DetectMode::Auto:
      DetectAuto(src, n, level, hysteresis, minDistance, adaptive, midpoint, outerOffset,
                 levelOffset);
      break;
    default:
      break;
  }

  // Indexes stay relative to the coming block. They are 64-bit, so they keep moving however
  // long the stream: a detection that stopped moving would block short blocks for good once the
  // distance is larger than its stopping point.
  const long long len = n;
  // For example, a peak at 90 in a block of 100 becomes -10, so with minDistance 30 the next block
  // may detect from index 20 on.
  lastPeak_ = std::max(lastPeak_ - len, kFarPast);
  // The excursion start matters only in midpoint mode.
  if (midpoint) excursionStart_ = std::max(excursionStart_ - len, kFarPast);
  return static_cast<unsigned>(peaks_.size());
}

unsigned PeakDetector::DetectPeaks(const std::vector<double>& src, double& level, double hysteresis,
                                   DetectMode mode, unsigned width, int minDistance, bool adaptive,
                                   bool midpoint, double outerOffset, double levelOffset) {
  return DetectPeaks(src.data(), NUMERIX_LEN(src.size()), level, hysteresis, mode, width,
                     minDistance, adaptive, midpoint, outerOffset, levelOffset);
}

// Finds at most one peak. The extreme modes stop at the first one, Rising and Falling use their
// own plain crossing loop, and Auto and any other mode find nothing. The running mean is not
// touched and mode_ is not set.
unsigned PeakDetector::DetectFirstPeak(const double* src, unsigned n, double& level,
                                       double hysteresis, DetectMode mode, unsigned width,
                                       int minDistance) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);
  peaks_.clear();
  // The null check comes first, so even an empty block needs a valid pointer; the vector form
  // returns early for that case.
  if (n == 0) return 0;

  const long long len = n;
  switch (mode) {
    case DetectMode::LocalMaximum:
      DetectExtremes(src, n, level, width, minDistance, true, true);
      break;
    case DetectMode::LocalMinimum:
      DetectExtremes(src, n, level, width, minDistance, false, true);
      break;
    case DetectMode::Rising:
    case DetectMode::Falling: {
      const bool rising = mode == DetectMode::Rising;
      const double arm = rising ? level - hysteresis : level + hysteresis;
      for (long long i = 0; i < len; ++i) {
        const double x = src[i];
        if (!armed_) {
          armed_ = rising ? x < arm : x > arm;
        } else if (rising ? (x >= level && x > previous_) : (x <= level && x < previous_)) {
          armed_ = false;
          if (i >= lastPeak_ + minDistance) {
            peaks_.push_back(static_cast<int>(i));
            lastPeak_ = i;
            break;
          }
        }
        previous_ = x;
      }
      break;
    }
    default:
      break;
  }

  // Set here because the break skips the loop's own update; the next block then compares against
  // this block's last sample.
  previous_ = src[n - 1];
  // Shifted only while the distance could still block index 0 of the next block. Once it cannot,
  // the value stays put and does not drift toward overflow. A peak at 90 in a block of 100 with
  // distance 30 gives 90 + 30 >= 0, so it becomes -10.
  if (lastPeak_ + minDistance >= 0) lastPeak_ -= len;
  return static_cast<unsigned>(peaks_.size());
}

unsigned PeakDetector::DetectFirstPeak(const std::vector<double>& src, double& level,
                                       double hysteresis, DetectMode mode, unsigned width,
                                       int minDistance) {
  // Handled here because the pointer form checks for null before it checks the length.
  if (src.empty()) {
    peaks_.clear();
    return 0;
  }
  return DetectFirstPeak(src.data(), NUMERIX_LEN(src.size()), level, hysteresis, mode, width,
                         minDistance);
}

unsigned PeakDetector::GetPeakCount() const {
  return static_cast<unsigned>(peaks_.size());
}

// at throws std::out_of_range for any k beyond the list.
int PeakDetector::GetPeak(unsigned k) const {
  // Checked: an index from an earlier call's count must not read past the list.
  return peaks_.at(k);
}

// Returns by value, so the caller's copy does not change with later calls.
std::vector<int> PeakDetector::GetIndexes() {
  return peaks_;
}

double PeakDetector::GetMeanValue() const {
  return meanValue_;
}

// Reads -1 until an Auto crossing sets it; from then on it is +1 or -1.
double PeakDetector::GetSlope() const {
  return static_cast<double>(slope_);
}

// Follows the mode of the last DetectPeaks call; DetectFirstPeak does not set it. The extreme
// modes give 0, and a fresh detector gives -1 from Reset's Falling mode.
double PeakDetector::GetDirection() const {
  switch (mode_) {
    case DetectMode::Rising:
      return 1.0;
    case DetectMode::Falling:
      return -1.0;
    case DetectMode::Auto:
      return direction_;
    default:
      return 0.0;
  }
}

void PeakDetector::SetMeanMaxCount(int k) {
  // Counts of zero or less are ignored; a smaller count trims the stored means on the next
  // adaptive call.
  if (k > 0) meanCount_ = static_cast<unsigned>(k);
}

// ---- StepCount
// --------------------------------------------------------------------------------------

StepCount::StepCount() : StepCount(-20.0, 20.0, 0.1) {}

// The step is not checked here. A step of zero or less leaves the histogram without bins, while
// Add still updates the average.
StepCount::StepCount(double minimum, double maximum, double step)
    : minimum_(minimum), maximum_(maximum), step_(step), average_(0.0), count_(0) {
  NUMERIX_REQUIRE(!(maximum < minimum), kMaximumBelowMinimum);
  RebuildBins();
}

// The bin count is (maximum - minimum) / step, truncated: 0 to 10 with step 0.5 gives 20 bins, and
// bin i stands for minimum + i x step. Every rebuild empties the counts.
void StepCount::RebuildBins() {
  bins_.clear();
  if (step_ > 0) {
    const double bins = (maximum_ - minimum_) / step_;
    // A range that is not finite or far too fine for memory is refused before sizing.
    NUMERIX_REQUIRE(bins < static_cast<double>(std::numeric_limits<unsigned>::max()),
                    Text::kSizeTooLarge);
    bins_.assign(static_cast<std::size_t>(bins), 0u);
  }
  count_ = 0;
}

void StepCount::SetRange(double minimum, double maximum) {
  NUMERIX_REQUIRE(!(maximum < minimum), kMaximumBelowMinimum);
  minimum_ = minimum;
  maximum_ = maximum;
  RebuildBins();
}

void StepCount::SetStep(double step) {
  NUMERIX_REQUIRE(step > 0, kStepNotPositive);
  step_ = step;
  RebuildBins();
}

void StepCount::Reset() {
  RebuildBins();
}

void StepCount::Add(double x) {
  // Running mean: after three values averaging 2, adding 6 gives (3 x 2 + 6) / 4 = 3.
  average_ = (count_ * average_ + x) / (count_ + 1);
  ++count_;
  // Without bins, only the average is kept.
  if (!bins_.empty()) ++bins_[ToIndex(x)];
}

void StepCount::Add(const double* values, unsigned n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, values);
  for (unsigned i = 0; i < n; ++i) Add(values[i]);
}

void StepCount::Add(const std::vector<double>& values) {
  for (const double x : values) Add(x);
}

unsigned StepCount::ToIndex(double x) const {
  if (bins_.empty()) return 0;
  // Adding 0.5 before truncating rounds to the nearest bin. With minimum 0 and step 0.5, a value
  // of 0.7 gives 1.9 and bin 1, while 0.8 gives 2.1 and bin 2. Values outside the bins land in the
  // first or the last one.
  const double position = (x - minimum_) / step_ + 0.5;
  const double last = static_cast<double>(bins_.size() - 1);
  // Clamped in floating point first: converting NaN or a value beyond the int range is undefined.
  if (!(position >= 0.0)) return 0;
  if (position >= last + 1.0) return static_cast<unsigned>(bins_.size() - 1);
  return std::min(static_cast<unsigned>(position), static_cast<unsigned>(bins_.size() - 1));
}

unsigned StepCount::GetModeIndex() const {
  if (bins_.empty()) return 0;
  // max_element returns the first of equal maxima, so ties go to the lowest bin; all-zero counts
  // give bin 0.
  return static_cast<unsigned>(std::max_element(bins_.begin(), bins_.end()) - bins_.begin());
}

// The value the bin stands for, minimum + index x step.
double StepCount::GetMode() const {
  return GetModeIndex() * step_ + minimum_;
}

bool StepCount::OccupiedSpan(unsigned& lowest, unsigned& highest) const {
  const auto occupied = [](unsigned c) { return c > 0; };
  const auto first = std::find_if(bins_.begin(), bins_.end(), occupied);
  if (first == bins_.end()) return false;
  const auto last = std::find_if(bins_.rbegin(), bins_.rend(), occupied);
  lowest = static_cast<unsigned>(first - bins_.begin());
  // Converts the reverse iterator back to a forward index: counts {0, 2, 0, 5, 0} give lowest 1
  // and highest 3.
  highest = static_cast<unsigned>(bins_.rend() - last - 1);
  return true;
}

double StepCount::GetMin() const {
  unsigned lowest = 0, highest = 0;
  // Returns 0 when nothing has been counted since the last rebuild.
  return OccupiedSpan(lowest, highest) ? lowest * step_ + minimum_ : 0.0;
}

double StepCount::GetMax() const {
  unsigned lowest = 0, highest = 0;
  return OccupiedSpan(lowest, highest) ? highest * step_ + minimum_ : 0.0;
}

double StepCount::GetRange() const {
  unsigned lowest = 0, highest = 0;
  // The width between the lowest and highest occupied bins; 0 when nothing is counted or only one
  // bin is occupied.
  return OccupiedSpan(lowest, highest) ? (highest - lowest) * step_ : 0.0;
}

double StepCount::GetAverage() const {
  return average_;
}

// Averages the values of the bins whose counts reach fraction of all values added since the last
// rebuild. With 10 values and fraction 0.2, bins holding fewer than 2 are ignored. Empty bins
// never count, even with fraction 0.
double StepCount::GetAverage(double fraction) {
  const double threshold = count_ * fraction;
  double weighted = 0.0;
  double total = 0.0;
  for (std::size_t i = 0; i < bins_.size(); ++i) {
    if (bins_[i] == 0 || bins_[i] < threshold) continue;
    weighted += (static_cast<double>(i) * step_ + minimum_) * bins_[i];
    total += bins_[i];
  }
  // When no bin qualifies, the previous average is returned. Otherwise the result replaces the
  // running average, which Add then goes on updating.
  if (total > 0) average_ = weighted / total;
  return average_;
}

}  // namespace Quarn::Math
