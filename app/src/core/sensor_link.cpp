/*
 * Binds the SensorLink interface to the kmx link library and adds helpers on top of any link.
 * KmxLink forwards each call unchanged and returns the library's code as is. Reference parameters
 * are passed on as addresses. KmxSensorLink hands out the single process-wide instance. The
 * helpers ask a link, real or scripted, for the firmware version, COM port and server ID. From
 * these they build labels and window titles, with 0 shown for numbers the link could not give.
 */
#include "core/sensor_link.h"

#include <string>

namespace kmx::app {
namespace {

// Stateless: it holds no handle or data of its own, so every call depends only on its arguments
// and the library's state.
class KmxLink final : public SensorLink {
 public:
  int AddSensor(int* handle, const KmxSensorParams& params) override {
    // The params struct is passed by address; its lifetime only has to cover the call.
    return kmxAddSensor(handle, &params);
  }
  int Connect(int handle) override { return kmxConnect(handle); }
  // Disconnect takes no handle.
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
  int IsConnected(int handle, bool* connected) override {
    return kmxIsConnected(handle, connected);
  }
  int StartRecv(int handle) override { return kmxStartRecv(handle); }
  int IsRecv(int handle, bool* receiving) override { return kmxIsRecv(handle, receiving); }
  int CancelRecv(int handle) override { return kmxCancelRecv(handle); }
  int CalcTimewaveFFT(int handle, int refresh) override {
    return kmxCalcTimewaveFFT(handle, refresh);
  }
  int GetTimewave(int handle, float* buffer, int count) override {
    return kmxGetTimewave(handle, buffer, count);
  }
  int GetFFT(int handle, float* buffer, int count) override {
    return kmxGetFFT(handle, buffer, count);
  }
  // The metric flag is passed through unchanged; callers choose which unit system the values come
  // in.
  int GetOverall_ST(int handle, float* values, SYSTEMTIME* stamp, int metric) override {
    return kmxGetOverall_ST(handle, values, stamp, metric);
  }
  int GetSensorInterval(int handle, int* intervalMs) override {
    return kmxGetSensorInterval(handle, intervalMs);
  }
  int GetSensorDeltaFrequency(int handle, float* hz) override {
    return kmxGetSensorDeltaFrequency(handle, hz);
  }
  int GetSensorDeltaTime(int handle, float* seconds) override {
    return kmxGetSensorDeltaTime(handle, seconds);
  }
  int ReadFFTTypeInfo(int handle, int16_t* fftType) override {
    return kmxReadFFTTypeInfo(handle, fftType);
  }
  int WriteFFTTypeInfo(int handle, int fftType) override {
    return kmxWriteFFTTypeInfo(handle, fftType);
  }
  int GetProgress(int handle, int* current, int* total) override {
    return kmxGetProgress(handle, current, total);
  }
  int ResetProgress(int handle) override { return kmxResetProgress(handle); }
  int FindSensor(const KmxSensorParams& params, int timeoutMs) override {
    return kmxFindSensor(&params, timeoutMs);
  }
  int ReadRS485Info(int handle, KmxRs485Info* info) override {
    return kmxReadRS485Info(handle, info);
  }
  int WriteRS485Info(int handle, int startRegister, int count, const KmxRs485Info& info) override {
    return kmxWriteRS485Info(handle, startRegister, count, &info);
  }
  int ReadSystemInfoBasic(int handle, void* obj0, void* obj1, void* obj2) override {
    return kmxReadSystemInfoBasic(handle, obj0, obj1, obj2);
  }
  int ReadSystemInfoRegular(int handle, void* obj3, void* obj4, void* obj5) override {
    return kmxReadSystemInfoRegular(handle, obj3, obj4, obj5);
  }
  int WriteSystemInfo(int handle, int idAndLength, const uint8_t* data) override {
    return kmxWriteSystemInfo(handle, idAndLength, data);
  }
  int FirmwareUpdate(int handle, unsigned size, const uint8_t* image) override {
    return kmxFirmwareUpdate(handle, size, image);
  }
  // Overrides the base default, which only returns KMX_OK, so the real link can end a call waiting
  // on the line.
  int AbortCall() override { return kmxAbortCall(); }
};

}  // namespace

SensorLink& KmxSensorLink() {
  // A function-local static is built on first use, with initialisation that is thread-safe since
  // C++11. Every caller shares this one object for the rest of the process.
  static KmxLink link;
  return link;
}

int ProbeFirmwareVersion(SensorLink& link, int handle, unsigned* known) {
  // Locals receive the version because it is not passed on; only success matters to callers.
  int major = 0, minor = 0, patch = 0;
  const int rc = link.GetFirmwareVersion(handle, &major, &minor, &patch);
  // known may be null, and then only the return code reports the outcome.
  if (known != nullptr) *known = rc == KMX_OK ? 1 : 0;
  return rc;
}

namespace {

// "COM<port><middle><id>" with the numbers the link gives for the handle (0 when it gives none).
std::wstring PortAndId(SensorLink& link, int handle, const wchar_t* middle) {
  int port = 0, id = 0;
  // A failed query forces 0, so the text never shows what a failed call left in the variable.
  if (link.GetSensorComPort(handle, &port) != KMX_OK) port = 0;
  if (link.GetSensorServerID(handle, &id) != KMX_OK) id = 0;
  return L"COM" + std::to_wstring(port) + middle + std::to_wstring(id);
}

}  // namespace

std::wstring SensorLabel(SensorLink& link, int handle) {
  // Example: port 3 and ID 5 give "COM3 (Server ID : 5)".
  return PortAndId(link, handle, L" (Server ID : ") + L")";
}

std::wstring MeasurementTitle(SensorLink& link, int handle) {
  // Example: "COM3 (Server ID : 5) - Data View".
  return PortAndId(link, handle, L" (Server ID : ") + L") - Data View";
}

std::wstring TrendTitle(SensorLink& link, int handle) {
  // This title has no blank before the colon: "COM3 (Server ID: 5) - Trend View".
  return PortAndId(link, handle, L" (Server ID: ") + L") - Trend View";
}

}  // namespace kmx::app
