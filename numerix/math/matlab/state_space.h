#pragma once
// State-space forms of a single-input single-output system: conversions from zero-pole-gain and
// transfer-function forms, the low-pass-prototype frequency transformations and the bilinear
// transformation.

#include "types.h"

namespace Quarn::Math::Matlab {

// Cascade of first- and second-order sections, one per real pole or conjugate pair, with D = 1
// for no poles. Only poles and gain: a non-empty zero list throws std::invalid_argument.
StateSpace zpk_to_state_space(const ComplexVector& zeros, const ComplexVector& poles, Complex gain);

// Low-pass prototype (cut-off 1 rad/s) to a low-pass or high-pass at Wo, or to a band-pass or
// band-stop of centre Wo and bandwidth Bw (these double the order). The high-pass and band-stop
// forms invert A and throw std::runtime_error when it is singular.
StateSpace ss_lowpass_to_lowpass(const ComplexMatrix& A, const ComplexVector& B,
                                 const ComplexVector& C, Complex D, Complex Wo);
StateSpace ss_lowpass_to_highpass(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo);
StateSpace ss_lowpass_to_bandpass(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo, Complex Bw);
StateSpace ss_lowpass_to_bandstop(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo, Complex Bw);

// Bilinear transformation at the sampling frequency fs, without pre-warping. Throws
// std::runtime_error when I - A / (2 fs) is singular (2 fs is an eigenvalue of A).
StateSpace state_space_bilinear(const ComplexMatrix& A, const ComplexVector& B,
                                const ComplexVector& C, Complex D, Complex fs);

// Controller canonical form of b(s) / a(s). Throws std::invalid_argument for a denominator without
// a nonzero coefficient and for a numerator of higher degree than the denominator.
StateSpace transfer_function_to_state_space(ComplexVector b, ComplexVector a);

// Digital (b, a) in powers of z^-1 from the analog b(s) / a(s) by the bilinear transformation.
TransferFunction transfer_function_bilinear(const ComplexVector& b, const ComplexVector& a,
                                            Complex fs);

}  // namespace Quarn::Math::Matlab
