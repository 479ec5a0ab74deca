// Settings and identification writes against the simulated sensor: RS-485 registers (and the
// record that follows them), the FFT type, identification objects.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "simulated_bus.h"

namespace {

using kmxsim::Fault;
using kmxsim::FaultKind;
using Bytes = std::vector<uint8_t>;

class Settings : public kmxtest::OneSimulatedSensor {
 protected:
  std::array<int32_t, 5> RecordSettings(int h) {
    const auto& r = Record(h);
    return {r.baudCode, r.dataBits, r.parity, r.stopBits, r.serverId};
  }
};

TEST_F(Settings, ReadRs485InfoClosesThePort) {
  const int h = Connected();
  KmxRs485Info info{};
  ASSERT_EQ(kmxReadRS485Info(h, &info), KMX_OK);
  EXPECT_EQ(info.baudCode, 13);
  EXPECT_EQ(info.dataBits, 8);
  EXPECT_EQ(info.parity, 0);
  EXPECT_EQ(info.stopBits, 1);
  EXPECT_EQ(info.serverId, 1);
  EXPECT_FALSE(PortOpen());
  // Five registers or nothing: a short reply is a failed read.
  Fault shortReply{FaultKind::ShortReply, 3, 0};
  shortReply.count = 2;
  sim_.addFault(shortReply);
  KmxRs485Info untouched{7, 7, 7, 7, 7};
  EXPECT_EQ(kmxReadRS485Info(h, &untouched), KMX_ERR_CRC);
  EXPECT_EQ(untouched.serverId, 7);
}

// After the write the record holds the new settings, so the very next call reaches the sensor
// at its new server ID and baud rate.
TEST_F(Settings, WriteRs485InfoMovesTheSensorAndTheRecordAlong) {
  const int h = Connected();
  const KmxRs485Info values{16, 8, 0, 1, 3};
  ASSERT_EQ(kmxWriteRS485Info(h, 0, 5, &values), KMX_OK);
  const Bytes frame = sim_.log().front().bytes;
  const Bytes head{0x01, 0x10, 0x00, 0x00, 0x00, 0x05, 0x0A, 0x00, 0x10,
                   0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03};
  ASSERT_EQ(frame.size(), 19u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 17), head);
  EXPECT_FALSE(PortOpen());
  int id = 0;
  kmxGetSensorServerID(h, &id);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(sim_.sensor(0).serverId, 3);

  KmxRs485Info read{};
  ASSERT_EQ(kmxReadRS485Info(h, &read), KMX_OK);
  EXPECT_EQ(read.serverId, 3);
  EXPECT_EQ(read.baudCode, 16);
  EXPECT_EQ(sim_.lineSettings().baud, 921600u);
  int ms = 0;
  kmxGetSensorInterval(h, &ms);
  EXPECT_EQ(ms, 1);
}

// The record takes only the registers that were written, each into its own field.
TEST_F(Settings, PartialWritesUpdateOnlyTheirFields) {
  const int h = Connected();
  struct Case {
    int start, count;
    std::array<uint16_t, 5> values;
    std::array<int32_t, 5> record;
  };
  const Case cases[] = {
      {4, 1, {5, 0, 0, 0, 0}, {13, 8, 0, 1, 5}},
      {3, 2, {2, 7, 0, 0, 0}, {13, 8, 0, 2, 7}},
      {0, 1, {12, 0, 0, 0, 0}, {12, 8, 0, 2, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
    KmxRs485Info values{};
    std::memcpy(&values, c.values.data(), sizeof values);
    ASSERT_EQ(kmxWriteRS485Info(h, c.start, c.count, &values), KMX_OK);
    EXPECT_EQ(RecordSettings(h), c.record);
    // The sensor is still reached.
    KmxRs485Info read{};
    ASSERT_EQ(kmxReadRS485Info(h, &read), KMX_OK);
    EXPECT_EQ(read.serverId, c.record[4]);
  }
}

TEST_F(Settings, RefusedWriteChangesNothing) {
  const int h = Connected();
  const KmxRs485Info values{3, 8, 0, 1, 1};  // baud code 3 does not exist
  const auto before = RecordSettings(h);
  EXPECT_EQ(kmxWriteRS485Info(h, 0, 5, &values), KMX_ERR_TIMEOUT);  // exception reply
  EXPECT_EQ(RecordSettings(h), before);
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(Requests().size(), 1u);  // no second attempt
  // Beyond what one request can carry: nothing is sent.
  EXPECT_EQ(kmxWriteRS485Info(h, 0, 128, &values), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(kmxWriteRS485Info(h, 0, -1, &values), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(Settings, FftTypeReadAndWrite) {
  const int h = Connected();
  int16_t type = -1;
  sim_.setHoldingRegister(0, kmxsim::kFftTypeRegister, 0xFFFF);
  ASSERT_EQ(kmxReadFFTTypeInfo(h, &type), KMX_OK);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(Record(h).fftType, 65535);
  EXPECT_FALSE(PortOpen());

  ASSERT_EQ(kmxWriteFFTTypeInfo(h, 0x10002), KMX_OK);  // the low 16 bits
  EXPECT_EQ(sim_.sensor(0).fftType, 2);
  EXPECT_EQ(Record(h).fftType, 2);
  EXPECT_FALSE(PortOpen());
  const auto request = Requests().back();
  EXPECT_EQ(request.function(), 6);
  EXPECT_EQ(request.start(), 0x0203);
  EXPECT_EQ(request.count(), 2);

  // A write that gets no valid answer leaves the record as it was.
  EXPECT_EQ(kmxWriteFFTTypeInfo(h, 5), KMX_ERR_TIMEOUT);  // refused by the sensor
  EXPECT_EQ(Record(h).fftType, 2);
  EXPECT_FALSE(PortOpen());
  sim_.addFault(Fault{FaultKind::BadCrc, 6});
  EXPECT_EQ(kmxWriteFFTTypeInfo(h, 1), KMX_ERR_CRC);
  EXPECT_EQ(Record(h).fftType, 2);
}

TEST_F(Settings, IdentificationObjectsAreWrittenWithFunction101) {
  const int h = Connected();
  const std::string serial = "12345678";
  ASSERT_EQ(kmxWriteSystemInfo(h, 0x108, reinterpret_cast<const uint8_t*>(serial.data())), KMX_OK);
  const Bytes frame = Requests().back().bytes;
  ASSERT_EQ(frame.size(), 15u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 5), (Bytes{0x01, 0x65, 0x0E, 0x01, 0x08}));
  EXPECT_EQ(std::string(frame.begin() + 5, frame.begin() + 13), serial);
  EXPECT_EQ(sim_.sensor(0).objects[1], serial);
  EXPECT_TRUE(PortOpen());

  const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  ASSERT_EQ(kmxWriteSystemInfo(h, 0x424, reinterpret_cast<const uint8_t*>(uuid.data())), KMX_OK);
  EXPECT_EQ(sim_.sensor(0).objects[4], uuid);
  // An object the sensor does not take: refused, the port stays open.
  EXPECT_EQ(kmxWriteSystemInfo(h, 0x508, reinterpret_cast<const uint8_t*>(serial.data())),
            KMX_ERR_TIMEOUT);
  EXPECT_TRUE(PortOpen());
  // More than one request can carry: nothing is sent.
  const std::vector<uint8_t> big(255, 'x');
  sim_.clearLog();
  EXPECT_EQ(kmxWriteSystemInfo(h, 0x1FF, big.data()), KMX_ERR_COUNT_RANGE);
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
