// Copy, Move, Set, Zero and Flip: the argument contract of every overload, results over many
// lengths and misaligned starts, and the sizing rules of the vector and matrix forms.

#include "test_support.h"

#include <quarn/math/copy.h>

#include <boost/numeric/ublas/matrix.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace Math = Quarn::Math;
using half_float::half;
using NumerixTest::Buffer;
using NumerixTest::ExpectInvalidArgument;
using namespace NumerixTest::Text;
using NumerixTest::SameBits;
using cf = std::complex<float>;
using cd = std::complex<double>;
using ch = std::complex<half>;

namespace {

// A distinct value for element i of any element type (never all-zero bits for i > 0).
template <class T>
T CopySample(std::size_t i) {
  // k runs from 1 to 1000 and repeats every 1000 indices, so i = 0 gives 1 and i = 999 gives 1000;
  // because k is never 0, a sample never equals T() and an unwritten or zeroed element is always
  // noticed.
  const auto k = static_cast<int>(i % 1000) + 1;
  // half takes k * 0.5, complex half takes (k, -k), and complex float or double take (k, -k -
  // 0.5), so the real and imaginary parts always differ and a swap of the two parts shows up.
  if constexpr (std::is_same_v<T, half>)
    return half(static_cast<float>(k) * 0.5f);
  else if constexpr (std::is_same_v<T, ch>)
    return ch(half(static_cast<float>(k)), half(-static_cast<float>(k)));
  else if constexpr (std::is_same_v<T, cf> || std::is_same_v<T, cd>)
    return T(k, -k - 0.5);
  else
    return static_cast<T>(k);
}

// The pointer signature that Copy, Move and Flip share: source, destination, then the element
// count.
template <class T>
using SrcDstForm = void (*)(const T*, T*, unsigned int);

// ---- contract ----------------------------------------------------------------------------------

template <class T>
void CheckCopySrcDstContract(SrcDstForm<T> f) {
  SCOPED_TRACE(typeid(T).name());
  // Null pointers with a length of 0 must be accepted. With a length of 3, either pointer being
  // null must raise kSrcDstNull, and dst must keep its value-initialised contents.
  EXPECT_NO_THROW(f(nullptr, nullptr, 0));
  T src[3] = {CopySample<T>(1), CopySample<T>(2), CopySample<T>(3)};
  T dst[3] = {};
  ExpectInvalidArgument([&] { f(nullptr, dst, 3); }, kSrcDstNull);
  ExpectInvalidArgument([&] { f(src, nullptr, 3); }, kSrcDstNull);
  EXPECT_TRUE(SameBits(dst[0], T())) << "written before the check";
}

// Set-style forms that take a fill value. Null with a count of 0 is accepted, and null with a
// count of 5 raises kDstNull.
template <class T, class V>
void CheckDstContract(void (*f)(T*, V, unsigned int), V value) {
  SCOPED_TRACE(typeid(T).name());
  EXPECT_NO_THROW(f(nullptr, value, 0));
  ExpectInvalidArgument([&] { f(nullptr, value, 5); }, kDstNull);
}

template <class T>
void CheckZeroContract(void (*f)(T*, unsigned int)) {
  SCOPED_TRACE(typeid(T).name());
  EXPECT_NO_THROW(f(nullptr, 0));
  ExpectInvalidArgument([&] { f(nullptr, 5); }, kDstNull);
}

// ---- results over lengths and alignments --------------------------------------------------------

// The argument contract, then dst[i] = src[Source(i)] for a copy (Source(i) = i) or a reversal
// (Source(i) = n - 1 - i); with src == dst a copy leaves the array as it was and a reversal
// reverses it in place.
template <class T>
void CheckSrcDstForm(SrcDstForm<T> f, bool reverses) {
  CheckCopySrcDstContract(f);
  SCOPED_TRACE(typeid(T).name());
  for (const std::size_t n : NumerixTest::TestSizes()) {
    // source(i) names the input index that dst[i] must hold. For n = 4 a reversal expects dst[0] =
    // src[3] and dst[3] = src[0].
    const auto source = [&](std::size_t i) { return reverses ? n - 1 - i : i; };
    // src starts at offsets 0, 1 and 3 and dst at (offset + 2) % 4, which gives 2, 3 and 1, so the
    // two arrays never share the same misalignment.
    for (const std::size_t offset : {0u, 1u, 3u}) {
      Buffer<T> src(n, offset, CopySample<T>(999));
      for (std::size_t i = 0; i < n; ++i) src[i] = CopySample<T>(i);
      Buffer<T> dst(n, (offset + 2) % 4, CopySample<T>(999));
      f(src.data(), dst.data(), static_cast<unsigned int>(n));
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(dst[i], CopySample<T>(source(i)))) << "n " << n << " at " << i;
      ASSERT_TRUE(dst.GuardsIntact()) << n;
      // Same pointer for both arguments. A copy leaves src holding CopySample(i), and a reversal
      // turns it into CopySample(n - 1 - i), so source(i) describes both outcomes.
      f(src.data(), src.data(), static_cast<unsigned int>(n));
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(src[i], CopySample<T>(source(i))))
            << "in place n " << n << " at " << i;
      ASSERT_TRUE(src.GuardsIntact()) << n;
    }
  }
}

// Copy is checked for twelve element types and Move only for float, double and the two complex
// types. Move also goes through the plain and identical-pointer cases.
TEST(CopyMove, EveryPointerForm) {
  CheckSrcDstForm<unsigned char>(&Math::Copy, false);
  CheckSrcDstForm<unsigned short>(&Math::Copy, false);
  CheckSrcDstForm<int>(&Math::Copy, false);
  CheckSrcDstForm<unsigned int>(&Math::Copy, false);
  CheckSrcDstForm<std::int64_t>(&Math::Copy, false);
  CheckSrcDstForm<std::uint64_t>(&Math::Copy, false);
  CheckSrcDstForm<float>(&Math::Copy, false);
  CheckSrcDstForm<double>(&Math::Copy, false);
  CheckSrcDstForm<half>(&Math::Copy, false);
  CheckSrcDstForm<cf>(&Math::Copy, false);
  CheckSrcDstForm<cd>(&Math::Copy, false);
  CheckSrcDstForm<ch>(&Math::Copy, false);
  CheckSrcDstForm<float>(&Math::Move, false);
  CheckSrcDstForm<double>(&Math::Move, false);
  CheckSrcDstForm<cf>(&Math::Move, false);
  CheckSrcDstForm<cd>(&Math::Move, false);
}

// Each window of n elements starts at index 5 inside n + 10 elements. Negative shifts move it
// toward lower addresses and positive shifts toward higher ones, so both overlap directions are
// covered.
template <class T>
void CheckMoveOverlapping(SrcDstForm<T> move) {
  SCOPED_TRACE(typeid(T).name());
  for (const std::size_t n : {1u, 7u, 33u, 6145u}) {
    for (const std::ptrdiff_t shift : {-5, -1, 1, 3}) {
      std::vector<T> data(n + 10);
      for (std::size_t i = 0; i < data.size(); ++i) data[i] = CopySample<T>(i);
      std::vector<T> expected = data;
      const std::size_t from = 5;
      // Shift -5 puts the destination at element 0, and shift 3 ends it at n + 8, which is still
      // inside the n + 10 elements.
      const std::size_t to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from) + shift);
      // The slice is copied out before it is written into expected, so expected holds what a
      // non-destructive move gives even when the ranges overlap.
      std::vector<T> slice(data.begin() + from, data.begin() + from + n);
      std::copy(slice.begin(), slice.end(), expected.begin() + to);
      // Elements outside the destination window must keep their original samples, because expected
      // only changes inside the window.
      move(data.data() + from, data.data() + to, static_cast<unsigned int>(n));
      for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_TRUE(SameBits(data[i], expected[i]))
            << "n " << n << " shift " << shift << " at " << i;
    }
  }
}

TEST(MoveResults, OverlappingArrays) {
  CheckMoveOverlapping<float>(&Math::Move);
  CheckMoveOverlapping<double>(&Math::Move);
  CheckMoveOverlapping<cf>(&Math::Move);
  CheckMoveOverlapping<cd>(&Math::Move);
}

TEST(Flip, EveryPointerForm) {
  CheckSrcDstForm<unsigned char>(&Math::Flip, true);
  CheckSrcDstForm<double>(&Math::Flip, true);
  CheckSrcDstForm<cd>(&Math::Flip, true);
}

template <class T>
void CheckSetAndZero(void (*set)(T*, T, unsigned int), void (*zero)(T*, unsigned int)) {
  // set is null for half and complex half, which have no Set pointer form checked here. For those
  // types only the Zero contract and results are tested.
  if (set) CheckDstContract(set, CopySample<T>(1));
  CheckZeroContract(zero);
  SCOPED_TRACE(typeid(T).name());
  for (const std::size_t n : NumerixTest::TestSizes()) {
    // The start offset n % 3 varies with the length, so each size meets a different alignment.
    Buffer<T> dst(n, n % 3, CopySample<T>(999));
    if (set) {
      set(dst.data(), CopySample<T>(7), static_cast<unsigned int>(n));
      for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(dst[i], CopySample<T>(7))) << n;
    }
    zero(dst.data(), static_cast<unsigned int>(n));
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_TRUE(SameBits(dst[i], T())) << n;  // all bits zero, both parts of complex values
    ASSERT_TRUE(dst.GuardsIntact());
  }
}

TEST(SetZero, EveryPointerForm) {
  CheckSetAndZero<int>(&Math::Set, &Math::Zero);
  CheckSetAndZero<float>(&Math::Set, &Math::Zero);
  CheckSetAndZero<double>(&Math::Set, &Math::Zero);
  CheckSetAndZero<cf>(&Math::Set, &Math::Zero);
  CheckSetAndZero<cd>(&Math::Set, &Math::Zero);
  // Only Zero is checked for the half types.
  CheckSetAndZero<half>(nullptr, &Math::Zero);
  CheckSetAndZero<ch>(nullptr, &Math::Zero);
}

// ---- vector and matrix forms
// ------------------------------------------------------------------------

template <class T>
void CheckVectorCopy() {
  SCOPED_TRACE(typeid(T).name());
  // dst starts with 9 elements and must end with exactly src's 5. Copying an empty vector must
  // then empty it.
  std::vector<T> src(5);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = CopySample<T>(i);
  std::vector<T> dst(9, CopySample<T>(100));
  Math::Copy(src, dst);
  ASSERT_EQ(dst.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(SameBits(dst[i], src[i]));
  Math::Copy(std::vector<T>(), dst);
  EXPECT_TRUE(dst.empty());
  Math::Copy(src, src);  // the same vector: unchanged
  EXPECT_TRUE(SameBits(src[4], CopySample<T>(4)));

  // The first count elements.
  Math::Copy(src, 3u, dst);
  // dst is resized to the count of 3, not to src's 5.
  ASSERT_EQ(dst.size(), 3u);
  EXPECT_TRUE(SameBits(dst[2], src[2]));
  std::vector<T> alias = src;
  // With src and dst the same vector, a count of 2 must truncate it while keeping the first two
  // values.
  Math::Copy(alias, 2u, alias);
  ASSERT_EQ(alias.size(), 2u);
  EXPECT_TRUE(SameBits(alias[1], src[1]));

  // More than src holds: refused before dst is touched.
  dst.assign(4, CopySample<T>(100));
  ExpectInvalidArgument([&] { Math::Copy(src, 6u, dst); },
                        "The count is greater than the src size");
  // An empty src with a nonzero count reports the null-pointer message, not the count message.
  ExpectInvalidArgument([&] { Math::Copy(std::vector<T>(), 1u, dst); }, kSrcDstNull);
  // Neither refusal may resize or overwrite dst.
  EXPECT_EQ(dst.size(), 4u);
  EXPECT_TRUE(SameBits(dst[0], CopySample<T>(100)));

  // count 0: integer vectors keep dst, floating-point and complex vectors empty it.
  Math::Copy(src, 0u, dst);
  EXPECT_EQ(dst.size(), std::is_integral_v<T> ? 4u : 0u);
}

TEST(CopyVector, EveryVectorForm) {
  CheckVectorCopy<unsigned short>();
  CheckVectorCopy<int>();
  CheckVectorCopy<unsigned int>();
  CheckVectorCopy<std::int64_t>();
  CheckVectorCopy<std::uint64_t>();
  CheckVectorCopy<float>();
  CheckVectorCopy<double>();
  CheckVectorCopy<half>();
  CheckVectorCopy<cf>();
  CheckVectorCopy<cd>();
  CheckVectorCopy<ch>();
}

template <class T>
void CheckMatrixCopy() {
  SCOPED_TRACE(typeid(T).name());
  namespace ublas = boost::numeric::ublas;
  // dst starts at 4 x 4 and must take src's 2 x 3 shape along with its values.
  ublas::matrix<T> src(2, 3);
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 3; ++c) src(r, c) = CopySample<T>(r * 3 + c);
  ublas::matrix<T> dst(4, 4);
  Math::Copy(src, dst);
  ASSERT_EQ(dst.size1(), 2u);
  ASSERT_EQ(dst.size2(), 3u);
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_TRUE(SameBits(dst(r, c), src(r, c)));

  // A source with 0 rows but 3 columns must give dst the same 0 x 3 shape, so the column count is
  // copied even though there are no elements.
  const ublas::matrix<T> empty(0, 3);
  Math::Copy(empty, dst);
  EXPECT_EQ(dst.size1(), 0u);
  EXPECT_EQ(dst.size2(), 3u);
}

TEST(CopyMatrix, EveryElementType) {
  CheckMatrixCopy<float>();
  CheckMatrixCopy<double>();
  CheckMatrixCopy<half>();
}

template <class T>
void CheckVectorSetZero(bool withCount) {
  SCOPED_TRACE(typeid(T).name());
  std::vector<T> v;
  // Set on an empty vector must leave it empty; the plain form does not grow the vector.
  Math::Set(v, CopySample<T>(3));
  EXPECT_TRUE(v.empty());
  v.assign(3, CopySample<T>(1));
  Math::Set(v, CopySample<T>(3));
  for (const T& x : v) EXPECT_TRUE(SameBits(x, CopySample<T>(3)));
  Math::Zero(v);
  for (const T& x : v) EXPECT_TRUE(SameBits(x, T()));
  // The discarded if constexpr branch means the count overloads of Set and Zero never need to
  // exist for int.
  if constexpr (!std::is_same_v<T, int>) {
    if (withCount) {
      std::vector<T> w(2, CopySample<T>(1));
      Math::Set(w, 4u, CopySample<T>(5));  // refills the old elements too
      ASSERT_EQ(w.size(), 4u);
      for (const T& x : w) EXPECT_TRUE(SameBits(x, CopySample<T>(5)));
      std::vector<T> z(5, CopySample<T>(1));
      // The count form shrinks a 5-element vector to 3 as well as zeroing it.
      Math::Zero(z, 3u);
      ASSERT_EQ(z.size(), 3u);
      for (const T& x : z) EXPECT_TRUE(SameBits(x, T()));
    }
  }
}

TEST(SetZeroVector, EveryVectorForm) {
  CheckVectorSetZero<int>(false);
  CheckVectorSetZero<float>(true);
  CheckVectorSetZero<double>(true);
  CheckVectorSetZero<cf>(true);
  CheckVectorSetZero<cd>(true);

  // Zero on half vectors is checked through raw bit patterns. The count form must grow h from 3 to
  // 5 elements.
  std::vector<half> h(3, half(2.0f));
  Math::Zero(h);
  EXPECT_EQ(h[2].Bits(), 0);
  Math::Zero(h, 5u);
  EXPECT_EQ(h.size(), 5u);
  std::vector<ch> c(2, ch(half(1.0f), half(-1.0f)));
  Math::Zero(c);
  EXPECT_EQ(c[1].imag().Bits(), 0);
  Math::Zero(c, 4u);
  ASSERT_EQ(c.size(), 4u);
  // The OR is 0 only if every bit pattern is 0. It covers an old element (c[0]) and one added by
  // the growth to 4 (c[3]).
  EXPECT_EQ(c[0].real().Bits() | c[0].imag().Bits() | c[3].imag().Bits(), 0);
}

TEST(FlipVector, ResizesAndReverses) {
  std::vector<double> dst(9, 1.0);
  // dst shrinks from 9 elements to the source's 3.
  Math::Flip(std::vector<double>{1, 2, 3}, dst);
  EXPECT_EQ(dst, (std::vector<double>{3, 2, 1}));
  // In place on 3 elements and on 1 element must reverse, or keep the single value.
  Math::Flip(dst, dst);
  EXPECT_EQ(dst, (std::vector<double>{1, 2, 3}));
  std::vector<double> one{4.0};
  Math::Flip(one, one);
  EXPECT_EQ(one, (std::vector<double>{4.0}));
  Math::Flip(std::vector<double>(), dst);
  EXPECT_TRUE(dst.empty());

  std::vector<cd> c{{1, 1}, {2, 2}};
  std::vector<cd> cdst;
  // An empty complex dst is grown to the source size, and flipping c in place must then give the
  // same result.
  Math::Flip(c, cdst);
  EXPECT_EQ(cdst, (std::vector<cd>{{2, 2}, {1, 1}}));
  Math::Flip(c, c);
  EXPECT_EQ(c, cdst);
}

}  // namespace
