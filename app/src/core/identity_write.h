// The serial number and UUID that service mode writes: their format checks, the UUID's hyphens,
// a freshly generated UUID, and the report of the two writes.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/message.h"

namespace kmx::app {

class SensorLink;

inline constexpr int kSerialNumberObject = 0x108;  // object 1, 8 bytes
inline constexpr int kUuidObject = 0x424;          // object 4, 36 bytes

// Eight ASCII characters, the first a decimal digit. Anything else is "SN format error.".
bool SerialNumberValid(const QString& text);

// The UUID as it is written (36 characters with hyphens), or nothing for "UUID format error.":
// 36 characters that are 32 without their hyphens, or 32 characters that get hyphens at 8, 13,
// 18 and 23; ASCII only; the first character a digit, a hyphen or an upper-case letter.
std::optional<QString> UuidToWrite(const QString& text);

// A new random UUID in upper-case hexadecimal with hyphens.
QString GenerateUuidText();

// Writes both objects (the UUID also when the serial number failed) and says how it went.
UserMessage WriteSerialAndUuid(SensorLink& link, int handle, const QString& serial,
                               const QString& uuid);

}  // namespace kmx::app
