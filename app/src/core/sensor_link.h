// The program's door to the sensor link: the kmx... functions it calls, behind an interface so
// that tests can script the link's answers and check the order of the calls.
#pragma once

#include <kmxlink/kmxlink.h>

#include <string>

namespace kmx::app {

class SensorLink {
 public:
  virtual ~SensorLink() = default;
  virtual int AddSensor(int* handle, const KmxSensorParams& params) = 0;
  virtual int Connect(int handle) = 0;
  virtual int Disconnect() = 0;
  virtual int RemoveSensor(int handle) = 0;
  virtual int StopRecv(int handle) = 0;
  virtual int GetSensorComPort(int handle, int* comPort) = 0;
  virtual int GetSensorServerID(int handle, int* serverId) = 0;
  virtual int GetFirmwareVersion(int handle, int* major, int* minor, int* patch) = 0;
};

// The real sensor link of the process.
SensorLink& KmxSensorLink();

// kmxGetFirmwareVersion with three local numbers: *known becomes 1 when it succeeded, else 0; the
// version itself is not passed on. Returns the link's result.
int ProbeFirmwareVersion(SensorLink& link, int handle, unsigned* known);

// "COM<port> (Server ID : <id>)" as the link reports the sensor (0 for numbers it cannot give).
std::wstring SensorLabel(SensorLink& link, int handle);

// Titles of a sensor's measurement and trend views.
std::wstring MeasurementTitle(SensorLink& link, int handle);
std::wstring TrendTitle(SensorLink& link, int handle);

}  // namespace kmx::app
