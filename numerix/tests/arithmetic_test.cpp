// Element-wise arithmetic: the argument contract of every overload, operand order and every
// aliasing of destination and sources, saturated int sums, the constant shortcuts, half-precision
// truncation, mixed real and complex products, complex division at the edges of the range.

#include "kernel_arith.h"
#include "test_support.h"

#include <quarn/math/arithmetic.h>
#include <quarn/math/exception.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace Math = Quarn::Math;
namespace Kernel = Quarn::Math::Kernel;
using half_float::half;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using NumerixTest::kInf;
using NumerixTest::kNaN;
using NumerixTest::SameBits;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

namespace {

// Distinct, non-zero sample values of any element type.
template <class T>
T Sample(std::size_t i) {
  const double k = static_cast<double>(i % 97) * 0.37 + 1.25;
  if constexpr (std::is_same_v<T, int>)
    return static_cast<int>(i % 1000) * 7 - 3000;
  else if constexpr (std::is_same_v<T, half>)
    return half(static_cast<float>(k));
  else if constexpr (std::is_same_v<T, ch>)
    return ch(half(static_cast<float>(k)), half(static_cast<float>(-k / 2)));
  else if constexpr (std::is_same_v<T, cf> || std::is_same_v<T, cd>)
    return T(static_cast<typename T::value_type>(k), static_cast<typename T::value_type>(1.5 - k));
  else
    return static_cast<T>(k);
}

template <class T>
std::vector<T> Samples(std::size_t n, std::size_t shift) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = Sample<T>(i + shift);
  return v;
}

// ---- contract
// ------------------------------------------------------------------------------------------

template <class A, class B, class D>
void CheckTwoSourceContract(void (*f)(const A*, const B*, D*, unsigned int)) {
  SCOPED_TRACE(typeid(f).name());
  EXPECT_NO_THROW(f(nullptr, nullptr, nullptr, 0));
  A a[2] = {Sample<A>(1), Sample<A>(2)};
  B b[2] = {Sample<B>(3), Sample<B>(4)};
  D d[2] = {};
  ExpectInvalidArgument([&] { f(nullptr, b, d, 2); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, nullptr, d, 2); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, b, nullptr, 2); }, kSrc1Src2DstNull);
  EXPECT_TRUE(SameBits(d[0], D())) << "written before the check";
}

template <class A, class B, class D>
void CheckTwoSourceVectorContract(void (*f)(const std::vector<A>&, const std::vector<B>&,
                                            std::vector<D>&)) {
  SCOPED_TRACE(typeid(f).name());
  const std::vector<A> a = Samples<A>(3, 0);
  const std::vector<B> b = Samples<B>(2, 0);
  std::vector<D> d(5, Sample<D>(9));
  const std::vector<D> before = d;
  ExpectInvalidArgument([&] { f(a, b, d); }, kNotSameSize);
  EXPECT_EQ(d.size(), before.size());
  EXPECT_TRUE(SameBits(d[0], before[0]));
  std::vector<D> e(4, Sample<D>(1));
  f({}, {}, e);
  EXPECT_TRUE(e.empty());
}

template <class S, class V, class D>
void CheckConstantContract(void (*f)(const S*, V, D*, unsigned int), V val) {
  SCOPED_TRACE(typeid(f).name());
  EXPECT_NO_THROW(f(nullptr, val, nullptr, 0));
  S s[2] = {Sample<S>(1), Sample<S>(2)};
  D d[2] = {};
  ExpectInvalidArgument([&] { f(nullptr, val, d, 2); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(s, val, nullptr, 2); }, kSrcDstNull);
}

template <class S, class V, class D>
void CheckConstantVector(void (*f)(const std::vector<S>&, V, std::vector<D>&), V val) {
  std::vector<D> d(3, Sample<D>(1));
  f({}, val, d);
  EXPECT_TRUE(d.empty());
  const std::vector<S> s = Samples<S>(5, 0);
  f(s, val, d);
  EXPECT_EQ(d.size(), 5u);
}

TEST(ArithmeticContract, TwoSourcePointerForms) {
  CheckTwoSourceContract<int, int, int>(&Math::Add);
  CheckTwoSourceContract<float, float, float>(&Math::Add);
  CheckTwoSourceContract<double, double, double>(&Math::Add);
  CheckTwoSourceContract<cf, cf, cf>(&Math::Add);
  CheckTwoSourceContract<cd, cd, cd>(&Math::Add);
  CheckTwoSourceContract<int, int, int>(&Math::Sub);
  CheckTwoSourceContract<float, float, float>(&Math::Sub);
  CheckTwoSourceContract<double, double, double>(&Math::Sub);
  CheckTwoSourceContract<cf, cf, cf>(&Math::Sub);
  CheckTwoSourceContract<cd, cd, cd>(&Math::Sub);
  CheckTwoSourceContract<float, float, float>(&Math::Mul);
  CheckTwoSourceContract<double, double, double>(&Math::Mul);
  CheckTwoSourceContract<cf, cf, cf>(&Math::Mul);
  CheckTwoSourceContract<cd, cd, cd>(&Math::Mul);
  CheckTwoSourceContract<float, cf, cf>(&Math::Mul);
  CheckTwoSourceContract<double, cd, cd>(&Math::Mul);
  CheckTwoSourceContract<cf, float, cf>(&Math::Mul);
  CheckTwoSourceContract<cd, double, cd>(&Math::Mul);
  CheckTwoSourceContract<half, float, half>(&Math::Mul);
  CheckTwoSourceContract<ch, float, ch>(&Math::Mul);
  CheckTwoSourceContract<ch, cf, ch>(&Math::Mul);
  CheckTwoSourceContract<double, double, double>(&Math::Div);
  CheckTwoSourceContract<cd, cd, cd>(&Math::Div);
  CheckTwoSourceContract<double, cd, cd>(&Math::Div);
  CheckTwoSourceContract<cd, double, cd>(&Math::Div);
}

TEST(ArithmeticContract, TwoSourceVectorForms) {
  CheckTwoSourceVectorContract<int, int, int>(&Math::Add);
  CheckTwoSourceVectorContract<float, float, float>(&Math::Add);
  CheckTwoSourceVectorContract<double, double, double>(&Math::Add);
  CheckTwoSourceVectorContract<cf, cf, cf>(&Math::Add);
  CheckTwoSourceVectorContract<cd, cd, cd>(&Math::Add);
  CheckTwoSourceVectorContract<int, int, int>(&Math::Sub);
  CheckTwoSourceVectorContract<float, float, float>(&Math::Sub);
  CheckTwoSourceVectorContract<double, double, double>(&Math::Sub);
  CheckTwoSourceVectorContract<cf, cf, cf>(&Math::Sub);
  CheckTwoSourceVectorContract<cd, cd, cd>(&Math::Sub);
  CheckTwoSourceVectorContract<float, float, float>(&Math::Mul);
  CheckTwoSourceVectorContract<double, double, double>(&Math::Mul);
  CheckTwoSourceVectorContract<cf, cf, cf>(&Math::Mul);
  CheckTwoSourceVectorContract<cd, cd, cd>(&Math::Mul);
  CheckTwoSourceVectorContract<float, cf, cf>(&Math::Mul);
  CheckTwoSourceVectorContract<double, cd, cd>(&Math::Mul);
  CheckTwoSourceVectorContract<cf, float, cf>(&Math::Mul);
  CheckTwoSourceVectorContract<cd, double, cd>(&Math::Mul);
  CheckTwoSourceVectorContract<half, float, half>(&Math::Mul);
  CheckTwoSourceVectorContract<double, double, double>(&Math::Div);
  CheckTwoSourceVectorContract<cd, cd, cd>(&Math::Div);
  CheckTwoSourceVectorContract<double, cd, cd>(&Math::Div);
  CheckTwoSourceVectorContract<cd, double, cd>(&Math::Div);
}

TEST(ArithmeticContract, ConstantForms) {
  CheckConstantContract<float, float, float>(&Math::AddC, 2.0f);
  CheckConstantContract<double, double, double>(&Math::AddC, 2.0);
  CheckConstantContract<cf, cf, cf>(&Math::AddC, cf(2, 1));
  CheckConstantContract<cd, cd, cd>(&Math::AddC, cd(2, 1));
  CheckConstantContract<float, float, float>(&Math::SubC, 2.0f);
  CheckConstantContract<double, double, double>(&Math::SubC, 2.0);
  CheckConstantContract<cf, cf, cf>(&Math::SubC, cf(2, 1));
  CheckConstantContract<cd, cd, cd>(&Math::SubC, cd(2, 1));
  CheckConstantContract<float, float, float>(&Math::SubCRev, 2.0f);
  CheckConstantContract<double, double, double>(&Math::SubCRev, 2.0);
  CheckConstantContract<cf, cf, cf>(&Math::SubCRev, cf(2, 1));
  CheckConstantContract<cd, cd, cd>(&Math::SubCRev, cd(2, 1));
  CheckConstantContract<half, float, half>(&Math::SubCRev, 2.0f);
  CheckConstantContract<float, float, float>(&Math::MulC, 2.0f);
  CheckConstantContract<double, double, double>(&Math::MulC, 2.0);
  CheckConstantContract<cf, cf, cf>(&Math::MulC, cf(2, 1));
  CheckConstantContract<cd, cd, cd>(&Math::MulC, cd(2, 1));
  CheckConstantContract<half, float, half>(&Math::MulC, 2.0f);
  CheckConstantContract<ch, float, ch>(&Math::MulC, 2.0f);
  CheckConstantContract<ch, cf, ch>(&Math::MulC, cf(2, 1));
  CheckConstantContract<double, double, double>(&Math::DivC, 2.0);
  CheckConstantContract<cd, cd, cd>(&Math::DivC, cd(2, 1));
  CheckConstantContract<double, double, double>(&Math::DivCRev, 2.0);
  CheckConstantContract<cd, cd, cd>(&Math::DivCRev, cd(2, 1));

  CheckConstantVector<float, float, float>(&Math::AddC, 2.0f);
  CheckConstantVector<double, double, double>(&Math::AddC, 2.0);
  CheckConstantVector<cf, cf, cf>(&Math::AddC, cf(2, 1));
  CheckConstantVector<cd, cd, cd>(&Math::AddC, cd(2, 1));
  CheckConstantVector<float, float, float>(&Math::SubC, 2.0f);
  CheckConstantVector<double, double, double>(&Math::SubC, 2.0);
  CheckConstantVector<cf, cf, cf>(&Math::SubC, cf(2, 1));
  CheckConstantVector<cd, cd, cd>(&Math::SubC, cd(2, 1));
  CheckConstantVector<float, float, float>(&Math::SubCRev, 2.0f);
  CheckConstantVector<double, double, double>(&Math::SubCRev, 2.0);
  CheckConstantVector<cf, cf, cf>(&Math::SubCRev, cf(2, 1));
  CheckConstantVector<cd, cd, cd>(&Math::SubCRev, cd(2, 1));
  CheckConstantVector<half, float, half>(&Math::SubCRev, 2.0f);
  CheckConstantVector<float, float, float>(&Math::MulC, 2.0f);
  CheckConstantVector<double, double, double>(&Math::MulC, 2.0);
  CheckConstantVector<cf, cf, cf>(&Math::MulC, cf(2, 1));
  CheckConstantVector<cd, cd, cd>(&Math::MulC, cd(2, 1));
  CheckConstantVector<half, float, half>(&Math::MulC, 2.0f);
  CheckConstantVector<ch, cf, ch>(&Math::MulC, cf(2, 1));
  CheckConstantVector<double, double, double>(&Math::DivC, 2.0);
  CheckConstantVector<cd, cd, cd>(&Math::DivC, cd(2, 1));
  CheckConstantVector<double, double, double>(&Math::DivCRev, 2.0);
  CheckConstantVector<cd, cd, cd>(&Math::DivCRev, cd(2, 1));
}

// AndC and OrC look at their pointers before the length.
TEST(ArithmeticContract, BitwiseChecksPointersFirst) {
  double x[1] = {1.0};
  for (auto f : {&Math::AndC, &Math::OrC}) {
    ExpectInvalidArgument([&] { f(nullptr, 1.0, x, 0); }, kSrcDstNull);
    ExpectInvalidArgument([&] { f(x, 1.0, nullptr, 0); }, kSrcDstNull);
    EXPECT_NO_THROW(f(x, 1.0, x, 0));
  }
}

// ---- operand order and aliasing
// -----------------------------------------------------------------------

// f over every aliasing that the pointer form supports, against ref(a, b) element by element.
// n = 37 covers the vector loop and its remainder.
template <class T, class Ref>
void CheckAliasing(void (*f)(const T*, const T*, T*, unsigned int), Ref ref) {
  SCOPED_TRACE(typeid(T).name());
  constexpr std::size_t n = 37;
  const std::vector<T> a = Samples<T>(n, 0);
  const std::vector<T> b = Samples<T>(n, 11);
  const auto expectAll = [&](const std::vector<T>& got, const std::vector<T>& x,
                             const std::vector<T>& y, const char* what) {
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_TRUE(SameBits(got[i], static_cast<T>(ref(x[i], y[i])))) << what << " at " << i;
  };
  std::vector<T> d(n);
  f(a.data(), b.data(), d.data(), n);
  expectAll(d, a, b, "apart");
  std::vector<T> d1 = a;
  f(d1.data(), b.data(), d1.data(), n);
  expectAll(d1, a, b, "dst is src1");
  std::vector<T> d2 = b;
  f(a.data(), d2.data(), d2.data(), n);
  expectAll(d2, a, b, "dst is src2");
  f(a.data(), a.data(), d.data(), n);
  expectAll(d, a, a, "src1 is src2");
  std::vector<T> d3 = a;
  f(d3.data(), d3.data(), d3.data(), n);
  expectAll(d3, a, a, "all one array");
}

TEST(ArithmeticTwoSource, OperandOrderAndAliasing) {
  const auto add = [](auto x, auto y) { return x + y; };
  const auto sub = [](auto x, auto y) { return x - y; };
  const auto mul = [](auto x, auto y) { return x * y; };
  const auto div = [](auto x, auto y) { return x / y; };
  CheckAliasing<float>(&Math::Add, add);
  CheckAliasing<double>(&Math::Add, add);
  CheckAliasing<cf>(&Math::Add, add);
  CheckAliasing<cd>(&Math::Add, add);
  CheckAliasing<int>(&Math::Add, add);
  CheckAliasing<float>(&Math::Sub, sub);
  CheckAliasing<double>(&Math::Sub, sub);
  CheckAliasing<cf>(&Math::Sub, sub);
  CheckAliasing<cd>(&Math::Sub, sub);
  CheckAliasing<int>(&Math::Sub, sub);
  CheckAliasing<float>(&Math::Mul, mul);
  CheckAliasing<double>(&Math::Mul, mul);
  CheckAliasing<double>(&Math::Div, div);
  // Complex products and quotients: the plain formulas, which std::complex gives for these
  // moderate values as well (up to rounding for the quotient, checked apart below).
  CheckAliasing<cf>(&Math::Mul, [](cf x, cf y) {
    return cf(x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real());
  });
  CheckAliasing<cd>(&Math::Mul, [](cd x, cd y) {
    return cd(x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real());
  });
}

// The small examples, in both operand orders, in place and through the vector forms.
TEST(ArithmeticTwoSource, WhichOperandIsWhich) {
  std::vector<double> a{5.0}, b{2.0}, d;
  Math::Sub(a, b, d);
  EXPECT_EQ(d, std::vector<double>{3.0});
  Math::Sub(a.data(), b.data(), a.data(), 1);
  EXPECT_EQ(a, std::vector<double>{3.0});
  std::vector<double> p{6.0}, q{3.0};
  Math::Div(p, q, d);
  EXPECT_EQ(d, std::vector<double>{2.0});
  Math::Div(p, q, q);  // dst is src2: still src1 / src2
  EXPECT_EQ(q, std::vector<double>{2.0});
  std::vector<cd> c1{{6, 0}}, c2{{0, 3}}, cq;
  Math::Div(c1, c2, cq);
  EXPECT_EQ(cq[0], cd(0, -2));
  std::vector<int> i1{10}, i2{4}, id;
  Math::Sub(i1, i2, id);
  EXPECT_EQ(id, std::vector<int>{6});
}

TEST(ArithmeticTwoSource, IntSumsAreExactAndSaturated) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int a, b, sum, difference;
  };
  const Case cases[] = {
      {2, 4, 6, -2},
      {10, 4, 14, 6},
      {-7, 3, -4, -10},
      {kMax, 1, kMax, kMax - 1},
      {kMin, -1, kMin, kMin + 1},
      {kMax, kMax, kMax, 0},
      {kMin, kMin, kMin, 0},
      {kMin, kMax, -1, kMin},
      {kMax, kMin, -1, kMax},
      {0, kMin, kMin, kMax},
      {-1, kMin, kMin, kMax},
      {1, kMax, kMax, 1 - kMax},
  };
  // Laid out as arrays longer than a vector register so that the vector loop is exercised.
  std::vector<int> a, b;
  for (int r = 0; r < 3; ++r)
    for (const Case& c : cases) {
      a.push_back(c.a);
      b.push_back(c.b);
    }
  std::vector<int> sum, difference;
  Math::Add(a, b, sum);
  Math::Sub(a, b, difference);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Case& c = cases[i % std::size(cases)];
    EXPECT_EQ(sum[i], c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(difference[i], c.difference) << c.a << " - " << c.b;
  }
  std::vector<float> f1{2}, f2{4}, fs;
  Math::Add(f1, f2, fs);
  EXPECT_EQ(fs, std::vector<float>{6});
}

// ---- mixed real and complex products
// ----------------------------------------------------------------

TEST(ArithmeticMixed, RealByComplexSpreadsOutOfPlaceOnly) {
  const double r[2] = {2.0, 3.0};
  const cd c[2] = {{kInf, 0.0}, {1.0, -2.0}};
  cd d[2];
  Math::Mul(r, c, d, 2);
  EXPECT_EQ(d[0].real(), kInf);
  EXPECT_TRUE(std::isnan(d[0].imag())) << "0 x infinity of the full product";
  EXPECT_EQ(d[1], cd(3.0, -6.0));
  cd inPlace[2] = {c[0], c[1]};
  Math::Mul(r, inPlace, inPlace, 2);
  EXPECT_EQ(inPlace[0], cd(kInf, 0.0)) << "in place each part is scaled";
  EXPECT_EQ(inPlace[1], cd(3.0, -6.0));
  cd scaled[2];
  Math::Mul(c, r, scaled, 2);
  EXPECT_EQ(scaled[0], cd(kInf, 0.0));
  const float rf[1] = {2.0f};
  const cf c32[1] = {{1.0f, 2.0f}};
  cf d32[1];
  Math::Mul(rf, c32, d32, 1);
  EXPECT_EQ(d32[0], cf(2.0f, 4.0f));
  Math::Mul(c32, rf, d32, 1);
  EXPECT_EQ(d32[0], cf(2.0f, 4.0f));
}

TEST(ArithmeticMixed, DivisionWithOneRealOperand) {
  std::vector<double> r{2.0, 1.0};
  std::vector<cd> c{{0.0, 1.0}, {3.0, 4.0}}, d;
  Math::Div(r, c, d);
  EXPECT_NEAR(std::abs(d[0] - cd(0.0, -2.0)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(d[1] - cd(0.12, -0.16)), 0.0, 1e-15);
  Math::Div(c, r, d);
  EXPECT_NEAR(std::abs(d[0] - cd(0.0, 0.5)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(d[1] - cd(3.0, 4.0)), 0.0, 1e-15);
  Math::Div(c, r, c);  // in place, dst is src1
  EXPECT_NEAR(std::abs(c[0] - cd(0.0, 0.5)), 0.0, 1e-15);
}

// ---- complex division
// --------------------------------------------------------------------------------

// The quotient against long double over ordinary and extreme operands (where the plain formula
// overflows or underflows), in every aliasing; zero divisors follow the standard division.
TEST(ArithmeticDivision, ComplexQuotientsAcrossTheRange) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1000, 1000);
  constexpr std::size_t n = 3000;
  std::vector<cd> a(n), b(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Every third element extreme, the rest moderate.
    const int ea = i % 3 == 0 ? exponent(rng) : exponent(rng) / 100;
    const int eb = i % 3 == 0 ? exponent(rng) : exponent(rng) / 100;
    a[i] = {std::ldexp(mantissa(rng), ea), std::ldexp(mantissa(rng), ea)};
    b[i] = {std::ldexp(mantissa(rng), eb), std::ldexp(mantissa(rng), eb)};
  }
  std::vector<cd> q;
  Math::Div(a, b, q);
  std::vector<cd> inPlace1 = a;
  Math::Div(inPlace1, b, inPlace1);
  std::vector<cd> inPlace2 = b;
  Math::Div(a, inPlace2, inPlace2);
  double worst = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::complex<long double> ref =
        std::complex<long double>(a[i]) / std::complex<long double>(b[i]);
    const long double refAbs = std::abs(ref);
    if (!(refAbs > 0x1p-1000L && refAbs < 0x1p1000L))
      continue;  // the true quotient is not a normal double
    const long double err = std::abs(std::complex<long double>(q[i]) - ref) / refAbs;
    worst = std::max(worst, static_cast<double>(err / 0x1p-53L));
    ASSERT_LE(err, 8 * 0x1p-53L) << a[i] << " / " << b[i] << " gave " << q[i];
    ASSERT_TRUE(SameBits(inPlace1[i], q[i])) << i;
    ASSERT_TRUE(SameBits(inPlace2[i], q[i])) << i;
  }
  RecordProperty("worst_relative_error_in_eps", std::to_string(worst));

  // A zero divisor: the standard division's infinity, and no exception (only a warning).
  const cd one[1] = {{1.0, 1.0}};
  const cd zero[1] = {{0.0, 0.0}};
  cd r[1];
  EXPECT_NO_THROW(Math::Div(one, zero, r, 1));
  EXPECT_TRUE(std::isinf(r[0].real()) || std::isinf(r[0].imag())) << r[0];
  EXPECT_EQ(Kernel::Div(one, zero, r, 1), Kernel::kStsDivByZero);
  const double dz[2] = {1.0, 0.0};
  double dr[2];
  EXPECT_NO_THROW(Math::Div(dz, dz + 1, dr, 1));
  EXPECT_EQ(dr[0], kInf);
  EXPECT_EQ(Kernel::Div(dz, dz + 1, dr, 1), Kernel::kStsDivByZero);
}

// ---- constants and their shortcuts
// -------------------------------------------------------------------

// A signalling NaN turns quiet in any arithmetic: it tells a copy (or nothing) from a computation.
double SignallingNaN() {
  return std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});
}

TEST(ArithmeticConstant, NeutralConstantsCopyOrDoNothing) {
  const double sn = SignallingNaN();
  const std::vector<double> src{sn, 1.5, -2.0};
  struct Case {
    const char* name;
    void (*f)(const double*, double, double*, unsigned int);
    double val;
  };
  const Case cases[] = {
      {"AddC 0", &Math::AddC, 0.0}, {"AddC -0", &Math::AddC, -0.0}, {"SubC 0", &Math::SubC, 0.0},
      {"MulC 1", &Math::MulC, 1.0}, {"DivC 1", &Math::DivC, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> d(3);
    c.f(src.data(), c.val, d.data(), 3);
    EXPECT_TRUE(SameBits(d[0], sn)) << "copied, not computed";
    EXPECT_EQ(d[1], 1.5);
    std::vector<double> in = src;
    c.f(in.data(), c.val, in.data(), 3);
    EXPECT_TRUE(SameBits(in[0], sn)) << "in place untouched";
  }
  // A complex constant matches only with both parts; float and complex forms alike.
  const std::vector<cd> csrc{{sn, 1.0}};
  std::vector<cd> cdst(1);
  Math::MulC(csrc.data(), cd(1.0, 0.0), cdst.data(), 1);
  EXPECT_TRUE(SameBits(cdst[0], csrc[0]));
  Math::MulC(csrc.data(), cd(1.0, 1e-300), cdst.data(), 1);
  EXPECT_FALSE(SameBits(cdst[0], csrc[0]));
  Math::AddC(csrc.data(), cd(0.0, 0.0), cdst.data(), 1);
  EXPECT_TRUE(SameBits(cdst[0], csrc[0]));
  Math::DivC(csrc.data(), cd(1.0, 0.0), cdst.data(), 1);
  EXPECT_TRUE(SameBits(cdst[0], csrc[0]));
  const float fsn = std::bit_cast<float>(0x7F800001u);
  float fsrc[1] = {fsn}, fdst[1];
  Math::MulC(fsrc, 1.0f, fdst, 1);
  EXPECT_TRUE(SameBits(fdst[0], fsn));
  Math::SubC(fsrc, 0.0f, fsrc, 1);
  EXPECT_TRUE(SameBits(fsrc[0], fsn));
}

TEST(ArithmeticConstant, MultiplyingByZeroGivesZerosOverInfinityAndNaN) {
  std::vector<double> src{kInf, kNaN, -3.0};
  std::vector<double> d;
  Math::MulC(src, 0.0, d);
  for (double x : d) EXPECT_TRUE(SameBits(x, 0.0)) << x;
  Math::MulC(src, -0.0, src);  // -0.0 counts as 0, in place as well
  for (double x : src) EXPECT_TRUE(SameBits(x, 0.0)) << x;
  std::vector<cd> c{{kInf, kNaN}};
  Math::MulC(c, cd(0.0, 0.0), c);
  EXPECT_TRUE(SameBits(c[0], cd()));
  // A NaN constant matches no shortcut.
  std::vector<double> one{1.0};
  Math::MulC(one, kNaN, one);
  EXPECT_TRUE(std::isnan(one[0]));
}

TEST(ArithmeticConstant, ReverseForms) {
  std::vector<double> src{1.0, 4.0, 0.0}, d;
  Math::SubCRev(src, 0.0, d);  // no shortcut: 0 - src
  EXPECT_EQ(d, (std::vector<double>{-1.0, -4.0, 0.0}));
  Math::SubCRev(src.data(), 0.0, src.data(), 3);
  EXPECT_EQ(src, (std::vector<double>{-1.0, -4.0, 0.0}));
  std::vector<double> r{1.0, 4.0};
  Math::DivCRev(r, 2.0, d);
  EXPECT_EQ(d, (std::vector<double>{2.0, 0.5}));
  Math::DivC(r, 2.0, d);
  EXPECT_EQ(d, (std::vector<double>{0.5, 2.0}));
  std::vector<double> z{0.0, 5.0};
  Math::DivCRev(z, 0.0, d);
  EXPECT_EQ(d, (std::vector<double>{0.0, 0.0})) << "zeros also where src is 0";
  Math::DivCRev(z, 1.0, d);
  EXPECT_EQ(d[0], kInf);
  EXPECT_EQ(d[1], 0.2);
  std::vector<cd> c{{0.0, 2.0}, {0.0, 0.0}}, cdst;
  Math::DivCRev(c, cd(4.0, 0.0), cdst);
  EXPECT_EQ(cdst[0], cd(0.0, -2.0));
  Math::DivCRev(c, cd(0.0, 0.0), cdst);
  EXPECT_TRUE(SameBits(cdst[1], cd()));
  Math::SubCRev(c, cd(1.0, 1.0), cdst);
  EXPECT_EQ(cdst[0], cd(1.0, -1.0));
  Math::SubC(c, cd(1.0, 1.0), cdst);
  EXPECT_EQ(cdst[0], cd(-1.0, 1.0));
  std::vector<float> f{1.0f};
  Math::SubCRev(f, 3.0f, f);
  EXPECT_EQ(f[0], 2.0f);
}

TEST(ArithmeticConstant, DivisionByAZeroConstantThrows) {
  double x[2] = {1.0, 2.0};
  try {
    Math::DivC(x, 0.0, x, 2);
    ADD_FAILURE() << "no exception";
  } catch (const Math::Ipp::Exception& e) {
    EXPECT_EQ(e.GetStatus(), Kernel::kStsDivByZeroErr);
  }
  EXPECT_EQ(x[0], 1.0) << "nothing written";
  cd c[1] = {{1.0, 1.0}};
  EXPECT_THROW(Math::DivC(c, cd(-0.0, 0.0), c, 1), Math::Ipp::Exception);
  std::vector<double> v{1.0};
  EXPECT_THROW(Math::DivC(v, 0.0, v), Math::Ipp::Exception);
}

TEST(ArithmeticConstant, ComplexConstantsOverEveryElement) {
  const std::vector<cd> src = Samples<cd>(19, 0);
  std::vector<cd> d;
  const cd v(0.5, -1.25);
  Math::MulC(src, v, d);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const cd x = src[i];
    EXPECT_EQ(d[i], cd(x.real() * v.real() - x.imag() * v.imag(),
                       x.real() * v.imag() + x.imag() * v.real()));
  }
  Math::AddC(src, v, d);
  EXPECT_EQ(d[5], src[5] + v);
  Math::DivC(src, v, d);
  for (std::size_t i = 0; i < src.size(); ++i)
    EXPECT_NEAR(std::abs(d[i] - src[i] / v), 0.0, 4e-16 * std::abs(src[i] / v));
  std::vector<cd> big{{1e300, 1e300}};
  Math::DivC(big, cd(1e-300, 1e-300), d);  // the quotient overflows
  EXPECT_TRUE(std::isinf(d[0].real()));
  Math::DivC(big, cd(1e300, 1e300), d);
  EXPECT_NEAR(d[0].real(), 1.0, 1e-15);
  EXPECT_NEAR(d[0].imag(), 0.0, 1e-15);
}

// ---- AndC, OrC
// -----------------------------------------------------------------------------------------

TEST(ArithmeticBitwise, EveryByteTakesPart) {
  const double src[2] = {1.5, 2.0};
  double d[2];
  Math::AndC(src, 1.0, d, 2);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 0.0);
  Math::OrC(src, 1.0, d, 2);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], kInf);
  double in[2] = {1.5, 2.0};
  Math::AndC(in, 1.0, in, 2);
  EXPECT_EQ(in[0], 1.0);
  EXPECT_EQ(in[1], 0.0);
  const double minusZero = -0.0;
  Math::OrC(src, minusZero, d, 2);  // only the sign bit
  EXPECT_EQ(d[0], -1.5);
}

// ---- half precision
// -------------------------------------------------------------------------------------

// Every half-precision result is the float result cut toward zero, not rounded.
TEST(ArithmeticHalf, ResultsAreTruncatedFloatResults) {
  const half one(1.0f);
  half d[1];
  Math::MulC(&one, 1.0009f, d, 1);
  EXPECT_EQ(static_cast<float>(d[0]), 1.0f) << "the nearest half would be 1.0009765625";

  // Against the model over many values, in place and out of place.
  constexpr std::size_t n = 301;
  std::vector<half> h(n);
  std::vector<float> f(n);
  for (std::size_t i = 0; i < n; ++i) {
    h[i] = half(std::ldexp(1.0f + static_cast<float>(i) / 301.0f, static_cast<int>(i % 30) - 15));
    f[i] = 1.0f + static_cast<float>(i % 17) * 0.173f;
  }
  std::vector<half> out;
  Math::Mul(h, f, out);
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(out[i].Bits(), half(static_cast<float>(h[i]) * f[i]).Bits()) << i;
  Math::MulC(h, 3.3f, out);
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(out[i].Bits(), half(3.3f * static_cast<float>(h[i])).Bits()) << i;
  Math::SubCRev(h, 0.7f, out);
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(out[i].Bits(), half(0.7f - static_cast<float>(h[i])).Bits()) << i;
  std::vector<half> inPlace = h;
  Math::Mul(inPlace.data(), f.data(), inPlace.data(), n);
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(inPlace[i].Bits(), half(static_cast<float>(h[i]) * f[i]).Bits()) << i;
  // Overflow to infinity at 2^16.
  const half big(60000.0f);
  Math::MulC(&big, 2.0f, d, 1);
  EXPECT_EQ(static_cast<float>(d[0]), std::numeric_limits<float>::infinity());
}

TEST(ArithmeticHalf, ShortcutsOfTheHalfForms) {
  const half nanPayload = half::FromBits(0x7E15);
  half src[2] = {nanPayload, half(2.0f)};
  half d[2];
  Math::MulC(src, 1.0f, d, 2);
  EXPECT_EQ(d[0].Bits(), 0x7E15) << "the 16-bit patterns are copied";
  Math::MulC(src, 0.0f, d, 2);
  EXPECT_EQ(d[0].Bits(), 0);
  EXPECT_EQ(d[1].Bits(), 0);

  ch c[2] = {{half(1.0f), half(2.0f)}, {half(-3.0f), half(0.5f)}};
  ch cd2[2];
  Math::MulC(c, cf(0.0f, 1.0f), c, 2);  // times i, in place
  EXPECT_EQ(static_cast<float>(c[0].real()), -2.0f);
  EXPECT_EQ(static_cast<float>(c[0].imag()), 1.0f);
  EXPECT_EQ(static_cast<float>(c[1].real()), -0.5f);
  EXPECT_EQ(static_cast<float>(c[1].imag()), -3.0f);
  Math::MulC(c, 2.0f, cd2, 2);
  EXPECT_EQ(static_cast<float>(cd2[1].imag()), -6.0f);
  Math::MulC(c, 0.0f, cd2, 2);
  EXPECT_EQ(
      cd2[0].real().Bits() | cd2[0].imag().Bits() | cd2[1].real().Bits() | cd2[1].imag().Bits(), 0);
  Math::MulC(c, cf(0.0f, 0.0f), c, 2);
  EXPECT_EQ(c[1].imag().Bits(), 0);

  const ch x[1] = {{half(1.0f), half(2.0f)}};
  const float three[1] = {3.0f};
  ch y[1];
  Math::Mul(x, three, y, 1);
  EXPECT_EQ(static_cast<float>(y[0].real()), 3.0f);
  EXPECT_EQ(static_cast<float>(y[0].imag()), 6.0f);
  const cf w[1] = {{0.0f, 1.0f}};
  Math::Mul(x, w, y, 1);
  EXPECT_EQ(static_cast<float>(y[0].real()), -2.0f);
  EXPECT_EQ(static_cast<float>(y[0].imag()), 1.0f);
  ch z[1] = {x[0]};
  Math::Mul(z, w, z, 1);
  EXPECT_EQ(static_cast<float>(z[0].real()), -2.0f);
}

}  // namespace
