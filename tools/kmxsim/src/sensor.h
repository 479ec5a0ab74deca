// One simulated sensor: its registers, identification objects, acquisition state machine and
// firmware receiver, and the Modbus functions that act on them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dataset.h"
#include "kmxsim/simulator.h"

namespace kmxsim::detail {

using Clock = std::chrono::steady_clock;

// Modbus exception codes.
inline constexpr uint8_t kIllegalFunction = 1;
inline constexpr uint8_t kIllegalDataAddress = 2;
inline constexpr uint8_t kIllegalDataValue = 3;

std::vector<uint8_t> exceptionFrame(uint8_t address, uint8_t function, uint8_t code);

struct Shared {
  DataMode dataMode = DataMode::Pattern;
  uint32_t signalSeed = 1;
  std::chrono::milliseconds acquisitionTime{300};
  std::chrono::milliseconds rebootTime{2000};
};

class Sensor {
 public:
  Sensor(const SensorConfig& config, const Shared& shared);

  uint8_t serverId() const { return settings_[4] & 0xFF; }
  bool lineMatches(const LineSettings& line) const;
  std::string settingsText() const;
  // Ends a finished acquisition or reboot.
  void advance(Clock::time_point now);
  bool rebooting(Clock::time_point now) const { return now < rebootUntil_; }

  // Handles a request frame addressed to this sensor (CRC checked by the caller) and returns the
  // complete reply frame. idTaken tells whether another sensor on the bus has a server ID.
  std::vector<uint8_t> handle(const std::vector<uint8_t>& frame, Clock::time_point now,
                              const std::function<bool(uint8_t)>& idTaken);
  // Work that follows the reply on the wire: new RS-485 settings, the restart after a firmware
  // transfer (silent for the reboot time from now on).
  void afterReply(Clock::time_point now);

  std::optional<std::vector<uint16_t>> holding(uint16_t start, uint16_t count) const;
  std::optional<std::vector<uint16_t>> input(uint16_t start, uint16_t count);
  void setHolding(uint16_t address, uint16_t value, Clock::time_point now);
  void setObject(int id, const std::string& value) { objects_.at(id) = value; }
  void setTemperature(double c) { temperatureC_ = c; }
  void dataModeChanged();
  SensorState state(Clock::time_point now) const;

 private:
  std::vector<uint8_t> readRegisters(const std::vector<uint8_t>& f, bool holdingTable);
  std::vector<uint8_t> writeSingle(const std::vector<uint8_t>& f, Clock::time_point now,
                                   const std::function<bool(uint8_t)>& idTaken);
  std::vector<uint8_t> writeMultiple(const std::vector<uint8_t>& f, Clock::time_point now,
                                     const std::function<bool(uint8_t)>& idTaken);
  std::vector<uint8_t> readDeviceId(const std::vector<uint8_t>& f);
  std::vector<uint8_t> writeObject(const std::vector<uint8_t>& f);
  std::vector<uint8_t> firmware(const std::vector<uint8_t>& f);
  // Checks a write of value to a holding register; 0 when allowed, else the exception code.
  uint8_t checkWrite(uint16_t address, uint16_t value,
                     const std::function<bool(uint8_t)>& idTaken) const;
  void applyWrite(uint16_t address, uint16_t value, Clock::time_point now);
  void trigger(Clock::time_point now);
  void newDataSet();
  const DataSet& data();

  const Shared& shared_;
  uint16_t settings_[5];  // applied RS-485 settings
  std::optional<std::array<uint16_t, 5>> pendingSettings_;
  uint16_t status_ = kStatusIdle;
  uint16_t deltaFrequencyCode_, deltaTimeCode_, fftType_;
  std::array<std::string, 6> objects_;
  std::string updatedFirmwareVersion_;
  double temperatureC_;
  bool running_ = false;
  Clock::time_point acquisitionEnd_{};
  uint32_t acquisitions_ = 0;
  DataSet data_;
  // Firmware receiver.
  bool fwActive_ = false;
  uint32_t fwSize_ = 0;
  std::vector<uint8_t> fwImage_;
  bool fwComplete_ = false;
  std::vector<uint8_t> lastImage_;
  uint32_t firmwareUpdates_ = 0;
  Clock::time_point rebootUntil_{};
};

}  // namespace kmxsim::detail
