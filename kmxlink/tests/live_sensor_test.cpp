// The link's exchanges with the simulated sensor: line settings as the sensor sees them, port
// reuse counted by the sensor's side, and its injected faults.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <chrono>

#include "context.h"
#include "kmxsim/simulator.h"
#include "modbus.h"
#include "serial_port.h"
#include "simulated_bus.h"

namespace {

using Clock = std::chrono::steady_clock;
using kmxsim::FaultKind;

constexpr int kComPort = kmxtest::kSimComPort;

// Two simulated sensors on COM4, reached through a port object of the test's own.
class LiveSensor : public kmxtest::SimulatedBus {
 protected:
  LiveSensor() : SimulatedBus(TwoSensors()) {}
  ~LiveSensor() override { port_.ClosePort(); }

  static kmxsim::Options TwoSensors() {
    kmxsim::Options o;
    o.sensors.resize(2);
    o.sensors[0].serverId = 1;
    o.sensors[1].serverId = 2;
    return o;
  }

  // A sensor on this bus, by default at 115200 baud.
  static KmxSensorParams Record(int serverId, int baudCode = 13, int stopBits = 1) {
    return KmxSensorParams{kComPort, serverId, baudCode, 0, 8, stopBits};
  }

  int Read(int function, uint16_t start, uint16_t count, kmx::link::RegisterReply* out = nullptr,
           int timeoutMs = 1000) {
    std::span<const uint8_t> reply;
    const int rc = port_.Transact(reply, function, start, count, nullptr, 0, timeoutMs);
    if (rc == KMX_OK && out != nullptr) *out = kmx::link::ParseRegisterReply(reply);
    return rc;
  }

  // The next `count` function-4 requests are answered 300 ms late.
  void AnswerLate(int count) {
    kmxsim::Fault late{FaultKind::LateReply};
    late.function = 4;
    late.delayMs = 300;
    late.count = count;
    sim_.addFault(late);
  }
  static int16_t FirstSample(const kmx::link::RegisterReply& r) {
    return static_cast<int16_t>(r.registers[0]);
  }
  static int16_t XSample(int index) {
    return kmxsim::patternSample(kmxsim::DataKind::Waveform, 0, index);
  }
  static constexpr uint16_t kX = kmxsim::kWaveformStart[0];

  kmx::link::UartCmdPkt port_;
};

TEST_F(LiveSensor, OneOpenServesManyExchangesAndAnotherServerIdReopens) {
  const auto first = Record(1);
  const auto second = Record(2);
  kmx::link::RegisterReply r;
  for (int i = 0; i < 3; ++i) {
    kmx::link::SyncPortSettings(port_, first);
    ASSERT_EQ(Read(3, 0x0000, 5, &r), KMX_OK);
    EXPECT_EQ(r.registers[4], 1);  // the sensor's own server ID register
  }
  EXPECT_EQ(sim_.openCount(), 1);
  EXPECT_EQ(sim_.closeCount(), 0);

  kmx::link::SyncPortSettings(port_, second);
  ASSERT_EQ(Read(3, 0x0000, 5, &r), KMX_OK);
  EXPECT_EQ(r.registers[4], 2);
  EXPECT_EQ(sim_.openCount(), 2);
  EXPECT_EQ(sim_.closeCount(), 1);
}

TEST_F(LiveSensor, SensorAnswersOnlyWhenBaudAndStopBitsMatchItsOwn) {
  sim_.setHoldingRegister(0, 0x0000, 9);  // 9600 baud
  sim_.setHoldingRegister(0, 0x0003, 2);  // two stop bits
  kmx::link::SyncPortSettings(port_, Record(1, 9, 2));
  ASSERT_EQ(Read(3, 0x0000, 5), KMX_OK);
  const auto line = sim_.lineSettings();
  EXPECT_EQ(line.baud, 9600u);
  EXPECT_EQ(line.stopBits, 2);
  kmx::link::SyncPortSettings(port_, Record(1, 9, 1));
  EXPECT_EQ(Read(3, 0x0000, 5, nullptr, 300), KMX_ERR_TIMEOUT);
  kmx::link::SyncPortSettings(port_, Record(1, 10, 2));
  EXPECT_EQ(Read(3, 0x0000, 5, nullptr, 300), KMX_ERR_TIMEOUT);
}

TEST_F(LiveSensor, InjectedFaultsGiveTheirResultCodes) {
  struct Case {
    FaultKind kind;
    int expected;
  };
  const Case cases[] = {
      {FaultKind::NoReply, KMX_ERR_TIMEOUT},      {FaultKind::BadCrc, KMX_ERR_CRC},
      {FaultKind::TrailingBytes, KMX_ERR_CRC},    {FaultKind::ExceptionReply, KMX_ERR_TIMEOUT},
      {FaultKind::WrongAddress, KMX_ERR_TIMEOUT}, {FaultKind::SplitReply, KMX_OK},
  };
  kmx::link::SyncPortSettings(port_, Record(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(kmxsim::faultName(c.kind));
    kmxsim::Fault fault{c.kind};
    fault.function = 4;
    sim_.addFault(fault);
    kmx::link::RegisterReply r;
    EXPECT_EQ(Read(4, kmxsim::kWaveformStart[0], 125, &r, 400), c.expected);
    // The next exchange gets the right data whatever happened to the one before.
    ASSERT_EQ(Read(4, kmxsim::kWaveformStart[1] + 7, 3, &r), KMX_OK);
    EXPECT_EQ(static_cast<int16_t>(r.registers[0]),
              kmxsim::patternSample(kmxsim::DataKind::Waveform, 1, 7));
  }
}

// The sensor's answer to a timed-out block comes late, after the retry went out, and its answer
// to the retry follows: the next block of the same size must still get its own data.
TEST_F(LiveSensor, LateAnswersDoNotShiftTheFollowingBlocks) {
  kmx::link::SyncPortSettings(port_, Record(1));
  AnswerLate(1);
  kmx::link::RegisterReply r;
  // Were the test held up, the first attempt might still see its answer; the data stay right.
  const int first = Read(4, kX, 125, &r, 200);
  EXPECT_TRUE(first == KMX_ERR_TIMEOUT || first == KMX_OK);
  // The retry: both answers may come in one read, and then the second trails the first and
  // fails the CRC check; either way nothing wrong is taken.
  const int retry = Read(4, kX, 125, &r);
  EXPECT_TRUE(retry == KMX_OK || retry == KMX_ERR_CRC) << retry;
  if (retry == KMX_OK) {
    EXPECT_EQ(FirstSample(r), XSample(0));
  }
  for (int block = 1; block <= 2; ++block) {
    ASSERT_EQ(Read(4, static_cast<uint16_t>(kX + 125 * block), 125, &r), KMX_OK);
    ASSERT_EQ(r.registerCount, 125);
    EXPECT_EQ(FirstSample(r), XSample(125 * block)) << "block " << block;
  }
}

// A sensor late with every answer: the answer to the first attempt must not pass for the retry's,
// or the answer to the retry, later still, would come in the window of the next block and be
// taken for it.
TEST_F(LiveSensor, LateAnswersToBothAttemptsDoNotShiftTheNextBlock) {
  kmx::link::SyncPortSettings(port_, Record(1));
  AnswerLate(3);
  for (int attempt = 0; attempt < 2; ++attempt) {
    kmx::link::RegisterReply r;
    const int rc = Read(4, kX, 125, &r, 200);
    EXPECT_TRUE(rc == KMX_OK || rc == KMX_ERR_TIMEOUT || rc == KMX_ERR_CRC) << rc;
    if (rc == KMX_OK) {
      EXPECT_EQ(FirstSample(r), XSample(0));
    }
  }
  kmx::link::RegisterReply r;
  ASSERT_EQ(Read(4, static_cast<uint16_t>(kX + 125), 125, &r, 1000), KMX_OK);
  EXPECT_EQ(FirstSample(r), XSample(125));
}

// The first attempt's answer comes so late that it lands in the retry's window and is taken for
// the retry's (same request, same data); the retry's own answer follows a little later and must
// not pass for the next block's.
TEST_F(LiveSensor, AnAnswerOwedToARetryIsNotTakenForTheNextBlock) {
  sim_.setPacing(true);  // answers take their time on the line, as on a real one
  kmx::link::SyncPortSettings(port_, Record(1));
  kmxsim::Fault veryLate{FaultKind::LateReply};
  veryLate.function = 4;
  veryLate.delayMs = 600;
  sim_.addFault(veryLate);
  kmxsim::Fault late = veryLate;
  late.delayMs = 60;
  sim_.addFault(late);
  kmx::link::RegisterReply r;
  EXPECT_EQ(Read(4, kX, 125, &r, 200), KMX_ERR_TIMEOUT);
  const int retry = Read(4, kX, 125, &r, 1500);
  ASSERT_EQ(retry, KMX_OK);
  EXPECT_EQ(FirstSample(r), XSample(0));
  ASSERT_EQ(Read(4, static_cast<uint16_t>(kX + 125), 125, &r, 1500), KMX_OK);
  EXPECT_EQ(FirstSample(r), XSample(125));
}

}  // namespace
