#pragma once
// Element-wise helpers of the Matlab-named routines: comparisons, index selection and erasure,
// ranges, joins, reductions, element functions and simple matrix builders.

#include "types.h"

#include <cstddef>

namespace Quarn::Math::Matlab {

// Equal and NotEqual compare both parts; the order relations compare real parts only (a NaN real
// part is never greater or less).
enum ComparisonType : int {
  Equal = 0,
  NotEqual = 1,
  Greater = 2,
  GreaterEqual = 3,
  Less = 4,
  LessEqual = 5
};

// Logical vectors (1 or 0) of the first operand's length. The vector form needs equal lengths.
ComplexVector compare_elements(const ComplexVector& u, const ComplexVector& v, ComparisonType type);
ComplexVector compare_elements(const ComplexVector& u, Complex s, ComparisonType type);

// True when some element has a nonzero part (NaN counts as nonzero).
bool any_nonzero(const ComplexVector& v);
// Indices of the elements whose magnitude is not 0 (NaN counts as nonzero), ascending.
ComplexVector find_nonzero(const ComplexVector& v);

// (sorted values, permutation): stable ascending sort by real part, ties by imaginary part; the
// permutation holds each sorted value's original index.
boost::tuples::tuple<ComplexVector, ComplexVector> sort_with_index(const ComplexVector& v);

// An index vector's element as a position (the real part, truncated).
std::size_t index_of(Complex index);

ComplexVector select_elements(const ComplexVector& v, const ComplexVector& idx);  // v(idx)
ComplexVector assign_elements(ComplexVector v, const ComplexVector& idx,
                              const ComplexVector& w);  // v(idx) = w
ComplexVector erase_elements(const ComplexVector& v, std::size_t index);
ComplexVector erase_elements(const ComplexVector& v, const ComplexVector& idx);
Complex element_at(const ComplexVector& v, double index);

// start, start + step, ... while not past end; a single value when start == end. The two-argument
// form steps by 1 and is empty when end < start.
ComplexVector index_range(double start, double step, double end);
ComplexVector index_range(double start, double end);

ComplexVector concatenate(const ComplexVector& u, const ComplexVector& v);
ComplexVector append_element(const ComplexVector& u, Complex x);

Complex mean_value(const ComplexVector& v);     // 0 / 0 (NaN) for an empty vector
Complex product_value(const ComplexVector& v);  // 1 for an empty vector

// |v|, Re v, Im v as complex values with zero imaginary parts. |v| has no intermediate overflow
// and is infinite when a part is infinite.
ComplexVector magnitudes(const ComplexVector& v);
ComplexVector real_parts(const ComplexVector& v);
ComplexVector imag_parts(const ComplexVector& v);

// e^v = e^Re (cos Im + j sin Im), element-wise; complex tangent.
ComplexVector exp_elements(const ComplexVector& v);
ComplexMatrix exp_elements(const ComplexMatrix& m);
ComplexVector tan_elements(const ComplexVector& v);

// X_ij ^ Y_ij (same shapes): a zero base gives 1 for a zero exponent and 0 for a positive real one.
ComplexMatrix pow_elements(const ComplexMatrix& x, const ComplexMatrix& y);

// n x n matrix: with byColumn, element (i, j) = v_i (v in every column), else v_j (v in every row).
ComplexMatrix replicate_vector(const ComplexVector& v, bool byColumn);
// Square zero matrix of size len(v) + |k| with v on the k-th diagonal (k > 0 above the main one).
ComplexMatrix diagonal_matrix(const ComplexVector& v, int k);

// Scalar arithmetic, element-wise.
ComplexVector plus_scalar(const ComplexVector& v, Complex s);    // v + s
ComplexVector minus_scalar(const ComplexVector& v, Complex s);   // v - s
ComplexVector scalar_minus(Complex s, const ComplexVector& v);   // s - v
ComplexVector times_scalar(const ComplexVector& v, Complex s);   // s v
ComplexVector divide_scalar(const ComplexVector& v, Complex s);  // v / s
ComplexVector times_int(const ComplexVector& v, int n);
ComplexVector divide_int(const ComplexVector& v, int n);
ComplexMatrix times_scalar(const ComplexMatrix& m, Complex s);
ComplexMatrix divide_scalar(const ComplexMatrix& m, Complex s);

}  // namespace Quarn::Math::Matlab
