#pragma once
// Impulse invariance (analog to digital with the sampled impulse response), the grouping of
// repeated poles it needs, and the direct-form filter on complex vectors.

#include "types.h"

namespace Quarn::Math::Matlab {

// y of a_0 y_k + a_1 y_(k-1) + ... = b_0 x_k + b_1 x_(k-1) + ... with zero initial state; len x
// values. Throws "Invalid the b, a coefficient" for an empty b or a and "First denominator filter
// coefficient must be non-zero." for a_0 = 0.
ComplexVector filter(const ComplexVector& b, const ComplexVector& a, const ComplexVector& x);

// Digital (bz, az) whose impulse response is the analog one of b(s) / a(s) sampled at fs (scaled by
// 1 / fs). Both b and a are normalised by a_0. Throws for an empty b or a and for a numerator of
// higher degree than the denominator.
TransferFunction impinvar(ComplexVector b, ComplexVector a, Complex fs);

// Groups of values within tol of each other (relative to the group's first value, absolute when a
// value lies on the imaginary axis): (multiplicity counts 1, 2, ... per group, original indices),
// in order of decreasing magnitude.
boost::tuples::tuple<ComplexVector, ComplexVector> repeated_poles(ComplexVector p, Complex tol);

}  // namespace Quarn::Math::Matlab
