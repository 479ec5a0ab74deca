// Reductions and statistics: the argument contract of every overload, the documented examples,
// and every pointer form against a long-double model over many lengths and misaligned starts.

#include "model_layouts.h"
#include "pointer_contract.h"
#include "test_support.h"

#include <quarn/math/exception.h>
#include <quarn/math/statistics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

namespace Math = Quarn::Math;
using half_float::half;
using Math::DetectionType;
using NumerixTest::Buffer;
using NumerixTest::CheckPointerContract;
using NumerixTest::ExpectInvalidArgument;
using NumerixTest::Filled;
using NumerixTest::ForEachLayout;
using namespace NumerixTest::Text;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

// The largest finite double, used as the replacement value in the threshold example so that
// replaced entries stand out from kept ones.
constexpr double kMaxDouble = 1.7976931348623157e308;

// A reduction's pointer form as a call that drops its result (the contract looks at throws only).
#define REDUCTION(function, T) \
  [](const T* p, unsigned n) { static_cast<void>(Math::function(p, n)); }
// Same shape as REDUCTION, but for forms that also write an index. The index is a local of the
// lambda, so the lambda still takes only (const T*, unsigned).
#define INDEX_REDUCTION(function, T)                \
  [](const T* p, unsigned n) {                      \
    int index = 0;                                  \
    static_cast<void>(Math::function(p, n, index)); \
  }
// The two-source form, passed to CheckPointerContract with kSrc1Src2Null so that a null in either
// operand is expected to be refused.
#define DOT(A, B) \
  [](const A* a, const B* b, unsigned n) { static_cast<void>(Math::DotProd(a, b, n)); }

// Takes a forwarding reference so that capturing lambdas work. It expects Math::Ipp::Exception,
// the error the kernels raise, whereas ExpectInvalidArgument covers the argument checks done
// before any kernel runs.
template <class T>
void ExpectIppException(T&& call) {
  EXPECT_THROW(call(), Math::Ipp::Exception);
}

// ---- contract
// ---------------------------------------------------------------------------------------

TEST(StatisticsContract, EveryReductionPointerForm) {
  // Three-element arrays give each pointer form a valid, non-null source to set against the null
  // case. Only throws are looked at, so the values hardly matter.
  const short s[3] = {1, 2, 3};
  const int i[3] = {1, 2, 3};
  const float f[3] = {1, 2, 3};
  const double d[3] = {1, 2, 3};
  const half h[3] = {half(1.0f), half(2.0f), half(3.0f)};
  // The complex sources are value-initialised to zeros; the contract never inspects results, so
  // zeros serve as well as any values.
  const cf c[3] = {};
  const cd z[3] = {};

  // kSrcNull is the message expected whenever the single source pointer is null. The same check is
  // repeated for every element type that the overload set offers.
  CheckPointerContract(kSrcNull, REDUCTION(Sum, int), i);
  CheckPointerContract(kSrcNull, REDUCTION(Sum, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(Sum, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(Sum, cf), c);
  CheckPointerContract(kSrcNull, REDUCTION(Sum, cd), z);
  CheckPointerContract(kSrcNull, REDUCTION(Mean, int), i);
  CheckPointerContract(kSrcNull, REDUCTION(Mean, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(Mean, cd), z);
  CheckPointerContract(kSrcNull, REDUCTION(StdDev, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(StdDev, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(Max, short), s);
  CheckPointerContract(kSrcNull, REDUCTION(Max, int), i);
  CheckPointerContract(kSrcNull, REDUCTION(Max, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(Max, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(Max, half), h);
  CheckPointerContract(kSrcNull, REDUCTION(Min, short), s);
  CheckPointerContract(kSrcNull, REDUCTION(Min, int), i);
  CheckPointerContract(kSrcNull, REDUCTION(Min, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(Min, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(Min, half), h);
  CheckPointerContract(kSrcNull, REDUCTION(Norm, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(RMS, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(RMS, double), d);
  CheckPointerContract(kSrcNull, REDUCTION(MinMax, float), f);
  CheckPointerContract(kSrcNull, REDUCTION(MinMax, double), d);
  // The index forms go through INDEX_REDUCTION because they need an int out-parameter besides the
  // source and length.
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MaxIndex, short), s);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MaxIndex, int), i);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MaxIndex, float), f);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MaxIndex, double), d);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MinIndex, short), s);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MinIndex, int), i);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MinIndex, float), f);
  CheckPointerContract(kSrcNull, INDEX_REDUCTION(MinIndex, double), d);
  // MinMaxIndex writes a pair of indices, which neither macro provides, so its lambda is written
  // out by hand for float and for double.
  CheckPointerContract(
      kSrcNull,
      [](const float* p, unsigned n) {
        std::pair<int, int> at;
        static_cast<void>(Math::MinMaxIndex(p, n, at));
      },
      f);
  CheckPointerContract(
      kSrcNull,
      [](const double* p, unsigned n) {
        std::pair<int, int> at;
        static_cast<void>(Math::MinMaxIndex(p, n, at));
      },
      d);
  // Overall takes a detection type as well. Peak is fixed here because only the refusal of a null
  // source is under test.
  CheckPointerContract(
      kSrcNull,
      [](const double* p, unsigned n) {
        static_cast<void>(Math::Overall(p, n, DetectionType::Peak));
      },
      d);

  // The dot products are checked for both operand orders of mixed real and complex types, since
  // each order is a separate overload.
  CheckPointerContract(kSrc1Src2Null, DOT(float, float), f, f);
  CheckPointerContract(kSrc1Src2Null, DOT(double, double), d, d);
  CheckPointerContract(kSrc1Src2Null, DOT(cf, cf), c, c);
  CheckPointerContract(kSrc1Src2Null, DOT(cd, cd), z, z);
  CheckPointerContract(kSrc1Src2Null, DOT(float, cf), f, c);
  CheckPointerContract(kSrc1Src2Null, DOT(cf, float), c, f);
  CheckPointerContract(kSrc1Src2Null, DOT(double, cd), d, z);
  CheckPointerContract(kSrc1Src2Null, DOT(cd, double), z, d);
}

// Length 0 gives the zero of the result type, also for a null pointer.
TEST(StatisticsContract, LengthZeroGivesZero) {
  EXPECT_EQ(Math::Sum(static_cast<const int*>(nullptr), 0), 0);
  EXPECT_EQ(Math::Sum(static_cast<const cf*>(nullptr), 0), cf());
  EXPECT_EQ(Math::Mean(static_cast<const cd*>(nullptr), 0), cd());
  EXPECT_EQ(Math::Max(static_cast<const short*>(nullptr), 0), 0);
  // The half overloads are compared against a float literal, here and in the later half tests.
  EXPECT_EQ(Math::Min(static_cast<const half*>(nullptr), 0), 0.0f);
  EXPECT_EQ(Math::MinMax(static_cast<const double*>(nullptr), 0), std::make_pair(0.0, 0.0));
  EXPECT_EQ(Math::DotProd(static_cast<const cd*>(nullptr), static_cast<const double*>(nullptr), 0),
            cd());
  // The double Overall treats a null source with length 0 as zero.
  // SumLnAndOverallCheckTheirSourceFirst shows that the float and half forms refuse the same call.
  EXPECT_EQ(Math::Overall(static_cast<const double*>(nullptr), 0, DetectionType::Rms), 0.0);

  // The pointer forms with len 0 leave the indices as they were.
  int index = 42;
  // Pointer forms with length 0 return before touching the index. The vector forms with an empty
  // vector instead set it to -1, as VectorReductionsOfEmptyVectors shows.
  EXPECT_EQ(Math::MaxIndex(static_cast<const double*>(nullptr), 0, index), 0.0);
  EXPECT_EQ(index, 42);
  std::pair<int, int> indices{4, 2};
  EXPECT_EQ(Math::MinMaxIndex(static_cast<const float*>(nullptr), 0, indices),
            std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(indices, std::make_pair(4, 2));
}

// Where the order of the checks departs from the rule.
TEST(StatisticsContract, SumLnAndOverallCheckTheirSourceFirst) {
  const double d[2] = {1, 2};
  // SumLn checks the pointer before the length: a null source is refused even with length 0.
  ExpectInvalidArgument([] { static_cast<void>(Math::SumLn(nullptr, 0)); }, kSrcNull);
  // A valid pointer with length 0 is not short-circuited. It reaches the kernel, which fails with
  // the Ipp exception rather than returning 0.
  ExpectIppException([&] { static_cast<void>(Math::SumLn(d, 0)); });
  // The vector form of an empty input returns 0, unlike the pointer form with a valid pointer and
  // length 0.
  EXPECT_EQ(Math::SumLn(std::vector<double>()), 0.0);

  // For float and half, Overall refuses a null source even when the length is 0, while the double
  // form at 171 returns 0 for that call.
  ExpectInvalidArgument(
      [] {
        static_cast<void>(Math::Overall(static_cast<const float*>(nullptr), 0, DetectionType::Rms));
      },
      kSrcNull);
  ExpectInvalidArgument(
      [] {
        static_cast<void>(Math::Overall(static_cast<const half*>(nullptr), 0, DetectionType::Rms));
      },
      kSrcNull);
  EXPECT_EQ(Math::Overall(static_cast<const double*>(nullptr), 0, DetectionType::Rms), 0.0);
  // The double form still refuses null once the length is nonzero.
  ExpectInvalidArgument(
      [] {
        static_cast<void>(
            Math::Overall(static_cast<const double*>(nullptr), 2, DetectionType::Rms));
      },
      kSrcNull);
  // Empty vectors give 0 for every element type, so the vector forms do not pass the null data()
  // of an empty vector on to the float and half pointer checks.
  EXPECT_EQ(Math::Overall(std::vector<float>(), DetectionType::Peak), 0.0f);
  EXPECT_EQ(Math::Overall(std::vector<half>(), DetectionType::Peak), 0.0f);
}

// A detection type outside the three is refused instead of reading past the scale table.
TEST(StatisticsContract, UnknownDetectionTypeIsRefused) {
  // 3 is one past the enumerators that the model tests use (0 to 2) and -1 is below them. Both
  // must be caught before they are used as a table index.
  const auto bad = static_cast<DetectionType>(3);
  const auto negative = static_cast<DetectionType>(-1);
  const float f[2] = {3, 4};
  const double d[2] = {3, 4};
  const half h[2] = {half(3.0f), half(4.0f)};
  constexpr char kInvalid[] = "The detection type is invalid";
  ExpectInvalidArgument([&] { static_cast<void>(Math::Overall(f, 2, bad)); }, kInvalid);
  ExpectInvalidArgument([&] { static_cast<void>(Math::Overall(d, 2, negative)); }, kInvalid);
  ExpectInvalidArgument([&] { static_cast<void>(Math::Overall(h, 2, bad)); }, kInvalid);
  ExpectInvalidArgument([&] { static_cast<void>(Math::Overall(std::vector<double>{1}, bad)); },
                        kInvalid);
  // DetectionScale validates each of its two arguments: the first alone, the second alone and both
  // bad are all refused with the same message.
  ExpectInvalidArgument([&] { static_cast<void>(Math::DetectionScale(bad, DetectionType::Rms)); },
                        kInvalid);
  ExpectInvalidArgument(
      [&] { static_cast<void>(Math::DetectionScale(DetectionType::Rms, negative)); }, kInvalid);
  ExpectInvalidArgument([&] { static_cast<void>(Math::DetectionScale(bad, bad)); }, kInvalid);
}

// A failure after the index was reset leaves -1 (a length beyond the int range of the index is
// refused before anything is read).
TEST(StatisticsContract, IndexIsMinusOneWhenTheKernelFails) {
  // A one-element array is enough, because nothing is read. 0x80000000u is 2^31, one more than the
  // largest int, so no index could name such a position.
  const double d[1] = {1};
  int index = 5;
  ExpectIppException([&] { static_cast<void>(Math::MaxIndex(d, 0x80000000u, index)); });
  // The index was already reset to -1 before the length was refused, so a failed call never leaves
  // the caller's old value behind.
  EXPECT_EQ(index, -1);
  std::pair<int, int> indices{5, 5};
  ExpectIppException([&] { static_cast<void>(Math::MinMaxIndex(d, 0x80000000u, indices)); });
  EXPECT_EQ(indices, std::make_pair(-1, -1));
}

TEST(StatisticsContract, StdDevNeedsTwoValues) {
  const double d[1] = {1};
  // One value is refused by the kernel. The model at 604 divides by n - 1, which would be 0 here.
  ExpectIppException([&] { static_cast<void>(Math::StdDev(d, 1)); });
  // Yet the empty vector form returns 0 without reaching the kernel, so length 0 and length 1
  // behave differently.
  EXPECT_EQ(Math::StdDev(std::vector<float>()), 0.0f);
}

TEST(StatisticsContract, VectorReductionsOfEmptyVectors) {
  EXPECT_EQ(Math::Sum(std::vector<double>()), 0.0);
  EXPECT_EQ(Math::Sum(std::vector<cd>()), cd());
  EXPECT_EQ(Math::Mean(std::vector<int>()), 0);
  EXPECT_EQ(Math::Max(std::vector<half>()), 0.0f);
  EXPECT_EQ(Math::Min(std::vector<short>()), 0);
  EXPECT_EQ(Math::Norm(std::vector<double>()), 0.0);
  EXPECT_EQ(Math::RMS(std::vector<float>()), 0.0f);
  EXPECT_EQ(Math::MinMax(std::vector<float>()), std::make_pair(0.0f, 0.0f));
  // Unlike the pointer forms at length 0, the vector forms of an empty input write -1 to every
  // index. The index is reset to 7 between calls so that each -1 is fresh.
  int index = 7;
  EXPECT_EQ(Math::MaxIndex(std::vector<double>(), index), 0.0);
  EXPECT_EQ(index, -1);
  index = 7;
  EXPECT_EQ(Math::MinIndex(std::vector<short>(), index), 0);
  EXPECT_EQ(index, -1);
  std::pair<int, int> indices{7, 7};
  EXPECT_EQ(Math::MinMaxIndex(std::vector<double>(), indices), std::make_pair(0.0, 0.0));
  EXPECT_EQ(indices, std::make_pair(-1, -1));
}

TEST(StatisticsContract, DotProdVectorSizes) {
  // Sizes must match exactly. Sizes 2 and 3, an empty left side and an empty right side are all
  // refused with kNotSameSize.
  ExpectInvalidArgument(
      [] { static_cast<void>(Math::DotProd(std::vector<double>(2), std::vector<double>(3))); },
      kNotSameSize);
  ExpectInvalidArgument(
      [] { static_cast<void>(Math::DotProd(std::vector<cf>(), std::vector<float>(1))); },
      kNotSameSize);
  ExpectInvalidArgument(
      [] { static_cast<void>(Math::DotProd(std::vector<double>(1), std::vector<cd>())); },
      kNotSameSize);
  // Two empty vectors agree in size and give the zero of the result type, complex for a mixed
  // pair.
  EXPECT_EQ(Math::DotProd(std::vector<double>(), std::vector<double>()), 0.0);
  EXPECT_EQ(Math::DotProd(std::vector<cd>(), std::vector<double>()), cd());
}

// MaxEvery and MinEvery name the first null pointer; their vector forms differ on dst's size.
TEST(StatisticsContract, EveryExtreme) {
  // a and b alternate which array holds the larger value (4 vs 1, 5 vs 2, 6 vs 3), so element-wise
  // max is {4, 5, 6} and min is {1, 2, 3}.
  double a[3] = {1, 5, 3};
  double b[3] = {4, 2, 6};
  double out[3];
  using Every = void (*)(const double*, const double*, double*, unsigned);
  // The casts pick the double overloads out of the overload sets, so both functions fit one
  // function-pointer type.
  for (const Every every :
       {static_cast<Every>(&Math::MaxEvery), static_cast<Every>(&Math::MinEvery)}) {
    // Length 0 accepts all-null pointers. Past that the checks run in order src1, src2, dst, each
    // named by the first null it meets.
    EXPECT_NO_THROW(every(nullptr, nullptr, nullptr, 0));
    ExpectInvalidArgument([&] { every(nullptr, nullptr, nullptr, 3); }, "The src1 pointer is null");
    ExpectInvalidArgument([&] { every(a, nullptr, nullptr, 3); }, "The src2 pointer is null");
    ExpectInvalidArgument([&] { every(a, b, nullptr, 3); }, "The dst pointer is null");
    EXPECT_NO_THROW(every(a, b, out, 3));
  }
  // The float overload checks dst too, even though its sources are valid.
  float fa[1] = {1};
  ExpectInvalidArgument([&] { Math::MinEvery(fa, fa, static_cast<float*>(nullptr), 1); },
                        "The dst pointer is null");

  const std::vector<double> three{1, 5, 3};
  const std::vector<double> other{4, 2, 6};
  std::vector<double> dst;
  // A mismatch between the two sources is reported before dst is looked at.
  ExpectInvalidArgument([&] { Math::MaxEvery(three, std::vector<double>(2), dst); },
                        "The size of src1 and src2 is different");
  ExpectInvalidArgument([&] { Math::MinEvery(three, std::vector<double>(2), dst); },
                        "The size of src1 and src2 is different");
  // MaxEvery refuses a dst whose size differs (empty vs 3) and leaves it untouched, as 281
  // confirms.
  ExpectInvalidArgument([&] { Math::MaxEvery(three, other, dst); },
                        "The size of src1 and dst is different");
  EXPECT_TRUE(dst.empty());
  // MinEvery resizes dst to the source size instead, so the same empty dst is accepted and filled
  // with {1, 2, 3}.
  Math::MinEvery(three, other, dst);
  EXPECT_EQ(dst, (std::vector<double>{1, 2, 3}));
  std::vector<float> fdst(3);
  // MaxEvery succeeds when dst already has the source size.
  Math::MaxEvery(std::vector<float>{1, 5, 3}, std::vector<float>{4, 2, 6}, fdst);
  EXPECT_EQ(fdst, (std::vector<float>{4, 5, 6}));
  std::vector<float> none;
  // Three empty vectors, even the same object three times, pass MaxEvery's size checks.
  Math::MaxEvery(none, none, none);
  // MinEvery with empty sources shrinks a three-element dst to empty, consistent with its resizing
  // at 282.
  Math::MinEvery(std::vector<float>(), std::vector<float>(), fdst);
  EXPECT_TRUE(fdst.empty());
}

TEST(StatisticsContract, NormalizeAndThresholds) {
  float f[3] = {1, 2, 3};
  double d[3] = {1, 2, 3};
  cd z[3] = {};
  // Normalize(src, dst, len, subtrahend, divisor) and the threshold forms (src, dst, level, value,
  // len) are checked for null src and null dst via kSrcDstNull.
  CheckPointerContract(
      kSrcDstNull,
      [](const double* s, double* o, unsigned n) { Math::Normalize(s, o, n, 1.0, 2.0); }, d, d);
  CheckPointerContract(
      kSrcDstNull, [](const cd* s, cd* o, unsigned n) { Math::Normalize(s, o, n, cd(1, 1), 2.0); },
      z, z);
  CheckPointerContract(
      kSrcDstNull,
      [](const float* s, float* o, unsigned n) { Math::Threshold_GTVal(s, o, 1, 0, n); }, f, f);
  CheckPointerContract(
      kSrcDstNull,
      [](const double* s, double* o, unsigned n) { Math::Threshold_GTVal(s, o, 1, 0, n); }, d, d);
  CheckPointerContract(
      kSrcDstNull,
      [](const float* s, float* o, unsigned n) { Math::Threshold_LTVal(s, o, 1, 0, n); }, f, f);
  CheckPointerContract(
      kSrcDstNull,
      [](const double* s, double* o, unsigned n) { Math::Threshold_LTVal(s, o, 1, 0, n); }, d, d);
  // Threshold_LTValGTVal takes a lower level and its value, then an upper level and its value:
  // here values below 1 become 0 and values above 2 become 3.
  CheckPointerContract(
      kSrcDstNull,
      [](const float* s, float* o, unsigned n) { Math::Threshold_LTValGTVal(s, o, 1, 0, 2, 3, n); },
      f, f);
  CheckPointerContract(
      kSrcDstNull,
      [](const double* s, double* o, unsigned n) {
        Math::Threshold_LTValGTVal(s, o, 1, 0, 2, 3, n);
      },
      d, d);

  // The vector forms size dst to src first (also when the pointer form then throws).
  std::vector<double> dst(9, 1.0);
  // An empty source resizes a nine-element dst to zero.
  Math::Threshold_LTVal(std::vector<double>(), dst, 1.0, 2.0);
  EXPECT_TRUE(dst.empty());
  std::vector<float> fdst;
  // Level 2 and value 0: 1 is not above 2 and is kept, while 5 is replaced by 0, giving {1, 0}.
  Math::Threshold_GTVal(std::vector<float>{1, 5}, fdst, 2.0f, 0.0f);
  EXPECT_EQ(fdst, (std::vector<float>{1, 0}));
  // A lower level of 5 above an upper level of 1 makes the kernel throw. fdst has already been
  // resized to 4 by then, as 334 shows.
  ExpectIppException([&] { Math::Threshold_LTValGTVal(std::vector<float>(4), fdst, 5, 0, 1, 0); });
  EXPECT_EQ(fdst.size(), 4u);
  // A divisor of 0 is refused by the kernel, after dst has been resized from 0 to 3.
  ExpectIppException([&] { Math::Normalize(std::vector<double>(3), dst, 0.0, 0.0); });
  EXPECT_EQ(dst.size(), 3u);
  std::vector<cd> zdst(5);
  // An empty complex source empties a five-element dst.
  Math::Normalize(std::vector<cd>(), zdst, cd(), 1.0);
  EXPECT_TRUE(zdst.empty());
}

// ---- the documented examples
// --------------------------------------------------------------------------

TEST(StatisticsExamples, Extremes) {
  // 7 occurs at positions 1 and 2. The index reports 1, the first occurrence.
  int index = 9;
  EXPECT_EQ(Math::MaxIndex(std::vector<int>{3, 7, 7, 1}, index), 7);
  EXPECT_EQ(index, 1);
  // 0 occurs at positions 1 and 3, and MinIndex reports 1.
  EXPECT_EQ(Math::MinIndex(std::vector<short>{2, 0, 5, 0}, index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Math::MinMax(std::vector<double>{4, -2, 9}), std::make_pair(-2.0, 9.0));
  std::pair<int, int> indices;
  // The pair is (min, max) in that order, and so are the indices: -2 at 1 and 9 at 2.
  EXPECT_EQ(Math::MinMaxIndex(std::vector<double>{4, -2, 9}, indices), std::make_pair(-2.0, 9.0));
  EXPECT_EQ(indices, std::make_pair(1, 2));
  // An all-negative array for Max and an all-positive array for Min show that the half results are
  // the stored values (-1 and 2), not a zero.
  const std::vector<half> negative{half(-3.0f), half(-1.0f), half(-2.0f)};
  const std::vector<half> positive{half(2.0f), half(5.0f), half(3.0f)};
  EXPECT_EQ(Math::Max(negative), -1.0f);
  EXPECT_EQ(Math::Min(positive), 2.0f);
}

TEST(StatisticsExamples, RmsOverallAndScales) {
  const std::vector<double> d{3, 4};
  // sqrt((9 + 16) / 2) = sqrt(12.5) = 3.5355339059327378, compared exactly.
  EXPECT_EQ(Math::RMS(d), 3.5355339059327378);
  // Peak is RMS times sqrt(2): 3.5355... * 1.41421... = 5. PeakToPeak doubles that to 10.
  EXPECT_DOUBLE_EQ(Math::Overall(d, DetectionType::Peak), 5.0);
  EXPECT_DOUBLE_EQ(Math::Overall(d, DetectionType::PeakToPeak), 10.0);
  // Rms detection returns exactly what RMS returns.
  EXPECT_EQ(Math::Overall(d, DetectionType::Rms), Math::RMS(d));
  const std::vector<float> f{3, 4};
  EXPECT_FLOAT_EQ(Math::RMS(f), 3.5355339f);
  EXPECT_FLOAT_EQ(Math::Overall(f, DetectionType::Peak), 5.0f);
  const std::vector<half> h{half(3.0f), half(4.0f)};
  // The half form gives the same PeakToPeak result as the float form for the same values.
  EXPECT_EQ(Math::Overall(h, DetectionType::PeakToPeak),
            Math::Overall(f, DetectionType::PeakToPeak));

  // DetectionScale(from, to) equals scale(to) / scale(from), with scales Rms 1, Peak sqrt(2),
  // PeakToPeak 2*sqrt(2). For example, Rms to PeakToPeak is 2.828.../1, and PeakToPeak to Peak is
  // 1.414.../2.828... = 0.5.
  EXPECT_EQ(Math::DetectionScale(DetectionType::Peak, DetectionType::Peak), 1.0);
  EXPECT_EQ(Math::DetectionScale(DetectionType::Rms, DetectionType::PeakToPeak),
            2.8284271247461903);
  EXPECT_EQ(Math::DetectionScale(DetectionType::Peak, DetectionType::Rms),
            1.0 / 1.4142135623730951);
  EXPECT_EQ(Math::DetectionScale(DetectionType::PeakToPeak, DetectionType::Peak),
            1.4142135623730951 / 2.8284271247461903);
}

TEST(StatisticsExamples, DotProdDoesNotConjugate) {
  // (1+i)(1+i) = 2i. A conjugating dot product would give (1-i)(1+i) = 2, so the result proves no
  // conjugation.
  EXPECT_EQ(Math::DotProd(std::vector<cd>{{1, 1}}, std::vector<cd>{{1, 1}}), cd(0, 2));
  // (1+2i)*2 + (3+4i)*1 = 5+8i; the real operand scales both parts.
  EXPECT_EQ(Math::DotProd(std::vector<cf>{{1, 2}, {3, 4}}, std::vector<float>{2, 1}), cf(5, 8));
  EXPECT_EQ(Math::DotProd(std::vector<double>{2, 1}, std::vector<cd>{{1, 2}, {3, 4}}), cd(5, 8));
}

TEST(StatisticsExamples, EveryExtremeInPlace) {
  std::vector<double> a{1, 5, 3};
  std::vector<double> b{4, 2, 6};
  // dst may alias src1, src2 or both. Each case gives the same element-wise result as out of
  // place.
  Math::MaxEvery(a.data(), b.data(), a.data(), 3);
  EXPECT_EQ(a, (std::vector<double>{4, 5, 6}));
  a = {1, 5, 3};
  Math::MaxEvery(a.data(), b.data(), b.data(), 3);
  EXPECT_EQ(b, (std::vector<double>{4, 5, 6}));
  b = {4, 2, 6};
  Math::MinEvery(a.data(), b.data(), b.data(), 3);
  EXPECT_EQ(b, (std::vector<double>{1, 2, 3}));
  // Min of an array with itself in place leaves it unchanged.
  Math::MinEvery(a.data(), a.data(), a.data(), 3);
  EXPECT_EQ(a, (std::vector<double>{1, 5, 3}));
  // A NaN loses against a number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In each pair, a NaN against a number yields the number (positions 0 and 1). Only two NaNs
  // yield NaN (position 2).
  std::vector<double> c{nan, 1, nan};
  std::vector<double> e{2, nan, nan};
  std::vector<double> out(3);
  Math::MaxEvery(c, e, out);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 1.0);
  EXPECT_TRUE(std::isnan(out[2]));
}

TEST(StatisticsExamples, ThresholdsAndNormalize) {
  std::vector<double> values{0, 2e-7, -5};
  std::vector<double> out;
  // Level 1e-7: 0 and -5 lie below it and become kMaxDouble, while 2e-7 is kept.
  Math::Threshold_LTVal(values, out, 1e-7, kMaxDouble);
  EXPECT_EQ(out, (std::vector<double>{kMaxDouble, 2e-7, kMaxDouble}));
  // Passing the same vector as source and destination gives the same result as the out-of-place
  // call.
  Math::Threshold_LTVal(values, values, 1e-7, kMaxDouble);
  EXPECT_EQ(values, out) << "in place";
  // In place, a lower level of 5 above an upper level of 1 is still refused by the kernel.
  ExpectIppException([] {
    std::vector<double> v{1, 2};
    Math::Threshold_LTValGTVal(v, v, 5, 0, 1, 0);
  });
  std::vector<float> band{-2, 0.5f, 7};
  // With band [0, 1]: -2 is below 0 and becomes -1, 7 is above 1 and becomes 1, and 0.5 is kept.
  Math::Threshold_LTValGTVal(band, band, 0.0f, -1.0f, 1.0f, 1.0f);
  EXPECT_EQ(band, (std::vector<float>{-1, 0.5f, 1}));

  // (2 - 2) / 2 = 0 and (4 - 2) / 2 = 1.
  Math::Normalize(std::vector<double>{2, 4}, out, 2.0, 2.0);
  EXPECT_EQ(out, (std::vector<double>{0, 1}));
  ExpectIppException([&] { Math::Normalize(std::vector<double>{2, 4}, out, 2.0, 0.0); });
  std::vector<cd> z{{3, 5}};
  // ((3+5i) - (1+i)) / 2 = (2+4i) / 2 = 1+2i, computed in place.
  Math::Normalize(z, z, cd(1, 1), 2.0);
  EXPECT_EQ(z[0], cd(1, 2));
}

TEST(StatisticsExamples, SumsAndMeans) {
  // Integer sums saturate at the int limits instead of wrapping: INT_MAX + 1 stays at INT_MAX, and
  // INT_MIN - 1 stays at INT_MIN.
  EXPECT_EQ(Math::Sum(std::vector<int>{2147483647, 1}), 2147483647) << "saturated";
  EXPECT_EQ(Math::Sum(std::vector<int>{-2147483647 - 1, -1}), -2147483647 - 1);
  // Saturation applies only to the final result. The running total passes INT_MAX after two terms,
  // yet the exact 2147483646 comes out.
  EXPECT_EQ(Math::Sum(std::vector<int>{2147483647, 1, -2}), 2147483646) << "exact on the way";
  // The mean of two INT_MAX values is INT_MAX, so the sum behind it does not overflow.
  EXPECT_EQ(Math::Mean(std::vector<int>{2147483647, 2147483647}), 2147483647);
  // The int mean rounds to nearest with ties to even: 1.5 gives 2, 2.5 gives 2, -1.5 gives -2, 4/3
  // gives 1 and 5/3 gives 2.
  EXPECT_EQ(Math::Mean(std::vector<int>{1, 2}), 2) << "1.5 to even";
  EXPECT_EQ(Math::Mean(std::vector<int>{2, 3}), 2) << "2.5 to even";
  EXPECT_EQ(Math::Mean(std::vector<int>{-1, -2}), -2);
  EXPECT_EQ(Math::Mean(std::vector<int>{1, 1, 2}), 1);
  EXPECT_EQ(Math::Mean(std::vector<int>{1, 2, 2}), 2);
  EXPECT_EQ(Math::Mean(std::vector<cd>{{1, 2}, {3, 6}}), cd(2, 4));
  // ln(e) + ln(e^2) = 1 + 2 = 3.
  EXPECT_DOUBLE_EQ(Math::SumLn(std::vector<double>{std::exp(1.0), std::exp(2.0)}), 3.0);
  // ln(0) = -inf is returned without a throw.
  EXPECT_EQ(Math::SumLn(std::vector<double>{1, 0}), -std::numeric_limits<double>::infinity())
      << "a warning only";
  // A negative input yields NaN, also without a throw.
  EXPECT_TRUE(std::isnan(Math::SumLn(std::vector<double>{1, -1})));
  // Sample deviation: the mean is 5, the squared deviations sum to 32, and dividing by n - 1 = 7
  // gives sqrt(32/7).
  EXPECT_DOUBLE_EQ(Math::StdDev(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9}),
                   std::sqrt(32.0 / 7.0));
}

// Norms whose squares leave the double range keep their true value.
TEST(StatisticsExamples, NormOutsideTheRangeOfSquares) {
  // 3e200 squared is 9e400, beyond the double range, yet the norm is exactly 5e200 within
  // DOUBLE_EQ. At 458, squares of 3e-200 underflow but the norm is still 5e-200.
  EXPECT_DOUBLE_EQ(Math::Norm(std::vector<double>{3e200, -4e200}), 5e200);
  EXPECT_DOUBLE_EQ(Math::Norm(std::vector<double>{3e-200, 4e-200}), 5e-200);
  EXPECT_EQ(Math::Norm(std::vector<double>{0, -0.0}), 0.0);
  // An infinite element gives an infinite norm. At 462, a NaN outweighs even a huge finite value.
  EXPECT_EQ(Math::Norm(std::vector<double>{1, std::numeric_limits<double>::infinity()}),
            std::numeric_limits<double>::infinity());
  EXPECT_TRUE(
      std::isnan(Math::Norm(std::vector<double>{1e300, std::numeric_limits<double>::quiet_NaN()})));
  // Squares of 1e300 overflow, but RMS still returns 1e300. At 465, squares of 3e38 exceed the
  // float range, and the float RMS is still 3e38.
  EXPECT_DOUBLE_EQ(Math::RMS(std::vector<double>{1e300, 1e300}), 1e300);
  EXPECT_FLOAT_EQ(Math::RMS(std::vector<float>{3e38f, 3e38f}), 3e38f);
}

// Extremes skip NaNs; an array of NaNs gives NaN at index 0.
TEST(StatisticsExamples, ExtremesSkipNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The maximum 8 is at index 4 and the minimum -inf at index 2. The NaN at index 0 is skipped
  // rather than taken as a starting value.
  const std::vector<double> mixed{nan, 3, -inf, nan, 8, nan};
  EXPECT_EQ(Math::Max(mixed), 8.0);
  EXPECT_EQ(Math::Min(mixed), -inf);
  int index = 0;
  EXPECT_EQ(Math::MaxIndex(mixed, index), 8.0);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(Math::MinIndex(mixed, index), -inf);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Math::MinMax(mixed), std::make_pair(-inf, 8.0));

  // All-NaN input gives NaN, and the index is that of the first element, 0.
  const std::vector<double> nans(5, nan);
  EXPECT_TRUE(std::isnan(Math::Max(nans)));
  EXPECT_TRUE(std::isnan(Math::Min(nans)));
  EXPECT_TRUE(std::isnan(Math::MaxIndex(nans, index)));
  EXPECT_EQ(index, 0);
  std::pair<int, int> indices;
  const auto both = Math::MinMaxIndex(nans, indices);
  EXPECT_TRUE(std::isnan(both.first) && std::isnan(both.second));
  EXPECT_EQ(indices, std::make_pair(0, 0));
  const auto pair = Math::MinMax(nans);
  EXPECT_TRUE(std::isnan(pair.first) && std::isnan(pair.second));

  // A leading NaN followed by -inf: Max is -inf at index 1, not the NaN at index 0.
  const std::vector<double> infinities{nan, -inf, -inf};
  EXPECT_EQ(Math::Max(infinities), -inf);
  EXPECT_EQ(Math::MaxIndex(infinities, index), -inf);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Math::MinMaxIndex(infinities, indices), std::make_pair(-inf, -inf));
  EXPECT_EQ(indices, std::make_pair(1, 1));
  // When every value equals INT_MIN, MaxIndex still finds it at index 0.
  const std::vector<int> lowest{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
  EXPECT_EQ(Math::MaxIndex(lowest, index), std::numeric_limits<int>::min());
  EXPECT_EQ(index, 0);
}

// ---- against a long-double model
// --------------------------------------------------------------------------

// Random values of T: integers over a good part of their range, reals in [-1000, 1000] with a
// few repeats of the extremes (so first occurrences matter).
template <class T>
std::vector<T> RandomValues(std::size_t n, std::mt19937& rng) {
  // The draws come from rng in a fixed order, so a given seed always produces the same arrays.
  std::vector<T> v(n);
  if constexpr (std::is_integral_v<T>) {
    // short spans its full positive range and its negation. Other integers stay within ±2^30.
    const long long limit = std::is_same_v<T, short> ? 32767 : (1LL << 30);
    std::uniform_int_distribution<long long> value(-limit, limit);
    for (T& x : v) x = static_cast<T>(value(rng));
  } else if constexpr (std::is_same_v<T, half>) {
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    // Half values are drawn as floats and then narrowed.
    for (T& x : v) x = half(value(rng));
  } else {
    std::uniform_real_distribution<T> value(-1000, 1000);
    for (T& x : v) x = value(rng);
  }
  // Copies the maximum and the minimum onto random positions. Both values stay present, usually
  // twice, so the tests can check that the first occurrence is reported.
  if (n > 4) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const T low = *lo;
    const T high = *hi;
    std::uniform_int_distribution<std::size_t> at(0, n - 1);
    v[at(rng)] = high;
    v[at(rng)] = low;
  }
  return v;
}

template <class T>
std::vector<std::complex<T>> RandomComplex(std::size_t n, std::mt19937& rng) {
  // Draws 2n reals and hands them to NumerixTest::Paired to form n complex values.
  return NumerixTest::Paired(RandomValues<T>(2 * n, rng));
}

// Runs check(values, src, len) over random arrays of T in every layout.
template <class T, class Check>
void ForEachRandomArray(unsigned seed, Check check) {
  // Each call of check gets fresh values from the one generator, so the arrays differ across
  // layouts but repeat across runs.
  std::mt19937 rng(seed);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<T> values = RandomValues<T>(n, rng);
    // Filled places the values into a Buffer at the given offset, giving the misaligned start that
    // the pointer forms receive.
    const Buffer<T> src = Filled(values, offset);
    check(values, src, static_cast<unsigned>(n));
  });
}

// The model works in long double. The half overload goes through float first.
long double Wide(long double v) {
  return v;
}
long double Wide(half v) {
  return static_cast<float>(v);
}

// The bound on the rounding error of a sum of n terms whose magnitudes add up to absSum, with
// result type T: partial sums in double (16 lanes), one final rounding to T.
template <class T>
long double SumTolerance(std::size_t n, long double absSum, long double result) {
  // Example: n = 160 and absSum = 1000 give partial = (10 + 8) * 2.2e-16 * 1000, about 4e-12. The
  // constant 8 keeps a floor for short arrays.
  const long double eps64 = std::numeric_limits<double>::epsilon();
  const long double partial = (static_cast<long double>(n) / 16 + 8) * eps64 * absSum;
  // Float results add 64 float epsilons of absSum for the in-lane float blocks, plus one final
  // float rounding of the result.
  if constexpr (std::is_same_v<T, float>) {
    // float data: blocks of 64 additions per lane in float.
    return 64 * std::numeric_limits<float>::epsilon() * absSum +
           std::numeric_limits<float>::epsilon() * std::fabs(result) + partial;
  } else {
    // For double, int and complex parts, the partial-sum bound plus one rounding to T.
    return partial + std::numeric_limits<T>::epsilon() * std::fabs(result);
  }
}

template <class T>
void CheckSumsAgainstModel() {
  ForEachRandomArray<T>(21, [](const std::vector<T>& values, const Buffer<T>& src, unsigned len) {
    const std::size_t n = len;
    // absSum accumulates |v|, which the tolerance needs, since cancellation can make sum far
    // smaller than the rounding error.
    long double sum = 0;
    long double absSum = 0;
    for (const T v : values) {
      sum += v;
      absSum += std::fabs(static_cast<long double>(v));
    }
    // Integer sums are exact: the model clamps the long double total to the int range, matching
    // the saturation shown at 437.
    if constexpr (std::is_same_v<T, int>) {
      ASSERT_EQ(Math::Sum(src.data(), len),
                static_cast<int>(std::clamp<long double>(sum, INT32_MIN, INT32_MAX)));
      if (n > 0) {
        // Mean: nearest, ties to even.
        const long long s = static_cast<long long>(sum);
        long double q = std::nearbyint(static_cast<long double>(s) / static_cast<long double>(n));
        ASSERT_EQ(Math::Mean(src.data(), len), static_cast<int>(q));
      }
    } else {
      // For float the check covers Sum only, since Mean is checked just for double.
      ASSERT_LE(std::fabs(Math::Sum(src.data(), len) - sum), SumTolerance<T>(n, absSum, sum));
      if constexpr (std::is_same_v<T, double>) {
        if (n > 0) {
          ASSERT_LE(std::fabs(Math::Mean(src.data(), len) - sum / n),
                    SumTolerance<T>(n, absSum, sum) / n);
        }
      }
      // The model uses the sample deviation with n - 1, so StdDev is checked only where at least
      // two values exist.
      if (n >= 2) {
        const long double mean = sum / n;
        long double squares = 0;
        for (const T v : values) squares += (v - mean) * (v - mean);
        const long double want = std::sqrt(squares / (n - 1));
        // The tolerance is relative: 4 epsilons of T plus 1e-13 of the expected value.
        ASSERT_LE(std::fabs(Math::StdDev(src.data(), len) - want),
                  want * (4 * std::numeric_limits<T>::epsilon() + 1e-13L));
      }
    }
  });
}

// int, float and double each run the same model under seed 21.
TEST(StatisticsModel, SumsInt) {
  CheckSumsAgainstModel<int>();
}
TEST(StatisticsModel, SumsFloat) {
  CheckSumsAgainstModel<float>();
}
TEST(StatisticsModel, SumsDouble) {
  CheckSumsAgainstModel<double>();
}

template <class T>
void CheckComplexSumsAgainstModel() {
  std::mt19937 rng(22);
  using C = std::complex<T>;
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<C> values = RandomComplex<T>(n, rng);
    const Buffer<C> src = Filled(values, offset);
    const auto len = static_cast<unsigned>(n);
    // Real and imaginary parts are summed and bounded separately, each with its own absolute sum.
    long double re = 0;
    long double im = 0;
    long double absRe = 0;
    long double absIm = 0;
    for (const C& v : values) {
      re += v.real();
      im += v.imag();
      absRe += std::fabs(v.real());
      absIm += std::fabs(v.imag());
    }
    const C got = Math::Sum(src.data(), len);
    ASSERT_LE(std::fabs(got.real() - re), SumTolerance<T>(n, absRe, re));
    ASSERT_LE(std::fabs(got.imag() - im), SumTolerance<T>(n, absIm, im));
    if constexpr (std::is_same_v<T, double>) {
      if (n > 0) {
        const C mean = Math::Mean(src.data(), len);
        ASSERT_LE(std::fabs(mean.real() - re / n), SumTolerance<T>(n, absRe, re) / n);
        ASSERT_LE(std::fabs(mean.imag() - im / n), SumTolerance<T>(n, absIm, im) / n);
      }
    }
  });
}

TEST(StatisticsModel, ComplexSumsFloat) {
  CheckComplexSumsAgainstModel<float>();
}
TEST(StatisticsModel, ComplexSumsDouble) {
  CheckComplexSumsAgainstModel<double>();
}

// The double sums bit for bit as the lanes define them: 16 partial sums from +0, lane k taking the
// elements k, k + 16, ..., combined pairwise (lane k with k + 8, k + 4, k + 2, then k + 1; complex
// data stops before the last step, keeping real and imaginary parts apart). Values of widely
// different magnitudes, so that any other order of the additions shows; arrays of -0 only sum to
// +0; every length up to three blocks, at every layout.
std::vector<double> LaneSums(const double* x, std::size_t n, std::size_t stride) {
  double lanes[16] = {};
  // Element j goes to lane j % 16. For example, with n = 20, lane 3 holds x3 + x19.
  for (std::size_t j = 0; j < n; ++j) lanes[j % 16] += x[j];
  // Folds lanes at distance 8, 4, 2, then 1 while w >= stride. With stride 2 the loop stops after
  // w = 2. Because 16 is even, real parts (even j) and imaginary parts (odd j) never mix, leaving
  // the real sum in lane 0 and the imaginary sum in lane 1.
  for (std::size_t w = 8; w >= stride; w /= 2)
    for (std::size_t k = 0; k < w; ++k) lanes[k] = lanes[k] + lanes[k + w];
  return std::vector<double>(lanes, lanes + stride);
}

TEST(StatisticsModel, DoubleSumsFollowTheLanesBitForBit) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    // 48 is three blocks of 16 lanes.
    if (n > 48) return;
    std::vector<double> values(2 * n);
    // Exponents from -40 to 40 spread the magnitudes over about 2^80, so any other order of the
    // additions changes the bits.
    for (double& v : values) v = std::ldexp(mantissa(rng), exponent(rng));
    const Buffer<double> src =
        Filled(std::vector<double>(values.begin(), values.begin() + n), offset);
    const auto len = static_cast<unsigned>(n);
    // SameBits compares representations, so even a difference in the last bit or in the sign of
    // zero fails.
    EXPECT_TRUE(NumerixTest::SameBits(Math::Sum(src.data(), len), LaneSums(values.data(), n, 1)[0]))
        << n << " at " << offset;
    const Buffer<std::complex<double>> pairs = Filled(NumerixTest::Paired(values), offset);
    const std::complex<double> sum = Math::Sum(pairs.data(), len);
    const std::vector<double> parts = LaneSums(values.data(), 2 * n, 2);
    EXPECT_TRUE(NumerixTest::SameBits(sum.real(), parts[0]) &&
                NumerixTest::SameBits(sum.imag(), parts[1]))
        << n << " complex at " << offset;
    // Each lane starts at +0, and +0 + -0 is +0, so an all -0 array must sum to +0.
    const Buffer<double> zeros = Filled(std::vector<double>(n, -0.0), offset);
    if (n > 0) {
      EXPECT_FALSE(std::signbit(Math::Sum(zeros.data(), len))) << n;
    }
  });
}

TEST(StatisticsModel, SumLn) {
  std::mt19937 rng(23);
  // Positive values in [1e-3, 1e3] keep every logarithm finite, so the bound stays meaningful.
  std::uniform_real_distribution<double> value(1e-3, 1e3);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    if (n == 0) return;
    std::vector<double> values(n);
    long double want = 0;
    long double absSum = 0;
    for (double& v : values) {
      v = value(rng);
      want += std::log(static_cast<long double>(v));
      absSum += std::fabs(std::log(static_cast<long double>(v)));
    }
    const Buffer<double> src = Filled(values, offset);
    // Allows n + 2 double epsilons of the absolute sum of the logarithms.
    ASSERT_LE(std::fabs(Math::SumLn(src.data(), static_cast<unsigned>(n)) - want),
              (n + 2) * std::numeric_limits<double>::epsilon() * absSum);
  });
}

// Extremes and indices are exact: the first occurrence of the largest or smallest value.
template <class T>
void CheckExtremesAgainstModel() {
  ForEachRandomArray<T>(24, [](const std::vector<T>& values, const Buffer<T>& src, unsigned len) {
    const std::size_t n = len;
    if (n == 0) return;
    std::size_t hi = 0;
    std::size_t lo = 0;
    // Strict comparisons keep the earliest position among equal values, which is the
    // first-occurrence rule the library must match.
    for (std::size_t i = 1; i < n; ++i) {
      if (Wide(values[i]) > Wide(values[hi])) hi = i;
      if (Wide(values[i]) < Wide(values[lo])) lo = i;
    }
    using R = decltype(Math::Max(src.data(), len));
    ASSERT_EQ(Math::Max(src.data(), len), static_cast<R>(Wide(values[hi])));
    ASSERT_EQ(Math::Min(src.data(), len), static_cast<R>(Wide(values[lo])));
    // The index forms are not checked for half. MinMax and MinMaxIndex are checked only for float
    // and double.
    if constexpr (!std::is_same_v<T, half>) {
      int index = -2;
      ASSERT_EQ(Math::MaxIndex(src.data(), len, index), values[hi]);
      ASSERT_EQ(index, static_cast<int>(hi));
      ASSERT_EQ(Math::MinIndex(src.data(), len, index), values[lo]);
      ASSERT_EQ(index, static_cast<int>(lo));
    }
    if constexpr (std::is_floating_point_v<T>) {
      ASSERT_EQ(Math::MinMax(src.data(), len), std::make_pair(values[lo], values[hi]));
      std::pair<int, int> indices;
      ASSERT_EQ(Math::MinMaxIndex(src.data(), len, indices),
                std::make_pair(values[lo], values[hi]));
      ASSERT_EQ(indices, std::make_pair(static_cast<int>(lo), static_cast<int>(hi)));
    }
  });
}

TEST(StatisticsModel, ExtremesShort) {
  CheckExtremesAgainstModel<short>();
}
TEST(StatisticsModel, ExtremesInt) {
  CheckExtremesAgainstModel<int>();
}
TEST(StatisticsModel, ExtremesFloat) {
  CheckExtremesAgainstModel<float>();
}
TEST(StatisticsModel, ExtremesDouble) {
  CheckExtremesAgainstModel<double>();
}
TEST(StatisticsModel, ExtremesHalf) {
  CheckExtremesAgainstModel<half>();
}

// Half extremes equal the float member's over the widened array, for every bit pattern
// (infinities and NaNs included).
TEST(StatisticsModel, HalfExtremesOverAllPatterns) {
  // All 65536 half bit patterns, covering both zeros, subnormals, infinities and NaNs.
  std::vector<half> all(65536);
  std::vector<float> widened(65536);
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = half::FromBits(static_cast<std::uint16_t>(i));
    widened[i] = static_cast<float>(all[i]);
  }
  EXPECT_EQ(Math::Max(all), Math::Max(widened));
  EXPECT_EQ(Math::Min(all), Math::Min(widened));
  // Pattern 0x7C00 is +inf in half, so the maximum over all patterns is infinity.
  EXPECT_EQ(Math::Max(all), std::numeric_limits<float>::infinity());
  // Patterns 0 to 0x7BFF are +0 and the positive subnormals and normals, so Max is the largest
  // finite half, 65504, and Min is 0.
  const std::vector<half> finite(all.begin(), all.begin() + 0x7C00);
  EXPECT_EQ(Math::Max(finite), 65504.0f);
  EXPECT_EQ(Math::Min(finite), 0.0f);
}

// Extremes with NaNs scattered in: the same as without them.
TEST(StatisticsModel, ExtremesWithNaN) {
  std::mt19937 rng(25);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    if (n == 0) return;
    std::vector<double> values = RandomValues<double>(n, rng);
    std::vector<double> clean;
    // About 30% of the values become NaN, while clean keeps the others in order.
    std::bernoulli_distribution isNan(0.3);
    for (double& v : values) {
      if (isNan(rng))
        v = std::numeric_limits<double>::quiet_NaN();
      else
        clean.push_back(v);
    }
    // An all-NaN array has no clean extreme to compare against, so it is skipped here;
    // ExtremesSkipNaN covers it.
    if (clean.empty()) return;
    const Buffer<double> src = Filled(values, offset);
    const auto len = static_cast<unsigned>(n);
    const double hi = *std::max_element(clean.begin(), clean.end());
    const double lo = *std::min_element(clean.begin(), clean.end());
    ASSERT_EQ(Math::Max(src.data(), len), hi);
    ASSERT_EQ(Math::Min(src.data(), len), lo);
    ASSERT_EQ(Math::MinMax(src.data(), len), std::make_pair(lo, hi));
    int index = -2;
    ASSERT_EQ(Math::MaxIndex(src.data(), len, index), hi);
    // find uses ==, which a NaN never meets, so it gives the first position holding hi, which
    // MaxIndex must report.
    ASSERT_EQ(index, std::find(values.begin(), values.end(), hi) - values.begin());
    std::pair<int, int> indices;
    Math::MinMaxIndex(src.data(), len, indices);
    ASSERT_EQ(indices.first, std::find(values.begin(), values.end(), lo) - values.begin());
    // MinMaxIndex must give the same maximum index as MaxIndex.
    ASSERT_EQ(indices.second, index);
  });
}

template <class T>
void CheckNormsAgainstModel() {
  ForEachRandomArray<T>(26, [](const std::vector<T>& values, const Buffer<T>& src, unsigned len) {
    const std::size_t n = len;
    if (n == 0) return;
    long double squares = 0;
    // The model squares in long double, so no overflow or underflow enters the reference.
    for (const T v : values) squares += Wide(v) * Wide(v);
    const long double norm = std::sqrt(squares);
    const long double rms = norm / std::sqrt(static_cast<long double>(n));
    const long double eps = std::numeric_limits<float>::epsilon();
    // The loops cast kind 0, 1, 2 to DetectionType and expect scales 1, sqrt(2) and 2*sqrt(2) in
    // that order.
    constexpr long double kScales[] = {1.0L, 1.4142135623730951L, 2.8284271247461903L};
    if constexpr (std::is_same_v<T, double>) {
      // The same lane-count bound as SumTolerance's partial term, used here as a relative error.
      const long double bound =
          (static_cast<long double>(n) / 16 + 8) * std::numeric_limits<double>::epsilon();
      ASSERT_LE(std::fabs(Math::Norm(src.data(), len) - norm), norm * bound);
      // RMS and Overall get a little extra slack for their division, square root and scaling.
      ASSERT_LE(std::fabs(Math::RMS(src.data(), len) - rms), rms * (bound + 2e-16L));
      for (int kind = 0; kind < 3; ++kind) {
        const long double want = rms * kScales[kind];
        ASSERT_LE(
            std::fabs(Math::Overall(src.data(), len, static_cast<DetectionType>(kind)) - want),
            want * (bound + 4e-16L));
      }
    } else {
      // float and half: squares in double, then float roundings only.
      const std::vector<float> asFloat(values.begin(), values.end());
      const float* widened = asFloat.data();
      if constexpr (std::is_same_v<T, float>) {
        ASSERT_LE(std::fabs(Math::RMS(src.data(), len) - rms), rms * 3 * eps);
      }
      for (int kind = 0; kind < 3; ++kind) {
        const auto type = static_cast<DetectionType>(kind);
        const long double want = rms * kScales[kind];
        const float got = Math::Overall(src.data(), len, type);
        ASSERT_LE(std::fabs(got - want), want * 4 * eps);
        // For float this compares the call with itself. For half it pins the result to the float
        // form of the widened array.
        ASSERT_EQ(got, Math::Overall(widened, len, type))
            << "half: the float result of the widened array";
      }
    }
  });
}

TEST(StatisticsModel, NormsFloat) {
  CheckNormsAgainstModel<float>();
}
TEST(StatisticsModel, NormsDouble) {
  CheckNormsAgainstModel<double>();
}
TEST(StatisticsModel, NormsHalf) {
  CheckNormsAgainstModel<half>();
}

// RealOf maps complex<T> to T and leaves real types as they are. It picks the precision of the
// tolerance from the result type of DotProd.
template <class T>
struct RealOf {
  using type = T;
};
template <class T>
struct RealOf<std::complex<T>> {
  using type = T;
};

template <class T>
std::vector<T> RandomOperand(std::size_t n, std::mt19937& rng) {
  // Real types draw plain values. Complex types draw complex values of their value_type.
  if constexpr (std::is_arithmetic_v<T>)
    return RandomValues<T>(n, rng);
  else
    return RandomComplex<typename T::value_type>(n, rng);
}

template <class A, class B>
void CheckDotProdAgainstModel() {
  std::mt19937 rng(27);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<A> a = RandomOperand<A>(n, rng);
    const std::vector<B> b = RandomOperand<B>(n, rng);
    const Buffer<A> srcA = Filled(a, offset);
    const Buffer<B> srcB = Filled(b, offset);
    const auto got = Math::DotProd(srcA.data(), srcB.data(), static_cast<unsigned>(n));
    std::complex<long double> want;
    long double absSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // std::real and std::imag also accept real scalars, with imag giving 0, so one loop serves
      // every operand mix.
      const std::complex<long double> x(std::real(a[i]), std::imag(a[i]));
      const std::complex<long double> y(std::real(b[i]), std::imag(b[i]));
      want += x * y;
      // Twice |x||y| bounds the magnitudes of the products that make up either part of x*y,
      // serving as absSum for both parts.
      absSum += std::abs(x) * std::abs(y) * 2;
    }
    using P = typename RealOf<std::remove_const_t<decltype(got)>>::type;
    ASSERT_LE(std::fabs(std::real(got) - want.real()), SumTolerance<P>(n, absSum, want.real()));
    ASSERT_LE(std::fabs(std::imag(got) - want.imag()), SumTolerance<P>(n, absSum, want.imag()));
  });
}

// Covers the eight overloads listed in the contract test, both orders of each mixed pair included.
TEST(StatisticsModel, DotProd) {
  CheckDotProdAgainstModel<float, float>();
  CheckDotProdAgainstModel<double, double>();
  CheckDotProdAgainstModel<cf, cf>();
  CheckDotProdAgainstModel<cd, cd>();
  CheckDotProdAgainstModel<float, cf>();
  CheckDotProdAgainstModel<cf, float>();
  CheckDotProdAgainstModel<double, cd>();
  CheckDotProdAgainstModel<cd, double>();
}

// Element-wise families: exact, out of place and in place alike, guards untouched.
template <class T>
void CheckElementWiseAgainstModel() {
  std::mt19937 rng(28);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<T> a = RandomValues<T>(n, rng);
    const std::vector<T> b = RandomValues<T>(n, rng);
    const Buffer<T> srcA = Filled(a, offset);
    const Buffer<T> srcB = Filled(b, offset);
    const auto len = static_cast<unsigned>(n);
    // The random values lie in [-1000, 1000], so the levels 100 and 500 split them into three
    // populated bands.
    const T level = 100;
    const T high = 500;
    // Output buffers share the source offset, so misaligned destinations are tested as well.
    Buffer<T> maxOut(n, offset);
    Buffer<T> minOut(n, offset);
    Buffer<T> lt(n, offset);
    Buffer<T> gt(n, offset);
    Buffer<T> band(n, offset);
    Math::MaxEvery(srcA.data(), srcB.data(), maxOut.data(), len);
    Math::MinEvery(srcA.data(), srcB.data(), minOut.data(), len);
    Math::Threshold_LTVal(srcA.data(), lt.data(), level, T(-1), len);
    Math::Threshold_GTVal(srcA.data(), gt.data(), level, T(-1), len);
    Math::Threshold_LTValGTVal(srcA.data(), band.data(), level, T(-1), high, T(-2), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(maxOut[i], std::max(a[i], b[i]));
      ASSERT_EQ(minOut[i], std::min(a[i], b[i]));
      // The reference applies the rule with strict comparisons: only values below the lower level,
      // or above the upper one, are replaced.
      ASSERT_EQ(lt[i], a[i] < level ? T(-1) : a[i]);
      ASSERT_EQ(gt[i], a[i] > level ? T(-1) : a[i]);
      ASSERT_EQ(band[i], a[i] < level ? T(-1) : a[i] > high ? T(-2) : a[i]);
    }
    // GuardsIntact confirms that nothing was written outside the n elements.
    for (const auto* out : {&maxOut, &minOut, &lt, &gt, &band}) EXPECT_TRUE(out->GuardsIntact());

    // The in-place runs alias the destination with one source and must reproduce the out-of-place
    // results exactly.
    Buffer<T> work = Filled(a, offset);
    Math::MaxEvery(work.data(), srcB.data(), work.data(), len);
    Buffer<T> work2 = Filled(b, offset);
    Math::MinEvery(srcA.data(), work2.data(), work2.data(), len);
    Buffer<T> work3 = Filled(a, offset);
    Math::Threshold_LTValGTVal(work3.data(), work3.data(), level, T(-1), high, T(-2), len);
    Buffer<T> work4 = Filled(a, offset);
    Math::Threshold_LTVal(work4.data(), work4.data(), level, T(-1), len);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(work[i], maxOut[i]);
      ASSERT_EQ(work2[i], minOut[i]);
      ASSERT_EQ(work3[i], band[i]);
      ASSERT_EQ(work4[i], lt[i]);
    }
    for (const auto* out : {&work, &work2, &work3, &work4}) EXPECT_TRUE(out->GuardsIntact());
  });
}

TEST(StatisticsModel, ElementWiseFloat) {
  CheckElementWiseAgainstModel<float>();
}
TEST(StatisticsModel, ElementWiseDouble) {
  CheckElementWiseAgainstModel<double>();
}

TEST(StatisticsModel, Normalize) {
  std::mt19937 rng(29);
  ForEachLayout([&](std::size_t n, std::size_t offset) {
    const std::vector<double> a = RandomValues<double>(n, rng);
    const std::vector<cd> z = RandomComplex<double>(n, rng);
    const Buffer<double> src = Filled(a, offset);
    const Buffer<cd> zsrc = Filled(z, offset);
    const auto len = static_cast<unsigned>(n);
    Buffer<double> out(n, offset);
    Buffer<cd> zout(n, offset);
    Math::Normalize(src.data(), out.data(), len, 3.5, 7.0);
    // The complex form subtracts 1.5-2.5i and divides both parts by the real -3.0.
    Math::Normalize(zsrc.data(), zout.data(), len, cd(1.5, -2.5), -3.0);
    Buffer<double> work = Filled(a, offset);
    Math::Normalize(work.data(), work.data(), len, 3.5, 7.0);
    for (std::size_t i = 0; i < n; ++i) {
      // Exact equality holds only if each element is computed as (x - subtrahend) / divisor, not
      // as a multiplication by a reciprocal.
      ASSERT_EQ(out[i], (a[i] - 3.5) / 7.0);
      // Subtracting an imaginary part of -2.5 adds 2.5, as the model writes it.
      ASSERT_EQ(zout[i], cd((z[i].real() - 1.5) / -3.0, (z[i].imag() + 2.5) / -3.0));
      // In-place normalisation must match the out-of-place result element for element.
      ASSERT_EQ(work[i], out[i]);
    }
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_TRUE(zout.GuardsIntact());
    EXPECT_TRUE(work.GuardsIntact());
  });
}

}  // namespace
