#pragma once
// Complex arrays taken apart, put together, and their per-element magnitude, phase and power.
//
// Pointer forms: a length of 0 returns at once without looking at the pointers; a null pointer
// throws std::invalid_argument with the text that names the function's pointers ("The src or dst
// pointer is null", "The srcRe or srcIm or dst pointer is null", ...). A destination may be a
// source of the same element type (the operation then works in place), except for the two-array
// ConjFlip, which refuses it ("The src and dst are the same pointer"); partly overlapping arrays
// are not supported.
// Vector forms resize every destination to the source's size and end in the pointer form; two
// sources must have the same size ("The srcRe and srcIm are not same size", for PolarToCart
// "The srcMagn and srcPhas are not same size"), checked before anything is resized.
// Phases are in radians in [-pi, pi] (the angle of (re, im) from the positive real axis).
// No function keeps state or allocates; any may run on several threads on distinct destinations.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// ---- Conj: dst[i] = conj(src[i])
// ------------------------------------------------------------------

NUMERIX_EXPORT void Conj(const std::complex<float>* src, std::complex<float>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Conj(const std::complex<double>* src, std::complex<double>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Conj(std::complex<float>* srcDst, unsigned int len);
NUMERIX_EXPORT void Conj(std::complex<double>* srcDst, unsigned int len);
NUMERIX_EXPORT void Conj(const std::vector<std::complex<float>>& src,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Conj(const std::vector<std::complex<double>>& src,
                         std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Conj(std::vector<std::complex<float>>& srcDst);
NUMERIX_EXPORT void Conj(std::vector<std::complex<double>>& srcDst);

// ---- ConjFlip: dst[i] = conj(src[len - 1 - i])
// ------------------------------------------------------

// src == dst throws "The src and dst are the same pointer" (also for the same non-empty vector).
NUMERIX_EXPORT void ConjFlip(const std::complex<float>* src, std::complex<float>* dst,
                             unsigned int len);
NUMERIX_EXPORT void ConjFlip(const std::complex<double>* src, std::complex<double>* dst,
                             unsigned int len);
NUMERIX_EXPORT void ConjFlip(const std::vector<std::complex<float>>& src,
                             std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void ConjFlip(const std::vector<std::complex<double>>& src,
                             std::vector<std::complex<double>>& dst);
// In place: the array becomes its conjugated reverse (an odd length's middle element is only
// conjugated).
NUMERIX_EXPORT void ConjFlip(std::complex<float>* srcDst, unsigned int len);
NUMERIX_EXPORT void ConjFlip(std::complex<double>* srcDst, unsigned int len);
NUMERIX_EXPORT void ConjFlip(std::vector<std::complex<float>>& srcDst);
NUMERIX_EXPORT void ConjFlip(std::vector<std::complex<double>>& srcDst);

// ---- Real, Imag, CplxToReal: the parts
// ----------------------------------------------------------------

NUMERIX_EXPORT void Real(const std::complex<float>* src, float* dstRe, unsigned int len);
NUMERIX_EXPORT void Real(const std::complex<double>* src, double* dstRe, unsigned int len);
NUMERIX_EXPORT void Real(const std::vector<std::complex<float>>& src, std::vector<float>& dstRe);
NUMERIX_EXPORT void Real(const std::vector<std::complex<double>>& src, std::vector<double>& dstRe);

NUMERIX_EXPORT void Imag(const std::complex<float>* src, float* dstIm, unsigned int len);
NUMERIX_EXPORT void Imag(const std::complex<double>* src, double* dstIm, unsigned int len);
NUMERIX_EXPORT void Imag(const std::vector<std::complex<float>>& src, std::vector<float>& dstIm);
NUMERIX_EXPORT void Imag(const std::vector<std::complex<double>>& src, std::vector<double>& dstIm);

NUMERIX_EXPORT void CplxToReal(const std::complex<float>* src, float* dstRe, float* dstIm,
                               unsigned int len);
NUMERIX_EXPORT void CplxToReal(const std::complex<double>* src, double* dstRe, double* dstIm,
                               unsigned int len);
NUMERIX_EXPORT void CplxToReal(const std::vector<std::complex<float>>& src,
                               std::vector<float>& dstRe, std::vector<float>& dstIm);
NUMERIX_EXPORT void CplxToReal(const std::vector<std::complex<double>>& src,
                               std::vector<double>& dstRe, std::vector<double>& dstIm);

// ---- RealToCplx: dst[i] = (srcRe[i], srcIm[i]), or (srcRe[i], 0) without srcIm
// ---------------------

// Half-precision data is copied as bit patterns; without srcIm the imaginary halves are all-zero
// bits (+0).
NUMERIX_EXPORT void RealToCplx(const float* srcRe, const float* srcIm, std::complex<float>* dst,
                               unsigned int len);
NUMERIX_EXPORT void RealToCplx(const double* srcRe, const double* srcIm, std::complex<double>* dst,
                               unsigned int len);
NUMERIX_EXPORT void RealToCplx(const half_float::half* srcRe, const half_float::half* srcIm,
                               std::complex<half_float::half>* dst, unsigned int len);
NUMERIX_EXPORT void RealToCplx(const float* srcRe, std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void RealToCplx(const double* srcRe, std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void RealToCplx(const half_float::half* srcRe, std::complex<half_float::half>* dst,
                               unsigned int len);

NUMERIX_EXPORT void RealToCplx(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
                               std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void RealToCplx(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                               std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void RealToCplx(const std::vector<half_float::half>& srcRe,
                               const std::vector<half_float::half>& srcIm,
                               std::vector<std::complex<half_float::half>>& dst);
NUMERIX_EXPORT void RealToCplx(const std::vector<float>& srcRe,
                               std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void RealToCplx(const std::vector<double>& srcRe,
                               std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void RealToCplx(const std::vector<half_float::half>& srcRe,
                               std::vector<std::complex<half_float::half>>& dst);

// ---- Magnitude: sqrt(re^2 + im^2), without overflow or underflow on the way
// ------------------------

NUMERIX_EXPORT void Magnitude(const float* srcRe, const float* srcIm, float* dst, unsigned int len);
NUMERIX_EXPORT void Magnitude(const double* srcRe, const double* srcIm, double* dst,
                              unsigned int len);
NUMERIX_EXPORT void Magnitude(const std::complex<float>* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Magnitude(const std::complex<double>* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Magnitude(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
                              std::vector<float>& dst);
NUMERIX_EXPORT void Magnitude(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                              std::vector<double>& dst);
NUMERIX_EXPORT void Magnitude(const std::vector<std::complex<float>>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Magnitude(const std::vector<std::complex<double>>& src,
                              std::vector<double>& dst);

// ---- Phase: the angle of (re, im)
// -------------------------------------------------------------------

NUMERIX_EXPORT void Phase(const float* srcRe, const float* srcIm, float* dst, unsigned int len);
NUMERIX_EXPORT void Phase(const double* srcRe, const double* srcIm, double* dst, unsigned int len);
NUMERIX_EXPORT void Phase(const std::complex<float>* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Phase(const std::complex<double>* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Phase(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
                          std::vector<float>& dst);
NUMERIX_EXPORT void Phase(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                          std::vector<double>& dst);
NUMERIX_EXPORT void Phase(const std::vector<std::complex<float>>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Phase(const std::vector<std::complex<double>>& src, std::vector<double>& dst);

// ---- Power: re^2 + im^2; into a complex destination (re^2 + im^2, 0)
// --------------------------------

NUMERIX_EXPORT void Power(const float* srcRe, const float* srcIm, float* dst, unsigned int len);
NUMERIX_EXPORT void Power(const double* srcRe, const double* srcIm, double* dst, unsigned int len);
NUMERIX_EXPORT void Power(const std::complex<float>* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Power(const std::complex<double>* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Power(const std::complex<float>* src, std::complex<float>* dst,
                          unsigned int len);
NUMERIX_EXPORT void Power(const std::complex<double>* src, std::complex<double>* dst,
                          unsigned int len);
NUMERIX_EXPORT void Power(const std::vector<float>& srcRe, const std::vector<float>& srcIm,
                          std::vector<float>& dst);
NUMERIX_EXPORT void Power(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                          std::vector<double>& dst);
NUMERIX_EXPORT void Power(const std::vector<std::complex<float>>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Power(const std::vector<std::complex<double>>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Power(const std::vector<std::complex<float>>& src,
                          std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Power(const std::vector<std::complex<double>>& src,
                          std::vector<std::complex<double>>& dst);

// ---- CartToPolar, PolarToCart
// ------------------------------------------------------------------------

NUMERIX_EXPORT void CartToPolar(const double* srcRe, const double* srcIm, double* dstMagn,
                                double* dstPhase, unsigned int len);
NUMERIX_EXPORT void CartToPolar(const std::complex<double>* src, double* dstMagn, double* dstPhase,
                                unsigned int len);
NUMERIX_EXPORT void CartToPolar(const std::vector<double>& srcRe, const std::vector<double>& srcIm,
                                std::vector<double>& dstMagn, std::vector<double>& dstPhase);
NUMERIX_EXPORT void CartToPolar(const std::vector<std::complex<double>>& src,
                                std::vector<double>& dstMagn, std::vector<double>& dstPhase);

// dstRe = magn cos(phase), dstIm = magn sin(phase).
NUMERIX_EXPORT void PolarToCart(const double* srcMagn, const double* srcPhase, double* dstRe,
                                double* dstIm, unsigned int len);
NUMERIX_EXPORT void PolarToCart(const double* srcMagn, const double* srcPhase,
                                std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void PolarToCart(const std::vector<double>& srcMagn,
                                const std::vector<double>& srcPhase, std::vector<double>& dstRe,
                                std::vector<double>& dstIm);
NUMERIX_EXPORT void PolarToCart(const std::vector<double>& srcMagn,
                                const std::vector<double>& srcPhase,
                                std::vector<std::complex<double>>& dst);

}  // namespace Quarn::Math
