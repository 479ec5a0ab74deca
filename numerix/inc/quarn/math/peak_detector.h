#pragma once
// Peaks and level crossings in a stream of blocks (PeakDetector), and a histogram of values with
// its mode and averages (StepCount).

#include <numerix_export.h>

#include <vector>

namespace Quarn::Math {

// Finds local extremes or level crossings in a signal that arrives block by block. One object
// follows one stream: the state (arming, the previous sample, the last detection, the running
// mean) carries from one call to the next, so a minimum distance holds across blocks. Peak
// indexes are relative to the block of the call that found them. Reset starts a new stream.
//
// A fresh detector counts its last detection at index 0 of the first block: with a minimum
// distance d, the first block's samples before index d are no candidates.
class NUMERIX_EXPORT PeakDetector {
 public:
  enum class DetectMode : int {
    LocalMaximum = 0,
    LocalMinimum = 1,
    Rising = 2,
    Falling = 3,
    Auto = 4,
  };

  PeakDetector();

  void Reset();

  // The detections of one block; returns their number (GetPeak and GetIndexes read them).
  //   level:       the detection level; with adaptive (Rising, Falling, Auto) it is computed from
  //                the running mean of the blocks and written back.
  //   hysteresis:  how far beyond the level the signal must go back to arm the next detection.
  //   width:       LocalMaximum/LocalMinimum: the sample must be strictly beyond every neighbour
  //                up to width samples away inside the block (0: every sample at the level).
  //   minDistance: samples between two detections, also across blocks.
  //   midpoint:    crossings report the middle of each excursion beyond outerOffset instead.
  //   levelOffset: added to the adaptive level.
  // n = 0 returns 0 and keeps the previous peaks. A null src: "The src pointer is null".
  unsigned DetectPeaks(const double* src, unsigned n, double& level, double hysteresis,
                       DetectMode mode, unsigned width, int minDistance, bool adaptive,
                       bool midpoint, double outerOffset, double levelOffset);
  unsigned DetectPeaks(const std::vector<double>& src, double& level, double hysteresis,
                       DetectMode mode, unsigned width, int minDistance, bool adaptive,
                       bool midpoint, double outerOffset, double levelOffset);

  // The first detection of one block (0 or 1), for the modes LocalMaximum to Falling, with a fixed
  // level and no midpoint option. Does not change the mode GetDirection reports.
  unsigned DetectFirstPeak(const double* src, unsigned n, double& level, double hysteresis,
                           DetectMode mode, unsigned width, int minDistance);
  unsigned DetectFirstPeak(const std::vector<double>& src, double& level, double hysteresis,
                           DetectMode mode, unsigned width, int minDistance);

  unsigned GetPeakCount() const;
  // Peak k of the last call; k at or above GetPeakCount() throws std::out_of_range.
  int GetPeak(unsigned k) const;
  std::vector<int> GetIndexes();
  double GetMeanValue() const;
  // The direction the Auto mode chose at its first crossing: -1 or +1.
  double GetSlope() const;
  // +1 after a Rising call, -1 after a Falling call (and before any call), the adaptive
  // direction after an Auto call, 0 after the other modes.
  double GetDirection() const;
  // How many block means the adaptive level averages (k > 0; other values are ignored).
  void SetMeanMaxCount(int k);

 private:
  void UpdateMean(const double* src, unsigned n);
  void DetectExtremes(const double* src, unsigned n, double level, unsigned width, int minDistance,
                      bool maximum, bool firstOnly);
  void DetectRising(const double* src, unsigned n, double level, double hysteresis, int minDistance,
                    bool midpoint, double outerOffset);
  void DetectFalling(const double* src, unsigned n, double level, double hysteresis,
                     int minDistance, bool midpoint, double outerOffset);
  void DetectAuto(const double* src, unsigned n, double& level, double hysteresis, int minDistance,
                  bool adaptive, bool midpoint, double outerOffset, double levelOffset);
  // A detection at index i (armed, started and beyond cleared).
  void Detect(long long i);

  DetectMode mode_;
  std::vector<double> blockMeans_;
  std::vector<int> peaks_;
  bool armed_;
  double previous_;
  long long lastPeak_;
  int slope_;
  bool firstCrossingPending_;
  double meanValue_;
  unsigned meanCount_;
  bool started_;
  long long excursionStart_;
  bool beyond_;
  double direction_;
};

// A histogram of values over [minimum, maximum) cut into bins of one step, with the running
// average of every value added, the most frequent value and the average of the well-populated
// bins. A bin's value is minimum + index x step.
class NUMERIX_EXPORT StepCount {
 public:
  // -20 ... 20 in steps of 0.1 (400 bins).
  StepCount();
  // maximum below minimum: std::invalid_argument "The maximum is less than the minimum"; a
  // step <= 0 leaves the histogram without bins (values then only enter the average).
  StepCount(double minimum, double maximum, double step);

  // Rebuilds empty bins for the new range (with a positive step); the count becomes 0.
  void SetRange(double minimum, double maximum);
  // step <= 0: std::invalid_argument "The step is less equal 0".
  void SetStep(double step);
  // Empties the bins; the running average is kept until the next value replaces it.
  void Reset();

  void Add(double x);
  void Add(const double* values, unsigned n);
  void Add(const std::vector<double>& values);

  // The bin of x, rounded to the nearest bin and clamped to the existing bins (NaN: bin 0).
  unsigned ToIndex(double x) const;

  // The value of the first bin with the highest count (the minimum when all are empty).
  double GetMode() const;
  unsigned GetModeIndex() const;
  // The values of the lowest and of the highest non-empty bin; 0 when all are empty.
  double GetMin() const;
  double GetMax() const;
  // (highest - lowest non-empty bin) x step; 0 when all are empty.
  double GetRange() const;
  double GetAverage() const;
  // The average over the bins holding at least fraction x count values; stored and returned.
  // When no bin qualifies, the stored average is returned unchanged.
  double GetAverage(double fraction);

 private:
  void RebuildBins();
  // Lowest and highest non-empty bin; false when every bin is empty.
  bool OccupiedSpan(unsigned& lowest, unsigned& highest) const;

  double minimum_;
  double maximum_;
  double step_;
  double average_;
  std::vector<unsigned> bins_;
  int count_;
};

}  // namespace Quarn::Math
