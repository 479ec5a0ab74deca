#pragma once
// Angles in degrees and radians, IEEE 754 numbers taken apart into sign, exponent and mantissa and
// put together again, and phase unwrapping.
//
// Pointer forms (except the split and unite functions): a length of 0 returns at once; a null
// pointer throws std::invalid_argument "The src or dst pointer is null"; src == dst works in
// place. Vector forms resize dst to src's size and work in place when dst is src.

#include <numerix_export.h>

#include <cstdint>
#include <vector>

namespace Quarn::Math {

// ---- degrees and radians
// -------------------------------------------------------------------------

// dst[i] = fmod(src[i] + 360, 360): angles from -360 on land in [0, 360); below -360 the remainder
// keeps the sign (-450 gives -90). float: src + 360 is rounded to float, the remainder is taken in
// double and rounded back.
NUMERIX_EXPORT void NormalizeDegree(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void NormalizeDegree(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void NormalizeDegree(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void NormalizeDegree(const std::vector<double>& src, std::vector<double>& dst);

// dst[i] = src[i] * pi / 180 (factor 0.017453292519943295, float 0.0174532924f).
NUMERIX_EXPORT void DegreeToRadian(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void DegreeToRadian(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void DegreeToRadian(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void DegreeToRadian(const std::vector<double>& src, std::vector<double>& dst);

// dst[i] = src[i] * 180 / pi (factor 57.29577951308232, float 57.2957802f).
NUMERIX_EXPORT void RadianToDegree(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void RadianToDegree(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void RadianToDegree(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void RadianToDegree(const std::vector<double>& src, std::vector<double>& dst);

// ---- IEEE 754 split and unite
// --------------------------------------------------------------------

// sign[i] = top bit (0 or 1), exponent[i] = biased exponent (8 or 11 bits), mantissa[i] = fraction
// bits (23 or 52, without the hidden bit) of src[i]. Every pattern (NaN, infinity, zero, subnormal)
// is split alike. Any null pointer throws "The src or dst pointer is null", also for len 0.
NUMERIX_EXPORT void SplitReal32(const float* src, unsigned char* sign, unsigned char* exponent,
                                unsigned int* mantissa, unsigned int len);
NUMERIX_EXPORT void SplitReal64(const double* src, unsigned char* sign, unsigned short* exponent,
                                std::uint64_t* mantissa, unsigned int len);

// The inverse: dst[i] is the number with these fields; each field is first cut to its width (the
// lowest bit of sign, 8 or 11 bits of exponent, 23 or 52 bits of mantissa), so no field spills into
// another. Splitting and uniting restores every value bit for bit. The count comes before dst; the
// three sources are only read. Any null pointer throws "The src or dst pointer is null", also for
// len 0.
NUMERIX_EXPORT void UniteReal32(unsigned char* sign, unsigned char* exponent,
                                unsigned int* mantissa, unsigned int len, float* dst);
NUMERIX_EXPORT void UniteReal64(unsigned char* sign, unsigned short* exponent,
                                std::uint64_t* mantissa, unsigned int len, double* dst);

// ---- phase unwrap
// --------------------------------------------------------------------------------

// dst[i] = src[i] + c[i], where c[0] = 0 and c[i] = c[i - 1] - 2 pi when src[i] - src[i - 1] > pi,
// + 2 pi when it is < -pi, else c[i - 1]. Each jump moves the correction by one 2 pi whatever its
// size. float: the difference is taken in float and compared with pi in double; the correction
// steps by 6.2831855f. tolerance takes no part (the vector forms pass 0.1).
NUMERIX_EXPORT void Unwrap(const float* src, float* dst, unsigned int len, float tolerance);
NUMERIX_EXPORT void Unwrap(const double* src, double* dst, unsigned int len, double tolerance);
NUMERIX_EXPORT void Unwrap(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Unwrap(const std::vector<double>& src, std::vector<double>& dst);

}  // namespace Quarn::Math
