#pragma once
// Convert arrays between element types.
//
// Pointer forms: a length of 0 returns at once; a null src or dst throws std::invalid_argument
// "The src or dst pointer is null". Complex arrays convert both parts of each value.
// Rounding: widening is exact (short to double included); to float and from double to float the
// nearest value; to int toward zero, saturated to the int range, NaN gives 0 (half to int too, no
// scaling); int to short saturates; to half_float::half toward zero (a double is first rounded to
// float), 2^16 and above in magnitude become infinity.
// Vector forms resize dst to src's size and call the pointer form.
// None of the conversions keeps state or allocates: every overload may run on several threads.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

NUMERIX_EXPORT void Convert(const signed char* src, short* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const signed char* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const signed char* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const unsigned char* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const unsigned char* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const short* src, int* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const short* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const short* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const unsigned short* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const int* src, short* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const int* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const int* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const float* src, int* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const float* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const float* src, half_float::half* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const double* src, int* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const double* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const double* src, std::complex<double>* dst,
                            unsigned int len);  // imaginary parts 0
NUMERIX_EXPORT void Convert(const double* src, half_float::half* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const std::complex<float>* src, std::complex<double>* dst,
                            unsigned int len);
NUMERIX_EXPORT void Convert(const std::complex<double>* src, std::complex<float>* dst,
                            unsigned int len);
NUMERIX_EXPORT void Convert(const std::complex<double>* src, std::complex<half_float::half>* dst,
                            unsigned int len);
NUMERIX_EXPORT void Convert(const std::complex<half_float::half>* src, std::complex<float>* dst,
                            unsigned int len);
NUMERIX_EXPORT void Convert(const std::complex<half_float::half>* src, std::complex<double>* dst,
                            unsigned int len);
NUMERIX_EXPORT void Convert(const half_float::half* src, int* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const half_float::half* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const half_float::half* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Convert(const half_float::half* src, half_float::half* dst, unsigned int len);

NUMERIX_EXPORT void Convert(const std::vector<float>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Convert(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Convert(const std::vector<double>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Convert(const std::vector<double>& src, std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Convert(const std::vector<double>& src, std::vector<half_float::half>& dst);
NUMERIX_EXPORT void Convert(const std::vector<std::complex<half_float::half>>& src,
                            std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Convert(const std::vector<std::complex<half_float::half>>& src,
                            std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Convert(const std::vector<half_float::half>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Convert(const std::vector<half_float::half>& src, std::vector<double>& dst);

}  // namespace Quarn::Math
