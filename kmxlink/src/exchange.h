#pragma once
// Exchanges and decodings shared by the operations that talk to a sensor: register reads that
// insist on the registers asked for, identification reads and their texts, the firmware-version
// text and the sampling-parameter block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "context.h"
#include "modbus.h"

namespace kmx::link {

// Holding registers of the sampling-parameter block.
inline constexpr uint16_t kStatusRegister = 0x0200;  // acquisition status and trigger
inline constexpr uint16_t kParameterCount = 4;       // 0x0200..0x0203
inline constexpr uint16_t kFftTypeRegister = 0x0203;

// Register 0x0201 codes (1e-4 Hz) and register 0x0202 codes (1e-8 s) that a sensor may report;
// any other code stands for the default.
inline constexpr uint16_t DeltaFrequencyCodes[] = {8053, 8065, 8077, 8089, 8102, 8114, 8126, 8138,
                                                   8150, 8163, 8175, 8187, 8199, 8211, 8224};
inline constexpr uint16_t DeltaTimeCodes[] = {7579, 7568, 7557, 7545, 7534, 7522, 7511, 7500,
                                              7489, 7477, 7466, 7455, 7444, 7433, 7422};

// The three characters every model name of the family begins with (letter case aside).
inline constexpr char kProductFamilyPrefix[] = "KMX";

// Read-device-id codes and first objects of the two identification reads.
inline constexpr int kBasicIdentification = 1 * 256 + 0;    // code 1 from object 0
inline constexpr int kRegularIdentification = 2 * 256 + 3;  // code 2 from object 3

// One function-3 or -4 read with the default timeout, tried up to `attempts` times. A reply that
// carries fewer registers than asked for counts as a failed attempt (KMX_ERR_CRC when the last
// attempt fails that way): its values would not be where the caller looks for them.
int ReadRegisters(UartCmdPkt& port, int function, uint16_t start, uint16_t count,
                  RegisterReply& out, int attempts);

// One function-43 read (kBasicIdentification or kRegularIdentification) with the default
// timeout, tried up to `attempts` times.
int ReadIdentification(UartCmdPkt& port, int codeAndObject, DeviceIdReply& out, int attempts);

// The value bytes of the reply's object at index (0..2) as stored and compared: at most
// KMX_ID_TEXT_MAX bytes; empty when the object is absent.
std::span<const uint8_t> IdBytes(const DeviceIdReply& reply, std::size_t index);
// The same bytes read as a text: up to the first zero byte.
std::span<const uint8_t> IdText(const DeviceIdReply& reply, std::size_t index);

// Firmware-version text -> major, minor, patch of the record. Each '.' starts the next part;
// every other character c adds (c - '0') to ten times its part, digit or not; parts after the
// third are ignored. Counted modulo 2^32, so a long text wraps instead of overflowing.
void DecodeVersion(std::span<const uint8_t> text, KmxSensorRecord& record);

// Whether the model name begins with the family prefix, ignoring letter case.
bool HasFamilyPrefix(std::span<const uint8_t> modelName);

// The sampling-parameter block (registers 0x0200..0x0203) into the record: delta frequency and
// delta time from their codes (the defaults for unknown codes) and the FFT type. A reply whose
// byte count is not 8 leaves the record unchanged.
void DecodeParameters(const RegisterReply& reply, KmxSensorRecord& record);
// Delta frequency, delta time and FFT type back to their defaults.
void SetDefaultParameters(KmxSensorRecord& record);

// The sampling parameters after an identification: the whole block, or, when the block cannot
// be read, the status register alone with the defaults. KMX_OK or the error of the status read.
int ReadSamplingParameters(UartCmdPkt& port, KmxSensorRecord& record);
// The status register alone; on success the defaults. KMX_OK or the read's error.
int ReadStatusWithDefaults(UartCmdPkt& port, KmxSensorRecord& record);

}  // namespace kmx::link
