// Pow in 512-bit registers, built with AVX-512F (see wide.h). Only intrinsics and SLEEF here,
// everything else of internal linkage: no inline code that a file built for every processor could
// end up sharing.

#include "wide.h"

#include <immintrin.h>
#include <sleef.h>

namespace Quarn::Math::Kernel::Wide {

namespace {

struct Doubles {
  using T = double;
  using V = __m512d;
  static constexpr std::size_t kWidth = 8;
  static V Load(const T* p) noexcept { return _mm512_loadu_pd(p); }
  static void Store(T* p, V v) noexcept { _mm512_storeu_pd(p, v); }
  static V Set1(T x) noexcept { return _mm512_set1_pd(x); }
  using M = unsigned;  // a lane mask
  static V Pow(V x, V y) noexcept { return Sleef_powd8_u10avx512f(x, y); }
  static M None() noexcept { return 0; }
  // Lanes where r is NaN and neither x nor y is.
  static M Domain(V x, V y, V r) noexcept {
    return _mm512_cmp_pd_mask(r, r, _CMP_UNORD_Q) & _mm512_cmp_pd_mask(x, y, _CMP_ORD_Q);
  }
  static M Or(M a, M b) noexcept { return a | b; }
  static bool Any(M m) noexcept { return m != 0; }
};

struct Floats {
  using T = float;
  using V = __m512;
  static constexpr std::size_t kWidth = 16;
  static V Load(const T* p) noexcept { return _mm512_loadu_ps(p); }
  static void Store(T* p, V v) noexcept { _mm512_storeu_ps(p, v); }
  static V Set1(T x) noexcept { return _mm512_set1_ps(x); }
  using M = unsigned;
  static V Pow(V x, V y) noexcept { return Sleef_powf16_u10avx512f(x, y); }
  static M None() noexcept { return 0; }
  static M Domain(V x, V y, V r) noexcept {
    return _mm512_cmp_ps_mask(r, r, _CMP_UNORD_Q) & _mm512_cmp_ps_mask(x, y, _CMP_ORD_Q);
  }
  static M Or(M a, M b) noexcept { return a | b; }
  static bool Any(M m) noexcept { return m != 0; }
};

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

bool PowAvx512(const double* a, const double* b, bool bConstant, double* dst,
               std::size_t n) noexcept {
  return Run<Doubles>(a, b, bConstant, dst, n);
}

bool PowAvx512(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept {
  return Run<Floats>(a, b, bConstant, dst, n);
}

}  // namespace Quarn::Math::Kernel::Wide
