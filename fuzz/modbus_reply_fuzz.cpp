// Fuzz target: bytes arriving on the serial line as the reply to each kind of request the sensor
// link sends, taken through the same completeness, exception and CRC checks as a real receive,
// then through the reply parsers and the decoders of what they return.
#include <kmxlink/kmxlink.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "exchange.h"
#include "modbus.h"
#include "serial_port.h"

using namespace kmx::link;

namespace {

constexpr uint8_t kAddress = 1;

// A request the link sends: its function code and, for register reads, the registers asked for.
struct RequestKind {
  int function;
  uint32_t count;
};

// One request of each function code the link sends (its reply checks depend on nothing else).
constexpr RequestKind kRequests[] = {
    {kReadHoldingRegisters, kParameterCount},
    {kReadInputRegisters, 125},
    {kWriteSingleRegister, 0},
    {kWriteMultipleRegisters, 0},
    {kReadDeviceId, 0},
    {kWriteIdObject, 0},
    {kFirmwareTransfer, 0},
};

volatile uint32_t sink;  // keeps the decoded values alive

void UseRecord(const KmxSensorRecord& record) {
  sink = sink + static_cast<uint32_t>(record.firmwareMajor) +
         static_cast<uint32_t>(record.firmwareMinor) + static_cast<uint32_t>(record.firmwarePatch) +
         static_cast<uint32_t>(record.fftType);
}

// What the operations do with a reply that passed the checks.
void Decode(const RequestKind& request, std::span<const uint8_t> reply) {
  KmxSensorRecord record{};
  if (request.function == kReadHoldingRegisters || request.function == kReadInputRegisters) {
    const RegisterReply r = ParseRegisterReply(reply);
    if (r.registerCount >= request.count) DecodeParameters(r, record);
    for (std::size_t i = 0; i < r.registerCount; ++i) sink = sink + r.registers[i];
  } else if (request.function == kReadDeviceId) {
    const DeviceIdReply r = ParseDeviceIdReply(reply);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto bytes = IdBytes(r, i);
      if (!bytes.empty()) sink = sink + bytes.front() + bytes.back();
    }
    DecodeVersion(IdText(r, 2), record);
    sink = sink + HasFamilyPrefix(IdText(r, 2));
  }
  UseRecord(record);
}

// The receive loop's view of the line: after every byte, the bytes so far are judged as the
// reply to the request. Each judgement sees a buffer of exactly the bytes received, so that a
// look one byte too far is an out-of-bounds read.
void Receive(const RequestKind& request, std::span<const uint8_t> line) {
  const auto functionByte = static_cast<uint8_t>(request.function);
  const auto exceptionByte = static_cast<uint8_t>(request.function | 0x80);
  const std::size_t limit = std::min(line.size(), UartCmdPkt::kReceiveBufferSize);
  for (std::size_t length = 1; length <= limit; ++length) {
    const std::vector<uint8_t> rx(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(length));
    if (rx[0] != kAddress || (length >= 2 && rx[1] != functionByte && rx[1] != exceptionByte)) {
      return;  // not this request's reply
    }
    if (length >= 2 && rx[1] == exceptionByte) {
      if (length >= 5) {
        sink = sink + IsExceptionReply(kAddress, request.function, rx.data(), rx.size());
        return;
      }
      continue;
    }
    if (IsReplyComplete(request.function, rx.data(), rx.size())) {
      if (CheckCrc(request.function, rx.data(), rx.size())) Decode(request, rx);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> line(data, size);
  for (const RequestKind& request : kRequests) {
    Receive(request, line);
    // The parsers promise never to read past what they are given, whatever its CRC; the CRC is
    // a 16-bit gate the mutations rarely pass, so they are also fed the bytes directly.
    Decode(request, line);
    // The checks themselves, on bytes that need not be complete.
    sink = sink + CheckCrc(request.function, data, size) +
           IsReplyComplete(request.function, data, size) +
           IsExceptionReply(kAddress, request.function, data, size);
  }
  sink = sink + CheckCrc(0, data, size) + IsReplyComplete(0, data, size);
  return 0;
}
