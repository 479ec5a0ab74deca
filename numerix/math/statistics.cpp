// Reductions and statistics, element-wise extremes, normalisation and thresholds.

#include "checks.h"
#include "kernel.h"
#include "kernel_stats.h"

#include <quarn/math/statistics.h>

#include <cmath>
#include <limits>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;

// The bodies are macros so that every throw records the overload's own signature.

namespace {

// The scale of each detection type relative to the RMS value.
constexpr double kDetectionScale[] = {1.0, 1.4142135623730951, 2.8284271247461903};

// Computes reductions over one array (Sum, SumLn, Mean, StdDev, extremes with or without their
// index, L2 norm, RMS and a detection-scaled overall level), dot products, element-wise max and
// min of two arrays, normalisation and thresholds. Each pointer overload runs its checks through
// the NUMERIX macros, hands the work to a Kernel function, and routes the returned status through
// NUMERIX_CHECK_STATUS. Vector overloads handle the empty case themselves, then forward data and
// size to the pointer form of the same name. Float and half RMS and Overall take a double norm
// from the kernel and derive the float result with FloatRms.
constexpr bool IsKnown(DetectionType type) {
  return static_cast<int>(type) >= 0 && static_cast<int>(type) <= 2;
}

// Indexes kDetectionScale directly, so a type must pass IsKnown first, and every caller here
// checks this. Example: underlying value 1 turns an RMS of 2 into 2.828427.
constexpr double ScaleOf(DetectionType type) {
  return kDetectionScale[static_cast<int>(type)];
}

// The float RMS from the norm (in double): the norm rounded to float divided in float by sqrt(len)
// (from len rounded to float, the root taken in double and rounded to float). A norm beyond the
// float range, whose RMS may still be a float, is divided in double instead of becoming infinity.
float FloatRms(double norm, unsigned int len) {
  // Example: norm 6 over len 4 gives root 2.0f and an RMS of 3.0f.
  const auto root = static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(len))));
  // Example: norm 1e39 over len 100 is beyond the float range, but 1e39 / 10 = 1e38 fits, so the
  // division is done in double before narrowing.
  if (norm > std::numeric_limits<float>::max()) return static_cast<float>(norm / root);
  return static_cast<float>(norm) / root;
}

}  // namespace

// A single-array reduction: len 0 gives the zero of the result, then src is checked.
#define REDUCE_BODY(Result, kernel)                        \
  NUMERIX_RETURN_IF_EMPTY(len, Result());                  \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);             \
  Result result{};                                         \
  NUMERIX_CHECK_STATUS(Kernel::kernel(src, len, &result)); \
  return result

// An empty vector returns the value-initialised result (0, or a pair of zeros) without calling the
// pointer form, so that form's own empty and null handling is never reached.
#define REDUCE_VECTOR_BODY(Result, function) \
  if (src.empty()) return Result();          \
  return function(src.data(), NUMERIX_LEN(src.size()))

// ---- sums and means
// -------------------------------------------------------------------------------

using cf = std::complex<float>;
using cd = std::complex<double>;

// len 0 returns 0 before the null check, so a null src with len 0 is accepted.
int Sum(const int* src, unsigned int len) {
  REDUCE_BODY(int, Sum);
}
float Sum(const float* src, unsigned int len) {
  REDUCE_BODY(float, Sum);
}
double Sum(const double* src, unsigned int len) {
  REDUCE_BODY(double, Sum);
}
cf Sum(const cf* src, unsigned int len) {
  REDUCE_BODY(cf, Sum);
}
cd Sum(const cd* src, unsigned int len) {
  REDUCE_BODY(cd, Sum);
}
int Sum(const std::vector<int>& src) {
  REDUCE_VECTOR_BODY(int, Sum);
}
float Sum(const std::vector<float>& src) {
  REDUCE_VECTOR_BODY(float, Sum);
}
double Sum(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, Sum);
}
cf Sum(const std::vector<cf>& src) {
  REDUCE_VECTOR_BODY(cf, Sum);
}
cd Sum(const std::vector<cd>& src) {
  REDUCE_VECTOR_BODY(cd, Sum);
}

// No shortcut for len 0: the kernel refuses it.
double SumLn(const double* src, unsigned int len) {
  // The null check comes before the kernel even for len 0, so a null src throws.
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);
  double result = 0.0;
  NUMERIX_CHECK_STATUS(Kernel::SumLn(src, len, &result));
  return result;
}
// The vector form returns 0.0 for an empty vector, while the pointer form hands len 0 to the
// kernel.
double SumLn(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, SumLn);
}

// The mean of int data is returned as int; its rounding is Kernel::Mean's.
int Mean(const int* src, unsigned int len) {
  REDUCE_BODY(int, Mean);
}
double Mean(const double* src, unsigned int len) {
  REDUCE_BODY(double, Mean);
}
cd Mean(const cd* src, unsigned int len) {
  REDUCE_BODY(cd, Mean);
}
int Mean(const std::vector<int>& src) {
  REDUCE_VECTOR_BODY(int, Mean);
}
double Mean(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, Mean);
}
cd Mean(const std::vector<cd>& src) {
  REDUCE_VECTOR_BODY(cd, Mean);
}

// len 0 returns 0 without consulting the kernel, so no minimum length is imposed at this level.
float StdDev(const float* src, unsigned int len) {
  REDUCE_BODY(float, StdDev);
}
double StdDev(const double* src, unsigned int len) {
  REDUCE_BODY(double, StdDev);
}
float StdDev(const std::vector<float>& src) {
  REDUCE_VECTOR_BODY(float, StdDev);
}
double StdDev(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, StdDev);
}

// ---- extremes
// -------------------------------------------------------------------------------------

short Max(const short* src, unsigned int len) {
  REDUCE_BODY(short, Max);
}
int Max(const int* src, unsigned int len) {
  REDUCE_BODY(int, Max);
}
float Max(const float* src, unsigned int len) {
  REDUCE_BODY(float, Max);
}
double Max(const double* src, unsigned int len) {
  REDUCE_BODY(double, Max);
}
// Half input yields a float result, so the extreme is reported widened to float.
float Max(const half* src, unsigned int len) {
  REDUCE_BODY(float, Max);
}
short Max(const std::vector<short>& src) {
  REDUCE_VECTOR_BODY(short, Max);
}
int Max(const std::vector<int>& src) {
  REDUCE_VECTOR_BODY(int, Max);
}
float Max(const std::vector<float>& src) {
  REDUCE_VECTOR_BODY(float, Max);
}
double Max(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, Max);
}
float Max(const std::vector<half>& src) {
  REDUCE_VECTOR_BODY(float, Max);
}

short Min(const short* src, unsigned int len) {
  REDUCE_BODY(short, Min);
}
int Min(const int* src, unsigned int len) {
  REDUCE_BODY(int, Min);
}
float Min(const float* src, unsigned int len) {
  REDUCE_BODY(float, Min);
}
double Min(const double* src, unsigned int len) {
  REDUCE_BODY(double, Min);
}
float Min(const half* src, unsigned int len) {
  REDUCE_BODY(float, Min);
}
short Min(const std::vector<short>& src) {
  REDUCE_VECTOR_BODY(short, Min);
}
int Min(const std::vector<int>& src) {
  REDUCE_VECTOR_BODY(int, Min);
}
float Min(const std::vector<float>& src) {
  REDUCE_VECTOR_BODY(float, Min);
}
double Min(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, Min);
}
float Min(const std::vector<half>& src) {
  REDUCE_VECTOR_BODY(float, Min);
}

// len 0 leaves index as it was; otherwise it is -1 until the kernel has found the extreme.
#define INDEX_BODY(Result, kernel)                             \
  NUMERIX_RETURN_IF_EMPTY(len, Result());                      \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);                 \
  index = -1;                                                  \
  Result value{};                                              \
  int at = -1;                                                 \
  NUMERIX_CHECK_STATUS(Kernel::kernel(src, len, &value, &at)); \
  index = at;                                                  \
  return value

// The vector form sets index to -1 before it looks at the size.
#define INDEX_VECTOR_BODY(Result, function) \
  index = -1;                               \
  if (src.empty()) return Result();         \
  return function(src.data(), NUMERIX_LEN(src.size()), index)

// If NUMERIX_CHECK_STATUS leaves on a failed status, index is already -1, so no stale position
// survives an error.
short MaxIndex(const short* src, unsigned int len, int& index) {
  INDEX_BODY(short, MaxIndex);
}
int MaxIndex(const int* src, unsigned int len, int& index) {
  INDEX_BODY(int, MaxIndex);
}
float MaxIndex(const float* src, unsigned int len, int& index) {
  INDEX_BODY(float, MaxIndex);
}
double MaxIndex(const double* src, unsigned int len, int& index) {
  INDEX_BODY(double, MaxIndex);
}
// An empty vector gives index -1 and a zero value; otherwise the pointer form sets index again.
short MaxIndex(const std::vector<short>& src, int& index) {
  INDEX_VECTOR_BODY(short, MaxIndex);
}
int MaxIndex(const std::vector<int>& src, int& index) {
  INDEX_VECTOR_BODY(int, MaxIndex);
}
float MaxIndex(const std::vector<float>& src, int& index) {
  INDEX_VECTOR_BODY(float, MaxIndex);
}
double MaxIndex(const std::vector<double>& src, int& index) {
  INDEX_VECTOR_BODY(double, MaxIndex);
}

short MinIndex(const short* src, unsigned int len, int& index) {
  INDEX_BODY(short, MinIndex);
}
int MinIndex(const int* src, unsigned int len, int& index) {
  INDEX_BODY(int, MinIndex);
}
float MinIndex(const float* src, unsigned int len, int& index) {
  INDEX_BODY(float, MinIndex);
}
double MinIndex(const double* src, unsigned int len, int& index) {
  INDEX_BODY(double, MinIndex);
}
short MinIndex(const std::vector<short>& src, int& index) {
  INDEX_VECTOR_BODY(short, MinIndex);
}
int MinIndex(const std::vector<int>& src, int& index) {
  INDEX_VECTOR_BODY(int, MinIndex);
}
float MinIndex(const std::vector<float>& src, int& index) {
  INDEX_VECTOR_BODY(float, MinIndex);
}
double MinIndex(const std::vector<double>& src, int& index) {
  INDEX_VECTOR_BODY(double, MinIndex);
}

// Both extremes come from one kernel pass; len 0 yields a pair of zeros and skips the null check.
#define MIN_MAX_BODY(T)                                                          \
  NUMERIX_RETURN_IF_EMPTY(len, std::pair<T, T>());                               \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);                                   \
  std::pair<T, T> result{};                                                      \
  NUMERIX_CHECK_STATUS(Kernel::MinMax(src, len, &result.first, &result.second)); \
  return result

std::pair<float, float> MinMax(const float* src, unsigned int len) {
  MIN_MAX_BODY(float);
}
std::pair<double, double> MinMax(const double* src, unsigned int len) {
  MIN_MAX_BODY(double);
}
std::pair<float, float> MinMax(const std::vector<float>& src) {
  using Result = std::pair<float, float>;
  // The alias keeps the comma of std::pair<float, float> out of the macro arguments, where it
  // would split the type into two arguments.
  REDUCE_VECTOR_BODY(Result, MinMax);
}
std::pair<double, double> MinMax(const std::vector<double>& src) {
  using Result = std::pair<double, double>;
  REDUCE_VECTOR_BODY(Result, MinMax);
}

// indices is reset only after len is known to be non-zero, so len 0 leaves the caller's pair
// unchanged.
#define MIN_MAX_INDEX_BODY(T)                                                               \
  NUMERIX_RETURN_IF_EMPTY(len, std::pair<T, T>());                                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);                                              \
  indices = {-1, -1};                                                                       \
  std::pair<T, T> result{};                                                                 \
  std::pair<int, int> at{-1, -1};                                                           \
  NUMERIX_CHECK_STATUS(                                                                     \
      Kernel::MinMaxIndex(src, len, &result.first, &at.first, &result.second, &at.second)); \
  indices = at;                                                                             \
  return result

// indices is reset before the empty test, so an empty vector always reports {-1, -1}, unlike the
// pointer form with len 0.
#define MIN_MAX_INDEX_VECTOR_BODY(T)         \
  indices = {-1, -1};                        \
  if (src.empty()) return std::pair<T, T>(); \
  return MinMaxIndex(src.data(), NUMERIX_LEN(src.size()), indices)

std::pair<float, float> MinMaxIndex(const float* src, unsigned int len,
                                    std::pair<int, int>& indices) {
  MIN_MAX_INDEX_BODY(float);
}
std::pair<double, double> MinMaxIndex(const double* src, unsigned int len,
                                      std::pair<int, int>& indices) {
  MIN_MAX_INDEX_BODY(double);
}
std::pair<float, float> MinMaxIndex(const std::vector<float>& src, std::pair<int, int>& indices) {
  MIN_MAX_INDEX_VECTOR_BODY(float);
}
std::pair<double, double> MinMaxIndex(const std::vector<double>& src,
                                      std::pair<int, int>& indices) {
  MIN_MAX_INDEX_VECTOR_BODY(double);
}

// ---- norms and overall values
// ------------------------------------------------------------------------

double Norm(const double* src, unsigned int len) {
  // The L2 norm from the kernel; len 0 gives 0.0.
  REDUCE_BODY(double, NormL2);
}
double Norm(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, Norm);
}

// Takes the kernel's L2 norm as a double and divides by sqrt(len) in FloatRms, whereas the double
// overload asks Kernel::Rms directly.
float RMS(const float* src, unsigned int len) {
  NUMERIX_RETURN_IF_EMPTY(len, 0.0f);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);
  double norm = 0.0;
  NUMERIX_CHECK_STATUS(Kernel::NormL2(src, len, &norm));
  return FloatRms(norm, len);
}
double RMS(const double* src, unsigned int len) {
  REDUCE_BODY(double, Rms);
}
float RMS(const std::vector<float>& src) {
  REDUCE_VECTOR_BODY(float, RMS);
}
double RMS(const std::vector<double>& src) {
  REDUCE_VECTOR_BODY(double, RMS);
}

// float and half data: src is checked before the length. Half data is widened exactly on the fly,
// which gives the float RMS of the widened array without a temporary copy.
#define OVERALL_FLOAT_BODY                                     \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);                 \
  NUMERIX_RETURN_IF_EMPTY(len, 0.0f);                          \
  NUMERIX_REQUIRE(IsKnown(type), Text::kDetectionTypeInvalid); \
  double norm = 0.0;                                           \
  NUMERIX_CHECK_STATUS(Kernel::NormL2(src, len, &norm));       \
  const float rms = FloatRms(norm, len);                       \
  return static_cast<float>(static_cast<double>(rms) * ScaleOf(type))

// Because src is checked first, a null src with len 0 throws here, whereas the double overload
// returns 0.0 for len 0 before any check.
float Overall(const float* src, unsigned int len, DetectionType type) {
  OVERALL_FLOAT_BODY;
}
// Shares the float body and result type, with the same check order.
float Overall(const half* src, unsigned int len, DetectionType type) {
  OVERALL_FLOAT_BODY;
}
// The type is validated before RMS runs, so a bad type throws even for valid data; RMS then
// repeats its own len and src checks.
double Overall(const double* src, unsigned int len, DetectionType type) {
  NUMERIX_RETURN_IF_EMPTY(len, 0.0);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, src);
  NUMERIX_REQUIRE(IsKnown(type), Text::kDetectionTypeInvalid);
  return RMS(src, len) * ScaleOf(type);
}

// An empty vector returns 0 without validating type.
#define OVERALL_VECTOR_BODY(Result) \
  if (src.empty()) return Result(); \
  return Overall(src.data(), NUMERIX_LEN(src.size()), type)

float Overall(const std::vector<float>& src, DetectionType type) {
  OVERALL_VECTOR_BODY(float);
}
double Overall(const std::vector<double>& src, DetectionType type) {
  OVERALL_VECTOR_BODY(double);
}
float Overall(const std::vector<half>& src, DetectionType type) {
  OVERALL_VECTOR_BODY(float);
}

// Gives the factor that converts a level of one detection type into another. Example: from
// underlying value 2 to value 1, 1.4142 / 2.8284 = 0.5. Equal types return exactly 1.0 without
// dividing.
double DetectionScale(DetectionType from, DetectionType to) {
  NUMERIX_REQUIRE(IsKnown(from) && IsKnown(to), Text::kDetectionTypeInvalid);
  if (from == to) return 1.0;
  return ScaleOf(to) / ScaleOf(from);
}

// ---- DotProd
// ----------------------------------------------------------------------------------------

// The kernels take the real array first; a complex-by-real product swaps the operands.
#define DOT_BODY(Result, first, second)                               \
  NUMERIX_RETURN_IF_EMPTY(len, Result());                             \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Src2Null, src1, src2);            \
  Result result{};                                                    \
  NUMERIX_CHECK_STATUS(Kernel::DotProd(first, second, len, &result)); \
  return result

// The sizes are compared before the empty test, so unequal sizes fail even when one vector is
// empty; two empty vectors return zero.
#define DOT_VECTOR_BODY(Result)        \
  NUMERIX_CHECK_SAME_SIZE(src1, src2); \
  if (src1.empty()) return Result();   \
  return DotProd(src1.data(), src2.data(), NUMERIX_LEN(src1.size()))

float DotProd(const float* src1, const float* src2, unsigned int len) {
  DOT_BODY(float, src1, src2);
}
double DotProd(const double* src1, const double* src2, unsigned int len) {
  DOT_BODY(double, src1, src2);
}
cf DotProd(const cf* src1, const cf* src2, unsigned int len) {
  DOT_BODY(cf, src1, src2);
}
cd DotProd(const cd* src1, const cd* src2, unsigned int len) {
  DOT_BODY(cd, src1, src2);
}
// The real array is already first and is passed as it is.
cf DotProd(const float* src1, const cf* src2, unsigned int len) {
  DOT_BODY(cf, src1, src2);
}
// src2 is the real array, so it goes to the kernel first.
cf DotProd(const cf* src1, const float* src2, unsigned int len) {
  DOT_BODY(cf, src2, src1);
}
cd DotProd(const double* src1, const cd* src2, unsigned int len) {
  DOT_BODY(cd, src1, src2);
}
cd DotProd(const cd* src1, const double* src2, unsigned int len) {
  DOT_BODY(cd, src2, src1);
}
float DotProd(const std::vector<float>& src1, const std::vector<float>& src2) {
  DOT_VECTOR_BODY(float);
}
double DotProd(const std::vector<double>& src1, const std::vector<double>& src2) {
  DOT_VECTOR_BODY(double);
}
cf DotProd(const std::vector<cf>& src1, const std::vector<cf>& src2) {
  DOT_VECTOR_BODY(cf);
}
cd DotProd(const std::vector<cd>& src1, const std::vector<cd>& src2) {
  DOT_VECTOR_BODY(cd);
}
// Forwards to the pointer overload with the same element types, which does any operand swap.
cf DotProd(const std::vector<float>& src1, const std::vector<cf>& src2) {
  DOT_VECTOR_BODY(cf);
}
cf DotProd(const std::vector<cf>& src1, const std::vector<float>& src2) {
  DOT_VECTOR_BODY(cf);
}
cd DotProd(const std::vector<double>& src1, const std::vector<cd>& src2) {
  DOT_VECTOR_BODY(cd);
}
cd DotProd(const std::vector<cd>& src1, const std::vector<double>& src2) {
  DOT_VECTOR_BODY(cd);
}

// ---- MaxEvery, MinEvery
// --------------------------------------------------------------------------------

// The pointers are checked one at a time, each with its own text; dst equal to a source runs in
// place with the other source (both sources equal to dst: nothing changes).
#define EVERY_BODY(isMax)                                                     \
  NUMERIX_RETURN_IF_EMPTY(len);                                               \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc1Null, src1);                              \
  NUMERIX_CHECK_NOT_NULL(Text::kSrc2Null, src2);                              \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);                                \
  if (src1 == dst && src2 == dst) return;                                     \
  if (src1 == dst)                                                            \
    NUMERIX_CHECK_STATUS(Kernel::EveryExtremeInPlace<isMax>(src2, dst, len)); \
  else if (src2 == dst)                                                       \
    NUMERIX_CHECK_STATUS(Kernel::EveryExtremeInPlace<isMax>(src1, dst, len)); \
  else                                                                        \
    NUMERIX_CHECK_STATUS(Kernel::EveryExtreme<isMax>(src1, src2, dst, len))

// Max and min share EVERY_BODY and differ only in the isMax argument given to the kernel template.
void MaxEvery(const float* src1, const float* src2, float* dst, unsigned int len) {
  EVERY_BODY(true);
}
void MaxEvery(const double* src1, const double* src2, double* dst, unsigned int len) {
  EVERY_BODY(true);
}
void MinEvery(const float* src1, const float* src2, float* dst, unsigned int len) {
  EVERY_BODY(false);
}
void MinEvery(const double* src1, const double* src2, double* dst, unsigned int len) {
  EVERY_BODY(false);
}

// MaxEvery requires dst at src1's size.
#define MAX_EVERY_VECTOR_BODY                                                \
  NUMERIX_REQUIRE(src1.size() == src2.size(), Text::kSizeSrc1Src2Different); \
  NUMERIX_REQUIRE(src1.size() == dst.size(), Text::kSizeSrc1DstDifferent);   \
  if (!src1.empty()) MaxEvery(src1.data(), src2.data(), dst.data(), NUMERIX_LEN(src1.size()))

// MinEvery sizes dst to src1.
#define MIN_EVERY_VECTOR_BODY                                                \
  NUMERIX_REQUIRE(src1.size() == src2.size(), Text::kSizeSrc1Src2Different); \
  if (dst.size() != src1.size()) dst.resize(src1.size());                    \
  if (!src1.empty()) MinEvery(src1.data(), src2.data(), dst.data(), NUMERIX_LEN(src1.size()))

// dst is not resized here, so the caller must size it to src1 beforehand or the size check throws.
void MaxEvery(const std::vector<float>& src1, const std::vector<float>& src2,
              std::vector<float>& dst) {
  MAX_EVERY_VECTOR_BODY;
}
void MaxEvery(const std::vector<double>& src1, const std::vector<double>& src2,
              std::vector<double>& dst) {
  MAX_EVERY_VECTOR_BODY;
}
// MinEvery resizes dst itself, so any starting size of dst is accepted.
void MinEvery(const std::vector<float>& src1, const std::vector<float>& src2,
              std::vector<float>& dst) {
  MIN_EVERY_VECTOR_BODY;
}
void MinEvery(const std::vector<double>& src1, const std::vector<double>& src2,
              std::vector<double>& dst) {
  MIN_EVERY_VECTOR_BODY;
}

// ---- Normalize and thresholds
// ---------------------------------------------------------------------------

// One source and one destination: len 0, the null check, the kernel (which works in place for
// src == dst).
#define SRC_DST_BODY(call)                             \
  NUMERIX_RETURN_IF_EMPTY(len);                        \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_STATUS(call)

// dst takes src's size first; the pointer form then returns at once for an empty src.
#define SRC_DST_VECTOR_BODY(function, ...) \
  dst.resize(src.size());                  \
  function(src.data(), dst.data(), __VA_ARGS__)

// sub and div reach the kernel as given. This level checks only len and the pointers, and src ==
// dst runs in place.
void Normalize(const double* src, double* dst, unsigned int len, double sub, double div) {
  SRC_DST_BODY(Kernel::Normalize(src, dst, len, sub, div));
}
// Complex data takes a complex sub but a real div.
void Normalize(const cd* src, cd* dst, unsigned int len, cd sub, double div) {
  SRC_DST_BODY(Kernel::Normalize(src, dst, len, sub, div));
}
void Normalize(const std::vector<double>& src, std::vector<double>& dst, double sub, double div) {
  // len comes from src's size. For an empty src the pointer form returns before its null check, so
  // the data pointers of empty vectors are never checked.
  SRC_DST_VECTOR_BODY(Normalize, NUMERIX_LEN(src.size()), sub, div);
}
void Normalize(const std::vector<cd>& src, std::vector<cd>& dst, cd sub, double div) {
  SRC_DST_VECTOR_BODY(Normalize, NUMERIX_LEN(src.size()), sub, div);
}

// In the threshold signatures len comes last, after level and value, unlike Normalize, where it
// follows dst.
void Threshold_GTVal(const float* src, float* dst, float level, float value, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdGTVal(src, dst, len, level, value));
}
void Threshold_GTVal(const double* src, double* dst, double level, double value, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdGTVal(src, dst, len, level, value));
}
void Threshold_GTVal(const std::vector<float>& src, std::vector<float>& dst, float level,
                     float value) {
  // The vector form passes len last to match the pointer signature.
  SRC_DST_VECTOR_BODY(Threshold_GTVal, level, value, NUMERIX_LEN(src.size()));
}
void Threshold_GTVal(const std::vector<double>& src, std::vector<double>& dst, double level,
                     double value) {
  SRC_DST_VECTOR_BODY(Threshold_GTVal, level, value, NUMERIX_LEN(src.size()));
}

void Threshold_LTVal(const float* src, float* dst, float level, float value, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdLTVal(src, dst, len, level, value));
}
void Threshold_LTVal(const double* src, double* dst, double level, double value, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdLTVal(src, dst, len, level, value));
}
void Threshold_LTVal(const std::vector<float>& src, std::vector<float>& dst, float level,
                     float value) {
  SRC_DST_VECTOR_BODY(Threshold_LTVal, level, value, NUMERIX_LEN(src.size()));
}
void Threshold_LTVal(const std::vector<double>& src, std::vector<double>& dst, double level,
                     double value) {
  SRC_DST_VECTOR_BODY(Threshold_LTVal, level, value, NUMERIX_LEN(src.size()));
}

// Both limits and their replacement values go to a single kernel pass; len again comes last.
void Threshold_LTValGTVal(const float* src, float* dst, float levelLT, float valueLT, float levelGT,
                          float valueGT, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdLTValGTVal(src, dst, len, levelLT, valueLT, levelGT, valueGT));
}
void Threshold_LTValGTVal(const double* src, double* dst, double levelLT, double valueLT,
                          double levelGT, double valueGT, unsigned int len) {
  SRC_DST_BODY(Kernel::ThresholdLTValGTVal(src, dst, len, levelLT, valueLT, levelGT, valueGT));
}
void Threshold_LTValGTVal(const std::vector<float>& src, std::vector<float>& dst, float levelLT,
                          float valueLT, float levelGT, float valueGT) {
  SRC_DST_VECTOR_BODY(Threshold_LTValGTVal, levelLT, valueLT, levelGT, valueGT,
                      NUMERIX_LEN(src.size()));
}
void Threshold_LTValGTVal(const std::vector<double>& src, std::vector<double>& dst, double levelLT,
                          double valueLT, double levelGT, double valueGT) {
  SRC_DST_VECTOR_BODY(Threshold_LTValGTVal, levelLT, valueLT, levelGT, valueGT,
                      NUMERIX_LEN(src.size()));
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef DOT_BODY
#undef DOT_VECTOR_BODY
#undef EVERY_BODY
#undef INDEX_BODY
#undef INDEX_VECTOR_BODY
#undef MAX_EVERY_VECTOR_BODY
#undef MIN_EVERY_VECTOR_BODY
#undef MIN_MAX_BODY
#undef MIN_MAX_INDEX_BODY
#undef MIN_MAX_INDEX_VECTOR_BODY
#undef OVERALL_FLOAT_BODY
#undef OVERALL_VECTOR_BODY
#undef REDUCE_BODY
#undef REDUCE_VECTOR_BODY
#undef SRC_DST_BODY
#undef SRC_DST_VECTOR_BODY
