#pragma once
// Copy, move, fill, clear and reverse arrays.
//
// Pointer forms: a length of 0 returns at once without looking at the pointers; a null pointer
// throws std::invalid_argument ("The src or dst pointer is null" for Copy, Move and Flip, "The dst
// pointer is null" for Set and Zero). Copy and Move with src == dst do nothing; Flip with
// src == dst reverses in place. Only Move allows partly overlapping arrays.
// Vector forms size the destination as each comment says and end in the pointer form.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <boost/numeric/ublas/fwd.hpp>

#include <complex>
#include <cstdint>
#include <vector>

namespace Quarn::Math {

// ---- Copy: dst[i] = src[i] ----------------------------------------------------------------------

NUMERIX_EXPORT void Copy(const unsigned char* src, unsigned char* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const unsigned short* src, unsigned short* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const int* src, int* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const unsigned int* src, unsigned int* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const std::int64_t* src, std::int64_t* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const std::uint64_t* src, std::uint64_t* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const half_float::half* src, half_float::half* dst, unsigned int len);
NUMERIX_EXPORT void Copy(const std::complex<float>* src, std::complex<float>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Copy(const std::complex<double>* src, std::complex<double>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Copy(const std::complex<half_float::half>* src,
                         std::complex<half_float::half>* dst, unsigned int len);

// dst becomes a copy of src (resized to src's size).
NUMERIX_EXPORT void Copy(const std::vector<unsigned short>& src, std::vector<unsigned short>& dst);
NUMERIX_EXPORT void Copy(const std::vector<int>& src, std::vector<int>& dst);
NUMERIX_EXPORT void Copy(const std::vector<unsigned int>& src, std::vector<unsigned int>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::int64_t>& src, std::vector<std::int64_t>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::uint64_t>& src, std::vector<std::uint64_t>& dst);
NUMERIX_EXPORT void Copy(const std::vector<float>& src, std::vector<float>& dst);
NUMERIX_EXPORT void Copy(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Copy(const std::vector<half_float::half>& src,
                         std::vector<half_float::half>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<float>>& src,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<double>>& src,
                         std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<half_float::half>>& src,
                         std::vector<std::complex<half_float::half>>& dst);

// dst becomes the first count elements of src. count above src's size throws
// std::invalid_argument ("The src or dst pointer is null" for an empty src, "The count is greater
// than the src size" otherwise) and leaves dst untouched.
// Integer types: count 0 leaves dst as it was. Floating-point and complex types: count 0 empties
// dst.
NUMERIX_EXPORT void Copy(const std::vector<unsigned short>& src, unsigned int count,
                         std::vector<unsigned short>& dst);
NUMERIX_EXPORT void Copy(const std::vector<int>& src, unsigned int count, std::vector<int>& dst);
NUMERIX_EXPORT void Copy(const std::vector<unsigned int>& src, unsigned int count,
                         std::vector<unsigned int>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::int64_t>& src, unsigned int count,
                         std::vector<std::int64_t>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::uint64_t>& src, unsigned int count,
                         std::vector<std::uint64_t>& dst);
NUMERIX_EXPORT void Copy(const std::vector<float>& src, unsigned int count,
                         std::vector<float>& dst);
NUMERIX_EXPORT void Copy(const std::vector<double>& src, unsigned int count,
                         std::vector<double>& dst);
NUMERIX_EXPORT void Copy(const std::vector<half_float::half>& src, unsigned int count,
                         std::vector<half_float::half>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<float>>& src, unsigned int count,
                         std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<double>>& src, unsigned int count,
                         std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Copy(const std::vector<std::complex<half_float::half>>& src, unsigned int count,
                         std::vector<std::complex<half_float::half>>& dst);

// dst takes src's rows and columns (uBLAS resize, row-major storage) and its values.
NUMERIX_EXPORT void Copy(const boost::numeric::ublas::matrix<float>& src,
                         boost::numeric::ublas::matrix<float>& dst);
NUMERIX_EXPORT void Copy(const boost::numeric::ublas::matrix<double>& src,
                         boost::numeric::ublas::matrix<double>& dst);
NUMERIX_EXPORT void Copy(const boost::numeric::ublas::matrix<half_float::half>& src,
                         boost::numeric::ublas::matrix<half_float::half>& dst);

// ---- Move: dst[i] = src[i], the arrays may overlap
// -----------------------------------------------

NUMERIX_EXPORT void Move(const float* src, float* dst, unsigned int len);
NUMERIX_EXPORT void Move(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Move(const std::complex<float>* src, std::complex<float>* dst,
                         unsigned int len);
NUMERIX_EXPORT void Move(const std::complex<double>* src, std::complex<double>* dst,
                         unsigned int len);

// ---- Set: every element = value
// -------------------------------------------------------------------

NUMERIX_EXPORT void Set(int* dst, int value, unsigned int len);
NUMERIX_EXPORT void Set(float* dst, float value, unsigned int len);
NUMERIX_EXPORT void Set(double* dst, double value, unsigned int len);
NUMERIX_EXPORT void Set(std::complex<float>* dst, std::complex<float> value, unsigned int len);
NUMERIX_EXPORT void Set(std::complex<double>* dst, std::complex<double> value, unsigned int len);

// Fills the present elements (an empty vector stays empty).
NUMERIX_EXPORT void Set(std::vector<int>& dst, int value);
NUMERIX_EXPORT void Set(std::vector<float>& dst, float value);
NUMERIX_EXPORT void Set(std::vector<double>& dst, double value);
NUMERIX_EXPORT void Set(std::vector<std::complex<float>>& dst, std::complex<float> value);
NUMERIX_EXPORT void Set(std::vector<std::complex<double>>& dst, std::complex<double> value);

// Resizes dst to count, then fills all of it.
NUMERIX_EXPORT void Set(std::vector<float>& dst, unsigned int count, float value);
NUMERIX_EXPORT void Set(std::vector<double>& dst, unsigned int count, double value);
NUMERIX_EXPORT void Set(std::vector<std::complex<float>>& dst, unsigned int count,
                        std::complex<float> value);
NUMERIX_EXPORT void Set(std::vector<std::complex<double>>& dst, unsigned int count,
                        std::complex<double> value);

// ---- Zero: every element = 0 (both parts of complex values)
// ---------------------------------------

NUMERIX_EXPORT void Zero(int* dst, unsigned int len);
NUMERIX_EXPORT void Zero(float* dst, unsigned int len);
NUMERIX_EXPORT void Zero(double* dst, unsigned int len);
NUMERIX_EXPORT void Zero(half_float::half* dst, unsigned int len);
NUMERIX_EXPORT void Zero(std::complex<float>* dst, unsigned int len);
NUMERIX_EXPORT void Zero(std::complex<double>* dst, unsigned int len);
NUMERIX_EXPORT void Zero(std::complex<half_float::half>* dst, unsigned int len);

// Clears the present elements.
NUMERIX_EXPORT void Zero(std::vector<int>& dst);
NUMERIX_EXPORT void Zero(std::vector<float>& dst);
NUMERIX_EXPORT void Zero(std::vector<double>& dst);
NUMERIX_EXPORT void Zero(std::vector<half_float::half>& dst);
NUMERIX_EXPORT void Zero(std::vector<std::complex<float>>& dst);
NUMERIX_EXPORT void Zero(std::vector<std::complex<double>>& dst);
NUMERIX_EXPORT void Zero(std::vector<std::complex<half_float::half>>& dst);

// Resizes dst to count, then clears all of it.
NUMERIX_EXPORT void Zero(std::vector<float>& dst, unsigned int count);
NUMERIX_EXPORT void Zero(std::vector<double>& dst, unsigned int count);
NUMERIX_EXPORT void Zero(std::vector<half_float::half>& dst, unsigned int count);
NUMERIX_EXPORT void Zero(std::vector<std::complex<float>>& dst, unsigned int count);
NUMERIX_EXPORT void Zero(std::vector<std::complex<double>>& dst, unsigned int count);
NUMERIX_EXPORT void Zero(std::vector<std::complex<half_float::half>>& dst, unsigned int count);

// ---- Flip: dst[i] = src[len - 1 - i]
// ---------------------------------------------------------------

NUMERIX_EXPORT void Flip(const unsigned char* src, unsigned char* dst, unsigned int len);
NUMERIX_EXPORT void Flip(const double* src, double* dst, unsigned int len);
NUMERIX_EXPORT void Flip(const std::complex<double>* src, std::complex<double>* dst,
                         unsigned int len);

// Resizes dst to src's size; the same vector as src and dst reverses it in place.
NUMERIX_EXPORT void Flip(const std::vector<double>& src, std::vector<double>& dst);
NUMERIX_EXPORT void Flip(const std::vector<std::complex<double>>& src,
                         std::vector<std::complex<double>>& dst);

}  // namespace Quarn::Math
