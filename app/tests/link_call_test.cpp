// A sensor-link call on a worker thread through the real link against the simulated sensor: an
// abort from the waiting thread ends a connect to a silent sensor at once and leaves the port
// closed; an abort after the call has returned leaves nothing behind. Also run under the thread
// sanitizer.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/link_call.h"
#include "core/sensor_link.h"
#include "kmxsim/simulator.h"

namespace {

using namespace kmx::app;
using Clock = std::chrono::steady_clock;

constexpr int kComPort = 7;

class LinkCallThread : public ::testing::Test {
 protected:
  LinkCallThread() {
    sim_.linkAs(comDir_.path().toStdString(), kComPort);
    ::setenv("KMX_COM_DIR", comDir_.path().toLocal8Bit().constData(), 1);
  }
  ~LinkCallThread() override {
    for (int h : added_) link_.RemoveSensor(h);
    link_.Disconnect();
    ::unsetenv("KMX_COM_DIR");
  }
  int Add(int serverId) {
    const KmxSensorParams params{kComPort, serverId, 13, 0, 8, 1};
    int handle = -1;
    EXPECT_EQ(link_.AddSensor(&handle, params), KMX_OK);
    added_.push_back(handle);
    return handle;
  }
  bool PortOpen() const { return sim_.openCount() > sim_.closeCount(); }

  kmxsim::Simulator sim_;
  QTemporaryDir comDir_;
  SensorLink& link_ = KmxSensorLink();
  std::vector<int> added_;
};

TEST_F(LinkCallThread, AnAbortEndsAConnectToASilentSensorAtOnce) {
  const int silent = Add(9);  // nobody answers: each attempt would wait 1.5 s
  LinkCall call(link_);
  std::atomic<bool> done{false};
  call.Start([&] { return link_.Connect(silent); }, [&] { done = true; });
  ASSERT_TRUE(sim_.waitForRequests(1, std::chrono::seconds(5)));
  const auto abortedAt = Clock::now();
  EXPECT_TRUE(call.Abort());
  EXPECT_EQ(call.Join(), KMX_ERR_ABORTED);
  // A few milliseconds are the goal; a second leaves room for sanitizers and still tells an
  // ended wait from the 3 s of two timed-out attempts.
  EXPECT_LT(Clock::now() - abortedAt, std::chrono::seconds(1));
  EXPECT_TRUE(done);
  EXPECT_TRUE(call.Aborted());
  EXPECT_FALSE(PortOpen());
  EXPECT_FALSE(call.Abort());  // nothing left to end

  // The caller's Disconnect lets the link work again.
  EXPECT_EQ(link_.Disconnect(), KMX_OK);
  LinkCall next(link_);
  const int sensor = Add(1);
  next.Start([&] { return link_.Connect(sensor); });
  EXPECT_EQ(next.Join(), KMX_OK);
}

TEST_F(LinkCallThread, AnAbortAfterTheCallReturnedLeavesTheLinkUsable) {
  const int sensor = Add(1);
  LinkCall call(link_);
  call.Start([&] { return link_.Connect(sensor); });
  while (!call.Returned()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(call.Abort());
  EXPECT_EQ(call.Join(), KMX_OK);
  EXPECT_FALSE(call.Aborted());
  // No abort is pending: the next call talks to the sensor without a Disconnect first.
  KmxRs485Info info{};
  EXPECT_EQ(link_.ReadRS485Info(sensor, &info), KMX_OK);
  EXPECT_EQ(info.serverId, 1);
}

}  // namespace
