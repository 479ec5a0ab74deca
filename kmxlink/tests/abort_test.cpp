// kmxAbortCall from another thread: a call that waits for a silent sensor ends at once with the
// port closed, an abort that comes first ends the next call before it sends, and kmxDisconnect
// lets calls run again. Also run under the thread sanitizer.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "simulated_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

// No sensor answers this server ID, so every request to it waits for its whole timeout (1.5 s at
// 115200 baud, twice for the calls that retry).
constexpr int kSilentId = 9;

struct WaitingCall {
  const char* name;
  std::function<int(int handle)> call;
};

const WaitingCall kWaitingCalls[] = {
    {"kmxConnect", [](int h) { return kmxConnect(h); }},
    {"kmxReadRS485Info",
     [](int h) {
       KmxRs485Info info{};
       return kmxReadRS485Info(h, &info);
     }},
    {"kmxFindSensor",
     [](int) {
       const KmxSensorParams probe{kmxtest::kSimComPort, kSilentId, 13, 0, 8, 1};
       return kmxFindSensor(&probe, 5000);
     }},
};

class AbortedCall : public kmxtest::OneSimulatedSensor {};

TEST_F(AbortedCall, EndsACallThatWaitsForASilentSensor) {
  for (const WaitingCall& c : kWaitingCalls) {
    SCOPED_TRACE(c.name);
    sim_.clearLog();
    const int h = Add(Params(kSilentId));
    int rc = KMX_OK;
    std::thread caller([&] { rc = c.call(h); });
    ASSERT_TRUE(sim_.waitForRequests(1, std::chrono::seconds(5)));
    const auto abortedAt = Clock::now();
    EXPECT_EQ(kmxAbortCall(), KMX_OK);
    caller.join();
    // The goal is a few milliseconds; a second leaves room for sanitizers and a loaded machine
    // and still tells an ended wait from the 1.5 s timeout.
    EXPECT_LT(Clock::now() - abortedAt, std::chrono::seconds(1));
    EXPECT_EQ(rc, KMX_ERR_ABORTED);
    EXPECT_FALSE(PortOpen());
    // Until kmxDisconnect every call that talks fails at once and sends nothing.
    const std::size_t sent = Requests().size();
    KmxRs485Info info{};
    EXPECT_EQ(kmxReadRS485Info(h, &info), KMX_ERR_ABORTED);
    EXPECT_EQ(Requests().size(), sent);
    EXPECT_FALSE(PortOpen());
    EXPECT_EQ(kmxDisconnect(), KMX_OK);
    EXPECT_EQ(kmxRemoveSensor(h), KMX_OK);
  }
  // Calls run again after kmxDisconnect.
  const int h = Add(Params(1));
  EXPECT_EQ(kmxConnect(h), KMX_OK);
}

TEST_F(AbortedCall, AnAbortBeforeTheCallEndsItBeforeItSends) {
  const int h = Add(Params(1));
  sim_.clearLog();
  std::thread other([] { EXPECT_EQ(kmxAbortCall(), KMX_OK); });
  other.join();
  EXPECT_EQ(kmxConnect(h), KMX_ERR_ABORTED);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(kmxDisconnect(), KMX_OK);
  EXPECT_EQ(kmxConnect(h), KMX_OK);
}

}  // namespace
