// Weighting curves and tables per spectrum line, the digital weighting filters, and the overall
// value of spectrum lines.

#include "checks.h"
#include "matlab/polynomial.h"
#include "matlab/state_space.h"

#include <quarn/math/weighting.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// Computes per-line weighting gains for spectra, either from the A, B, C and D curve formulas or
// by linear interpolation in a frequency-to-gain table, and multiplies spectra by those gains. It
// also designs digital weighting filters by bilinear mapping of analog prototypes, and sums
// spectrum lines into an overall value. The SpectrumWeightingCoeff pointer overloads produce the
// gain arrays. The vector overloads size or reuse a vector and forward to them, and
// SpectrumWeighting builds a double gain array through them and multiplies it into src.
// WeightingCoeff rescales the analog filter to p = s / (2 fs) and then maps it with the bilinear
// transform at rate 1/2.
constexpr char kWeightingFreqNull[] = "The freq pointer is null";
constexpr char kWeightingFreqTooSmall[] = "The freq size is too small";
constexpr char kWeightingTypeInvalid[] = "The weighting type is invalid";
constexpr char kNbwZeroWithStart[] = "The noise band width is equal to 0.";
constexpr char kNbwZeroWithoutStart[] = "The noise band witdh is equal to 0.";
constexpr char kNbwZeroComplex[] = "The noise band width is equal 0";
constexpr char kFsNotPositive[] = "The fs must be greater than 0";

// Accepts the enum's integer values 0 through 4; the public overloads check this before evaluating
// any curve.
bool IsKnown(WeightingType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t <= 4;
}

// Linear gain of a weighting curve at frequency f (Hz), 0 dB at 1 kHz (up to the curves' rounding).
double CurveGain(WeightingType type, double frequency) {
  // Taking |f| gives negative frequencies (mirrored lines) the same gain as positive ones.
  const double f = std::abs(frequency);
  if (type == WeightingType::None) return 1.0;
  // The curves vanish at 0 Hz; their dB offsets must not turn that into a gain.
  if (f == 0.0) return 0.0;
  const double f2 = f * f;
  double response = 0.0;
  double offsetDb = 0.0;
  switch (type) {
    case WeightingType::A:
      response = 148698928.24308902 * f2 * f2 /
                 (std::sqrt(f2 + 11589.0930520225) * (f2 + 424.31867740600904) *
                  (f2 + 148698928.24308902) * std::sqrt(f2 + 544440.6704605728));
      offsetDb = 1.9997;
      break;
    case WeightingType::B:
      response = 1.4884e8 * f2 * f / (std::sqrt(f2 + 25122.25) * (f2 + 424.36) * (f2 + 1.4884e8));
      offsetDb = 0.17;
      break;
    case WeightingType::C:
      response = 1.4884e8 * f2 / ((f2 + 424.36) * (f2 + 1.4884e8));
      offsetDb = 0.06;
      break;
    // The default branch serves the remaining known type, D, which carries no dB offset, so its
    // gain is the response as computed.
    default: {
      const double h = ((1037918.48 - f2) * (1037918.48 - f2) + 1080768.16 * f2) /
                       ((9837328.0 - f2) * (9837328.0 - f2) + 11723776.0 * f2);
      response = (f / 6.8966888496476e-5) * std::sqrt(h / ((f2 + 79919.29) * (f2 + 1345600.0)));
      break;
    }
  }
  // A response that is zero, negative or NaN fails the comparison and gives gain 0 rather than the
  // logarithm of a non-positive value.
  if (!(response > 0.0)) return 0.0;
  // Adding the offset in decibels equals response times 10^(offsetDb / 20); for C, 0.06 dB
  // multiplies the response by about 1.0069.
  return std::pow(10.0, (20.0 * std::log10(response) + offsetDb) / 20.0);
}

// Decibel table values become linear amplitude gains as 10^(g / 20), so -6 dB gives about 0.501;
// linear values pass through unchanged.
double Converted(double gain, GainType gainType) {
  return gainType == GainType::Decibel ? std::pow(10.0, gain / 20.0) : gain;
}

// Interpolation happens in the table's own units, so decibel tables are interpolated in dB before
// conversion. Callers pass adjacent entries of a map, whose keys are distinct, so the divisor is
// never zero.
double Interpolated(std::map<double, double>::const_iterator lower,
                    std::map<double, double>::const_iterator upper, double f) {
  return lower->second +
         (f - lower->first) / (upper->first - lower->first) * (upper->second - lower->second);
}

// Table gains over evenly spaced lines: one walk through the table.
template <class T>
void TableEvenly(T* dst, unsigned int n, const std::map<double, double>& table, GainType gainType,
                 double f0, double df, T defaultValue) {
  // Prefilling means lines below the first key or beyond the last keep defaultValue, and so does
  // every line when the table has fewer than two entries. defaultValue is never passed through the
  // decibel conversion.
  std::fill_n(dst, n, defaultValue);
  if (table.size() < 2) return;
  auto lower = table.begin();
  auto upper = std::next(lower);
  for (unsigned int i = 0; i < n; ++i) {
    const double f = f0 + i * df;
    // Lines below the first key stay at the default. The walk only moves forward, so it relies on
    // frequencies rising with i (df >= 0).
    if (f < lower->first) continue;
    while (f > upper->first) {
      ++lower;
      ++upper;
      if (upper == table.end()) return;
    }
    dst[i] = static_cast<T>(Converted(Interpolated(lower, upper, f), gainType));
  }
}

// Table gains at given frequencies: each line looks up the first entry at or above it.
template <class T, class F>
void TableAt(T* dst, unsigned int n, const std::map<double, double>& table, GainType gainType,
             const F* freq, T defaultValue) {
  for (unsigned int i = 0; i < n; ++i) {
    const double f = freq[i];
    // lower_bound finds the first key >= f. Reaching the end means f lies above every key, and an
    // unequal key at the beginning means f lies below every key; both cases give the default.
    // Unlike the evenly spaced walk, frequencies may come in any order.
    const auto entry = table.lower_bound(f);
    if (entry == table.end() || (entry == table.begin() && entry->first != f)) {
      dst[i] = defaultValue;
    } else if (entry->first == f) {
      dst[i] = static_cast<T>(Converted(entry->second, gainType));
    } else {
      // Between two keys, interpolate from the entry just below f up to the found one.
      dst[i] = static_cast<T>(Converted(Interpolated(std::prev(entry), entry, f), gainType));
    }
  }
}

template <class T, class Src>
void ApplyGains(const Src* src, Src* dst, const T* gain, unsigned int n) {
  // dst[i] depends only on src[i] and gain[i], so passing the same array as src and dst weights it
  // in place. Complex lines get both parts scaled by the real gain.
  for (unsigned int i = 0; i < n; ++i) dst[i] = src[i] * gain[i];
}

template <class T>
double Overall(const T* lines, unsigned int start, unsigned int count, double nbw,
               SpectrumType type, bool dcTwice) {
  // Spectrum types other than Power and Linear yield 0 without reading any line.
  if (type != SpectrumType::Power && type != SpectrumType::Linear) return 0.0;
  auto term = [type](const T& v) {
    const double magnitude = std::abs(v);
    // Power lines are summed as they are for real input (signed) and by magnitude for complex
    // input, while Linear lines contribute their squared magnitude. Example: Linear {3, 4} with
    // nbw 1 gives sqrt(25) = 5.
    return type == SpectrumType::Power
               ? (std::is_floating_point_v<T> ? static_cast<double>(std::real(v)) : magnitude)
               : magnitude * magnitude;
  };
  double sum = 0.0;
  // Indices count from the array's beginning, so lines must hold start + count entries.
  for (unsigned int k = start; k < start + count; ++k) sum += term(lines[k]);
  if (dcTwice && start == 0) sum += term(lines[0]);
  return std::sqrt(sum / nbw);
}

// Analog weighting filter b(s) / a(s), highest power first. The corner frequencies in rad/s:
// w1 = 2 pi 20.598997, w2 = 2 pi 107.65265, w3 = 2 pi 737.86223, w4 = 2 pi 12194.217 and
// wB = 2 pi 158.5; the gains put the response at 1 kHz at 0 dB (the curves' offsets / 20 as powers
// of ten).
struct AnalogFilter {
  // Numerator coefficients, highest power of s first.
  Matlab::ComplexVector b;
  // Denominator coefficients, highest power first; its degree N drives the rescaling and the
  // digital coefficient counts.
  Matlab::ComplexVector a;
};

// These feed the squared factors (s + w)^2 = s^2 + 2 w s + w^2 built in AnalogWeighting, so the
// kTwo names hold 2w and the kSquared names hold w^2. kW2, kW3 and kWB enter as first-order
// factors (s + w).
constexpr double kTwoW1 = 258.85463058607274;
constexpr double kW1Squared = 16751.42994396305;
constexpr double kW2 = 676.4015487589464;
constexpr double kW3 = 4636.125122258764;
constexpr double kTwoW4 = 153237.05017391907;
constexpr double kW4Squared = 5870398386.501047;
constexpr double kWB = 995.8848711879644;

// Multiplies left to right starting from the constant 1, so an empty list yields 1 and the
// result's degree is the sum of the factors' degrees.
Matlab::ComplexVector Product(std::initializer_list<Matlab::ComplexVector> factors) {
  Matlab::ComplexVector p = Matlab::MakeVector({1.0});
  for (const Matlab::ComplexVector& f : factors) p = Matlab::poly_multiply(p, f);
  return p;
}

AnalogFilter AnalogWeighting(WeightingType type) {
  using Matlab::MakeVector;
  // Each numerator is a gain followed by zeros, that is the gain times a power of s. A is s^4 over
  // degree 6, B is s^3 over degree 5 and C is s^2 over degree 4.
  const Matlab::ComplexVector w1Twice = MakeVector({1.0, kTwoW1, kW1Squared});  // (s + w1)^2
  const Matlab::ComplexVector w4Twice = MakeVector({1.0, kTwoW4, kW4Squared});  // (s + w4)^2
  switch (type) {
    case WeightingType::A:
      return {MakeVector({std::pow(10.0, 0.099985) * kW4Squared, 0.0, 0.0, 0.0, 0.0}),
              Product({w4Twice, w1Twice, MakeVector({1.0, kW3}), MakeVector({1.0, kW2})})};
    case WeightingType::B:
      return {MakeVector({std::pow(10.0, 0.0085) * kW4Squared, 0.0, 0.0, 0.0}),
              Product({w1Twice, w4Twice, MakeVector({1.0, kWB})})};
    case WeightingType::C:
      return {MakeVector({std::pow(10.0, 0.0030949999999999997) * kW4Squared, 0.0, 0.0}),
              Product({w4Twice, w1Twice})};
    // D has a cubic numerator without a constant term, over two first-order factors and a
    // quadratic (degree 4).
    default:
      return {MakeVector({91104.32, 595093418.24, 3732999512000.0005, 0.0}),
              Product({MakeVector({1.0, 1776.3}), MakeVector({1.0, 7288.5}),
                       MakeVector({1.0, 21514.0, 3.8836e8})})};
  }
}

// b(c p) / a(c p), both divided by c^N (N the degree of a): the same filter in the variable
// p = s / c. Highest power first, so the coefficient at index k belongs to s^(N - k) and gains c^-k
// (a numerator of degree M starts at index N - M of that count).
AnalogFilter Rescaled(const AnalogFilter& analog, double c) {
  // Example with c = 2, a = [1, a1, a2] and b = [g]: a becomes [1, a1/2, a2/4] and b becomes
  // [g/4]. b's single coefficient belongs to s^0, so it is scaled as index N - 0 = 2.
  AnalogFilter r = analog;
  const std::size_t degree = r.a.size() - 1;
  for (std::size_t k = 0; k < r.a.size(); ++k) r.a(k) *= std::pow(c, -static_cast<double>(k));
  for (std::size_t k = 0; k < r.b.size(); ++k)
    r.b(k) *= std::pow(c, -static_cast<double>(degree - (r.b.size() - 1 - k)));
  return r;
}

}  // namespace

// ---- curve gains
// ------------------------------------------------------------------------------------

#define CURVE_COEFF_BODY                                 \
  NUMERIX_RETURN_IF_EMPTY(n);                            \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);           \
  NUMERIX_REQUIRE(IsKnown(type), kWeightingTypeInvalid); \
  for (unsigned int i = 0; i < n; ++i)                   \
  dst[i] = static_cast<std::remove_pointer_t<decltype(dst)>>(CurveGain(type, f0 + i * df))

// Shared body for curve gains. One form evaluates lines at f0 + i df, the other at the given
// frequencies. Both cast the double gain to dst's element type, so the same text serves float and
// double. The invocation supplies the closing semicolon, and the overloads' unnamed trailing value
// is never read.
#define CURVE_COEFF_FREQ_BODY                            \
  NUMERIX_RETURN_IF_EMPTY(n);                            \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);           \
  NUMERIX_CHECK_NOT_NULL(kWeightingFreqNull, freq);      \
  NUMERIX_REQUIRE(IsKnown(type), kWeightingTypeInvalid); \
  for (unsigned int i = 0; i < n; ++i)                   \
  dst[i] = static_cast<std::remove_pointer_t<decltype(dst)>>(CurveGain(type, freq[i]))

void SpectrumWeightingCoeff(double* dst, unsigned int n, WeightingType type, double f0, double df,
                            double) {
  CURVE_COEFF_BODY;
}
void SpectrumWeightingCoeff(double* dst, unsigned int n, WeightingType type, const double* freq,
                            double) {
  CURVE_COEFF_FREQ_BODY;
}
// Here f0 + i * df is computed in float before CurveGain widens it, so line frequencies carry
// float rounding.
void SpectrumWeightingCoeff(float* dst, unsigned int n, WeightingType type, float f0, float df,
                            float) {
  CURVE_COEFF_BODY;
}
void SpectrumWeightingCoeff(float* dst, unsigned int n, WeightingType type, const float* freq,
                            float) {
  CURVE_COEFF_FREQ_BODY;
}

// ---- table gains
// --------------------------------------------------------------------------------------

void SpectrumWeightingCoeff(double* dst, unsigned int n, const std::map<double, double>& table,
                            GainType gainType, double f0, double df, double defaultValue) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  // An empty or single-entry table is accepted and fills every line with defaultValue.
  TableEvenly(dst, n, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(double* dst, unsigned int n, const std::map<double, double>& table,
                            GainType gainType, const double* freq, double defaultValue) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  // freq must hold n frequencies.
  NUMERIX_CHECK_NOT_NULL(kWeightingFreqNull, freq);
  TableAt(dst, n, table, gainType, freq, defaultValue);
}
void SpectrumWeightingCoeff(float* dst, unsigned int n, const std::map<double, double>& table,
                            GainType gainType, float f0, float df, float defaultValue) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  // f0 and df widen to double inside TableEvenly, and each gain is cast back to float on storing.
  TableEvenly(dst, n, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(float* dst, unsigned int n, const std::map<double, double>& table,
                            GainType gainType, const float* freq, float defaultValue) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  NUMERIX_CHECK_NOT_NULL(kWeightingFreqNull, freq);
  TableAt(dst, n, table, gainType, freq, defaultValue);
}

// ---- coefficient vector forms
// -----------------------------------------------------------------------

namespace {

// The vector forms size the destination (from n or from the frequencies) and fill it through the
// pointer form of the same arguments; an empty destination is left untouched.
template <typename T, typename... Args>
void CoeffSized(std::vector<T>& dst, unsigned int n, const Args&... args) {
  // Resizing first makes dst end with exactly n elements; with n == 0 the pointer form is not
  // called.
  dst.resize(n);
  if (n > 0) SpectrumWeightingCoeff(dst.data(), n, args...);
}

template <typename T, typename... Args>
void CoeffInPlace(std::vector<T>& dst, const Args&... args) {
  // Uses dst's current size as the line count and keeps that size.
  if (!dst.empty()) SpectrumWeightingCoeff(dst.data(), NUMERIX_LEN(dst.size()), args...);
}

// Arguments arrive reordered: the value that follows freq in the pointer form comes first, then
// those that precede freq. So (dst, freq, value, table, gainType) calls
// SpectrumWeightingCoeff(dst.data(), n, table, gainType, freq.data(), value), and freq's size
// becomes the line count.
template <typename T, typename... Before, typename After>
void CoeffAtFreq(std::vector<T>& dst, const std::vector<T>& freq, const After& after,
                 const Before&... before) {
  dst.resize(freq.size());
  if (!freq.empty())
    SpectrumWeightingCoeff(dst.data(), NUMERIX_LEN(freq.size()), before..., freq.data(), after);
}

}  // namespace

void SpectrumWeightingCoeff(std::vector<double>& dst, unsigned int n, WeightingType type, double f0,
                            double df, double unusedValue) {
  CoeffSized(dst, n, type, f0, df, unusedValue);
}
void SpectrumWeightingCoeff(std::vector<double>& dst, WeightingType type, double f0, double df,
                            double unusedValue) {
  CoeffInPlace(dst, type, f0, df, unusedValue);
}
void SpectrumWeightingCoeff(std::vector<double>& dst, WeightingType type,
                            const std::vector<double>& freq, double unusedValue) {
  // The trailing value is passed ahead of type because CoeffAtFreq takes it first.
  CoeffAtFreq(dst, freq, unusedValue, type);
}
void SpectrumWeightingCoeff(std::vector<double>& dst, unsigned int n,
                            const std::map<double, double>& table, GainType gainType, double f0,
                            double df, double defaultValue) {
  CoeffSized(dst, n, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(std::vector<double>& dst, const std::map<double, double>& table,
                            GainType gainType, double f0, double df, double defaultValue) {
  CoeffInPlace(dst, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(std::vector<double>& dst, const std::map<double, double>& table,
                            GainType gainType, const std::vector<double>& freq,
                            double defaultValue) {
  CoeffAtFreq(dst, freq, defaultValue, table, gainType);
}

void SpectrumWeightingCoeff(std::vector<float>& dst, unsigned int n, WeightingType type, float f0,
                            float df, float unusedValue) {
  CoeffSized(dst, n, type, f0, df, unusedValue);
}
void SpectrumWeightingCoeff(std::vector<float>& dst, WeightingType type, float f0, float df,
                            float unusedValue) {
  CoeffInPlace(dst, type, f0, df, unusedValue);
}
void SpectrumWeightingCoeff(std::vector<float>& dst, WeightingType type,
                            const std::vector<float>& freq, float unusedValue) {
  CoeffAtFreq(dst, freq, unusedValue, type);
}
void SpectrumWeightingCoeff(std::vector<float>& dst, unsigned int n,
                            const std::map<double, double>& table, GainType gainType, float f0,
                            float df, float defaultValue) {
  CoeffSized(dst, n, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(std::vector<float>& dst, const std::map<double, double>& table,
                            GainType gainType, float f0, float df, float defaultValue) {
  CoeffInPlace(dst, table, gainType, f0, df, defaultValue);
}
void SpectrumWeightingCoeff(std::vector<float>& dst, const std::map<double, double>& table,
                            GainType gainType, const std::vector<float>& freq, float defaultValue) {
  CoeffAtFreq(dst, freq, defaultValue, table, gainType);
}

// ---- SpectrumWeighting
// --------------------------------------------------------------------------------

#define WEIGHTING_BODY(...)                            \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  std::vector<double> gain(n, 0.0);                    \
  SpectrumWeightingCoeff(gain.data(), n, __VA_ARGS__); \
  ApplyGains(src, dst, gain.data(), n)

// Both weighting bodies compute the gains into a double array through the double pointer
// overloads, for real and complex src alike, and then multiply them in.
#define WEIGHTING_FREQ_BODY(...)                       \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_CHECK_NOT_NULL(kWeightingFreqNull, freq);    \
  std::vector<double> gain(n, 0.0);                    \
  SpectrumWeightingCoeff(gain.data(), n, __VA_ARGS__); \
  ApplyGains(src, dst, gain.data(), n)

void SpectrumWeighting(const double* src, double* dst, unsigned int n, WeightingType type,
                       double f0, double df, double unusedValue) {
  WEIGHTING_BODY(type, f0, df, unusedValue);
}
void SpectrumWeighting(const double* src, double* dst, unsigned int n, WeightingType type,
                       const double* freq, double unusedValue) {
  WEIGHTING_FREQ_BODY(type, freq, unusedValue);
}
void SpectrumWeighting(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                       WeightingType type, double f0, double df, double unusedValue) {
  WEIGHTING_BODY(type, f0, df, unusedValue);
}
void SpectrumWeighting(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                       WeightingType type, const double* freq, double unusedValue) {
  WEIGHTING_FREQ_BODY(type, freq, unusedValue);
}
void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                       const std::map<double, double>& table, GainType gainType, double f0,
                       double df, double defaultValue) {
  // Lines outside the table are multiplied by defaultValue as a plain factor, even for decibel
  // tables, so 0 blanks them and 1 passes them through.
  WEIGHTING_BODY(table, gainType, f0, df, defaultValue);
}
void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                       const std::map<double, double>& table, GainType gainType, const double* freq,
                       double defaultValue) {
  WEIGHTING_FREQ_BODY(table, gainType, freq, defaultValue);
}

// dst takes src's size, and n comes from src; an empty src leaves dst empty without calling the
// pointer form.
#define WEIGHTING_VECTOR_BODY(...) \
  dst.resize(src.size());          \
  if (!src.empty()) SpectrumWeighting(src.data(), dst.data(), NUMERIX_LEN(src.size()), __VA_ARGS__)

// Before freq.data() is read, freq must be non-empty and at least as long as src; entries of freq
// beyond src's length are ignored.
#define WEIGHTING_VECTOR_FREQ_BODY(...)                               \
  dst.resize(src.size());                                             \
  if (src.empty()) return;                                            \
  NUMERIX_REQUIRE(!freq.empty(), kWeightingFreqNull);                 \
  NUMERIX_REQUIRE(freq.size() >= src.size(), kWeightingFreqTooSmall); \
  SpectrumWeighting(src.data(), dst.data(), NUMERIX_LEN(src.size()), __VA_ARGS__)

void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst, WeightingType type,
                       double f0, double df, double unusedValue) {
  WEIGHTING_VECTOR_BODY(type, f0, df, unusedValue);
}
void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst, WeightingType type,
                       const std::vector<double>& freq, double unusedValue) {
  WEIGHTING_VECTOR_FREQ_BODY(type, freq.data(), unusedValue);
}
void SpectrumWeighting(const std::vector<std::complex<double>>& src,
                       std::vector<std::complex<double>>& dst, WeightingType type, double f0,
                       double df, double unusedValue) {
  WEIGHTING_VECTOR_BODY(type, f0, df, unusedValue);
}
void SpectrumWeighting(const std::vector<std::complex<double>>& src,
                       std::vector<std::complex<double>>& dst, WeightingType type,
                       const std::vector<double>& freq, double unusedValue) {
  WEIGHTING_VECTOR_FREQ_BODY(type, freq.data(), unusedValue);
}
void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                       const std::map<double, double>& table, GainType gainType, double f0,
                       double df, double defaultValue) {
  WEIGHTING_VECTOR_BODY(table, gainType, f0, df, defaultValue);
}
void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                       const std::map<double, double>& table, GainType gainType,
                       const std::vector<double>& freq, double defaultValue) {
  WEIGHTING_VECTOR_FREQ_BODY(table, gainType, freq.data(), defaultValue);
}

// ---- digital weighting filters
// ----------------------------------------------------------------------

unsigned int WeightingCoeffSize(WeightingType type) {
  // The digital numerator and denominator each get N + 1 coefficients for analog denominator
  // degree N, so A (degree 6) needs 14, B (5) needs 12, and C and D (4) need 10. None and unknown
  // types give 0.
  switch (type) {
    case WeightingType::A:
      return 14;
    case WeightingType::B:
      return 12;
    case WeightingType::C:
    case WeightingType::D:
      return 10;
    default:
      return 0;
  }
}

void WeightingCoeff(double* dst, unsigned int n, double fs, WeightingType type) {
  // The type is checked first, so an unknown type fails instead of passing through with size 0.
  NUMERIX_REQUIRE(IsKnown(type), kWeightingTypeInvalid);
  // None returns before the size and null checks, so it writes nothing and accepts any dst,
  // including a null one with n 0.
  if (type == WeightingType::None) return;
  NUMERIX_REQUIRE(n >= WeightingCoeffSize(type), Text::kDstSizeTooSmall);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  // A zero, negative or non-finite rate gives NaN coefficients or, through the bilinear map,
  // poles outside the unit circle: an unstable filter returned as if it were one.
  NUMERIX_REQUIRE(fs > 0.0 && std::isfinite(fs), kFsNotPositive);

  // The bilinear map s = 2 fs (z - 1) / (z + 1) is p = (z - 1) / (z + 1) for p = s / (2 fs): the
  // transformation at a sampling frequency of 1/2. In rad/s the denominators' coefficients span
  // twenty decades and the state matrix of their controller form is too ill-conditioned to
  // invert (the inverse refuses it); in p they stay near 1 and give the same filter.
  const AnalogFilter analog = Rescaled(AnalogWeighting(type), 2.0 * fs);
  const Matlab::TransferFunction digital =
      Matlab::transfer_function_bilinear(analog.b, analog.a, Matlab::Complex(0.5, 0.0));
  const Matlab::ComplexVector& b = digital.get<0>();
  const Matlab::ComplexVector& a = digital.get<1>();
  // Only real parts are kept; dst receives the numerator coefficients followed by the
  // denominator's, b.size() + a.size() values in total.
  for (std::size_t i = 0; i < b.size(); ++i) dst[i] = b(i).real();
  for (std::size_t i = 0; i < a.size(); ++i) dst[b.size() + i] = a(i).real();
}

void WeightingCoeff(std::vector<double>& dst, double fs, WeightingType type) {
  // The vector is sized exactly for the type, and None leaves it empty.
  dst.resize(WeightingCoeffSize(type));
  WeightingCoeff(dst.data(), NUMERIX_LEN(dst.size()), fs, type);
}

// ---- SpectrumOverall
// ----------------------------------------------------------------------------------

double SpectrumOverall(const double* lines, unsigned int start, unsigned int count, double nbw,
                       SpectrumType type, bool dcTwice) {
  NUMERIX_RETURN_IF_EMPTY(count, 0.0);
  // lines points at the whole spectrum; lines[start] through lines[start + count - 1] are read.
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, lines);
  NUMERIX_REQUIRE(nbw != 0.0, kNbwZeroWithStart);
  return Overall(lines, start, count, nbw, type, dcTwice);
}

double SpectrumOverall(const double* lines, unsigned int count, double nbw, SpectrumType type,
                       bool dcTwice) {
  NUMERIX_RETURN_IF_EMPTY(count, 0.0);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, lines);
  NUMERIX_REQUIRE(nbw != 0.0, kNbwZeroWithoutStart);
  return Overall(lines, 0, count, nbw, type, dcTwice);
}

double SpectrumOverall(const std::complex<double>* lines, unsigned int start, unsigned int count,
                       double nbw, SpectrumType type, bool dcTwice) {
  // Unlike the real forms, the complex forms return 0 for a null pointer instead of reporting it.
  if (count == 0 || lines == nullptr) return 0.0;
  NUMERIX_REQUIRE(nbw != 0.0, kNbwZeroComplex);
  return Overall(lines, start, count, nbw, type, dcTwice);
}

double SpectrumOverall(const std::complex<double>* lines, unsigned int count, double nbw,
                       SpectrumType type, bool dcTwice) {
  if (count == 0 || lines == nullptr) return 0.0;
  NUMERIX_REQUIRE(nbw != 0.0, kNbwZeroComplex);
  return Overall(lines, 0, count, nbw, type, dcTwice);
}

double SpectrumOverall(const std::vector<double>& lines, unsigned int start, double nbw,
                       SpectrumType type, bool dcTwice) {
  // A start at or past the end yields 0; otherwise every line from start to the end is counted,
  // and dcTwice only takes effect when start is 0.
  if (start >= lines.size()) return 0.0;
  return SpectrumOverall(lines.data(), start, NUMERIX_LEN(lines.size() - start), nbw, type,
                         dcTwice);
}

double SpectrumOverall(const std::vector<double>& lines, double nbw, SpectrumType type,
                       bool dcTwice) {
  // An empty vector yields 0 before nbw is checked.
  if (lines.empty()) return 0.0;
  return SpectrumOverall(lines.data(), NUMERIX_LEN(lines.size()), nbw, type, dcTwice);
}

double SpectrumOverall(const std::vector<std::complex<double>>& lines, unsigned int start,
                       double nbw, SpectrumType type, bool dcTwice) {
  if (start >= lines.size()) return 0.0;
  return SpectrumOverall(lines.data(), start, NUMERIX_LEN(lines.size() - start), nbw, type,
                         dcTwice);
}

double SpectrumOverall(const std::vector<std::complex<double>>& lines, double nbw,
                       SpectrumType type, bool dcTwice) {
  if (lines.empty()) return 0.0;
  return SpectrumOverall(lines.data(), NUMERIX_LEN(lines.size()), nbw, type, dcTwice);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef CURVE_COEFF_BODY
#undef CURVE_COEFF_FREQ_BODY
#undef WEIGHTING_BODY
#undef WEIGHTING_FREQ_BODY
#undef WEIGHTING_VECTOR_BODY
#undef WEIGHTING_VECTOR_FREQ_BODY
