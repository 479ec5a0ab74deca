// The run-time settings every view shares; they start from the same values at every program start
// and are not saved.
#pragma once

#include <cstdint>
#include <filesystem>

namespace kmx::app {

// The remembered choices of the sensor search.
struct ScanSettings {
  uint32_t baudCode = 9;
  uint32_t timeoutIndex = 9;
  uint32_t firstServerId = 1;
  uint32_t lastServerId = 247;
  uint32_t parity = 0;
  uint32_t stopBits = 0;
};

struct AppRuntime {
  double timewavePeriod = 0.3;    // seconds, 0.01 to 1
  double spectrumRange = 5000.0;  // Hz, 1 to 5000
  int UnitSystem = 0;             // 0 imperial, 1 metric
  ScanSettings scan;
  int currentSensor = 0;  // the sensor whose view was opened last
  std::filesystem::path historyPath;
  bool hiColorIcons = true;
};

}  // namespace kmx::app
