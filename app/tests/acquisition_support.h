// A scripted sensor link for the acquisition tests (results per operation, call counts) and a
// sink that records what the cycle hands over.
#pragma once

#include <kmxlink/kmxlink.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/measurement_cycle.h"
#include "core/sensor_link.h"

namespace kmx::apptest {

// Acquisition reads take their return codes from per-operation queues and, on KMX_OK, fill the
// caller's buffer with known values. Counters and the receiving flag are atomics so a test can
// read them while another thread calls the link.
class ScriptedLink : public kmx::app::SensorLink {
 public:
  // Results of the acquisition operations: the front of each queue is used once, then `*Default`.
  std::deque<int> triggerResults, timewaveResults, fftResults, overallResults;
  int triggerDefault = KMX_OK, timewaveDefault = KMX_OK, fftDefault = KMX_OK,
      overallDefault = KMX_OK;
  // Runs inside each overall read, before the stamp and the result are set, so a test can act in
  // the middle of a read.
  std::function<void()> onOverall;
  std::function<void()> onTimewave;  // runs inside each waveform read  // runs inside each overall
                                     // read (before it returns)
  std::vector<float> overallValues = std::vector<float>(KMX_OVERALL_VALUE_COUNT, 0.0f);
  // The one timestamp every overall read reports, written whatever the read returns.
  SYSTEMTIME stamp{2026, 2, 2, 3, 14, 5, 9, 987};
  // StartRecv sets this and StopRecv or CancelRecv clear it; IsRecv reports it.
  std::atomic<bool> receiving{true};
  int intervalMs = 1;
  std::atomic<int> stopRecvCalls{0}, overallCalls{0}, timewaveCalls{0}, fftCalls{0},
      triggerCalls{0};
  // The metric argument of each overall read in call order, so a test can check which unit system
  // every read asked for.
  std::vector<int> overallUnits;
  // GetProgress reports these as they stand. ResetProgress zeroes both and counts its calls in
  // resetCalls.
  std::atomic<int> current{0}, total{0};
  int resetCalls = 0;

  int AddSensor(int*, const KmxSensorParams&) override { return KMX_OK; }
  int Connect(int) override { return KMX_OK; }
  int Disconnect() override { return KMX_OK; }
  int RemoveSensor(int) override { return KMX_OK; }
  int StopRecv(int) override {
    ++stopRecvCalls;
    receiving = false;
    return KMX_OK;
  }
  int GetSensorComPort(int, int* port) override {
    *port = 7;
    return KMX_OK;
  }
  int GetSensorServerID(int, int* id) override {
    *id = 1;
    return KMX_OK;
  }
  int firmwareResult = KMX_OK;
  int fftTypeWriteResult = KMX_OK;
  std::vector<int> fftTypesWritten;
  // A non-OK firmwareResult is returned with the outputs untouched; otherwise the reported version
  // is 1, 0, 7.
  int GetFirmwareVersion(int, int* a, int* b, int* c) override {
    if (firmwareResult != KMX_OK) return firmwareResult;
    *a = 1;
    *b = 0;
    *c = 7;
    return KMX_OK;
  }
  int IsConnected(int, bool* connected) override {
    *connected = true;
    return KMX_OK;
  }
  int StartRecv(int) override {
    receiving = true;
    return KMX_OK;
  }
  int IsRecv(int, bool* r) override {
    *r = receiving;
    return KMX_OK;
  }
  std::atomic<int> cancelRecvCalls{0};
  int CancelRecv(int) override {
    ++cancelRecvCalls;
    receiving = false;
    return KMX_OK;
  }
  int CalcTimewaveFFT(int, int) override {
    ++triggerCalls;
    return Next(triggerResults, triggerDefault);
  }
  // Counted and the hook run even when the scripted code is a failure, and the buffer is filled
  // only on KMX_OK.
  int GetTimewave(int, float* buffer, int count) override {
    ++timewaveCalls;
    if (onTimewave) onTimewave();
    const int rc = Next(timewaveResults, timewaveDefault);
    if (rc == KMX_OK) Fill(buffer, count, 1000.0f);
    return rc;
  }
  int GetFFT(int, float* buffer, int count) override {
    ++fftCalls;
    const int rc = Next(fftResults, fftDefault);
    if (rc == KMX_OK) Fill(buffer, count, 2000.0f);
    return rc;
  }
  // On KMX_OK all of overallValues is copied, so the caller's array must hold at least that many
  // floats.
  int GetOverall_ST(int, float* values, SYSTEMTIME* out, int metric) override {
    ++overallCalls;
    overallUnits.push_back(metric);
    if (onOverall) onOverall();
    *out = stamp;
    const int rc = Next(overallResults, overallDefault);
    if (rc == KMX_OK) std::copy(overallValues.begin(), overallValues.end(), values);
    return rc;
  }
  int GetSensorInterval(int, int* ms) override {
    *ms = intervalMs;
    return KMX_OK;
  }
  int GetSensorDeltaFrequency(int, float* hz) override {
    *hz = 0.8138f;
    return KMX_OK;
  }
  int GetSensorDeltaTime(int, float* s) override {
    *s = 7.5e-5f;
    return KMX_OK;
  }
  int ReadFFTTypeInfo(int, int16_t* type) override {
    *type = 0;
    return KMX_OK;
  }
  // The written type is recorded even when fftTypeWriteResult makes the write fail.
  int WriteFFTTypeInfo(int, int type) override {
    fftTypesWritten.push_back(type);
    return fftTypeWriteResult;
  }
  int GetProgress(int, int* c, int* t) override {
    *c = current;
    *t = total;
    return KMX_OK;
  }
  int ResetProgress(int) override {
    ++resetCalls;
    current = total = 0;
    return KMX_OK;
  }
  // Nothing of the search, settings or firmware is scripted here.
  int FindSensor(const KmxSensorParams&, int) override { return KMX_ERR_CONTEXT; }
  int ReadRS485Info(int, KmxRs485Info*) override { return KMX_ERR_CONTEXT; }
  int WriteRS485Info(int, int, int, const KmxRs485Info&) override { return KMX_ERR_CONTEXT; }
  int ReadSystemInfoBasic(int, void*, void*, void*) override { return KMX_ERR_CONTEXT; }
  int ReadSystemInfoRegular(int, void*, void*, void*) override { return KMX_ERR_CONTEXT; }
  int WriteSystemInfo(int, int, const uint8_t*) override { return KMX_ERR_CONTEXT; }
  int FirmwareUpdate(int, unsigned, const uint8_t*) override { return KMX_ERR_CONTEXT; }

  // Value k of axis a is base + 100 a + k.
  static void Fill(float* buffer, int count, float base) {
    // Three axes lie back to back, count values each. For example, with count 4 and base 1000,
    // axis 1 value 2 sits at index 6 and holds 1102.
    for (int a = 0; a < 3; ++a) {
      for (int k = 0; k < count; ++k)
        buffer[a * count + k] = base + 100.0f * a + static_cast<float>(k);
    }
  }

 private:
  std::mutex lock_;
  // Takes the lock because the cycle can pop while the test fills a queue. For example, queue
  // {KMX_ERR_TIMEOUT} with default KMX_OK gives the timeout once, then KMX_OK on every later call.
  int Next(std::deque<int>& queue, int fallback) {
    std::lock_guard guard(lock_);
    if (queue.empty()) return fallback;
    const int rc = queue.front();
    queue.pop_front();
    return rc;
  }
};

// Keeps a copy of each record the cycle hands over, under the lock. Only the refresh count is kept
// as an atomic without the lock.
class RecordingSink : public kmx::app::AcquisitionSink {
 public:
  void OverallUpdated(std::unique_ptr<kmx::app::OverallTexts> texts) override {
    std::lock_guard guard(lock);
    overall.push_back(*texts);
  }
  void SamplesReady(std::unique_ptr<kmx::app::SampleBlock> block) override {
    std::lock_guard guard(lock);
    samples.push_back(*block);
  }
  void StatusText(const std::wstring& text) override {
    std::lock_guard guard(lock);
    status.push_back(text);
  }
  void RefreshControls() override { ++refreshes; }
  void AcquisitionError(const kmx::app::UserMessage& message) override {
    std::lock_guard guard(lock);
    errors.push_back(message);
  }
  // Status texts in arrival order, with empty ones dropped.
  std::vector<std::wstring> NonEmptyStatus() const {
    std::vector<std::wstring> out;
    for (const auto& s : status)
      if (!s.empty()) out.push_back(s);
    return out;
  }

  std::mutex lock;
  std::vector<kmx::app::OverallTexts> overall;
  std::vector<kmx::app::SampleBlock> samples;
  std::vector<std::wstring> status;
  std::vector<kmx::app::UserMessage> errors;
  std::atomic<int> refreshes{0};
};

}  // namespace kmx::apptest
