// What the chart library, the program and the signal processing rely on, written the way they use
// it: the exact signatures and the behaviour each caller counts on.

#include "test_support.h"

#include <quarn/math/convert.h>
#include <quarn/math/copy.h>
#include <quarn/math/exception.h>

#include <gtest/gtest.h>

#include <complex>
#include <type_traits>
#include <vector>

namespace Math = Quarn::Math;
using NumerixTest::ExpectInvalidArgument;
using cd = std::complex<double>;
using cf = std::complex<float>;

namespace {

// The signatures, resolved exactly as callers name them.
[[maybe_unused]] void (*const kConvertFloatToDouble)(const float*, double*,
                                                     unsigned) = &Math::Convert;
[[maybe_unused]] void (*const kCopyDouble)(const double*, double*, unsigned) = &Math::Copy;
[[maybe_unused]] void (*const kCopyComplex)(const cd*, cd*, unsigned) = &Math::Copy;
[[maybe_unused]] void (*const kCopyVector)(const std::vector<double>&,
                                           std::vector<double>&) = &Math::Copy;
[[maybe_unused]] void (*const kFlipBytes)(const unsigned char*, unsigned char*,
                                          unsigned) = &Math::Flip;
[[maybe_unused]] void (*const kFlipDouble)(const double*, double*, unsigned) = &Math::Flip;
[[maybe_unused]] void (*const kFlipComplex)(const cd*, cd*, unsigned) = &Math::Flip;
[[maybe_unused]] void (*const kSetFloat)(float*, float, unsigned) = &Math::Set;
[[maybe_unused]] void (*const kSetDouble)(double*, double, unsigned) = &Math::Set;
[[maybe_unused]] void (*const kSetComplexFloat)(cf*, cf, unsigned) = &Math::Set;
[[maybe_unused]] void (*const kSetComplex)(cd*, cd, unsigned) = &Math::Set;
[[maybe_unused]] void (*const kZeroInt)(int*, unsigned) = &Math::Zero;
[[maybe_unused]] void (*const kZeroDouble)(double*, unsigned) = &Math::Zero;
[[maybe_unused]] void (*const kZeroComplex)(cd*, unsigned) = &Math::Zero;
[[maybe_unused]] void (*const kZeroIntVector)(std::vector<int>&) = &Math::Zero;
[[maybe_unused]] void (*const kZeroDoubleVector)(std::vector<double>&) = &Math::Zero;
[[maybe_unused]] void (*const kZeroComplexVector)(std::vector<cd>&) = &Math::Zero;

// The acquisition thread converts a block of received float samples into a chart's doubles.
TEST(Consumer, ProgramConvertsReceivedSamples) {
  const std::vector<float> block{0.5f, -1.25f, 3.0e-3f, 1.0e6f};
  std::vector<double> chart(block.size());
  Math::Convert(block.data(), chart.data(), static_cast<unsigned>(block.size()));
  for (std::size_t i = 0; i < block.size(); ++i) EXPECT_EQ(chart[i], static_cast<double>(block[i]));
  ExpectInvalidArgument(
      [&] { Math::Convert(static_cast<const float*>(nullptr), chart.data(), 4u); },
      "The src or dst pointer is null");
}

// A value list copies its values; copying onto itself does nothing.
TEST(Consumer, ValueListCopies) {
  std::vector<double> values{1, 2, 3};
  std::vector<double> list;
  Math::Copy(values, list);
  EXPECT_EQ(list, values);
  Math::Copy(list.data(), list.data(), 3u);
  EXPECT_EQ(list, values);
  std::vector<cd> spectrum{{1, 2}, {3, 4}}, copy(2);
  Math::Copy(spectrum.data(), copy.data(), 2u);
  EXPECT_EQ(copy, spectrum);
  ExpectInvalidArgument([&] { Math::Copy(values.data(), static_cast<double*>(nullptr), 3u); },
                        "The src or dst pointer is null");
}

// Surface series and the signal processing fill, clear and reverse.
TEST(Consumer, FillClearReverse) {
  std::vector<float> f(4);
  Math::Set(f.data(), 2.5f, 4u);
  EXPECT_EQ(f, std::vector<float>(4, 2.5f));
  std::vector<cf> c(2);
  Math::Set(c.data(), cf(1, -1), 2u);
  EXPECT_EQ(c[1], cf(1, -1));
  std::vector<cd> z(3, {1, 1});
  Math::Zero(z.data(), 3u);
  EXPECT_EQ(z, std::vector<cd>(3));
  std::vector<int> counts{4, 5};
  Math::Zero(counts);
  EXPECT_EQ(counts, (std::vector<int>{0, 0}));
  ExpectInvalidArgument([] { Math::Set(static_cast<double*>(nullptr), 1.0, 2u); },
                        "The dst pointer is null");
  ExpectInvalidArgument([] { Math::Zero(static_cast<int*>(nullptr), 2u); },
                        "The dst pointer is null");

  const unsigned char bytes[] = {1, 2, 3};
  unsigned char reversed[3] = {};
  Math::Flip(bytes, reversed, 3u);
  EXPECT_EQ(reversed[0], 3);
  std::vector<cd> s{{1, 0}, {2, 0}, {3, 0}};
  Math::Flip(s.data(), s.data(), 3u);
  EXPECT_EQ(s.front(), cd(3, 0));
}

// The library's two exception classes as callers catch them.
TEST(Consumer, ExceptionClasses) {
  const Math::Ipp::Exception e(-5);
  EXPECT_EQ(e.GetStatus(), -5);
  EXPECT_NE(std::string(e.what()), "");
  try {
    throw Math::OctaveTypeError();
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "Different octave type band");
  }
}

}  // namespace
