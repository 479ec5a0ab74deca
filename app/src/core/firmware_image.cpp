/*
 * Loads a firmware file whole into memory and checks its header against the bytes. It then sends
 * the payload after the 64-byte header to the sensor through the link, turning each failure into a
 * message or a transfer code.
 */
#include "core/firmware_image.h"

#include <kmxlink/kmxlink.h>

#include <cstring>
#include <fstream>
#include <new>
#include <numeric>

#include "core/sensor_link.h"

namespace kmx::app {
namespace {

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

UserMessage FileError(const char* text) {
  return {QString::fromLatin1(text), MessageIcon::Error};
}

}  // namespace

std::optional<UserMessage> CheckFirmwareBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kFirmwareHeaderSize) return FileError("Can not open file!");
  if (std::memcmp(bytes.data(), "QNRB", 4) != 0) return FileError("Firmware ID error!");
  // The 32-bit length at offset 20 must equal the whole file size, header included; widening both
  // sides keeps the comparison exact.
  if (uint64_t{LittleEndian32(bytes.data() + 20)} != static_cast<uint64_t>(bytes.size())) {
    return FileError("Firmware Length error!");
  }
  // The payload's bytes are summed in 32 bits, wrapping on overflow, and the sum is compared with
  // the field at offset 16.
  const uint32_t sum = std::accumulate(bytes.begin() + kFirmwareHeaderSize, bytes.end(),
                                       uint32_t{0}, [](uint32_t s, uint8_t b) { return s + b; });
  if (sum != LittleEndian32(bytes.data() + 16)) return FileError("Bit check error!");
  return std::nullopt;
}

FirmwareImage ReadFirmwareImage(const std::filesystem::path& file) {
  FirmwareImage image;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // A failed size query, a file that cannot be opened and a size outside the range from the header
  // size to 4 GiB all give the same message.
  if (ec || !in || size < kFirmwareHeaderSize || size > kFirmwareMaxFileSize) {
    image.error = FileError("Can not open file!");
    return image;
  }
  try {
    image.bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    image.error = FileError("Can not open file!");
    return image;
  }
  if (!in.read(reinterpret_cast<char*>(image.bytes.data()), static_cast<std::streamsize>(size))) {
    image.bytes.clear();
    image.error = FileError("Can not open file!");
    return image;
  }
  image.error = CheckFirmwareBytes(image.bytes);
  // Swapping with an empty vector releases the memory of a rejected file, not only its contents.
  if (image.error) std::vector<uint8_t>().swap(image.bytes);
  return image;
}

FirmwareUpdateOutcome RunFirmwareUpdate(SensorLink& link, int handle,
                                        const std::filesystem::path& file) {
  FirmwareUpdateOutcome outcome;
  FirmwareImage image = ReadFirmwareImage(file);
  if (image.error) {
    outcome.fileError = image.error;
    return outcome;
  }
  const int rc =
      link.FirmwareUpdate(handle, static_cast<unsigned>(image.payloadSize()), image.payload());
  // The counters are reset after success and failure alike.
  link.ResetProgress(handle);
  if (rc == KMX_OK) {
    outcome.result = 1;
  } else {
    outcome.transferCode = rc;
  }
  return outcome;
}

}  // namespace kmx::app
