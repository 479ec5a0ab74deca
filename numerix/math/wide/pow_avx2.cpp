// Pow in 256-bit registers, built with AVX2 and FMA (see wide.h). Only intrinsics and SLEEF here,
// everything else of internal linkage: no inline code that a file built for every processor could
// end up sharing.

#include "wide.h"

#include <immintrin.h>
#include <sleef.h>

namespace Quarn::Math::Kernel::Wide {

namespace {

struct Doubles {
  using T = double;
  using V = __m256d;
  static constexpr std::size_t kWidth = 4;
  static V Load(const T* p) noexcept { return _mm256_loadu_pd(p); }
  static void Store(T* p, V v) noexcept { _mm256_storeu_pd(p, v); }
  static V Set1(T x) noexcept { return _mm256_set1_pd(x); }
  using M = __m256d;  // a lane mask
  static V Pow(V x, V y) noexcept { return Sleef_powd4_u10avx2(x, y); }
  static M None() noexcept { return _mm256_setzero_pd(); }
  // Lanes where r is NaN and neither x nor y is.
  static M Domain(V x, V y, V r) noexcept {
    return _mm256_and_pd(_mm256_cmp_pd(r, r, _CMP_UNORD_Q), _mm256_cmp_pd(x, y, _CMP_ORD_Q));
  }
  static M Or(M a, M b) noexcept { return _mm256_or_pd(a, b); }
  static bool Any(M m) noexcept { return _mm256_movemask_pd(m) != 0; }
};

struct Floats {
  using T = float;
  using V = __m256;
  static constexpr std::size_t kWidth = 8;
  static V Load(const T* p) noexcept { return _mm256_loadu_ps(p); }
  static void Store(T* p, V v) noexcept { _mm256_storeu_ps(p, v); }
  static V Set1(T x) noexcept { return _mm256_set1_ps(x); }
  using M = __m256;
  static V Pow(V x, V y) noexcept { return Sleef_powf8_u10avx2(x, y); }
  static M None() noexcept { return _mm256_setzero_ps(); }
  static M Domain(V x, V y, V r) noexcept {
    return _mm256_and_ps(_mm256_cmp_ps(r, r, _CMP_UNORD_Q), _mm256_cmp_ps(x, y, _CMP_ORD_Q));
  }
  static M Or(M a, M b) noexcept { return _mm256_or_ps(a, b); }
  static bool Any(M m) noexcept { return _mm256_movemask_ps(m) != 0; }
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

bool PowAvx2(const double* a, const double* b, bool bConstant, double* dst,
             std::size_t n) noexcept {
  return Run<Doubles>(a, b, bConstant, dst, n);
}

bool PowAvx2(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept {
  return Run<Floats>(a, b, bConstant, dst, n);
}

}  // namespace Quarn::Math::Kernel::Wide
