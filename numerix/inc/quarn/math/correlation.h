#pragma once
// Correlation and convolution, unnormalised.
//
//   AutoCorr:  dst[n] = sum over i of src[i] * conj(src[i + n]),              n = 0 ... dstLen - 1
//   CrossCorr: dst[n] = sum over i of src1[i] * conj(src2[i + lowLag + n]),   n = 0 ... dstLen - 1
//   Convolve:  dst[n] = sum over k of src1[k] * src2[n - k],                  n = 0 ... len1 + len2
//   - 2
// Terms outside the arrays count as 0, so lags at or beyond srcLen of AutoCorr are 0, and so is
// every lag of CrossCorr outside -(len1 - 1) ... len2 - 1. For complex data the second operand (the
// shifted one) is conjugated; real data is not conjugated at all. Lag n of CrossCorr thus pairs
// src1[i] with src2[i + n]: a src2 that is src1 delayed by d samples peaks at lag d.
//
// Unlike the one-length functions of the library these take a length per array and refuse a
// length of 0 with std::invalid_argument (they do not return quietly). The pointer checks come
// first and apply whatever the lengths. The destination may be one of the sources.
//
// Computation: a sum of products in double precision (float data widened, rounded once at the end)
// for short operands; for long ones, when it is cheaper, the same sums through FFTW in double
// precision, whose error is of the order of 1e-16 times the sum of |products| per output.
// AutoCorr and CrossCorr keep one work buffer per thread, so repeated calls of one size allocate
// nothing; Convolve takes a fresh buffer on every call. All may run on several threads at once.

#include <numerix_export.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// ---- AutoCorr
// ------------------------------------------------------------------------------------

// Throws "The src or dst pointer is null", then "The src or dst size is equal 0".
NUMERIX_EXPORT void AutoCorr(const float* src, unsigned int srcLen, float* dst,
                             unsigned int dstLen);
NUMERIX_EXPORT void AutoCorr(const double* src, unsigned int srcLen, double* dst,
                             unsigned int dstLen);
NUMERIX_EXPORT void AutoCorr(const std::complex<float>* src, unsigned int srcLen,
                             std::complex<float>* dst, unsigned int dstLen);
NUMERIX_EXPORT void AutoCorr(const std::complex<double>* src, unsigned int srcLen,
                             std::complex<double>* dst, unsigned int dstLen);

// float and complex: an empty src or an empty dst throws "The src or dst size is equal 0";
// otherwise dst is resized to twice src's size and holds every lag (the upper half is 0).
NUMERIX_EXPORT void AutoCorr(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void AutoCorr(const std::vector<std::complex<float>>& src,
                             std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void AutoCorr(const std::vector<std::complex<double>>& src,
                             std::vector<std::complex<double>>& dst);
// double: an empty src throws "The src size is equal 0"; dst keeps its size, which is the number of
// lags (an empty dst fails in the pointer form).
NUMERIX_EXPORT void AutoCorr(const std::vector<double>& src, std::vector<double>& dst);

// ---- CrossCorr
// -----------------------------------------------------------------------------------

// Throws "The src1 or src2 or dst pointer is null", then "The src1 or src2 or dst size is equal 0".
NUMERIX_EXPORT void CrossCorr(const double* src1, unsigned int len1, const double* src2,
                              unsigned int len2, double* dst, unsigned int dstLen, int lowLag);
NUMERIX_EXPORT void CrossCorr(const std::complex<double>* src1, unsigned int len1,
                              const std::complex<double>* src2, unsigned int len2,
                              std::complex<double>* dst, unsigned int dstLen, int lowLag);

// An empty source throws "The src1 or src2 is empty"; dst keeps its size, the number of lags.
NUMERIX_EXPORT void CrossCorr(const std::vector<double>& src1, const std::vector<double>& src2,
                              std::vector<double>& dst, int lowLag);
NUMERIX_EXPORT void CrossCorr(const std::vector<std::complex<double>>& src1,
                              const std::vector<std::complex<double>>& src2,
                              std::vector<std::complex<double>>& dst, int lowLag);

// ---- Convolve
// ------------------------------------------------------------------------------------

// Throws "The src1 or src2 or dst pointer is null", then "The src1 or src2 size is equal 0", then
// "The dst size is too small" for dstLen < len1 + len2 - 1. Only the first len1 + len2 - 1 elements
// of a longer dst are written.
NUMERIX_EXPORT void Convolve(const float* src1, unsigned int len1, const float* src2,
                             unsigned int len2, float* dst, unsigned int dstLen);
NUMERIX_EXPORT void Convolve(const double* src1, unsigned int len1, const double* src2,
                             unsigned int len2, double* dst, unsigned int dstLen);

// An empty source throws "The src1 or src2 size is equal 0" and leaves dst alone; otherwise dst is
// resized to src1.size() + src2.size() - 1.
NUMERIX_EXPORT void Convolve(const std::vector<float>& src1, const std::vector<float>& src2,
                             std::vector<float>& dst);
NUMERIX_EXPORT void Convolve(const std::vector<double>& src1, const std::vector<double>& src2,
                             std::vector<double>& dst);

}  // namespace Quarn::Math
