// The loop of the wide powers, over a register kind R of the including file (R::T, V, M, kWidth,
// Load, Store, Set1, Pow, None, Domain, Or, Any). Included only by files built for one instruction
// set: R is local to each, so every instantiation is that file's own and none can be shared with
// code built for another processor.
#pragma once

#include <cstddef>

namespace Quarn::Math::Kernel::Wide {
namespace {

// A register at a time; the last elements go through a register padded with 1.
template <class R>
bool Run(const typename R::T* a, const typename R::T* b, bool bConstant, typename R::T* dst,
         std::size_t n) noexcept {
  using T = typename R::T;
  using V = typename R::V;
  const V constant = R::Set1(b[0]);
  typename R::M domain = R::None();
  std::size_t i = 0;
  for (; i + R::kWidth <= n; i += R::kWidth) {
    const V x = R::Load(a + i);
    const V y = bConstant ? constant : R::Load(b + i);
    const V r = R::Pow(x, y);
    domain = R::Or(domain, R::Domain(x, y, r));
    R::Store(dst + i, r);
  }
  if (i < n) {
    T pa[R::kWidth];
    T pb[R::kWidth];
    for (std::size_t k = 0; k < R::kWidth; ++k) {
      pa[k] = i + k < n ? a[i + k] : T(1);
      pb[k] = i + k < n ? (bConstant ? b[0] : b[i + k]) : T(1);
    }
    const V x = R::Load(pa);
    const V y = R::Load(pb);
    const V r = R::Pow(x, y);
    domain = R::Or(domain, R::Domain(x, y, r));
    R::Store(pa, r);
    for (std::size_t k = 0; i + k < n; ++k) dst[i + k] = pa[k];
  }
  return R::Any(domain);
}

}  // namespace
}  // namespace Quarn::Math::Kernel::Wide
