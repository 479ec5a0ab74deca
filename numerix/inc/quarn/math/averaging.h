#pragma once
// Block averaging (folding a new block of values into an accumulated one, as a vibration analyser
// averages spectra) and the least-squares straight line.

#include <numerix_export.h>

#include <complex>
#include <cstdint>
#include <vector>

namespace Quarn::Math {

// How Average folds the new value into the accumulated one (count > 1). Any other value, and any
// count <= 1, replaces the accumulated value with the new one.
enum AverageType : int {
  Linear = 1,       // (acc * (count - 1) + new) / count: the mean of count blocks
  Exponential = 2,  // new * (1 - 1/e) + acc * 1/e, whatever the count (above 1)
  PeakHold = 3      // the larger value; for complex data the one of larger magnitude
};

// acc[i] = the new accumulated value from src[i] and acc[i]; count is the number of the block
// being added (1 for the first). Complex data is folded part by part (peak hold by magnitude).
// Peak hold of real data is MaxEvery(src, acc, acc): a NaN loses against a number, so a NaN in
// src leaves acc alone and a NaN in acc is replaced by the next number.
// Pointer form: len 0 returns; a null pointer throws "The src or dst pointer is null". src == acc
// is allowed. Vector form: acc is resized to src's size (new elements 0) first.
NUMERIX_EXPORT void Average(const double* src, double* acc, unsigned int len, AverageType type,
                            unsigned int count);
NUMERIX_EXPORT void Average(const std::complex<double>* src, std::complex<double>* acc,
                            unsigned int len, AverageType type, unsigned int count);
NUMERIX_EXPORT void Average(const std::vector<double>& src, std::vector<double>& acc,
                            AverageType type, unsigned int count);
NUMERIX_EXPORT void Average(const std::vector<std::complex<double>>& src,
                            std::vector<std::complex<double>>& acc, AverageType type,
                            unsigned int count);
// One value.
NUMERIX_EXPORT void Average(double value, double& acc, AverageType type, unsigned int count);
NUMERIX_EXPORT void Average(std::complex<double> value, std::complex<double>& acc, AverageType type,
                            unsigned int count);

// The least-squares line y = slope * x + intercept through the n points (x[i], y[i]); the forms
// without x take x = 0, 1, ..., n - 1, the unsigned 64-bit form rounds y to the nearest double.
// Sums are taken in double about the means (also for float data, which is rounded at the end), so
// x values far from 0 (time stamps) keep their precision.
// Throws Math::Ipp::Exception with the null-pointer status for a null array and with the size
// status for n <= 0 (one-array forms: n < 0 throws std::length_error, as making the x array does);
// std::invalid_argument "Sigularity!" when all x are equal. slope and intercept are written only
// on success.
NUMERIX_EXPORT void LinearRegression(const float* x, const float* y, int n, float& slope,
                                     float& intercept);
NUMERIX_EXPORT void LinearRegression(const double* x, const double* y, int n, double& slope,
                                     double& intercept);
NUMERIX_EXPORT void LinearRegression(const float* y, int n, float& slope, float& intercept);
NUMERIX_EXPORT void LinearRegression(const double* y, int n, double& slope, double& intercept);
NUMERIX_EXPORT void LinearRegression(const std::uint64_t* y, int n, double& slope,
                                     double& intercept);

}  // namespace Quarn::Math
