#pragma once
// Reductions (sums, means, deviation, extremes, norms, dot products, overall values) and the
// element-wise extremes, normalisation and thresholds.
//
// Reductions, pointer forms: a length of 0 returns the zero of the result type (0, complex 0,
// the pair (0, 0)) without looking at the pointer and without writing an index; a null src
// throws std::invalid_argument "The src pointer is null". Exceptions to that order: SumLn refuses
// a length of 0 (Math::Ipp::Exception, size error) and Overall for float and half data checks
// src before the length. Vector forms return the zero of the result type for an empty vector.
// Floating-point sums run in several partial sums (float data in double) combined in a fixed
// order: results depend on the data only, not on the processor.
// Extremes skip NaN elements; an array of nothing but NaNs gives NaN (index 0).
// Indices are int, count from 0, name the first occurrence, and -1 means "no index".
// No function keeps state or allocates; any may run on several threads on distinct outputs.

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <utility>
#include <vector>

namespace Quarn::Math {

// ---- sums and means
// -------------------------------------------------------------------------------

// int: the exact sum saturated to the int range.
NUMERIX_EXPORT int Sum(const int* src, unsigned int len);
NUMERIX_EXPORT float Sum(const float* src, unsigned int len);
NUMERIX_EXPORT double Sum(const double* src, unsigned int len);
NUMERIX_EXPORT std::complex<float> Sum(const std::complex<float>* src, unsigned int len);
NUMERIX_EXPORT std::complex<double> Sum(const std::complex<double>* src, unsigned int len);
NUMERIX_EXPORT int Sum(const std::vector<int>& src);
NUMERIX_EXPORT float Sum(const std::vector<float>& src);
NUMERIX_EXPORT double Sum(const std::vector<double>& src);
NUMERIX_EXPORT std::complex<float> Sum(const std::vector<std::complex<float>>& src);
NUMERIX_EXPORT std::complex<double> Sum(const std::vector<std::complex<double>>& src);

// Sum of the natural logarithms (a zero element gives minus infinity, a negative one NaN). The
// pointer form refuses len 0 with Math::Ipp::Exception; an empty vector gives 0.
NUMERIX_EXPORT double SumLn(const double* src, unsigned int len);
NUMERIX_EXPORT double SumLn(const std::vector<double>& src);

// int: the exact mean rounded to the nearest int, ties to even.
NUMERIX_EXPORT int Mean(const int* src, unsigned int len);
NUMERIX_EXPORT double Mean(const double* src, unsigned int len);
NUMERIX_EXPORT std::complex<double> Mean(const std::complex<double>* src, unsigned int len);
NUMERIX_EXPORT int Mean(const std::vector<int>& src);
NUMERIX_EXPORT double Mean(const std::vector<double>& src);
NUMERIX_EXPORT std::complex<double> Mean(const std::vector<std::complex<double>>& src);

// Sample standard deviation (divisor len - 1); a single value throws Math::Ipp::Exception.
NUMERIX_EXPORT float StdDev(const float* src, unsigned int len);
NUMERIX_EXPORT double StdDev(const double* src, unsigned int len);
NUMERIX_EXPORT float StdDev(const std::vector<float>& src);
NUMERIX_EXPORT double StdDev(const std::vector<double>& src);

// ---- extremes
// -------------------------------------------------------------------------------------

// Half-precision data is widened exactly to float; the result is the float member's for the
// widened array.
NUMERIX_EXPORT short Max(const short* src, unsigned int len);
NUMERIX_EXPORT int Max(const int* src, unsigned int len);
NUMERIX_EXPORT float Max(const float* src, unsigned int len);
NUMERIX_EXPORT double Max(const double* src, unsigned int len);
NUMERIX_EXPORT float Max(const half_float::half* src, unsigned int len);
NUMERIX_EXPORT short Max(const std::vector<short>& src);
NUMERIX_EXPORT int Max(const std::vector<int>& src);
NUMERIX_EXPORT float Max(const std::vector<float>& src);
NUMERIX_EXPORT double Max(const std::vector<double>& src);
NUMERIX_EXPORT float Max(const std::vector<half_float::half>& src);

NUMERIX_EXPORT short Min(const short* src, unsigned int len);
NUMERIX_EXPORT int Min(const int* src, unsigned int len);
NUMERIX_EXPORT float Min(const float* src, unsigned int len);
NUMERIX_EXPORT double Min(const double* src, unsigned int len);
NUMERIX_EXPORT float Min(const half_float::half* src, unsigned int len);
NUMERIX_EXPORT short Min(const std::vector<short>& src);
NUMERIX_EXPORT int Min(const std::vector<int>& src);
NUMERIX_EXPORT float Min(const std::vector<float>& src);
NUMERIX_EXPORT double Min(const std::vector<double>& src);
NUMERIX_EXPORT float Min(const std::vector<half_float::half>& src);

// The extreme and, in index, where it first occurs. The pointer form with len 0 returns 0 and
// leaves index as it was; otherwise index is set to -1 before anything can fail. The vector form
// sets index to -1 first (an empty vector returns 0 with index -1).
NUMERIX_EXPORT short MaxIndex(const short* src, unsigned int len, int& index);
NUMERIX_EXPORT int MaxIndex(const int* src, unsigned int len, int& index);
NUMERIX_EXPORT float MaxIndex(const float* src, unsigned int len, int& index);
NUMERIX_EXPORT double MaxIndex(const double* src, unsigned int len, int& index);
NUMERIX_EXPORT short MaxIndex(const std::vector<short>& src, int& index);
NUMERIX_EXPORT int MaxIndex(const std::vector<int>& src, int& index);
NUMERIX_EXPORT float MaxIndex(const std::vector<float>& src, int& index);
NUMERIX_EXPORT double MaxIndex(const std::vector<double>& src, int& index);

NUMERIX_EXPORT short MinIndex(const short* src, unsigned int len, int& index);
NUMERIX_EXPORT int MinIndex(const int* src, unsigned int len, int& index);
NUMERIX_EXPORT float MinIndex(const float* src, unsigned int len, int& index);
NUMERIX_EXPORT double MinIndex(const double* src, unsigned int len, int& index);
NUMERIX_EXPORT short MinIndex(const std::vector<short>& src, int& index);
NUMERIX_EXPORT int MinIndex(const std::vector<int>& src, int& index);
NUMERIX_EXPORT float MinIndex(const std::vector<float>& src, int& index);
NUMERIX_EXPORT double MinIndex(const std::vector<double>& src, int& index);

// (minimum, maximum).
NUMERIX_EXPORT std::pair<float, float> MinMax(const float* src, unsigned int len);
NUMERIX_EXPORT std::pair<double, double> MinMax(const double* src, unsigned int len);
NUMERIX_EXPORT std::pair<float, float> MinMax(const std::vector<float>& src);
NUMERIX_EXPORT std::pair<double, double> MinMax(const std::vector<double>& src);

// (minimum, maximum), and in indices (index of the minimum, index of the maximum), as MaxIndex.
NUMERIX_EXPORT std::pair<float, float> MinMaxIndex(const float* src, unsigned int len,
                                                   std::pair<int, int>& indices);
NUMERIX_EXPORT std::pair<double, double> MinMaxIndex(const double* src, unsigned int len,
                                                     std::pair<int, int>& indices);
NUMERIX_EXPORT std::pair<float, float> MinMaxIndex(const std::vector<float>& src,
                                                   std::pair<int, int>& indices);
NUMERIX_EXPORT std::pair<double, double> MinMaxIndex(const std::vector<double>& src,
                                                     std::pair<int, int>& indices);

// ---- norms and overall values
// ------------------------------------------------------------------------

// sqrt of the sum of squares, without overflow or underflow on the way.
NUMERIX_EXPORT double Norm(const double* src, unsigned int len);
NUMERIX_EXPORT double Norm(const std::vector<double>& src);

// Root mean square: the L2 norm divided by sqrt(len) (for float in float, sqrt(len) rounded to
// float first).
NUMERIX_EXPORT float RMS(const float* src, unsigned int len);
NUMERIX_EXPORT double RMS(const double* src, unsigned int len);
NUMERIX_EXPORT float RMS(const std::vector<float>& src);
NUMERIX_EXPORT double RMS(const std::vector<double>& src);

// The kind of an overall value, and its scale relative to the RMS value.
enum class DetectionType : int {
  Rms = 0,         // root mean square, 1
  Peak = 1,        // peak of a sine of that RMS, sqrt(2)
  PeakToPeak = 2,  // peak-to-peak of a sine of that RMS, 2 sqrt(2)
};

// RMS x the kind's scale (the product in double). float and half data check src first (a null
// src throws even for len 0). A kind outside the three throws std::invalid_argument
// "The detection type is invalid".
NUMERIX_EXPORT float Overall(const float* src, unsigned int len, DetectionType type);
NUMERIX_EXPORT double Overall(const double* src, unsigned int len, DetectionType type);
NUMERIX_EXPORT float Overall(const half_float::half* src, unsigned int len, DetectionType type);
NUMERIX_EXPORT float Overall(const std::vector<float>& src, DetectionType type);
NUMERIX_EXPORT double Overall(const std::vector<double>& src, DetectionType type);
NUMERIX_EXPORT float Overall(const std::vector<half_float::half>& src, DetectionType type);

// The factor that turns an overall value of kind from into one of kind to: exactly 1 for equal
// kinds, else scale(to) / scale(from). A kind outside the three throws std::invalid_argument.
NUMERIX_EXPORT double DetectionScale(DetectionType from, DetectionType to);

// ---- DotProd: sum of src1[i] x src2[i], no operand conjugated
// -----------------------------------------

// "The src1 or src2 pointer is null"; vector forms: "The src1 and src2 are not same size".
NUMERIX_EXPORT float DotProd(const float* src1, const float* src2, unsigned int len);
NUMERIX_EXPORT double DotProd(const double* src1, const double* src2, unsigned int len);
NUMERIX_EXPORT std::complex<float> DotProd(const std::complex<float>* src1,
                                           const std::complex<float>* src2, unsigned int len);
NUMERIX_EXPORT std::complex<double> DotProd(const std::complex<double>* src1,
                                            const std::complex<double>* src2, unsigned int len);
NUMERIX_EXPORT std::complex<float> DotProd(const float* src1, const std::complex<float>* src2,
                                           unsigned int len);
NUMERIX_EXPORT std::complex<float> DotProd(const std::complex<float>* src1, const float* src2,
                                           unsigned int len);
NUMERIX_EXPORT std::complex<double> DotProd(const double* src1, const std::complex<double>* src2,
                                            unsigned int len);
NUMERIX_EXPORT std::complex<double> DotProd(const std::complex<double>* src1, const double* src2,
                                            unsigned int len);
NUMERIX_EXPORT float DotProd(const std::vector<float>& src1, const std::vector<float>& src2);
NUMERIX_EXPORT double DotProd(const std::vector<double>& src1, const std::vector<double>& src2);
NUMERIX_EXPORT std::complex<float> DotProd(const std::vector<std::complex<float>>& src1,
                                           const std::vector<std::complex<float>>& src2);
NUMERIX_EXPORT std::complex<double> DotProd(const std::vector<std::complex<double>>& src1,
                                            const std::vector<std::complex<double>>& src2);
NUMERIX_EXPORT std::complex<float> DotProd(const std::vector<float>& src1,
                                           const std::vector<std::complex<float>>& src2);
NUMERIX_EXPORT std::complex<float> DotProd(const std::vector<std::complex<float>>& src1,
                                           const std::vector<float>& src2);
NUMERIX_EXPORT std::complex<double> DotProd(const std::vector<double>& src1,
                                            const std::vector<std::complex<double>>& src2);
NUMERIX_EXPORT std::complex<double> DotProd(const std::vector<std::complex<double>>& src1,
                                            const std::vector<double>& src2);

// ---- MaxEvery, MinEvery: dst[i] = the larger / smaller of src1[i] and src2[i]
// ----------------------------

// A NaN loses against a number. Pointer forms check src1, src2, dst in that order ("The src1
// pointer is null", "The src2 pointer is null", "The dst pointer is null"); dst may be src1 or
// src2. Vector forms: "The size of src1 and src2 is different"; MaxEvery requires dst to have
// src1's size already ("The size of src1 and dst is different"), MinEvery resizes it.
NUMERIX_EXPORT void MaxEvery(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void MaxEvery(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void MaxEvery(const std::vector<float>& src1, const std::vector<float>& src2,
                             std::vector<float>& dst);
NUMERIX_EXPORT void MaxEvery(const std::vector<double>& src1, const std::vector<double>& src2,
                             std::vector<double>& dst);
NUMERIX_EXPORT void MinEvery(const float* src1, const float* src2, float* dst, unsigned int len);
NUMERIX_EXPORT void MinEvery(const double* src1, const double* src2, double* dst, unsigned int len);
NUMERIX_EXPORT void MinEvery(const std::vector<float>& src1, const std::vector<float>& src2,
                             std::vector<float>& dst);
NUMERIX_EXPORT void MinEvery(const std::vector<double>& src1, const std::vector<double>& src2,
                             std::vector<double>& dst);

// ---- Normalize: dst[i] = (src[i] - sub) / div
// ---------------------------------------------------------

// div 0 throws Math::Ipp::Exception (division by zero). dst may be src; vector forms resize dst.
NUMERIX_EXPORT void Normalize(const double* src, double* dst, unsigned int len, double sub,
                              double div);
NUMERIX_EXPORT void Normalize(const std::complex<double>* src, std::complex<double>* dst,
                              unsigned int len, std::complex<double> sub, double div);
NUMERIX_EXPORT void Normalize(const std::vector<double>& src, std::vector<double>& dst, double sub,
                              double div);
NUMERIX_EXPORT void Normalize(const std::vector<std::complex<double>>& src,
                              std::vector<std::complex<double>>& dst, std::complex<double> sub,
                              double div);

// ---- thresholds
// ------------------------------------------------------------------------------------------

// "The src or dst pointer is null"; dst may be src; vector forms resize dst to src's size first.
// dst[i] = value where src[i] > level, else src[i].
NUMERIX_EXPORT void Threshold_GTVal(const float* src, float* dst, float level, float value,
                                    unsigned int len);
NUMERIX_EXPORT void Threshold_GTVal(const double* src, double* dst, double level, double value,
                                    unsigned int len);
NUMERIX_EXPORT void Threshold_GTVal(const std::vector<float>& src, std::vector<float>& dst,
                                    float level, float value);
NUMERIX_EXPORT void Threshold_GTVal(const std::vector<double>& src, std::vector<double>& dst,
                                    double level, double value);

// dst[i] = value where src[i] < level, else src[i].
NUMERIX_EXPORT void Threshold_LTVal(const float* src, float* dst, float level, float value,
                                    unsigned int len);
NUMERIX_EXPORT void Threshold_LTVal(const double* src, double* dst, double level, double value,
                                    unsigned int len);
NUMERIX_EXPORT void Threshold_LTVal(const std::vector<float>& src, std::vector<float>& dst,
                                    float level, float value);
NUMERIX_EXPORT void Threshold_LTVal(const std::vector<double>& src, std::vector<double>& dst,
                                    double level, double value);

// dst[i] = valueLT where src[i] < levelLT, valueGT where src[i] > levelGT, else src[i]; levelLT
// above levelGT throws Math::Ipp::Exception.
NUMERIX_EXPORT void Threshold_LTValGTVal(const float* src, float* dst, float levelLT, float valueLT,
                                         float levelGT, float valueGT, unsigned int len);
NUMERIX_EXPORT void Threshold_LTValGTVal(const double* src, double* dst, double levelLT,
                                         double valueLT, double levelGT, double valueGT,
                                         unsigned int len);
NUMERIX_EXPORT void Threshold_LTValGTVal(const std::vector<float>& src, std::vector<float>& dst,
                                         float levelLT, float valueLT, float levelGT,
                                         float valueGT);
NUMERIX_EXPORT void Threshold_LTValGTVal(const std::vector<double>& src, std::vector<double>& dst,
                                         double levelLT, double valueLT, double levelGT,
                                         double valueGT);

}  // namespace Quarn::Math
