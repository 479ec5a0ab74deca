// The sensor list, handles, record getters and the library context, through the kmx functions.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context.h"

namespace {

using kmx::link::CreateContext;
using kmx::link::DestroyContext;

// Every test starts with a freshly loaded library context.
class Sensors : public ::testing::Test {
 protected:
  // Destroying before creating means any sensors or open port left by an earlier test, including
  // the SerialPort tests that share the library's global context, never reach this test.
  void SetUp() override {
    DestroyContext();
    CreateContext();
  }
  // Rebuilding after the destroy leaves a live, empty context for later tests, even when a test
  // body destroyed the context itself.
  void TearDown() override {
    DestroyContext();
    CreateContext();
  }

  // Only port, server ID and baud code vary between the tests; the three trailing fields are the
  // same for every sensor added here.
  static KmxSensorParams Params(int comPort, int serverId, int baudCode = 9) {
    return KmxSensorParams{comPort, serverId, baudCode, 1, 8, 2};
  }
  // Gives -1 when the add fails. The EXPECT_EQ records the failure but lets the test go on, so
  // later checks on the returned handle also fail visibly.
  static int Add(int comPort, int serverId, int baudCode = 9) {
    int handle = -1;
    const KmxSensorParams p = Params(comPort, serverId, baudCode);
    EXPECT_EQ(kmxAddSensor(&handle, &p), KMX_OK);
    return handle;
  }
};

// Handles 0, 1 and 2 are taken, then 1 is freed and reused. Freeing 0 makes 0 the smallest free
// number again. The next add finds 0, 1 and 2 all in use and gets 3, not 4.
TEST_F(Sensors, HandlesAreTheSmallestNumbersNotInUse) {
  EXPECT_EQ(Add(1, 1), 0);
  EXPECT_EQ(Add(1, 2), 1);
  EXPECT_EQ(Add(1, 3), 2);
  EXPECT_EQ(kmxRemoveSensor(1), KMX_OK);
  EXPECT_EQ(Add(1, 4), 1);
  EXPECT_EQ(kmxRemoveSensor(0), KMX_OK);
  EXPECT_EQ(Add(1, 5), 0);
  EXPECT_EQ(Add(1, 6), 3);
}

// The second add differs only in baud code (12 instead of 9) and is still refused, so port and
// server ID alone decide whether it is a duplicate. The refused call must also leave the handle at
// 99.
TEST_F(Sensors, DuplicateComPortAndServerIdIsRefusedWithContextCode) {
  EXPECT_EQ(Add(3, 7), 0);
  int handle = 99;
  const KmxSensorParams again = Params(3, 7, 12);
  EXPECT_EQ(kmxAddSensor(&handle, &again), KMX_ERR_CONTEXT);
  EXPECT_EQ(handle, 99);
  // The list is unchanged: the next sensor gets handle 1.
  EXPECT_EQ(Add(4, 7), 1);  // same server ID on another port
  EXPECT_EQ(Add(3, 8), 2);  // same port, another server ID
}

// Baud code 13 is stored but is not among the values read back. The delta frequency and delta time
// are compared exactly as floats, so they must be the library's literal defaults for a new record.
TEST_F(Sensors, RecordKeepsParamsAndStartsWithDefaults) {
  const int h = Add(12, 33, 13);
  int comPort = 0, serverId = 0, major = -1, minor = -1, patch = -1, current = -1, total = -1;
  float hz = 0, seconds = 0;
  bool receiving = true;
  EXPECT_EQ(kmxGetSensorComPort(h, &comPort), KMX_OK);
  EXPECT_EQ(kmxGetSensorServerID(h, &serverId), KMX_OK);
  EXPECT_EQ(kmxGetFirmwareVersion(h, &major, &minor, &patch), KMX_OK);
  EXPECT_EQ(kmxGetProgress(h, &current, &total), KMX_OK);
  EXPECT_EQ(kmxGetSensorDeltaFrequency(h, &hz), KMX_OK);
  EXPECT_EQ(kmxGetSensorDeltaTime(h, &seconds), KMX_OK);
  EXPECT_EQ(kmxIsRecv(h, &receiving), KMX_OK);
  EXPECT_EQ(comPort, 12);
  EXPECT_EQ(serverId, 33);
  EXPECT_EQ(major + minor + patch, 0);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(hz, 0.8138f);
  EXPECT_EQ(seconds, 7.5e-5f);
  EXPECT_FALSE(receiving);
}

// kmxCancelRecv clears the receiving flag just as kmxStopRecv does.
TEST_F(Sensors, ReceptionSwitchAndProgressReset) {
  const int h = Add(1, 1);
  bool receiving = false;
  EXPECT_EQ(kmxStartRecv(h), KMX_OK);
  EXPECT_EQ(kmxIsRecv(h, &receiving), KMX_OK);
  EXPECT_TRUE(receiving);
  EXPECT_EQ(kmxStopRecv(h), KMX_OK);
  EXPECT_EQ(kmxIsRecv(h, &receiving), KMX_OK);
  EXPECT_FALSE(receiving);
  EXPECT_EQ(kmxStartRecv(h), KMX_OK);
  EXPECT_EQ(kmxCancelRecv(h), KMX_OK);
  EXPECT_EQ(kmxIsRecv(h, &receiving), KMX_OK);
  EXPECT_FALSE(receiving);

  // No kmx function sets progress, so the test writes the record's fields through the context
  // directly. This checks that the reset really zeroes values that were non-zero.
  auto* record = kmx::link::FindRecord(*kmx::link::Context(), h);
  ASSERT_NE(record, nullptr);
  record->progressCurrent = 4;
  record->progressTotal = 9;
  int current = 0, total = 0;
  EXPECT_EQ(kmxResetProgress(h), KMX_OK);
  EXPECT_EQ(kmxGetProgress(h, &current, &total), KMX_OK);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(total, 0);
}

// Codes 5, 17, 0 and -1 fall outside 6..16 and get 35 ms, the same as code 6. Each sensor goes on
// its own port so that server ID 1 is never a duplicate.
TEST_F(Sensors, PollingIntervalByBaudCode) {
  const std::vector<std::pair<int, int>> table = {{5, 35}, {6, 35}, {7, 18},  {8, 9},  {9, 5},
                                                  {10, 3}, {11, 2}, {12, 1},  {13, 1}, {14, 1},
                                                  {15, 1}, {16, 1}, {17, 35}, {0, 35}, {-1, 35}};
  int port = 1;
  for (const auto& [code, ms] : table) {
    const int h = Add(port++, 1, code);
    int interval = -1;
    EXPECT_EQ(kmxGetSensorInterval(h, &interval), KMX_OK);
    EXPECT_EQ(interval, ms) << "baud code " << code;
  }
}

// The expected rates are indexed by code - 6, so code 6 gives 1200 and code 16 gives 921600 at
// index 10.
TEST(BaudRateTable, CodesSixToSixteenAndZeroOtherwise) {
  const uint32_t expected[] = {1200,  2400,   4800,   9600,   19200, 38400,
                               57600, 115200, 230400, 460800, 921600};
  for (int code = 6; code <= 16; ++code) EXPECT_EQ(kmx::link::BaudRate(code), expected[code - 6]);
  EXPECT_EQ(kmx::link::BaudRate(5), 0u);
  EXPECT_EQ(kmx::link::BaudRate(17), 0u);
  EXPECT_EQ(kmx::link::BaudRate(0), 0u);
}

// Each function with its arguments; out-parameters are sentinels that must stay untouched.
struct Outputs {
  // Every output starts at a sentinel; Untouched compares the outputs against a freshly built
  // Outputs.
  int i1 = -7, i2 = -7, i3 = -7;
  bool b = false;
  float f = -7.0f;
  int16_t s = -7;
  float buffer[3 * 2] = {-7, -7, -7, -7, -7, -7};
  SYSTEMTIME stamp{};
  KmxRs485Info info{7, 7, 7, 7, 7};
  // Zeroed text buffers show any write, because the first byte would no longer be 0.
  uint8_t text[3][64] = {};
};

using Call = std::function<int(int handle, Outputs& out)>;

// The argument arrays are static because the lambdas capture nothing and run after this function
// returns.
std::vector<std::pair<std::string, Call>> HandleFunctions() {
  static const KmxRs485Info values{9, 8, 0, 1, 1};
  static const uint8_t bytes[8] = {};
  return {
      {"kmxRemoveSensor", [](int h, Outputs&) { return kmxRemoveSensor(h); }},
      {"kmxConnect", [](int h, Outputs&) { return kmxConnect(h); }},
      {"kmxStartRecv", [](int h, Outputs&) { return kmxStartRecv(h); }},
      {"kmxStopRecv", [](int h, Outputs&) { return kmxStopRecv(h); }},
      {"kmxCancelRecv", [](int h, Outputs&) { return kmxCancelRecv(h); }},
      {"kmxIsRecv", [](int h, Outputs& o) { return kmxIsRecv(h, &o.b); }},
      {"kmxCalcTimewaveFFT", [](int h, Outputs&) { return kmxCalcTimewaveFFT(h, 1); }},
      {"kmxGetTimewave", [](int h, Outputs& o) { return kmxGetTimewave(h, o.buffer, 2); }},
      {"kmxGetFFT", [](int h, Outputs& o) { return kmxGetFFT(h, o.buffer, 2); }},
      {"kmxGetOverall_ST",
       [](int h, Outputs& o) {
         // This array lies outside Outputs, so Untouched never checks what kmxGetOverall_ST writes
         // into it; only the stamp is checked.
         static float values[KMX_OVERALL_VALUE_COUNT];
         return kmxGetOverall_ST(h, values, &o.stamp, 1);
       }},
      {"kmxReadRS485Info", [](int h, Outputs& o) { return kmxReadRS485Info(h, &o.info); }},
      {"kmxWriteRS485Info", [](int h, Outputs&) { return kmxWriteRS485Info(h, 0, 5, &values); }},
      {"kmxReadFFTTypeInfo", [](int h, Outputs& o) { return kmxReadFFTTypeInfo(h, &o.s); }},
      {"kmxWriteFFTTypeInfo", [](int h, Outputs&) { return kmxWriteFFTTypeInfo(h, 1); }},
      {"kmxReadSystemInfoBasic",
       [](int h, Outputs& o) {
         return kmxReadSystemInfoBasic(h, o.text[0], o.text[1], o.text[2]);
       }},
      {"kmxReadSystemInfoRegular",
       [](int h, Outputs& o) {
         return kmxReadSystemInfoRegular(h, o.text[0], o.text[1], o.text[2]);
       }},
      {"kmxWriteSystemInfo", [](int h, Outputs&) { return kmxWriteSystemInfo(h, 0x108, bytes); }},
      {"kmxFirmwareUpdate", [](int h, Outputs&) { return kmxFirmwareUpdate(h, 8, bytes); }},
      {"kmxGetFirmwareVersion",
       [](int h, Outputs& o) { return kmxGetFirmwareVersion(h, &o.i1, &o.i2, &o.i3); }},
      {"kmxGetSensorComPort", [](int h, Outputs& o) { return kmxGetSensorComPort(h, &o.i1); }},
      {"kmxGetSensorServerID", [](int h, Outputs& o) { return kmxGetSensorServerID(h, &o.i1); }},
      {"kmxGetProgress", [](int h, Outputs& o) { return kmxGetProgress(h, &o.i1, &o.i2); }},
      {"kmxResetProgress", [](int h, Outputs&) { return kmxResetProgress(h); }},
      {"kmxGetSensorInterval", [](int h, Outputs& o) { return kmxGetSensorInterval(h, &o.i1); }},
      {"kmxGetSensorDeltaFrequency",
       [](int h, Outputs& o) { return kmxGetSensorDeltaFrequency(h, &o.f); }},
      {"kmxGetSensorDeltaTime", [](int h, Outputs& o) { return kmxGetSensorDeltaTime(h, &o.f); }},
  };
}

// Arrays are checked only at their first element, and the RS-485 info only by its baudCode, so a
// write past those would go unnoticed.
bool Untouched(const Outputs& o) {
  const Outputs fresh;
  return o.i1 == fresh.i1 && o.i2 == fresh.i2 && o.i3 == fresh.i3 && !o.b && o.f == fresh.f &&
         o.s == fresh.s && o.buffer[0] == -7 && o.info.baudCode == 7 && o.stamp.wYear == 0 &&
         o.text[0][0] == 0 && o.text[1][0] == 0 && o.text[2][0] == 0;
}

// Removing the only sensor turns its handle into an unknown one. Every handle function,
// kmxRemoveSensor included, must then refuse it and write nothing.
TEST_F(Sensors, UnknownHandleIsReportedBeforeAnythingElse) {
  const int h = Add(1, 1);
  ASSERT_EQ(kmxRemoveSensor(h), KMX_OK);
  for (const auto& [name, call] : HandleFunctions()) {
    Outputs out;
    EXPECT_EQ(call(h, out), KMX_ERR_UNKNOWN_HANDLE) << name;
    EXPECT_TRUE(Untouched(out)) << name;
  }
  // kmxIsConnected does not look at the handle.
  bool connected = false;
  // It succeeds and reports true even for the removed handle.
  EXPECT_EQ(kmxIsConnected(h, &connected), KMX_OK);
  EXPECT_TRUE(connected);
}

// Once the context is destroyed, the handle from Add is still passed in, yet every call must
// report the missing context instead of an unknown handle. TearDown brings the context back.
TEST_F(Sensors, WithoutContextEveryFunctionReportsItAndWritesNothing) {
  const int h = Add(1, 1);
  DestroyContext();
  for (const auto& [name, call] : HandleFunctions()) {
    Outputs out;
    EXPECT_EQ(call(h, out), KMX_ERR_CONTEXT) << name;
    EXPECT_TRUE(Untouched(out)) << name;
  }
  int handle = -7;
  const KmxSensorParams p = Params(2, 2);
  bool connected = false;
  EXPECT_EQ(kmxAddSensor(&handle, &p), KMX_ERR_CONTEXT);
  EXPECT_EQ(handle, -7);
  EXPECT_EQ(kmxFindSensor(&p, 100), KMX_ERR_CONTEXT);
  EXPECT_EQ(kmxDisconnect(), KMX_ERR_CONTEXT);
  EXPECT_EQ(kmxIsConnected(h, &connected), KMX_ERR_CONTEXT);
  EXPECT_FALSE(connected);
  // 26 functions with a handle and these four make all 30.
  EXPECT_EQ(HandleFunctions().size() + 4, 30u);
}

// With no port ever opened, kmxDisconnect succeeds, and calling it twice is not an error.
TEST_F(Sensors, DisconnectWithThePortClosedSucceeds) {
  EXPECT_EQ(kmxDisconnect(), KMX_OK);
  EXPECT_EQ(kmxDisconnect(), KMX_OK);
}

}  // namespace

// Declared with C linkage, so it must resolve to an unmangled symbol; the test expects it to
// return 0.
extern "C" int kmxlink_call_from_c(void);

TEST(CInterface, HeaderCompilesAsCAndFunctionsLinkUnmangled) {
  EXPECT_EQ(kmxlink_call_from_c(), 0);
}
