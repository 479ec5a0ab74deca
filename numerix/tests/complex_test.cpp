// Complex operations: the argument contract of every overload, the documented examples, and every
// pointer form against a long-double model over many lengths and misaligned starts.

#include "model_layouts.h"
#include "pointer_contract.h"
#include "test_support.h"

#include <quarn/math/complex.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace Math = Quarn::Math;
using half_float::half;
using NumerixTest::Buffer;
using NumerixTest::CheckPointerContract;
using NumerixTest::ExpectInvalidArgument;
using NumerixTest::Filled;
using NumerixTest::ForEachLayout;
using namespace NumerixTest::Text;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

namespace {

// Every overload resolved by its exact parameter list.
#define OVERLOAD(function, ...) static_cast<void (*)(__VA_ARGS__)>(&Math::function)

// ---- contract
// ------------------------------------------------------------------------------------

TEST(ComplexContract, EveryPointerForm) {
  float f[3] = {1, 2, 3};
  float f2[3] = {1, 2, 3};
  double d[3] = {1, 2, 3};
  double d2[3] = {1, 2, 3};
  half h[3] = {};
  half h2[3] = {};
  cf c[3] = {};
  cf c2[3] = {};
  cd z[3] = {};
  cd z2[3] = {};
  ch hc[3] = {};

  CheckPointerContract(kSrcDstNull, OVERLOAD(Conj, const cf*, cf*, unsigned), c, c2);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Conj, const cd*, cd*, unsigned), z, z2);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Conj, cf*, unsigned), c);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Conj, cd*, unsigned), z);
  CheckPointerContract(kSrcDstNull, OVERLOAD(ConjFlip, const cf*, cf*, unsigned), c, c2);
  CheckPointerContract(kSrcDstNull, OVERLOAD(ConjFlip, const cd*, cd*, unsigned), z, z2);
  CheckPointerContract(kSrcDstNull, OVERLOAD(ConjFlip, cf*, unsigned), c);
  CheckPointerContract(kSrcDstNull, OVERLOAD(ConjFlip, cd*, unsigned), z);
  CheckPointerContract("The src or dstRe pointer is null",
                       OVERLOAD(Real, const cf*, float*, unsigned), c, f);
  CheckPointerContract("The src or dstRe pointer is null",
                       OVERLOAD(Real, const cd*, double*, unsigned), z, d);
  CheckPointerContract("The src or dstIm pointer is null",
                       OVERLOAD(Imag, const cf*, float*, unsigned), c, f);
  CheckPointerContract("The src or dstIm pointer is null",
                       OVERLOAD(Imag, const cd*, double*, unsigned), z, d);
  CheckPointerContract("The src or dstRe or dstIm pointer is null",
                       OVERLOAD(CplxToReal, const cf*, float*, float*, unsigned), c, f, f2);
  CheckPointerContract("The src or dstRe or dstIm pointer is null",
                       OVERLOAD(CplxToReal, const cd*, double*, double*, unsigned), z, d, d2);
  CheckPointerContract(kReImDstNull,
                       OVERLOAD(RealToCplx, const float*, const float*, cf*, unsigned), f, f2, c);
  CheckPointerContract(kReImDstNull,
                       OVERLOAD(RealToCplx, const double*, const double*, cd*, unsigned), d, d2, z);
  CheckPointerContract(kReImDstNull, OVERLOAD(RealToCplx, const half*, const half*, ch*, unsigned),
                       h, h2, hc);
  CheckPointerContract("The srcRe or dst pointer is null",
                       OVERLOAD(RealToCplx, const float*, cf*, unsigned), f, c);
  CheckPointerContract("The srcRe or dst pointer is null",
                       OVERLOAD(RealToCplx, const double*, cd*, unsigned), d, z);
  CheckPointerContract("The srcRe or dst pointer is null",
                       OVERLOAD(RealToCplx, const half*, ch*, unsigned), h, hc);
  CheckPointerContract(kReImDstNull,
                       OVERLOAD(Magnitude, const float*, const float*, float*, unsigned), f, f2, f);
  CheckPointerContract(
      kReImDstNull, OVERLOAD(Magnitude, const double*, const double*, double*, unsigned), d, d2, d);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Magnitude, const cf*, float*, unsigned), c, f);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Magnitude, const cd*, double*, unsigned), z, d);
  CheckPointerContract(kReImDstNull, OVERLOAD(Phase, const float*, const float*, float*, unsigned),
                       f, f2, f);
  CheckPointerContract(kReImDstNull,
                       OVERLOAD(Phase, const double*, const double*, double*, unsigned), d, d2, d);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Phase, const cf*, float*, unsigned), c, f);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Phase, const cd*, double*, unsigned), z, d);
  CheckPointerContract(kReImDstNull, OVERLOAD(Power, const float*, const float*, float*, unsigned),
                       f, f2, f);
  CheckPointerContract(kReImDstNull,
                       OVERLOAD(Power, const double*, const double*, double*, unsigned), d, d2, d);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Power, const cf*, float*, unsigned), c, f);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Power, const cd*, double*, unsigned), z, d);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Power, const cf*, cf*, unsigned), c, c2);
  CheckPointerContract(kSrcDstNull, OVERLOAD(Power, const cd*, cd*, unsigned), z, z2);
  CheckPointerContract(
      "The srcRe or srcIm or dstMagn or dstPhas pointer is null",
      OVERLOAD(CartToPolar, const double*, const double*, double*, double*, unsigned), d, d2, d,
      d2);
  CheckPointerContract("The src or dstMagn or dstPhas pointer is null",
                       OVERLOAD(CartToPolar, const cd*, double*, double*, unsigned), z, d, d2);
  CheckPointerContract(
      "The srcMagn or srcPhas or dstRe or dstIm pointer is null",
      OVERLOAD(PolarToCart, const double*, const double*, double*, double*, unsigned), d, d2, d,
      d2);
  CheckPointerContract("The srcMagn or srcPhas or dst pointer is null",
                       OVERLOAD(PolarToCart, const double*, const double*, cd*, unsigned), d, d2,
                       z);
}

TEST(ComplexContract, ConjFlipRefusesOneArrayAsSourceAndDestination) {
  cd p[3] = {{1, 2}, {3, 4}, {5, 6}};
  ExpectInvalidArgument([&] { Math::ConjFlip(p, p, 3); }, kSamePointer);
  EXPECT_EQ(p[0], cd(1, 2)) << "nothing written";
  EXPECT_NO_THROW(Math::ConjFlip(p, p, 0));
  cf q[2] = {};
  ExpectInvalidArgument([&] { Math::ConjFlip(q, q, 2); }, kSamePointer);

  std::vector<cd> v{{1, 2}};
  ExpectInvalidArgument([&] { Math::ConjFlip(v, v); }, kSamePointer);
  std::vector<cd> empty;
  EXPECT_NO_THROW(Math::ConjFlip(empty, empty));
}

// Two-source vector forms: different sizes throw before any destination is touched; empty sources
// give empty destinations.
TEST(ComplexContract, TwoSourceVectorForms) {
  const std::vector<double> two(2, 1.0);
  const std::vector<double> three(3, 1.0);
  const std::vector<double> none;
  std::vector<double> dst(5, 7.0);
  std::vector<double> dst2(5, 7.0);
  std::vector<cd> cdst(5);

  const auto expectRefused = [&](auto call, const char* text) {
    ExpectInvalidArgument(call, text);
    EXPECT_EQ(dst.size(), 5u);
    EXPECT_EQ(dst2.size(), 5u);
    EXPECT_EQ(cdst.size(), 5u);
  };
  expectRefused([&] { Math::RealToCplx(two, three, cdst); }, kReImNotSameSize);
  expectRefused([&] { Math::Magnitude(two, three, dst); }, kReImNotSameSize);
  expectRefused([&] { Math::Phase(three, two, dst); }, kReImNotSameSize);
  expectRefused([&] { Math::Power(two, none, dst); }, kReImNotSameSize);
  expectRefused([&] { Math::CartToPolar(two, three, dst, dst2); }, kReImNotSameSize);
  expectRefused([&] { Math::PolarToCart(two, three, dst, dst2); },
                "The srcMagn and srcPhas are not same size");
  expectRefused([&] { Math::PolarToCart(two, three, cdst); },
                "The srcMagn and srcPhas are not same size");
  const std::vector<float> ftwo(2);
  const std::vector<float> fthree(3);
  std::vector<float> fdst;
  std::vector<cf> fcdst;
  std::vector<half> htwo(2);
  std::vector<half> hthree(3);
  std::vector<ch> hcdst;
  ExpectInvalidArgument([&] { Math::RealToCplx(ftwo, fthree, fcdst); }, kReImNotSameSize);
  ExpectInvalidArgument([&] { Math::RealToCplx(htwo, hthree, hcdst); }, kReImNotSameSize);
  ExpectInvalidArgument([&] { Math::Magnitude(ftwo, fthree, fdst); }, kReImNotSameSize);
  ExpectInvalidArgument([&] { Math::Phase(ftwo, fthree, fdst); }, kReImNotSameSize);
  ExpectInvalidArgument([&] { Math::Power(ftwo, fthree, fdst); }, kReImNotSameSize);

  Math::Magnitude(none, none, dst);
  Math::CartToPolar(none, none, dst, dst2);
  Math::PolarToCart(none, none, cdst);
  EXPECT_TRUE(dst.empty());
  EXPECT_TRUE(dst2.empty());
  EXPECT_TRUE(cdst.empty());
}

// One-source vector forms: every destination takes the source's size, including 0.
TEST(ComplexContract, OneSourceVectorFormsSizeTheirDestinations) {
  const std::vector<cd> src{{3, 4}, {0, 1}};
  const std::vector<cd> none;
  std::vector<double> re(7, 9.0);
  std::vector<double> im;
  std::vector<cd> out;
  Math::CplxToReal(src, re, im);
  EXPECT_EQ(re, (std::vector<double>{3, 0}));
  EXPECT_EQ(im, (std::vector<double>{4, 1}));
  Math::CplxToReal(none, re, im);
  EXPECT_TRUE(re.empty() && im.empty());
  Math::Magnitude(src, re);
  EXPECT_EQ(re, (std::vector<double>{5, 1}));
  Math::Phase(none, re);
  EXPECT_TRUE(re.empty());
  Math::ConjFlip(src, out);
  EXPECT_EQ(out, (std::vector<cd>{{0, -1}, {3, -4}}));
  Math::Conj(none, out);
  EXPECT_TRUE(out.empty());
  std::vector<double> magn(1);
  std::vector<double> phase(9);
  Math::CartToPolar(src, magn, phase);
  EXPECT_EQ(magn.size(), 2u);
  EXPECT_EQ(phase.size(), 2u);
  Math::RealToCplx(std::vector<double>{1, 2, 3}, out);
  EXPECT_EQ(out.size(), 3u);
  std::vector<float> fre;
  Math::Real(std::vector<cf>(4), fre);
  EXPECT_EQ(fre.size(), 4u);
  Math::Imag(std::vector<cf>(), fre);
  EXPECT_TRUE(fre.empty());
}

// ---- the documented examples
// ------------------------------------------------------------------------

TEST(ComplexExamples, ConjAndConjFlip) {
  const cd src[3] = {{1, 2}, {3, 4}, {5, 6}};
  cd dst[3];
  Math::ConjFlip(src, dst, 3);
  EXPECT_EQ(dst[0], cd(5, -6));
  EXPECT_EQ(dst[1], cd(3, -4));
  EXPECT_EQ(dst[2], cd(1, -2));

  cd p[3] = {{1, 2}, {3, 4}, {5, 6}};
  Math::ConjFlip(p, 3);
  EXPECT_EQ(std::vector<cd>(p, p + 3), std::vector<cd>(dst, dst + 3));
  std::vector<cd> v(src, src + 3);
  Math::ConjFlip(v);
  EXPECT_EQ(v, std::vector<cd>(dst, dst + 3));

  cd q[3] = {{1, 2}, {3, -4}, {0, 0}};
  Math::Conj(q, 3);
  EXPECT_EQ(q[0], cd(1, -2));
  EXPECT_EQ(q[1], cd(3, 4));
  EXPECT_TRUE(std::signbit(q[2].imag()));
  std::vector<cf> w{{1, 1}};
  Math::Conj(w);
  EXPECT_EQ(w[0], cf(1, -1));
}

TEST(ComplexExamples, RealToCplx) {
  std::vector<cd> out;
  Math::RealToCplx(std::vector<double>{1, 2}, out);
  EXPECT_EQ(out, (std::vector<cd>{{1, 0}, {2, 0}}));
  Math::RealToCplx(std::vector<double>{1, 2}, std::vector<double>{3, 4}, out);
  EXPECT_EQ(out, (std::vector<cd>{{1, 3}, {2, 4}}));
  ExpectInvalidArgument(
      [&] {
        Math::RealToCplx(std::vector<double>{1, 2}, std::vector<double>{3}, out);
      },
      kReImNotSameSize);

  // Half data: bit patterns copied, the missing imaginary parts all-zero bits.
  const half re[2] = {half::FromBits(0x3C00), half::FromBits(0xFE01)};
  const half im[2] = {half::FromBits(0x8000), half::FromBits(0x0001)};
  ch hc[2];
  for (ch& c : hc) c = ch(half::FromBits(0xFFFF), half::FromBits(0xFFFF));
  Math::RealToCplx(re, hc, 2);
  EXPECT_EQ(hc[0].real().Bits(), 0x3C00);
  EXPECT_EQ(hc[1].real().Bits(), 0xFE01);
  EXPECT_EQ(hc[0].imag().Bits(), 0);
  EXPECT_EQ(hc[1].imag().Bits(), 0);
  Math::RealToCplx(re, im, hc, 2);
  EXPECT_EQ(hc[0].imag().Bits(), 0x8000);
  EXPECT_EQ(hc[1].imag().Bits(), 0x0001);
}

TEST(ComplexExamples, PowerMagnitudePhasePolar) {
  cd src[1] = {{3, 4}};
  double power[1];
  Math::Power(src, power, 1);
  EXPECT_EQ(power[0], 25.0);
  cd into[1];
  Math::Power(src, into, 1);
  EXPECT_EQ(into[0], cd(25, 0));
  Math::Power(src, src, 1);
  EXPECT_EQ(src[0], cd(25, 0)) << "in place";
  std::vector<cf> fv{{3, 4}};
  Math::Power(fv, fv);
  EXPECT_EQ(fv[0], cf(25, 0));

  const double re[1] = {3};
  const double im[1] = {4};
  double out[1];
  Math::Magnitude(re, im, out, 1);
  EXPECT_EQ(out[0], 5.0);
  const double zero[1] = {0};
  const double one[1] = {1};
  Math::Phase(zero, one, out, 1);
  EXPECT_DOUBLE_EQ(out[0], std::numbers::pi / 2);

  const cd minusOne[1] = {{-1, 0}};
  double magn[1];
  double phase[1];
  Math::CartToPolar(minusOne, magn, phase, 1);
  EXPECT_EQ(magn[0], 1.0);
  EXPECT_DOUBLE_EQ(phase[0], std::numbers::pi);
  const double two[1] = {2};
  cd cart[1];
  Math::PolarToCart(two, zero, cart, 1);
  EXPECT_EQ(cart[0], cd(2, 0));
}

TEST(ComplexExamples, RealWithNullDestination) {
  const cd src[1] = {{1, 2}};
  EXPECT_NO_THROW(Math::Real(src, static_cast<double*>(nullptr), 0));
  ExpectInvalidArgument([&] { Math::Real(src, static_cast<double*>(nullptr), 1); },
                        "The src or dstRe pointer is null");
}

// Magnitudes whose squares overflow or underflow a double still come out right.
TEST(ComplexExamples, MagnitudeOutsideTheRangeOfSquares) {
  const std::vector<cd> src{{3e200, 4e200}, {3e-200, -4e-200}, {0, 0}, {1, 0}, {-0.0, 5e-320}};
  std::vector<double> out;
  Math::Magnitude(src, out);
  EXPECT_DOUBLE_EQ(out[0], 5e200);
  EXPECT_DOUBLE_EQ(out[1], 5e-200);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 1.0);
  EXPECT_EQ(out[4], 5e-320);
  std::vector<double> magn;
  std::vector<double> phase;
  Math::CartToPolar(src, magn, phase);
  EXPECT_EQ(magn, out);
  const std::vector<cf> big{{3e30f, 4e30f}, {3e-30f, 4e-30f}};
  std::vector<float> fout;
  Math::Magnitude(big, fout);
  EXPECT_FLOAT_EQ(fout[0], 5e30f);
  EXPECT_FLOAT_EQ(fout[1], 5e-30f);
}

// ---- against a long-double model
// ----------------------------------------------------------------------

template <class T>
std::vector<std::complex<T>> RandomComplex(std::size_t n, std::mt19937& rng) {
  std::uniform_real_distribution<T> value(-1000, 1000);
  std::vector<std::complex<T>> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = i % 7 == 3 ? std::complex<T>(0, value(rng)) : std::complex<T>(value(rng), value(rng));
  return v;
}

// |got - want| within ulps units in the last place of T at want's magnitude (at least of floor).
template <class T>
::testing::AssertionResult Near(T got, long double want, long double ulps, long double floor = 0) {
  const long double scale = std::max(std::fabs(want), floor);
  const long double tolerance = ulps * std::numeric_limits<T>::epsilon() * scale;
  if (std::fabs(static_cast<long double>(got) - want) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << got << " is not within " << tolerance << " of " << static_cast<double>(want);
}

template <class T>
void CheckPartsAgainstModel() {
  std::mt19937 rng(7);
  using C = std::complex<T>;
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<C> values = RandomComplex<T>(n, rng);
    const Buffer<C> src = Filled(values, offset);
    Buffer<C> conj(n, offset);
    Buffer<C> flip(n, offset);
    Buffer<T> re(n, offset);
    Buffer<T> im(n, offset);
    Buffer<T> re2(n, offset);
    Buffer<T> im2(n, offset);
    const auto len = static_cast<unsigned>(n);
    Math::Conj(src.data(), conj.data(), len);
    Math::ConjFlip(src.data(), flip.data(), len);
    Math::Real(src.data(), re.data(), len);
    Math::Imag(src.data(), im.data(), len);
    Math::CplxToReal(src.data(), re2.data(), im2.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(conj[i], std::conj(values[i])) << i;
      ASSERT_EQ(flip[i], std::conj(values[n - 1 - i])) << i;
      ASSERT_EQ(re[i], values[i].real());
      ASSERT_EQ(im[i], values[i].imag());
      ASSERT_EQ(re2[i], values[i].real());
      ASSERT_EQ(im2[i], values[i].imag());
    }
    Buffer<C> joined(n, offset);
    Math::RealToCplx(re.data(), im.data(), joined.data(), len);
    Buffer<C> realOnly(n, offset, C(9, 9));
    Math::RealToCplx(re.data(), realOnly.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(joined[i], values[i]);
      ASSERT_EQ(realOnly[i], C(values[i].real(), 0));
    }
    // In place: the same results.
    Buffer<C> work = Filled(values, offset);
    Math::Conj(work.data(), len);
    Buffer<C> work2 = Filled(values, offset);
    Math::ConjFlip(work2.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(work[i], conj[i]);
      ASSERT_EQ(work2[i], flip[i]);
    }
    for (const auto* b : {&conj, &flip, &joined, &realOnly, &work, &work2})
      EXPECT_TRUE(b->GuardsIntact());
    for (const auto* b : {&re, &im, &re2, &im2}) EXPECT_TRUE(b->GuardsIntact());
  });
}

TEST(ComplexModel, PartsFloat) {
  CheckPartsAgainstModel<float>();
}
TEST(ComplexModel, PartsDouble) {
  CheckPartsAgainstModel<double>();
}

template <class T>
void CheckMeasuresAgainstModel() {
  std::mt19937 rng(11);
  using C = std::complex<T>;
  constexpr long double kPi = 3.141592653589793238462643383279502884L;
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<C> values = RandomComplex<T>(n, rng);
    const Buffer<C> src = Filled(values, offset);
    Buffer<T> re(n, offset);
    Buffer<T> im(n, offset);
    const auto len = static_cast<unsigned>(n);
    Math::CplxToReal(src.data(), re.data(), im.data(), len);
    Buffer<T> magn(n, offset);
    Buffer<T> magn2(n, offset);
    Buffer<T> phase(n, offset);
    Buffer<T> phase2(n, offset);
    Buffer<T> power(n, offset);
    Buffer<T> power2(n, offset);
    Buffer<C> powerC(n, offset);
    Math::Magnitude(src.data(), magn.data(), len);
    Math::Magnitude(re.data(), im.data(), magn2.data(), len);
    Math::Phase(src.data(), phase.data(), len);
    Math::Phase(re.data(), im.data(), phase2.data(), len);
    Math::Power(src.data(), power.data(), len);
    Math::Power(re.data(), im.data(), power2.data(), len);
    Math::Power(src.data(), powerC.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      const long double r = values[i].real();
      const long double m = values[i].imag();
      const long double wantPower = r * r + m * m;
      const long double wantMagn = std::sqrt(wantPower);
      const long double wantPhase = std::atan2(m, r);
      ASSERT_TRUE(Near(magn[i], wantMagn, 1)) << i;
      ASSERT_EQ(magn2[i], magn[i]) << i;
      ASSERT_TRUE(Near(phase[i], wantPhase, 2, kPi)) << i;
      ASSERT_EQ(phase2[i], phase[i]) << i;
      ASSERT_TRUE(Near(power[i], wantPower, 2)) << i;
      ASSERT_EQ(power2[i], power[i]) << i;
      ASSERT_EQ(powerC[i], C(power[i], 0)) << i;
    }
    // A destination that is a source.
    Math::Magnitude(re.data(), im.data(), re.data(), len);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(re[i], magn[i]);
    Buffer<C> inPlace = Filled(values, offset);
    Math::Power(inPlace.data(), inPlace.data(), len);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(inPlace[i], powerC[i]);
    for (const auto* b : {&magn, &magn2, &phase, &phase2, &power, &power2, &re})
      EXPECT_TRUE(b->GuardsIntact());
    EXPECT_TRUE(powerC.GuardsIntact());
  });
}

TEST(ComplexModel, MeasuresFloat) {
  CheckMeasuresAgainstModel<float>();
}
TEST(ComplexModel, MeasuresDouble) {
  CheckMeasuresAgainstModel<double>();
}

TEST(ComplexModel, PolarForm) {
  std::mt19937 rng(13);
  constexpr long double kPi = 3.141592653589793238462643383279502884L;
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<cd> values = RandomComplex<double>(n, rng);
    const Buffer<cd> src = Filled(values, offset);
    const auto len = static_cast<unsigned>(n);
    Buffer<double> re(n, offset);
    Buffer<double> im(n, offset);
    Math::CplxToReal(src.data(), re.data(), im.data(), len);
    Buffer<double> magn(n, offset);
    Buffer<double> phase(n, offset);
    Math::CartToPolar(src.data(), magn.data(), phase.data(), len);
    Buffer<double> magn2(n, offset);
    Buffer<double> phase2(n, offset);
    Math::CartToPolar(re.data(), im.data(), magn2.data(), phase2.data(), len);
    Buffer<cd> back(n, offset);
    Math::PolarToCart(magn.data(), phase.data(), back.data(), len);
    Buffer<double> backRe(n, offset);
    Buffer<double> backIm(n, offset);
    Math::PolarToCart(magn.data(), phase.data(), backRe.data(), backIm.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      const long double r = values[i].real();
      const long double m = values[i].imag();
      const long double wantMagn = std::sqrt(r * r + m * m);
      ASSERT_TRUE(Near(magn[i], wantMagn, 1)) << i;
      ASSERT_TRUE(Near(phase[i], std::atan2(m, r), 2, kPi)) << i;
      ASSERT_EQ(magn2[i], magn[i]);
      ASSERT_EQ(phase2[i], phase[i]);
      const long double p = phase[i];
      ASSERT_TRUE(Near(back[i].real(), magn[i] * std::cos(p), 4, wantMagn)) << i;
      ASSERT_TRUE(Near(back[i].imag(), magn[i] * std::sin(p), 4, wantMagn)) << i;
      ASSERT_EQ(backRe[i], back[i].real());
      ASSERT_EQ(backIm[i], back[i].imag());
    }
    // Destinations that are the sources.
    Math::CartToPolar(re.data(), im.data(), re.data(), im.data(), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(re[i], magn[i]);
      ASSERT_EQ(im[i], phase[i]);
    }
    for (const auto* b : {&re, &im, &magn, &phase, &magn2, &phase2, &backRe, &backIm})
      EXPECT_TRUE(b->GuardsIntact());
    EXPECT_TRUE(back.GuardsIntact());
  });
}

}  // namespace
