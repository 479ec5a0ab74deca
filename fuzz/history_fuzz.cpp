// Fuzz target: the connection history file, which users may edit by hand; what is read from it
// must read back the same after the program rewrites the file.
#include "core/history.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int File() {
  static const int fd = [] {
    const int created = memfd_create("history", MFD_CLOEXEC);
    if (created < 0) std::abort();
    return created;
  }();
  return fd;
}

// The rewritten file lives in a folder of this process's own.
const std::filesystem::path& Rewritten() {
  static const std::filesystem::path file = [] {
    std::string folder =
        (std::filesystem::temp_directory_path() / "kmx-fuzz-history-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    // Kept apart from the path above, which is destroyed before exit handlers registered
    // during its own initialization run.
    static const std::string* const made = new std::string(folder);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*made, ec);
    });
    return std::filesystem::path(folder) / "History.txt";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const int fd = File();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  kmx::app::HistoryList list;
  if (!kmx::app::ReadHistory("/proc/self/fd/" + std::to_string(fd), list)) std::abort();
  if (list.empty()) return 0;

  // What the program keeps is what it wrote: a reconnection to the first entry rewrites the file
  // in the same order, and reading it again gives the same list.
  if (!kmx::app::WriteHistory(Rewritten(), list.front(), list)) std::abort();
  kmx::app::HistoryList again;
  if (!kmx::app::ReadHistory(Rewritten(), again)) std::abort();
  kmx::app::HistoryList expected{list.front()};
  for (const auto& e : list) {
    if (!(e == list.front())) expected.push_back(e);
  }
  if (again != expected) std::abort();
  return 0;
}
