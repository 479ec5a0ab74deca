// Polynomial helpers of the Matlab-named routines.

#include "polynomial.h"

#include "checks.h"
#include "elements.h"
#include "lapack.h"

#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quarn::Math::Matlab {

namespace {

constexpr char kNotPaired[] = "cplxpair:ComplexValuesPaired";

ComplexVector FromStd(const std::vector<Complex>& values) {
  ComplexVector v(values.size());
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

// Everything from the first nonzero coefficient on; an all-zero vector becomes [0].
ComplexVector StripLeadingZeros(const ComplexVector& v) {
  std::size_t first = 0;
  while (first < v.size() && v(first) == 0.0) ++first;
  if (first == v.size()) return MakeVector({0.0});
  return ComplexVector(boost::numeric::ublas::subrange(v, first, v.size()));
}

// The coefficients times their powers, without the constant: the derivative ([0] for a constant).
ComplexVector Derivative(const ComplexVector& u) {
  if (u.size() < 2) return MakeVector({0.0});
  ComplexVector d(u.size() - 1);
  for (std::size_t i = 0; i + 1 < u.size(); ++i)
    d(i) = u(i) * static_cast<double>(u.size() - 1 - i);
  return d;
}

}  // namespace

// Values with |Im v| <= tol |v| count as real and go, sorted ascending, to the end of z. The
// others are grouped by real part, each group ordered by imaginary part, and written from the
// front. Non-real and real counts add up to len x, so every position is filled. An empty x is
// returned as it is.
ComplexVector cplxpair(const ComplexVector& x, int tol) {
  if (x.empty()) return x;
  const double factor = tol;
  ComplexVector z(x.size(), Complex(0.0));

  std::vector<Complex> reals, rest;
  for (const Complex& v : x)
    (std::abs(v.imag()) <= factor * std::abs(v) ? reals : rest).push_back(v);
  if (!reals.empty()) {
    std::vector<double> parts;
    for (const Complex& v : reals) parts.push_back(v.real());
    std::stable_sort(parts.begin(), parts.end());
    std::copy(parts.begin(), parts.end(),
              z.begin() + static_cast<std::ptrdiff_t>(x.size() - parts.size()));
  }
  // An odd number of non-real values cannot all have partners.
  if (rest.size() % 2 != 0) NUMERIX_THROW_INVALID(kNotPaired);

  std::stable_sort(rest.begin(), rest.end(),
                   [](Complex a, Complex b) { return a.real() < b.real(); });
  std::size_t o = 0;
  while (!rest.empty()) {
    // rest is sorted by real part, so the reference is the real part of the second-smallest value.
    const double reference = (rest.size() > 1 ? rest[1] : rest[0]).real();
    std::vector<Complex> group, remainder;
    for (const Complex& v : rest)
      (std::abs(v.real() - reference) <= factor * std::abs(v) ? group : remainder).push_back(v);
    // A value with no partner within tolerance cannot be paired.
    if (group.size() < 2) NUMERIX_THROW_INVALID(kNotPaired);
    std::stable_sort(group.begin(), group.end(),
                     [](Complex a, Complex b) { return a.imag() < b.imag(); });
    for (const Complex& v : group) z(o++) = v;
    rest.swap(remainder);
  }
  return z;
}

// Coefficients come highest power first with a leading 1. For roots [1, 2]: c = [1, 0, 0], then j
// = 1 gives [1, -1, 0], then j = 2 gives [1, -3, 2].
ComplexVector roots_to_poly(const ComplexVector& roots) {
  const std::size_t n = roots.size();
  ComplexVector c(n + 1, Complex(0.0));
  c(0) = 1.0;
  for (std::size_t j = 1; j <= n; ++j) {
    // Multiply by (x - r_j), highest index first so every new value uses the old ones.
    for (std::size_t i = j; i >= 1; --i) c(i) -= roots(j - 1) * c(i - 1);
  }
  // Roots made of exact conjugate pairs (or real roots only) give a real polynomial: clear the
  // rounding left in the imaginary parts.
  std::vector<Complex> upper, lower;
  // Real roots are skipped; a root below the axis is stored conjugated, so that it can be matched
  // against one above.
  for (const Complex& r : roots) {
    if (r.imag() > 0.0)
      upper.push_back(r);
    else if (r.imag() < 0.0)
      lower.push_back(std::conj(r));
  }
  if (upper.size() == lower.size()) {
    const ComplexVector a = boost::tuples::get<0>(sort_with_index(FromStd(upper)));
    const ComplexVector b = boost::tuples::get<0>(sort_with_index(FromStd(lower)));
    // Equal sorted lists mean each root above the axis has its conjugate with the same
    // multiplicity.
    if (std::equal(a.begin(), a.end(), b.begin())) {
      for (Complex& v : c) v.imag(0.0);
    }
  }
  return c;
}

ComplexVector char_poly(const ComplexMatrix& m) {
  return roots_to_poly(eigenvalues(m));
}

// Leading zero coefficients are dropped; trailing zeros become zero roots; the rest are the
// eigenvalues of the companion matrix. For [0, 1, -3, 2, 0]: one zero root, and kept = [1, -3, 2]
// gives the roots 1 and 2. An empty or all-zero vector gives no roots.
ComplexVector poly_roots(ComplexVector c) {
  const ComplexVector nz = find_nonzero(c);
  if (nz.empty()) return ComplexVector(0);
  const std::size_t first = index_of(nz(0));
  const std::size_t last = index_of(nz(nz.size() - 1));
  const std::size_t zeroRoots = c.size() - 1 - last;
  const ComplexVector kept = boost::numeric::ublas::subrange(c, first, last + 1);
  ComplexVector others(0);
  if (kept.size() >= 2) {
    const std::size_t m = kept.size();
    // m - 2 ones on diagonal -1 give an (m - 1) square matrix with ones below the main diagonal;
    // for m = 2 it is the 1 x 1 zero matrix.
    ComplexMatrix companion = diagonal_matrix(ComplexVector(m - 2, Complex(1.0)), -1);
    for (std::size_t j = 0; j + 1 < m; ++j) companion(0, j) = -kept(j + 1) / kept(0);
    others = eigenvalues(companion);
  }
  return concatenate(ComplexVector(zeroRoots, Complex(0.0)), others);
}

// Convolution of the coefficient lists: len u + len v - 1 values.
ComplexVector poly_multiply(const ComplexVector& u, const ComplexVector& v) {
  if (u.empty() || v.empty()) NUMERIX_THROW_INVALID(Detail::Text::kSrc1Src2SizeZero);
  ComplexVector w(u.size() + v.size() - 1, Complex(0.0));
  for (std::size_t i = 0; i < u.size(); ++i)
    for (std::size_t j = 0; j < v.size(); ++j) w(i + j) += u(i) * v(j);
  return w;
}

// (u' v - u v') / v^2 as (numerator, denominator).
TransferFunction poly_quotient_derivative(const ComplexVector& u, const ComplexVector& v) {
  const ComplexVector a1 = poly_multiply(Derivative(u), v);
  const ComplexVector a2 = poly_multiply(u, Derivative(v));
  const std::size_t len = std::max(a1.size(), a2.size());
  ComplexVector num(len, Complex(0.0));
  // Both products end at the constant term, so they are aligned at the right before the
  // subtraction.
  for (std::size_t i = 0; i < a1.size(); ++i) num(len - a1.size() + i) += a1(i);
  for (std::size_t i = 0; i < a2.size(); ++i) num(len - a2.size() + i) -= a2(i);
  num = StripLeadingZeros(num);
  const ComplexVector den = StripLeadingZeros(poly_multiply(v, v));
  const std::size_t limit =
      std::max<std::size_t>(u.size() + v.size() >= 2 ? u.size() + v.size() - 2 : 0, 1);
  if (num.size() > limit) num = erase_elements(num, std::size_t{0});
  return {num, den};
}

// Horner's rule with the highest power first. For [1, -3, 2] at x = 2: 1, then -3 + 2 = -1, then 2
// + 2(-1) = 0.
Complex poly_value(const ComplexVector& p, Complex x) {
  if (p.empty()) return 0.0;
  Complex y = p(0);
  for (std::size_t k = 1; k < p.size(); ++k) y = p(k) + x * y;
  return y;
}

// Only real parts are used. impinvar passes multiplicity counts q, for which Γ(q) = (q - 1)!.
ComplexVector real_gamma(const ComplexVector& v) {
  ComplexVector r(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) r(k) = boost::math::tgamma(v(k).real());
  return r;
}

}  // namespace Quarn::Math::Matlab
