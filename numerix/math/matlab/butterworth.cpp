// Butterworth design: the prototype is taken to state space, moved to its band, made digital by
// the bilinear transformation and turned back into polynomials.

#include "butterworth.h"

#include "checks.h"
#include "elements.h"
#include "polynomial.h"
#include "state_space.h"

#include <cmath>
#include <numbers>

namespace Quarn::Math::Matlab {

namespace {

// Checks the arguments of a design before anything is computed: (band code, analog).
boost::tuples::tuple<int, bool> iirchk(const ComplexVector& Wn, const std::string& ftype,
                                       const std::string& analogflag) {
  // One corner serves low-pass and high-pass designs, two serve the band designs; the size also
  // picks the default band below.
  if (Wn.size() != 1 && Wn.size() != 2)
    NUMERIX_THROW_INVALID("Wn must be a one or two element vector");
  bool analog = false;
  // Analog corners are in rad/s and only need to be positive. Digital corners are fractions of
  // Nyquist and must lie strictly inside (0, 1), because 1 would make the pre-warp tangent
  // tan(pi/2).
  if (analogflag == "s") {
    if (any_nonzero(compare_elements(Wn, 0.0, LessEqual)))
      NUMERIX_THROW_INVALID("The cutoff frequencies must be greater than zero");
    analog = true;
  } else {
    // An empty flag is taken as digital, the same as "z".
    if (analogflag != "z" && !analogflag.empty())
      NUMERIX_THROW_INVALID("Analog flag must be either 'z' or 's'");
    if (any_nonzero(compare_elements(Wn, 0.0, LessEqual)) ||
        any_nonzero(compare_elements(Wn, 1.0, GreaterEqual)))
      NUMERIX_THROW_INVALID("The cutoff frequencies must be within the interval of (0,1)");
  }
  // The default band comes from the corner count; an explicit ftype overrides it but must agree
  // with that count.
  BandCode band = Wn.size() == 1 ? kBandLowPass : kBandPass;
  if (ftype == "low" || ftype == "high") {
    if (Wn.size() != 1) NUMERIX_THROW_INVALID("Wn must have 1 element");
    band = ftype == "low" ? kBandLowPass : kBandHighPass;
  } else if (ftype == "bandpass" || ftype == "stop") {
    if (Wn.size() != 2) NUMERIX_THROW_INVALID("Wn must have 2 elements");
    band = ftype == "bandpass" ? kBandPass : kBandStop;
  } else if (!ftype.empty()) {
    NUMERIX_THROW_INVALID("Filter type must be one of 'high', 'stop', 'low', or 'bandpass'");
  }
  return {band, analog};
}

// x^k for an integer k in complex arithmetic (1 for k = 0).
Complex IntPower(Complex x, int k) {
  Complex r = 1.0;
  // Multiplies |k| times, then takes one reciprocal when k is negative.
  for (int i = 0; i < std::abs(k); ++i) r *= x;
  return k < 0 ? 1.0 / r : r;
}

ComplexVector RealPartsOf(const ComplexVector& v) {
  return real_parts(v);
}

}  // namespace

// Validates the arguments, pre-warps the corners, moves the order-n prototype into state space,
// and shifts it to the band around Wo with width Bw. It then discretises the result. The
// denominator is the characteristic polynomial of the final A, and the numerator is rebuilt from
// the known zeros.
TransferFunction design_butterworth(int n, const ComplexVector& Wn, const std::string& ftype,
                                    const std::string& analogflag) {
  const boost::tuples::tuple<int, bool> checked = iirchk(Wn, ftype, analogflag);
  const BandCode band = checked.get<0>();
  const bool analog = checked.get<1>();

  // Pre-warp the corners of a digital design (sampling frequency 2) so that the bilinear
  // transformation puts them back where they were asked for.
  ComplexVector u = Wn;
  if (!analog) {
    const double fs = 2.0;
    // Example: Wn = 0.5 gives tan(pi * 0.5 / 2) = tan(pi/4) = 1, times 2 * fs = 4, so u = 4 rad/s.
    u = times_scalar(
        tan_elements(divide_scalar(times_scalar(Wn, Complex(std::numbers::pi, 0.0)), fs)),
        2.0 * fs);
  }
  Complex Wo = u(0);
  Complex Bw = 0.0;
  // Band designs use the geometric centre and the width; corners 1 and 4 give Wo = 2 and Bw = 3.
  if (band == kBandPass || band == kBandStop) {
    Bw = u(1) - u(0);
    Wo = std::sqrt(u(0) * u(1));
  }

  const ZeroPoleGain prototype = butterworth_prototype(n);
  StateSpace s = zpk_to_state_space(prototype.get<0>(), prototype.get<1>(), prototype.get<2>());
  const ComplexMatrix& A = s.get<0>();
  const ComplexVector& B = s.get<1>();
  const ComplexVector& C = s.get<2>();
  const Complex D = s.get<3>();
  switch (band) {
    case kBandPass:
      s = ss_lowpass_to_bandpass(A, B, C, D, Wo, Bw);
      break;
    case kBandHighPass:
      s = ss_lowpass_to_highpass(A, B, C, D, Wo);
      break;
    case kBandStop:
      s = ss_lowpass_to_bandstop(A, B, C, D, Wo, Bw);
      break;
    default:
      s = ss_lowpass_to_lowpass(A, B, C, D, Wo);
      break;
  }
  // Uses fs = 2, the same value as the pre-warp above, so the warped corners land back on the
  // requested ones.
  if (!analog)
    s = state_space_bilinear(s.get<0>(), s.get<1>(), s.get<2>(), s.get<3>(), Complex(2.0, 0.0));

  // The final A is n by n, or 2n by 2n for band designs, so a has one more coefficient than that.
  const ComplexVector a = char_poly(s.get<0>());
  const ComplexVector b = butterworth_numerator(band, n, Wo, Bw, analog, a);
  return {b, a};
}

// Places poles at angle pi/2 + pi(2k-1)/(2n) for k = 1..n/2, each followed by its conjugate. For n
// = 3, k = 1 gives 2pi/3, so the poles are -0.5 ± 0.866j, followed by -1. The gain is the real
// part of the product of the negated poles. Any n <= 0 yields no poles and gain 1.
ZeroPoleGain butterworth_prototype(int n) {
  std::vector<Complex> poles;
  for (int k = 1; k <= n / 2; ++k) {
    const double theta = std::numbers::pi * (2.0 * k - 1.0) / (2.0 * n) + std::numbers::pi / 2.0;
    const Complex p = std::exp(0.0) * Complex(std::cos(theta), std::sin(theta));
    poles.push_back(p);
    poles.emplace_back(p.real(), -p.imag());
  }
  // The n > 0 test matters because in C++ a negative odd n gives n % 2 == -1, which would
  // otherwise add a pole.
  if (n > 0 && n % 2 != 0) poles.emplace_back(-1.0);
  ComplexVector p(poles.size());
  std::copy(poles.begin(), poles.end(), p.begin());
  const Complex gain(product_value(times_scalar(p, -1.0)).real(), 0.0);
  return {ComplexVector(0), p, gain};
}

// The analog branch rescales b0 by den(x)/b0(x) at a reference point x: x = 0, or x = -jw for
// band-pass. The digital branch builds b0 from its zeros and matches the two polynomials' values
// on the unit circle at the reference frequency.
ComplexVector butterworth_numerator(BandCode band, int n, Complex Wn, Complex Bw, bool analog,
                                    const ComplexVector& den) {
  const double w = Wn.real();
  // A negative n is treated as order 0.
  const std::size_t order = static_cast<std::size_t>(n < 0 ? 0 : n);
  if (analog) {
    ComplexVector b0(0);
    Complex x = 0.0;
    switch (band) {
      case kBandPass:
        b0 = ComplexVector(2 * order + 1, Complex(0.0));
        // Only one coefficient, Bw^n, is nonzero before the rescaling at x = -jw.
        b0(order) = IntPower(Bw, n);
        x = Complex(0.0, -w);
        break;
      case kBandHighPass: {
        b0 = ComplexVector(order + 1, Complex(0.0));
        b0(0) = 1.0;
        // High-pass skips evaluation: it scales so the first coefficient equals den(0), and the
        // others stay zero.
        return RealPartsOf(times_scalar(b0, den(0) / b0(0)));
      }
      case kBandStop: {
        ComplexVector r(2 * order);
        // The zeros alternate +jw and -jw, giving n factors s^2 + w^2; x stays 0, so the gain is
        // matched at s = 0.
        for (std::size_t k = 0; k < 2 * order; ++k) r(k) = Complex(0.0, k % 2 == 0 ? w : -w);
        b0 = roots_to_poly(r);
        break;
      }
      default:
        b0 = ComplexVector(order + 1, Complex(0.0));
        // Starts from n^-n (0.25 for n = 2); the rescaling at x = 0 below sets the final scale.
        b0(order) = IntPower(Complex(static_cast<double>(n)), -n);
        break;
    }
    return RealPartsOf(times_scalar(b0, poly_value(den, x) / poly_value(b0, x)));
  }

  // Digital: zeros at z = -1 and z = 1 (and on the unit circle at the centre for band-stop), unit
  // gain at the band's reference frequency (radians per sample).
  const double w0 = 2.0 * std::atan2(w, 4.0);
  std::vector<Complex> roots;
  double reference = 0.0;
  switch (band) {
    case kBandPass:
      // Band-pass puts n zeros at z = 1 and n at z = -1 and matches gain at the centre w0.
      roots.assign(order, 1.0);
      roots.insert(roots.end(), order, -1.0);
      reference = w0;
      break;
    case kBandHighPass:
      roots.assign(order, 1.0);
      reference = std::numbers::pi;
      break;
    // Band-stop zeros come in pairs e^(-j w0), e^(j w0); the reference stays 0, which is DC.
    case kBandStop:
      for (std::size_t k = 0; k < 2 * order; ++k)
        roots.push_back(std::exp(Complex(0.0, k % 2 == 0 ? -w0 : w0)));
      break;
    // Low-pass puts all n zeros at z = -1 and matches gain at DC.
    default:
      roots.assign(order, -1.0);
      break;
  }
  ComplexVector r(roots.size());
  std::copy(roots.begin(), roots.end(), r.begin());
  const ComplexVector b0 = roots_to_poly(r);
  // Evaluates both polynomials as sums of c_k e^(-j ref k), with only den terms whose index lies
  // inside b0 included. At reference 0 every kernel is 1; for example, n = 1 low-pass gives b0 =
  // [1, 1], whose sum is 2.
  Complex sumDen = 0.0, sumB0 = 0.0;
  for (std::size_t k = 0; k < b0.size(); ++k) {
    const Complex kern = std::exp(Complex(0.0, -reference * static_cast<double>(k)));
    if (k < den.size()) sumDen += kern * den(k);
    sumB0 += kern * b0(k);
  }
  // Keeping only real parts drops the rounding residue that complex roots leave in the
  // coefficients.
  return RealPartsOf(times_scalar(b0, sumDen / sumB0));
}

}  // namespace Quarn::Math::Matlab
