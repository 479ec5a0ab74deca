// The Matlab-named design routines: polynomial and complex-vector helpers, LAPACK eigenvalues and
// inverse, state-space conversions, the Butterworth design, impulse invariance and the direct-form
// filter, at their documented examples and edges. Octave comparisons are in peer_matlab/.

#include "matlab/butterworth.h"
#include "matlab/elements.h"
#include "matlab/impulse_invariance.h"
#include "matlab/lapack.h"
#include "matlab/polynomial.h"
#include "matlab/state_space.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quarn::Math::Matlab;
using NumerixTest::ExpectInvalidArgument;
using C = std::complex<double>;

// Default absolute tolerance for ExpectNear and ExpectMatrixNear. It is tight because most
// expected values here are exact or short closed forms. Callers that pass 0.0 demand bit-exact
// equality.
constexpr double kTol = 1e-12;

// Copies a ComplexVector into a std::vector so that it can be sorted with std::sort and passed as
// the expected list of ExpectNear.
std::vector<C> ToStd(const ComplexVector& v) {
  return {v.begin(), v.end()};
}

// Compares real and imaginary parts separately, each against an absolute tolerance. The ASSERT on
// size ends the test on a length mismatch, so the loop never indexes past the end of actual.
void ExpectNear(const ComplexVector& actual, const std::vector<C>& expected, double tol = kTol) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual(i).real(), expected[i].real(), tol) << "at " << i;
    EXPECT_NEAR(actual(i).imag(), expected[i].imag(), tol) << "at " << i;
  }
}

// Roots come in LAPACK's order: compare them sorted by real, then imaginary part.
void ExpectSameRoots(const ComplexVector& actual, std::vector<C> expected, double tol = 1e-9) {
  // Real parts within 1e-9 of each other count as tied, so that rounding noise in a conjugate pair
  // does not decide the order. For example, roots 1e-16+i and -1e-16-i are tied on the real part,
  // so -i sorts first by its imaginary part.
  auto less = [](C a, C b) {
    return a.real() < b.real() - 1e-9 ||
           (std::abs(a.real() - b.real()) <= 1e-9 && a.imag() < b.imag());
  };
  std::vector<C> got = ToStd(actual);
  std::sort(got.begin(), got.end(), less);
  std::sort(expected.begin(), expected.end(), less);
  // The sorted roots go back into a ComplexVector only because ExpectNear takes that type for its
  // actual values.
  ComplexVector sorted(got.size());
  std::copy(got.begin(), got.end(), sorted.begin());
  ExpectNear(sorted, expected, tol);
}

// Fills rows x cols from a row-major list; the list must hold at least rows*cols values, because
// the iterator is never checked against its end.
ComplexMatrix Matrix(std::size_t rows, std::size_t cols, std::initializer_list<C> rowMajor) {
  ComplexMatrix m(rows, cols);
  auto it = rowMajor.begin();
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j) m(i, j) = *it++;
  return m;
}

// Same row-major walk as Matrix, but comparing each entry; the ASSERTs on the shape stop the walk
// before it can index outside m.
void ExpectMatrixNear(const ComplexMatrix& m, std::size_t rows, std::size_t cols,
                      std::initializer_list<C> rowMajor, double tol = kTol) {
  ASSERT_EQ(m.size1(), rows);
  ASSERT_EQ(m.size2(), cols);
  auto it = rowMajor.begin();
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j, ++it) {
      EXPECT_NEAR(m(i, j).real(), it->real(), tol) << "(" << i << ", " << j << ")";
      EXPECT_NEAR(m(i, j).imag(), it->imag(), tol) << "(" << i << ", " << j << ")";
    }
}

// H(e^{jw}) of b / a in powers of z^-1.
C Response(const ComplexVector& b, const ComplexVector& a, double w) {
  // Evaluates both polynomials at z = e^{jw} term by term. At w = 0 the result is sum(b)/sum(a),
  // the DC gain; at w = pi the signs alternate, giving the Nyquist gain.
  C nb = 0.0, na = 0.0;
  for (std::size_t k = 0; k < b.size(); ++k)
    nb += b(k) * std::exp(C(0.0, -w * static_cast<double>(k)));
  for (std::size_t k = 0; k < a.size(); ++k)
    na += a(k) * std::exp(C(0.0, -w * static_cast<double>(k)));
  return nb / na;
}

// ---- helpers ----------------------------------------------------------------------------------

TEST(MatlabHelpers, CplxpairOrdersPairsThenReals) {
  // Conjugate pairs come first, ordered by real part, with the negative imaginary member of each
  // pair first; the real values follow in ascending order. In the second case, the pairs at -2 and
  // 1 precede the reals -4 and 3.
  ExpectNear(cplxpair(MakeVector({-1.0, C(-0.5, 0.5), C(-0.5, -0.5)}), 0),
             {C(-0.5, -0.5), C(-0.5, 0.5), -1.0});
  ExpectNear(cplxpair(MakeVector({C(1, 2), 3.0, C(-2, 1), C(1, -2), -4.0, C(-2, -1)}), 0),
             {C(-2, -1), C(-2, 1), C(1, -2), C(1, 2), -4.0, 3.0});
  // An empty input yields an empty result instead of an error.
  EXPECT_TRUE(cplxpair(ComplexVector(0), 0).empty());
}

TEST(MatlabHelpers, CplxpairRefusesUnpairedValues) {
  // Each case must raise invalid_argument carrying the id cplxpair:ComplexValuesPaired; the helper
  // checks that text.
  const std::vector<ComplexVector> cases = {
      MakeVector({C(1, 1), 2.0}),       // odd count of non-real values
      MakeVector({C(1, 1), C(2, -1)}),  // two non-real values of different real parts
  };
  for (const ComplexVector& x : cases)
    ExpectInvalidArgument([&] { cplxpair(x, 0); }, "cplxpair:ComplexValuesPaired");
}

TEST(MatlabHelpers, RootsToPolyIsRealOnlyForExactConjugates) {
  // With zero tolerance, (s-i)(s+i) must come out as exactly s^2+1 with zero imaginary parts. A
  // lone i keeps its complex coefficient -i. The roots {1, 2} give s^2-3s+2, and no roots give the
  // constant polynomial 1.
  const ComplexVector pair = roots_to_poly(MakeVector({C(0, 1), C(0, -1)}));
  ExpectNear(pair, {1.0, 0.0, 1.0}, 0.0);
  ExpectNear(roots_to_poly(MakeVector({C(0, 1)})), {1.0, C(0, -1)}, 0.0);
  ExpectNear(roots_to_poly(MakeVector({1.0, 2.0})), {1.0, -3.0, 2.0}, 0.0);
  ExpectNear(roots_to_poly(ComplexVector(0)), {1.0}, 0.0);
}

TEST(MatlabHelpers, PolyRoots) {
  // Leading zero coefficients are dropped: 0s^4+s^3+3s^2 is s^2(s+3), with roots 0, 0 and -3. An
  // all-zero or constant polynomial has no roots. Scaling does not matter: 2s^2-6s+4 =
  // 2(s-1)(s-2).
  ExpectSameRoots(poly_roots(MakeVector({1.0, 0.0, 1.0})), {C(0, -1), C(0, 1)});
  ExpectSameRoots(poly_roots(MakeVector({0.0, 1.0, 3.0, 0.0, 0.0})), {0.0, 0.0, -3.0});
  EXPECT_TRUE(poly_roots(MakeVector({0.0, 0.0})).empty());
  EXPECT_TRUE(poly_roots(MakeVector({5.0})).empty());
  ExpectSameRoots(poly_roots(MakeVector({2.0, -6.0, 4.0})), {1.0, 2.0});
}

TEST(MatlabHelpers, PolynomialArithmetic) {
  // (s+1)(s-1) = s^2-1; the middle coefficient must cancel to exactly zero.
  ExpectNear(poly_multiply(MakeVector({1.0, 1.0}), MakeVector({1.0, -1.0})), {1.0, 0.0, -1.0}, 0.0);
  // By the quotient rule, d/ds 1/(s+1) = (0*(s+1) - 1*1)/(s+1)^2. This gives the numerator [-1]
  // and the squared denominator [1, 2, 1].
  const TransferFunction d = poly_quotient_derivative(MakeVector({1.0}), MakeVector({1.0, 1.0}));
  ExpectNear(d.get<0>(), {-1.0}, 0.0);
  ExpectNear(d.get<1>(), {1.0, 2.0, 1.0}, 0.0);
  // d/ds (s^2 / (s + 1)) = (s^2 + 2s) / (s + 1)^2
  const TransferFunction e =
      poly_quotient_derivative(MakeVector({1.0, 0.0, 0.0}), MakeVector({1.0, 1.0}));
  // The numerator keeps its zero constant term: s^2+2s is [1, 2, 0], not trimmed to [1, 2].
  ExpectNear(e.get<0>(), {1.0, 2.0, 0.0}, 0.0);
  ExpectNear(e.get<1>(), {1.0, 2.0, 1.0}, 0.0);
  // Coefficients run from the highest power down: 1*2^2 + 2*2 + 3 = 11. An empty polynomial
  // evaluates to 0.
  EXPECT_EQ(poly_value(MakeVector({1.0, 2.0, 3.0}), 2.0), C(11.0));
  EXPECT_EQ(poly_value(ComplexVector(0), C(3, 1)), C(0.0));
  // Gamma(1) = Gamma(2) = 1 and Gamma(3) = 2. The pole at 0 must raise domain_error, and
  // Gamma(200), far beyond the double range, must raise overflow_error.
  ExpectNear(real_gamma(MakeVector({1.0, 2.0, 3.0})), {1.0, 1.0, 2.0}, 1e-15);
  EXPECT_THROW(real_gamma(MakeVector({0.0})), std::domain_error);
  EXPECT_THROW(real_gamma(MakeVector({200.0})), std::overflow_error);
}

TEST(MatlabHelpers, SortAndCompare) {
  // The second vector holds the zero-based source positions, stored as doubles. Value 1 came from
  // position 1, value 2 from position 2 and value 3 from position 0.
  const auto sorted = sort_with_index(MakeVector({3.0, 1.0, 2.0}));
  ExpectNear(sorted.get<0>(), {1.0, 2.0, 3.0}, 0.0);
  ExpectNear(sorted.get<1>(), {1.0, 2.0, 0.0}, 0.0);
  // Equal values keep their order; ties of the real part go by imaginary part.
  ExpectNear(sort_with_index(MakeVector({C(1, 1), 0.0, C(1, 1), C(1, -1)})).get<1>(),
             {1.0, 3.0, 0.0, 2.0}, 0.0);
  // LessEqual passes 0.5+9i against 0.5, while Equal fails it, so only Equal takes the imaginary
  // part into account. Comparisons against NaN yield 0.
  ExpectNear(compare_elements(MakeVector({C(0.5, 9)}), 0.5, LessEqual), {1.0}, 0.0);
  ExpectNear(compare_elements(MakeVector({C(0.5, 9)}), 0.5, Equal), {0.0}, 0.0);
  ExpectNear(compare_elements(MakeVector({NumerixTest::kNaN}), 0.0, Less), {0.0}, 0.0);
  // NaN counts as nonzero for any_nonzero. find_nonzero reports zero-based positions and treats a
  // purely imaginary value as nonzero.
  EXPECT_TRUE(any_nonzero(MakeVector({0.0, NumerixTest::kNaN})));
  ExpectNear(find_nonzero(MakeVector({0.0, 2.0, 0.0, C(0, 1)})), {1.0, 3.0}, 0.0);
}

TEST(MatlabHelpers, SelectionAndRanges) {
  const ComplexVector v = MakeVector({10.0, 11.0, 12.0, 13.0});
  // Indices are zero-based doubles and are read in the order given, so {3, 0} yields {13, 10}.
  // assign_elements returns a changed copy, and v itself stays as it was.
  ExpectNear(select_elements(v, MakeVector({3.0, 0.0})), {13.0, 10.0}, 0.0);
  ExpectNear(assign_elements(v, MakeVector({1.0}), MakeVector({7.0})), {10.0, 7.0, 12.0, 13.0},
             0.0);
  ExpectNear(erase_elements(v, MakeVector({0.0, 2.0})), {11.0, 13.0}, 0.0);
  ExpectNear(erase_elements(v, std::size_t{3}), {10.0, 11.0, 12.0}, 0.0);
  // 2.7 reads element 2, so the fractional part of the index is dropped.
  EXPECT_EQ(element_at(v, 2.7), C(12.0));
  // The three-argument form is start, step, stop with an inclusive stop that need not be hit:
  // 0:2:5 gives 0, 2, 4. The two-argument form steps by one, and a start above the stop gives an
  // empty range.
  ExpectNear(index_range(0.0, 2.0, 5.0), {0.0, 2.0, 4.0}, 0.0);
  ExpectNear(index_range(3.0, 3.0), {3.0}, 0.0);
  EXPECT_TRUE(index_range(3.0, 2.0).empty());
  // An index outside the vector is refused rather than read or written past the storage.
  EXPECT_THROW(select_elements(v, MakeVector({4.0})), std::out_of_range);
  EXPECT_THROW(erase_elements(v, MakeVector({-1.0})), std::out_of_range);
  // The product of an empty vector is 1, the multiplicative identity.
  EXPECT_EQ(product_value(ComplexVector(0)), C(1.0));
  EXPECT_EQ(mean_value(MakeVector({C(1, 2), C(3, 4)})), C(2, 3));
  // Squaring 3e200 would overflow, so an exact 5e200 shows that the magnitude avoids forming the
  // squares. An infinite part wins over NaN and gives inf.
  EXPECT_DOUBLE_EQ(magnitudes(MakeVector({C(3e200, 4e200)}))(0).real(), 5e200);
  EXPECT_TRUE(
      std::isinf(magnitudes(MakeVector({C(NumerixTest::kInf, NumerixTest::kNaN)}))(0).real()));
}

TEST(MatlabHelpers, MatrixBuilders) {
  // A negative offset places the vector below the main diagonal, and the matrix grows to n+|k|
  // square: 2 values at -1 give a 3x3 matrix.
  ExpectMatrixNear(diagonal_matrix(MakeVector({1.0, 2.0}), -1), 3, 3, {0, 0, 0, 1, 0, 0, 0, 2, 0},
                   0.0);
  ExpectMatrixNear(diagonal_matrix(MakeVector({5.0}), 1), 2, 2, {0, 5, 0, 0}, 0.0);
  // With true, the vector fills each column, so the rows are constant; with false, the vector
  // fills each row.
  ExpectMatrixNear(replicate_vector(MakeVector({1.0, 2.0}), true), 2, 2, {1, 1, 2, 2}, 0.0);
  ExpectMatrixNear(replicate_vector(MakeVector({1.0, 2.0}), false), 2, 2, {1, 2, 1, 2}, 0.0);
  // Element by element: 0^0 = 1, 0^2 = 0 and 2^3 = 8. Separately, e^{i*pi} = -1 within 1e-15.
  ExpectMatrixNear(pow_elements(Matrix(1, 3, {0, 0, 2}), Matrix(1, 3, {0, 2, 3})), 1, 3, {1, 0, 8},
                   1e-12);
  ExpectMatrixNear(exp_elements(Matrix(1, 1, {C(0, std::numbers::pi)})), 1, 1, {-1.0}, 1e-15);
}

// ---- LAPACK -----------------------------------------------------------------------------------

TEST(MatlabLapack, EigenvaluesAndCharacteristicPolynomial) {
  // The empty matrix has no eigenvalues and the characteristic polynomial 1. The rotation
  // [[0,-1],[1,0]] has eigenvalues +-i. For [[1,2],[3,4]], trace 5 and determinant -2 give
  // s^2-5s-2. A non-square input is refused.
  EXPECT_TRUE(eigenvalues(ComplexMatrix(0, 0)).empty());
  ExpectNear(eigenvalues(Matrix(1, 1, {2.0})), {2.0});
  ExpectSameRoots(eigenvalues(Matrix(2, 2, {0, -1, 1, 0})), {C(0, -1), C(0, 1)});
  ExpectNear(char_poly(ComplexMatrix(0, 0)), {1.0}, 0.0);
  ExpectNear(real_parts(char_poly(Matrix(2, 2, {1, 2, 3, 4}))), {1.0, -5.0, -2.0}, 1e-12);
  EXPECT_THROW(eigenvalues(ComplexMatrix(2, 3)), std::invalid_argument);
}

TEST(MatlabLapack, Inverse) {
  // The determinant 4*6-7*2 = 10 gives [[6,-7],[-2,4]]/10. In the 1x1 case, 1/(2i) = -0.5i.
  ExpectMatrixNear(inverse(Matrix(2, 2, {4, 7, 2, 6})), 2, 2, {0.6, -0.7, -0.2, 0.4});
  ExpectMatrixNear(inverse(Matrix(1, 1, {C(0, 2)})), 1, 1, {C(0, -0.5)});
  EXPECT_EQ(inverse(ComplexMatrix(0, 0)).size1(), 0u);
  EXPECT_THROW(inverse(ComplexMatrix(2, 3)), std::invalid_argument);
}

TEST(MatlabLapack, SingularInverseThrows) {
  // The 1+1e-17 entry rounds to exactly 1 in double precision, so that matrix is exactly singular
  // once stored.
  const std::vector<ComplexMatrix> singular = {
      Matrix(2, 2, {1, 2, 2, 4}),                               // exactly zero pivot
      Matrix(1, 1, {0.0}), Matrix(2, 2, {1, 1, 1, 1 + 1e-17}),  // singular to working precision
      Matrix(2, 2, {NumerixTest::kNaN, 0, 0, 1}),               // nothing to invert
  };
  for (const ComplexMatrix& m : singular) {
    try {
      inverse(m);
      // This is reached only if inverse returns; an exception other than runtime_error propagates
      // uncaught and fails the test.
      ADD_FAILURE() << "no exception for a singular matrix";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "The matrix is singular and cannot be inverted");
    }
  }
}

// ---- state space ------------------------------------------------------------------------------

TEST(MatlabStateSpace, FromZeroPoleGain) {
  // The poles -0.5 +- j*sqrt(3)/2 are the roots of s^2+s+1. The expected A is its companion
  // matrix, and with B = [1, 0], C = [0, 1] and D = 0 the system realises 1/(s^2+s+1).
  const double h = std::sqrt(3.0) / 2.0;
  const StateSpace pair =
      zpk_to_state_space(ComplexVector(0), MakeVector({C(-0.5, h), C(-0.5, -h)}), 1.0);
  ExpectMatrixNear(pair.get<0>(), 2, 2, {-1, -1, 1, 0});
  ExpectNear(pair.get<1>(), {1.0, 0.0});
  ExpectNear(pair.get<2>(), {0.0, 1.0});
  EXPECT_EQ(pair.get<3>(), C(0.0));

  // A single real pole is a one-state section: A = -1, B = 1, and the gain 2 lands in C.
  const StateSpace single = zpk_to_state_space(ComplexVector(0), MakeVector({-1.0}), 2.0);
  ExpectMatrixNear(single.get<0>(), 1, 1, {-1});
  ExpectNear(single.get<1>(), {1.0});
  ExpectNear(single.get<2>(), {2.0});
  EXPECT_EQ(single.get<3>(), C(0.0));

  // With no poles the system has no states, and the whole gain 3 becomes the feedthrough D.
  const StateSpace none = zpk_to_state_space(ComplexVector(0), ComplexVector(0), 3.0);
  EXPECT_EQ(none.get<0>().size1(), 0u);
  EXPECT_TRUE(none.get<1>().empty());
  EXPECT_EQ(none.get<3>(), C(3.0));

  // A real pole and a pair: the real pole is the first section.
  const StateSpace three =
      zpk_to_state_space(ComplexVector(0), MakeVector({C(-0.5, h), -2.0, C(-0.5, -h)}), 1.0);
  // The first row is the real-pole state at -2. Its output feeds the pair section through the 1 in
  // row 1, column 0, and C reads only the last state.
  ExpectMatrixNear(three.get<0>(), 3, 3, {-2, 0, 0, 1, -1, -1, 0, 1, 0});
  ExpectNear(three.get<2>(), {0.0, 0.0, 1.0});

  // A zero paired with a single pole is refused with invalid_argument.
  EXPECT_THROW(zpk_to_state_space(MakeVector({-3.0}), MakeVector({-1.0}), 1.0),
               std::invalid_argument);
}

TEST(MatlabStateSpace, FrequencyTransformations) {
  const ComplexMatrix A = Matrix(1, 1, {-1});
  const ComplexVector B = MakeVector({1.0}), Cv = MakeVector({1.0});
  // Scaling to a corner of 2 multiplies A and B by 2, while C and D are unchanged.
  const StateSpace low = ss_lowpass_to_lowpass(Matrix(2, 2, {-1, -1, 1, 0}), MakeVector({1.0, 0.0}),
                                               MakeVector({0.0, 1.0}), 0.5, 2.0);
  ExpectMatrixNear(low.get<0>(), 2, 2, {-2, -2, 2, 0});
  ExpectNear(low.get<1>(), {2.0, 0.0});
  ExpectNear(low.get<2>(), {0.0, 1.0});
  EXPECT_EQ(low.get<3>(), C(0.5));

  // s -> 1/s maps 1/(s+1) to s/(s+1) = 1 - 1/(s+1), hence D = 1 and C = -1 with A still -1.
  const StateSpace high = ss_lowpass_to_highpass(A, B, Cv, 0.0, 1.0);
  ExpectMatrixNear(high.get<0>(), 1, 1, {-1});
  ExpectNear(high.get<1>(), {1.0});
  ExpectNear(high.get<2>(), {-1.0});
  EXPECT_NEAR(high.get<3>().real(), 1.0, kTol);

  // 1 / (s + 1) to a band-pass of centre 2 and bandwidth 1: Bw s / (s^2 + Bw s + Wo^2).
  const StateSpace band = ss_lowpass_to_bandpass(A, B, Cv, 0.0, 2.0, 1.0);
  ExpectNear(real_parts(char_poly(band.get<0>())), {1.0, 1.0, 4.0}, 1e-12);
  ExpectNear(band.get<1>(), {1.0, 0.0});
  ExpectNear(band.get<2>(), {1.0, 0.0});
  // s -> Bw s/(s^2+Wo^2) maps 1/(s+1) to (s^2+4)/(s^2+s+4): same poles as the band-pass, with unit
  // gain at high frequency in D.
  const StateSpace stop = ss_lowpass_to_bandstop(A, B, Cv, 0.0, 2.0, 1.0);
  ExpectNear(real_parts(char_poly(stop.get<0>())), {1.0, 1.0, 4.0}, 1e-12);
  EXPECT_NEAR(stop.get<3>().real(), 1.0, kTol);

  // The high-pass of a state matrix with a zero eigenvalue has no inverse to work with.
  EXPECT_THROW(ss_lowpass_to_highpass(Matrix(1, 1, {0}), B, Cv, 0.0, 1.0), std::runtime_error);
}

TEST(MatlabStateSpace, Bilinear) {
  // With fs = 2, s = 4(z-1)/(z+1) maps 1/(s+1) to (z+1)/(5z-3) = 0.2(1+z^-1)/(1-0.6z^-1). The pole
  // 0.6 becomes A, and the value at z^-1 = 0, 0.2, becomes D.
  const StateSpace d =
      state_space_bilinear(Matrix(1, 1, {-1}), MakeVector({1.0}), MakeVector({1.0}), 0.0, 2.0);
  ExpectMatrixNear(d.get<0>(), 1, 1, {0.6});
  EXPECT_NEAR(d.get<3>().real(), 0.2, kTol);
  // 2 fs is an eigenvalue of A: I - A / (2 fs) is singular.
  EXPECT_THROW(
      state_space_bilinear(Matrix(1, 1, {4}), MakeVector({1.0}), MakeVector({1.0}), 0.0, 2.0),
      std::runtime_error);

  // The transfer-function form of the same 1/(s+1) at fs = 2 must agree with the state-space
  // result: b = [0.2, 0.2], a = [1, -0.6].
  const TransferFunction tf =
      transfer_function_bilinear(MakeVector({1.0}), MakeVector({1.0, 1.0}), 2.0);
  ExpectNear(tf.get<0>(), {0.2, 0.2});
  ExpectNear(tf.get<1>(), {1.0, -0.6});
}

TEST(MatlabStateSpace, FromTransferFunction) {
  // The leading zero of the denominator is dropped, so [0, 1, 1] is s+1 and the system has one
  // state.
  const StateSpace s =
      transfer_function_to_state_space(MakeVector({1.0}), MakeVector({0.0, 1.0, 1.0}));
  ExpectMatrixNear(s.get<0>(), 1, 1, {-1});
  ExpectNear(s.get<1>(), {1.0});
  ExpectNear(s.get<2>(), {1.0});
  EXPECT_EQ(s.get<3>(), C(0.0));

  // (2s^2 + 3s + 4) / (2s^2 + 2s + 6): D = 1, C = [0.5 - 1, 2 - 3].
  const StateSpace t =
      transfer_function_to_state_space(MakeVector({2.0, 3.0, 4.0}), MakeVector({2.0, 2.0, 6.0}));
  ExpectMatrixNear(t.get<0>(), 2, 2, {-1, -3, 1, 0});
  ExpectNear(t.get<1>(), {1.0, 0.0});
  ExpectNear(t.get<2>(), {0.5, -1.0});
  EXPECT_EQ(t.get<3>(), C(1.0));

  // Equal degrees with no states leave only D = 3/2. Two empty vectors give D = 0 rather than an
  // error.
  const StateSpace gain = transfer_function_to_state_space(MakeVector({3.0}), MakeVector({2.0}));
  EXPECT_EQ(gain.get<0>().size1(), 0u);
  EXPECT_EQ(gain.get<3>(), C(1.5));
  EXPECT_EQ(transfer_function_to_state_space(ComplexVector(0), ComplexVector(0)).get<3>(), C(0.0));

  ExpectInvalidArgument(
      [] {
        transfer_function_to_state_space(MakeVector({1.0}), MakeVector({0.0, 0.0}));
      },
      "The denominator has no nonzero coefficient");
  ExpectInvalidArgument(
      [] {
        transfer_function_to_state_space(MakeVector({1.0, 2.0, 3.0}), MakeVector({1.0, 1.0}));
      },
      "The numerator degree is above the denominator degree");
}

// ---- Butterworth ------------------------------------------------------------------------------

struct ChkCase {
  // Corner frequencies, filter type and analog flag as passed, and the exact message expected from
  // invalid_argument.
  std::vector<C> wn;
  std::string ftype;
  std::string analog;
  std::string text;
};

TEST(MatlabButterworth, ArgumentChecks) {
  // Spellings are matched exactly: "S", "Low" and "lowpass" are all refused. A digital corner must
  // lie in the open interval (0, 1), while an analog corner only needs to be above zero.
  const std::vector<ChkCase> cases = {
      {{}, "low", "", "Wn must be a one or two element vector"},
      {{0.1, 0.2, 0.3}, "", "", "Wn must be a one or two element vector"},
      {{0.0}, "low", "", "The cutoff frequencies must be within the interval of (0,1)"},
      {{1.0}, "low", "", "The cutoff frequencies must be within the interval of (0,1)"},
      {{0.0}, "low", "s", "The cutoff frequencies must be greater than zero"},
      {{0.5}, "low", "S", "Analog flag must be either 'z' or 's'"},
      {{0.2, 0.4}, "low", "", "Wn must have 1 element"},
      {{0.2}, "stop", "", "Wn must have 2 elements"},
      {{0.2}, "Low", "", "Filter type must be one of 'high', 'stop', 'low', or 'bandpass'"},
      {{0.2}, "lowpass", "", "Filter type must be one of 'high', 'stop', 'low', or 'bandpass'"},
  };
  for (const ChkCase& c : cases) {
    ComplexVector wn(c.wn.size());
    std::copy(c.wn.begin(), c.wn.end(), wn.begin());
    SCOPED_TRACE(c.text + " / " + c.ftype);
    ExpectInvalidArgument([&] { design_butterworth(2, wn, c.ftype, c.analog); }, c.text);
  }
  // An analog corner of 1 rad/s is fine.
  EXPECT_NO_THROW(design_butterworth(2, MakeVector({1.0}), "low", "s"));
  EXPECT_NO_THROW(design_butterworth(2, MakeVector({0.5}), "low", "z"));
}

TEST(MatlabButterworth, Prototype) {
  // For orders 1 to 8, there are no zeros, the gain is 1, and every pole lies on the unit circle
  // in the left half-plane. Pairs are adjacent with the second member the exact conjugate, and an
  // odd order ends with the real pole at exactly -1.
  for (int n = 1; n <= 8; ++n) {
    const ZeroPoleGain p = butterworth_prototype(n);
    ASSERT_EQ(p.get<1>().size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(p.get<0>().empty());
    EXPECT_NEAR(p.get<2>().real(), 1.0, 1e-12);
    for (const C& pole : p.get<1>()) {
      EXPECT_NEAR(std::abs(pole), 1.0, 1e-15);
      EXPECT_LT(pole.real(), 0.0);
    }
    for (int k = 0; k + 1 < n; k += 2) EXPECT_EQ(p.get<1>()(k + 1), std::conj(p.get<1>()(k)));
    if (n % 2 != 0) {
      EXPECT_EQ(p.get<1>()(n - 1), C(-1.0));
    }
  }
  // A negative order yields no poles and gain 1, not an error.
  EXPECT_TRUE(butterworth_prototype(-1).get<1>().empty());
  EXPECT_EQ(butterworth_prototype(-1).get<2>(), C(1.0));
}

TEST(MatlabButterworth, AnalogLowPass) {
  // With Wn = 1 rad/s, order 1 is 1/(s+1), with the numerator padded to the denominator length as
  // [0, 1]. Order 2 is 1/(s^2 + sqrt(2) s + 1).
  const TransferFunction one = design_butterworth(1, MakeVector({1.0}), "low", "s");
  ExpectNear(one.get<0>(), {0.0, 1.0});
  ExpectNear(real_parts(one.get<1>()), {1.0, 1.0});
  const TransferFunction two = design_butterworth(2, MakeVector({1.0}), "low", "s");
  ExpectNear(two.get<0>(), {0.0, 0.0, 1.0});
  ExpectNear(real_parts(two.get<1>()), {1.0, std::sqrt(2.0), 1.0}, 1e-12);
}

TEST(MatlabButterworth, DigitalGainsAtTheirReferenceFrequencies) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    // Wn = 0.5 pre-warps to 4 tan(pi / 4) = 4; the numerator is (1 + z^-1)^n scaled to DC gain 1.
    const TransferFunction low = design_butterworth(n, MakeVector({0.5}), "low", "");
    ASSERT_EQ(low.get<0>().size(), static_cast<std::size_t>(n) + 1);
    // n roots at -1 give (s+1)^n, whose coefficients are the binomial row: n = 2 gives [1, 2, 1].
    // Dividing by the first coefficient removes the overall scale before comparing.
    const ComplexVector binomial =
        roots_to_poly(ComplexVector(static_cast<std::size_t>(n), C(-1.0)));
    for (int k = 0; k <= n; ++k)
      EXPECT_NEAR(low.get<0>()(k).real() / low.get<0>()(0).real(), binomial(k).real(), 1e-9);
    // DC gain is 1, and at w = pi/2, the digital Wn = 0.5, the magnitude is sqrt(0.5) (-3 dB) for
    // every order.
    EXPECT_NEAR(std::abs(Response(low.get<0>(), low.get<1>(), 0.0)), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(Response(low.get<0>(), low.get<1>(), std::numbers::pi / 2.0)),
                std::sqrt(0.5), 1e-9);

    // The high-pass mirrors this: gain 1 at Nyquist and sqrt(0.5) at its corner 0.3*pi.
    const TransferFunction high = design_butterworth(n, MakeVector({0.3}), "high", "");
    EXPECT_NEAR(std::abs(Response(high.get<0>(), high.get<1>(), std::numbers::pi)), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(Response(high.get<0>(), high.get<1>(), 0.3 * std::numbers::pi)),
                std::sqrt(0.5), 1e-9);

    const TransferFunction band = design_butterworth(n, MakeVector({0.2, 0.4}), "bandpass", "");
    // A band-pass of order n has a denominator of degree 2n, hence 2n+1 coefficients.
    ASSERT_EQ(band.get<1>().size(), 2 * static_cast<std::size_t>(n) + 1);
    // Each corner pre-warps to 4 tan(pi Wn / 2), i.e. 4 tan(0.1 pi) and 4 tan(0.2 pi). The analog
    // centre is their geometric mean, and 2 atan(Omega / 4) maps it back to a digital frequency.
    const double w0 = 2.0 * std::atan2(std::sqrt(4.0 * std::tan(0.1 * std::numbers::pi) * 4.0 *
                                                 std::tan(0.2 * std::numbers::pi)),
                                       4.0);
    EXPECT_NEAR(std::abs(Response(band.get<0>(), band.get<1>(), w0)), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(Response(band.get<0>(), band.get<1>(), 0.2 * std::numbers::pi)),
                std::sqrt(0.5), 1e-8);

    // The band-stop passes DC at gain 1 and has its notch exactly at the same centre w0.
    const TransferFunction stop = design_butterworth(n, MakeVector({0.2, 0.4}), "stop", "");
    EXPECT_NEAR(std::abs(Response(stop.get<0>(), stop.get<1>(), 0.0)), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(Response(stop.get<0>(), stop.get<1>(), w0)), 0.0, 1e-9);
  }
  // An empty ftype with two corners is a band-pass of order 2n.
  const TransferFunction implicit = design_butterworth(3, MakeVector({0.2, 0.4}), "", "");
  const TransferFunction band = design_butterworth(3, MakeVector({0.2, 0.4}), "bandpass", "");
  ExpectNear(implicit.get<0>(), ToStd(band.get<0>()), 0.0);
  EXPECT_EQ(implicit.get<1>().size(), 7u);
}

// ---- impulse invariance and filtering
// ------------------------------------------------------------

TEST(MatlabFilter, DirectForm) {
  // Impulse through 1/(1-0.5z^-1): y[n] = x[n] + 0.5 y[n-1] gives 1, 0.5, 0.25. In the second
  // call, b is divided by a0 = 2, so y = 0.5(x[n]+x[n-1]) gives 0.5, 1.0.
  ExpectNear(filter(MakeVector({1.0}), MakeVector({1.0, -0.5}), MakeVector({1.0, 0.0, 0.0})),
             {1.0, 0.5, 0.25});
  ExpectNear(filter(MakeVector({1.0, 1.0}), MakeVector({2.0}), MakeVector({1.0, 1.0})), {0.5, 1.0});
  EXPECT_TRUE(filter(MakeVector({1.0}), MakeVector({1.0}), ComplexVector(0)).empty());
  ExpectInvalidArgument([] { filter(ComplexVector(0), MakeVector({1.0}), MakeVector({1.0})); },
                        "Invalid the b, a coefficient");
  ExpectInvalidArgument([] { filter(MakeVector({1.0}), ComplexVector(0), MakeVector({1.0})); },
                        "Invalid the b, a coefficient");
  ExpectInvalidArgument(
      [] {
        filter(MakeVector({1.0}), MakeVector({0.0, 1.0}), MakeVector({1.0}));
      },
      "First denominator filter coefficient must be non-zero.");
}

TEST(MatlabImpinvar, RepeatedPoles) {
  // -1 and -1.0000001 differ by far less than the tolerance 0.001 and form one group. The result
  // lists -2 (position 1) first, then -1.0000001 (position 2) and -1 (position 0), whose counter
  // runs 1, 2.
  const auto grouped = repeated_poles(MakeVector({-1.0, -2.0, -1.0000001}), 0.001);
  ExpectNear(grouped.get<0>(), {1.0, 1.0, 2.0}, 0.0);
  ExpectNear(grouped.get<1>(), {1.0, 2.0, 0.0}, 0.0);
  const auto single = repeated_poles(MakeVector({C(0.3, 0.1)}), 0.001);
  ExpectNear(single.get<0>(), {1.0}, 0.0);
  ExpectNear(single.get<1>(), {0.0}, 0.0);
  // Values on the imaginary axis are grouped by absolute distance.
  ExpectNear(repeated_poles(MakeVector({0.0, 0.0, C(0, 2)}), 0.001).get<0>(), {1.0, 1.0, 2.0}, 0.0);
}

TEST(MatlabImpinvar, Examples) {
  const double e1 = std::exp(-1.0);
  // 1/(s+1) sampled at fs = 1 gives h[n] = e^-n, whose z-transform is 1/(1 - e^-1 z^-1).
  const TransferFunction plain = impinvar(MakeVector({1.0}), MakeVector({1.0, 1.0}), 1.0);
  ExpectNear(plain.get<0>(), {1.0});
  ExpectNear(plain.get<1>(), {1.0, -e1});
  // A numerator of the same degree as the denominator, s/(s+1), gives [0, -e^-1] over the same
  // denominator.
  const TransferFunction direct = impinvar(MakeVector({1.0, 0.0}), MakeVector({1.0, 1.0}), 1.0);
  ExpectNear(direct.get<0>(), {0.0, -e1});
  ExpectNear(direct.get<1>(), {1.0, -e1});
  // A denominator not normalised gives the same filter: b is scaled with a.
  const TransferFunction scaled = impinvar(MakeVector({2.0}), MakeVector({2.0, 2.0}), 1.0);
  ExpectNear(scaled.get<0>(), {1.0});
  ExpectNear(scaled.get<1>(), {1.0, -e1});
  // A double pole at -1: h(t) = t e^-t sampled at fs = 2 gives bz = [0, e^-0.5 / 4].
  const TransferFunction twice = impinvar(MakeVector({1.0}), MakeVector({1.0, 2.0, 1.0}), 2.0);
  ExpectNear(twice.get<0>(), {0.0, std::exp(-0.5) / 4.0}, 1e-6);
  ExpectNear(twice.get<1>(), {1.0, -2.0 * std::exp(-0.5), std::exp(-1.0)}, 1e-6);

  ExpectInvalidArgument(
      [] {
        impinvar(MakeVector({1.0, 2.0, 3.0}), MakeVector({1.0, 1.0}), 1.0);
      },
      "'Numerator B(s) degree must be no more than denominator A(s) degree");
  ExpectInvalidArgument([] { impinvar(ComplexVector(0), MakeVector({1.0}), 1.0); },
                        "The b or a is empty vector");
  ExpectInvalidArgument([] { impinvar(MakeVector({1.0}), ComplexVector(0), 1.0); },
                        "The b or a is empty vector");
}

}  // namespace
