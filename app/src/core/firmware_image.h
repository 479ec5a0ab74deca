// Firmware image files: a 64-byte header (magic "QNRB", byte sum of the payload, total length)
// before the payload, and the whole update as a function of the link and the file. The byte sum
// catches a damaged file; it proves nothing about where the image came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/message.h"

namespace kmx::app {

class SensorLink;

inline constexpr std::size_t kFirmwareHeaderSize = 64;
// Larger files are refused before they are read: the length field has 32 bits.
inline constexpr uint64_t kFirmwareMaxFileSize = uint64_t{1} << 32;

// The checked file's bytes, or the message of the first check that failed.
struct FirmwareImage {
  std::vector<uint8_t> bytes;  // header and payload
  std::optional<UserMessage> error;
  const uint8_t* payload() const { return bytes.data() + kFirmwareHeaderSize; }
  std::size_t payloadSize() const { return bytes.size() - kFirmwareHeaderSize; }
};

// Checks of a whole file held in memory: magic, then length, then byte sum.
std::optional<UserMessage> CheckFirmwareBytes(const std::vector<uint8_t>& bytes);
// Reads and checks a file. A file that cannot be opened, is shorter than the header or longer
// than 4 GiB, or cannot be held in memory is "Can not open file!".
FirmwareImage ReadFirmwareImage(const std::filesystem::path& file);

// The outcome of an update: result 1 success, 8 failure; the link's code when the transfer
// failed (0 after a file error); the file error's message, if any.
struct FirmwareUpdateOutcome {
  int result = 8;
  int transferCode = 0;
  std::optional<UserMessage> fileError;
};
FirmwareUpdateOutcome RunFirmwareUpdate(SensorLink& link, int handle,
                                        const std::filesystem::path& file);

}  // namespace kmx::app
