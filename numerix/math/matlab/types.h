#pragma once
// Types of the Matlab-named filter-design routines: complex vectors (polynomials with the highest
// power first), column-major complex matrices and the single-input single-output system tuples.

#include <boost/numeric/ublas/matrix.hpp>
#include <boost/numeric/ublas/matrix_proxy.hpp>
#include <boost/numeric/ublas/vector_proxy.hpp>
#include <boost/numeric/ublas/vector.hpp>
#include <boost/tuple/tuple.hpp>

#include <complex>
#include <vector>

namespace Quarn::Math::Matlab {

using Complex = std::complex<double>;

// Vectors, polynomials, index vectors (zero-based indices in the real parts) and logical vectors
// (1 or 0). A polynomial holds the coefficient of s^N (analog) or z^0 (digital) at index 0.
using ComplexVector = boost::numeric::ublas::vector<Complex, std::vector<Complex>>;

// Column-major, so that the storage goes to LAPACK as it is (element (i, j) at i + j * rows).
using ComplexMatrix = boost::numeric::ublas::matrix<Complex, boost::numeric::ublas::column_major,
                                                    std::vector<Complex>>;

// (A, B, C, D): H(s) = C (sI - A)^-1 B + D; B is the input column, C the output row.
using StateSpace = boost::tuples::tuple<ComplexMatrix, ComplexVector, ComplexVector, Complex>;
// (zeros, poles, gain)
using ZeroPoleGain = boost::tuples::tuple<ComplexVector, ComplexVector, Complex>;
// (b, a): numerator, then denominator
using TransferFunction = boost::tuples::tuple<ComplexVector, ComplexVector>;

// Band of a design. Note the order: 2 is band-pass, 3 is high-pass.
using BandCode = int;
inline constexpr BandCode kBandLowPass = 1;
inline constexpr BandCode kBandPass = 2;
inline constexpr BandCode kBandHighPass = 3;
inline constexpr BandCode kBandStop = 4;

// A vector from a list of values: MakeVector({1, 2, 3}).
inline ComplexVector MakeVector(std::initializer_list<Complex> values) {
  ComplexVector v(values.size());
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

}  // namespace Quarn::Math::Matlab
