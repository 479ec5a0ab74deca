#pragma once
// Kernels of the signal generators: arithmetic progressions and tones.
//
// Tones: sample n of a real tone is m cos(2 pi f n + p), of a complex tone m exp(j (2 pi f n + p)).
// Each sample is computed directly, not by a recurrence, so that long tones do not drift: the
// cycle count f n is reduced to its fraction (f n is exact enough below 2^32 samples) and the
// angle 2 pi frac + p goes to SLEEF's 1-ulp cosine (sine and cosine for complex tones).
// Parameter limits (the ones the library's callers know from the tone generators they replaced):
//   magnitude > 0 (kStsToneMagnErr), 0 <= f < 0.5 for real tones and 0 <= f < 1 for complex tones
//   (kStsToneFreqErr: a real tone at or above half the sampling rate aliases), 0 <= p < 2 pi with
//   2 pi = 6.283185307179586 (kStsTonePhaseErr). NaN fails every check.
// The phase after a tone of len samples is p + 2 pi frac(f len) reduced into [0, 2 pi): the phase
// of the sample that would follow, so that consecutive calls continue one signal.

#include "kernel.h"

#include <sleef.h>

#include <cmath>
#include <complex>

namespace Quarn::Math::Kernel {

inline constexpr double kTwoPi = 6.283185307179586;

// dst[i] = offset + slope x i, computed in double and rounded once to T (half: through float,
// then cut toward zero like every half result of the library).
template <class T>
int Slope(T* dst, std::size_t len, double offset, double slope) noexcept {
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  // The index goes through int so that its conversion vectorises; blocks keep it in range.
  constexpr std::size_t kBlock = std::size_t(1) << 30;
  for (std::size_t start = 0; start < len; start += kBlock) {
    const std::size_t n = len - start < kBlock ? len - start : kBlock;
    const double base = static_cast<double>(start);
    T* NUMERIX_RESTRICT d = dst + start;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = offset + slope * (base + static_cast<double>(static_cast<int>(i)));
      if constexpr (std::is_same_v<T, half_float::half>)
        d[i] = half_float::half(static_cast<float>(v));
      else
        d[i] = static_cast<T>(v);
    }
  }
  return kStsNoErr;
}

// The parameter checks of a tone; complexTone allows relative frequencies up to 1.
constexpr int CheckTone(double magnitude, double relFreq, double phase, bool complexTone) noexcept {
  if (!(magnitude > 0.0)) return kStsToneMagnErr;
  if (!(relFreq >= 0.0 && relFreq < (complexTone ? 1.0 : 0.5))) return kStsToneFreqErr;
  if (!(phase >= 0.0 && phase < kTwoPi)) return kStsTonePhaseErr;
  return kStsNoErr;
}

// The phase of sample len, in [0, 2 pi).
inline double TonePhaseAfter(double relFreq, double phase, std::size_t len) noexcept {
  const double cycles = relFreq * static_cast<double>(len);
  const double next = std::fmod(phase + kTwoPi * (cycles - std::floor(cycles)), kTwoPi);
  return next >= 0.0 ? next : 0.0;
}

namespace Detail {

// The angles 2 pi frac(f n) + p of samples n and n + 1 (n as a pair of doubles).
inline __m128d ToneAngles(__m128d n, __m128d f, __m128d p) noexcept {
  const __m128d shift = _mm_set1_pd(0x1p52);  // adding and removing 2^52 rounds to an integer
  const __m128d t = _mm_mul_pd(f, n);
  const __m128d whole = _mm_sub_pd(_mm_add_pd(t, shift), shift);
  return _mm_add_pd(_mm_mul_pd(_mm_set1_pd(kTwoPi), _mm_sub_pd(t, whole)), p);
}

}  // namespace Detail

// Real tone into dst; phase is read and replaced by the phase after the last sample.
inline int Tone(double* dst, std::size_t len, double magnitude, double relFreq,
                double& phase) noexcept {
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  if (const int st = CheckTone(magnitude, relFreq, phase, false); st != kStsNoErr) return st;
  const __m128d f = _mm_set1_pd(relFreq);
  const __m128d p = _mm_set1_pd(phase);
  const __m128d m = _mm_set1_pd(magnitude);
  const __m128d two = _mm_set1_pd(2.0);
  __m128d n = _mm_set_pd(1.0, 0.0);
  std::size_t i = 0;
  for (; i + 2 <= len; i += 2) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(m, Sleef_cosd2_u10(Detail::ToneAngles(n, f, p))));
    n = _mm_add_pd(n, two);
  }
  if (i < len) dst[i] = _mm_cvtsd_f64(_mm_mul_pd(m, Sleef_cosd2_u10(Detail::ToneAngles(n, f, p))));
  phase = TonePhaseAfter(relFreq, phase, len);
  return kStsNoErr;
}

// Complex tone into dst.
inline int Tone(std::complex<double>* dst, std::size_t len, double magnitude, double relFreq,
                double& phase) noexcept {
  if (const int st = CheckArgs(len, dst); st != kStsNoErr) return st;
  if (const int st = CheckTone(magnitude, relFreq, phase, true); st != kStsNoErr) return st;
  const __m128d f = _mm_set1_pd(relFreq);
  const __m128d p = _mm_set1_pd(phase);
  const __m128d m = _mm_set1_pd(magnitude);
  const __m128d two = _mm_set1_pd(2.0);
  double* d = Reals(dst);
  __m128d n = _mm_set_pd(1.0, 0.0);
  std::size_t i = 0;
  for (; i + 2 <= len; i += 2) {
    const Sleef___m128d_2 sc =
        Sleef_sincosd2_u10(Detail::ToneAngles(n, f, p));  // x: sines, y: cosines
    const __m128d s = _mm_mul_pd(m, sc.x);
    const __m128d c = _mm_mul_pd(m, sc.y);
    _mm_storeu_pd(d + 2 * i, _mm_unpacklo_pd(c, s));
    _mm_storeu_pd(d + 2 * i + 2, _mm_unpackhi_pd(c, s));
    n = _mm_add_pd(n, two);
  }
  if (i < len) {
    const Sleef___m128d_2 sc = Sleef_sincosd2_u10(Detail::ToneAngles(n, f, p));
    _mm_storeu_pd(d + 2 * i, _mm_mul_pd(m, _mm_unpacklo_pd(sc.y, sc.x)));
  }
  phase = TonePhaseAfter(relFreq, phase, len);
  return kStsNoErr;
}

}  // namespace Quarn::Math::Kernel
