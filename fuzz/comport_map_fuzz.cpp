// Fuzz target: the user's serial-port map file ("COM<n>=<device>" lines, written by hand), read
// to resolve port numbers and to list the ports.
#include <kmx/comport.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

volatile std::size_t sink;

int File() {
  static const int fd = [] {
    const int created = memfd_create("comports", MFD_CLOEXEC);
    if (created < 0) std::abort();
    return created;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const int fd = File();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  // No devices to discover, so that nothing is numbered and written back to the file.
  kmx::comport::Roots roots;
  roots.mapFile = "/proc/self/fd/" + std::to_string(fd);
  roots.byIdDir = roots.sysTtyDir = roots.devDir = "/nonexistent-kmx-fuzz";
  for (const int number : {1, 2, 3, 9, 10, 9999, 10000}) {
    sink = sink + kmx::comport::DevicePath(roots, number).size();
  }
  sink = sink + kmx::comport::List(roots).size();
  return 0;
}
