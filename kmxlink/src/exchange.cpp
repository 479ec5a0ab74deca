#include "exchange.h"

#include <kmxlink/kmxlink.h>

#include <algorithm>

namespace kmx::link {

namespace {

uint8_t AsciiLower(uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

template <std::size_t N>
bool IsListed(const uint16_t (&codes)[N], uint16_t code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

int ReadRegisters(UartCmdPkt& port, int function, uint16_t start, uint16_t count,
                  RegisterReply& out, int attempts) {
  int rc = KMX_ERR_TIMEOUT;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::span<const uint8_t> reply;
    rc = port.Transact(reply, function, start, count, nullptr, 0, 0);
    if (rc != KMX_OK) continue;
    out = ParseRegisterReply(reply);
    if (out.registerCount >= count) return KMX_OK;
    rc = KMX_ERR_CRC;
  }
  return rc;
}

int ReadIdentification(UartCmdPkt& port, int codeAndObject, DeviceIdReply& out, int attempts) {
  int rc = KMX_ERR_TIMEOUT;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::span<const uint8_t> reply;
    rc =
        port.Transact(reply, kReadDeviceId, static_cast<uint32_t>(codeAndObject), 0, nullptr, 0, 0);
    if (rc == KMX_OK) {
      out = ParseDeviceIdReply(reply);
      return KMX_OK;
    }
  }
  return rc;
}

std::span<const uint8_t> IdBytes(const DeviceIdReply& reply, std::size_t index) {
  if (index >= reply.objects.size()) return {};
  const auto& value = reply.objects[index].value;
  return {value.data(), std::min<std::size_t>(value.size(), KMX_ID_TEXT_MAX)};
}

std::span<const uint8_t> IdText(const DeviceIdReply& reply, std::size_t index) {
  const auto bytes = IdBytes(reply, index);
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes.first(static_cast<std::size_t>(end - bytes.begin()));
}

void DecodeVersion(std::span<const uint8_t> text, KmxSensorRecord& record) {
  uint32_t parts[3] = {0, 0, 0};
  std::size_t part = 0;
  for (const uint8_t c : text) {
    if (c == '.') {
      ++part;
    } else if (part < 3) {
      parts[part] = parts[part] * 10u + static_cast<uint32_t>(int{c} - '0');
    }
  }
  record.firmwareMajor = static_cast<int32_t>(parts[0]);
  record.firmwareMinor = static_cast<int32_t>(parts[1]);
  record.firmwarePatch = static_cast<int32_t>(parts[2]);
}

bool HasFamilyPrefix(std::span<const uint8_t> modelName) {
  constexpr std::size_t n = sizeof kProductFamilyPrefix - 1;
  if (modelName.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (AsciiLower(modelName[i]) != AsciiLower(static_cast<uint8_t>(kProductFamilyPrefix[i]))) {
      return false;
    }
  }
  return true;
}

void DecodeParameters(const RegisterReply& reply, KmxSensorRecord& record) {
  if (reply.byteCount != 2 * kParameterCount || reply.registerCount < kParameterCount) return;
  const uint16_t df = reply.registers[1];
  const uint16_t dt = reply.registers[2];
  record.deltaFrequency =
      IsListed(DeltaFrequencyCodes, df) ? static_cast<float>(df) * 1e-4f : DefaultDeltaFrequency;
  record.deltaTime =
      IsListed(DeltaTimeCodes, dt) ? static_cast<float>(dt) * 1e-8f : DefaultDeltaTime;
  record.fftType = reply.registers[3];
}

void SetDefaultParameters(KmxSensorRecord& record) {
  record.deltaFrequency = DefaultDeltaFrequency;
  record.deltaTime = DefaultDeltaTime;
  record.fftType = 0;
}

int ReadSamplingParameters(UartCmdPkt& port, KmxSensorRecord& record) {
  RegisterReply reply;
  if (ReadRegisters(port, kReadHoldingRegisters, kStatusRegister, kParameterCount, reply, 1) ==
      KMX_OK) {
    DecodeParameters(reply, record);
    return KMX_OK;
  }
  return ReadStatusWithDefaults(port, record);
}

int ReadStatusWithDefaults(UartCmdPkt& port, KmxSensorRecord& record) {
  RegisterReply reply;
  const int rc = ReadRegisters(port, kReadHoldingRegisters, kStatusRegister, 1, reply, 1);
  if (rc == KMX_OK) SetDefaultParameters(record);
  return rc;
}

}  // namespace kmx::link
