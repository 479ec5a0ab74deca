// Acquisition: triggering a waveform and spectrum, reading them in blocks, and the overall values.
#include <kmxlink/kmxlink.h>

#include <array>
#include <chrono>
#include <ctime>
#include <thread>

#include "context.h"
#include "exchange.h"
#include "modbus.h"

using namespace kmx::link;

namespace {

// Values of the status register.
constexpr uint16_t kStatusIdle = 0x0000;
constexpr uint16_t kStatusRunning = 0xFFFF;  // also the value that starts an acquisition
constexpr uint16_t kStatusDone = 0xEEEE;
// A sensor that reports neither of them is not ready yet: its status is read again this often,
// this far apart, before the caller hears KMX_ERR_BUSY and polls again later.
constexpr int kStatusRereads = 20;
constexpr auto kStatusRereadPause = std::chrono::milliseconds(2);

// The most registers one function-4 request may ask for; a full block's reply is 255 bytes.
constexpr int kBlockRegisters = 125;

// Where the three axes of a waveform or a spectrum lie, and how many values each has.
struct TriaxialLayout {
  std::array<uint16_t, 3> start;
  int maxCount;
};
constexpr TriaxialLayout kWaveform{{0x1E01, 0x7101, 0xC401}, KMX_TIMEWAVE_MAX_COUNT};
constexpr TriaxialLayout kSpectrum{{0x05BF, 0x58BF, 0xABBF}, KMX_FFT_MAX_COUNT};

constexpr float kWaveformScale = 0.001f;  // g per count
// Spectrum scale by FFT type: acceleration (g), velocity (in/s), velocity (mm/s).
constexpr std::array<float, 3> SpectrumScaleTable = {0.001f, 0.01f, 0.1f};

// A sensor that reports an FFT type it does not document gets the scale of type 0.
float SpectrumScale(int32_t fftType) {
  return (fftType >= 0 && fftType < static_cast<int32_t>(SpectrumScaleTable.size()))
             ? SpectrumScaleTable[static_cast<std::size_t>(fftType)]
             : SpectrumScaleTable[0];
}

// One quantity of the overall block: registers base .. base + axes - 1, with the scale of each
// unit block; an imperial scale of 0 means the imperial block does not carry it.
struct OverallQuantity {
  uint8_t base;
  uint8_t axes;
  bool isSigned;
  float metricScale;
  float imperialScale;
};
constexpr OverallQuantity kOverallQuantities[] = {
    {0, 3, false, 0.01f, 0.01f},   // acceleration RMS 2 Hz-1 kHz, g
    {4, 3, false, 0.01f, 0.01f},   // acceleration peak 2 Hz-1 kHz, g
    {8, 3, false, 0.1f, 0.0f},     // acceleration RMS 2 Hz-1 kHz, m/s2
    {12, 3, false, 0.1f, 0.0f},    // acceleration peak 2 Hz-1 kHz, m/s2
    {16, 3, false, 0.01f, 0.01f},  // acceleration RMS 10 Hz-5 kHz, g
    {20, 3, false, 0.01f, 0.01f},  // acceleration peak 10 Hz-5 kHz, g
    {24, 3, false, 0.1f, 0.0f},    // acceleration RMS 10 Hz-5 kHz, m/s2
    {28, 3, false, 0.1f, 0.0f},    // acceleration peak 10 Hz-5 kHz, m/s2
    {32, 3, false, 0.1f, 0.01f},   // velocity RMS 10 Hz-1 kHz
    {36, 3, false, 0.1f, 0.01f},   // velocity peak 10 Hz-1 kHz
    {40, 3, false, 0.1f, 0.01f},   // velocity RMS 10 Hz-5 kHz
    {44, 3, false, 0.1f, 0.01f},   // velocity peak 10 Hz-5 kHz
    {48, 3, false, 1.0f, 0.1f},    // displacement RMS 2 Hz-1 kHz
    {52, 3, false, 1.0f, 0.1f},    // displacement peak 2 Hz-1 kHz
    {56, 3, false, 1.0f, 0.1f},    // displacement RMS 10 Hz-1 kHz
    {60, 3, false, 1.0f, 0.1f},    // displacement peak 10 Hz-1 kHz
    {64, 3, false, 0.01f, 0.01f},  // true peak
    {68, 3, false, 0.01f, 0.01f},  // crest factor
    {72, 3, false, 0.01f, 0.01f},  // standard deviation
    {76, 3, true, 0.01f, 0.01f},   // DC acceleration
    {80, 1, true, 0.1f, 0.1f},     // temperature, degrees C or F
    {88, 3, true, 0.01f, 0.01f},   // kurtosis
    {92, 3, true, 0.01f, 0.01f},   // a further figure
    {100, 3, false, 0.1f, 0.01f},  // velocity RMS 2 Hz-1 kHz
    {104, 3, false, 0.1f, 0.01f},  // velocity peak 2 Hz-1 kHz
};
constexpr uint16_t kOverallMetric = 0x0000;
constexpr uint16_t kOverallImperial = 0x0100;

SYSTEMTIME LocalTimeNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&seconds, &tm);
  const auto ms = duration_cast<milliseconds>(now - system_clock::from_time_t(seconds)).count();
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
  st.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  st.wDay = static_cast<uint16_t>(tm.tm_mday);
  st.wHour = static_cast<uint16_t>(tm.tm_hour);
  st.wMinute = static_cast<uint16_t>(tm.tm_min);
  st.wSecond = static_cast<uint16_t>(tm.tm_sec);
  st.wMilliseconds = static_cast<uint16_t>(ms >= 0 && ms < 1000 ? ms : 0);
  return st;
}

// The start of every acquisition function after the record look-up.
int CheckReceiving(const KmxSensorRecord& record) {
  return record.receiving ? KMX_OK : KMX_ERR_NOT_RECEIVING;
}

// Writes 0xFFFF to the status register (at most twice) and marks the acquisition as triggered
// when the sensor echoes exactly that write.
int Trigger(UartCmdPkt& port, KmxSensorRecord& record) {
  std::span<const uint8_t> echo;
  int rc = KMX_ERR_TIMEOUT;
  for (int attempt = 0; attempt < 2 && rc != KMX_OK; ++attempt) {
    rc = port.Transact(echo, kWriteSingleRegister, kStatusRegister, kStatusRunning, nullptr, 0, 0);
  }
  if (rc != KMX_OK) {
    port.ClosePort();
    return rc;
  }
  const auto field = [&echo](std::size_t at) {
    return static_cast<uint16_t>((echo[at] << 8) | echo[at + 1]);
  };
  if (echo.size() >= 6 && field(2) == kStatusRegister && field(4) == kStatusRunning) {
    record.triggered = true;
  }
  return KMX_ERR_BUSY;
}

// Reads count values of each axis in blocks of kBlockRegisters into the context's staging area
// (X, then Y, then Z). Progress: total = whole blocks + 1, current = the pass being read. The
// receiving flag is looked at after every block, as another thread may clear it.
int ReadTriaxial(KmxContext& context, KmxSensorRecord& record, const TriaxialLayout& layout,
                 int count) {
  const int blocks = count / kBlockRegisters;
  const int rest = count - kBlockRegisters * blocks;
  record.progressTotal = blocks + 1;
  context.staging.resize(3 * static_cast<std::size_t>(count));
  RegisterReply reply;
  for (int pass = 0; pass <= blocks; ++pass) {
    record.progressCurrent = pass + 1;
    const int n = pass < blocks ? kBlockRegisters : rest;
    const int offset = kBlockRegisters * pass;
    for (std::size_t axis = 0; axis < 3 && n > 0; ++axis) {
      const auto start = static_cast<uint16_t>(layout.start[axis] + offset);
      const int rc = ReadRegisters(context.port, kReadInputRegisters, start,
                                   static_cast<uint16_t>(n), reply, 2);
      if (rc != KMX_OK) return rc;
      int16_t* into = context.staging.data() + axis * static_cast<std::size_t>(count) + offset;
      for (int k = 0; k < n; ++k) into[k] = static_cast<int16_t>(reply.registers[k]);
      // Looked at after every block, so a transfer cancelled from another thread ends within
      // one block's time even on a slow line.
      if (!record.receiving) return KMX_ERR_NOT_RECEIVING;
    }
  }
  return KMX_OK;
}

// The common part of kmxGetTimewave and kmxGetFFT. On success the staging area holds the values.
int ReadTriaxialChecked(KmxContext& context, KmxSensorRecord& record, const TriaxialLayout& layout,
                        int count) {
  if (const int rc = CheckReceiving(record); rc != KMX_OK) return rc;
  SyncPortSettings(context.port, record);
  if (count == 0 || static_cast<unsigned>(count) > static_cast<unsigned>(layout.maxCount)) {
    return KMX_ERR_COUNT_RANGE;
  }
  return ReadTriaxial(context, record, layout, count);
}

void WriteScaled(const std::vector<int16_t>& staging, float scale, float* buffer) {
  for (std::size_t k = 0; k < staging.size(); ++k)
    buffer[k] = static_cast<float>(staging[k]) * scale;
}

}  // namespace

extern "C" {

int kmxCalcTimewaveFFT(int handle, int refresh) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    UartCmdPkt& port = context.port;
    const uint16_t count = refresh != 0 ? kParameterCount : 1;
    for (int reread = 0;; ++reread) {
      if (const int rc = CheckReceiving(record); rc != KMX_OK) return rc;
      SyncPortSettings(port, record);
      RegisterReply status;
      if (const int rc =
              ReadRegisters(port, kReadHoldingRegisters, kStatusRegister, count, status, 2);
          rc != KMX_OK) {
        port.ClosePort();
        return rc;
      }
      const uint16_t value = status.registers[0];
      if (value == kStatusRunning) return KMX_ERR_BUSY;
      if (value == kStatusIdle || value == kStatusDone) {
        if (!record.triggered) return Trigger(port, record);
        record.triggered = false;
        if (refresh != 0) DecodeParameters(status, record);
        return KMX_OK;
      }
      if (reread == kStatusRereads) return KMX_ERR_BUSY;
      std::this_thread::sleep_for(kStatusRereadPause);
    }
  });
}

int kmxGetTimewave(int handle, float* buffer, int count) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    const int rc = ReadTriaxialChecked(context, record, kWaveform, count);
    if (rc == KMX_OK) {
      WriteScaled(context.staging, kWaveformScale, buffer);
    } else if (rc != KMX_ERR_NOT_RECEIVING && rc != KMX_ERR_COUNT_RANGE) {
      context.port.ClosePort();
    }
    return rc;
  });
}

int kmxGetFFT(int handle, float* buffer, int count) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    const int rc = ReadTriaxialChecked(context, record, kSpectrum, count);
    if (rc == KMX_ERR_NOT_RECEIVING || rc == KMX_ERR_COUNT_RANGE) return rc;
    // The spectrum closes the port after every read, and reports every failed block alike.
    context.port.ClosePort();
    if (rc != KMX_OK) return KMX_ERR_TIMEOUT;
    WriteScaled(context.staging, SpectrumScale(record.fftType), buffer);
    return KMX_OK;
  });
}

int kmxGetOverall_ST(int handle, float* values, SYSTEMTIME* stamp, int metric) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    if (const int rc = CheckReceiving(record); rc != KMX_OK) return rc;
    SyncPortSettings(context.port, record);
    RegisterReply reply;
    const int rc = ReadRegisters(context.port, kReadInputRegisters,
                                 metric != 0 ? kOverallMetric : kOverallImperial,
                                 KMX_OVERALL_VALUE_COUNT, reply, 2);
    *stamp = LocalTimeNow();
    if (rc != KMX_OK) {
      context.port.ClosePort();
      return rc == KMX_ERR_TIMEOUT ? KMX_ERR_BUSY : rc;
    }
    for (const OverallQuantity& q : kOverallQuantities) {
      const float scale = metric != 0 ? q.metricScale : q.imperialScale;
      if (scale == 0.0f) continue;
      for (int axis = 0; axis < q.axes; ++axis) {
        const uint16_t raw = reply.registers[q.base + axis];
        const float value =
            q.isSigned ? static_cast<float>(static_cast<int16_t>(raw)) : static_cast<float>(raw);
        values[q.base + axis] = value * scale;
      }
    }
    return KMX_OK;
  });
}

}  // extern "C"
