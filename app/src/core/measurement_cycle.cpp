/*
 * Runs the acquisition loop for one sensor on the thread that MeasurementThread starts. Run calls
 * Begin, repeats Cycle until Check fails, then calls End. Check needs both the run flag and the
 * link's receiving state. Each Cycle sleeps for the sensor interval, then triggers a calculation
 * and fetches the requested waveform and spectrum, unless the cycle is overall-only. It then reads
 * the overall values and posts every result to the sink. The view sets requests in the shared
 * AcquisitionFlags, and the cycle clears them on success. Link codes outside the handled ones go
 * to Fatal, which clears the run flag, reports a warning and stops reception.
 */
#include "core/measurement_cycle.h"

#include <kmxlink/kmxlink.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/sensor_link.h"

namespace kmx::app {
namespace {

// Fills the %d of a fixed message with a link return code.
std::wstring WithCode(const wchar_t* format, int code) {
  wchar_t text[160];
  std::swprintf(text, 160, format, code);
  return text;
}

}  // namespace

bool ComputeSampleCounts(double period, double range, float dt, float df, int* samples, int* lines,
                         UserMessage* message) {
  auto refuse = [&](const QString& text) {
    if (message != nullptr) *message = {text, MessageIcon::Warning};
    return false;
  };
  // A step that is zero, negative, NaN or infinite is refused before anything is divided by it.
  if (!std::isfinite(dt) || !std::isfinite(df) || dt <= 0.0f || df <= 0.0f) {
    return refuse(
        QStringLiteral("Invalid sampling parameters! Delta time = %1 s, delta frequency = %2 Hz")
            .arg(static_cast<double>(dt))
            .arg(static_cast<double>(df)));
  }
  // In double: a huge quotient must be refused, not wrapped into a small int.
  const double s = std::floor(period / dt + 0.5);
  // Both counts round to nearest, and the line count includes both ends of the range. Example:
  // period 1 s with dt 0.0005 gives 2000 samples, and range 1000 Hz with df 1.25 gives 800 + 1 =
  // 801 lines.
  const double l = std::floor(range / df + 0.5) + 1.0;
  // The range tests are negated, so a NaN quotient, such as one from a NaN period, is refused too.
  if (!(s >= 1.0 && s <= KMX_TIMEWAVE_MAX_COUNT) || !(l >= 1.0 && l <= KMX_FFT_MAX_COUNT)) {
    return refuse(
        QStringLiteral(
            "Too many values per axis! Samples = %1 (at most %2), lines = %3 (at most %4)")
            .arg(s, 0, 'f', 0)
            .arg(KMX_TIMEWAVE_MAX_COUNT)
            .arg(l, 0, 'f', 0)
            .arg(KMX_FFT_MAX_COUNT));
  }
  *samples = static_cast<int>(s);
  *lines = static_cast<int>(l);
  return true;
}

MeasurementCycle::MeasurementCycle(SensorLink& link, AcquisitionFlags& flags, AcquisitionSink& sink,
                                   const AcquisitionSetup& setup, Sleeper sleep)
    : link_(link), flags_(flags), sink_(sink), setup_(setup), sleep_(std::move(sleep)) {
  // An empty sleeper falls back to a real sleep of the calling thread.
  if (!sleep_) {
    sleep_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  }
  // Each buffer holds the three axes back to back, samples or lines per axis, in the layout that
  // FetchOne splits.
  timewave_.assign(3 * static_cast<std::size_t>(setup_.samples), 0.0f);
  spectrum_.assign(3 * static_cast<std::size_t>(setup_.lines), 0.0f);
}

void MeasurementCycle::Run() {
  try {
    Begin();
    while (Cycle()) {
    }
  } catch (const std::exception& e) {
    Fatal(L"Acquisition stopped! " + QString::fromUtf8(e.what()).toStdWString());
  } catch (...) {
    Fatal(L"Acquisition stopped!");
  }
  // Runs after a normal exit and after an exception alike: it clears the status text and frees
  // both buffers.
  End();
}

void MeasurementCycle::Begin() {
  interval_ = kDefaultIntervalMs;
  int interval = 0;
  // The sensor's own interval replaces the 35 ms default only when the link call succeeds.
  if (link_.GetSensorInterval(setup_.handle, &interval) == KMX_OK) interval_ = interval;
  busyCount_ = 0;
  busyTime_ = 0;
  bool receiving = false;
  // When the receiving query fails, the run flag drops, and the first Check of Cycle ends the
  // thread.
  if (link_.IsRecv(setup_.handle, &receiving) != KMX_OK) flags_.run = false;
  receiving_ = receiving;
}

void MeasurementCycle::Fatal(const std::wstring& text) {
  flags_.run = false;
  sink_.AcquisitionError({QString::fromStdWString(text), MessageIcon::Warning});
  // The StopRecv result is not checked. The refresh lets the view show the stopped state.
  link_.StopRecv(setup_.handle);
  sink_.RefreshControls();
}

bool MeasurementCycle::Cycle() {
  // Check runs around every link call, so a stop request or lost reception ends the thread at the
  // next step.
  if (!Check()) return false;
  sleep_(interval_);
  if (!setup_.overallOnly) {
    Trigger();
    if (!Fetch()) return false;
    if (!Check()) return false;
  }
  while (flags_.gridBusy) sleep_(1);
  ReadOverall();
  if (!Check()) return false;
  bool receiving = false;
  // The return code is ignored; if the call leaves receiving false, the next Check ends the
  // thread.
  link_.IsRecv(setup_.handle, &receiving);
  receiving_ = receiving;
  if (!Check()) return false;
  sink_.RefreshControls();
  return true;
}

void MeasurementCycle::Trigger() {
  // Nothing happens unless a trigger is requested and no calculated result is pending.
  if (!flags_.triggerRequested || flags_.acquisitionReady) return;
  if (!Check()) return;
  const int rc = link_.CalcTimewaveFFT(setup_.handle, 0);
  if (!Check()) return;
  // Busy, CRC and not-receiving answers leave triggerRequested set, so the next round tries again.
  switch (rc) {
    case KMX_OK:
      flags_.triggerRequested = 0;
      flags_.acquisitionReady = 1;
      sink_.StatusText(L"");
      break;
    case KMX_ERR_NOT_RECEIVING:
      break;
    case KMX_ERR_BUSY:
      ++busyCount_;
      break;
    case KMX_ERR_CRC:
      sink_.StatusText(L"CRC Error!");
      break;
    default:
      Fatal(WithCode(L"Stop send calc waveform! Error Code = %d", rc));
      break;
  }
}

bool MeasurementCycle::Fetch() {
  if (!flags_.timewaveRequested && !flags_.spectrumRequested) return true;
  if (!Check()) return false;
  // Fetching waits for a completed trigger; while a trigger is still requested, the round fetches
  // nothing.
  if (flags_.triggerRequested || !flags_.acquisitionReady) return true;
  if (flags_.timewaveRequested && !FetchOne(SampleBlock::Timewave)) return false;
  if (!Check()) return false;
  if (flags_.spectrumRequested && !FetchOne(SampleBlock::Spectrum)) return false;
  if (!flags_.timewaveRequested && !flags_.spectrumRequested) flags_.acquisitionReady = 1;
  return true;
}

bool MeasurementCycle::FetchOne(SampleBlock::Kind kind) {
  const bool wave = kind == SampleBlock::Timewave;
  if (!Check()) return false;
  std::vector<float>& buffer = wave ? timewave_ : spectrum_;
  const int count = wave ? setup_.samples : setup_.lines;
  int rc = KMX_OK;
  // Without an identified sensor no transfer is made. The run flag drops, and the following Check
  // returns false before rc is looked at.
  if (setup_.sensorIdentified) {
    rc = wave ? link_.GetTimewave(setup_.handle, buffer.data(), count)
              : link_.GetFFT(setup_.handle, buffer.data(), count);
  } else {
    flags_.run = false;
  }
  if (!Check()) return false;
  switch (rc) {
    case KMX_OK: {
      busyCount_ = 0;
      auto block = std::make_unique<SampleBlock>();
      block->kind = kind;
      block->fftType = setup_.fftType;
      // The buffer holds X, then Y, then Z. With a count of 1024, X is [0, 1024), Y is [1024,
      // 2048) and Z is [2048, 3072).
      const auto n = static_cast<std::size_t>(count);
      block->x.assign(buffer.begin(), buffer.begin() + n);
      block->y.assign(buffer.begin() + n, buffer.begin() + 2 * n);
      block->z.assign(buffer.begin() + 2 * n, buffer.begin() + 3 * n);
      sink_.SamplesReady(std::move(block));
      (wave ? flags_.timewaveRequested : flags_.spectrumRequested) = 0;
      sink_.StatusText(L"");
      break;
    }
    case KMX_ERR_NOT_RECEIVING:
      break;
    // The request stays set for the next round, and this count also feeds the busy timeout in
    // ReadOverall.
    case KMX_ERR_BUSY:
      ++busyCount_;
      break;
    case KMX_ERR_CRC:
      sink_.StatusText(L"CRC Error!");
      break;
    default:
      Fatal(WithCode(
          wave ? L"Stop receive waveform! Error Code = %d" : L"Stop receive FFT! Error Code = %d",
          rc));
      break;
  }
  // Returns true even after Fatal; the caller's next Check sees the cleared run flag.
  return true;
}

void MeasurementCycle::ReadOverall() {
  float values[KMX_OVERALL_VALUE_COUNT] = {};
  SYSTEMTIME stamp{};
  const int unitSystem = flags_.unitSystem.load();
  int rc = KMX_OK;
  if (setup_.sensorIdentified) {
    rc = link_.GetOverall_ST(setup_.handle, values, &stamp, unitSystem);
  } else {
    flags_.run = false;
  }
  // Stored before the result is checked, so a failed read still records its time.
  flags_.SetLastOverallTime(stamp);
  if (!Check()) return;
  switch (rc) {
    case KMX_OK: {
      busyCount_ = 0;
      busyTime_ = 0;
      auto texts = std::make_unique<OverallTexts>(MakeOverallTexts(values, stamp, unitSystem));
      lastTexts_ = *texts;
      hasLastTexts_ = true;
      sink_.OverallUpdated(std::move(texts));
      break;
    }
    case KMX_ERR_NOT_RECEIVING:
      break;
    case KMX_ERR_BUSY:
      ++busyCount_;
      // Traced from zero: busy answers one and two are only counted. The third, fourth and fifth
      // each sleep 5 ms and add 1005, which reaches 3015. The sixth finds busyTime_ above 3000 and
      // is fatal. A good overall read resets both counters.
      if (busyTime_ > kBusyLimit) {
        Fatal(L"Recv data timeout!");
      } else if (busyCount_ >= kBusyCountForStep) {
        sleep_(kBusySleepMs);
        busyTime_ += kBusyTimeStep;
      }
      break;
    case KMX_ERR_CRC: {
      sink_.StatusText(L"CRC Error!");
      // Repeats the last good texts with the new time. Before any good read these are default
      // texts, which are given the current unit system.
      auto texts = std::make_unique<OverallTexts>(lastTexts_);
      texts->stamp = stamp;
      texts->time = OverallTimeText(stamp);
      if (!hasLastTexts_) texts->unitSystem = unitSystem;
      sink_.OverallUpdated(std::move(texts));
      break;
    }
    default:
      Fatal(WithCode(L"Stop recv data! Error Code = %d", rc));
      break;
  }
}

void MeasurementCycle::End() {
  sink_.StatusText(L"");
  // Swapping with empty vectors releases the memory, which clear() would keep.
  std::vector<float>().swap(timewave_);
  std::vector<float>().swap(spectrum_);
}

MeasurementThread::MeasurementThread(SensorLink& link, AcquisitionFlags& flags,
                                     AcquisitionSink& sink)
    : link_(link), flags_(flags), sink_(sink) {}

MeasurementThread::~MeasurementThread() {
  Stop();
}

void MeasurementThread::Start(const AcquisitionSetup& setup, MeasurementCycle::Sleeper sleep) {
  // Assigning a new thread over a joinable std::thread would call std::terminate, so a thread that
  // ended is joined first.
  JoinIfEnded();
  handle_ = setup.handle;
  // The flag is set here and not on the new thread, so a RequestStop made right after Start stays
  // in force.
  flags_.run = true;
  alive_ = true;
  thread_ = std::thread([this, setup, sleep = std::move(sleep)] {
    MeasurementCycle cycle(link_, flags_, sink_, setup, sleep);
    cycle.Run();
    // Cleared when the cycle returns, before any join; RequestStop reads it to decide whether to
    // cancel reception.
    alive_ = false;
  });
}

void MeasurementThread::RequestStop() {
  flags_.run = false;
  // Only the flag is touched (the thread may be inside a link call); closing the port is left to
  // the caller once the thread has ended.
  if (thread_.joinable() && alive_) link_.CancelRecv(handle_);
}

void MeasurementThread::Stop() {
  RequestStop();
  // The join waits for the current link call to return; the CancelRecv in RequestStop shortens a
  // running transfer.
  if (thread_.joinable()) thread_.join();
}

void MeasurementThread::JoinIfEnded() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kmx::app
