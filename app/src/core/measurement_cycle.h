// The measurement view's acquisition cycle: polls one sensor through the link, triggers and
// fetches waveform and spectrum on request, reads the overall values, and hands every result to a
// message sink. Window-free, so its whole failure table runs against a scripted link.
#pragma once

#include <kmx/systemtime.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/message.h"
#include "core/overall_values.h"

namespace kmx::app {

class SensorLink;

// Samples of the three axes, handed from the cycle to the view.
struct SampleBlock {
  enum Kind : int { Timewave = 1, Spectrum = 2 };
  Kind kind = Timewave;
  // The FFT type the sensor was set to when the thread started; a spectrum is in its unit.
  int fftType = 0;
  std::vector<double> x, y, z;
};

// Where the cycle's results go; implementations post them to the UI thread.
class AcquisitionSink {
 public:
  virtual ~AcquisitionSink() = default;
  virtual void OverallUpdated(std::unique_ptr<OverallTexts> texts) = 0;
  virtual void SamplesReady(std::unique_ptr<SampleBlock> block) = 0;
  virtual void StatusText(const std::wstring& text) = 0;
  virtual void RefreshControls() = 0;
  virtual void AcquisitionError(const UserMessage& message) = 0;
};

// What the view and its acquisition thread share. Every flag is written whole.
struct AcquisitionFlags {
  std::atomic<bool> run{false};
  std::atomic<int> triggerRequested{0};
  std::atomic<int> acquisitionReady{0};
  std::atomic<int> timewaveRequested{0};
  std::atomic<int> spectrumRequested{0};
  std::atomic<int> gridBusy{0};
  // The program's unit system (0 imperial, 1 metric); each overall read takes it once.
  std::atomic<int> unitSystem{0};

  void ClearRequests() {
    triggerRequested = 0;
    acquisitionReady = 0;
    timewaveRequested = 0;
    spectrumRequested = 0;
  }
  // The local time of the last overall read attempt (also of a failed one).
  void SetLastOverallTime(const SYSTEMTIME& time) {
    std::lock_guard lock(timeLock_);
    lastOverallTime_ = time;
  }
  SYSTEMTIME LastOverallTime() const {
    std::lock_guard lock(timeLock_);
    return lastOverallTime_;
  }

 private:
  mutable std::mutex timeLock_;
  SYSTEMTIME lastOverallTime_{};
};

// What a cycle needs that the view fixes before the thread starts.
struct AcquisitionSetup {
  int handle = 0;
  int samples = 0;  // per axis
  int lines = 0;    // per axis
  bool sensorIdentified = false;
  int fftType = 0;  // the sensor's FFT type, which stays while the thread runs
  // The trend's cycle: no trigger and no waveform or spectrum, only the overall read each round.
  bool overallOnly = false;
};

// Per-axis sample and line counts for a period and a range. The sampling parameters are checked
// first, and counts beyond what the link can carry are refused: a sensor that reports a tiny dt
// must not make the program allocate without bound. On failure *message says why.
bool ComputeSampleCounts(double period, double range, float dt, float df, int* samples, int* lines,
                         UserMessage* message);

class MeasurementCycle {
 public:
  static constexpr int kDefaultIntervalMs = 35;
  static constexpr int kBusySleepMs = 5;
  static constexpr int kBusyTimeStep = 1005;
  static constexpr int kBusyLimit = 3000;
  static constexpr int kBusyCountForStep = 3;

  using Sleeper = std::function<void(int milliseconds)>;

  MeasurementCycle(SensorLink& link, AcquisitionFlags& flags, AcquisitionSink& sink,
                   const AcquisitionSetup& setup, Sleeper sleep = {});

  // The whole thread: start, cycles until a check fails, exit. An exception ends it like a fatal
  // link error.
  void Run();

  // The parts of Run, for tests that go one cycle at a time.
  void Begin();
  bool Cycle();  // false once a check failed (the thread leaves)
  void End();

  int interval() const { return interval_; }
  int busyCount() const { return busyCount_; }
  int busyTime() const { return busyTime_; }

 private:
  bool Check() const { return flags_.run && receiving_; }
  void Fatal(const std::wstring& text);
  void Trigger();
  bool Fetch();
  bool FetchOne(SampleBlock::Kind kind);
  void ReadOverall();

  SensorLink& link_;
  AcquisitionFlags& flags_;
  AcquisitionSink& sink_;
  AcquisitionSetup setup_;
  Sleeper sleep_;
  std::vector<float> timewave_;
  std::vector<float> spectrum_;
  int interval_ = kDefaultIntervalMs;
  bool receiving_ = false;
  int busyCount_ = 0;
  int busyTime_ = 0;
  OverallTexts lastTexts_;  // repeated with a new time after a CRC error
  bool hasLastTexts_ = false;
};

// Runs a MeasurementCycle on its own thread. "Running" needs both the thread alive and the link
// receiving, so a thread that died is never reported as acquiring.
class MeasurementThread {
 public:
  MeasurementThread(SensorLink& link, AcquisitionFlags& flags, AcquisitionSink& sink);
  ~MeasurementThread();  // stops and joins
  MeasurementThread(const MeasurementThread&) = delete;
  MeasurementThread& operator=(const MeasurementThread&) = delete;

  // Sets the run flag, then starts the thread.
  void Start(const AcquisitionSetup& setup, MeasurementCycle::Sleeper sleep = {});
  // Asks a running thread to end soon without waiting for it: clears the run flag and, while the
  // thread is alive, cancels reception so that a waveform or spectrum transfer ends at its next
  // block instead of running to its end (tens of seconds on a slow line). A cycle ended this way
  // reports nothing: the link answers "not receiving", which the cycle ignores.
  void RequestStop();
  // RequestStop, then waits for the thread to end (when one is held).
  void Stop();
  // Joins a thread that ended by itself.
  void JoinIfEnded();
  bool HasThread() const { return thread_.joinable(); }
  bool IsAlive() const { return alive_; }

 private:
  SensorLink& link_;
  AcquisitionFlags& flags_;
  AcquisitionSink& sink_;
  std::thread thread_;
  std::atomic<bool> alive_{false};
  int handle_ = 0;  // the sensor of the running thread
};

}  // namespace kmx::app
