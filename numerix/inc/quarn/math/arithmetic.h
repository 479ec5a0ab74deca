#pragma once
// Element-wise arithmetic: two arrays, an array and a constant, bitwise AND/OR of doubles.
//
// Pointer forms: a length of 0 returns at once without looking at the pointers (AndC and OrC
// check their pointers first); a null pointer throws std::invalid_argument, "The src1 or src2 or
// dst pointer is null" (two sources) or "The src or dst pointer is null" (one source); a
// failed computation throws Math::Ipp::Exception (DivC by a zero constant).
// The destination may be the same array as a source (in place); partly overlapping arrays are
// not supported. Operand order: Sub gives src1 - src2, Div src1 / src2, SubC src - val,
// SubCRev val - src, DivC src / val, DivCRev val / src.
// int: Add and Sub give the exact sum or difference, saturated to the int range.
// Rounding: IEEE round to nearest in the element type. Half precision: operands widened exactly,
// computed in float, narrowed toward zero (so MulC of half 1.0 by 1.0009f gives 1.0).
// Division by zero elements (Div, DivCRev) gives the IEEE infinity or NaN, no exception.
// Constant shortcuts (exact comparisons: -0.0 is 0, a NaN constant matches none; complex: both
// parts): AddC/SubC by 0 and MulC/DivC by 1 copy, and in place do nothing; MulC by 0 fills zeros
// (also over infinities and NaN); DivCRev with 0 fills zeros (also where src is 0); SubCRev has
// none (0 - src negates).
// Vector forms: two sources must have the same size ("The src1 and src2 are not same size", dst
// untouched); dst is resized to the source's size; dst may be a source vector.
// No function keeps state: all may run on several threads at once on distinct destinations.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// ---- Add: dst = src1 + src2 -------------------------------------------------------------------

NUMERIX_EXPORT void Add(const int* src1, const int* src2, int* dst, unsigned int len);
NUMERIX_EXPORT void Add(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void Add(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void Add(const std::complex<float>* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Add(const std::complex<double>* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);

NUMERIX_EXPORT void Add(const std::vector<int>& src1, const std::vector<int>& src2,
                        std::vector<int>& dst);
NUMERIX_EXPORT void Add(const std::vector<float>& src1, const std::vector<float>& src2,
                        std::vector<float>& dst);
NUMERIX_EXPORT void Add(const std::vector<double>& src1, const std::vector<double>& src2,
                        std::vector<double>& dst);
NUMERIX_EXPORT void Add(const std::vector<std::complex<float>>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Add(const std::vector<std::complex<double>>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);

// ---- Sub: dst = src1 - src2 -------------------------------------------------------------------

NUMERIX_EXPORT void Sub(const int* src1, const int* src2, int* dst, unsigned int len);
NUMERIX_EXPORT void Sub(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void Sub(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void Sub(const std::complex<float>* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Sub(const std::complex<double>* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);

NUMERIX_EXPORT void Sub(const std::vector<int>& src1, const std::vector<int>& src2,
                        std::vector<int>& dst);
NUMERIX_EXPORT void Sub(const std::vector<float>& src1, const std::vector<float>& src2,
                        std::vector<float>& dst);
NUMERIX_EXPORT void Sub(const std::vector<double>& src1, const std::vector<double>& src2,
                        std::vector<double>& dst);
NUMERIX_EXPORT void Sub(const std::vector<std::complex<float>>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Sub(const std::vector<std::complex<double>>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);

// ---- Mul: dst = src1 x src2 -------------------------------------------------------------------

NUMERIX_EXPORT void Mul(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const std::complex<float>* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const std::complex<double>* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
// Real by complex: out of place the full product of (src1[i], 0) and src2[i] (an infinite or NaN
// part of src2[i] spreads into both parts); in place (dst is src2) both parts scaled by src1[i].
NUMERIX_EXPORT void Mul(const float* src1, const std::complex<float>* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const double* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
// Complex by real: both parts of src1[i] scaled by src2[i].
NUMERIX_EXPORT void Mul(const std::complex<float>* src1, const float* src2,
                        std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const std::complex<double>* src1, const double* src2,
                        std::complex<double>* dst, unsigned int len);
// Half precision: dst[i] = half(float(src1[i]) x src2[i]); complex half: each part likewise;
// complex half by complex float: (half(ac - bd), half(ad + bc)) with a + bi = src1[i] widened.
NUMERIX_EXPORT void Mul(const half_float::half* src1, const float* src2, half_float::half* dst,
                        unsigned int len);
NUMERIX_EXPORT void Mul(const std::complex<half_float::half>* src1, const float* src2,
                        std::complex<half_float::half>* dst, unsigned int len);
NUMERIX_EXPORT void Mul(const std::complex<half_float::half>* src1, const std::complex<float>* src2,
                        std::complex<half_float::half>* dst, unsigned int len);

NUMERIX_EXPORT void Mul(const std::vector<float>& src1, const std::vector<float>& src2,
                        std::vector<float>& dst);
NUMERIX_EXPORT void Mul(const std::vector<double>& src1, const std::vector<double>& src2,
                        std::vector<double>& dst);
NUMERIX_EXPORT void Mul(const std::vector<std::complex<float>>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<std::complex<double>>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<float>& src1,
                        const std::vector<std::complex<float>>& src2,
                        std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<double>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<std::complex<float>>& src1,
                        const std::vector<float>& src2, std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<std::complex<double>>& src1,
                        const std::vector<double>& src2, std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Mul(const std::vector<half_float::half>& src1, const std::vector<float>& src2,
                        std::vector<half_float::half>& dst);

// ---- Div: dst = src1 / src2 -------------------------------------------------------------------

NUMERIX_EXPORT void Div(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void Div(const std::complex<double>* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
// One operand real: it takes part as (x, 0) in the complex division.
NUMERIX_EXPORT void Div(const double* src1, const std::complex<double>* src2,
                        std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void Div(const std::complex<double>* src1, const double* src2,
                        std::complex<double>* dst, unsigned int len);

NUMERIX_EXPORT void Div(const std::vector<double>& src1, const std::vector<double>& src2,
                        std::vector<double>& dst);
NUMERIX_EXPORT void Div(const std::vector<std::complex<double>>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Div(const std::vector<double>& src1,
                        const std::vector<std::complex<double>>& src2,
                        std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Div(const std::vector<std::complex<double>>& src1,
                        const std::vector<double>& src2, std::vector<std::complex<double>>& dst);

// ---- AddC: dst = src + val; SubC: dst = src - val; SubCRev: dst = val - src ---------------------

NUMERIX_EXPORT void AddC(const float* src, float val, float* dst, unsigned int len);
NUMERIX_EXPORT void AddC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void AddC(const std::complex<float>* src, std::complex<float> val,
                         std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void AddC(const std::complex<double>* src, std::complex<double> val,
                         std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void AddC(const std::vector<float>& src, float val, std::vector<float>& dst);
NUMERIX_EXPORT void AddC(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void AddC(const std::vector<std::complex<float>>& src, std::complex<float> val,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void AddC(const std::vector<std::complex<double>>& src, std::complex<double> val,
                         std::vector<std::complex<double>>& dst);

NUMERIX_EXPORT void SubC(const float* src, float val, float* dst, unsigned int len);
NUMERIX_EXPORT void SubC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void SubC(const std::complex<float>* src, std::complex<float> val,
                         std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void SubC(const std::complex<double>* src, std::complex<double> val,
                         std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void SubC(const std::vector<float>& src, float val, std::vector<float>& dst);
NUMERIX_EXPORT void SubC(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void SubC(const std::vector<std::complex<float>>& src, std::complex<float> val,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void SubC(const std::vector<std::complex<double>>& src, std::complex<double> val,
                         std::vector<std::complex<double>>& dst);

NUMERIX_EXPORT void SubCRev(const float* src, float val, float* dst, unsigned int len);
NUMERIX_EXPORT void SubCRev(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void SubCRev(const std::complex<float>* src, std::complex<float> val,
                            std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void SubCRev(const std::complex<double>* src, std::complex<double> val,
                            std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void SubCRev(const half_float::half* src, float val, half_float::half* dst,
                            unsigned int len);
NUMERIX_EXPORT void SubCRev(const std::vector<float>& src, float val, std::vector<float>& dst);
NUMERIX_EXPORT void SubCRev(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void SubCRev(const std::vector<std::complex<float>>& src, std::complex<float> val,
                            std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void SubCRev(const std::vector<std::complex<double>>& src, std::complex<double> val,
                            std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void SubCRev(const std::vector<half_float::half>& src, float val,
                            std::vector<half_float::half>& dst);

// ---- MulC: dst = src x val --------------------------------------------------------------------

NUMERIX_EXPORT void MulC(const float* src, float val, float* dst, unsigned int len);
NUMERIX_EXPORT void MulC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void MulC(const std::complex<float>* src, std::complex<float> val,
                         std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void MulC(const std::complex<double>* src, std::complex<double> val,
                         std::complex<double>* dst, unsigned int len);
// Half data: val 1 out of place copies the 16-bit patterns.
NUMERIX_EXPORT void MulC(const half_float::half* src, float val, half_float::half* dst,
                         unsigned int len);
// Complex half data: val 1 (1 + 0i) in place does nothing, out of place the loop runs.
NUMERIX_EXPORT void MulC(const std::complex<half_float::half>* src, float val,
                         std::complex<half_float::half>* dst, unsigned int len);
NUMERIX_EXPORT void MulC(const std::complex<half_float::half>* src, std::complex<float> val,
                         std::complex<half_float::half>* dst, unsigned int len);

NUMERIX_EXPORT void MulC(const std::vector<float>& src, float val, std::vector<float>& dst);
NUMERIX_EXPORT void MulC(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void MulC(const std::vector<std::complex<float>>& src, std::complex<float> val,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void MulC(const std::vector<std::complex<double>>& src, std::complex<double> val,
                         std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void MulC(const std::vector<half_float::half>& src, float val,
                         std::vector<half_float::half>& dst);
NUMERIX_EXPORT void MulC(const std::vector<std::complex<half_float::half>>& src,
                         std::complex<float> val, std::vector<std::complex<half_float::half>>& dst);

// ---- DivC: dst = src / val (val 0 throws Math::Ipp::Exception); DivCRev: dst = val / src --------

NUMERIX_EXPORT void DivC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void DivC(const std::complex<double>* src, std::complex<double> val,
                         std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void DivC(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void DivC(const std::vector<std::complex<double>>& src, std::complex<double> val,
                         std::vector<std::complex<double>>& dst);

NUMERIX_EXPORT void DivCRev(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void DivCRev(const std::complex<double>* src, std::complex<double> val,
                            std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void DivCRev(const std::vector<double>& src, double val, std::vector<double>& dst);
NUMERIX_EXPORT void DivCRev(const std::vector<std::complex<double>>& src, std::complex<double> val,
                            std::vector<std::complex<double>>& dst);

// ---- AndC, OrC: the 8 bytes of each element ANDed (ORed) with the 8 bytes of val ----------------
// These check their pointers before the length: a null pointer throws also for len 0.

NUMERIX_EXPORT void AndC(const double* src, double val, double* dst, unsigned int len);
NUMERIX_EXPORT void OrC(const double* src, double val, double* dst, unsigned int len);

}  // namespace Quarn::Math
