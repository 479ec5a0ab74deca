// IIR and FIR coefficient design: the exported entry points over the Butterworth design, impulse
// invariance and the IIR and FIR generators.

#include "checks.h"
#include "filter_generators.h"
#include "matlab/butterworth.h"
#include "matlab/elements.h"
#include "matlab/impulse_invariance.h"

#include <quarn/math/correlation.h>
#include <quarn/math/filter_design.h>

#include <cmath>
#include <numbers>
#include <string>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

constexpr char kFsZero[] = "The fs is equal 0";
constexpr char kOrderRange[] = "The order is less 1 or more than 12";
constexpr char kCornerAboveNyquist[] = "The fc1 or fc2 must be less fs / 2";
constexpr char kSizeTooSmall[] = "The size is too small";

// Orders are accepted from 1 to 12 inclusive, matching kOrderRange's text.
constexpr int kMinOrder = 1;
constexpr int kMaxOrder = 12;

bool IsBand(FilterType type) {
  return type == FilterType::BandPass || type == FilterType::BandStop;
}

bool OrderInRange(int order) {
  return order >= kMinOrder && order <= kMaxOrder;
}

// 2 order + 2 (low-pass, high-pass and unknown types) or 4 order + 2 (band designs); order is
// checked to lie in 1 ... 12 first.
unsigned int CoefficientCount(int order, FilterType type) {
  // Worked example for order 4: a low-pass filter needs 10 values (5 in b, 5 in a), while a
  // band-pass filter needs 18.
  return static_cast<unsigned int>(IsBand(type) ? 4 * order + 2 : 2 * order + 2);
}

// Types outside the four listed give order 0. IntDiffCoeff treats that as nothing to design.
int IntDiffOrder(IntDiffType type) {
  switch (type) {
    case IntDiffType::SingleIntegral:
    case IntDiffType::SingleDerivative:
      return 1;
    case IntDiffType::DoubleIntegral:
    case IntDiffType::DoubleDerivative:
      return 2;
    default:
      return 0;
  }
}

void CopyReal(const Matlab::ComplexVector& v, double* dst) {
  // Only real parts are kept. dst must have room for v.size() values.
  for (std::size_t i = 0; i < v.size(); ++i) dst[i] = v(i).real();
}

}  // namespace

// ---- Butterworth -------------------------------------------------------------------------------

void Butterworth(double* dst, unsigned int n, double fs, double fc1, double fc2, int order,
                 FilterType type) {
  NUMERIX_REQUIRE(dst != nullptr, Text::kDstNull);
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);
  NUMERIX_REQUIRE(OrderInRange(order), kOrderRange);
  // Both corners are checked even for low-pass and high-pass. A corner exactly at fs / 2 passes;
  // only values above it are refused.
  NUMERIX_REQUIRE(!(fc1 > fs / 2.0) && !(fc2 > fs / 2.0), kCornerAboveNyquist);
  // The order is checked before CoefficientCount, so the count is only computed for orders from 1
  // to 12.
  NUMERIX_REQUIRE(n >= CoefficientCount(order, type), kSizeTooSmall);

  const double nyquist = fs / 2.0;
  Matlab::ComplexVector wn(0);
  std::string ftype;
  switch (type) {
    case FilterType::LowPass:
    case FilterType::HighPass:
      // Corners are normalised to Nyquist. Worked example: fs 1000 and fc1 100 give Wn 0.2.
      wn = Matlab::MakeVector({fc1 / nyquist});
      ftype = type == FilterType::LowPass ? "low" : "high";
      break;
    case FilterType::BandPass:
    case FilterType::BandStop:
      wn = Matlab::MakeVector({fc1 / nyquist, fc2 / nyquist});
      ftype = type == FilterType::BandPass ? "bandpass" : "stop";
      break;
    default:
      // Unknown types leave both Wn and ftype empty.
      break;  // an empty Wn: the design refuses it
  }
  // The design returns b and a. b is copied first, then a directly after it, so dst holds b
  // followed by a.
  const Matlab::TransferFunction ba = Matlab::design_butterworth(order, wn, ftype, "");
  const Matlab::ComplexVector& b = ba.get<0>();
  CopyReal(b, dst);
  CopyReal(ba.get<1>(), dst + b.size());
}

void Butterworth(std::vector<double>& dst, double fs, double fc1, double fc2, int order,
                 FilterType type) {
  // The order is checked before the resize, so that a wild order allocates nothing.
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);
  NUMERIX_REQUIRE(OrderInRange(order), kOrderRange);
  dst.resize(CoefficientCount(order, type));
  // For a non-band type whose fc1 is not positive, a positive fc2 is used as the corner instead.
  // Worked example: LowPass with fc1 0 and fc2 50 is designed at 50.
  if (!IsBand(type) && !(fc1 > 0.0) && fc2 > 0.0) fc1 = fc2;
  Butterworth(dst.data(), NUMERIX_LEN(dst.size()), fs, fc1, fc2, order, type);
}

// ---- IIRCoeff and Chebyshev1
// ---------------------------------------------------------------------

void IIRCoeff(double* dst, unsigned int n, double fs, double fc1, double fc2, double ripple,
              int order, FilterType type, IIRFilterType prototype) {
  NUMERIX_REQUIRE(dst != nullptr, Text::kDstNull);
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);
  NUMERIX_REQUIRE(OrderInRange(order), kOrderRange);
  NUMERIX_REQUIRE(n >= CoefficientCount(order, type), kSizeTooSmall);

  // Any prototype other than Chebyshev1 gives Butterworth.
  const Kernel::IIRPrototype kind = prototype == IIRFilterType::Chebyshev1
                                        ? Kernel::IIRPrototype::Chebyshev1
                                        : Kernel::IIRPrototype::Butterworth;
  // half is the length of one low-pass or high-pass result: b and a of order + 1 values each.
  const auto half = static_cast<std::size_t>(2 * order + 2);
  switch (type) {
    case FilterType::LowPass:
      // Unlike Butterworth, IIRCoeff normalises by fs, not by Nyquist. Worked example: fs 1000 and
      // fc 100 give 0.1. The result is written directly into dst.
      NUMERIX_CHECK_STATUS(Kernel::IIRGenLowpass(fc1 / fs, ripple, order, dst, kind));
      return;
    case FilterType::HighPass:
      NUMERIX_CHECK_STATUS(Kernel::IIRGenHighpass(fc1 / fs, ripple, order, dst, kind));
      return;
    case FilterType::BandPass:
    case FilterType::BandStop:
      break;
    default:
      // Unknown types return with dst unchanged.
      return;
  }

  std::vector<double> low(half), high(half);
  // For BandPass, a low-pass at fc2 is cascaded with a high-pass at fc1. For BandStop, the
  // low-pass edge is fc1 and the high-pass edge is fc2.
  const double lowEdge = type == FilterType::BandPass ? fc2 : fc1;
  const double highEdge = type == FilterType::BandPass ? fc1 : fc2;
  NUMERIX_CHECK_STATUS(Kernel::IIRGenLowpass(lowEdge / fs, ripple, order, low.data(), kind));
  NUMERIX_CHECK_STATUS(Kernel::IIRGenHighpass(highEdge / fs, ripple, order, high.data(), kind));
  // Worked example for order 2: low holds 6 values, b is the first 3 and a is the last 3.
  const std::size_t m = static_cast<std::size_t>(order) + 1;  // coefficients of b (and of a)
  const std::vector<double> bLow(low.begin(), low.begin() + static_cast<std::ptrdiff_t>(m));
  const std::vector<double> aLow(low.begin() + static_cast<std::ptrdiff_t>(m), low.end());
  const std::vector<double> bHigh(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(m));
  const std::vector<double> aHigh(high.begin() + static_cast<std::ptrdiff_t>(m), high.end());
  std::vector<double> b, a;
  // The denominator is the product of both denominators in either case. Each convolution of two
  // length-m arrays gives 2m - 1 values, so b and a together hold 4 order + 2 values, matching
  // CoefficientCount.
  Convolve(aLow, aHigh, a);
  if (type == FilterType::BandPass) {
    // Cascade: the product of the two transfer functions.
    Convolve(bLow, bHigh, b);
  } else {
    // Parallel: bLow / aLow + bHigh / aHigh, so either filter's pass band passes and the gap
    // between fc1 and fc2, where both reject, is the stop band.
    std::vector<double> cross;
    Convolve(bLow, aHigh, b);
    Convolve(bHigh, aLow, cross);
    // cross has the same 2m - 1 length as b, so the sum stays within both arrays.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += cross[i];
  }
  std::copy(b.begin(), b.end(), dst);
  std::copy(a.begin(), a.end(), dst + b.size());
}

void IIRCoeff(std::vector<double>& dst, double fs, double fc1, double fc2, double ripple, int order,
              FilterType type, IIRFilterType prototype) {
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);
  NUMERIX_REQUIRE(OrderInRange(order), kOrderRange);
  // dst is sized by CoefficientCount before the call, so the pointer overload's n check always
  // passes.
  dst.resize(CoefficientCount(order, type));
  IIRCoeff(dst.data(), NUMERIX_LEN(dst.size()), fs, fc1, fc2, ripple, order, type, prototype);
}

void Chebyshev1(double* dst, unsigned int n, double fs, double fc1, double fc2, double ripple,
                int order, FilterType type) {
  // Chebyshev1 is IIRCoeff with its prototype fixed. ripple is passed on for both prototypes.
  IIRCoeff(dst, n, fs, fc1, fc2, ripple, order, type, IIRFilterType::Chebyshev1);
}

void Chebyshev1(std::vector<double>& dst, double fs, double fc1, double fc2, double ripple,
                int order, FilterType type) {
  IIRCoeff(dst, fs, fc1, fc2, ripple, order, type, IIRFilterType::Chebyshev1);
}

// ---- IntDiffCoeff ------------------------------------------------------------------------------

int IntDiffCoeffOrder(IntDiffType type) {
  return IntDiffOrder(type);
}

void IntDiffCoeff(double* dst, unsigned int n, IntDiffType type, double fs) {
  const int k = IntDiffOrder(type);
  // The size check comes before the k == 0 return, so even an unknown type needs n >= 2.
  NUMERIX_REQUIRE(n >= static_cast<unsigned int>(2 * k + 2), Text::kDstSizeTooSmall);
  if (k == 0) return;
  // Without these the design would write through a null pointer, or return the NaN and
  // infinite coefficients of a zero sampling frequency as a result.
  NUMERIX_REQUIRE(dst != nullptr, Text::kDstNull);
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);

  // The analog Butterworth low-pass of order k with cutoff 1 is turned into a digital filter at fs
  // by impulse invariance.
  const Matlab::TransferFunction analog =
      Matlab::design_butterworth(k, Matlab::MakeVector({1.0}), "low", "s");
  const Matlab::TransferFunction digital =
      Matlab::impinvar(analog.get<0>(), analog.get<1>(), Matlab::Complex(fs, 0.0));
  Matlab::ComplexVector bz = digital.get<0>();
  const Matlab::ComplexVector& az = digital.get<1>();
  if (type == IntDiffType::DoubleDerivative) {
    // Worked example for DoubleDerivative at fs 10: root = √2 π ≈ 4.443 and root² ≈ 19.74, so
    // bz(0) ≈ 0.0507.
    const double root = std::sqrt(2.0) * std::numbers::pi * 0.1 * fs;
    bz(0) = 1.0 / (root * root);
  }
  // Impulse invariance of a strictly proper filter gives k numerator values; the array holds
  // k + 1 for each polynomial, so the last numerator value is 0.
  std::vector<double> b(static_cast<std::size_t>(k) + 1, 0.0),
      a(static_cast<std::size_t>(k) + 1, 0.0);
  // Both loops are bounded by the two sizes, so a longer design result cannot run past k + 1
  // values.
  for (std::size_t i = 0; i < bz.size() && i < b.size(); ++i) b[i] = bz(i).real();
  for (std::size_t i = 0; i < az.size() && i < a.size(); ++i) a[i] = az(i).real();
  // A positive enumerator value writes b then a. Any other value writes a first, which swaps
  // numerator and denominator and so gives the reciprocal transfer function.
  const bool integrate = static_cast<int>(type) > 0;
  const std::vector<double>& first = integrate ? b : a;
  const std::vector<double>& second = integrate ? a : b;
  std::copy(first.begin(), first.end(), dst);
  std::copy(second.begin(), second.end(), dst + first.size());
}

void IntDiffCoeff(std::vector<double>& dst, IntDiffType type, double fs) {
  // The size is 4 for the single types, 6 for the double types and 2 for unknown ones.
  dst.resize(static_cast<std::size_t>(2 * IntDiffOrder(type) + 2));
  IntDiffCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, fs);
}

// ---- WindowFilter ------------------------------------------------------------------------------

void WindowFilter(double* dst, unsigned int n, double fs, double fc1, double fc2, unsigned int taps,
                  WindowType window, FilterType type) {
  // The size and fs checks are the only checks before the generator is called. Each edge is
  // normalised by fs.
  NUMERIX_REQUIRE(n >= taps, kSizeTooSmall);
  NUMERIX_REQUIRE(fs != 0.0, kFsZero);
  switch (type) {
    case FilterType::LowPass:
      NUMERIX_CHECK_STATUS(Kernel::FIRGenLowpass(fc1 / fs, dst, taps, window));
      break;
    case FilterType::HighPass:
      NUMERIX_CHECK_STATUS(Kernel::FIRGenHighpass(fc1 / fs, dst, taps, window));
      break;
    case FilterType::BandPass:
      NUMERIX_CHECK_STATUS(Kernel::FIRGenBandpass(fc1 / fs, fc2 / fs, dst, taps, window));
      break;
    case FilterType::BandStop:
      NUMERIX_CHECK_STATUS(Kernel::FIRGenBandstop(fc1 / fs, fc2 / fs, dst, taps, window));
      break;
    default:
      // Unknown types write nothing.
      break;
  }
}

void WindowFilter(std::vector<double>& dst, double fs, double fc1, double fc2, unsigned int taps,
                  WindowType window, FilterType type) {
  dst.resize(taps);
  // With taps 0, dst is left empty and the pointer overload, including its fs check, is never
  // called.
  if (taps > 0) WindowFilter(dst.data(), taps, fs, fc1, fc2, taps, window, type);
}

}  // namespace Quarn::Math
