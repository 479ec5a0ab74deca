#pragma once
// IIR and FIR coefficient design: digital Butterworth filters, Butterworth and Chebyshev type I
// filters from the IIR generator, integrator and differentiator filters by impulse invariance, and
// window-method FIR filters.
//
// IIR coefficient arrays hold the numerator b0 ... bM followed by the denominator a0 ... aM (a0 =
// 1), in powers of z^-1: 2 order + 2 values for a low-pass or high-pass, 4 order + 2 for a
// band-pass or band-stop. Frequencies are in Hz at the sampling frequency fs. Argument errors throw
// std::invalid_argument with the texts below; a generator's refusal (a frequency outside its range,
// too few taps) throws Math::Ipp::Exception with its status; errors of the design routines pass
// through. No function keeps state between calls.

#include <numerix_export.h>

#include <quarn/math/filter_type.h>
#include <quarn/math/window.h>

#include <vector>

namespace Quarn::Math {

// Every value other than Chebyshev1 designs a Butterworth filter.
enum class IIRFilterType : int { Butterworth = 0, Chebyshev1 = 1 };

// Digital Butterworth filter with unit gain in its pass band (at DC, fs/2, or the band centre) and
// -3 dB at its corners; order 1 ... 12. LowPass and HighPass use fc1, BandPass and BandStop
// (fc1, fc2). Throws, in this order: "The dst pointer is null", "The fs is equal 0", "The order is
// less 1 or more than 12", "The fc1 or fc2 must be less fs / 2", "The size is too small"; then the
// design's own checks ("The cutoff frequencies must be within the interval of (0,1)" for a corner
// at or below 0 or at fs/2; "Wn must be a one or two element vector" for another filter type).
NUMERIX_EXPORT void Butterworth(double* dst, unsigned int n, double fs, double fc1, double fc2,
                                int order, FilterType type);
// Resizes dst to the coefficient count. LowPass and HighPass take fc1 as the corner when fc1 > 0,
// otherwise fc2 when fc2 > 0; with neither the design throws (no zero coefficients are returned).
NUMERIX_EXPORT void Butterworth(std::vector<double>& dst, double fs, double fc1, double fc2,
                                int order, FilterType type);

// Butterworth or Chebyshev type I filter from the IIR generator: LowPass and HighPass at fc1;
// BandPass is the cascade of a high-pass at fc1 and a low-pass at fc2; BandStop is the sum of a
// low-pass at fc1 and a high-pass at fc2 (each of the order given). Chebyshev type I: fc is the
// pass-band edge, where the gain has fallen by ripple dB (ripple > 0); the Butterworth design
// ignores the ripple. Throws "The dst pointer is null", "The fs is equal 0", "The order is less 1
// or more than 12", "The size is too small"; a FilterType outside 0 ... 3 writes nothing.
NUMERIX_EXPORT void IIRCoeff(double* dst, unsigned int n, double fs, double fc1, double fc2,
                             double ripple, int order, FilterType type, IIRFilterType prototype);
// Checks fs and the order, resizes dst to the coefficient count, then the pointer form.
NUMERIX_EXPORT void IIRCoeff(std::vector<double>& dst, double fs, double fc1, double fc2,
                             double ripple, int order, FilterType type, IIRFilterType prototype);

// IIRCoeff with IIRFilterType::Chebyshev1.
NUMERIX_EXPORT void Chebyshev1(double* dst, unsigned int n, double fs, double fc1, double fc2,
                               double ripple, int order, FilterType type);
NUMERIX_EXPORT void Chebyshev1(std::vector<double>& dst, double fs, double fc1, double fc2,
                               double ripple, int order, FilterType type);

// Integrator (SingleIntegral, DoubleIntegral) or differentiator (SingleDerivative,
// DoubleDerivative) as an IIR filter of order 1 or 2: the analog Butterworth low-pass with its
// corner at 1 rad/s taken to fs by impulse invariance (the differentiators are its reciprocal).
// Other types write nothing. Throws "The dst size is too small" (n below 2 order + 2), then, for
// the four types that write, "The dst pointer is null" and "The fs is equal 0".
NUMERIX_EXPORT void IntDiffCoeff(double* dst, unsigned int n, IntDiffType type, double fs);
// Resizes dst to 4 (order 1), 6 (order 2) or 2 (other types), then the pointer form.
NUMERIX_EXPORT void IntDiffCoeff(std::vector<double>& dst, IntDiffType type, double fs);
// 1 for single, 2 for double integration or differentiation, 0 otherwise.
NUMERIX_EXPORT int IntDiffCoeffOrder(IntDiffType type);

// taps FIR coefficients by the window method, scaled to unit gain at DC (LowPass, BandStop), at
// fs/2 (HighPass) or at the centre of the pass band (BandPass), as Octave's fir1 scales them.
// Windows: Hamming, Hann, Triangle (Bartlett) and Blackman; every other type is the rectangle.
// LowPass and HighPass use fc1, BandPass and BandStop (fc1, fc2) with fc1 < fc2; HighPass and
// BandStop need an odd number of taps, every design at least 5. Throws "The size is too small" (n <
// taps), then "The fs is equal 0"; the generator's refusals as Math::Ipp::Exception; another
// FilterType writes nothing.
NUMERIX_EXPORT void WindowFilter(double* dst, unsigned int n, double fs, double fc1, double fc2,
                                 unsigned int taps, WindowType window, FilterType type);
// Resizes dst to taps, then the pointer form when taps > 0.
NUMERIX_EXPORT void WindowFilter(std::vector<double>& dst, double fs, double fc1, double fc2,
                                 unsigned int taps, WindowType window, FilterType type);

}  // namespace Quarn::Math
