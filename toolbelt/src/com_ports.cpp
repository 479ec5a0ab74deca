// Listing COM ports over the program's shared COM number resolver.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <kmx/comport.h>

#include <string>

#include "quarn/system_utils.h"

namespace Quarn {
namespace {

// Whether the device can be had for reading and writing right now. A port another program holds
// is refused at open (exclusive mode) or at the lock (the advisory lock serial programs take).
bool CanOpenExclusively(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);  // also drops the lock
  return free;
}

std::wstring ComName(int number) {
  return L"COM" + std::to_wstring(number);
}

}  // namespace

void EnumComPorts(std::vector<std::wstring>& ports, unsigned maxPort, int method) {
  if (method < 0 || method > 2) return;
  for (const auto& entry : kmx::comport::List()) {
    if (method != 2 && static_cast<unsigned>(entry.number) > maxPort) continue;
    if (method == 1 && !CanOpenExclusively(entry.device)) continue;
    ports.push_back(ComName(entry.number));
  }
}

}  // namespace Quarn
