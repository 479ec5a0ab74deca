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

  // Acquisition and sampling parameters.
  virtual int IsConnected(int handle, bool* connected) = 0;
  virtual int StartRecv(int handle) = 0;
  virtual int IsRecv(int handle, bool* receiving) = 0;
  // Clears reception only (the port stays open), from another thread while a call runs there.
  virtual int CancelRecv(int handle) = 0;
  virtual int CalcTimewaveFFT(int handle, int refresh) = 0;
  virtual int GetTimewave(int handle, float* buffer, int count) = 0;
  virtual int GetFFT(int handle, float* buffer, int count) = 0;
  virtual int GetOverall_ST(int handle, float* values, SYSTEMTIME* stamp, int metric) = 0;
  virtual int GetSensorInterval(int handle, int* intervalMs) = 0;
  virtual int GetSensorDeltaFrequency(int handle, float* hz) = 0;
  virtual int GetSensorDeltaTime(int handle, float* seconds) = 0;
  virtual int ReadFFTTypeInfo(int handle, int16_t* fftType) = 0;
  virtual int WriteFFTTypeInfo(int handle, int fftType) = 0;
  virtual int GetProgress(int handle, int* current, int* total) = 0;
  virtual int ResetProgress(int handle) = 0;

  // Search, settings, identification writes and firmware.
  virtual int FindSensor(const KmxSensorParams& params, int timeoutMs) = 0;
  virtual int ReadRS485Info(int handle, KmxRs485Info* info) = 0;
  virtual int WriteRS485Info(int handle, int startRegister, int count,
                             const KmxRs485Info& info) = 0;
  virtual int ReadSystemInfoBasic(int handle, void* obj0, void* obj1, void* obj2) = 0;
  virtual int ReadSystemInfoRegular(int handle, void* obj3, void* obj4, void* obj5) = 0;
  virtual int WriteSystemInfo(int handle, int idAndLength, const uint8_t* data) = 0;
  virtual int FirmwareUpdate(int handle, unsigned size, const uint8_t* image) = 0;

  // From another thread: ends the call that waits on the line there (kmxAbortCall); calls then
  // fail at once until Disconnect. A link without a line has nothing to end.
  virtual int AbortCall() { return KMX_OK; }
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
