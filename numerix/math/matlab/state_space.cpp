// State-space conversions and transformations of a single-input single-output system.

#include "state_space.h"

#include "checks.h"
#include "elements.h"
#include "lapack.h"
#include "polynomial.h"

#include <boost/numeric/ublas/operation.hpp>

#include <cmath>

namespace Quarn::Math::Matlab {

namespace ublas = boost::numeric::ublas;

namespace {

using Identity = ublas::identity_matrix<Complex>;
using ZeroMatrix = ublas::zero_matrix<Complex>;

// The rank-one matrix column * row, of column.size() rows and row.size() columns; it couples one
// system's output row to the next one's input column.
ComplexMatrix Outer(const ComplexVector& column, const ComplexVector& row) {
  return ublas::outer_prod(column, row);
}

// [X, Y; Z, W] for four n x n blocks.
ComplexMatrix Blocks(const ComplexMatrix& x, const ComplexMatrix& y, const ComplexMatrix& z,
                     const ComplexMatrix& w) {
  // The size is taken from x alone, so all four blocks must be n x n; the result has order 2n.
  const std::size_t n = x.size1();
  ComplexMatrix r(2 * n, 2 * n);
  ublas::subrange(r, 0, n, 0, n) = x;
  ublas::subrange(r, 0, n, n, 2 * n) = y;
  ublas::subrange(r, n, 2 * n, 0, n) = z;
  ublas::subrange(r, n, 2 * n, n, 2 * n) = w;
  return r;
}

// v followed by as many zeros.
ComplexVector PadZeros(const ComplexVector& v) {
  // Doubles a vector's length for the band forms, so the input enters only the first n states and
  // the output reads only them.
  return concatenate(v, ComplexVector(v.size(), Complex(0.0)));
}

Complex Dot(const ComplexVector& row, const ComplexVector& column) {
  // ublas inner_prod is a plain sum of products with no conjugation, as the state-space formulas
  // need for complex values.
  return ublas::inner_prod(row, column);
}

}  // namespace

StateSpace zpk_to_state_space(const ComplexVector& zeros, const ComplexVector& poles,
                              Complex gain) {
  // Every caller passes an all-pole prototype; sections for zeros are not built, and ignoring
  // them would return a different system.
  if (!zeros.empty()) NUMERIX_THROW_INVALID("The zeros are not supported");
  // With tol 0, the conjugate pairs come first and the real values last in ascending order, so for
  // an odd count the first-order section takes the largest real pole.
  ComplexVector p = cplxpair(poles, 0);

  ComplexMatrix A(0, 0);
  ComplexVector B(0), C(0);
  Complex D = 1.0;
  // An odd count starts the cascade with 1 / (s - p): A = [p], B = C = 1, D = 0.
  if (p.size() % 2 != 0) {
    A = ComplexMatrix(1, 1, p(p.size() - 1));
    B = MakeVector({1.0});
    C = MakeVector({1.0});
    D = 0.0;
    p = erase_elements(p, p.size() - 1);
  }
  for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
    // For a pair p, conj(p), the polynomial s^2 + den(1) s + den(2) has real coefficients, so the
    // imaginary rounding is dropped.
    const ComplexVector den = real_parts(roots_to_poly(MakeVector({p(i), p(i + 1)})));
    const Complex wn = std::sqrt(Complex(std::abs(p(i)) * std::abs(p(i + 1))));
    // A pair at the origin cannot be balanced; no caller passes one.
    if (wn == 0.0) break;
    // A1 = [-den1, -den2/wn; wn, 0] with C1 = [0, 1/wn] gives 1 / (s^2 + den1 s + den2), with both
    // states scaled alike; for -0.5 +/- 0.866j, wn = 1 and A1 = [-1, -1; 1, 0].
    ComplexMatrix A1(2, 2);
    A1(0, 0) = -den(1);
    A1(0, 1) = -den(2) / wn;
    A1(1, 0) = wn;
    A1(1, 1) = 0.0;
    const ComplexVector B1 = MakeVector({1.0, 0.0});
    const ComplexVector C1 = MakeVector({0.0, 1.0 / wn});
    const Complex D1 = 0.0;

    const std::size_t n = A.size1();
    // Series connection: the cascade so far drives the section through B1 * C, giving A = [A, 0;
    // B1 C, A1], B = [B; B1 D], C = [D1 C, C1] and D = D1 D, which becomes 0 after the first
    // section.
    ComplexMatrix series(n + 2, n + 2, Complex(0.0));
    ublas::subrange(series, 0, n, 0, n) = A;
    ublas::subrange(series, n, n + 2, 0, n) = Outer(B1, C);
    ublas::subrange(series, n, n + 2, n, n + 2) = A1;
    A = series;
    B = concatenate(B, times_scalar(B1, D));
    C = concatenate(times_scalar(C, D1), C1);
    D = D1 * D;
  }
  // The gain scales only the output, so the poles and the states are unchanged.
  return {A, B, times_scalar(C, gain), D * gain};
}

StateSpace ss_lowpass_to_lowpass(const ComplexMatrix& A, const ComplexVector& B,
                                 const ComplexVector& C, Complex D, Complex Wo) {
  // s -> s / Wo; scaling B rather than C gives the same transfer function.
  return {times_scalar(A, Wo), times_scalar(B, Wo), C, D};
}

StateSpace ss_lowpass_to_highpass(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo) {
  const ComplexMatrix Ai = inverse(A);
  const ComplexVector AiB = ublas::prod(Ai, B);
  const ComplexVector CAi = ublas::prod(C, Ai);
  // s -> Wo / s; the new D is the prototype's gain at s = 0, D - C A^-1 B, which the high-pass
  // reaches as s grows.
  return {times_scalar(Ai, Wo), times_scalar(AiB, -Wo), CAi, D - Dot(C, AiB)};
}

StateSpace ss_lowpass_to_bandpass(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo, Complex Bw) {
  const std::size_t n = A.size1();
  const Complex q = Wo / Bw;
  // At = [A/q, I; -I, 0], scaled by Wo; for Wo = 1000 and Bw = 100, q = 10, so the top-left block
  // is 100 A and the identities become +/-1000 I.
  const ComplexMatrix At =
      Blocks(divide_scalar(A, q), Identity(n), -ComplexMatrix(Identity(n)), ZeroMatrix(n, n));
  return {times_scalar(At, Wo), times_scalar(PadZeros(divide_scalar(B, q)), Wo), PadZeros(C), D};
}

StateSpace ss_lowpass_to_bandstop(const ComplexMatrix& A, const ComplexVector& B,
                                  const ComplexVector& C, Complex D, Complex Wo, Complex Bw) {
  const std::size_t n = A.size1();
  const Complex q = Wo / Bw;
  // Built like the band-pass, but from the high-pass terms: A^-1, -A^-1 B, C A^-1 and D - C A^-1
  // B.
  const ComplexMatrix Ai = inverse(A);
  const ComplexVector AiB = ublas::prod(Ai, B);
  const ComplexVector CAi = ublas::prod(C, Ai);
  const ComplexMatrix At =
      Blocks(divide_scalar(Ai, q), Identity(n), -ComplexMatrix(Identity(n)), ZeroMatrix(n, n));
  return {times_scalar(At, Wo), times_scalar(PadZeros(divide_scalar(AiB, q)), -Wo), PadZeros(CAi),
          D - Dot(C, AiB)};
}

StateSpace state_space_bilinear(const ComplexMatrix& A, const ComplexVector& B,
                                const ComplexVector& C, Complex D, Complex fs) {
  const std::size_t n = A.size1();
  const Complex t = 1.0 / fs;
  // The factor t is split as sqrt(t) on Bd and on Cd; for fs = 4, t = 0.25 and each takes 0.5.
  const Complex r = std::sqrt(t);
  const ComplexMatrix half = times_scalar(A, t / 2.0);
  const ComplexMatrix T1 = Identity(n) + half;
  const ComplexMatrix T2 = Identity(n) - half;
  const ComplexMatrix M = inverse(T2);
  const ComplexMatrix Ad = ublas::prod(M, T1);
  const ComplexVector Bd = times_scalar(ComplexVector(ublas::prod(M, B)), t / r);
  const ComplexVector CM = ublas::prod(C, M);
  const ComplexVector Cd = times_scalar(CM, r);
  // Dd = D + (t / 2) C (I - A t/2)^-1 B, formed from the same inverse M as Ad, Bd and Cd.
  const Complex Dd = Dot(CM, B) * t * 0.5 + D;
  return {Ad, Bd, Cd, Dd};
}

StateSpace transfer_function_to_state_space(ComplexVector b, ComplexVector a) {
  // Two empty polynomials give a system with no states and D = 0.
  if (b.empty() && a.empty())
    return {ComplexMatrix(0, 0), ComplexVector(0), ComplexVector(0), Complex(0.0)};
  const ComplexVector nz = find_nonzero(a);
  if (nz.empty()) NUMERIX_THROW_INVALID("The denominator has no nonzero coefficient");
  // Drops the leading zeros of a, so a(0) is nonzero and n - 1 is the order.
  a = ComplexVector(ublas::subrange(a, index_of(nz(0)), a.size()));
  const std::size_t n = a.size();
  const Complex a0 = a(0);

  // Leading zeros of b beyond the denominator's length change nothing; more is not proper.
  std::size_t first = 0;
  while (b.size() - first > n && b(first) == 0.0) ++first;
  // For a = [1, 3, 2] and b = [0, 0, 1, 1], one zero is dropped and three coefficients remain,
  // which is n, so nothing throws.
  if (b.size() - first > n)
    NUMERIX_THROW_INVALID("The numerator degree is above the denominator degree");
  // The numerator is right-aligned in n places; above, padded = [0, 1, 1], D = 0, A = [-3, -2; 1,
  // 0] and C = [1, 1], which is (s + 1) / (s^2 + 3s + 2).
  ComplexVector padded(n, Complex(0.0));
  std::copy(b.begin() + static_cast<std::ptrdiff_t>(first), b.end(),
            padded.begin() + static_cast<std::ptrdiff_t>(n - (b.size() - first)));
  b = divide_scalar(padded, a0);
  const Complex D = b(0);
  // A zero-order denominator leaves a pure gain with no states.
  if (n == 1) return {ComplexMatrix(0, 0), ComplexVector(0), ComplexVector(0), D};

  const ComplexVector ap = divide_scalar(ublas::subrange(a, 1, n), a0);
  // Ones on the subdiagonal and the negated normalised denominator in the first row give the
  // controller canonical form.
  ComplexMatrix A = diagonal_matrix(ComplexVector(n - 2, Complex(1.0)), -1);
  for (std::size_t j = 0; j + 1 < n; ++j) A(0, j) = -ap(j);
  ComplexVector B(n - 1, Complex(0.0));
  B(0) = 1.0;
  const ComplexVector C = ComplexVector(ublas::subrange(b, 1, n)) - times_scalar(ap, b(0));
  return {A, B, C, D};
}

TransferFunction transfer_function_bilinear(const ComplexVector& b, const ComplexVector& a,
                                            Complex fs) {
  const StateSpace s = transfer_function_to_state_space(b, a);
  const StateSpace d = state_space_bilinear(s.get<0>(), s.get<1>(), s.get<2>(), s.get<3>(), fs);
  const ComplexMatrix& Ad = d.get<0>();
  const ComplexVector ad = char_poly(Ad);
  // For one input and one output, det(zI - A + B C) = det(zI - A) (1 + C (zI - A)^-1 B), so adding
  // (D - 1) times the denominator leaves the numerator of C (zI - A)^-1 B + D.
  const ComplexVector bd = char_poly(ComplexMatrix(Ad - Outer(d.get<1>(), d.get<2>()))) +
                           times_scalar(ad, d.get<3>() - 1.0);
  return {bd, ad};
}

}  // namespace Quarn::Math::Matlab
