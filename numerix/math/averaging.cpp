// Block averaging and the least-squares line.

#include "checks.h"
#include "kernel.h"
#include "kernel_averaging.h"

#include <quarn/math/averaging.h>
#include <quarn/math/copy.h>

#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// The modes that fold; anything else (and a first block) replaces the accumulated value.
bool Folds(AverageType type, unsigned int count) {
  // Only a count above 1 lets the accumulated value fold. With count 1 or 0 the accumulator is
  // replaced, so count 1 starts a new run. A type outside the three listed also replaces: for
  // example, count 5 with any other type copies src into acc.
  return count > 1 && (type == Linear || type == Exponential || type == PeakHold);
}

// Complex values are folded part by part (the constants count - 1 and count are real).
template <class T>
double* RealsOf(T* p) {
  // The complex branch hands out a double pointer from Kernel::Reals, so the linear and
  // exponential kernels see the complex array as a run of doubles whose length kRealsPer sets;
  // other types pass through unchanged.
  if constexpr (std::is_same_v<T, std::complex<double>>)
    return Kernel::Reals(p);
  else
    return p;
}
// Const twin for the source, so src stays const while acc is folded into.
template <class T>
const double* RealsOf(const T* p) {
  if constexpr (std::is_same_v<T, std::complex<double>>)
    return Kernel::Reals(p);
  else
    return p;
}

// Doubles per element: 2 for std::complex<double> and 1 otherwise, so len 3 complex values give
// reals = 6.
template <class T>
constexpr std::size_t kRealsPer = std::is_same_v<T, std::complex<double>> ? 2 : 1;

}  // namespace

// ---- Average
// -------------------------------------------------------------------------------------

#define AVERAGE_POINTER_BODY(T)                                                              \
  NUMERIX_RETURN_IF_EMPTY(len);                                                              \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, acc);                                       \
  if (!Folds(type, count)) {                                                                 \
    Copy(src, acc, len);                                                                     \
    return;                                                                                  \
  }                                                                                          \
  const std::size_t reals = kRealsPer<T> * std::size_t{len};                                 \
  switch (type) {                                                                            \
    case Linear:                                                                             \
      NUMERIX_CHECK_STATUS(Kernel::AverageLinear(RealsOf(src), RealsOf(acc), reals, count)); \
      break;                                                                                 \
    case Exponential:                                                                        \
      NUMERIX_CHECK_STATUS(Kernel::AverageExponential(RealsOf(src), RealsOf(acc), reals));   \
      break;                                                                                 \
    default:                                                                                 \
      NUMERIX_CHECK_STATUS(Kernel::PeakHold(src, acc, len));                                 \
      break;                                                                                 \
  }

// Pointer form: len 0 returns before the null check, and a non-folding case copies src into acc.
// Otherwise Linear and Exponential run over the reals view, while PeakHold takes the elements and
// len. A negative kernel status throws Ipp::Exception recording this overload.
void Average(const double* src, double* acc, unsigned int len, AverageType type,
             unsigned int count) {
  AVERAGE_POINTER_BODY(double);
}
// Complex pointer form: Linear and Exponential fold 2 * len doubles, treating real and imaginary
// parts alike.
void Average(const std::complex<double>* src, std::complex<double>* acc, unsigned int len,
             AverageType type, unsigned int count) {
  AVERAGE_POINTER_BODY(std::complex<double>);
}

// acc is resized before the call. If its size is unchanged, its accumulated values stay in place
// for the next fold; new elements start value-initialized at zero. An empty src leaves acc empty
// without reaching the pointer form.
#define AVERAGE_VECTOR_BODY \
  acc.resize(src.size());   \
  if (!src.empty()) Average(src.data(), acc.data(), NUMERIX_LEN(src.size()), type, count)

// Vector form: a size above the unsigned int range throws "The size is too large" from NUMERIX_LEN
// after acc has already been resized.
void Average(const std::vector<double>& src, std::vector<double>& acc, AverageType type,
             unsigned int count) {
  AVERAGE_VECTOR_BODY;
}
void Average(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& acc,
             AverageType type, unsigned int count) {
  AVERAGE_VECTOR_BODY;
}

// One value: the same arithmetic as one element of the pointer form.
void Average(double value, double& acc, AverageType type, unsigned int count) {
  // There are no length or null checks here: acc is a one-element accumulator, so count 1 or 0
  // simply stores value.
  if (!Folds(type, count)) {
    acc = value;
    return;
  }
  switch (type) {
    case Linear:
      Kernel::AverageLinear(&value, &acc, 1, count);
      break;
    case Exponential:
      Kernel::AverageExponential(&value, &acc, 1);
      break;
    default:
      Kernel::PeakHold(&value, &acc, 1);
      break;
  }
}

// Complex value: Linear and Exponential run over its two doubles, while PeakHold gets the single
// complex element, matching the split in the complex pointer form.
void Average(std::complex<double> value, std::complex<double>& acc, AverageType type,
             unsigned int count) {
  if (!Folds(type, count)) {
    acc = value;
    return;
  }
  switch (type) {
    case Linear:
      Kernel::AverageLinear(Kernel::Reals(&value), Kernel::Reals(&acc), 2, count);
      break;
    case Exponential:
      Kernel::AverageExponential(Kernel::Reals(&value), Kernel::Reals(&acc), 2);
      break;
    default:
      Kernel::PeakHold(&value, &acc, 1);
      break;
  }
}

// ---- LinearRegression
// ----------------------------------------------------------------------------

namespace {

// Slope and intercept in the caller's precision; Line fills it only when the fit exists.
template <class T>
struct Result {
  T slope;
  T intercept;
};

// The line from the sums; false when the x values have no spread.
template <class T>
bool Line(const Kernel::RegressionSums& s, Result<T>& result) {
  // Either flag means every x is the same, so no slope exists and the caller throws kSingularity;
  // for example, x = {3, 3, 3} is refused.
  if (s.allXEqual || s.varianceX == 0.0) return false;
  // Worked: x = {0, 1, 2} and y = {1, 3, 5} give meanX 1, meanY 3 and slope 2, so intercept = 3 -
  // 2 * 1 = 1. The intercept uses the double slope, not the one rounded to T.
  const double slope = s.covariance / s.varianceX;
  result.slope = static_cast<T>(slope);
  result.intercept = static_cast<T>(s.meanY - slope * s.meanX);
  return true;
}

}  // namespace

// Null arrays and counts are refused with the kernel statuses, as the sums would read past them.
#define REGRESSION_TWO_ARRAYS_BODY(T)                                                            \
  NUMERIX_CHECK_STATUS(Kernel::AnyNull(x, y) ? Kernel::kStsNullPtrErr : Kernel::kStsNoErr);      \
  NUMERIX_CHECK_STATUS(n <= 0 ? Kernel::kStsSizeErr : Kernel::kStsNoErr);                        \
  Result<T> result{};                                                                            \
  const auto sums = Kernel::Regression([x](std::size_t i) { return static_cast<double>(x[i]); }, \
                                       [y](std::size_t i) { return static_cast<double>(y[i]); }, \
                                       static_cast<std::size_t>(n));                             \
  NUMERIX_REQUIRE(Line(sums, result), Text::kSingularity);                                       \
  slope = result.slope;                                                                          \
  intercept = result.intercept

// Both arrays: a null x or y, and n <= 0, throw Ipp::Exception with the kernel statuses rather
// than std::invalid_argument. The sums read each element as a double, so float data is summed in
// double. Slope and intercept are written only after the fit succeeds, so any throw leaves them
// untouched.
void LinearRegression(const float* x, const float* y, int n, float& slope, float& intercept) {
  REGRESSION_TWO_ARRAYS_BODY(float);
}
void LinearRegression(const double* x, const double* y, int n, double& slope, double& intercept) {
  REGRESSION_TWO_ARRAYS_BODY(double);
}

// x = 0, 1, ..., n - 1. A negative n is refused as making an x array of that length would be.
#define REGRESSION_ONE_ARRAY_BODY(T)                                                              \
  if (n < 0) [[unlikely]]                                                                         \
    boost::throw_exception(std::length_error("cannot create std::vector larger than max_size()"), \
                           NUMERIX_HERE);                                                         \
  NUMERIX_CHECK_STATUS(y == nullptr ? Kernel::kStsNullPtrErr : Kernel::kStsNoErr);                \
  NUMERIX_CHECK_STATUS(n == 0 ? Kernel::kStsSizeErr : Kernel::kStsNoErr);                         \
  Result<T> result{};                                                                             \
  const auto sums = Kernel::Regression([](std::size_t i) { return static_cast<double>(i); },      \
                                       [y](std::size_t i) { return static_cast<double>(y[i]); },  \
                                       static_cast<std::size_t>(n));                              \
  NUMERIX_REQUIRE(Line(sums, result), Text::kSingularity);                                        \
  slope = result.slope;                                                                           \
  intercept = result.intercept

// y is fitted against its index. The negative-n check runs first, so n = -1 with a null y throws
// std::length_error; n = 4 fits y against x = 0, 1, 2, 3.
void LinearRegression(const float* y, int n, float& slope, float& intercept) {
  REGRESSION_ONE_ARRAY_BODY(float);
}
void LinearRegression(const double* y, int n, double& slope, double& intercept) {
  REGRESSION_ONE_ARRAY_BODY(double);
}
// Each y rounded to the nearest double.
void LinearRegression(const std::uint64_t* y, int n, double& slope, double& intercept) {
  // Above 2^53, neighbouring integers share a double (for example, 2^53 + 1 becomes 2^53), and the
  // fit is returned in double.
  REGRESSION_ONE_ARRAY_BODY(double);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef AVERAGE_POINTER_BODY
#undef AVERAGE_VECTOR_BODY
#undef REGRESSION_ONE_ARRAY_BODY
#undef REGRESSION_TWO_ARRAYS_BODY
