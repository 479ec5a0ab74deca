// Which wide registers the processor offers.

#include "wide.h"

namespace Quarn::Math::Kernel::Wide {

Registers Widest() noexcept {
  // GCC's checks also ask the operating system whether it saves the registers' state.
  static const Registers widest = [] {
    if (__builtin_cpu_supports("avx512f")) return Registers::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Registers::Avx2;
    return Registers::Sse2;
  }();
  return widest;
}

}  // namespace Quarn::Math::Kernel::Wide
