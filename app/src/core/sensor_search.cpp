/*
 * Runs the bus scan on the search thread and supports its dialog. RunSensorSearch probes server
 * IDs one at a time and writes counts, flags and any error into a SearchProgress that the dialog
 * reads meanwhile. FoundServerIds reads the flags back as a list. The remaining functions correct
 * remembered scan settings, take a COM number out of a port name and build the progress and
 * spinner texts.
 */
#include "core/sensor_search.h"

#include <limits>
#include <string>

#include "core/sensor_link.h"

namespace kmx::app {

void RunSensorSearch(SensorLink& link, SearchProgress& progress) {
  // currentId is not reset here, so a run that was stopped resumes after the last probed ID.
  progress.errorCode = 0;
  bool failed = false;
  while (progress.currentId < progress.lastId) {
    if (!progress.run) break;
    const int id = progress.currentId + 1;
    // currentId is published before the probe, so the dialog shows the ID in flight.
    progress.currentId = id;
    progress.probe.serverId = id;
    const int rc = link.FindSensor(progress.probe, progress.timeoutMs);
    // A Stop that came during the probe wins: its answer is not recorded, and a probe that Stop
    // aborted is no failure of the scan.
    if (!progress.run) break;
    if (rc == KMX_OK) {
      // The bounds check keeps an ID outside 1..247 from indexing found, while it still counts.
      if (id >= 1 && id <= kMaxSearchServerId) progress.found[static_cast<std::size_t>(id - 1)] = 1;
      ++progress.foundCount;
    } else if (rc != KMX_ERR_TIMEOUT) {
      progress.errorCode = rc;
      failed = true;
      break;
    }
  }
  // On every exit path run ends cleared: by this line, by Stop, or already false before the loop.
  // done is set after it, so the dialog sees the final counts and error code once done is true.
  if (failed || progress.currentId >= progress.lastId) progress.run = false;
  progress.done = true;
}

std::vector<uint8_t> FoundServerIds(const SearchProgress& progress) {
  std::vector<uint8_t> ids;
  for (int id = 1; id <= kMaxSearchServerId; ++id) {
    if (progress.found[static_cast<std::size_t>(id - 1)] == 1)
      ids.push_back(static_cast<uint8_t>(id));
  }
  return ids;
}

void CorrectScanSettings(ScanSettings& s) {
  // Baud codes outside 6..16 fall back to 9.
  if (s.baudCode < 6 || s.baudCode > 16) s.baudCode = 9;
  if (s.timeoutIndex > 9) s.timeoutIndex = 9;
  if (s.firstServerId < 1 || s.firstServerId > kMaxSearchServerId) s.firstServerId = 1;
  // The ID bounds are corrected one at a time; a first ID above the last is left as is, and the
  // scan then probes nothing.
  if (s.lastServerId < 1 || s.lastServerId > kMaxSearchServerId)
    s.lastServerId = kMaxSearchServerId;
  if (s.parity > 2) s.parity = 0;
  if (s.stopBits < 1 || s.stopBits > 2) s.stopBits = 1;
}

namespace {

// Returns the run of digits right after the first occurrence of marker; it may be empty.
std::wstring_view DigitsAfter(std::wstring_view name, std::wstring_view marker) {
  const auto at = name.find(marker);
  if (at == std::wstring_view::npos) return {};
  std::size_t end = at + marker.size();
  const std::size_t begin = end;
  while (end < name.size() && name[end] >= L'0' && name[end] <= L'9') ++end;
  return name.substr(begin, end - begin);
}

}  // namespace

bool ComPortNumberOfName(std::wstring_view name, uint32_t* port) {
  std::wstring_view digits = DigitsAfter(name, L"COM");
  // Example: for "COMX (COM4)" the first "COM" has no digits, so the digits after "(COM", "4", are
  // used.
  if (digits.empty()) digits = DigitsAfter(name, L"(COM");
  uint64_t value = 0;
  // Empty digits leave value at 0, so the port becomes 0 and the result is true.
  for (wchar_t c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - L'0');
    // Checked after each digit, before narrowing: "4294967296" fails on its last digit. The 64-bit
    // value cannot overflow, since it is at most the 32-bit maximum before it is multiplied by 10.
    if (value > std::numeric_limits<uint32_t>::max()) return false;
  }
  *port = static_cast<uint32_t>(value);
  return true;
}

std::wstring SearchProgressText(int current, int last, int found) {
  return L"Processing, Please wait...(" + std::to_wstring(current) + L"/" + std::to_wstring(last) +
         L")\nSensor Found:" + std::to_wstring(found);
}

std::wstring_view SpinnerText(int phase) {
  static constexpr std::wstring_view kPhases[4] = {L"|", L"/", L"--", L"\\"};
  // Casting to unsigned keeps negative phases in range: -1 gives index 3.
  return kPhases[static_cast<unsigned>(phase) % 4];
}

}  // namespace kmx::app
