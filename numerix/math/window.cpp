// Window coefficients, their corrections, windowed and re-weighted data, and BesselI0.

#include "checks.h"
#include "kernel.h"

#include <quarn/math/window.h>

#include <boost/math/special_functions/bessel.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

constexpr char kForceFactorRange[] = "The factor is less than 0 or more than 1";
constexpr char kExponentialFactor[] = "The factor is less than or equal 0";
constexpr char kSrcSizeIsZero[] = "The src size is 0";
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Start of the window proper: the first d coefficients stay as they are.
unsigned int OffsetOf(unsigned int n, double offsetFraction) {
  if (!(offsetFraction > 0.0 && offsetFraction < 1.0)) return 0;
  return static_cast<unsigned int>(std::floor(static_cast<double>(n) * offsetFraction));
}

// One of the symmetric cosine sums a0 - a1 cos t + a2 cos 2t - a3 cos 3t + a4 cos 4t over m values,
// t = 2 pi k / (m - 1).
void CosineSum(double* w, unsigned int m, const double (&a)[5]) {
  if (m == 1) {
    w[0] = 1.0;
    return;
  }
  const double step = kTwoPi / static_cast<double>(m - 1);
  for (unsigned int k = 0; k < m; ++k) {
    const double t = step * static_cast<double>(k);
    w[k] = a[0] - a[1] * std::cos(t) + a[2] * std::cos(2.0 * t) - a[3] * std::cos(3.0 * t) +
           a[4] * std::cos(4.0 * t);
  }
}

// Kaiser window of m values with beta 3, computed on one half and mirrored so that it is exactly
// symmetric.
void Kaiser(double* w, unsigned int m) {
  if (m == 1) {
    w[0] = 1.0;
    return;
  }
  constexpr double kBeta = 3.0;
  const double norm = std::abs(BesselI0(kBeta));
  const double span = static_cast<double>(m - 1);
  for (unsigned int k = 0; k < (m + 1) / 2; ++k) {
    const double x = 2.0 * static_cast<double>(k) / span - 1.0;
    const double value = BesselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - x * x))) / norm;
    w[k] = value;
    w[m - 1 - k] = value;
  }
}

void Triangle(double* w, unsigned int n) {
  if (n == 1) {
    w[0] = 1.0;
    return;
  }
  const double span = static_cast<double>(n - 1);
  for (unsigned int i = 0; i <= (n - 1) / 2; ++i) {
    const double value = 2.0 * static_cast<double>(i) / span;
    w[i] = value;
    w[n - 1 - i] = value;
  }
}

constexpr double kHamming[5] = {0.54, 0.46, 0.0, 0.0, 0.0};
constexpr double kHann[5] = {0.5, 0.5, 0.0, 0.0, 0.0};
constexpr double kBlackman[5] = {0.42, 0.5, 0.08, 0.0, 0.0};
constexpr double kFlatTop[5] = {1.0, 1.9383379, 1.3045202, 0.402827, 0.0350665};

struct Correction {
  double coherentGain;
  double noiseBandwidth;
};

Correction CorrectionOf(WindowType type) {
  switch (type) {
    case WindowType::Hamming:
      return {0.54, 1.3628};
    case WindowType::Hann:
      return {0.5, 1.5};
    case WindowType::Triangle:
      return {0.5, 1.3333};
    case WindowType::Blackman:
      return {0.42, 1.7268};
    case WindowType::Kaiser:
      return {0.68417, 1.1366};
    case WindowType::FlatTop:
      return {1.0, 3.8112};
    default:
      return {1.0, 1.0};
  }
}

// The coefficients of a window periodic over n: the first n of n + 1.
std::vector<double> PeriodicWindow(unsigned int n, WindowType type, double factor,
                                   double offsetFraction) {
  std::vector<double> w;
  WindowCoeff(w, n + 1, type, factor, offsetFraction);
  return w;
}

// q[i] = wTo[i] / wFrom[i] (0 where wFrom is 0); below `plain` q is wTo alone.
std::vector<double> Reweighting(unsigned int n, WindowType from, WindowType to, double factor,
                                double offsetFraction, unsigned int plain) {
  std::vector<double> q = PeriodicWindow(n, to, factor, offsetFraction);
  const std::vector<double> wFrom = PeriodicWindow(n, from, factor, offsetFraction);
  for (unsigned int i = plain; i < n; ++i) q[i] = wFrom[i] == 0.0 ? 0.0 : q[i] / wFrom[i];
  const double scale = CorrectionOf(from).coherentGain / CorrectionOf(to).coherentGain;
  for (unsigned int i = 0; i < n; ++i) q[i] *= scale;
  return q;
}

template <class T>
void MultiplyBy(const T* src, T* dst, const double* q, unsigned int n) {
  for (unsigned int i = 0; i < n; ++i) dst[i] = src[i] * q[i];
}

}  // namespace

// ---- WindowCoeff
// ----------------------------------------------------------------------------------

void WindowCoeff(double* dst, unsigned int n, WindowType type, double factor,
                 double offsetFraction) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  const unsigned int d = OffsetOf(n, offsetFraction);
  const unsigned int m = n - d;
  double* w = dst + d;
  switch (type) {
    case WindowType::Hamming:
    case WindowType::Hann:
      // The shortest cosine window with a centre value; shorter ones have no sound definition.
      if (m < 3) NUMERIX_CHECK_STATUS(Kernel::kStsSizeErr);
      std::fill_n(dst, n, 1.0);
      CosineSum(w, m, type == WindowType::Hamming ? kHamming : kHann);
      break;
    case WindowType::Triangle:
      Triangle(dst, n);
      break;
    case WindowType::Blackman:
      CosineSum(dst, n, kBlackman);
      break;
    case WindowType::Kaiser:
      std::fill_n(dst, n, 1.0);
      Kaiser(w, m);
      break;
    case WindowType::FlatTop:
      // The flat-top spans the M values it is given, like the other offset windows, so that it
      // ends at its own end value instead of being cut off.
      std::fill_n(dst, n, 1.0);
      CosineSum(w, m, kFlatTop);
      break;
    case WindowType::Force: {
      NUMERIX_REQUIRE(factor >= 0.0 && factor <= 1.0, kForceFactorRange);
      std::fill_n(dst, n, kEpsilon);
      const double open = std::floor(static_cast<double>(n) * factor);
      const unsigned int ones =
          open >= static_cast<double>(m) ? m : static_cast<unsigned int>(open);
      std::fill_n(w, ones, 1.0);
      if (n == 1) dst[0] = 1.0;
      break;
    }
    case WindowType::Exponential:
      std::fill_n(dst, n, 1.0);
      if (m == 1) break;
      NUMERIX_REQUIRE(factor > 0.0, kExponentialFactor);
      {
        const double rate = std::log(factor) / static_cast<double>(m - 1);
        for (unsigned int k = 0; k < m; ++k) w[k] = std::exp(static_cast<double>(k) * rate);
        w[m - 1] = factor;
      }
      break;
    default:
      std::fill_n(dst, n, 1.0);
      break;
  }
}

void WindowCoeff(std::vector<double>& dst, unsigned int n, WindowType type, double factor,
                 double offsetFraction) {
  dst.resize(n);
  if (n > 0) WindowCoeff(dst.data(), n, type, factor, offsetFraction);
}

void WindowCoeff(std::vector<double>& dst, WindowType type, double factor, double offsetFraction) {
  if (!dst.empty()) WindowCoeff(dst.data(), NUMERIX_LEN(dst.size()), type, factor, offsetFraction);
}

// ---- corrections
// ----------------------------------------------------------------------------------

double WindowCoherentGain(WindowType type) {
  return CorrectionOf(type).coherentGain;
}

double WindowNoiseBandwidth(WindowType type) {
  return CorrectionOf(type).noiseBandwidth;
}

double WindowNoiseBandwidth(const double* w, unsigned int n) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, w);
  NUMERIX_REQUIRE(n > 0, kSrcSizeIsZero);
  double sum = 0.0;
  double squares = 0.0;
  for (unsigned int i = 0; i < n; ++i) {
    sum += w[i];
    squares += w[i] * w[i];
  }
  return static_cast<double>(n) * squares / (sum * sum);
}

// ---- ScaledWindow
// ---------------------------------------------------------------------------------

#define SCALED_WINDOW_ONE_BODY                                             \
  NUMERIX_RETURN_IF_EMPTY(n);                                              \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);                     \
  std::vector<double> q = PeriodicWindow(n, type, factor, offsetFraction); \
  const double gain = WindowCoherentGain(type);                            \
  for (unsigned int i = 0; i < n; ++i) q[i] /= gain;                       \
  MultiplyBy(src, dst, q.data(), n)

void ScaledWindow(const double* src, double* dst, unsigned int n, WindowType type, double factor,
                  double offsetFraction) {
  SCALED_WINDOW_ONE_BODY;
}

void ScaledWindow(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                  WindowType type, double factor, double offsetFraction) {
  SCALED_WINDOW_ONE_BODY;
}

void ScaledWindow(const double* src, double* dst, unsigned int n, WindowType from, WindowType to,
                  double factor, double offsetFraction) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  const unsigned int plain = std::min(OffsetOf(n + 1, offsetFraction), n);
  const std::vector<double> q = Reweighting(n, from, to, factor, offsetFraction, plain);
  MultiplyBy(src, dst, q.data(), n);
}

void ScaledWindow(const std::complex<double>* src, std::complex<double>* dst, unsigned int n,
                  WindowType from, WindowType to, double factor, double offsetFraction) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  const std::vector<double> q = Reweighting(n, from, to, factor, offsetFraction, 0);
  MultiplyBy(src, dst, q.data(), n);
}

void ScaledWindow(const std::vector<double>& src, std::vector<double>& dst, WindowType type,
                  double factor, double offsetFraction) {
  dst.resize(src.size());
  if (!src.empty())
    ScaledWindow(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, factor, offsetFraction);
}

void ScaledWindow(const std::vector<std::complex<double>>& src,
                  std::vector<std::complex<double>>& dst, WindowType type, double factor,
                  double offsetFraction) {
  dst.resize(src.size());
  if (!src.empty())
    ScaledWindow(src.data(), dst.data(), NUMERIX_LEN(src.size()), type, factor, offsetFraction);
}

void ScaledWindow(const std::vector<double>& src, std::vector<double>& dst, WindowType from,
                  WindowType to, double factor, double offsetFraction) {
  dst.resize(src.size());
  if (!src.empty())
    ScaledWindow(src.data(), dst.data(), NUMERIX_LEN(src.size()), from, to, factor, offsetFraction);
}

void ScaledWindow(const std::vector<std::complex<double>>& src,
                  std::vector<std::complex<double>>& dst, WindowType from, WindowType to,
                  double factor, double offsetFraction) {
  dst.resize(src.size());
  if (!src.empty())
    ScaledWindow(src.data(), dst.data(), NUMERIX_LEN(src.size()), from, to, factor, offsetFraction);
}

// ---- BesselI0
// -------------------------------------------------------------------------------------

double BesselI0(double x) {
  if (x == 0.0) return 1.0;
  // The rational approximation below loses accuracy beyond 15 (7 % at 30, the wrong sign from 50).
  if (std::abs(x) > 15.0) return boost::math::cyl_bessel_i(0, x);
  const double y = x * x;
  const double p =
      1440482982.27235 +
      y * (356644482.244025 +
           y * (21641557.2361227 +
                y * (571661.130563785 +
                     y * (8307.92541809429 +
                          y * (75.4337328948189 +
                               y * (0.463076284721 +
                                    y * (0.00202591084143397 +
                                         y * (6.54858370096785e-6 +
                                              y * (1.60224679395361e-8 +
                                                   y * (3.0093112711296e-11 +
                                                        y * (4.35125971262668e-14 +
                                                             y * (4.794402575483e-17 +
                                                                  y * (3.80715242345326e-20 +
                                                                       y * 2.10580722890567e-23)))))))))))));
  const double q = -1440482982.27235 + y * (3476263.32405882 + y * (-3076.46912682801 + y));
  return -p / q;
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef SCALED_WINDOW_ONE_BODY
