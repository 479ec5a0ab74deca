#pragma once
// Eigenvalues and inverse of complex matrices through LAPACK (ZGEEV, ZGETRF, ZGETRI).

#include "types.h"

namespace Quarn::Math::Matlab {

// The eigenvalues of a square matrix, in LAPACK's order; a 0 x 0 matrix gives none. Throws
// std::invalid_argument for a matrix that is not square and std::runtime_error when the QR
// iteration does not converge (rather than returning unconverged values as if they were found).
ComplexVector eigenvalues(ComplexMatrix m);

// The inverse of a square matrix by LU factorisation; a 0 x 0 matrix gives a 0 x 0 matrix. Throws
// std::invalid_argument for a matrix that is not square and std::runtime_error for a matrix that is
// singular to working precision (reciprocal 1-norm condition number below the double epsilon).
ComplexMatrix inverse(ComplexMatrix m);

}  // namespace Quarn::Math::Matlab
