// Fuzz target: firmware image files (a 64-byte header with magic, byte sum and total length
// before the payload), checked in memory and read from a file.
#include "core/firmware_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int File() {
  static const int fd = [] {
    const int created = memfd_create("firmware", MFD_CLOEXEC);
    if (created < 0) std::abort();
    return created;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const auto inMemory = kmx::app::CheckFirmwareBytes(bytes);

  const int fd = File();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  const kmx::app::FirmwareImage image =
      kmx::app::ReadFirmwareImage("/proc/self/fd/" + std::to_string(fd));
  // The file and the bytes in memory must get the same verdict, and an accepted image holds the
  // whole file with a payload after its header.
  if (inMemory.has_value() != image.error.has_value()) std::abort();
  if (!image.error) {
    if (image.bytes != bytes || image.payloadSize() + kmx::app::kFirmwareHeaderSize != size)
      std::abort();
  } else if (!image.bytes.empty()) {
    std::abort();
  }
  return 0;
}
