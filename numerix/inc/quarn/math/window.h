#pragma once
// Window functions: the coefficients of nine window shapes, their amplitude and noise corrections,
// and data scaled by a window (or re-weighted from one window to another).

#include <numerix_export.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// Values are fixed (stored in settings and passed as integers); any other value is a rectangle.
enum class WindowType : int {
  Rectangle = 0,
  Hamming = 1,     // 0.54 - 0.46 cos(2 pi k / (M - 1))
  Hann = 2,        // 0.5 - 0.5 cos(2 pi k / (M - 1))
  Triangle = 3,    // zero end points
  Blackman = 4,    // 0.42 - 0.5 cos t + 0.08 cos 2t
  Kaiser = 5,      // beta 3
  FlatTop = 6,     // five cosine terms, coherent gain 1
  Force = 7,       // ones over a fraction of the length, machine epsilon elsewhere
  Exponential = 8  // decays from 1 to the factor
};

// Fills n coefficients of the window. factor: the open fraction of the force window (0..1), the
// end value of the exponential window (> 0); unused by the others. offsetFraction strictly between
// 0 and 1 leaves the first d = floor(n * offsetFraction) coefficients at 1 (force: at epsilon) and
// starts a window of M = n - d coefficients at index d (Hamming, Hann, Kaiser, flat-top, force,
// exponential; the triangle and Blackman windows always span all n).
// n = 0 does nothing. A window of one coefficient is [1] (the force window keeps its own rule),
// except Hamming and Hann, which need M >= 3 and otherwise throw Math::Ipp::Exception (size).
// Throws std::invalid_argument "The dst pointer is null", "The factor is less than 0 or more than
// 1" (force), "The factor is less than or equal 0" (exponential with M > 1).
NUMERIX_EXPORT void WindowCoeff(double* dst, unsigned int n, WindowType type, double factor,
                                double offsetFraction);
// Resizes dst to n, then the pointer form when n > 0.
NUMERIX_EXPORT void WindowCoeff(std::vector<double>& dst, unsigned int n, WindowType type,
                                double factor, double offsetFraction);
// Fills dst at its present size.
NUMERIX_EXPORT void WindowCoeff(std::vector<double>& dst, WindowType type, double factor,
                                double offsetFraction);

// The amplitude correction (mean of a long window): Hamming 0.54, Hann 0.5, triangle 0.5,
// Blackman 0.42, Kaiser 0.68417, flat-top 1; 1 for every other type.
NUMERIX_EXPORT double WindowCoherentGain(WindowType type);
// The equivalent noise bandwidth in bins: Hamming 1.3628, Hann 1.5, triangle 1.3333,
// Blackman 1.7268, Kaiser 1.1366, flat-top 3.8112; 1 for every other type.
NUMERIX_EXPORT double WindowNoiseBandwidth(WindowType type);
// n * sum(w^2) / sum(w)^2 of the given coefficients. Throws "The src pointer is null" and
// "The src size is 0".
NUMERIX_EXPORT double WindowNoiseBandwidth(const double* w, unsigned int n);

// dst = src * w / coherent gain, w the first n of n + 1 coefficients (a window periodic over n).
// n = 0 does nothing; a null pointer throws "The src or dst pointer is null". dst may equal src.
NUMERIX_EXPORT void ScaledWindow(const double* src, double* dst, unsigned int n, WindowType type,
                                 double factor, double offsetFraction);
NUMERIX_EXPORT void ScaledWindow(const std::complex<double>* src, std::complex<double>* dst,
                                 unsigned int n, WindowType type, double factor,
                                 double offsetFraction);
// Re-weights data windowed by `from` into data windowed by `to`:
// dst = src * (w_to / w_from) * gain(from) / gain(to), both windows periodic over n and made with
// the same factor and offset fraction. Where w_from is 0 the data holds nothing to recover, so the
// result there is 0 (not an infinity or NaN). The real form keeps w_to alone (no division) over
// the first floor((n + 1) * offsetFraction) values, where the data carries no window of its own.
NUMERIX_EXPORT void ScaledWindow(const double* src, double* dst, unsigned int n, WindowType from,
                                 WindowType to, double factor, double offsetFraction);
NUMERIX_EXPORT void ScaledWindow(const std::complex<double>* src, std::complex<double>* dst,
                                 unsigned int n, WindowType from, WindowType to, double factor,
                                 double offsetFraction);
// Vector forms: dst resized to the source size, then the pointer form when the source is not empty.
NUMERIX_EXPORT void ScaledWindow(const std::vector<double>& src, std::vector<double>& dst,
                                 WindowType type, double factor, double offsetFraction);
NUMERIX_EXPORT void ScaledWindow(const std::vector<std::complex<double>>& src,
                                 std::vector<std::complex<double>>& dst, WindowType type,
                                 double factor, double offsetFraction);
NUMERIX_EXPORT void ScaledWindow(const std::vector<double>& src, std::vector<double>& dst,
                                 WindowType from, WindowType to, double factor,
                                 double offsetFraction);
NUMERIX_EXPORT void ScaledWindow(const std::vector<std::complex<double>>& src,
                                 std::vector<std::complex<double>>& dst, WindowType from,
                                 WindowType to, double factor, double offsetFraction);

// The modified Bessel function of the first kind, order 0 (exactly 1 at 0). A rational
// approximation up to |x| = 15, Boost.Math's series beyond (where the approximation fails).
NUMERIX_EXPORT double BesselI0(double x);

}  // namespace Quarn::Math
