// Framing, CRC and the register map as a client on the line sees them.
#include <gtest/gtest.h>

#include <cmath>

#include "crc.h"
#include "kmxsim/simulator.h"
#include "test_client.h"

namespace kmxsim::test {
namespace {

TEST(KmxsimCrc, KnownVectorsAndAgreementWithBitwiseCrc) {
  const Bytes readOne{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(detail::crc16(readOne.data(), readOne.size()), 0x0A84);
  const std::string check = "123456789";
  EXPECT_EQ(detail::crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x4B37);
  Bytes frame = readOne;
  detail::appendCrc(frame);
  EXPECT_EQ(frame, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
  EXPECT_TRUE(detail::crcMatches(frame.data(), frame.size()));
  frame[6] ^= 1;
  EXPECT_FALSE(detail::crcMatches(frame.data(), frame.size()));
  Bytes all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7 + 3);
  EXPECT_EQ(detail::crc16(all.data(), all.size()), crcBitwise(all, all.size()));
}

class RegistersTest : public ::testing::Test {
 protected:
  static Options options() {
    Options o;
    o.acquisitionTime = 50ms;
    return o;
  }
  Simulator sim{options()};
  Client client{sim.devicePath()};
};

TEST_F(RegistersTest, HoldingRegistersHoldSettingsAndSamplingBlock) {
  const Bytes r = client.transact(readRequest(1, 3, 0, 5));
  ASSERT_TRUE(crcOk(r));
  EXPECT_EQ(r.size(), 15u);
  EXPECT_EQ(registersOf(r), (std::vector<uint16_t>{13, 8, 0, 1, 1}));
  const Bytes p = client.transact(readRequest(1, 3, 0x0200, 4));
  ASSERT_TRUE(crcOk(p));
  EXPECT_EQ(registersOf(p), (std::vector<uint16_t>{0x0000, 8138, 7500, 0}));
}

TEST_F(RegistersTest, RequestsOutsideTheMapGetExceptions) {
  struct Case {
    Bytes request;
    uint8_t code;
  };
  const Case cases[] = {
      {readRequest(1, 3, 5, 1), 2},                   // after the RS-485 block
      {readRequest(1, 3, 0x0203, 2), 2},              // runs past the FFT type
      {readRequest(1, 4, 107, 1), 2},                 // after the metric block
      {readRequest(1, 4, 0x1E01 + 13474 - 1, 2), 2},  // runs past the X waveform
      {readRequest(1, 4, 0, 0), 3},                   // no registers
      {readRequest(1, 4, 0, 126), 3},                 // more than one reply holds
      {writeSingleRequest(1, 0x0201, 8000), 2},       // read-only
      {writeSingleRequest(1, 0x0200, 0x1234), 3},     // only 0xFFFF starts an acquisition
      {writeSingleRequest(1, 0x0203, 3), 3},          // FFT types are 0..2
      {writeSingleRequest(1, 0, 17), 3},              // baud code
      {writeSingleRequest(1, 4, 0), 3},               // server ID
      {withCrc({1, 0x11}), 1},                        // report server ID: not supported
      {withCrc({1, 0x2B, 0x0D, 1, 0}), 1},            // MEI type other than device identification
      {writeObjectRequest(1, 2, "1.0"), 2},           // only objects 1 and 4 are written
  };
  for (const Case& c : cases) {
    const Bytes r = client.transact(c.request);
    SCOPED_TRACE(::testing::PrintToString(c.request));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(crcOk(r));
    EXPECT_EQ(r[1], c.request[1] | 0x80);
    EXPECT_EQ(r[2], c.code);
  }
  // Refused writes changed nothing.
  EXPECT_EQ(registersOf(client.transact(readRequest(1, 3, 0, 5))),
            (std::vector<uint16_t>{13, 8, 0, 1, 1}));
}

TEST_F(RegistersTest, PatternDataCodesAxisAndIndexAcrossBlocks) {
  // Reads in 125-register blocks like the sensor link, including the block that straddles the
  // end of each axis' data, and compares with the pattern.
  struct Area {
    DataKind kind;
    const uint16_t* start;
    int count;
  };
  for (const Area& a : {Area{DataKind::Waveform, kWaveformStart, kWaveformCount},
                        Area{DataKind::Spectrum, kSpectrumStart, kSpectrumCount}}) {
    for (int axis = 0; axis < 3; ++axis) {
      for (int first : {0, 125, a.count - 125, a.count - 1}) {
        const uint16_t count = static_cast<uint16_t>(std::min(125, a.count - first));
        const Bytes r =
            client.transact(readRequest(1, 4, static_cast<uint16_t>(a.start[axis] + first), count));
        ASSERT_TRUE(crcOk(r));
        const auto values = registersOf(r);
        ASSERT_EQ(values.size(), count);
        for (int i = 0; i < count; ++i) {
          ASSERT_EQ(static_cast<int16_t>(values[i]), patternSample(a.kind, axis, first + i))
              << "axis " << axis << " index " << first + i;
        }
      }
    }
  }
  // The pattern itself tells axes and neighbours apart.
  EXPECT_NE(patternSample(DataKind::Waveform, 0, 5), patternSample(DataKind::Waveform, 1, 5));
  EXPECT_NE(patternSample(DataKind::Waveform, 2, 5), patternSample(DataKind::Waveform, 2, 6));
  EXPECT_NE(patternSample(DataKind::Spectrum, 1, 0), patternSample(DataKind::Waveform, 1, 0));
}

TEST_F(RegistersTest, OverallBlocksAgreeAcrossUnitSystems) {
  sim.setTemperature(0, -5.2);
  const Bytes rm = client.transact(readRequest(1, 4, kOverallMetric, kOverallCount));
  const Bytes ri = client.transact(readRequest(1, 4, kOverallImperial, kOverallCount));
  ASSERT_TRUE(crcOk(rm));
  ASSERT_TRUE(crcOk(ri));
  ASSERT_EQ(rm[2], 214);
  const auto m = registersOf(rm), im = registersOf(ri);
  ASSERT_EQ(m.size(), 107u);
  ASSERT_EQ(im.size(), 107u);
  EXPECT_EQ(m, *sim.inputRegisters(0, kOverallMetric, kOverallCount));

  const auto value = [](uint16_t raw, double scale, bool isSigned) {
    return (isSigned ? static_cast<int16_t>(raw) : raw) * scale;
  };
  EXPECT_NEAR(value(m[80], 0.1, true), -5.2, 1e-9);
  EXPECT_NEAR(value(im[80], 0.1, true), 22.6, 1e-9);  // -5.2 degC in degF
  // Registers without a quantity.
  for (int i : {3, 7, 81, 87, 96, 99, 103}) EXPECT_EQ(m[i], kUnusedRegister) << i;
  for (int i : {8, 12, 24, 28, 30}) EXPECT_EQ(im[i], kUnusedRegister) << i;

  // Metric value -> imperial value per quantity, within the rounding of both registers.
  struct Quantity {
    int base;
    double metricScale, imperialScale, factor;  // imperial = metric * factor
    bool isSigned;
  };
  const Quantity quantities[] = {
      {0, 0.01, 0.01, 1, false},         {4, 0.01, 0.01, 1, false},
      {16, 0.01, 0.01, 1, false},        {20, 0.01, 0.01, 1, false},
      {32, 0.1, 0.01, 1 / 25.4, false},  {36, 0.1, 0.01, 1 / 25.4, false},
      {40, 0.1, 0.01, 1 / 25.4, false},  {44, 0.1, 0.01, 1 / 25.4, false},
      {48, 1, 0.1, 1 / 25.4, false},     {52, 1, 0.1, 1 / 25.4, false},
      {56, 1, 0.1, 1 / 25.4, false},     {60, 1, 0.1, 1 / 25.4, false},
      {64, 0.01, 0.01, 1, false},        {68, 0.01, 0.01, 1, false},
      {72, 0.01, 0.01, 1, false},        {76, 0.01, 0.01, 1, true},
      {88, 0.01, 0.01, 1, true},         {92, 0.01, 0.01, 1, true},
      {100, 0.1, 0.01, 1 / 25.4, false}, {104, 0.1, 0.01, 1 / 25.4, false},
  };
  for (const Quantity& q : quantities) {
    for (int axis = 0; axis < 3; ++axis) {
      const int i = q.base + axis;
      const double metric = value(m[i], q.metricScale, q.isSigned);
      const double imperial = value(im[i], q.imperialScale, q.isSigned);
      EXPECT_NEAR(imperial, metric * q.factor,
                  q.metricScale * q.factor / 2 + q.imperialScale / 2 + 1e-9)
          << i;
      EXPECT_GT(std::abs(metric), 0) << i;
    }
  }
  // The m/s^2 registers are the g registers times standard gravity.
  for (int i : {8, 9, 10, 12, 24, 28}) {
    EXPECT_NEAR(m[i] * 0.1, m[i - 8] * 0.01 * 9.80665, 0.05 + 0.005 * 9.80665) << i;
  }
  // Z carries gravity as DC acceleration; X and Y do not.
  EXPECT_NEAR(value(m[78], 0.01, true), 1.0, 0.02);
  EXPECT_NEAR(value(m[76], 0.01, true), 0.0, 0.05);
}

TEST_F(RegistersTest, WritesEchoAndTakeEffect) {
  const Bytes echo = client.transact(writeSingleRequest(1, 0x0203, 2));
  EXPECT_EQ(echo, writeSingleRequest(1, 0x0203, 2));
  EXPECT_EQ(sim.sensor(0).fftType, 2);
  const Bytes multi = client.transact(writeMultipleRequest(1, 0x0203, {1}));
  EXPECT_EQ(multi, withCrc({1, 16, 0x02, 0x03, 0x00, 0x01}));
  EXPECT_EQ(registersOf(client.transact(readRequest(1, 3, 0x0203, 1))), std::vector<uint16_t>{1});
  // A function-16 write that includes a read-only register changes nothing.
  const Bytes refused = client.transact(writeMultipleRequest(1, 0x0200, {0xFFFF, 8000}));
  ASSERT_EQ(refused.size(), 5u);
  EXPECT_EQ(refused[2], 2);
  EXPECT_EQ(sim.sensor(0).status, kStatusIdle);
}

TEST_F(RegistersTest, SpectrumFollowsTheFftTypeInSignalMode) {
  sim.setDataMode(DataMode::Signal);
  // The strongest X line is the shaft tone near 24.75 Hz; its value per type is acceleration in
  // g (0.001), velocity in in/s (0.01) and velocity in mm/s (0.1).
  const auto peak = [&] {
    const auto lines = *sim.inputRegisters(0, kSpectrumStart[0], 125);
    int best = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
      if (static_cast<int16_t>(lines[i]) > static_cast<int16_t>(lines[best]))
        best = static_cast<int>(i);
    }
    return std::pair<int, int>(best, static_cast<int16_t>(lines[best]));
  };
  const auto [line0, g] = peak();
  EXPECT_NEAR(line0 * 0.8138, 24.75, 0.82);
  sim.setHoldingRegister(0, kFftTypeRegister, 2);
  const auto [line2, mms] = peak();
  EXPECT_EQ(line2, line0);
  // v = a g0 / (2 pi f): the ratio of the two readings is fixed by the frequency.
  const double expectedMms = g * 0.001 * 9.80665 / (2 * M_PI * 24.75) * 1000;
  EXPECT_NEAR(mms * 0.1, expectedMms, 0.15 * expectedMms);
  sim.setHoldingRegister(0, kFftTypeRegister, 1);
  const auto [line1, ins] = peak();
  EXPECT_NEAR(ins * 0.01, expectedMms / 25.4, 0.15 * expectedMms / 25.4 + 0.01);
}

TEST(KmxsimBus, SeveralServerIdsShareTheLine) {
  Options o;
  o.sensors.resize(2);
  o.sensors[1].serverId = 7;
  o.sensors[1].modelName = "KMX-T310";
  Simulator sim(o);
  Client client(sim.devicePath());
  EXPECT_EQ(registersOf(client.transact(readRequest(1, 3, 4, 1))), std::vector<uint16_t>{1});
  EXPECT_EQ(registersOf(client.transact(readRequest(7, 3, 4, 1))), std::vector<uint16_t>{7});
  EXPECT_TRUE(client.transact(readRequest(2, 3, 4, 1), 150ms).empty());
  // A sensor refuses to take a server ID that another one on the bus has.
  const Bytes refused = client.transact(writeSingleRequest(7, 4, 1));
  ASSERT_EQ(refused.size(), 5u);
  EXPECT_EQ(refused[2], 3);
  const auto log = sim.log();
  ASSERT_FALSE(log.empty());
  bool sawIgnored = false;
  for (const LogEntry& e : log)
    sawIgnored |= e.note.find("no sensor with server ID 2") != std::string::npos;
  EXPECT_TRUE(sawIgnored);
}

TEST(KmxsimConfig, RejectsBadConfigurations) {
  Options dup;
  dup.sensors.resize(2);
  EXPECT_THROW(Simulator{dup}, std::invalid_argument);
  Options baud;
  baud.sensors[0].baudCode = 5;
  EXPECT_THROW(Simulator{baud}, std::invalid_argument);
  Options none;
  none.sensors.clear();
  EXPECT_THROW(Simulator{none}, std::invalid_argument);
}

}  // namespace
}  // namespace kmxsim::test
