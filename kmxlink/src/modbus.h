#pragma once
// Modbus RTU framing of the sensor link: CRC, request frames, when a reply is complete, the CRC
// check of a reply, and the parsers of register and device-identification replies.
//
// The library is the client (master): one request, one reply, then the next request. Besides the
// standard function codes 3, 4, 6, 16 and 43 it speaks two of the sensor's own: 101 (write one
// identification object) and 102 (firmware transfer).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kmx::link {

// Function codes.
inline constexpr int kReadHoldingRegisters = 3;
inline constexpr int kReadInputRegisters = 4;
inline constexpr int kWriteSingleRegister = 6;
inline constexpr int kWriteMultipleRegisters = 16;
inline constexpr int kReadDeviceId = 43;       // 0x2B with MEI type 0x0E
inline constexpr int kWriteIdObject = 101;     // 0x65, the sensor's own
inline constexpr int kFirmwareTransfer = 102;  // 0x66, the sensor's own
inline constexpr uint8_t kMeiReadDeviceId = 0x0E;

// Length limits of requests (their lengths are counted in one byte).
inline constexpr uint32_t kMaxWriteRegisters = 127;  // function 16
inline constexpr uint32_t kMaxIdObjectBytes = 250;   // function 101
inline constexpr uint32_t kMaxFirmwareBytes = 247;   // function 102
// A reply longer than this never passes the CRC check.
inline constexpr std::size_t kMaxReplyLength = 257;

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final XOR. Frames carry it low
// byte first.
uint16_t Crc16(const uint8_t* bytes, std::size_t length);

struct RequestFrame {
  std::array<uint8_t, 263> bytes{};
  std::size_t length = 0;
  std::span<const uint8_t> View() const { return {bytes.data(), length}; }
};

// Builds a request frame for the server address. What value, count, data and dataLength mean
// depends on the function code:
//   3, 4  value = start address, count = register count
//   6     value = register address, count = the value to write
//   16    value = start address, count = register count n (at most 127), data = n uint16 values
//   43    value = read-device-id code * 256 + object id
//   101   value = object id * 256 + length L (at most 250), data = the L object bytes
//   102   value:count = the 32-bit field (value its high half), data = the data bytes,
//         dataLength = 16-bit control word whose low byte (at most 247) counts the data bytes
// Addresses, counts and values are taken modulo 2^16. Returns KMX_OK, KMX_ERR_FUNCTION_CODE for
// another function code, or KMX_ERR_COUNT_RANGE for a request beyond its length limit.
int BuildRequest(uint8_t address, int function, uint32_t value, uint32_t count, const void* data,
                 uint32_t dataLength, RequestFrame& frame);

// Whether the first length bytes form a complete reply to a request of that function code. Judged
// by the request's function code alone; an exception reply completes nothing, and neither does a
// function-43 reply announcing 0 or more than 3 objects.
bool IsReplyComplete(int function, const uint8_t* bytes, std::size_t length);

// The CRC check of a complete reply: the CRC computed over the reply's span for that function
// code must equal the last two bytes received (low byte first). So a byte that trails a complete
// reply makes the check fail. Fails for a reply longer than kMaxReplyLength and for an unknown
// function code.
bool CheckCrc(int function, const uint8_t* bytes, std::size_t length);

// Whether the bytes are a complete, intact exception reply (address, function + 0x80, exception
// code, CRC) to a request of the given address and function code.
bool IsExceptionReply(uint8_t address, int function, const uint8_t* bytes, std::size_t length);

// A function-3 or -4 reply taken apart.
struct RegisterReply {
  uint8_t address = 0;
  uint8_t function = 0;
  uint8_t byteCount = 0;                  // N
  uint8_t registerCount = 0;              // N / 2
  std::array<uint16_t, 127> registers{};  // high byte first on the wire
  uint16_t crc = 0;                       // computed over the first N + 3 bytes
};

// One identification object of a function-43 reply.
struct DeviceIdObject {
  uint8_t id = 0;
  uint8_t length = 0;
  std::vector<uint8_t> value;
};

// A function-43 reply taken apart: the eight header bytes, then the first min(k, 3) objects.
struct DeviceIdReply {
  uint8_t address = 0;
  uint8_t function = 0;
  uint8_t meiType = 0;
  uint8_t readDeviceIdCode = 0;
  uint8_t conformityLevel = 0;
  uint8_t moreFollows = 0;
  uint8_t nextObjectId = 0;
  uint8_t objectCount = 0;              // k as the reply announces it
  std::vector<DeviceIdObject> objects;  // at most 3
  uint16_t crc = 0;                     // computed over the parsed part
};

// Parsers of a reply that Transact returned with KMX_OK. They never read past the reply: a
// register count or object that the bytes do not hold is cut to what they hold.
RegisterReply ParseRegisterReply(std::span<const uint8_t> reply);
DeviceIdReply ParseDeviceIdReply(std::span<const uint8_t> reply);

}  // namespace kmx::link
