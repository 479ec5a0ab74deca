// Settings and identification writes: RS-485 registers, FFT type and identification objects.
#include <kmxlink/kmxlink.h>

#include <cstring>

#include "context.h"
#include "exchange.h"
#include "modbus.h"

using namespace kmx::link;

namespace {

// Writes answer within this time whatever the baud rate; they are not repeated.
constexpr int kWriteReplyTimeoutMs = 3000;

// Holding registers 0..4 and the record fields a successful write of them updates.
constexpr uint16_t kRs485Registers = 5;

int32_t* RecordFieldOfRegister(KmxSensorRecord& record, uint32_t address) {
  switch (address) {
    case 0:
      return &record.baudCode;
    case 1:
      return &record.dataBits;
    case 2:
      return &record.parity;
    case 3:
      return &record.stopBits;
    case 4:
      return &record.serverId;
    default:
      return nullptr;
  }
}

// One request followed by its reply with the writes' timeout, no second attempt.
int WriteOnce(UartCmdPkt& port, int function, uint32_t value, uint32_t count, const void* data) {
  int rc = port.BuildAndSend(function, value, count, data, 0);
  if (rc == KMX_OK) rc = port.Receive(function, kWriteReplyTimeoutMs);
  return rc;
}

}  // namespace

extern "C" {

int kmxReadRS485Info(int handle, KmxRs485Info* info) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    SyncPortSettings(context.port, record);
    RegisterReply reply;
    const int rc =
        ReadRegisters(context.port, kReadHoldingRegisters, 0x0000, kRs485Registers, reply, 2);
    if (rc == KMX_OK) {
      info->baudCode = reply.registers[0];
      info->dataBits = reply.registers[1];
      info->parity = reply.registers[2];
      info->stopBits = reply.registers[3];
      info->serverId = reply.registers[4];
    }
    context.port.ClosePort();
    return rc;
  });
}

int kmxWriteRS485Info(int handle, int startAddress, int count, const KmxRs485Info* values) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    SyncPortSettings(context.port, record);
    const auto start = static_cast<uint32_t>(startAddress);
    const auto n = static_cast<uint32_t>(count);
    const int rc = WriteOnce(context.port, kWriteMultipleRegisters, start, n, values);
    if (rc == KMX_OK) {
      // The record follows the sensor register by register, so that the next operation already
      // talks to it with its new settings; registers outside 0..4 change nothing here.
      const auto* written = reinterpret_cast<const uint8_t*>(values);
      for (uint32_t i = 0; i < n; ++i) {
        if (int32_t* field = RecordFieldOfRegister(record, (start + i) & 0xFFFF)) {
          uint16_t value;
          std::memcpy(&value, written + 2 * i, sizeof value);
          *field = value;
        }
      }
    }
    context.port.ClosePort();
    return rc;
  });
}

int kmxReadFFTTypeInfo(int handle, int16_t* fftType) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    SyncPortSettings(context.port, record);
    RegisterReply reply;
    const int rc =
        ReadRegisters(context.port, kReadHoldingRegisters, kFftTypeRegister, 1, reply, 2);
    if (rc == KMX_OK) {
      *fftType = static_cast<int16_t>(reply.registers[0]);
      record.fftType = reply.registers[0];
    }
    context.port.ClosePort();
    return rc;
  });
}

int kmxWriteFFTTypeInfo(int handle, int fftType) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    SyncPortSettings(context.port, record);
    const auto value = static_cast<uint16_t>(fftType & 0xFFFF);
    const int rc = WriteOnce(context.port, kWriteSingleRegister, kFftTypeRegister, value, nullptr);
    if (rc == KMX_OK) record.fftType = value;
    context.port.ClosePort();
    return rc;
  });
}

int kmxWriteSystemInfo(int handle, int idAndLength, const uint8_t* data) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    SyncPortSettings(context.port, record);
    const auto value = static_cast<uint32_t>(idAndLength) & 0xFFFF;
    return WriteOnce(context.port, kWriteIdObject, value, 0, data);
  });
}

}  // extern "C"
