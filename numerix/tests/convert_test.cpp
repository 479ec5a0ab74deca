// Math::Convert: the argument contract of every overload, and every pointer form against a
// long-double model over many lengths, misaligned starts and the special values.

#include "half_model.h"
#include "test_support.h"

#include <quarn/math/convert.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace Math = Quarn::Math;
using half_float::half;
using NumerixTest::Buffer;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;

namespace {

template <class S, class D>
using PointerForm = void (*)(const S*, D*, unsigned int);
template <class S, class D>
using VectorForm = void (*)(const std::vector<S>&, std::vector<D>&);

// ---- contract ----------------------------------------------------------------------------------

template <class S, class D>
void CheckPointerContract(PointerForm<S, D> convert) {
  SCOPED_TRACE(testing::Message() << typeid(S).name() << " -> " << typeid(D).name());
  EXPECT_NO_THROW(convert(nullptr, nullptr, 0));
  S src[3] = {};
  D dst[3] = {};
  ExpectInvalidArgument([&] { convert(nullptr, dst, 3); }, kSrcDstNull);
  ExpectInvalidArgument([&] { convert(src, nullptr, 3); }, kSrcDstNull);
  ExpectInvalidArgument([&] { convert(nullptr, nullptr, 1); }, kSrcDstNull);
  EXPECT_NO_THROW(convert(src, dst, 3));
}

template <class S, class D>
void CheckVectorContract(VectorForm<S, D> convert) {
  SCOPED_TRACE(testing::Message() << typeid(S).name() << " -> " << typeid(D).name());
  std::vector<D> dst(2);
  convert(std::vector<S>(), dst);
  EXPECT_TRUE(dst.empty());
  convert(std::vector<S>(5), dst);
  EXPECT_EQ(dst.size(), 5u);
}

TEST(ConvertContract, EveryVectorForm) {
  CheckVectorContract<float, double>(&Math::Convert);
  CheckVectorContract<double, double>(&Math::Convert);
  CheckVectorContract<double, float>(&Math::Convert);
  CheckVectorContract<double, std::complex<double>>(&Math::Convert);
  CheckVectorContract<double, half>(&Math::Convert);
  CheckVectorContract<std::complex<half>, std::complex<float>>(&Math::Convert);
  CheckVectorContract<std::complex<half>, std::complex<double>>(&Math::Convert);
  CheckVectorContract<half, float>(&Math::Convert);
  CheckVectorContract<half, double>(&Math::Convert);
}

// ---- the model: contract and results of every pointer form
// ---------------------------------------------------------------------------------

template <class T>
struct IsComplex : std::false_type {};
template <class T>
struct IsComplex<std::complex<T>> : std::true_type {};

long double Value(long double v) {
  return v;
}
long double Value(half v) {
  return NumerixTest::ModelValue(v.Bits());
}

int ModelToInt(long double x) {
  if (std::isnan(x)) return 0;
  const long double t = std::trunc(x);
  if (t >= 2147483647.0L) return std::numeric_limits<int>::max();
  if (t <= -2147483648.0L) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

// The expected destination element for one source value (given exactly as long double), by the
// rounding each destination type documents.
template <class D>
D Model(long double x) {
  if constexpr (std::is_same_v<D, int>) {
    return ModelToInt(x);
  } else if constexpr (std::is_same_v<D, short>) {
    return static_cast<short>(std::clamp(x, -32768.0L, 32767.0L));
  } else if constexpr (std::is_same_v<D, half>) {
    return half::FromBits(NumerixTest::ModelNarrow(static_cast<float>(x)));
  } else {
    return static_cast<D>(x);  // long double to float or double: one rounding to nearest
  }
}

template <class T>
bool Same(const T& a, const T& b) {
  if constexpr (IsComplex<T>::value) {
    return Same(a.real(), b.real()) && Same(a.imag(), b.imag());
  } else if constexpr (std::is_same_v<T, half>) {
    return a.Bits() == b.Bits();
  } else if constexpr (std::is_floating_point_v<T>) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  } else {
    return a == b;
  }
}

// Source values: the type's special and edge values first, then random ones.
template <class S>
std::vector<S> Sources(std::size_t n, std::mt19937& rng) {
  std::vector<S> v(n);
  if constexpr (std::is_integral_v<S>) {
    const std::vector<S> edges = {std::numeric_limits<S>::min(), std::numeric_limits<S>::max(),
                                  S(0), S(1), static_cast<S>(-1)};
    std::uniform_int_distribution<long long> any(std::numeric_limits<S>::min(),
                                                 std::numeric_limits<S>::max());
    for (std::size_t i = 0; i < n; ++i)
      v[i] = i < edges.size() ? edges[i] : static_cast<S>(any(rng));
  } else if constexpr (std::is_same_v<S, half>) {
    // Largest finite, infinities, NaNs, signed zero, subnormals, 7.0, -7.0, 7.5, 65504.
    const std::vector<std::uint16_t> edges = {0x7BFF, 0x7C00, 0xFC00, 0x7E01, 0x7C01,
                                              0x8000, 0x0001, 0x03FF, 0x0400, 0x4700,
                                              0xC700, 0x4780, 0xFBFF};
    std::uniform_int_distribution<int> bits(0, 0xFFFF);
    for (std::size_t i = 0; i < n; ++i)
      v[i] = half::FromBits(i < edges.size() ? edges[i] : static_cast<std::uint16_t>(bits(rng)));
  } else {
    const S inf = std::numeric_limits<S>::infinity();
    const std::vector<S> edges = {S(1.9),
                                  S(-1.9),
                                  S(2.5),
                                  -S(0.0),
                                  inf,
                                  -inf,
                                  std::numeric_limits<S>::quiet_NaN(),
                                  S(2147483647.5),
                                  S(2147483648.0),
                                  S(-2147483648.9),
                                  S(-2147483649.0),
                                  S(65535.99),
                                  S(65536.0),
                                  S(1.0009),
                                  S(6.0e-8),
                                  S(3.4e38),
                                  S(1e-40),
                                  std::numeric_limits<S>::denorm_min(),
                                  std::numeric_limits<S>::max(),
                                  S(16777217.0),
                                  S(-7.9)};
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 40);
    using Bits = std::conditional_t<sizeof(S) == 4, std::uint32_t, std::uint64_t>;
    std::uniform_int_distribution<Bits> anyBits;
    for (std::size_t i = 0; i < n; ++i) {
      if (i < edges.size()) {
        v[i] = edges[i];
        continue;
      }
      switch (kind(rng)) {
        case 0:
          v[i] = std::bit_cast<S>(anyBits(rng));
          break;
        case 1:
          v[i] = static_cast<S>(std::ldexp(unit(rng), exponent(rng)));
          break;
        case 2:
          v[i] = static_cast<S>(std::round(unit(rng) * 70000.0));
          break;
        default:
          v[i] = static_cast<S>(unit(rng) * 4.0);
          break;
      }
    }
  }
  return v;
}

template <class S>
std::vector<std::complex<S>> ComplexSources(std::size_t n, std::mt19937& rng) {
  return NumerixTest::Paired(Sources<S>(2 * n, rng));
}

template <class S>
std::vector<S> AnySources(std::size_t n, std::mt19937& rng) {
  if constexpr (IsComplex<S>::value)
    return ComplexSources<typename S::value_type>(n, rng);
  else
    return Sources<S>(n, rng);
}

template <class D, class S>
D Expected(const S& s) {
  if constexpr (std::is_same_v<S, D>) {
    return s;  // a copy of the bits
  } else if constexpr (IsComplex<D>::value && IsComplex<S>::value) {
    using DP = typename D::value_type;
    return D(Model<DP>(Value(s.real())), Model<DP>(Value(s.imag())));
  } else if constexpr (IsComplex<D>::value) {
    using DP = typename D::value_type;
    return D(Model<DP>(Value(s)), DP());
  } else if constexpr (std::is_same_v<S, half>) {
    return Model<D>(Value(s));
  } else {
    return Model<D>(static_cast<long double>(s));
  }
}

template <class S, class D>
void CheckAgainstModel(PointerForm<S, D> convert) {
  CheckPointerContract(convert);
  SCOPED_TRACE(testing::Message() << typeid(S).name() << " -> " << typeid(D).name());
  std::mt19937 rng(12345);
  const D marker = Expected<D>(S());
  for (const std::size_t n : NumerixTest::TestSizes()) {
    for (const std::size_t offset : {0u, 1u, 3u}) {
      const std::vector<S> values = AnySources<S>(n, rng);
      Buffer<S> src(n, offset);
      std::copy(values.begin(), values.end(), src.data());
      Buffer<D> dst(n, (offset + 1) % 4, marker);
      convert(src.data(), dst.data(), static_cast<unsigned int>(n));
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(Same(dst[i], Expected<D>(src[i])))
            << "n " << n << " offset " << offset << " at " << i;
      ASSERT_TRUE(dst.GuardsIntact()) << "n " << n << " offset " << offset;
    }
  }
}

TEST(Convert, EveryPointerFormAgainstModel) {
  using cf = std::complex<float>;
  using cd = std::complex<double>;
  using ch = std::complex<half>;
  CheckAgainstModel<signed char, short>(&Math::Convert);
  CheckAgainstModel<signed char, float>(&Math::Convert);
  CheckAgainstModel<signed char, double>(&Math::Convert);
  CheckAgainstModel<unsigned char, float>(&Math::Convert);
  CheckAgainstModel<unsigned char, double>(&Math::Convert);
  CheckAgainstModel<short, int>(&Math::Convert);
  CheckAgainstModel<short, float>(&Math::Convert);
  CheckAgainstModel<short, double>(&Math::Convert);
  CheckAgainstModel<unsigned short, float>(&Math::Convert);
  CheckAgainstModel<int, short>(&Math::Convert);
  CheckAgainstModel<int, float>(&Math::Convert);
  CheckAgainstModel<int, double>(&Math::Convert);
  CheckAgainstModel<float, int>(&Math::Convert);
  CheckAgainstModel<float, float>(&Math::Convert);
  CheckAgainstModel<float, double>(&Math::Convert);
  CheckAgainstModel<float, half>(&Math::Convert);
  CheckAgainstModel<double, int>(&Math::Convert);
  CheckAgainstModel<double, float>(&Math::Convert);
  CheckAgainstModel<double, double>(&Math::Convert);
  CheckAgainstModel<double, cd>(&Math::Convert);
  CheckAgainstModel<double, half>(&Math::Convert);
  CheckAgainstModel<cf, cd>(&Math::Convert);
  CheckAgainstModel<cd, cf>(&Math::Convert);
  CheckAgainstModel<cd, ch>(&Math::Convert);
  CheckAgainstModel<ch, cf>(&Math::Convert);
  CheckAgainstModel<ch, cd>(&Math::Convert);
  CheckAgainstModel<half, int>(&Math::Convert);
  CheckAgainstModel<half, float>(&Math::Convert);
  CheckAgainstModel<half, double>(&Math::Convert);
  CheckAgainstModel<half, half>(&Math::Convert);
}

// The vector forms give what their pointer forms give.
template <class S, class D>
void CheckVectorMatchesPointer(VectorForm<S, D> vectorForm, PointerForm<S, D> pointerForm) {
  std::mt19937 rng(7);
  for (const std::size_t n : {1u, 17u, 6145u}) {
    const std::vector<S> src = AnySources<S>(n, rng);
    std::vector<D> byVector(3), byPointer(n);
    vectorForm(src, byVector);
    pointerForm(src.data(), byPointer.data(), static_cast<unsigned int>(n));
    ASSERT_EQ(byVector.size(), n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(Same(byVector[i], byPointer[i])) << i;
  }
}

TEST(ConvertModel, VectorFormsMatchPointerForms) {
  CheckVectorMatchesPointer<float, double>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<double, double>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<double, float>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<double, std::complex<double>>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<double, half>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<std::complex<half>, std::complex<float>>(&Math::Convert,
                                                                     &Math::Convert);
  CheckVectorMatchesPointer<std::complex<half>, std::complex<double>>(&Math::Convert,
                                                                      &Math::Convert);
  CheckVectorMatchesPointer<half, float>(&Math::Convert, &Math::Convert);
  CheckVectorMatchesPointer<half, double>(&Math::Convert, &Math::Convert);
}

// ---- documented results
// ---------------------------------------------------------------------------

TEST(Convert, RoundingExamples) {
  const float f[] = {1.9f, -1.9f, 2.5f};
  int i[3] = {};
  Math::Convert(f, i, 3);
  EXPECT_EQ(std::vector<int>(i, i + 3), (std::vector<int>{1, -1, 2}));

  // Exact, not halved.
  const short s[] = {6, -3};
  double d[2] = {};
  Math::Convert(s, d, 2);
  EXPECT_EQ(d[0], 6.0);
  EXPECT_EQ(d[1], -3.0);

  // Truncated, not halved.
  const half h[] = {half(7.0f), half(-7.0f), half(7.9f)};
  int hi[3] = {};
  Math::Convert(h, hi, 3);
  EXPECT_EQ(std::vector<int>(hi, hi + 3), (std::vector<int>{7, -7, 7}));

  const double d1 = 1.0009;
  const float f1 = 1.0009f;
  half h1[2];
  Math::Convert(&d1, &h1[0], 1);
  Math::Convert(&f1, &h1[1], 1);
  EXPECT_EQ(static_cast<float>(h1[0]), 1.0f);
  EXPECT_EQ(static_cast<float>(h1[1]), 1.0f);

  const int big[] = {100000, -100000};
  short saturated[2] = {};
  Math::Convert(big, saturated, 2);
  EXPECT_EQ(saturated[0], 32767);
  EXPECT_EQ(saturated[1], -32768);

  const double huge[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
  int clamped[3] = {};
  Math::Convert(huge, clamped, 3);
  EXPECT_EQ(clamped[0], std::numeric_limits<int>::max());
  EXPECT_EQ(clamped[1], std::numeric_limits<int>::min());
  EXPECT_EQ(clamped[2], 0);
}

TEST(Convert, ComplexAndSameTypeForms) {
  const std::complex<float> cf[] = {{1.0f, 2.0f}};
  std::complex<double> cd[1];
  Math::Convert(cf, cd, 1);
  EXPECT_EQ(cd[0], std::complex<double>(1.0, 2.0));

  double same[] = {1.5, -2.5, 3.25};
  Math::Convert(same, same, 3);
  EXPECT_EQ(std::vector<double>(same, same + 3), (std::vector<double>{1.5, -2.5, 3.25}));

  std::vector<std::complex<double>> complexDst(7, {9.0, 9.0});
  Math::Convert(std::vector<double>{1.0, 2.0}, complexDst);
  EXPECT_EQ(complexDst, (std::vector<std::complex<double>>{{1.0, 0.0}, {2.0, 0.0}}));

  // Repeated calls of different lengths stay right (no state between calls).
  std::vector<double> longSrc(1000, 0.5), shortSrc(10, 65535.0);
  std::vector<half> out;
  Math::Convert(longSrc, out);
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_EQ(static_cast<float>(out[999]), 0.5f);
  Math::Convert(shortSrc, out);
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(static_cast<float>(out[9]), 65504.0f);
}

}  // namespace
