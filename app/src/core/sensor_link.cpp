#include "core/sensor_link.h"

#include <string>

namespace kmx::app {
namespace {

class KmxLink final : public SensorLink {
 public:
  int AddSensor(int* handle, const KmxSensorParams& params) override {
    return kmxAddSensor(handle, &params);
  }
  int Connect(int handle) override { return kmxConnect(handle); }
  int Disconnect() override { return kmxDisconnect(); }
  int RemoveSensor(int handle) override { return kmxRemoveSensor(handle); }
  int StopRecv(int handle) override { return kmxStopRecv(handle); }
  int GetSensorComPort(int handle, int* comPort) override {
    return kmxGetSensorComPort(handle, comPort);
  }
  int GetSensorServerID(int handle, int* serverId) override {
    return kmxGetSensorServerID(handle, serverId);
  }
  int GetFirmwareVersion(int handle, int* major, int* minor, int* patch) override {
    return kmxGetFirmwareVersion(handle, major, minor, patch);
  }
};

}  // namespace

SensorLink& KmxSensorLink() {
  static KmxLink link;
  return link;
}

int ProbeFirmwareVersion(SensorLink& link, int handle, unsigned* known) {
  int major = 0, minor = 0, patch = 0;
  const int rc = link.GetFirmwareVersion(handle, &major, &minor, &patch);
  if (known != nullptr) *known = rc == KMX_OK ? 1 : 0;
  return rc;
}

namespace {

// "COM<port><middle><id>" with the numbers the link gives for the handle (0 when it gives none).
std::wstring PortAndId(SensorLink& link, int handle, const wchar_t* middle) {
  int port = 0, id = 0;
  if (link.GetSensorComPort(handle, &port) != KMX_OK) port = 0;
  if (link.GetSensorServerID(handle, &id) != KMX_OK) id = 0;
  return L"COM" + std::to_wstring(port) + middle + std::to_wstring(id);
}

}  // namespace

std::wstring SensorLabel(SensorLink& link, int handle) {
  return PortAndId(link, handle, L" (Server ID : ") + L")";
}

std::wstring MeasurementTitle(SensorLink& link, int handle) {
  return PortAndId(link, handle, L" (Server ID : ") + L") - Data View";
}

std::wstring TrendTitle(SensorLink& link, int handle) {
  return PortAndId(link, handle, L" (Server ID: ") + L") - Trend View";
}

}  // namespace kmx::app
