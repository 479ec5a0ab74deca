// Elementary functions: the argument contract of every overload, accuracy against long double (and
// 50-digit arithmetic for the complex powers) over sweeps of each domain, special values, the
// examples of the magnitude, logarithm-to-a-base and power forms, in-place results.

#include "kernel_elementary.h"
#include "test_support.h"
#include "wide/wide.h"

#include <quarn/math/elementary.h>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

namespace Math = Quarn::Math;
namespace Kernel = Quarn::Math::Kernel;
using half_float::half;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using NumerixTest::kInf;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

namespace {

// ---- contract
// ------------------------------------------------------------------------------------------

template <class S, class D>
void CheckOneSource(void (*f)(const S*, D*, unsigned int)) {
  // The mangled type of the function pointer is the trace, so a failure names the overload being
  // checked.
  SCOPED_TRACE(typeid(f).name());
  // A length of zero is accepted even with both pointers null: nothing is read or written.
  EXPECT_NO_THROW(f(nullptr, nullptr, 0));
  // Zero-initialised two-element arrays give non-null pointers, so each of the next two calls has
  // exactly one null argument.
  S s[2] = {};
  D d[2] = {};
  ExpectInvalidArgument([&] { f(nullptr, d, 2); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(s, nullptr, 2); }, kSrcDstNull);
}

template <class S, class D>
void CheckOneSourceVector(void (*f)(const std::vector<S>&, std::vector<D>&)) {
  // The destination starts with three elements so that the empty call below can show it is resized
  // to the source's size (zero) rather than left alone.
  std::vector<D> d(3);
  f({}, d);
  EXPECT_TRUE(d.empty());
  // Five copies of S(2) must make the destination grow from zero to five.
  f(std::vector<S>(5, S(2)), d);
  EXPECT_EQ(d.size(), 5u);
}

template <class A, class B, class D>
void CheckTwoSource(void (*f)(const A*, const B*, D*, unsigned int),
                    void (*g)(const std::vector<A>&, const std::vector<B>&, std::vector<D>&)) {
  SCOPED_TRACE(typeid(f).name());
  // All three pointers null with length zero is accepted.
  EXPECT_NO_THROW(f(nullptr, nullptr, nullptr, 0));
  A a[1] = {A(2)};
  B b[1] = {B(3)};
  D d[1] = {};
  // Each of the three pointers is nulled on its own, with the other two valid, and each must raise
  // the same kSrc1Src2DstNull message.
  ExpectInvalidArgument([&] { f(nullptr, b, d, 1); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, nullptr, d, 1); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, b, nullptr, 1); }, kSrc1Src2DstNull);
  std::vector<D> dv(4, D(7));
  // Sources of sizes 2 and 3 must be rejected with kNotSameSize.
  ExpectInvalidArgument([&] { g(std::vector<A>(2, A(1)), std::vector<B>(3, B(1)), dv); },
                        kNotSameSize);
  // dv still has its four elements, so the size check runs before the destination is resized.
  EXPECT_EQ(dv.size(), 4u) << "dst untouched";
  // Two empty sources of equal size leave an empty destination.
  g({}, {}, dv);
  EXPECT_TRUE(dv.empty());
}

template <class S, class V, class D>
void CheckConstant(void (*f)(const S*, V, D*, unsigned int),
                   void (*g)(const std::vector<S>&, V, std::vector<D>&)) {
  SCOPED_TRACE(typeid(f).name());
  // The exponent is passed by value, so only the source and destination pointers are checked here.
  EXPECT_NO_THROW(f(nullptr, V(2), nullptr, 0));
  S s[1] = {S(2)};
  D d[1] = {};
  ExpectInvalidArgument([&] { f(nullptr, V(2), d, 1); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(s, V(2), nullptr, 1); }, kSrcDstNull);
  std::vector<D> dv(3);
  g({}, V(2), dv);
  EXPECT_TRUE(dv.empty());
}

// Every pointer and vector overload of the one-source, two-source and constant-exponent families
// goes through the checks above; the mixed real/complex Pow rows test both operand orders.
TEST(ElementaryContract, EveryOverload) {
  CheckOneSource<double, double>(&Math::Abs);
  CheckOneSource<cd, double>(&Math::Abs);
  CheckOneSource<cf, double>(&Math::Abs);
  CheckOneSource<ch, double>(&Math::Abs);
  CheckOneSourceVector<double, double>(&Math::Abs);
  CheckOneSourceVector<cd, double>(&Math::Abs);
  // The magnitude of complex data may also be written into a complex vector, one result per
  // element.
  CheckOneSourceVector<cd, cd>(&Math::Abs);
  CheckOneSource<float, float>(&Math::Sqr);
  CheckOneSource<double, double>(&Math::Sqr);
  CheckOneSource<cf, cf>(&Math::Sqr);
  CheckOneSource<cd, cd>(&Math::Sqr);
  CheckOneSourceVector<float, float>(&Math::Sqr);
  CheckOneSourceVector<double, double>(&Math::Sqr);
  CheckOneSourceVector<cf, cf>(&Math::Sqr);
  CheckOneSourceVector<cd, cd>(&Math::Sqr);
  CheckOneSource<float, float>(&Math::Sqrt);
  CheckOneSource<double, double>(&Math::Sqrt);
  CheckOneSource<cf, cf>(&Math::Sqrt);
  CheckOneSource<cd, cd>(&Math::Sqrt);
  CheckOneSourceVector<float, float>(&Math::Sqrt);
  CheckOneSourceVector<double, double>(&Math::Sqrt);
  CheckOneSourceVector<cf, cf>(&Math::Sqrt);
  CheckOneSourceVector<cd, cd>(&Math::Sqrt);
  CheckOneSource<double, double>(&Math::Exp);
  CheckOneSourceVector<double, double>(&Math::Exp);
  CheckOneSource<float, float>(&Math::Log);
  CheckOneSource<double, double>(&Math::Log);
  CheckOneSourceVector<float, float>(&Math::Log);
  CheckOneSourceVector<double, double>(&Math::Log);
  CheckOneSource<float, float>(&Math::Log10);
  CheckOneSource<double, double>(&Math::Log10);
  CheckOneSourceVector<float, float>(&Math::Log10);
  CheckOneSourceVector<double, double>(&Math::Log10);
  CheckTwoSource<float, float, float>(&Math::Pow, &Math::Pow);
  CheckTwoSource<double, double, double>(&Math::Pow, &Math::Pow);
  CheckTwoSource<cf, cf, cf>(&Math::Pow, &Math::Pow);
  CheckTwoSource<cd, cd, cd>(&Math::Pow, &Math::Pow);
  CheckTwoSource<float, cf, cf>(&Math::Pow, &Math::Pow);
  CheckTwoSource<cf, float, cf>(&Math::Pow, &Math::Pow);
  CheckTwoSource<double, cd, cd>(&Math::Pow, &Math::Pow);
  CheckTwoSource<cd, double, cd>(&Math::Pow, &Math::Pow);
  CheckConstant<float, float, float>(&Math::PowC, &Math::PowC);
  CheckConstant<double, double, double>(&Math::PowC, &Math::PowC);
  CheckConstant<cf, float, cf>(&Math::PowC, &Math::PowC);
  CheckConstant<cd, double, cd>(&Math::PowC, &Math::PowC);

  // LogBase: the base sits between dst and len.
  EXPECT_NO_THROW(Math::LogBase(static_cast<const double*>(nullptr), nullptr, 10.0, 0));
  double x[1] = {1.0};
  // The source type is deduced from x, so this calls the double overload with a null source.
  ExpectInvalidArgument([&] { Math::LogBase(nullptr, x, 10.0, 1); }, kSrcDstNull);
  ExpectInvalidArgument([&] { Math::LogBase(x, static_cast<double*>(nullptr), 10.0, 1); },
                        kSrcDstNull);
  float y[1] = {1.0f};
  ExpectInvalidArgument([&] { Math::LogBase(y, static_cast<float*>(nullptr), 10.0f, 1); },
                        kSrcDstNull);
  std::vector<float> fv(2);
  // The vector form with an empty source empties a two-element destination.
  Math::LogBase(std::vector<float>{}, fv, 2.0f);
  EXPECT_TRUE(fv.empty());
}

// ---- accuracy
// ------------------------------------------------------------------------------------------

// The error of got in units in the last place of T at the exact value ref.
template <class T>
double UlpError(T got, long double ref) {
  // A NaN reference accepts only NaN, and an infinite reference accepts only the same infinity;
  // any other result counts as an infinite error.
  if (std::isnan(ref)) return std::isnan(got) ? 0.0 : kInf;
  if (std::isinf(ref)) return got == static_cast<T>(ref) ? 0.0 : kInf;
  int e = 0;
  // frexp writes ref = m * 2^e with m in [0.5, 1), so the spacing of T near ref is 2^(e - digits);
  // for ref = 1.0 in double, e = 1 and the ulp is 2^-52.
  std::frexp(ref, &e);
  // The spacing of the subnormals, 2^-1074 for double and 2^-149 for float, is the smallest ulp,
  // so tiny references are not measured in ulps that T cannot represent.
  const int minExponent = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
  const long double ulp =
      std::ldexp(1.0L, std::max(e - std::numeric_limits<T>::digits, minExponent));
  return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / ulp);
}

// The worst error of f over the arguments against ref; reported on the test's output.
template <class T, class F, class Ref>
double WorstUlp(const char* name, const std::vector<T>& x, F f, Ref ref) {
  std::vector<T> y(x.size());
  // The function runs once over the whole array, as the library's loops run, before any element is
  // compared.
  f(x.data(), y.data(), static_cast<unsigned int>(x.size()));
  double worst = 0.0;
  T where = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // ref is called exactly once per element, in index order, even when the element is skipped
    // afterwards; the power tests below rely on this to step through their exponents.
    const long double r = ref(static_cast<long double>(x[i]));
    // A finite exact value beyond the largest T has no meaningful ulp error, so it is skipped; an
    // infinite reference is still checked.
    if (std::isfinite(r) && std::fabs(r) > static_cast<long double>(std::numeric_limits<T>::max()))
      continue;  // the exact value overflows T
    const double e = UlpError(y[i], r);
    if (e > worst) {
      worst = e;
      where = x[i];
    }
  }
  // The worst error and the argument where it occurs are printed, so the size of any regression
  // can be seen.
  std::cout << "[ accuracy ] " << name << ": worst " << worst << " ulp at " << where << "\n";
  return worst;
}

// Arguments spread over the binades between 2^lo and 2^hi, both signs if asked.
template <class T>
std::vector<T> Spread(int lo, int hi, std::size_t n, bool negativeToo, unsigned seed) {
  // Each value is a mantissa in [0.5, 1) times 2^k with k uniform in [lo, hi], so every binade is
  // equally likely rather than every value.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> mantissa(0.5, 1.0);
  std::uniform_int_distribution<int> exponent(lo, hi);
  std::vector<T> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const T v = static_cast<T>(std::ldexp(mantissa(rng), exponent(rng)));
    // With negativeToo, odd indices are negated and even ones kept positive.
    x[i] = negativeToo && i % 2 ? -v : v;
  }
  return x;
}

template <class T>
std::vector<T> Uniform(double lo, double hi, std::size_t n, unsigned seed) {
  // A fixed seed makes each sweep the same on every run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<T> x(n);
  for (T& v : x) v = static_cast<T>(u(rng));
  return x;
}

template <class T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  // a is taken by value and extended, so neither argument is changed.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The library promises 21 correct bits for float and 50 for double; the functions deliver about
// 1 ulp. The bounds below sit between the two so that a regression shows.
constexpr double kBoundUlp = 2.0;

TEST(ElementaryAccuracy, ExpLogLog10Sqrt) {
  using F = void (*)(const double*, double*, unsigned int);
  using G = void (*)(const float*, float*, unsigned int);
  // The wide range runs from where exp underflows through the subnormals to just below the
  // overflow threshold near 709.78; the second part covers the small arguments densely.
  const auto expArgs =
      Join(Uniform<double>(-745.0, 709.7, 20000, 1), Uniform<double>(-1.0, 1.0, 5000, 2));
  EXPECT_LE(
      WorstUlp("Exp double", expArgs, F(&Math::Exp), [](long double v) { return std::exp(v); }),
      kBoundUlp);

  // Positive arguments over every double binade, including subnormals, plus a dense sample near 1,
  // where the logarithm is near zero.
  const auto logD =
      Join(Spread<double>(-1074, 1023, 20000, false, 3), Uniform<double>(0.5, 2.0, 5000, 4));
  // The same kind of sample for float, with binades 2^-149 to 2^127.
  const auto logF =
      Join(Spread<float>(-149, 127, 20000, false, 5), Uniform<float>(0.5, 2.0, 5000, 6));
  EXPECT_LE(WorstUlp("Log double", logD, F(&Math::Log), [](long double v) { return std::log(v); }),
            kBoundUlp);
  EXPECT_LE(WorstUlp("Log float", logF, G(&Math::Log), [](long double v) { return std::log(v); }),
            kBoundUlp);
  EXPECT_LE(
      WorstUlp("Log10 double", logD, F(&Math::Log10), [](long double v) { return std::log10(v); }),
      kBoundUlp);
  EXPECT_LE(
      WorstUlp("Log10 float", logF, G(&Math::Log10), [](long double v) { return std::log10(v); }),
      kBoundUlp);
  // Correctly rounded.
  EXPECT_LE(
      WorstUlp("Sqrt double", logD, F(&Math::Sqrt), [](long double v) { return std::sqrt(v); }),
      0.5);
  // The square root is held to half an ulp on the same arguments as the logarithms.
  EXPECT_LE(
      WorstUlp("Sqrt float", logF, G(&Math::Sqrt), [](long double v) { return std::sqrt(v); }),
      0.5);
}

TEST(ElementaryAccuracy, RealPowers) {
  // Bases over many binades, exponents such that most results stay finite; both operand arrays
  // interleaved with integral exponents of negative bases.
  constexpr std::size_t n = 20000;
  // Each quarter of the pairs is a negative base in [1, 2) * 2^k with k from -7 to 7 and a whole
  // exponent round(u * 40) from -40 to 40, so the real result exists; the rest are positive bases
  // with k from -59 to 59 and exponents in (-16, 16).
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> xd(n), yd(n);
  std::vector<float> xf(n), yf(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 4 == 3) {
      xd[i] = -std::ldexp(1.0 + std::fabs(u(rng)), static_cast<int>(u(rng) * 8));
      yd[i] = std::round(u(rng) * 40);
    } else {
      xd[i] = std::ldexp(1.0 + std::fabs(u(rng)), static_cast<int>(u(rng) * 60));
      yd[i] = u(rng) * 16;
    }
    xf[i] = static_cast<float>(xd[i]);
    // A quarter of the double exponent keeps more float results finite; the overflowing ones are
    // skipped by WorstUlp. A negative base then often has a fractional exponent, e.g. -7 / 4 =
    // -1.75, and both sides must give NaN.
    yf[i] = static_cast<float>(yd[i] / 4);
  }
  // The lambda fixes the exponent array, so the two-source Pow fits WorstUlp's one-source
  // signature.
  const auto powD = [&](const double* a, double* d, unsigned len) {
    Math::Pow(a, yd.data(), d, len);
  };
  const auto powF = [&](const float* a, float* d, unsigned len) {
    Math::Pow(a, yf.data(), d, len);
  };
  // k steps through yd in the same order as the elements, because WorstUlp calls the reference
  // once per index from zero.
  std::size_t k = 0;
  EXPECT_LE(WorstUlp("Pow double", xd, powD,
                     [&](long double v) { return std::pow(v, (long double)yd[k++]); }),
            kBoundUlp);
  // The index is reset so that the float pass reads its exponents from the start.
  k = 0;
  EXPECT_LE(WorstUlp("Pow float", xf, powF,
                     [&](long double v) { return std::pow(v, (long double)yf[k++]); }),
            kBoundUlp);
  // Constant exponents, including fractional ones that turn the negative bases into NaN on both
  // sides.
  for (const double e : {0.5, -1.5, 2.0, 3.7, -0.25}) {
    const auto powCD = [e](const double* a, double* d, unsigned len) { Math::PowC(a, e, d, len); };
    const auto powCF = [e](const float* a, float* d, unsigned len) {
      Math::PowC(a, static_cast<float>(e), d, len);
    };
    EXPECT_LE(WorstUlp("PowC double", xd, powCD,
                       [e](long double v) { return std::pow(v, (long double)e); }),
              kBoundUlp);
    // The float reference uses the exponent rounded to float, so that the rounding of, e.g., 3.7
    // is not counted as error of PowC.
    EXPECT_LE(
        WorstUlp("PowC float", xf, powCF,
                 [e](long double v) { return std::pow(v, (long double)static_cast<float>(e)); }),
        kBoundUlp);
  }
}

// Magnitudes over the whole range of double, where the squares overflow and underflow.
TEST(ElementaryAccuracy, Magnitude) {
  constexpr std::size_t n = 20001;
  // Both parts span the whole double range with both signs, so the plain sum of squares overflows
  // or underflows for many elements.
  const auto re = Spread<double>(-1074, 1023, n, true, 11);
  auto im = Spread<double>(-1074, 1023, n, true, 12);
  // Every fifth imaginary part is 0.75 times the real part, so the exact magnitude is 1.25 |re|: a
  // 3-4-5 triangle.
  for (std::size_t i = 0; i < n; i += 5)
    im[i] = re[i] * 0.75;  // comparable parts as well as very different ones
  std::vector<cd> c(n);
  for (std::size_t i = 0; i < n; ++i) c[i] = {re[i], im[i]};
  // Exact zero and a negative-zero real part are placed at two fixed indices; their references are
  // given directly below.
  c[7] = {0.0, 0.0};
  c[8] = {-0.0, 3.0};
  std::vector<double> m;
  Math::Abs(c, m);
  double worst = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // The reference squares and sums in long double.
    const long double r = std::sqrt((long double)re[i] * re[i] + (long double)im[i] * im[i]);
    const long double ref = i == 7 ? 0.0L : i == 8 ? 3.0L : r;
    worst = std::max(worst, UlpError(m[i], ref));
  }
  std::cout << "[ accuracy ] Abs (magnitude) complex double: worst " << worst << " ulp\n";
  EXPECT_LE(worst, 1.5);

  // float and half data widen exactly: sqrt of an exact sum of squares, rounded twice at most.
  std::vector<cf> f(n);
  // Scaling by 2^-900 brings the largest parts, 2^1023, to 2^123, inside float's range; the
  // smallest become float subnormals or zero. The reference below uses the stored float values, so
  // this rounding is not counted.
  for (std::size_t i = 0; i < n; ++i)
    f[i] = {static_cast<float>(std::ldexp(re[i], -900)),
            static_cast<float>(std::ldexp(im[i], -900))};
  // m already holds n elements from the vector call, so the pointer form can write into it.
  Math::Abs(f.data(), m.data(), n);
  double worstF = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const long double x = f[i].real(), y = f[i].imag();
    worstF = std::max(worstF, UlpError(m[i], std::sqrt(x * x + y * y)));
  }
  std::cout << "[ accuracy ] Abs (magnitude) complex float -> double: worst " << worstF << " ulp\n";
  EXPECT_LE(worstF, 1.0);
}

// Complex powers against 50-digit arithmetic: the error relative to the result's modulus.
using Big = boost::multiprecision::cpp_bin_float_50;

std::complex<long double> BigPower(std::complex<long double> z, std::complex<long double> w) {
  // z^w = exp(w log z), with log z = ln|z| + i arg z on the principal branch given by atan2; a and
  // b are the real and imaginary parts of w log z.
  const Big zr = z.real(), zi = z.imag(), wr = w.real(), wi = w.imag();
  const Big lr = log(sqrt(zr * zr + zi * zi));
  const Big th = atan2(zi, zr);
  const Big a = wr * lr - wi * th;
  const Big b = wr * th + wi * lr;
  const Big m = exp(a);
  // e^a (cos b + i sin b) is evaluated in 50 digits before rounding, so large |b| loses nothing in
  // the reduction of cos and sin.
  return {static_cast<long double>(m * cos(b)), static_cast<long double>(m * sin(b))};
}

template <class T>
double WorstComplexPower(const char* name, const std::vector<std::complex<T>>& z,
                         const std::vector<std::complex<T>>& w,
                         const std::vector<std::complex<T>>& got) {
  double worst = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const std::complex<long double> ref = BigPower(z[i], w[i]);
    const long double mod = std::abs(ref);
    // Results within a factor 2^30 of T's smallest normal or its largest value are skipped, since
    // there the result is subnormal or near overflow.
    if (!(mod > std::numeric_limits<T>::min() * 0x1p30L &&
          mod < std::numeric_limits<T>::max() * 0x1p-30L))
      continue;
    // The error is the distance from the reference divided by its modulus, so a tiny component of
    // a large result is judged relative to the whole result.
    const long double err = std::abs(std::complex<long double>(got[i]) - ref) / mod;
    worst = std::max(worst, static_cast<double>(err / std::numeric_limits<T>::epsilon()));
  }
  // An empty name suppresses the line; the PowC loop below calls this once per element and prints
  // its own total.
  if (*name)
    std::cout << "[ accuracy ] " << name << ": worst " << worst << " eps (relative to |result|)\n";
  return worst;
}

TEST(ElementaryAccuracy, ComplexPowers) {
  constexpr std::size_t n = 600;
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<cd> z(n), w(n), wReal(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Both parts of z lie within 2^k with k from -19 to 19.
    const double scale = std::ldexp(1.0, static_cast<int>(u(rng) * 20));
    z[i] = {u(rng) * scale, u(rng) * scale};
    // Large exponents too: their |w log z| is what a straightforward double evaluation loses.
    const double ws = i % 3 == 0 ? 40.0 : 4.0;
    w[i] = {u(rng) * ws, u(rng) * ws};
    // wReal has the same real scale as w and a zero imaginary part, for the
    // complex-to-real-exponent forms.
    wReal[i] = {u(rng) * ws, 0.0};
  }
  std::vector<cd> got;
  Math::Pow(z, w, got);
  EXPECT_LE(WorstComplexPower("Pow complex double", z, w, got), 4.0);
  std::vector<double> e(n);
  for (std::size_t i = 0; i < n; ++i) e[i] = wReal[i].real();
  // The real exponents are the real parts of wReal, so wReal is the matching complex exponent for
  // the reference.
  Math::Pow(z, e, got);
  EXPECT_LE(WorstComplexPower("Pow complex double ^ double", z, wReal, got), 4.0);
  std::vector<cd> gotC(n), one(1);
  double worstC = 0.0;
  // PowC has one exponent for the whole array, so it is checked one element at a time, on every
  // sixth element.
  for (std::size_t i = 0; i < n; i += 6) {
    Math::PowC(&z[i], e[i], one.data(), 1);
    gotC[i] = one[0];
    worstC = std::max(worstC,
                      WorstComplexPower("", std::vector<cd>{z[i]}, std::vector<cd>{wReal[i]}, one));
  }
  std::cout << "[ accuracy ] PowC complex double: worst " << worstC << " eps\n";
  EXPECT_LE(worstC, 4.0);

  std::vector<cf> zf(n), wf(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The direction of z is kept and its modulus becomes |z|^0.2, e.g. 2^15 becomes 8; with w
    // halved, 8^20 = 2^60 stays well inside float's range.
    zf[i] = cf(z[i] / std::abs(z[i]) * std::pow(std::abs(z[i]), 0.2));
    wf[i] = cf(w[i] * 0.5);
  }
  std::vector<cf> gotF;
  Math::Pow(zf, wf, gotF);
  EXPECT_LE(WorstComplexPower("Pow complex float", zf, wf, gotF), 4.0);
}

// ---- special values and examples
// ----------------------------------------------------------------------

TEST(ElementarySpecial, OutOfDomainGivesValuesNotExceptions) {
  // The public functions return IEEE values for arguments outside the domain: log(0) and log(-0)
  // give -inf, log(-1) gives NaN, and log(inf) gives inf.
  const double x[4] = {0.0, -1.0, kInf, -0.0};
  double y[4];
  EXPECT_NO_THROW(Math::Log(x, y, 4));
  EXPECT_EQ(y[0], -kInf);
  EXPECT_TRUE(std::isnan(y[1]));
  EXPECT_EQ(y[2], kInf);
  EXPECT_EQ(y[3], -kInf);
  // The kernel reports the same cases as statuses: a zero first element gives kStsLnZeroArg, and
  // -1 gives kStsLnNegArg.
  EXPECT_EQ(Kernel::Ln(x, y, 1), Kernel::kStsLnZeroArg);
  EXPECT_EQ(Kernel::Ln(x + 1, y, 1), Kernel::kStsLnNegArg);
  EXPECT_NO_THROW(Math::Log10(x, y, 4));
  EXPECT_EQ(y[0], -kInf);
  EXPECT_NO_THROW(Math::Sqrt(x, y, 4));
  EXPECT_TRUE(std::isnan(y[1]));
  EXPECT_TRUE(std::signbit(y[3])) << "sqrt(-0) is -0";
  // The first two elements are 0 and -1, so the kernel reports the negative argument.
  EXPECT_EQ(Kernel::Sqrt(x, y, 2), Kernel::kStsSqrtNegArg);
  const float xf[5] = {0.0f, -1.0f, 4.0f, 9.0f, 16.0f};
  float yf[5];
  EXPECT_NO_THROW(Math::Sqrt(xf, yf, 5));
  EXPECT_TRUE(std::isnan(yf[1]));
  EXPECT_EQ(yf[4], 4.0f);
  const double e[3] = {-kInf, kInf, 0.0};
  Math::Exp(e, y, 3);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], kInf);
  EXPECT_EQ(y[2], 1.0);
  // A negative base with a fractional exponent gives NaN, and 0 to the power -1 gives +inf; only
  // the first of these is a kStsDomain status in the kernel.
  const double base[2] = {-8.0, 0.0};
  const double expo[2] = {1.0 / 3.0, -1.0};
  EXPECT_NO_THROW(Math::Pow(base, expo, y, 2));
  EXPECT_TRUE(std::isnan(y[0]));
  EXPECT_EQ(y[1], kInf);
  EXPECT_EQ(Kernel::Pow(base, expo, y, 1), Kernel::kStsDomain);
}

// The wide powers (the public Pow and PowC run the widest the processor has) against the SSE2
// kernel: C99's special values (NaN, infinities, zeros of both signs, negative bases with whole and
// fractional exponents, huge and tiny values) come out the same, other results within 2 ulp (each
// is within 1 ulp of the exact power), for every length from 1 to 40 (the last register padded),
// with a constant exponent too, and a NaN from arguments that are not NaN reported as kStsDomain.
template <class T>
void ExpectWidePowersAgree() {
  namespace Wide = Kernel::Wide;
  const T inf = std::numeric_limits<T>::infinity();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // max / 4 and min * 4 stay finite and normal, yet most powers of them overflow or underflow.
  const T big = std::numeric_limits<T>::max() / 4;
  const T tiny = std::numeric_limits<T>::min() * 4;
  const T special[] = {T(0),  -T(0),  T(1), T(-1), T(2), T(-2), T(0.5), T(-0.5), T(3),
                       T(-3), T(2.5), inf,  -inf,  nan,  big,   tiny,   T(-7.25)};
  std::vector<T> a, b;
  // Every ordered pair of the 17 special values, 289 in all, followed by 2000 random pairs with
  // finite results.
  for (const T x : special)
    for (const T y : special) {
      a.push_back(x);
      b.push_back(y);
    }
  std::mt19937 rng(7);
  std::uniform_real_distribution<T> base(T(0.01), T(50)), exponent(T(-20), T(20));
  for (int i = 0; i < 2000; ++i) {
    a.push_back(base(rng));
    b.push_back(exponent(rng));
  }
  const auto agree = [](T got, T want) {
    // NaN matches only NaN; infinities and zeros must match exactly, including their sign;
    // everything else must agree within 2 epsilon relative to the kernel's result.
    if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
    if (!std::isfinite(want) || want == T(0) || !std::isfinite(got) || got == T(0))
      return got == want && std::signbit(got) == std::signbit(want);
    return std::abs(got - want) <= 2 * std::numeric_limits<T>::epsilon() * std::abs(want);
  };
  using Variant = bool (*)(const T*, const T*, bool, T*, std::size_t) noexcept;
  std::vector<std::pair<const char*, Variant>> variants;
  // AVX2 is tested whenever the widest registers are more than SSE2, and AVX-512 only when they
  // are AVX-512.
  if (Wide::Widest() != Wide::Registers::Sse2)
    variants.emplace_back("AVX2", static_cast<Variant>(Wide::PowAvx2));
  if (Wide::Widest() == Wide::Registers::Avx512)
    variants.emplace_back("AVX-512", static_cast<Variant>(Wide::PowAvx512));
  if (variants.empty()) GTEST_SKIP() << "the processor has no AVX2";
  for (const auto& [name, wide] : variants) {
    std::vector<T> want(a.size()), got(a.size());
    const int status = Kernel::Pow(a.data(), b.data(), want.data(), a.size());
    // The wide function's result over the whole array must equal whether the kernel returned
    // kStsDomain.
    EXPECT_EQ(wide(a.data(), b.data(), false, got.data(), a.size()), status == Kernel::kStsDomain)
        << name;
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(agree(got[i], want[i])) << name << ": " << a[i] << " ^ " << b[i] << " gives "
                                          << got[i] << ", the SSE2 kernel " << want[i];
    for (std::size_t len = 1; len <= 40; ++len) {
      // The last 100 pairs are all random ones, since the 289 special pairs come first.
      const std::size_t from = a.size() - 100;
      // One extra element holding -99 detects any write past len by the padded last register.
      std::vector<T> tail(len + 1, T(-99));
      wide(a.data() + from, b.data() + from, false, tail.data(), len);
      Kernel::Pow(a.data() + from, b.data() + from, want.data(), len);
      for (std::size_t i = 0; i < len; ++i)
        EXPECT_TRUE(agree(tail[i], want[i])) << name << ", length " << len << ", element " << i;
      EXPECT_EQ(tail[len], T(-99)) << name << ": written past " << len << " elements";
      wide(a.data() + from, b.data() + from, true, tail.data(), len);
      // The kernel's trailing true selects the same constant-exponent mode as the wide call.
      Kernel::Pow(a.data() + from, b.data() + from, want.data(), len, true);
      for (std::size_t i = 0; i < len; ++i)
        EXPECT_TRUE(agree(tail[i], want[i])) << name << ", constant exponent, length " << len;
    }
    const T negative[2] = {T(-8), T(4)};
    const T fraction[2] = {T(1) / T(3), T(0.5)};
    T out[2];
    // -8 to the power 1/3 is a domain NaN, but 4^0.5 alone is not, and a NaN base is not reported
    // either.
    EXPECT_TRUE(wide(negative, fraction, false, out, 2)) << name;
    EXPECT_FALSE(wide(negative + 1, fraction + 1, false, out, 1)) << name;
    EXPECT_FALSE(wide(&nan, fraction, false, out, 1))
        << name << ": a NaN argument is no domain error";
  }
}

TEST(ElementarySpecial, WidePowersAgreeWithTheSse2Kernel) {
  ExpectWidePowersAgree<double>();
  ExpectWidePowersAgree<float>();
}

TEST(ElementarySpecial, LogBaseExamples) {
  std::vector<double> d;
  Math::LogBase(std::vector<double>{100.0, 1000.0}, d, 10.0);
  // 4e-16 and 8e-16 allow about one and two ulps at 2 and 3.
  EXPECT_NEAR(d[0], 2.0, 4e-16);
  EXPECT_NEAR(d[1], 3.0, 8e-16);
  // A base of zero or infinity gives zero for every argument.
  for (const double b : {0.0, kInf}) {
    Math::LogBase(std::vector<double>{100.0, 0.5}, d, b);
    EXPECT_EQ(d, (std::vector<double>{0.0, 0.0})) << "base " << b;
  }
  // Base 1 gives +inf above one, -inf below one, and NaN at one, as a quotient with ln 1 = 0
  // would.
  Math::LogBase(std::vector<double>{100.0, 0.5, 1.0}, d, 1.0);
  EXPECT_EQ(d[0], kInf);
  EXPECT_EQ(d[1], -kInf);
  EXPECT_TRUE(std::isnan(d[2]));
  std::vector<float> f{8.0f}, g;
  Math::LogBase(f, g, 2.0f);
  EXPECT_NEAR(g[0], 3.0f, 3.0f * std::numeric_limits<float>::epsilon());
  // Source and destination are the same vector, and the result must equal the out-of-place one
  // exactly.
  Math::LogBase(f, f, 2.0f);  // in place
  EXPECT_EQ(f, g);
}

TEST(ElementarySpecial, MagnitudeExamples) {
  // 1e300 squared overflows and 1e-300 squared underflows in double, yet the magnitudes must be √2
  // times the part; an infinite part gives +inf even with a NaN part.
  std::vector<cd> c{{3.0, 4.0}, {1e300, 1e300}, {1e-300, -1e-300}, {kInf, std::nan("")}};
  std::vector<double> m;
  Math::Abs(c, m);
  EXPECT_EQ(m[0], 5.0);
  EXPECT_NEAR(m[1] / 1.4142135623730951e300, 1.0, 1e-15);
  EXPECT_NEAR(m[2] / 1.4142135623730951e-300, 1.0, 1e-15);
  EXPECT_EQ(m[3], kInf);
  std::vector<cd> asComplex;
  // Magnitudes written as complex have a zero imaginary part.
  Math::Abs(c, asComplex);
  EXPECT_EQ(asComplex[0], cd(5.0, 0.0));
  // The destination is the source itself; each element is replaced by (|c|, 0).
  Math::Abs(c, c);  // dst is src
  EXPECT_EQ(c[0], cd(5.0, 0.0));
  EXPECT_EQ(c[3], cd(kInf, 0.0));
  const cf f[1] = {{3.0f, 4.0f}};
  double r[1];
  Math::Abs(f, r, 1);
  EXPECT_EQ(r[0], 5.0);
  // Half parts widen exactly, so 3 and -4 give exactly 5.
  const ch h[1] = {{half(3.0f), half(-4.0f)}};
  Math::Abs(h, r, 1);
  EXPECT_EQ(r[0], 5.0);
  std::vector<double> real{-2.5, 0.0, -0.0, 3.0}, a;
  Math::Abs(real, a);
  EXPECT_EQ(a, (std::vector<double>{2.5, 0.0, 0.0, 3.0}));
  // The magnitude of -0.0 is +0.0, with its sign bit cleared.
  EXPECT_FALSE(std::signbit(a[2]));
}

TEST(ElementarySpecial, PowerExamples) {
  const cd i[1] = {{0.0, 1.0}};
  cd r[1];
  // i squared is -1 only to within 1e-15, not exactly.
  Math::PowC(i, 2.0, r, 1);
  EXPECT_NEAR(r[0].real(), -1.0, 1e-15);
  EXPECT_NEAR(r[0].imag(), 0.0, 1e-15);
  const double two[1] = {2.0};
  const cd three[1] = {{3.0, 0.0}};
  // A real base with a complex exponent: 2^(3 + 0i) is 8 within 1e-14.
  Math::Pow(two, three, r, 1);
  EXPECT_NEAR(std::abs(r[0] - cd(8.0, 0.0)), 0.0, 1e-14);
  Math::Pow(i, two, r, 1);
  EXPECT_NEAR(std::abs(r[0] - cd(-1.0, 0.0)), 0.0, 1e-15);
  const cf fi[1] = {{0.0f, 1.0f}};
  cf rf[1];
  Math::PowC(fi, 2.0f, rf, 1);
  EXPECT_NEAR(std::abs(rf[0] - cf(-1.0f, 0.0f)), 0.0f, 1e-6f);
  const float ftwo[1] = {2.0f};
  const cf fthree[1] = {{3.0f, 0.0f}};
  Math::Pow(ftwo, fthree, rf, 1);
  EXPECT_NEAR(std::abs(rf[0] - cf(8.0f, 0.0f)), 0.0f, 1e-5f);
  Math::Pow(fi, ftwo, rf, 1);
  EXPECT_NEAR(std::abs(rf[0] - cf(-1.0f, 0.0f)), 0.0f, 1e-6f);
  const cd zero[1] = {{0.0, 0.0}};
  // Zero to a positive real power is exactly zero in both parts.
  Math::PowC(zero, 2.0, r, 1);
  EXPECT_EQ(r[0], cd(0.0, 0.0));
  // Real powers: exact cases.
  std::vector<double> b{2.0, 9.0, -2.0}, x{10.0, 0.5, 3.0}, p;
  // 2^10 = 1024, 9^0.5 = 3 and (-2)^3 = -8 must come out exact, the last being a negative base
  // with a whole exponent.
  Math::Pow(b, x, p);
  EXPECT_EQ(p, (std::vector<double>{1024.0, 3.0, -8.0}));
  std::vector<float> bf{4.0f, 0.25f};
  // In place with exponent 0.5: 4 and 0.25 give exactly 2 and 0.5.
  Math::PowC(bf, 0.5f, bf);
  EXPECT_EQ(bf, (std::vector<float>{2.0f, 0.5f}));
}

TEST(ElementarySpecial, ComplexSquareAndRoot) {
  // (a - b)(a + b) keeps the real part accurate where a^2 and b^2 nearly cancel.
  const double a = 1.0 + 0x1p-30, b = 1.0;
  std::vector<cd> c{{a, b}, {3.0, -4.0}}, s;
  Math::Sqr(c, s);
  EXPECT_EQ(s[0].real(), (a - b) * (a + b));
  // (3 - 4i)^2 = 9 - 16 - 24i.
  EXPECT_EQ(s[1], cd(-7.0, -24.0));
  std::vector<cf> cfv{{3.0f, 4.0f}}, sf;
  Math::Sqr(cfv, sf);
  EXPECT_EQ(sf[0], cf(-7.0f, 24.0f));
  std::vector<cd> r{{-4.0, 0.0}, {-4.0, -0.0}, {3.0, 4.0}}, q;
  Math::Sqrt(r, q);
  // The sign of a zero imaginary part picks the root: -4 + 0i gives 2i, and -4 - 0i gives -2i.
  EXPECT_EQ(q[0], cd(0.0, 2.0));
  EXPECT_EQ(q[1], cd(0.0, -2.0));
  EXPECT_NEAR(std::abs(q[2] - cd(2.0, 1.0)), 0.0, 1e-15);
  Math::Sqrt(cfv, sf);
  EXPECT_NEAR(std::abs(sf[0] - cf(2.0f, 1.0f)), 0.0f, 1e-6f);
  std::vector<double> d{-3.0, 1.5};
  // Real squaring in place.
  Math::Sqr(d, d);
  EXPECT_EQ(d, (std::vector<double>{9.0, 2.25}));
}

// In place gives what out of place gives, for every one-source function (odd length: the vector
// loops and their remainders).
TEST(ElementarySpecial, InPlaceEqualsOutOfPlace) {
  // 37 elements, an odd count, so the vector loops finish with a remainder.
  const auto xd = Uniform<double>(0.1, 5.0, 37, 21);
  const auto xf = Uniform<float>(0.1f, 5.0f, 37, 22);
  using F = void (*)(const double*, double*, unsigned int);
  using G = void (*)(const float*, float*, unsigned int);
  for (F f : {F(&Math::Abs), F(&Math::Sqr), F(&Math::Sqrt), F(&Math::Exp), F(&Math::Log),
              F(&Math::Log10)}) {
    // out receives the out-of-place result from xd, while in is a copy overwritten by the in-place
    // call; both must match element for element.
    std::vector<double> out(37), in = xd;
    f(xd.data(), out.data(), 37);
    f(in.data(), in.data(), 37);
    EXPECT_EQ(in, out);
  }
  for (G f : {G(&Math::Sqr), G(&Math::Sqrt), G(&Math::Log), G(&Math::Log10)}) {
    std::vector<float> out(37), in = xf;
    f(xf.data(), out.data(), 37);
    f(in.data(), in.data(), 37);
    EXPECT_EQ(in, out);
  }
  std::vector<double> p, pin = xd;
  Math::Pow(xd, xd, p);
  // All three operands are the same vector.
  Math::Pow(pin, pin, pin);
  EXPECT_EQ(p, pin);
  std::vector<float> pf, pfin = xf;
  Math::PowC(xf, 1.7f, pf);
  Math::PowC(pfin, 1.7f, pfin);
  EXPECT_EQ(pf, pfin);
  std::vector<cd> c{{1.0, 2.0}, {-0.5, 0.25}}, co, ci = c;
  Math::Pow(c, c, co);
  // Complex Pow with both sources and the destination aliased.
  Math::Pow(ci, ci, ci);
  EXPECT_EQ(co, ci);
}

}  // namespace
