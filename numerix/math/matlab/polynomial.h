#pragma once
// Polynomial helpers of the Matlab-named routines: conjugate pairing, polynomials from roots and
// from matrices, roots, products, the derivative of a quotient, evaluation and the gamma function.

#include "types.h"

namespace Quarn::Math::Matlab {

// Conjugate pairs in ascending order of real part (negative imaginary part first), then the real
// values ascending. tol is a plain factor of |x| (0 demands exact conjugates and real values).
// Throws "cplxpair:ComplexValuesPaired" when the non-real values cannot be paired.
ComplexVector cplxpair(const ComplexVector& x, int tol);

// The monic polynomial with these roots (n + 1 coefficients); real when the roots are real or come
// in exact conjugate pairs. No roots give [1].
ComplexVector roots_to_poly(const ComplexVector& roots);

// The characteristic polynomial of a square matrix: roots_to_poly of its eigenvalues.
ComplexVector char_poly(const ComplexMatrix& m);

// The roots of a polynomial: the trailing zeros as roots at 0, then the eigenvalues of the
// companion matrix of what lies between the first and the last nonzero coefficient.
ComplexVector poly_roots(ComplexVector c);

// Full linear convolution; both inputs non-empty.
ComplexVector poly_multiply(const ComplexVector& u, const ComplexVector& v);

// The derivative of u / v as (numerator, denominator).
TransferFunction poly_quotient_derivative(const ComplexVector& u, const ComplexVector& v);

// p(x) by Horner's rule; 0 for an empty p.
Complex poly_value(const ComplexVector& p, Complex x);

// Gamma of the real parts (Boost.Math, its default overflow and pole errors).
ComplexVector real_gamma(const ComplexVector& v);

}  // namespace Quarn::Math::Matlab
