#pragma once
// IIR (Butterworth, Chebyshev type I) and window-method FIR coefficient generators in the kernel
// style: arguments checked here and an int status returned (kernel.h); they allocate their small
// work arrays and share nothing between calls.
// Frequencies are relative to the sampling frequency, strictly between 0 and 0.5.

#include <quarn/math/window.h>

namespace Quarn::Math::Kernel {

enum class IIRPrototype { Butterworth, Chebyshev1 };

// 2 order + 2 values: b0 ... bN, then a0 ... aN with a0 = 1, in powers of z^-1. The analog
// prototype is pre-warped and made digital by the bilinear transformation (as Octave's butter and
// cheby1 do). Butterworth: -3 dB at rFreq, unit gain at DC (low-pass) or at fs/2 (high-pass).
// Chebyshev type I: rFreq is the pass-band edge, where the gain has fallen by rippleDb; the
// pass-band gain swings between 1 and 10^(-rippleDb / 20), which is the gain at DC (or fs/2) for an
// even order. The ripple must be above 0 (Chebyshev only). Status: kStsNullPtrErr,
// kStsSizeErr (order outside 1 ... 12), kStsRangeErr (frequency), kStsBadArgErr (ripple).
int IIRGenLowpass(double rFreq, double rippleDb, int order, double* taps, IIRPrototype prototype);
int IIRGenHighpass(double rFreq, double rippleDb, int order, double* taps, IIRPrototype prototype);

// Window-method linear-phase FIR filters of len taps: the ideal response delayed by (len - 1) / 2
// samples times the window, then scaled (as Octave's fir1) to unit gain at DC (low-pass,
// band-stop), at fs/2 (high-pass) or at the centre of the pass band (band-pass). Status:
// kStsNullPtrErr, kStsSizeErr (fewer than 5 taps), kStsRangeErr (a frequency outside (0, 0.5), or
// low >= high), kStsBadArgErr (an even length for high-pass and band-stop, which have a zero at
// fs/2).
int FIRGenLowpass(double rFreq, double* taps, unsigned int len, WindowType window);
int FIRGenHighpass(double rFreq, double* taps, unsigned int len, WindowType window);
int FIRGenBandpass(double rLowFreq, double rHighFreq, double* taps, unsigned int len,
                   WindowType window);
int FIRGenBandstop(double rLowFreq, double rHighFreq, double* taps, unsigned int len,
                   WindowType window);

}  // namespace Quarn::Math::Kernel
