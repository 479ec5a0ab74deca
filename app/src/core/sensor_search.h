// The bus scan: the progress a search thread shares with its dialog, the scan itself, and the
// remembered scan settings with their corrections.
#pragma once

#include <kmxlink/kmxlink.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/app_runtime.h"

namespace kmx::app {

class SensorLink;

inline constexpr int kMaxSearchServerId = 247;

// What the scan and its dialog share. Every member is written by one side only (the run flag
// excepted: the dialog sets it, Stop and the thread clear it) and read and written whole.
struct SearchProgress {
  std::atomic<int> currentId{0};  // the server ID probed last; first ID - 1 before the first
  int lastId = 0;                 // inclusive end, fixed before the thread starts
  std::atomic<int> foundCount{0};
  KmxSensorParams probe{};  // the thread sets the server ID before each probe
  int timeoutMs = 1000;
  std::array<std::atomic<uint8_t>, kMaxSearchServerId> found{};  // flag of ID n at n - 1
  std::atomic<int> errorCode{0};
  std::atomic<bool> run{false};
  std::atomic<bool> done{false};
};

// Probes currentId + 1 .. lastId one after the other while the run flag is set. A timeout means
// "nobody there"; any other failure ends the scan with its code, unless the run flag was cleared
// meanwhile (Stop, which also aborts the probe in flight). Sets the done flag last.
void RunSensorSearch(SensorLink& link, SearchProgress& progress);

// The IDs whose flag is set, in ascending order.
std::vector<uint8_t> FoundServerIds(const SearchProgress& progress);

// Corrects remembered settings that are out of range, in place (the baud code is left alone by
// the parity and stop-bit corrections).
void CorrectScanSettings(ScanSettings& settings);

// The COM port number of a port's name: the digits after the first "COM", else after "(COM";
// no digits give 0. False (port untouched) when the number does not fit 32 bits unsigned.
bool ComPortNumberOfName(std::wstring_view name, uint32_t* port);

// "Processing, Please wait...(current/last)\nSensor Found:n".
std::wstring SearchProgressText(int current, int last, int found);
// The spinner text of a phase 0..3.
std::wstring_view SpinnerText(int phase);

}  // namespace kmx::app
