#pragma once
// Butterworth design: the analog prototype, the argument check, the design through state space
// and the exact numerator from the known zeros.

#include "types.h"

#include <string>

namespace Quarn::Math::Matlab {

// Butterworth filter of order n (2n for band-pass and band-stop) as (b, a), N + 1 coefficients
// each. Wn: one corner (low, high) or two (bandpass, stop), in (0, 1) of the Nyquist frequency for
// a digital design, in rad/s (> 0) for an analog one. ftype "low", "high", "bandpass", "stop" or
// empty (low for one corner, bandpass for two); analogflag "s" (analog), "z" or empty (digital).
// Throws std::invalid_argument for a bad Wn, ftype or analogflag.
TransferFunction design_butterworth(int n, const ComplexVector& Wn, const std::string& ftype,
                                    const std::string& analogflag);

// The analog low-pass prototype (cut-off 1 rad/s): no zeros, conjugate pole pairs on the unit
// circle in the left half-plane, then -1 for odd n; the gain is 1 up to rounding.
ZeroPoleGain butterworth_prototype(int n);

// The numerator from the filter's known zeros, scaled to unit gain at the band's reference
// frequency; den is the design's denominator (N + 1 values). Real values, N + 1 coefficients.
ComplexVector butterworth_numerator(BandCode band, int n, Complex Wn, Complex Bw, bool analog,
                                    const ComplexVector& den);

}  // namespace Quarn::Math::Matlab
