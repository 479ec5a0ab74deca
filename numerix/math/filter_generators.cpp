// IIR and FIR coefficient generators: analog prototypes made digital by the bilinear
// transformation in zero-pole form, and the window method.

#include "filter_generators.h"

#include "kernel.h"
#include "matlab/polynomial.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Quarn::Math::Kernel {

namespace {

using Complex = std::complex<double>;
using Matlab::ComplexVector;

constexpr int kMaxIIROrder = 12;
constexpr unsigned int kMinFIRTaps = 5;

bool InRange(double r) {
  return r > 0.0 && r < 0.5;  // also false for NaN
}

// Poles of the analog low-pass prototype with its edge at 1 rad/s, and the pass-band gain at the
// reference frequency (1, or 10^(-ripple / 20) for an even-order Chebyshev filter).
std::vector<Complex> PrototypePoles(int order, double rippleDb, IIRPrototype prototype,
                                    double& referenceGain) {
  std::vector<Complex> poles;
  referenceGain = 1.0;
  const double n = order;
  if (prototype == IIRPrototype::Chebyshev1) {
    const double epsilon = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
    const double v0 = std::asinh(1.0 / epsilon) / n;
    for (int k = 1; k <= order; ++k) {
      const double theta = std::numbers::pi * (2.0 * k - 1.0) / (2.0 * n);
      poles.emplace_back(-std::sinh(v0) * std::sin(theta), std::cosh(v0) * std::cos(theta));
    }
    if (order % 2 == 0) referenceGain = 1.0 / std::sqrt(1.0 + epsilon * epsilon);
  } else {
    for (int k = 1; k <= order; ++k) {
      const double theta = std::numbers::pi * (2.0 * k - 1.0) / (2.0 * n) + std::numbers::pi / 2.0;
      poles.emplace_back(std::cos(theta), std::sin(theta));
    }
  }
  return poles;
}

int IIRGen(double rFreq, double rippleDb, int order, double* taps, IIRPrototype prototype,
           bool highpass) {
  if (taps == nullptr) return kStsNullPtrErr;
  if (order < 1 || order > kMaxIIROrder) return kStsSizeErr;
  if (!InRange(rFreq)) return kStsRangeErr;
  if (prototype == IIRPrototype::Chebyshev1 && !(rippleDb > 0.0 && std::isfinite(rippleDb)))
    return kStsBadArgErr;

  double referenceGain = 1.0;
  const std::vector<Complex> analog = PrototypePoles(order, rippleDb, prototype, referenceGain);
  // The bilinear transformation z = (1 + s) / (1 - s) maps the analog frequency tan(pi rFreq) to
  // rFreq, so the prototype's edge is moved there first (pre-warping).
  const double warped = std::tan(std::numbers::pi * rFreq);
  ComplexVector poles(static_cast<std::size_t>(order)), zeros(static_cast<std::size_t>(order));
  for (std::size_t k = 0; k < poles.size(); ++k) {
    const Complex s = highpass ? warped / analog[k] : warped * analog[k];
    poles(k) = (1.0 + s) / (1.0 - s);
    zeros(k) = highpass ? 1.0 : -1.0;
  }
  const ComplexVector a = Matlab::roots_to_poly(poles);
  const ComplexVector b = Matlab::roots_to_poly(zeros);
  // Gain at the reference frequency: z = 1 (DC) for a low-pass, z = -1 (fs / 2) for a high-pass.
  const double z = highpass ? -1.0 : 1.0;
  double sumA = 0.0, sumB = 0.0, power = 1.0;
  for (int k = 0; k <= order; ++k) {
    sumA += a(k).real() * power;
    sumB += b(k).real() * power;
    power *= z;
  }
  const double scale = referenceGain * sumA / sumB;
  for (int k = 0; k <= order; ++k) {
    taps[k] = b(k).real() * scale;
    taps[order + 1 + k] = a(k).real();
  }
  return kStsNoErr;
}

// Ideal low-pass of relative edge r delayed by c samples: 2 r sinc(2 r (k - c)).
double IdealLowpass(double r, double k, double c) {
  const double x = k - c;
  if (x == 0.0) return 2.0 * r;
  return std::sin(2.0 * std::numbers::pi * r * x) / (std::numbers::pi * x);
}

enum class FirKind { Lowpass, Highpass, Bandpass, Bandstop };

int FIRGen(FirKind kind, double low, double high, double* taps, unsigned int len,
           WindowType window) {
  if (taps == nullptr) return kStsNullPtrErr;
  if (len < kMinFIRTaps) return kStsSizeErr;
  const bool band = kind == FirKind::Bandpass || kind == FirKind::Bandstop;
  if (!InRange(low) || (band && (!InRange(high) || !(low < high)))) return kStsRangeErr;
  if ((kind == FirKind::Highpass || kind == FirKind::Bandstop) && len % 2 == 0)
    return kStsBadArgErr;

  // The generator windows: Hamming, Hann, triangle (Bartlett) and Blackman; every other type is
  // the rectangle.
  switch (window) {
    case WindowType::Hamming:
    case WindowType::Hann:
    case WindowType::Triangle:
    case WindowType::Blackman:
      break;
    default:
      window = WindowType::Rectangle;
      break;
  }
  std::vector<double> w(len);
  WindowCoeff(w.data(), len, window, 0.0, 0.0);

  const double c = (static_cast<double>(len) - 1.0) / 2.0;
  for (unsigned int i = 0; i < len; ++i) {
    const double k = i;
    const double impulse = k == c ? 1.0 : 0.0;
    double h = 0.0;
    switch (kind) {
      case FirKind::Lowpass:
        h = IdealLowpass(low, k, c);
        break;
      case FirKind::Highpass:
        h = impulse - IdealLowpass(low, k, c);
        break;
      case FirKind::Bandpass:
        h = IdealLowpass(high, k, c) - IdealLowpass(low, k, c);
        break;
      case FirKind::Bandstop:
        h = impulse - IdealLowpass(high, k, c) + IdealLowpass(low, k, c);
        break;
    }
    taps[i] = h * w[i];
  }
  // Linear phase needs exactly symmetric taps; the two halves differ by rounding otherwise.
  for (unsigned int i = 0; i < len / 2; ++i) taps[len - 1 - i] = taps[i];

  // Unit gain at the middle of the first pass band (radians per sample).
  double reference = 0.0;
  if (kind == FirKind::Highpass)
    reference = std::numbers::pi;
  else if (kind == FirKind::Bandpass)
    reference = std::numbers::pi * (low + high);
  Complex gain = 0.0;
  for (unsigned int i = 0; i < len; ++i)
    gain += taps[i] * std::exp(Complex(0.0, -reference * static_cast<double>(i)));
  const double magnitude = std::abs(gain);
  if (!(magnitude > 0.0)) return kStsDivByZeroErr;
  for (unsigned int i = 0; i < len; ++i) taps[i] /= magnitude;
  return kStsNoErr;
}

}  // namespace

int IIRGenLowpass(double rFreq, double rippleDb, int order, double* taps, IIRPrototype prototype) {
  return IIRGen(rFreq, rippleDb, order, taps, prototype, false);
}

int IIRGenHighpass(double rFreq, double rippleDb, int order, double* taps, IIRPrototype prototype) {
  return IIRGen(rFreq, rippleDb, order, taps, prototype, true);
}

int FIRGenLowpass(double rFreq, double* taps, unsigned int len, WindowType window) {
  return FIRGen(FirKind::Lowpass, rFreq, 0.0, taps, len, window);
}

int FIRGenHighpass(double rFreq, double* taps, unsigned int len, WindowType window) {
  return FIRGen(FirKind::Highpass, rFreq, 0.0, taps, len, window);
}

int FIRGenBandpass(double rLowFreq, double rHighFreq, double* taps, unsigned int len,
                   WindowType window) {
  return FIRGen(FirKind::Bandpass, rLowFreq, rHighFreq, taps, len, window);
}

int FIRGenBandstop(double rLowFreq, double rHighFreq, double* taps, unsigned int len,
                   WindowType window) {
  return FIRGen(FirKind::Bandstop, rLowFreq, rHighFreq, taps, len, window);
}

}  // namespace Quarn::Math::Kernel
