// Frame bytes, CRC, completeness and the parsers of the Modbus RTU framing.
#include "modbus.h"

#include <kmxlink/kmxlink.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pty_line.h"

namespace {

using kmx::link::BuildRequest;
using kmx::link::CheckCrc;
using kmx::link::Crc16;
using kmx::link::IsReplyComplete;
using kmx::link::RequestFrame;
using kmxtest::Bytes;
using kmxtest::WithCrc;

// Copies only the first `length` bytes of the frame's fixed buffer, so the unused tail never
// enters a comparison.
Bytes FrameBytes(const RequestFrame& f) {
  return Bytes(f.bytes.begin(), f.bytes.begin() + f.length);
}

// Reads two hex digits at a time and skips spaces, so "01 03" gives {0x01, 0x03}. Because the loop
// needs two characters left, a lone trailing digit is ignored.
Bytes Hex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// The first vector's CRC 0x0A84 appears low byte first, as "84 0A", at the end of the ReadHolding
// frame below. An empty input returns the starting value unchanged.
TEST(Crc16, KnownVectors) {
  const Bytes read = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(Crc16(read.data(), read.size()), 0x0A84);
  const std::string check = "123456789";  // the catalogue check value of CRC-16/MODBUS
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x4B37);
  EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
}

// The fields go to BuildRequest in the same order. `dataLength` carries the control word for
// function 102, `data` holds the payload bytes, and `expected` is spaced hex read by Hex.
struct FrameCase {
  const char* name;
  int function;
  uint32_t value;
  uint32_t count;
  Bytes data;
  uint32_t dataLength;
  uint8_t address;
  const char* expected;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class RequestFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RequestFrames, ExactBytes) {
  const FrameCase& c = GetParam();
  RequestFrame f;
  ASSERT_EQ(BuildRequest(c.address, c.function, c.value, c.count, c.data.data(), c.dataLength, f),
            KMX_OK);
  EXPECT_EQ(FrameBytes(f), Hex(c.expected));
}

// Keeps each value in native memory order, as a uint16_t array would be. The expected frame still
// shows "00 09" for 9, so BuildRequest must write each register high byte first.
Bytes U16Values(std::initializer_list<uint16_t> values) {
  Bytes out;
  for (uint16_t v : values) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + 2);
  }
  return out;
}

// In ReadInputWaveformBlock the count 125 becomes "00 7D". In WriteSingleTrigger the count 0xFFFF
// is sent as the value written. In ReadDeviceIdBasic the value 0x0100 follows 0E as "01 00".
INSTANTIATE_TEST_SUITE_P(
    Modbus, RequestFrames,
    ::testing::Values(
        FrameCase{"ReadHolding", 3, 0x0000, 1, {}, 0, 1, "01 03 00 00 00 01 84 0A"},
        FrameCase{"ReadInputWaveformBlock", 4, 0x1E01, 125, {}, 0, 0x11, "11 04 1E 01 00 7D 65 53"},
        FrameCase{"WriteSingleTrigger", 6, 0x0200, 0xFFFF, {}, 0, 1, "01 06 02 00 FF FF 89 C2"},
        // Baud code 9, data bits 8, parity 0, stop bits 1, server ID 3: 19 bytes, byte count 10.
        FrameCase{"WriteMultipleRs485", 16, 0, 5, U16Values({9, 8, 0, 1, 3}), 0, 1,
                  "01 10 00 00 00 05 0A 00 09 00 08 00 00 00 01 00 03 F3 A9"},
        FrameCase{"ReadDeviceIdBasic", 43, 0x0100, 0, {}, 0, 1, "01 2B 0E 01 00 70 77"},
        // Object 1 with eight characters (0x108): 15 bytes.
        FrameCase{"WriteIdObjectSerial", 101, 0x0108, 0,
                  Bytes{'1', '2', '3', '4', '5', '6', '7', '8'}, 0, 1,
                  "01 65 0E 01 08 31 32 33 34 35 36 37 38 12 37"},
        // Firmware start frame: size 256 as the 32-bit field, control word 0xFF00, no data.
        FrameCase{
            "FirmwareStart", 102, 0x0000, 0x0100, {}, 0xFF00, 1, "01 66 00 00 01 00 FF 00 C7 CD"}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame length is 8 header bytes + 224 data + 2 CRC = 234. The control word 0xFFE0 sits in
// bytes 6 and 7, and its low byte 0xE0 is 224, the block's size. The CRC over the first 232 bytes
// is stored low byte first.
TEST(RequestFrame, FirmwareBlockCarriesItsDataAndLength) {
  Bytes block(224);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  RequestFrame f;
  ASSERT_EQ(BuildRequest(1, 102, 0, 1000, block.data(), 0xFFE0, f), KMX_OK);
  ASSERT_EQ(f.length, 234u);
  EXPECT_EQ(f.bytes[6], 0xFF);
  EXPECT_EQ(f.bytes[7], 0xE0);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), f.bytes.begin() + 8));
  EXPECT_EQ(Crc16(f.bytes.data(), 232), f.bytes[232] | (f.bytes[233] << 8));
}

// Function codes 0 and 5 are not in the supported set. The function 16 limit is 127 registers: 254
// data bytes plus 9 give 263.
TEST(RequestFrame, RefusesUnknownFunctionsAndOverlongRequests) {
  RequestFrame f;
  Bytes data(300, 0);
  EXPECT_EQ(BuildRequest(1, 5, 0, 0, nullptr, 0, f), KMX_ERR_FUNCTION_CODE);
  EXPECT_EQ(BuildRequest(1, 0, 0, 0, nullptr, 0, f), KMX_ERR_FUNCTION_CODE);
  // The limits themselves are accepted; one more is refused.
  EXPECT_EQ(BuildRequest(1, 16, 0, 127, data.data(), 0, f), KMX_OK);
  EXPECT_EQ(f.length, 9u + 254u);
  EXPECT_EQ(BuildRequest(1, 16, 0, 128, data.data(), 0, f), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(BuildRequest(1, 16, 0, static_cast<uint32_t>(-1), data.data(), 0, f),
            KMX_ERR_COUNT_RANGE);
  // For function 101 the low byte 0xFA is 250 characters, and 5 header + 250 + 2 CRC = 257 bytes.
  // One more character is refused.
  EXPECT_EQ(BuildRequest(1, 101, 0x01FA, 0, data.data(), 0, f), KMX_OK);
  EXPECT_EQ(BuildRequest(1, 101, 0x01FB, 0, data.data(), 0, f), KMX_ERR_COUNT_RANGE);
  // For function 102 the low byte 0xF7 is 247 data bytes, and 8 + 247 + 2 = 257 bytes.
  EXPECT_EQ(BuildRequest(1, 102, 0, 0, data.data(), 0x00F7, f), KMX_OK);
  EXPECT_EQ(BuildRequest(1, 102, 0, 0, data.data(), 0x00F8, f), KMX_ERR_COUNT_RANGE);
}

// The length at which each reply first counts as complete, and that one byte less does not.
struct CompleteCase {
  // Each case names its function and gives a full reply frame. Completeness is decided from the
  // function and the bytes received so far.
  const char* name;
  int function;
  Bytes reply;
  std::size_t completeAt;  // 0: never
};

void PrintTo(const CompleteCase& c, std::ostream* os) {
  *os << c.name;
}

class Completeness : public ::testing::TestWithParam<CompleteCase> {};

// Tries every prefix length from 0 to the full size. This checks that completeness begins exactly
// at `completeAt` and stays true from there on.
TEST_P(Completeness, CompleteExactlyFromItsLength) {
  const CompleteCase& c = GetParam();
  for (std::size_t n = 0; n <= c.reply.size(); ++n) {
    const bool expected = c.completeAt != 0 && n >= c.completeAt;
    EXPECT_EQ(IsReplyComplete(c.function, c.reply.data(), n), expected) << "at length " << n;
  }
}

// Builds an 8-byte header with read code 1, conformity 1 and zeros in bytes 5 and 6, then one (id,
// length, text) triple per object with ids counted from 0. `announced` is written as given and may
// differ from the number of objects.
Bytes DeviceIdReply(std::initializer_list<std::string> objects, uint8_t announced) {
  Bytes b{0x01, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00, announced};
  uint8_t id = 0;
  for (const auto& text : objects) {
    b.push_back(id++);
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
  }
  return WithCrc(b);
}

// A function-4 reply from server 1 is 5 + 2n bytes long: 7 for one register, 255 for 125.
Bytes ReadReply(std::size_t registers) {
  return kmxtest::RegisterReplyFrame(1, 4, std::vector<uint16_t>(registers, 0x1234));
}

// For device ID replies the expected length is 8 header bytes + (2 + text length) per object + 2
// CRC. One object "KMX" gives 8 + 5 + 2 = 15. An announced count of 0 or 4 is never complete.
INSTANTIATE_TEST_SUITE_P(
    Modbus, Completeness,
    ::testing::Values(
        CompleteCase{"ReadOneRegister", 3, ReadReply(1), 7},
        // 125 registers: byte count 250, complete at the 255th byte.
        CompleteCase{"Read125Registers", 4, ReadReply(125), 255},
        CompleteCase{"WriteSingleEcho", 6, WithCrc({1, 6, 2, 0, 0xFF, 0xFF}), 8},
        CompleteCase{"WriteMultiple", 16, WithCrc({1, 16, 0, 0, 0, 5}), 8},
        CompleteCase{"WriteIdObject", 101, WithCrc({1, 0x65, 0, 0}), 6},
        CompleteCase{"Firmware", 102, WithCrc({1, 0x66, 0, 0, 0, 0, 0, 0}), 10},
        CompleteCase{"DeviceIdOneObject", 43, DeviceIdReply({"KMX"}, 1), 8 + 2 + 3 + 2},
        // Not complete while the second object's length byte is missing, although more than 12
        // bytes are there.
        CompleteCase{"DeviceIdTwoObjects", 43, DeviceIdReply({"ABCDEFGH", "xy"}, 2),
                     8 + 10 + 4 + 2},
        CompleteCase{"DeviceIdThreeObjects", 43, DeviceIdReply({"Maker", "KMX-3", "1.0.7"}, 3),
                     8 + 7 + 7 + 7 + 2},
        CompleteCase{"DeviceIdEmptyObjects", 43, DeviceIdReply({"", "", ""}, 3), 8 + 6 + 2},
        CompleteCase{"DeviceIdNoObjects", 43, DeviceIdReply({}, 0), 0},
        CompleteCase{"DeviceIdFourObjects", 43, DeviceIdReply({"a", "b", "c", "d"}, 4), 0},
        // An exception reply completes no request.
        CompleteCase{"ExceptionToRead", 3, WithCrc({1, 0x83, 2}), 0},
        CompleteCase{"UnknownFunction", 5, WithCrc({1, 5, 0, 0, 0, 0}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Flipping one bit in the middle byte must fail the check.
TEST(CheckCrc, SpansByFunctionCode) {
  struct Case {
    int function;
    Bytes reply;
  };
  const Case intact[] = {
      {3, ReadReply(4)},
      {6, WithCrc({1, 6, 2, 3, 0, 2})},
      {16, WithCrc({1, 16, 0, 0, 0, 5})},
      {43, DeviceIdReply({"Maker", "KMX-3", "1.0.7"}, 3)},
      {101, WithCrc({1, 0x65, 0x0E, 0})},
      {102, WithCrc({1, 0x66, 0, 0, 0, 0, 0, 0})},
  };
  for (const auto& c : intact) {
    EXPECT_TRUE(CheckCrc(c.function, c.reply.data(), c.reply.size())) << c.function;
    // An appended byte shifts where the received CRC is read, because the span comes from the
    // function code and not from the buffer's end.
    Bytes corrupt = c.reply;
    corrupt[corrupt.size() / 2] ^= 0x01;
    EXPECT_FALSE(CheckCrc(c.function, corrupt.data(), corrupt.size())) << c.function;
    // A byte trailing a complete reply takes the place of the received CRC.
    Bytes trailing = c.reply;
    trailing.push_back(0x00);
    EXPECT_FALSE(CheckCrc(c.function, trailing.data(), trailing.size())) << c.function;
  }
  // An unknown function code fails the check even on an intact frame.
  const Bytes reply = ReadReply(1);
  EXPECT_FALSE(CheckCrc(5, reply.data(), reply.size()));
}

TEST(CheckCrc, RefusesRepliesLongerThan257Bytes) {
  // Three objects of 80 bytes: 8 + 3 * 82 + 2 = 256 bytes pass; 82 bytes each make 262.
  const Bytes fits =
      DeviceIdReply({std::string(80, 'a'), std::string(80, 'b'), std::string(80, 'c')}, 3);
  ASSERT_EQ(fits.size(), 256u);
  EXPECT_TRUE(CheckCrc(43, fits.data(), fits.size()));
  const Bytes tooLong =
      DeviceIdReply({std::string(82, 'a'), std::string(82, 'b'), std::string(82, 'c')}, 3);
  // The long frame counts as complete, so the refusal comes from the length cap alone.
  ASSERT_TRUE(IsReplyComplete(43, tooLong.data(), tooLong.size()));
  EXPECT_FALSE(CheckCrc(43, tooLong.data(), tooLong.size()));
}

// 0xFF9C read high byte first and cast to int16_t is -100. The CRC sits after 3 header bytes and 8
// data bytes, at 11 and 12, low byte first.
TEST(ParseRegisterReply, AssemblesHighByteFirst) {
  const Bytes reply = kmxtest::RegisterReplyFrame(7, 3, {0x1FBA, 0x0000, 0xFF9C, 0x0002});
  const auto r = kmx::link::ParseRegisterReply(reply);
  EXPECT_EQ(r.address, 7);
  EXPECT_EQ(r.function, 3);
  EXPECT_EQ(r.byteCount, 8);
  ASSERT_EQ(r.registerCount, 4);
  EXPECT_EQ(r.registers[0], 0x1FBA);
  EXPECT_EQ(static_cast<int16_t>(r.registers[2]), -100);
  EXPECT_EQ(r.crc, reply[11] | (reply[12] << 8));
}

// Only one whole byte pair, 0x00 0x05, follows the header. The single byte after it makes no
// register.
TEST(ParseRegisterReply, NeverReadsPastTheReply) {
  // A byte count larger than the bytes present yields only the registers that are there.
  const Bytes reply = {1, 3, 250, 0x00, 0x05, 0x00};
  const auto r = kmx::link::ParseRegisterReply(reply);
  EXPECT_EQ(r.byteCount, 250);
  ASSERT_EQ(r.registerCount, 1);
  EXPECT_EQ(r.registers[0], 5);
}

// The header gives read code 2, conformity 2 and 4 announced objects with ids 5, 3, 9 and 7. The
// fourth object, 'z', is dropped. The expected crc covers the header and the three objects taken:
// 8 + 5 + 5 + 4 = 22 bytes.
TEST(ParseDeviceIdReply, TakesTheFirstThreeObjectsWhateverTheirIds) {
  const Bytes reply = WithCrc({1, 0x2B, 0x0E, 2,   0x02, 0, 0, 4,   5,   3, 'u', 'r', 'l',
                               3, 3,    'K',  'M', 'X',  9, 2, 'm', 'x', 7, 1,   'z'});
  const auto r = kmx::link::ParseDeviceIdReply(reply);
  EXPECT_EQ(r.readDeviceIdCode, 2);
  EXPECT_EQ(r.conformityLevel, 2);
  EXPECT_EQ(r.objectCount, 4);
  ASSERT_EQ(r.objects.size(), 3u);
  EXPECT_EQ(r.objects[0].id, 5);
  EXPECT_EQ(std::string(r.objects[0].value.begin(), r.objects[0].value.end()), "url");
  EXPECT_EQ(std::string(r.objects[1].value.begin(), r.objects[1].value.end()), "KMX");
  EXPECT_EQ(r.objects[2].id, 9);
  EXPECT_EQ(std::string(r.objects[2].value.begin(), r.objects[2].value.end()), "mx");
  EXPECT_EQ(r.crc, Crc16(reply.data(), 8 + 5 + 5 + 4));
}

// The object announces 200 bytes but only 'a' and 'b' are present. Its length field keeps 200
// while its value holds 2 bytes.
TEST(ParseDeviceIdReply, CutsAnObjectAtTheEndOfTheReply) {
  const Bytes reply = {1, 0x2B, 0x0E, 1, 1, 0, 0, 2, 0, 200, 'a', 'b'};
  const auto r = kmx::link::ParseDeviceIdReply(reply);
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(r.objects[0].length, 200);
  EXPECT_EQ(r.objects[0].value.size(), 2u);
}

}  // namespace
