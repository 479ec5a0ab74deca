// Device identification (function 43), identification writes (101) and firmware transfer (102).
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "kmxsim/simulator.h"
#include "test_client.h"

namespace kmxsim::test {
namespace {

// One identification object: its ID and its text, compared field by field.
struct Object {
  uint8_t id;
  std::string text;
  bool operator==(const Object&) const = default;
};

// The objects of a function-43 reply, checked for header and length.
std::vector<Object> objectsOf(const Bytes& r, uint8_t code) {
  // Reply layout: server, 0x2B, MEI type 0x0E, read code, conformity, more-follows, next object ID
  // and object count, then for each object its ID, length and text, then two CRC bytes.
  std::vector<Object> out;
  EXPECT_TRUE(crcOk(r));
  EXPECT_GE(r.size(), 10u);
  // 10 bytes is the 8-byte header plus the CRC; shorter replies return no objects after the failed
  // expectation.
  if (r.size() < 10) return out;
  EXPECT_EQ(r[1], 0x2B);
  EXPECT_EQ(r[2], 0x0E);
  EXPECT_EQ(r[3], code);
  size_t at = 8;
  for (int k = 0; k < r[7]; ++k) {
    out.push_back({r[at], std::string(r.begin() + at + 2, r.begin() + at + 2 + r[at + 1])});
    // Example: object 0 with the 17-character text starting at 8 takes 2 + 17 bytes, so the next
    // object starts at 27.
    at += 2 + r[at + 1];
  }
  // After the last object only the two CRC bytes may remain.
  EXPECT_EQ(at + 2, r.size());
  return out;
}

class IdentificationTest : public ::testing::Test {
 protected:
  static Options options() {
    Options o;
    o.rebootTime = 300ms;
    return o;
  }
  // basic uses read code 1 from object 0 and regular uses read code 2 from object 3; each decodes
  // the reply with objectsOf.
  std::vector<Object> basic() { return objectsOf(client.transact(deviceIdRequest(1, 1, 0)), 1); }
  std::vector<Object> regular() { return objectsOf(client.transact(deviceIdRequest(1, 2, 3)), 2); }
  // Sends one function-102 frame carrying the announced total size, a control word and, where
  // given, the data.
  Bytes firmwareFrame(uint32_t size, uint16_t control, const uint8_t* data) {
    return client.transact(firmwareRequest(1, size, control, data));
  }
  // Sends an image the way the sensor link does: start, 224-byte blocks, last frame.
  void transfer(const Bytes& image) {
    const auto size = static_cast<uint32_t>(image.size());
    // The start frame has control 0xFF00 and no data, and is answered with the size and control
    // echoed.
    ASSERT_EQ(firmwareFrame(size, 0xFF00, nullptr),
              withCrc({1, 0x66, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                       uint8_t(size), 0xFF, 0x00}));
    if (size == 0) return;
    size_t offset = 0;
    // Full blocks use control 0xFFE0 while more than 224 bytes remain; the last frame's control is
    // the count of bytes left. For 225 bytes that is one block and a last frame of 1. For exactly
    // 224 the loop sends no block and the last frame carries all 224.
    for (; offset + 224 < size; offset += 224)
      ASSERT_TRUE(crcOk(firmwareFrame(size, 0xFFE0, image.data() + offset)));
    ASSERT_TRUE(
        crcOk(firmwareFrame(size, static_cast<uint16_t>(size - offset), image.data() + offset)));
  }
  Simulator sim{options()};
  Client client{sim.devicePath()};
};

// Basic identification holds vendor, serial and version; reading with code 4 returns the single
// object asked for.
TEST_F(IdentificationTest, BasicAndRegularIdentificationCarryThreeObjectsEach) {
  EXPECT_EQ(basic(),
            (std::vector<Object>{{0, "KMX Sensortechnik"}, {1, "KX000001"}, {2, "1.0.7"}}));
  const auto r = regular();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].id, 3);
  EXPECT_EQ(r[1].id, 4);
  EXPECT_EQ(r[2].id, 5);
  EXPECT_EQ(r[2].text.substr(0, 3), "KMX");
  // Conformity level and "no more follows".
  const Bytes raw = client.transact(deviceIdRequest(1, 1, 0));
  // Byte 4 is the conformity level and byte 5 the more-follows flag.
  EXPECT_EQ(raw[4], 0x82);
  EXPECT_EQ(raw[5], 0x00);
  EXPECT_EQ(objectsOf(client.transact(deviceIdRequest(1, 4, 5)), 4),
            (std::vector<Object>{{5, "KMX-T300"}}));
}

// Two 130-byte texts cannot share one reply of at most 256 bytes. The first reply holds only
// object 3, sets more-follows 0xFF and names object 4 as next, and asking from object 4 brings the
// remaining two.
TEST_F(IdentificationTest, LongObjectsAreContinuedWithMoreFollows) {
  sim.setIdentificationObject(0, 3, std::string(130, 'u'));
  sim.setIdentificationObject(0, 4, std::string(130, 'p'));
  const Bytes r = client.transact(deviceIdRequest(1, 2, 3));
  const auto first = objectsOf(r, 2);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(r[5], 0xFF);
  EXPECT_EQ(r[6], 4);
  EXPECT_LE(r.size(), 256u);
  EXPECT_EQ(objectsOf(client.transact(deviceIdRequest(1, 2, r[6])), 2).size(), 2u);
}

TEST_F(IdentificationTest, WritesObjectsOneAndFour) {
  // A function-101 write is answered with server, 0x65, 0x0E and the object number.
  EXPECT_EQ(client.transact(writeObjectRequest(1, 1, "KX654321")), withCrc({1, 0x65, 0x0E, 1}));
  const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(client.transact(writeObjectRequest(1, 4, uuid)), withCrc({1, 0x65, 0x0E, 4}));
  EXPECT_EQ(basic()[1].text, "KX654321");
  EXPECT_EQ(regular()[1].text, uuid);
  // 63 bytes is the longest text the sensor keeps.
  const Bytes tooLong = client.transact(writeObjectRequest(1, 1, std::string(64, 'x')));
  ASSERT_EQ(tooLong.size(), 5u);
  EXPECT_EQ(tooLong[2], 3);
  EXPECT_EQ(basic()[1].text, "KX654321");
}

TEST_F(IdentificationTest, FirmwareTransferIsReassembledAndTheSensorRestarts) {
  // Sizes cover an empty transfer, exactly one block, one block plus a 1-byte tail, and 5000
  // bytes. 5000 bytes is 22 blocks of 224 (4928 bytes) and a last frame of 72.
  for (size_t size : {size_t{0}, size_t{224}, size_t{225}, size_t{5000}}) {
    SCOPED_TRACE(size);
    const uint32_t updatesBefore = sim.sensor(0).firmwareUpdates;
    const std::string versionBefore = sim.sensor(0).objects[2];
    Bytes image(size);
    // Starting the byte sequence at the low byte of the size makes each image different.
    std::iota(image.begin(), image.end(), static_cast<uint8_t>(size));
    transfer(image);
    // An empty transfer stops after the start frame, counts no update and starts no restart.
    if (size == 0) {
      EXPECT_EQ(sim.sensor(0).firmwareUpdates, updatesBefore);
      EXPECT_FALSE(sim.sensor(0).rebooting);
      continue;
    }
    EXPECT_EQ(sim.sensor(0).lastFirmwareImage, image);
    EXPECT_EQ(sim.sensor(0).firmwareUpdates, updatesBefore + 1);
    // Silent while it restarts, then back with a new version.
    EXPECT_TRUE(client.transact(deviceIdRequest(1, 1, 0), 100ms).empty());
    while (sim.sensor(0).rebooting) std::this_thread::sleep_for(10ms);
    const auto objects = basic();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_NE(objects[2].text, versionBefore);
  }
  // Three non-empty images take the version from 1.0.7 to 1.0.10.
  EXPECT_EQ(sim.sensor(0).objects[2], "1.0.10");
}

// A 224-byte block plus a last frame of 16 (0x0010) bytes falls short of the announced 300, so it
// draws exception 3. A 224-byte block against an announced 100 is refused, and so is a last frame
// without a start frame. Nothing is counted, no restart occurs and the version stays.
TEST_F(IdentificationTest, FirmwareOfTheWrongLengthIsRefused) {
  Bytes image(300, 0xA5);
  // Returns the exception code of a 5-byte reply, or -1 for any other length.
  const auto exceptionCode = [](const Bytes& r) { return r.size() == 5 ? r[2] : -1; };
  // Last frame short of the announced size.
  ASSERT_TRUE(crcOk(firmwareFrame(300, 0xFF00, nullptr)));
  ASSERT_TRUE(crcOk(firmwareFrame(300, 0xFFE0, image.data())));
  EXPECT_EQ(exceptionCode(firmwareFrame(300, 0x0010, image.data())), 3);
  // Blocks beyond the announced size, and blocks without a start frame.
  ASSERT_TRUE(crcOk(firmwareFrame(100, 0xFF00, nullptr)));
  EXPECT_EQ(exceptionCode(firmwareFrame(100, 0xFFE0, image.data())), 3);
  EXPECT_EQ(exceptionCode(firmwareFrame(300, 0x0010, image.data())), 3);
  EXPECT_EQ(sim.sensor(0).firmwareUpdates, 0u);
  EXPECT_FALSE(sim.sensor(0).rebooting);
  EXPECT_EQ(basic()[2].text, "1.0.7");
}

}  // namespace
}  // namespace kmxsim::test
