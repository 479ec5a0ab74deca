// Impulse invariance by partial fractions, repeated-pole grouping and the direct-form filter.

#include "impulse_invariance.h"

#include "checks.h"
#include "elements.h"
#include "polynomial.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quarn::Math::Matlab {

ComplexVector filter(const ComplexVector& b, const ComplexVector& a, const ComplexVector& x) {
  if (b.empty() || a.empty()) NUMERIX_THROW_INVALID("Invalid the b, a coefficient");
  if (a(0) == 0.0) NUMERIX_THROW_INVALID("First denominator filter coefficient must be non-zero.");
  // Both coefficient lists padded to one length, so that the loop needs no bounds per term; the
  // first samples (k < n) run over the terms that exist.
  const std::size_t n = std::max(b.size(), a.size());
  std::vector<Complex> bp(n, Complex(0.0)), ap(n, Complex(0.0));
  std::copy(b.begin(), b.end(), bp.begin());
  std::copy(a.begin(), a.end(), ap.begin());
  const Complex a0 = ap[0];
  ComplexVector y(x.size());
  const Complex* xs = x.size() ? &x.data()[0] : nullptr;
  Complex* ys = y.size() ? &y.data()[0] : nullptr;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const std::size_t taps = std::min(n, k + 1);
    Complex acc = bp[0] * xs[k];
    for (std::size_t i = 1; i < taps; ++i) acc += bp[i] * xs[k - i] - ap[i] * ys[k - i];
    ys[k] = acc / a0;
  }
  return y;
}

boost::tuples::tuple<ComplexVector, ComplexVector> repeated_poles(ComplexVector p, Complex tol) {
  const ComplexVector order = sort_with_index(times_scalar(magnitudes(p), -1.0)).get<1>();
  std::vector<Complex> values;
  std::vector<std::size_t> original;
  for (const Complex& i : order) {
    values.push_back(p(index_of(i)));
    original.push_back(index_of(i));
  }
  ComplexVector mults(p.size()), indx(p.size());
  std::size_t o = 0;
  while (values.size() >= 2) {
    const Complex first = values.front();
    const bool offAxis =
        std::all_of(values.begin(), values.end(), [](Complex v) { return v.real() != 0.0; });
    const double limit = offAxis ? tol.real() * std::abs(first) : tol.real();
    std::vector<Complex> restValues;
    std::vector<std::size_t> restOriginal;
    int m = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (std::abs(first - values[k]) < limit) {
        mults(o) = static_cast<double>(++m);
        indx(o) = static_cast<double>(original[k]);
        ++o;
      } else {
        restValues.push_back(values[k]);
        restOriginal.push_back(original[k]);
      }
    }
    // A first value that is not within the limit of itself (a zero or NaN limit) still forms
    // its own group, so that every value is placed once and the loop ends.
    if (m == 0) {
      mults(o) = 1.0;
      indx(o) = static_cast<double>(original.front());
      ++o;
      restValues.erase(restValues.begin());
      restOriginal.erase(restOriginal.begin());
    }
    values.swap(restValues);
    original.swap(restOriginal);
  }
  if (values.size() == 1) {
    mults(o) = 1.0;
    indx(o) = static_cast<double>(original.front());
  }
  return {mults, indx};
}

TransferFunction impinvar(ComplexVector b, ComplexVector a, Complex fs) {
  if (b.empty() || a.empty()) NUMERIX_THROW_INVALID("The b or a is empty vector");
  // b is scaled with a: the transfer function b / a must not change by the normalisation.
  if (a(0) != 0.0) {
    const Complex a0 = a(0);
    a = divide_scalar(a, a0);
    b = divide_scalar(b, a0);
  }
  if (b.size() > a.size())
    NUMERIX_THROW_INVALID("'Numerator B(s) degree must be no more than denominator A(s) degree");

  bool direct = false;
  Complex k = 0.0;
  if (b.size() == a.size()) {
    direct = true;
    k = b(0) / a(0);
    b = erase_elements(ComplexVector(b - times_scalar(a, k)), std::size_t{0});
  }

  ComplexVector p = poly_roots(a);
  const std::size_t n = p.size();
  const boost::tuples::tuple<ComplexVector, ComplexVector> grouped = repeated_poles(p, 0.001);
  const ComplexVector& mults = grouped.get<0>();
  p = select_elements(p, grouped.get<1>());

  // Groups start where the multiplicity count is 1; each member's pole becomes the group's mean.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < n; ++i) {
    if (mults(i) == 1.0) starts.push_back(i);
  }
  ComplexVector pa(n);
  std::vector<std::pair<std::size_t, std::size_t>> groups;  // (first, last)
  for (std::size_t g = 0; g < starts.size(); ++g) {
    const std::size_t first = starts[g];
    const std::size_t last = g + 1 < starts.size() ? starts[g + 1] - 1 : n - 1;
    const Complex mean =
        mean_value(ComplexVector(boost::numeric::ublas::subrange(p, first, last + 1)));
    for (std::size_t i = first; i <= last; ++i) pa(i) = mean;
    groups.emplace_back(first, last);
  }

  // Residues of the partial fractions, from the last group to the first: at the group's position
  // with count q, the coefficient of 1 / (s - p)^q.
  ComplexVector r(n, Complex(0.0));
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    const std::size_t first = g->first, e = g->second;
    const std::size_t m = e - first + 1;
    std::vector<Complex> outside;
    for (std::size_t i = 0; i < n; ++i) {
      if (i < first || i > e) outside.push_back(pa(i));
    }
    ComplexVector outsideVector(outside.size());
    std::copy(outside.begin(), outside.end(), outsideVector.begin());
    ComplexVector t = roots_to_poly(outsideVector);
    ComplexVector num = b;
    const Complex pole = pa(e);
    r(e) = poly_value(num, pole) / poly_value(t, pole);
    for (std::size_t j = 1; j < m; ++j) {
      num = divide_int(num, static_cast<int>(j));
      const TransferFunction q = poly_quotient_derivative(num, t);
      num = q.get<0>();
      t = q.get<1>();
      r(e - j) = poly_value(num, pole) / poly_value(t, pole);
    }
  }

  ComplexVector c(n);
  const ComplexVector gamma = real_gamma(mults);
  for (std::size_t i = 0; i < n; ++i) c(i) = r(i) / gamma(i);

  const ComplexVector az = roots_to_poly(exp_elements(divide_scalar(pa, fs)));
  ComplexVector h(n, Complex(0.0));
  for (std::size_t i = 0; i < n; ++i) {
    const Complex ti = static_cast<double>(i) / fs;
    for (std::size_t q = 0; q < n; ++q) {
      const int power = static_cast<int>(mults(q).real()) - 1;
      Complex term = c(q) * std::exp(pa(q) * ti);
      if (power > 0) term *= ti == 0.0 ? Complex(0.0) : std::pow(ti, power);
      h(i) += term;
    }
  }
  ComplexVector y = filter(az, MakeVector({1.0}), h);
  if (direct) y = append_element(y, 0.0) + times_scalar(az, k);
  return {divide_scalar(y, fs), az};
}

}  // namespace Quarn::Math::Matlab
