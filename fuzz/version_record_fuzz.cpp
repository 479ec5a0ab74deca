// Fuzz target: a file that claims to be one of our binaries, read for its version record (ELF
// header, section headers, section names, then the record itself) without being loaded. An input
// that is no ELF file is taken as a bare record and put into one, so that most mutations of
// such inputs reach the record's own reader.
#include <quarn/version_info.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "elf_image.h"

namespace {

volatile std::size_t sink;

// One in-memory file for the whole run, rewritten for every input: no disk traffic.
int File() {
  static const int fd = [] {
    const int created = memfd_create("version_record", MFD_CLOEXEC);
    if (created < 0) std::abort();
    return created;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kmx::fuzz::Bytes file(data, data + size);
  if (size < 4 || std::memcmp(data,
                              "\x7F"
                              "ELF",
                              4) != 0)
    file = kmx::fuzz::Elf(true, false, file);
  const int fd = File();
  if (ftruncate(fd, 0) != 0 ||
      pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) {
    std::abort();
  }
  const std::wstring path = L"/proc/self/fd/" + std::to_wstring(fd);

  Quarn::FileVersion version;
  if (version.OpenFile(path)) {
    sink = sink + version.GetCompanyName().size() + version.GetComments().size() +
           version.GetFileVersion()[0] + version.GetFileType();
    sink = sink + (version.GetFileDate().is_special() ? 0 : 1);
  }
  if (version.OpenDllVersion(path)) sink = sink + version.GetProductVersionText().size();
  return 0;
}
