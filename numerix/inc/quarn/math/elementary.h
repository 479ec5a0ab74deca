#pragma once
// Element-wise elementary functions: absolute value and complex magnitude, square and square root,
// exponential, natural, decimal and any-base logarithms, powers.
//
// Pointer forms: a length of 0 returns at once without looking at the pointers; a null pointer
// throws std::invalid_argument ("The src or dst pointer is null"; Pow: "The src1 or src2 or dst
// pointer is null"). dst may be the same array as a source (in place); partly overlapping arrays
// are not supported.
// Vector forms resize dst to the source's size (Pow: both sources must have the same size, "The
// src1 and src2 are not same size", dst untouched) and call the pointer form.
// Accuracy: Log10, Pow and PowC keep at least 21 correct bits for float data and 50 for double
// data (in fact about 1 ulp, the worst case is measured by the tests); Exp and Log the same; Sqrt
// is correctly rounded for real data.
// Out-of-domain arguments throw nothing: log of 0 is -infinity, of a negative number NaN; sqrt of
// a negative real NaN; a negative base with a fractional exponent NaN (C99 rules throughout).
// Complex functions use the principal branch (cut along the negative real axis).
// No function keeps state: all may run on several threads at once on distinct destinations.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// ---- Abs: |x|, and the magnitude of complex values
// --------------------------------------------------

NUMERIX_EXPORT void Abs(const double* src, double* dst, unsigned int len);
// Magnitudes sqrt(re^2 + im^2) without overflow or underflow of the squares.
NUMERIX_EXPORT void Abs(const std::complex<double>* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Abs(const std::complex<float>* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Abs(const std::complex<half_float::half>* src, double* dst, unsigned int len);

NUMERIX_EXPORT void Abs(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Abs(const std::vector<std::complex<double>>& src, std::vector<double>& dst);
// dst[i] = (|src[i]|, 0); dst may be src.
NUMERIX_EXPORT void Abs(const std::vector<std::complex<double>>& src,
                        std::vector<std::complex<double>>& dst);

// ---- Sqr: x^2; Sqrt: square root
// -------------------------------------------------------------------

NUMERIX_EXPORT void Sqr(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Sqr(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Sqr(const std::complex<float>* src, std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Sqr(const std::complex<double>* src, std::complex<double>* dst,
                        unsigned int len);
NUMERIX_EXPORT void Sqr(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Sqr(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Sqr(const std::vector<std::complex<float>>& src,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Sqr(const std::vector<std::complex<double>>& src,
                        std::vector<std::complex<double>>& dst);

NUMERIX_EXPORT void Sqrt(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Sqrt(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Sqrt(const std::complex<float>* src, std::complex<float>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Sqrt(const std::complex<double>* src, std::complex<double>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Sqrt(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Sqrt(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Sqrt(const std::vector<std::complex<float>>& src,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Sqrt(const std::vector<std::complex<double>>& src,
                         std::vector<std::complex<double>>& dst);

// ---- Exp: e^x
// ----------------------------------------------------------------------------------------

NUMERIX_EXPORT void Exp(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Exp(const std::vector<double>& src, std::vector<double>& dst);

// ---- Log: natural logarithm; Log10: decimal logarithm
// -----------------------------------------------

NUMERIX_EXPORT void Log(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Log(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Log(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Log(const std::vector<double>& src, std::vector<double>& dst);

NUMERIX_EXPORT void Log10(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Log10(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Log10(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Log10(const std::vector<double>& src, std::vector<double>& dst);

// ---- LogBase: logarithm to the base `base`
// --------------------------------------------------------- ln(src[i]) x factor with factor = 1 /
// ln(base) (float data: ln in double, rounded to float, the reciprocal in float), scaled like MulC:
// a factor of exactly 1 leaves the natural logarithms, a factor of 0 (base 0 or an infinite base)
// gives zeros; base 1 gives infinities of the logarithms' signs (NaN where src[i] is 1).

NUMERIX_EXPORT void LogBase(const float* src, float* dst, float base, unsigned int len);
NUMERIX_EXPORT void LogBase(const double* src, double* dst, double base, unsigned int len);
NUMERIX_EXPORT void LogBase(const std::vector<float>& src, std::vector<float>& dst, float base);
NUMERIX_EXPORT void LogBase(const std::vector<double>& src, std::vector<double>& dst, double base);

// ---- Pow: src1 ^ src2 (src1 the base, src2 the exponent)
// ------------------------------------------- A real operand beside a complex one takes part as x +
// 0i.

NUMERIX_EXPORT void Pow(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const std::complex<float>* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const std::complex<double>* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const float* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const std::complex<float>* src1, const float* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const double* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void Pow(const std::complex<double>* src1, const double* src2,
                        std::complex<double>* dst, unsigned int len);

NUMERIX_EXPORT void Pow(const std::vector<float>& src1, const std::vector<float>& src2,
                        std::vector<float>& dst);
NUMERIX_EXPORT void Pow(const std::vector<double>& src1, const std::vector<double>& src2,
                        std::vector<double>& dst);
NUMERIX_EXPORT void Pow(const std::vector<std::complex<float>>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Pow(const std::vector<std::complex<double>>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Pow(const std::vector<float>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Pow(const std::vector<std::complex<float>>& src1,
                        const std::vector<float>& src2, std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Pow(const std::vector<double>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Pow(const std::vector<std::complex<double>>& src1,
                        const std::vector<double>& src2, std::vector<std::complex<double>>& dst);

// ---- PowC: src ^ val (one exponent for every element; complex data with a real exponent)
// ----------

NUMERIX_EXPORT void PowC(const float* src, float val, float* dst, unsigned int len);
NUMERIX_EXPORT void PowC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void PowC(const std::complex<float>* src, float val, std::complex<float>* dst,
                         unsigned int len);
NUMERIX_EXPORT void PowC(const std::complex<double>* src, double val, std::complex<double>* dst,
                         unsigned int len);

NUMERIX_EXPORT void PowC(const std::vector<float>& src, float val, std::vector<float>& dst);
NUMERIX_EXPORT void PowC(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void PowC(const std::vector<std::complex<float>>& src, float val,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void PowC(const std::vector<std::complex<double>>& src, double val,
                         std::vector<std::complex<double>>& dst);

}  // namespace Quarn::Math
