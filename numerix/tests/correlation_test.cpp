// AutoCorr, CrossCorr and Convolve: the argument contract, the documented examples, the operand
// and conjugation conventions, and the results of both computations (direct sums for short
// operands, FFT for long ones) against a long double reference.

#include "kernel_correlation.h"
#include "test_support.h"

#include <quarn/math/correlation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::Buffer;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

// What the only caller outside this family relies on: the double vector form of Convolve.
[[maybe_unused]] void (*const kConvolveVector)(const std::vector<double>&,
                                               const std::vector<double>&,
                                               std::vector<double>&) = &Math::Convolve;

// Any type that is not a floating-point scalar counts as complex. This file only instantiates
// float, double, complex float and complex double.
template <class T>
constexpr bool kIsComplex = !std::is_floating_point_v<T>;

// Conj is the identity for real types, so each reference formula is written once for both real and
// complex inputs.
template <class T>
T Conj(T v) {
  if constexpr (kIsComplex<T>)
    return std::conj(v);
  else
    return v;
}

// ---- reference ---------------------------------------------------------------------------------

template <class T>
using Wide = std::conditional_t<kIsComplex<T>, std::complex<long double>, long double>;

// Widens to long double, or complex long double, so the reference sums carry more precision than
// any type under test.
template <class T>
Wide<T> Widen(T v) {
  if constexpr (kIsComplex<T>)
    return {static_cast<long double>(v.real()), static_cast<long double>(v.imag())};
  else
    return static_cast<long double>(v);
}

// One reference value and the sum of the magnitudes of its terms (the scale of its rounding).
template <class T>
struct CorrelationExpected {
  // value is the widened sum. scale is the sum of the magnitudes of its terms, which sets how much
  // rounding error that sum can carry.
  Wide<T> value{};
  long double scale = 0;
};

// sum over i of x[i] * conj(y[i + lag])
template <class T>
CorrelationExpected<T> ReferenceCorrelation(const std::vector<T>& x, const std::vector<T>& y,
                                            long long lag) {
  // Terms where i + lag falls outside y are skipped, so a lag with no overlap gives value 0 and
  // scale 0. For x = y = [1, 2, 3] and lag 1 this gives 1 * 2 + 2 * 3 = 8.
  CorrelationExpected<T> e;
  for (long long i = 0; i < static_cast<long long>(x.size()); ++i) {
    const long long j = i + lag;
    if (j < 0 || j >= static_cast<long long>(y.size())) continue;
    const Wide<T> term = Widen(x[i]) * Conj(Widen(y[j]));
    e.value += term;
    e.scale += std::abs(term);
  }
  return e;
}

// Convolution output m sums x[k] * y[m - k] over the k that keep m - k inside y. For x = [1, 1], y
// = [1, 2, 3] and m = 1 this gives 1 * 2 + 1 * 1 = 3.
template <class T>
CorrelationExpected<T> ReferenceConvolution(const std::vector<T>& x, const std::vector<T>& y,
                                            long long m) {
  CorrelationExpected<T> e;
  for (long long k = 0; k < static_cast<long long>(x.size()); ++k) {
    if (m - k < 0 || m - k >= static_cast<long long>(y.size())) continue;
    const Wide<T> term = Widen(x[k]) * Widen(y[m - k]);
    e.value += term;
    e.scale += std::abs(term);
  }
  return e;
}

// The result is the reference rounded to T, give or take double rounding relative to the largest
// term scale of the whole result (the FFT spreads its error over every output).
template <class T>
void ExpectClose(T got, const CorrelationExpected<T>& e, long double largestScale, const char* what,
                 std::size_t index) {
  const long double rounding =
      std::is_same_v<T, float> || std::is_same_v<T, cf> ? 6.0e-8L : 2.3e-16L;
  // The tolerance has a relative part in |value| and an absolute part in the largest scale. When
  // both are 0, 1e-300 still requires the result to be practically exact.
  const long double tolerance = rounding * std::abs(e.value) + 1e-13L * largestScale + 1e-300L;
  ASSERT_LE(std::abs(Widen(got) - e.value), tolerance) << what << " at " << index;
}

template <class T>
std::vector<T> RandomSignal(std::size_t n, std::uint32_t seed) {
  // A fixed seed per call makes every signal reproducible across runs and threads.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<T> v(n);
  for (T& e : v) {
    if constexpr (kIsComplex<T>) {
      using R = typename T::value_type;
      // The real part is drawn in its own statement. In one constructor call the order of the two
      // draws would be unspecified, so the signal could differ between compilers.
      const auto re = static_cast<R>(dist(gen));
      e = T(re, static_cast<R>(dist(gen)));
    } else {
      e = static_cast<T>(dist(gen));
    }
  }
  return v;
}

// ---- contract ----------------------------------------------------------------------------------

template <class T>
void CheckAutoCorrPointerContract() {
  SCOPED_TRACE(typeid(T).name());
  using F = void (*)(const T*, unsigned int, T*, unsigned int);
  const F f = &Math::AutoCorr;
  T src[3] = {T(1), T(2), T(3)};
  T dst[3] = {};
  // The pointers come first, also for lengths of 0.
  ExpectInvalidArgument([&] { f(nullptr, 0, nullptr, 0); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(nullptr, 3, dst, 3); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(src, 3, nullptr, 3); }, kSrcDstNull);
  // With valid pointers, a zero source length or a zero lag count raises kSrcDstSizeZero.
  ExpectInvalidArgument([&] { f(src, 0, dst, 3); }, kSrcDstSizeZero);
  ExpectInvalidArgument([&] { f(src, 3, dst, 0); }, kSrcDstSizeZero);
  // dst must keep its value-initialised contents after every refusal.
  EXPECT_EQ(dst[0], T()) << "written before the check";
}

TEST(CorrelationContract, AutoCorrPointerForms) {
  CheckAutoCorrPointerContract<float>();
  CheckAutoCorrPointerContract<double>();
  CheckAutoCorrPointerContract<cf>();
  CheckAutoCorrPointerContract<cd>();
}

template <class T>
void CheckAutoCorrAllLagsVectorContract() {
  SCOPED_TRACE(typeid(T).name());
  using F = void (*)(const std::vector<T>&, std::vector<T>&);
  const F f = &Math::AutoCorr;
  // dst is filled with 7s so that an empty-source refusal that still resizes dst is noticed.
  std::vector<T> dst(4, T(7));
  ExpectInvalidArgument(
      [&] {
        std::vector<T> empty;
        f(empty, dst);
      },
      kSrcDstSizeZero);
  EXPECT_EQ(dst.size(), 4u);
  std::vector<T> none;
  // An empty dst is refused, although a nonempty dst of any size is resized to twice the source
  // (see the AllLags test below).
  ExpectInvalidArgument([&] { f(std::vector<T>{T(1)}, none); }, kSrcDstSizeZero);
  EXPECT_TRUE(none.empty());
}

TEST(CorrelationContract, AutoCorrVectorForms) {
  CheckAutoCorrAllLagsVectorContract<float>();
  CheckAutoCorrAllLagsVectorContract<cf>();
  CheckAutoCorrAllLagsVectorContract<cd>();

  // double: dst's size is the number of lags, and an empty dst fails in the pointer form.
  std::vector<double> dst(2);
  // Unlike the other types, the double form reports an empty source with kSrcSizeZero.
  ExpectInvalidArgument([&] { Math::AutoCorr(std::vector<double>{}, dst); }, kSrcSizeZero);
  std::vector<double> noStorage;
  // Two empty dst vectors are refused for different reasons. The one that never allocated is
  // reported as a null destination, and the one with reserved capacity but size 0 is reported as a
  // zero size.
  ExpectInvalidArgument([&] { Math::AutoCorr(std::vector<double>{1, 2}, noStorage); }, kSrcDstNull);
  std::vector<double> reserved;
  reserved.reserve(4);
  ExpectInvalidArgument(
      [&] {
        Math::AutoCorr(std::vector<double>{1, 2}, reserved);
      },
      kSrcDstSizeZero);
}

template <class T>
void CheckCrossCorrContract() {
  SCOPED_TRACE(typeid(T).name());
  using P = void (*)(const T*, unsigned int, const T*, unsigned int, T*, unsigned int, int);
  using V = void (*)(const std::vector<T>&, const std::vector<T>&, std::vector<T>&, int);
  const P f = &Math::CrossCorr;
  // g is the vector form; its lag argument is the lowLag, like the pointer form's last argument.
  const V g = &Math::CrossCorr;
  T a[2] = {T(1), T(2)};
  T dst[2] = {};
  // The null checks precede the size checks even when every length is 0. After that, each of the
  // three lengths on its own being 0 is refused.
  ExpectInvalidArgument([&] { f(nullptr, 0, a, 0, dst, 0, 0); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, 2, nullptr, 2, dst, 2, 0); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, 2, a, 2, nullptr, 2, 0); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, 0, a, 2, dst, 2, 0); }, kSrc1Src2DstSizeZero);
  ExpectInvalidArgument([&] { f(a, 2, a, 0, dst, 2, 0); }, kSrc1Src2DstSizeZero);
  ExpectInvalidArgument([&] { f(a, 2, a, 2, dst, 0, 0); }, kSrc1Src2DstSizeZero);
  EXPECT_EQ(dst[0], T());

  const std::vector<T> one{T(1)};
  std::vector<T> out(3, T(5));
  // An empty vector source raises kSrc1Src2Empty and must leave out's three 5s unchanged.
  ExpectInvalidArgument([&] { g({}, one, out, 0); }, kSrc1Src2Empty);
  ExpectInvalidArgument([&] { g(one, {}, out, 0); }, kSrc1Src2Empty);
  EXPECT_EQ(out, std::vector<T>(3, T(5)));
  std::vector<T> noStorage;
  // As with AutoCorr, a dst vector with no storage counts as null, and one with reserved capacity
  // but size 0 counts as a zero size.
  ExpectInvalidArgument([&] { g(one, one, noStorage, 0); }, kSrc1Src2DstNull);
  std::vector<T> reserved;
  reserved.reserve(2);
  ExpectInvalidArgument([&] { g(one, one, reserved, 0); }, kSrc1Src2DstSizeZero);
}

TEST(CorrelationContract, CrossCorrForms) {
  CheckCrossCorrContract<double>();
  CheckCrossCorrContract<cd>();
}

template <class T>
void CheckConvolveContract() {
  SCOPED_TRACE(typeid(T).name());
  using P = void (*)(const T*, unsigned int, const T*, unsigned int, T*, unsigned int);
  using V = void (*)(const std::vector<T>&, const std::vector<T>&, std::vector<T>&);
  const P f = &Math::Convolve;
  const V g = &Math::Convolve;
  T a[2] = {1, 1};
  T b[3] = {1, 2, 3};
  T dst[5] = {9, 9, 9, 9, 9};
  ExpectInvalidArgument([&] { f(nullptr, 0, b, 0, dst, 0); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, 2, nullptr, 3, dst, 4); }, kSrc1Src2DstNull);
  ExpectInvalidArgument([&] { f(a, 2, b, 3, nullptr, 4); }, kSrc1Src2DstNull);
  // Here a zero source length raises kSrc1Src2SizeZero.
  ExpectInvalidArgument([&] { f(a, 0, b, 3, dst, 4); }, kSrc1Src2SizeZero);
  ExpectInvalidArgument([&] { f(a, 2, b, 0, dst, 4); }, kSrc1Src2SizeZero);
  // The full result needs 2 + 3 - 1 = 4 elements, so a dst of 3 is refused.
  ExpectInvalidArgument([&] { f(a, 2, b, 3, dst, 3); }, kDstSizeTooSmall);
  // len1 + len2 - 1 wraps around in 32 bits to 1: the 64-bit comparison still refuses the dst
  // (nothing is read: the check comes first).
  ExpectInvalidArgument([&] { f(a, 0x80000001u, b, 0x80000001u, dst, 5); }, kDstSizeTooSmall);
  // dst must still hold its 9s after every refusal.
  EXPECT_EQ(dst[0], T(9));

  // The vector form leaves dst alone when a source is empty.
  std::vector<T> out{4, 4};
  ExpectInvalidArgument([&] { g({}, {1, 2}, out); }, kSrc1Src2SizeZero);
  ExpectInvalidArgument([&] { g({1, 2}, {}, out); }, kSrc1Src2SizeZero);
  EXPECT_EQ(out, (std::vector<T>{4, 4}));
}

TEST(CorrelationContract, ConvolveForms) {
  CheckConvolveContract<float>();
  CheckConvolveContract<double>();
}

// ---- examples and conventions
// ---------------------------------------------------------------------

TEST(AutoCorr, AllLagsVectorFormDoublesTheDestination) {
  std::vector<float> dst(1);
  // A 1-element dst becomes 2 * 3 = 6 elements: lags 0 to 2, then zeros. Lag 0 is 1 + 4 + 9 = 14,
  // lag 1 is 1 * 2 + 2 * 3 = 8 and lag 2 is 1 * 3 = 3.
  Math::AutoCorr(std::vector<float>{1, 2, 3}, dst);
  EXPECT_EQ(dst, (std::vector<float>{14, 8, 3, 0, 0, 0}));

  // A 5-element dst filled with 9 must also become exactly 6 elements, with no 9 left over.
  std::vector<cd> cdst(5, cd(9, 9));
  Math::AutoCorr(std::vector<cd>{1, 2, 3}, cdst);
  EXPECT_EQ(cdst, (std::vector<cd>{14, 8, 3, 0, 0, 0}));
  std::vector<cf> fdst(1);
  Math::AutoCorr(std::vector<cf>{1, 2, 3}, fdst);
  EXPECT_EQ(fdst, (std::vector<cf>{14, 8, 3, 0, 0, 0}));
}

TEST(AutoCorr, DoubleVectorFormKeepsTheNumberOfLags) {
  // The double form keeps dst's size. A size of 2 gives only lags 0 and 1, and a size of 5 gives
  // lags 0 to 4, where lags 3 and 4 have no terms and are 0.
  std::vector<double> dst(2);
  Math::AutoCorr(std::vector<double>{1, 2, 3}, dst);
  EXPECT_EQ(dst, (std::vector<double>{14, 8}));
  dst.assign(5, -1.0);
  Math::AutoCorr(std::vector<double>{1, 2, 3}, dst);
  EXPECT_EQ(dst, (std::vector<double>{14, 8, 3, 0, 0}));
}

// The shifted copy is the conjugated one: lag 1 of [1, i] is 1 * conj(i) = -i.
TEST(AutoCorr, ConjugatesTheShiftedOperand) {
  const cd src[2] = {cd(1, 0), cd(0, 1)};
  cd dst[3];
  Math::AutoCorr(src, 2, dst, 3);
  // Lag 0 is 1 * conj(1) + i * conj(i) = 2. Lag 2 is past the 2-element signal and is 0.
  EXPECT_EQ(dst[0], cd(2, 0));
  EXPECT_EQ(dst[1], cd(0, -1));
  EXPECT_EQ(dst[2], cd(0, 0));
}

TEST(AutoCorr, InPlace) {
  double data[4] = {1, 2, 3, 4};
  // src and dst are the same array, yet each lag must equal the sum over the original input: 30,
  // then 1*2 + 2*3 + 3*4 = 20, then 1*3 + 2*4 = 11, then 1*4 = 4.
  Math::AutoCorr(data, 4, data, 4);
  EXPECT_EQ(data[0], 30);
  EXPECT_EQ(data[1], 20);
  EXPECT_EQ(data[2], 11);
  EXPECT_EQ(data[3], 4);
}

TEST(CrossCorr, LagsFromLowLag) {
  const std::vector<double> a{1, 2, 3};
  const std::vector<double> b{4, 5, 6};
  std::vector<double> dst(3);
  // dst[k] holds lag lowLag + k, so a lowLag of -1 with 3 outputs covers lags -1, 0 and 1.
  Math::CrossCorr(a, b, dst, -1);
  // lag -1: a[1] b[0] + a[2] b[1]; lag 0: a . b; lag 1: a[0] b[1] + a[1] b[2].
  EXPECT_EQ(dst, (std::vector<double>{2 * 4 + 3 * 5, 1 * 4 + 2 * 5 + 3 * 6, 1 * 5 + 2 * 6}));
}

// src2 delayed by d against src1 peaks at lag +d; lags beyond the overlap are 0.
TEST(CrossCorr, DelayedSecondOperandPeaksAtPositiveLag) {
  const std::vector<double> pulse{1, 0, 0, 0, 0};
  const std::vector<double> delayed{0, 0, 1, 0, 0};
  // Lags -6 to 6 cover the overlap range -4 to 4 and two empty lags on each side. The 7s show
  // whether those empty lags are really written as 0.
  std::vector<double> dst(13, 7.0);
  Math::CrossCorr(pulse, delayed, dst, -6);
  for (int lag = -6; lag <= 6; ++lag)
    EXPECT_EQ(dst[static_cast<std::size_t>(lag + 6)], lag == 2 ? 1.0 : 0.0) << lag;
}

// Complex: src2 is the conjugated operand: [1] against [i] gives -i, [i] against [1] gives i.
TEST(CrossCorr, ConjugatesTheSecondOperand) {
  std::vector<cd> dst(1);
  Math::CrossCorr(std::vector<cd>{cd(1, 0)}, std::vector<cd>{cd(0, 1)}, dst, 0);
  EXPECT_EQ(dst[0], cd(0, -1));
  Math::CrossCorr(std::vector<cd>{cd(0, 1)}, std::vector<cd>{cd(1, 0)}, dst, 0);
  EXPECT_EQ(dst[0], cd(0, 1));
  // A complex signal against itself delayed: the peak is the (real) energy.
  const std::vector<cd> x{cd(1, 2), cd(-3, 1), cd(0.5, -2)};
  std::vector<cd> y(5);
  std::copy(x.begin(), x.end(), y.begin() + 2);
  std::vector<cd> out(3);
  Math::CrossCorr(x, y, out, 1);
  // A lowLag of 1 makes out[1] lag 2, where y's copy of x lines up. |1+2i|^2 = 5, |-3+i|^2 = 10
  // and |0.5-2i|^2 = 4.25.
  EXPECT_EQ(out[1], cd(5 + 10 + 4.25, 0));
}

TEST(CrossCorr, LagsFarOutsideAreZeroWithoutOverflow) {
  const double a[3] = {1, 2, 3};
  Buffer<double> dst(4, 1, -1.0);
  // The two 3-element signals only overlap at lags -2 to 2, so every window here lies outside that
  // range. Starting near INT_MAX, the last lag lowLag + 3 does not fit in an int, which is what
  // these cases probe.
  for (const int lowLag : {INT_MIN, INT_MIN + 1, -100, 3, 100, INT_MAX - 1, INT_MAX}) {
    // Refilling with 5 before each call shows any output that was skipped instead of being
    // written.
    std::fill(dst.data(), dst.data() + 4, 5.0);
    Math::CrossCorr(a, 3, a, 3, dst.data(), 4, lowLag);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(dst[i], 0.0) << lowLag << " " << i;
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(Convolve, Examples) {
  // The 1-element dst becomes 2 + 3 - 1 = 4 elements: 1, 1 + 2, 2 + 3, 3.
  std::vector<double> dst(1, 5.0);
  Math::Convolve(std::vector<double>{1, 1}, std::vector<double>{1, 2, 3}, dst);
  EXPECT_EQ(dst, (std::vector<double>{1, 3, 5, 3}));

  const float a[2] = {1, 1};
  const float b[3] = {1, 2, 3};
  float out[5] = {9, 9, 9, 9, 9};
  // The pointer form with room for 5 writes only the first 4 elements, so the last 9 survives.
  Math::Convolve(a, 2, b, 3, out, 5);
  EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{1, 3, 5, 3, 9}));
}

// The destination may be one of the sources.
TEST(Convolve, DestinationIsASource) {
  std::vector<double> a{1, 1};
  const std::vector<double> b{1, 2, 3};
  // a is both src1 and dst, and it grows from 2 to 4 elements; the values must match the product
  // of the original operands.
  Math::Convolve(a, b, a);
  EXPECT_EQ(a, (std::vector<double>{1, 3, 5, 3}));
  std::vector<double> c{1, 2, 3};
  Math::Convolve(std::vector<double>{1, 1}, c, c);
  EXPECT_EQ(c, (std::vector<double>{1, 3, 5, 3}));
}

// Polynomial products of filter design: small integer coefficients come out exact.
TEST(Convolve, ShortIntegerPolynomialsAreExact) {
  for (std::size_t n : {1u, 2u, 5u, 17u, 40u, 63u}) {
    std::vector<double> p(n);
    std::vector<double> q(n + 3);
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = static_cast<double>(static_cast<int>(i % 7) - 3);
    for (std::size_t i = 0; i < q.size(); ++i)
      q[i] = static_cast<double>(static_cast<int>(i % 5) - 2);
    std::vector<double> dst;
    Math::Convolve(p, q, dst);
    ASSERT_EQ(dst.size(), p.size() + q.size() - 1);
    for (std::size_t m = 0; m < dst.size(); ++m)
      ASSERT_EQ(dst[m],
                static_cast<double>(ReferenceConvolution(p, q, static_cast<long long>(m)).value))
          << n << " at " << m;
  }
}

// The cost estimate that picks the direct loop or the FFT counts the products of a window exactly
// (a wrong count would pick the slow way, or overflow into a huge one).
TEST(Correlation, ProductCountOfAWindow) {
  for (std::size_t na = 1; na <= 9; ++na)
    for (std::size_t nb = 1; nb <= 9; ++nb)
      for (std::size_t mLo = 0; mLo <= na + nb; ++mLo)
        for (std::size_t width = 1; width <= na + nb + 2; ++width) {
          // Brute force: output m takes a product from x[i] whenever 0 <= m - i < nb. For na = 2,
          // nb = 3, mLo = 0 and width = 2 this counts 1 + 2 = 3.
          std::size_t count = 0;
          for (std::size_t m = mLo; m < mLo + width; ++m)
            for (std::size_t i = 0; i < na; ++i) count += m >= i && m - i < nb ? 1 : 0;
          ASSERT_EQ(Math::Kernel::ConvolveWindowProducts(na, nb, mLo, width), count)
              << na << " " << nb << " " << mLo << " " << width;
        }
  // Whatever the lengths, output 0 has one product and output 1 has two, so the expected count
  // stays 3 even at the largest 32-bit lengths.
  EXPECT_EQ(Math::Kernel::ConvolveWindowProducts(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 2),
            std::size_t{1} + std::size_t{2});
}

// ---- against the reference, short (direct) and long (FFT) operands
// --------------------------------

struct CorrelationCase {
  // len1 and len2 are the sizes of src1 and src2, dstLen is the number of lags written, and lowLag
  // is the lag of dst[0].
  std::size_t len1;
  std::size_t len2;
  std::size_t dstLen;
  int lowLag;
};

// Short ones, windows cut at either end, and long ones that take the FFT.
const CorrelationCase kCrossCases[] = {
    {1, 1, 1, 0},           {5, 3, 10, -6},           {7, 7, 13, -6},        {100, 3, 50, -10},
    {3, 100, 150, -20},     {64, 64, 127, -63},       {200, 300, 499, -199}, {500, 700, 40, 100},
    {700, 500, 1300, -750}, {1000, 1200, 2199, -999}, {1500, 90, 300, -40},
};

template <class T>
void CheckCrossCorrAgainstReference() {
  SCOPED_TRACE(typeid(T).name());
  // The seed goes up with every signal, so x and y differ within a case and between cases, yet
  // each run repeats them.
  std::uint32_t seed = 1;
  for (const CorrelationCase& c : kCrossCases) {
    const auto x = RandomSignal<T>(c.len1, seed++);
    const auto y = RandomSignal<T>(c.len2, seed++);
    // dst is prefilled with 42, so any output the call fails to write stands out.
    Buffer<T> dst(c.dstLen, 1, T(42));
    Math::CrossCorr(x.data(), static_cast<unsigned>(c.len1), y.data(),
                    static_cast<unsigned>(c.len2), dst.data(), static_cast<unsigned>(c.dstLen),
                    c.lowLag);
    ASSERT_TRUE(dst.GuardsIntact());
    std::vector<CorrelationExpected<T>> expected(c.dstLen);
    long double largest = 0;
    for (std::size_t n = 0; n < c.dstLen; ++n) {
      // Output n holds lag lowLag + n. Each tolerance uses the largest scale of the whole window,
      // not its own.
      expected[n] = ReferenceCorrelation(x, y, c.lowLag + static_cast<long long>(n));
      largest = std::max(largest, expected[n].scale);
    }
    for (std::size_t n = 0; n < c.dstLen; ++n)
      ExpectClose(dst[n], expected[n], largest, "CrossCorr", n);
  }
}

TEST(CrossCorr, MatchesReference) {
  CheckCrossCorrAgainstReference<double>();
  CheckCrossCorrAgainstReference<cd>();
}

template <class T>
void CheckAutoCorrAgainstReference() {
  SCOPED_TRACE(typeid(T).name());
  std::uint32_t seed = 100;
  for (const std::size_t n : {1u, 2u, 7u, 33u, 64u, 250u, 1200u}) {
    const auto x = RandomSignal<T>(n, seed++);
    // Lag counts of 1, n / 3 + 1 and 2n. The last count runs past the signal, and lags k >= n have
    // no terms, so they must be exactly zero.
    for (const std::size_t lags : {std::size_t{1}, n / 3 + 1, 2 * n}) {
      Buffer<T> dst(lags, 3, T(42));
      Math::AutoCorr(x.data(), static_cast<unsigned>(n), dst.data(), static_cast<unsigned>(lags));
      ASSERT_TRUE(dst.GuardsIntact());
      const long double largest =
          ReferenceCorrelation(x, x, 0).scale;  // lag 0 has the largest terms
      for (std::size_t k = 0; k < lags; ++k) {
        const auto e = ReferenceCorrelation(x, x, static_cast<long long>(k));
        if (k >= n)
          ASSERT_EQ(dst[k], T()) << "lag " << k << " beyond the signal";
        else
          ExpectClose(dst[k], e, largest, "AutoCorr", k);
      }
    }
  }
}

TEST(AutoCorr, MatchesReference) {
  CheckAutoCorrAgainstReference<float>();
  CheckAutoCorrAgainstReference<double>();
  CheckAutoCorrAgainstReference<cf>();
  CheckAutoCorrAgainstReference<cd>();
}

template <class T>
void CheckConvolveAgainstReference() {
  SCOPED_TRACE(typeid(T).name());
  std::uint32_t seed = 200;
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {1, 1},    {1, 9},    {9, 1},      {31, 17},  {64, 64},
      {65, 300}, {300, 65}, {999, 1001}, {2000, 5}, {1500, 1500}};
  for (const auto& [n1, n2] : sizes) {
    const auto x = RandomSignal<T>(n1, seed++);
    const auto y = RandomSignal<T>(n2, seed++);
    // The full convolution length; dst is given exactly that many elements.
    const std::size_t total = n1 + n2 - 1;
    Buffer<T> dst(total, 2, T(42));
    Math::Convolve(x.data(), static_cast<unsigned>(n1), y.data(), static_cast<unsigned>(n2),
                   dst.data(), static_cast<unsigned>(total));
    ASSERT_TRUE(dst.GuardsIntact());
    std::vector<CorrelationExpected<T>> expected(total);
    long double largest = 0;
    for (std::size_t m = 0; m < total; ++m) {
      expected[m] = ReferenceConvolution(x, y, static_cast<long long>(m));
      largest = std::max(largest, expected[m].scale);
    }
    for (std::size_t m = 0; m < total; ++m)
      ExpectClose(dst[m], expected[m], largest, "Convolve", m);
  }
}

TEST(Convolve, MatchesReference) {
  CheckConvolveAgainstReference<float>();
  CheckConvolveAgainstReference<double>();
}

// Vector forms agree with the pointer forms (one long case takes the FFT).
TEST(Correlation, VectorFormsMatchPointerForms) {
  for (const std::size_t n : {5u, 700u}) {
    const auto x = RandomSignal<double>(n, 7);
    const auto y = RandomSignal<double>(n + 11, 8);
    std::vector<double> viaVector;
    Math::Convolve(x, y, viaVector);
    // n + (n + 11) - 1 = 2n + 10, the full length, so both vectors have the same size and must be
    // equal element for element.
    std::vector<double> viaPointer(2 * n + 10);
    Math::Convolve(x.data(), static_cast<unsigned>(n), y.data(), static_cast<unsigned>(n + 11),
                   viaPointer.data(), static_cast<unsigned>(viaPointer.size()));
    EXPECT_EQ(viaVector, viaPointer);

    std::vector<double> cross(n);
    // The vector form with n lags from -n/2 must agree exactly with the pointer form over the same
    // window.
    Math::CrossCorr(x, y, cross, -static_cast<int>(n / 2));
    std::vector<double> crossPointer(n);
    Math::CrossCorr(x.data(), static_cast<unsigned>(n), y.data(), static_cast<unsigned>(n + 11),
                    crossPointer.data(), static_cast<unsigned>(n), -static_cast<int>(n / 2));
    EXPECT_EQ(cross, crossPointer);

    const auto cx = RandomSignal<cf>(n, 9);
    // A 1-element dst for the all-lags vector form should become the 2n lags that the pointer form
    // writes.
    std::vector<cf> all(1);
    Math::AutoCorr(cx, all);
    std::vector<cf> allPointer(2 * n);
    Math::AutoCorr(cx.data(), static_cast<unsigned>(n), allPointer.data(),
                   static_cast<unsigned>(2 * n));
    EXPECT_EQ(all, allPointer);
  }
}

// Several threads at once, each with sizes that take the FFT and the direct loop, get the results
// of a single thread (the work buffers and plans are per thread).
TEST(Correlation, ConcurrentCallsAgreeWithSerialOnes) {
  const auto x = RandomSignal<cd>(900, 11);
  const auto y = RandomSignal<double>(1300, 12);
  // variant shortens the operands, so each thread works on different sizes. The variants are 0,
  // 37, 74 and 111.
  auto run = [&](std::size_t variant) {
    std::vector<cd> auto1(1800);
    Math::AutoCorr(x.data(), static_cast<unsigned>(x.size() - variant), auto1.data(), 1800u);
    std::vector<double> conv;
    Math::Convolve(std::vector<double>(y.begin() + static_cast<long>(variant), y.end()), y, conv);
    std::vector<double> cross(50);
    Math::CrossCorr(y, y, cross, -25);
    return std::make_tuple(auto1, conv, cross);
  };
  constexpr std::size_t kThreads = 4;
  std::vector<decltype(run(0))> serial;
  // The serial results are computed first, on the main thread.
  for (std::size_t t = 0; t < kThreads; ++t) serial.push_back(run(t * 37));
  std::vector<decltype(run(0))> parallel(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread writes only its own slot in parallel, three times over, and the last result
      // must equal the serial one exactly (the tuple == compares every element).
      for (int repeat = 0; repeat < 3; ++repeat) parallel[t] = run(t * 37);
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(parallel[t] == serial[t]) << t;
}

}  // namespace
