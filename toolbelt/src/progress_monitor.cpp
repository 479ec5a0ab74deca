#include <algorithm>
#include <cstdint>

#include "quarn/system_utils.h"

namespace Quarn {

int ProgressMonitor::GetProgress() const {
  return progress_;
}

void ProgressMonitor::Reset() {
  progress_ = 0;
}

void ProgressMonitor::SetProgress(int value) {
  progress_ = std::clamp(value, 0, 100);
}

int ProgressMonitor::operator()(int value) {
  SetProgress(value);
  return progress_;
}

int ProgressMonitor::operator()(unsigned done, unsigned total) {
  // 64 bits: done * 100 wraps in 32 bits from done = 42949673 on.
  const std::uint64_t percent =
      total != 0 ? std::uint64_t{done} * 100 / total : std::uint64_t{done};
  progress_ = static_cast<int>(std::min<std::uint64_t>(percent, 100));
  return progress_;
}

}  // namespace Quarn
