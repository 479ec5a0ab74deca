// Pow in 256-bit registers, built with AVX2 and FMA (see wide.h). Only intrinsics and SLEEF here,
// everything else of internal linkage: no inline code that a file built for every processor could
// end up sharing.

#include "wide.h"

#include <immintrin.h>
#include <sleef.h>

#include "lane_loop.h"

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

}  // namespace

bool PowAvx2(const double* a, const double* b, bool bConstant, double* dst,
             std::size_t n) noexcept {
  return Run<Doubles>(a, b, bConstant, dst, n);
}

bool PowAvx2(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept {
  return Run<Floats>(a, b, bConstant, dst, n);
}

}  // namespace Quarn::Math::Kernel::Wide
