// Element-wise helpers of the Matlab-named routines.

#include "elements.h"

#include "checks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace Quarn::Math::Matlab {

namespace {

// Equality tests compare both parts, but ordering tests compare only real parts, so 1+5j and 1-5j
// are unequal yet neither Greater nor Less. A type value outside the enum reaches the throw.
bool Compare(Complex a, Complex b, ComparisonType type) {
  switch (type) {
    case Equal:
      return a == b;
    case NotEqual:
      return a != b;
    case Greater:
      return a.real() > b.real();
    case GreaterEqual:
      return a.real() >= b.real();
    case Less:
      return a.real() < b.real();
    case LessEqual:
      return a.real() <= b.real();
  }
  NUMERIX_THROW_INVALID("The comparison type is invalid");
}

bool IsNonzero(Complex v) {
  // NaN compares unequal to 0, so it counts as nonzero.
  return v.real() != 0.0 || v.imag() != 0.0;
}

// Index vectors come from the routines themselves; a position outside the vector is a fault of the
// caller and must not read or write past the storage.
std::size_t CheckedIndex(Complex index, std::size_t size) {
  // index_of already rejects negative and NaN positions; this adds the upper bound, so position 5
  // in a vector of size 5 throws std::out_of_range.
  const std::size_t i = index_of(index);
  if (i >= size)
    boost::throw_exception(std::out_of_range("The index is outside the vector"), NUMERIX_HERE);
  return i;
}

// Writes into a new vector of the same size; the input is left unchanged.
template <class F>
ComplexVector Map(const ComplexVector& v, F f) {
  ComplexVector r(v.size());
  std::transform(v.begin(), v.end(), r.begin(), f);
  return r;
}

}  // namespace

// Produces a 1/0 mask per position, in the form any_nonzero and find_nonzero read; the two sizes
// must match.
ComplexVector compare_elements(const ComplexVector& u, const ComplexVector& v,
                               ComparisonType type) {
  if (u.size() != v.size()) NUMERIX_THROW_INVALID("The vectors are not same size");
  ComplexVector r(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) r(i) = Compare(u(i), v(i), type) ? 1.0 : 0.0;
  return r;
}

ComplexVector compare_elements(const ComplexVector& u, Complex s, ComparisonType type) {
  return Map(u, [&](Complex x) { return Complex(Compare(x, s, type) ? 1.0 : 0.0); });
}

// An empty vector gives false.
bool any_nonzero(const ComplexVector& v) {
  return std::any_of(v.begin(), v.end(), IsNonzero);
}

// Returns zero-based positions as real values, in ascending order. NaN entries are included
// because NaN == 0 is false. For example, [0, 3, 0, 2j] gives [1, 3].
ComplexVector find_nonzero(const ComplexVector& v) {
  std::vector<Complex> found;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!(std::abs(v(i)) == 0.0)) found.emplace_back(static_cast<double>(i));
  }
  ComplexVector r(found.size());
  std::copy(found.begin(), found.end(), r.begin());
  return r;
}

// Orders by real part, then by imaginary part. The second vector holds the original positions: [3,
// 1, 3] gives sorted [1, 3, 3] and index [1, 0, 2].
boost::tuples::tuple<ComplexVector, ComplexVector> sort_with_index(const ComplexVector& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A value moves only past a strictly greater one, so equal values keep their order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Complex x = v(a), y = v(b);
    return x.real() < y.real() || (x.real() == y.real() && x.imag() < y.imag());
  });
  ComplexVector sorted(v.size()), index(v.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sorted(k) = v(order[k]);
    index(k) = static_cast<double>(order[k]);
  }
  return {sorted, index};
}

// Ignores the imaginary part and truncates toward zero, so 2.7 becomes 2. Written as !(r >= 0) so
// that NaN is rejected too.
std::size_t index_of(Complex index) {
  const double r = index.real();
  if (!(r >= 0.0)) boost::throw_exception(std::out_of_range("The index is negative"), NUMERIX_HERE);
  return static_cast<std::size_t>(r);
}

// The result has idx's length; a repeated index repeats that element.
ComplexVector select_elements(const ComplexVector& v, const ComplexVector& idx) {
  ComplexVector r(idx.size());
  for (std::size_t k = 0; k < idx.size(); ++k) r(k) = v(CheckedIndex(idx(k), v.size()));
  return r;
}

// v is taken by value, so the caller's copy is untouched. With a repeated index the later w value
// wins, and any w values past idx's length are ignored.
ComplexVector assign_elements(ComplexVector v, const ComplexVector& idx, const ComplexVector& w) {
  if (w.size() < idx.size()) NUMERIX_THROW_INVALID("The vectors are not same size");
  for (std::size_t k = 0; k < idx.size(); ++k) v(CheckedIndex(idx(k), v.size())) = w(k);
  return v;
}

// Copies the part before index, then the tail shifted left by one.
ComplexVector erase_elements(const ComplexVector& v, std::size_t index) {
  if (index >= v.size())
    boost::throw_exception(std::out_of_range("The index is outside the vector"), NUMERIX_HERE);
  ComplexVector r(v.size() - 1);
  std::copy(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(index), r.begin());
  std::copy(v.begin() + static_cast<std::ptrdiff_t>(index) + 1, v.end(),
            r.begin() + static_cast<std::ptrdiff_t>(index));
  return r;
}

// Marks positions first and then copies the survivors in order, so a repeated index erases only
// once and the order of idx does not matter.
ComplexVector erase_elements(const ComplexVector& v, const ComplexVector& idx) {
  std::vector<bool> erase(v.size(), false);
  for (const Complex& i : idx) erase[CheckedIndex(i, v.size())] = true;
  std::vector<Complex> kept;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!erase[i]) kept.push_back(v(i));
  }
  ComplexVector r(kept.size());
  std::copy(kept.begin(), kept.end(), r.begin());
  return r;
}

Complex element_at(const ComplexVector& v, double index) {
  return v(CheckedIndex(Complex(index), v.size()));
}

// Builds start:step:end. With 0, 0.5, 2 the count is floor(4) + 1 = 5, giving 0, 0.5, 1, 1.5, 2. A
// zero step, or a step pointing away from end, gives an empty vector; start == end gives one value
// whatever the step.
ComplexVector index_range(double start, double step, double end) {
  std::vector<Complex> values;
  if (start == end) {
    values.emplace_back(start);
  } else if (step != 0.0 && (end - start) / step >= 0.0) {
    const auto count = static_cast<std::size_t>(std::floor((end - start) / step)) + 1;
    for (std::size_t k = 0; k < count; ++k)
      values.emplace_back(start + static_cast<double>(k) * step);
  }
  ComplexVector r(values.size());
  std::copy(values.begin(), values.end(), r.begin());
  return r;
}

// Defaults the step to 1.
ComplexVector index_range(double start, double end) {
  return index_range(start, 1.0, end);
}

// The result holds u's elements followed by v's.
ComplexVector concatenate(const ComplexVector& u, const ComplexVector& v) {
  ComplexVector r(u.size() + v.size());
  std::copy(u.begin(), u.end(), r.begin());
  std::copy(v.begin(), v.end(), r.begin() + static_cast<std::ptrdiff_t>(u.size()));
  return r;
}

ComplexVector append_element(const ComplexVector& u, Complex x) {
  ComplexVector r(u.size() + 1);
  std::copy(u.begin(), u.end(), r.begin());
  r(u.size()) = x;
  return r;
}

// Sums real and imaginary parts separately; an empty vector divides 0 by 0, so both parts are NaN.
Complex mean_value(const ComplexVector& v) {
  double re = 0.0, im = 0.0;
  for (const Complex& x : v) {
    re += x.real();
    im += x.imag();
  }
  const auto n = static_cast<double>(v.size());
  return {re / n, im / n};
}

// An empty vector gives the empty product, 1.
Complex product_value(const ComplexVector& v) {
  Complex p = 1.0;
  for (const Complex& x : v) p *= x;
  return p;
}

ComplexVector magnitudes(const ComplexVector& v) {
  // std::hypot scales, so no intermediate overflow, and is infinite for an infinite part.
  return Map(v, [](Complex x) { return Complex(std::hypot(x.real(), x.imag())); });
}

ComplexVector real_parts(const ComplexVector& v) {
  return Map(v, [](Complex x) { return Complex(x.real()); });
}

ComplexVector imag_parts(const ComplexVector& v) {
  return Map(v, [](Complex x) { return Complex(x.imag()); });
}

namespace {
// Computes exp(a + jb) as e^a (cos b + j sin b) directly.
Complex ExpElement(Complex x) {
  const double m = std::exp(x.real());
  return {m * std::cos(x.imag()), m * std::sin(x.imag())};
}
}  // namespace

ComplexVector exp_elements(const ComplexVector& v) {
  return Map(v, ExpElement);
}

// Transforms the matrix's storage array in place order, so the layout does not affect the result.
ComplexMatrix exp_elements(const ComplexMatrix& m) {
  ComplexMatrix r(m.size1(), m.size2());
  std::transform(m.data().begin(), m.data().end(), r.data().begin(), ExpElement);
  return r;
}

ComplexVector tan_elements(const ComplexVector& v) {
  return Map(v, [](Complex x) { return std::tan(x); });
}

ComplexMatrix pow_elements(const ComplexMatrix& x, const ComplexMatrix& y) {
  if (x.size1() != y.size1() || x.size2() != y.size2())
    NUMERIX_THROW_INVALID("The matrices are not same size");
  ComplexMatrix r(x.size1(), x.size2());
  for (std::size_t k = 0; k < x.data().size(); ++k) {
    const Complex b = x.data()[k], e = y.data()[k];
    // Fixes 0^0 = 1 and 0^e = 0 for a real positive e instead of leaving a complex zero base to
    // std::pow.
    if (b == 0.0 && e == 0.0)
      r.data()[k] = 1.0;
    else if (b == 0.0 && e.imag() == 0.0 && e.real() > 0.0)
      r.data()[k] = 0.0;
    else
      r.data()[k] = std::pow(b, e);
  }
  return r;
}

// Builds an n by n matrix: with byColumn every column equals v (row i is filled with v(i)),
// otherwise every row equals v.
ComplexMatrix replicate_vector(const ComplexVector& v, bool byColumn) {
  const std::size_t n = v.size();
  ComplexMatrix r(n, n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) r(i, j) = byColumn ? v(i) : v(j);
  return r;
}

// Places v on the k-th superdiagonal for k > 0, or below the main diagonal for k < 0, enlarging
// the size by |k|. For example, two values with k = 1 give a 3 by 3 matrix with only r(0,1) and
// r(1,2) set.
ComplexMatrix diagonal_matrix(const ComplexVector& v, int k) {
  const auto shift = static_cast<std::size_t>(k < 0 ? -static_cast<long>(k) : k);
  const std::size_t n = v.size() + shift;
  ComplexMatrix r(n, n, Complex(0.0));
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (k >= 0)
      r(i, i + shift) = v(i);
    else
      r(i + shift, i) = v(i);
  }
  return r;
}

ComplexVector plus_scalar(const ComplexVector& v, Complex s) {
  return Map(v, [s](Complex x) { return x + s; });
}

ComplexVector minus_scalar(const ComplexVector& v, Complex s) {
  return Map(v, [s](Complex x) { return x - s; });
}

// Computes s - x for each element, the reverse of minus_scalar.
ComplexVector scalar_minus(Complex s, const ComplexVector& v) {
  return Map(v, [s](Complex x) { return s - x; });
}

ComplexVector times_scalar(const ComplexVector& v, Complex s) {
  return Map(v, [s](Complex x) { return s * x; });
}

ComplexVector divide_scalar(const ComplexVector& v, Complex s) {
  return Map(v, [s](Complex x) { return x / s; });
}

// Converts n to double and reuses times_scalar; divide_int does the same with divide_scalar.
ComplexVector times_int(const ComplexVector& v, int n) {
  return times_scalar(v, Complex(static_cast<double>(n)));
}

ComplexVector divide_int(const ComplexVector& v, int n) {
  return divide_scalar(v, Complex(static_cast<double>(n)));
}

// Multiplies over the storage array, just as the vector form does.
ComplexMatrix times_scalar(const ComplexMatrix& m, Complex s) {
  ComplexMatrix r(m.size1(), m.size2());
  std::transform(m.data().begin(), m.data().end(), r.data().begin(),
                 [s](Complex x) { return x * s; });
  return r;
}

ComplexMatrix divide_scalar(const ComplexMatrix& m, Complex s) {
  ComplexMatrix r(m.size1(), m.size2());
  std::transform(m.data().begin(), m.data().end(), r.data().begin(),
                 [s](Complex x) { return x / s; });
  return r;
}

}  // namespace Quarn::Math::Matlab
