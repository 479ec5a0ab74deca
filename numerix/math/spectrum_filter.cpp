// Spectral filter masks, integration and differentiation factors, and one-cycle integration.

#include "checks.h"

#include <quarn/math/fourier.h>
#include <quarn/math/spectrum_filter.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// Builds per-bin spectral weights and multiplies spectra by them. Filter masks are real: order 0
// gives brick-wall low-pass, high-pass, band-pass or band-stop masks. A positive order gives
// power-law skirts whose corners are shifted so that the mask is near -3 dB at fc1 and fc2.
// Integration and differentiation factors are powers of 1/(j 2 pi f) or j 2 pi f: complex for
// complex data, magnitudes for real data. Public entries check their arguments, fill a temporary
// array at f0 + i*df or at listed frequencies, and pass it to ApplyFactors. CycleWaveformIntDiff
// applies the factors between a real FFT and its inverse.
constexpr char kOrderNegative[] = "The order is less than 0";
constexpr char kFilterSizeZero[] = "The spectrum filter size is 0";
constexpr char kFilterSizeOdd[] = "The spectrum filter size is odd";
constexpr char kFc1NotPositive[] = "The fc1 is less than or equal 0";
constexpr char kFc1Fc2NotPositive[] = "The fc1 or fc2 is less than or equal 0";
constexpr char kFilterTypeInvalid[] = "The filter type is invalid";
constexpr char kIntDiffTypeInvalid[] = "The integration type is invalid";
constexpr char kDstFreqNull[] = "The dst or freq pointer is null";
constexpr char kFreqNull[] = "The freq pointer is null";
constexpr char kFreqTooSmall[] = "The freq size is too small";

// Accepts underlying values 0 to 3 only. Mask's switch sends every type other than LowPass,
// HighPass and BandPass to its band-stop branch, so this check is what keeps an out-of-range value
// from being filtered as band-stop.
bool IsKnown(FilterType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t <= 3;
}

// Accepts -3 to 3. Factor reads the sign as the direction (positive divides by j 2 pi f, negative
// multiplies, zero gives unity) and the magnitude as the power, so its product loop repeats at
// most three times.
bool IsKnown(IntDiffType type) {
  const int t = static_cast<int>(type);
  return t >= -3 && t <= 3;
}

// The mask of one line; the corner checks have been made.
class Mask {
 public:
  // Example: N = 2 and fc1 = 100 give g = 0.8409 and lowCorner_ = 84.09, so a low-pass at f = 100
  // returns (84.09/100)^2 = 0.7071. For order 0 the corner fields keep their zero defaults, and
  // only fc1_ and fc2_ are read.
  Mask(FilterType type, double fc1, double fc2, int order)
      : type_(type), fc1_(fc1), fc2_(fc2), order_(order) {
    if (order > 0) {
      // g^N = 1/sqrt(2): -3 dB at the corner frequencies.
      const double g = std::pow(0.7071067811865475, 1.0 / order);
      lowCorner_ = fc1 * g;   // low-pass and band-stop start
      highCorner_ = fc1 / g;  // high-pass and band-pass start
      upperPass_ = fc2 * g;   // band-pass end
      upperStop_ = fc2 / g;   // band-stop end
    }
  }

  // Order 0 compares f with fc1_ and fc2_ directly, with inclusive pass edges: low-pass keeps f ==
  // fc1, band-pass keeps [fc1, fc2], and band-stop zeroes only the open interval (fc1, fc2). With
  // a positive order the mask is 1 in the pass region; outside it, the mask is the ratio to the
  // nearest shifted corner raised to N.
  double operator()(double f) const {
    const double n = order_;
    if (order_ == 0) {
      switch (type_) {
        case FilterType::LowPass:
          return f > fc1_ ? 0.0 : 1.0;
        case FilterType::HighPass:
          return f < fc1_ ? 0.0 : 1.0;
        case FilterType::BandPass:
          return (f < fc1_ || f > fc2_) ? 0.0 : 1.0;
        default:
          return (f > fc1_ && f < fc2_) ? 0.0 : 1.0;
      }
    }
    switch (type_) {
      case FilterType::LowPass:
        return f > lowCorner_ ? std::pow(lowCorner_ / f, n) : 1.0;
      case FilterType::HighPass:
        return f < highCorner_ ? std::pow(f / highCorner_, n) : 1.0;
      case FilterType::BandPass:
        // The lower skirt uses highCorner_ (above fc1) and the upper skirt uses upperPass_ (below
        // fc2), so the flat top is narrower than [fc1, fc2] and both edges reach 1/sqrt 2.
        if (f < highCorner_) return std::pow(f / highCorner_, n);
        return f > upperPass_ ? std::pow(upperPass_ / f, n) : 1.0;
      default:
        // Both skirts add up, so the mask falls to -3 dB at either corner and rises back to 1
        // outside them; it never exceeds 1.
        if (f <= lowCorner_ || f >= upperStop_) return 1.0;
        // Example: N = 1, fc1 = 100 and fc2 = 400 give lowCorner_ 70.71 and upperStop_ 565.7. At
        // their geometric mean, f = 200, each term is 0.354, so the notch bottoms out at 0.707.
        return std::min(1.0, std::pow(lowCorner_ / f, n) + std::pow(f / upperStop_, n));
    }
  }

 private:
  FilterType type_;
  double fc1_;
  double fc2_;
  int order_;
  // Set only by the constructor for a positive order; operator() reads them only on that path.
  double lowCorner_ = 0.0;
  double highCorner_ = 0.0;
  double upperPass_ = 0.0;
  double upperStop_ = 0.0;
};

// The checks common to both masks, after the size checks: type, then corners for a roll-off.
#define FILTER_TYPE_AND_CORNER_CHECKS                                \
  NUMERIX_REQUIRE(IsKnown(type), kFilterTypeInvalid);                \
  if (order > 0) {                                                   \
    if (type == FilterType::LowPass || type == FilterType::HighPass) \
      NUMERIX_REQUIRE(fc1 > 0.0, kFc1NotPositive);                   \
    else                                                             \
      NUMERIX_REQUIRE(fc1 > 0.0 && fc2 > 0.0, kFc1Fc2NotPositive);   \
  }

// The Mask is built once, so the std::pow for g runs once per call. Bin i is taken at f0 + i * df.
void FillMask(double* dst, unsigned int count, FilterType type, double f0, double df, double fc1,
              double fc2, int order) {
  const Mask mask(type, fc1, fc2, order);
  for (unsigned int i = 0; i < count; ++i) dst[i] = mask(f0 + i * df);
}

// The factor of one line: (1 / (j 2 pi f))^k or (j 2 pi f)^k for complex R, the magnitudes for real
// R, in the precision P; 1 for f <= 0 and for None.
template <class R, class P>
R Factor(IntDiffType type, P f) {
  const int t = static_cast<int>(type);
  // !(f > 0) also catches NaN, so the DC bin, negative frequencies and NaN all get unity instead
  // of a division by zero.
  if (t == 0 || !(f > P(0))) return R(1);
  const P twoPiF = P(6.283185307179586) * f;
  // base is the magnitude of one step: 1/(2 pi f) when integrating, 2 pi f when differentiating.
  const P base = t > 0 ? P(0.15915494309189535) / f : twoPiF;
  const int power = t > 0 ? t : -t;
  // Real results carry only the magnitude base^power, with no sign or phase. Example: underlying
  // value 2 at f = 1 gives 0.1592^2 = 0.02533.
  if constexpr (std::is_floating_point_v<R>) {
    R value = base;
    for (int i = 1; i < power; ++i) value *= base;
    return value;
  } else {
    // 1 / (j 2 pi f) = -j / (2 pi f); j 2 pi f.
    const R unit = t > 0 ? R(0, -base) : R(0, base);
    R value = unit;
    for (int i = 1; i < power; ++i) value *= unit;
    return value;
  }
}

// Factors are evaluated in float for float and complex<float> data and in double otherwise, even
// when frequencies arrive as double.
template <class T>
using PrecisionOf =
    std::conditional_t<std::is_same_v<T, float> || std::is_same_v<T, std::complex<float>>, float,
                       double>;

// Evenly spaced bins: f0 + i * df is formed in P, so the float overloads compute each frequency in
// float.
template <class T, class P>
void FillFactors(T* dst, unsigned int n, IntDiffType type, P f0, P df) {
  for (unsigned int i = 0; i < n; ++i) dst[i] = Factor<T, P>(type, f0 + static_cast<P>(i) * df);
}

// Listed frequencies: freq must hold at least n values, and each is narrowed to the data's
// precision before Factor sees it.
template <class T>
void FillFactors(T* dst, unsigned int n, IntDiffType type, const double* freq) {
  using P = PrecisionOf<T>;
  for (unsigned int i = 0; i < n; ++i) dst[i] = Factor<T, P>(type, static_cast<P>(freq[i]));
}

// Each dst[i] is written after src[i] is read, so dst may be src. A real factor scales real and
// imaginary parts alike, which leaves a complex bin's phase unchanged.
template <class T, class F>
void ApplyFactors(const T* src, T* dst, const F* factor, unsigned int n) {
  for (unsigned int i = 0; i < n; ++i) dst[i] = src[i] * factor[i];
}

// Real data gets real magnitudes in its own precision; complex data gets complex factors of its
// own type.
template <class T>
struct FactorOf {
  using type = PrecisionOf<T>;
};
template <class T>
struct FactorOf<std::complex<T>> {
  using type = std::complex<T>;
};

}  // namespace

// ---- filter masks
// -----------------------------------------------------------------------------------

void SpectrumFilterCoeff(double* dst, unsigned int n, FilterType type, double f0, double df,
                         double fc1, double fc2, int order) {
  // Unlike SpectrumFilter, this form throws for n == 0 instead of returning.
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  NUMERIX_REQUIRE(order >= 0, kOrderNegative);
  NUMERIX_REQUIRE(n != 0, kFilterSizeZero);
  FILTER_TYPE_AND_CORNER_CHECKS;
  FillMask(dst, n, type, f0, df, fc1, fc2, order);
}

void SpectrumFilterCoeff(std::vector<double>& dst, unsigned int n, FilterType type, double f0,
                         double df, double fc1, double fc2, int order) {
  // dst takes exactly n elements first. With n == 0 it ends empty, and the pointer form, which
  // would reject a zero size, is skipped.
  dst.resize(n);
  if (n > 0) SpectrumFilterCoeff(dst.data(), n, type, f0, df, fc1, fc2, order);
}

void SpectrumFilterCoeff(std::vector<double>& dst, FilterType type, double f0, double df,
                         double fc1, double fc2, int order) {
  // The size comes from dst as it stands; an empty dst is left untouched.
  if (!dst.empty())
    SpectrumFilterCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, f0, df, fc1, fc2, order);
}

void SpectrumDoubleSidedFilterCoeff(double* dst, unsigned int n, FilterType type, double f0,
                                    double df, double fc1, double fc2, int order) {
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  NUMERIX_REQUIRE(order >= 0, kOrderNegative);
  // n == 0 passes this even test and is rejected by the next one.
  NUMERIX_REQUIRE(n % 2 == 0, kFilterSizeOdd);
  NUMERIX_REQUIRE(n != 0, kFilterSizeZero);
  FILTER_TYPE_AND_CORNER_CHECKS;
  // Example: n = 8 fills bins 0 to 4, then copies 1, 2 and 3 into 7, 6 and 5; bins 0 and 4 have no
  // mirror. A real mask needs no conjugate.
  FillMask(dst, n / 2 + 1, type, f0, df, fc1, fc2, order);
  for (unsigned int k = 1; k < n / 2; ++k) dst[n - k] = dst[k];
}

// An empty spectrum returns before the mask function runs, so its zero-size error never fires
// here, while odd n still throws from the double-sided mask function. The mask holds n reals for
// both real and complex data.
#define SPECTRUM_FILTER_BODY(maskFunction)                     \
  NUMERIX_RETURN_IF_EMPTY(n);                                  \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);         \
  std::vector<double> mask(n);                                 \
  maskFunction(mask.data(), n, type, f0, df, fc1, fc2, order); \
  ApplyFactors(src, dst, mask.data(), n)

// dst follows src's size; an empty src leaves dst empty without any argument checks.
#define SPECTRUM_FILTER_VECTOR_BODY(function) \
  dst.resize(src.size());                     \
  if (!src.empty())                           \
  function(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, f0, df, fc1, fc2, order)

void SpectrumFilter(const double* src, double* dst, unsigned int n, FilterType type, double f0,
                    double df, double fc1, double fc2, int order) {
  SPECTRUM_FILTER_BODY(SpectrumFilterCoeff);
}

void SpectrumFilter(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                    FilterType type, double f0, double df, double fc1, double fc2, int order) {
  SPECTRUM_FILTER_BODY(SpectrumFilterCoeff);
}

void SpectrumFilter(const std::vector<double>& src, std::vector<double>& dst, FilterType type,
                    double f0, double df, double fc1, double fc2, int order) {
  SPECTRUM_FILTER_VECTOR_BODY(SpectrumFilter);
}

void SpectrumFilter(const std::vector<std::complex<double>>& src,
                    std::vector<std::complex<double>>& dst, FilterType type, double f0, double df,
                    double fc1, double fc2, int order) {
  SPECTRUM_FILTER_VECTOR_BODY(SpectrumFilter);
}

void SpectrumDoubleSidedFilter(const double* src, double* dst, unsigned int n, FilterType type,
                               double f0, double df, double fc1, double fc2, int order) {
  // Uses the same mask as the one-sided form on bins 0..n/2, mirrors it into the upper half, then
  // applies it to all n bins.
  SPECTRUM_FILTER_BODY(SpectrumDoubleSidedFilterCoeff);
}

void SpectrumDoubleSidedFilter(const std::complex<double>* src, std::complex<double>* dst,
                               unsigned int n, FilterType type, double f0, double df, double fc1,
                               double fc2, int order) {
  SPECTRUM_FILTER_BODY(SpectrumDoubleSidedFilterCoeff);
}

void SpectrumDoubleSidedFilter(const std::vector<double>& src, std::vector<double>& dst,
                               FilterType type, double f0, double df, double fc1, double fc2,
                               int order) {
  SPECTRUM_FILTER_VECTOR_BODY(SpectrumDoubleSidedFilter);
}

void SpectrumDoubleSidedFilter(const std::vector<std::complex<double>>& src,
                               std::vector<std::complex<double>>& dst, FilterType type, double f0,
                               double df, double fc1, double fc2, int order) {
  SPECTRUM_FILTER_VECTOR_BODY(SpectrumDoubleSidedFilter);
}

// ---- integration and differentiation factors
// ----------------------------------------------------------

#define INT_DIFF_COEFF_BODY                            \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);         \
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid); \
  FillFactors(dst, n, type, f0, df)

// dst and freq share one null check and one message. freq's length cannot be checked here, so it
// must have at least n entries.
#define INT_DIFF_COEFF_FREQ_BODY                       \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(kDstFreqNull, dst, freq);     \
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid); \
  FillFactors(dst, n, type, freq)

// Real factors: the magnitudes (1/(2 pi f))^k or (2 pi f)^k.
void SpectrumIntDiffCoeff(double* dst, unsigned int n, IntDiffType type, double f0, double df) {
  INT_DIFF_COEFF_BODY;
}
void SpectrumIntDiffCoeff(double* dst, unsigned int n, IntDiffType type, const double* freq) {
  INT_DIFF_COEFF_FREQ_BODY;
}
void SpectrumIntDiffCoeff(float* dst, unsigned int n, IntDiffType type, float f0, float df) {
  INT_DIFF_COEFF_BODY;
}
// Float factors from double frequencies: each frequency is narrowed to float first.
void SpectrumIntDiffCoeff(float* dst, unsigned int n, IntDiffType type, const double* freq) {
  INT_DIFF_COEFF_FREQ_BODY;
}
// Complex factors carry the phase: -j for each integration step, +j for each differentiation step.
void SpectrumIntDiffCoeff(std::complex<double>* dst, unsigned int n, IntDiffType type, double f0,
                          double df) {
  INT_DIFF_COEFF_BODY;
}
void SpectrumIntDiffCoeff(std::complex<double>* dst, unsigned int n, IntDiffType type,
                          const double* freq) {
  INT_DIFF_COEFF_FREQ_BODY;
}
void SpectrumIntDiffCoeff(std::complex<float>* dst, unsigned int n, IntDiffType type, float f0,
                          float df) {
  INT_DIFF_COEFF_BODY;
}
void SpectrumIntDiffCoeff(std::complex<float>* dst, unsigned int n, IntDiffType type,
                          const double* freq) {
  INT_DIFF_COEFF_FREQ_BODY;
}

// n sets dst's size; with n == 0, dst ends empty and nothing else is checked.
#define INT_DIFF_COEFF_VECTOR_N_BODY \
  dst.resize(n);                     \
  if (n > 0) SpectrumIntDiffCoeff(dst.data(), n, type, f0, df)

// Fills dst at its present size; an empty dst is left as it is.
#define INT_DIFF_COEFF_VECTOR_BODY \
  if (!dst.empty()) SpectrumIntDiffCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, f0, df)

// An empty dst returns before freq is examined, so an empty freq is accepted in that case. A
// longer freq is read only up to dst's size.
#define INT_DIFF_COEFF_VECTOR_FREQ_BODY                      \
  if (dst.empty()) return;                                   \
  NUMERIX_REQUIRE(!freq.empty(), kFreqNull);                 \
  NUMERIX_REQUIRE(freq.size() >= dst.size(), kFreqTooSmall); \
  SpectrumIntDiffCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, freq.data())

void SpectrumIntDiffCoeff(std::vector<double>& dst, unsigned int n, IntDiffType type, double f0,
                          double df) {
  INT_DIFF_COEFF_VECTOR_N_BODY;
}
void SpectrumIntDiffCoeff(std::vector<double>& dst, IntDiffType type, double f0, double df) {
  INT_DIFF_COEFF_VECTOR_BODY;
}
void SpectrumIntDiffCoeff(std::vector<double>& dst, IntDiffType type,
                          const std::vector<double>& freq) {
  INT_DIFF_COEFF_VECTOR_FREQ_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, unsigned int n, IntDiffType type,
                          double f0, double df) {
  INT_DIFF_COEFF_VECTOR_N_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, IntDiffType type, double f0,
                          double df) {
  INT_DIFF_COEFF_VECTOR_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, IntDiffType type,
                          const std::vector<double>& freq) {
  INT_DIFF_COEFF_VECTOR_FREQ_BODY;
}

void SpectrumIntDiffCoeff(std::vector<float>& dst, unsigned int n, IntDiffType type, float f0,
                          float df) {
  INT_DIFF_COEFF_VECTOR_N_BODY;
}
void SpectrumIntDiffCoeff(std::vector<float>& dst, IntDiffType type, float f0, float df) {
  INT_DIFF_COEFF_VECTOR_BODY;
}
void SpectrumIntDiffCoeff(std::vector<float>& dst, IntDiffType type,
                          const std::vector<double>& freq) {
  INT_DIFF_COEFF_VECTOR_FREQ_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, unsigned int n, IntDiffType type,
                          float f0, float df) {
  INT_DIFF_COEFF_VECTOR_N_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, IntDiffType type, float f0,
                          float df) {
  INT_DIFF_COEFF_VECTOR_BODY;
}
void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, IntDiffType type,
                          const std::vector<double>& freq) {
  INT_DIFF_COEFF_VECTOR_FREQ_BODY;
}

// ---- SpectrumIntDiff
// ----------------------------------------------------------------------------------

#define INT_DIFF_BODY(T)                               \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid); \
  std::vector<typename FactorOf<T>::type> factor(n);   \
  FillFactors(factor.data(), n, type, f0, df);         \
  ApplyFactors(src, dst, factor.data(), n)

// freq gets its own null check and message, after src and dst.
#define INT_DIFF_FREQ_BODY(T)                          \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_NOT_NULL(kFreqNull, freq);             \
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid); \
  std::vector<typename FactorOf<T>::type> factor(n);   \
  FillFactors(factor.data(), n, type, freq);           \
  ApplyFactors(src, dst, factor.data(), n)

// Real spectra get real magnitudes via FactorOf, so they are scaled but never phase-shifted or
// sign-flipped.
void SpectrumIntDiff(const double* src, double* dst, unsigned int n, IntDiffType type, double f0,
                     double df) {
  INT_DIFF_BODY(double);
}
void SpectrumIntDiff(const float* src, float* dst, unsigned int n, IntDiffType type, float f0,
                     float df) {
  INT_DIFF_BODY(float);
}
void SpectrumIntDiff(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                     IntDiffType type, double f0, double df) {
  // Complex spectra get complex factors, so each integration step also rotates a bin by -90
  // degrees.
  INT_DIFF_BODY(std::complex<double>);
}
void SpectrumIntDiff(const std::complex<float>* src, std::complex<float>* dst, unsigned int n,
                     IntDiffType type, float f0, float df) {
  INT_DIFF_BODY(std::complex<float>);
}
void SpectrumIntDiff(const double* src, double* dst, unsigned int n, IntDiffType type,
                     const double* freq) {
  INT_DIFF_FREQ_BODY(double);
}
void SpectrumIntDiff(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                     IntDiffType type, const double* freq) {
  INT_DIFF_FREQ_BODY(std::complex<double>);
}
void SpectrumIntDiff(const std::complex<float>* src, std::complex<float>* dst, unsigned int n,
                     IntDiffType type, const double* freq) {
  INT_DIFF_FREQ_BODY(std::complex<float>);
}

#define INT_DIFF_VECTOR_BODY \
  dst.resize(src.size());    \
  if (!src.empty()) SpectrumIntDiff(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, f0, df)

// dst is resized before the empty test, so an empty src empties dst even when freq is empty. freq
// beyond src's size is not read.
#define INT_DIFF_VECTOR_FREQ_BODY                            \
  dst.resize(src.size());                                    \
  if (src.empty()) return;                                   \
  NUMERIX_REQUIRE(!freq.empty(), kFreqNull);                 \
  NUMERIX_REQUIRE(freq.size() >= src.size(), kFreqTooSmall); \
  SpectrumIntDiff(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, freq.data())

void SpectrumIntDiff(const std::vector<double>& src, std::vector<double>& dst, IntDiffType type,
                     double f0, double df) {
  INT_DIFF_VECTOR_BODY;
}
void SpectrumIntDiff(const std::vector<std::complex<double>>& src,
                     std::vector<std::complex<double>>& dst, IntDiffType type, double f0,
                     double df) {
  INT_DIFF_VECTOR_BODY;
}
void SpectrumIntDiff(const std::vector<double>& src, std::vector<double>& dst, IntDiffType type,
                     const std::vector<double>& freq) {
  INT_DIFF_VECTOR_FREQ_BODY;
}
void SpectrumIntDiff(const std::vector<std::complex<double>>& src,
                     std::vector<std::complex<double>>& dst, IntDiffType type,
                     const std::vector<double>& freq) {
  INT_DIFF_VECTOR_FREQ_BODY;
}

// ---- two-sided factors
// -------------------------------------------------------------------------------

#define DOUBLE_SIDE_BODY(mirror)                       \
  if (n == 0 || n % 2 != 0) return;                    \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);         \
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid); \
  FillFactors(dst, n / 2 + 1, type, f0, df);           \
  for (unsigned int k = 1; k < n / 2; ++k) dst[n - k] = mirror(dst[k])

namespace {
// Real factors: the mirrored bin takes the same magnitude.
double Same(double v) {
  return v;
}
// Example: one integration step gives -j/(2 pi f) at bin k and +j/(2 pi f) at bin n-k, the factor
// of the negative frequency.
std::complex<double> Conjugate(std::complex<double> v) {
  return std::conj(v);
}
}  // namespace

// Unlike SpectrumDoubleSidedFilterCoeff, a zero or odd n returns without writing anything or
// throwing.
void SpectrumDoubleSideIntDiffCoeff(double* dst, unsigned int n, IntDiffType type, double f0,
                                    double df) {
  DOUBLE_SIDE_BODY(Same);
}
void SpectrumDoubleSideIntDiffCoeff(std::complex<double>* dst, unsigned int n, IntDiffType type,
                                    double f0, double df) {
  DOUBLE_SIDE_BODY(Conjugate);
}
void SpectrumDoubleSideIntDiffCoeff(std::vector<double>& dst, unsigned int n, IntDiffType type,
                                    double f0, double df) {
  // For odd n the pointer form writes nothing, so dst holds zeros in new elements and its old
  // values in kept ones.
  dst.resize(n);
  if (n > 0) SpectrumDoubleSideIntDiffCoeff(dst.data(), n, type, f0, df);
}
void SpectrumDoubleSideIntDiffCoeff(std::vector<std::complex<double>>& dst, unsigned int n,
                                    IntDiffType type, double f0, double df) {
  dst.resize(n);
  if (n > 0) SpectrumDoubleSideIntDiffCoeff(dst.data(), n, type, f0, df);
}
void SpectrumDoubleSideIntDiffCoeff(std::vector<double>& dst, IntDiffType type, double f0,
                                    double df) {
  if (!dst.empty())
    SpectrumDoubleSideIntDiffCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, f0, df);
}
void SpectrumDoubleSideIntDiffCoeff(std::vector<std::complex<double>>& dst, IntDiffType type,
                                    double f0, double df) {
  if (!dst.empty())
    SpectrumDoubleSideIntDiffCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, f0, df);
}

// ---- CycleWaveformIntDiff
// -----------------------------------------------------------------------------

void CycleWaveformIntDiff(const double* src, double* dst, unsigned int n, IntDiffType type,
                          double f0, double df) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_REQUIRE(IsKnown(type), kIntDiffTypeInvalid);
  // bins is n/2 + 1 for even and odd n alike: 5 for n = 8 and 4 for n = 7.
  const unsigned int bins = n / 2 + 1;
  std::vector<std::complex<double>> x(bins);
  // The factors are applied only to these non-negative-frequency bins; the inverse rebuilds n real
  // samples from them.
  RealFFT(src, x.data(), n);
  for (unsigned int k = 0; k < bins; ++k)
    x[k] *= Factor<std::complex<double>, double>(type, f0 + k * df);
  RealInverseFFT(x.data(), dst, n);
}

void CycleWaveformIntDiff(const std::vector<double>& src, std::vector<double>& dst,
                          IntDiffType type, double f0, double df) {
  // dst follows src's size; an empty src does nothing more.
  dst.resize(src.size());
  if (!src.empty())
    CycleWaveformIntDiff(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, f0, df);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef DOUBLE_SIDE_BODY
#undef FILTER_TYPE_AND_CORNER_CHECKS
#undef INT_DIFF_BODY
#undef INT_DIFF_COEFF_BODY
#undef INT_DIFF_COEFF_FREQ_BODY
#undef INT_DIFF_COEFF_VECTOR_BODY
#undef INT_DIFF_COEFF_VECTOR_FREQ_BODY
#undef INT_DIFF_COEFF_VECTOR_N_BODY
#undef INT_DIFF_FREQ_BODY
#undef INT_DIFF_VECTOR_BODY
#undef INT_DIFF_VECTOR_FREQ_BODY
#undef SPECTRUM_FILTER_BODY
#undef SPECTRUM_FILTER_VECTOR_BODY
