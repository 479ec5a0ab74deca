// Pow in 512-bit registers, built with AVX-512F (see wide.h). Only intrinsics and SLEEF here,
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

}  // namespace

bool PowAvx512(const double* a, const double* b, bool bConstant, double* dst,
               std::size_t n) noexcept {
  return Run<Doubles>(a, b, bConstant, dst, n);
}

bool PowAvx512(const float* a, const float* b, bool bConstant, float* dst, std::size_t n) noexcept {
  return Run<Floats>(a, b, bConstant, dst, n);
}

}  // namespace Quarn::Math::Kernel::Wide
