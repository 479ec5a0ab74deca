/*
 * Tests the wide-string number formatters: fixed decimal places or significant digits, scientific
 * notation with an optional automatic plain range, a precision form that picks plain or scientific
 * text, metric prefixes, caller-supplied Boost.Format strings for speed and phase, and hexadecimal
 * and binary text. Tests declared with TEST_P run once for each locale that
 * INSTANTIATE_IN_BOTH_LOCALES sets up through ProcessLocaleTest, so the text must not change with
 * the process locale. Non-finite values map to fixed words. The last test checks decimal places
 * against snprintf in the C locale over thousands of random values.
 */
#include <quarn/number_format.h>

#include "process_locale.h"

#include <boost/format/exceptions.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Quarn;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A PrecisionType outside the two named ones; the 7.0 case shows it formats as plain "%f" style
// text with six decimals.
const auto kOtherType = static_cast<PrecisionType>(2);

struct FormatCase {
  double value;
  int digits;
  PrecisionType type;
  bool trimZeros;
  const wchar_t* expected;
};

struct ScientificCase {
  double value;
  int digits;
  PrecisionType type;
  bool trimZeros;
  bool automatic;
  const wchar_t* expected;
};

class NumberFormatInLocale : public ProcessLocaleTest {};
INSTANTIATE_IN_BOTH_LOCALES(NumberFormatInLocale);

TEST_P(NumberFormatInLocale, FloatingPoint) {
  // Trimming keeps the sign of a negative value that rounds to zero ("-0"). With one significant
  // digit 345.6 becomes "300", and 996 rounds up to 10 hundreds, printed "1000".
  const FormatCase cases[] = {
      {3.14159, 2, DecimalPlaces, false, L"3.14"},
      {2.5, 3, DecimalPlaces, true, L"2.5"},
      {100.0, 2, DecimalPlaces, true, L"100"},
      {-0.0001, 3, DecimalPlaces, true, L"-0"},
      {1234567.891, 1, DecimalPlaces, false, L"1234567.9"},  // no digit grouping
      {123.4567, 5, SignificantDigits, true, L"123.46"},
      {123.4, 2, SignificantDigits, true, L"123"},  // decade equal to digits is not divided
      {345.6, 1, SignificantDigits, true, L"300"},
      {0.5, 6, SignificantDigits, true, L"0.5"},
      {-42.0, 3, SignificantDigits, true, L"-42"},
      {996.0, 1, SignificantDigits, true, L"1000"},  // 9.96 written as 10, then two zeros
      {0.0, 6, SignificantDigits, true, L"0"},
      {0.0, 6, SignificantDigits, false, L"0.000000"},
      {0.000123456, 6, SignificantDigits, false, L"0.000123"},
      {1234.5678, 6, SignificantDigits, true, L"1234.57"},  // the measurement grid's call
      {2e-16, 3, SignificantDigits, false, L"0.000"},       // below the decade threshold
      {7.0, 2, kOtherType, false, L"7.000000"},
      {3.14159, -2, DecimalPlaces, false, L"3"},  // a negative digits counts as 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToFloatingPointString(c.value, c.digits, c.type, c.trimZeros), c.expected)
        << c.value << " digits " << c.digits << " type " << c.type;
  }
}

TEST_P(NumberFormatInLocale, ScientificPrecisionAndMetric) {
  // 9.8 with three digits is written "0.98E+1" because of the decade bias; the automatic flag
  // prints it plain, and 1e6 lies outside the plain band, so it stays scientific. Zero is "0E+0"
  // unless automatic.
  const ScientificCase scientific[] = {
      {12345.0, 3, SignificantDigits, true, false, L"1.23E+4"},
      {9.8, 3, SignificantDigits, true, false, L"0.98E+1"},  // the bias moves 9.8 into decade 1
      {9.8, 3, SignificantDigits, true, true, L"9.8"},
      {2.5e-7, 3, SignificantDigits, true, true, L"2.5E-7"},
      {0.0, 3, SignificantDigits, true, false, L"0E+0"},
      {0.0, 3, SignificantDigits, true, true, L"0"},
      {1e6, 3, SignificantDigits, true, true, L"1E+6"},  // the automatic band is exclusive
      {-0.00042, 2, DecimalPlaces, false, false, L"-4.20E-4"},
  };
  for (const auto& c : scientific) {
    EXPECT_EQ(ToScientificString(c.value, c.digits, c.type, c.trimZeros, c.automatic), c.expected)
        << c.value;
  }
  // 123.456 fits three significant digits and stays plain, while 1234.5 needs a fourth integer
  // digit and switches to "1.23E+3". DecimalPlaces counts digits after the mantissa point, giving
  // "1.50E-2" for 0.015.
  const FormatCase precision[] = {
      {123.456, 3, SignificantDigits, true, L"123"},
      {1234.5, 3, SignificantDigits, true, L"1.23E+3"},
      {0.05, 3, SignificantDigits, true, L"5E-2"},
      {123.456, 2, DecimalPlaces, true, L"123.46"},
      {0.015, 2, DecimalPlaces, false, L"1.50E-2"},
      {123.0, std::numeric_limits<int>::min(), SignificantDigits, true, L"1E+2"},  // no overflow
  };
  for (const auto& c : precision) {
    EXPECT_EQ(ToPrecisionString(c.value, c.digits, c.type, c.trimZeros), c.expected) << c.value;
  }
  // 999.9 rounds to "1000" without moving up to the k prefix. 1e-15 is the smallest prefixed value
  // and 1e-16 gives "0". 1.5e27 prints in full while 1.5e28 goes scientific. Negative infinity
  // prints "Inf" with no sign, unlike the other formatters.
  const FormatCase metric[] = {
      {1500.0, 3, SignificantDigits, true, L"1.5k"},
      {0.000047, 3, SignificantDigits, true, L"47u"},
      {-2.0e9, 3, SignificantDigits, true, L"-2G"},
      {999.9, 3, SignificantDigits, true, L"1000"},
      {0.5, 3, SignificantDigits, true, L"500m"},
      {1e-15, 3, SignificantDigits, true, L"1f"},
      {1e-16, 3, SignificantDigits, true, L"0"},
      {1.5e27, 3, SignificantDigits, true, L"1500000000000000000000000000"},
      {1.5e28, 3, SignificantDigits, true, L"1.5E+28"},
      {2.5e25, 3, SignificantDigits, true, L"25Y"},
      {-0.0, 3, SignificantDigits, true, L"0"},
      {kNaN, 3, SignificantDigits, true, L"NaN"},
      {-kInf, 3, SignificantDigits, true, L"Inf"},
      {kInf, 3, SignificantDigits, true, L"Inf"},
  };
  for (const auto& c : metric) {
    EXPECT_EQ(ToMetricPrefixString(c.value, c.digits, c.type, c.trimZeros), c.expected) << c.value;
  }
}

TEST_P(NumberFormatInLocale, CallerFormatsHexAndBinary) {
  // Below the level in the second argument (0.5, 0 and NaN here) the text is "NA"; at 1.0 the
  // caller's format is applied to the value.
  EXPECT_EQ(ToPhaseString(12.34, 0.5, L"%0.1lf RPM"), L"NA");
  EXPECT_EQ(ToPhaseString(12.34, 1.0, L"%0.1lf RPM"), L"12.3 RPM");
  EXPECT_EQ(ToPhaseString(12.34, kNaN, L"%0.1lf RPM"), L"NA");
  EXPECT_EQ(ToRpmString(1234.56, L"%0.1lf RPM"), L"1234.6 RPM");
  EXPECT_EQ(ToRpmString(1234567.5, L"%lf"), L"1234567.500000");
  EXPECT_EQ(ToHexString(255u, 4u), L"00ff");
  EXPECT_EQ(ToHexString(255u, 0u), L"ff");
  // The width is a minimum for zero padding; longer values are never cut.
  EXPECT_EQ(ToHexString(0xABCDEF12u, 2u), L"abcdef12");  // longer than the width: not cut
  // Each character gives at least two lowercase digits: 'A' is "41" and the next character "263a";
  // in the next case 0x09 becomes "09", after "1f600".
  EXPECT_EQ(ToHexString(std::wstring(L"A\x263A")), L"41263a");
  // Wide characters are whole code points here, beyond the 16-bit range too.
  EXPECT_EQ(ToHexString(std::wstring(L"\x1F600\x09")), L"1f60009");
  EXPECT_EQ(ToBinaryString(5u, 6u), L"000101");
  EXPECT_EQ(ToBinaryString(5u, 0u), L"101");
  // Zero with width 0 still gives one digit.
  EXPECT_EQ(ToBinaryString(0u, 0u), L"0");
  EXPECT_EQ(ToBinaryString(0u, 3u), L"000");
  EXPECT_EQ(ToBinaryString(7u, 2u), L"111");
  EXPECT_EQ(ToBinaryString(0xFFFFFFFFu, 0u), std::wstring(32, L'1'));
}

// Not a number and infinities never reach the decade's integer conversion.
TEST(NumberFormat, NonFiniteValuesGiveFixedTexts) {
  for (const PrecisionType type : {DecimalPlaces, SignificantDigits, kOtherType}) {
    EXPECT_EQ(ToFloatingPointString(kNaN, 3, type, true), L"NaN");
    EXPECT_EQ(ToFloatingPointString(kInf, 3, type, true), L"Inf");
    EXPECT_EQ(ToFloatingPointString(-kInf, 3, type, true), L"-Inf");
    EXPECT_EQ(ToScientificString(kNaN, 3, type, true, true), L"NaN");
    EXPECT_EQ(ToScientificString(-kInf, 3, type, true, false), L"-Inf");
    EXPECT_EQ(ToPrecisionString(kInf, 3, type, false), L"Inf");
    EXPECT_EQ(ToPrecisionString(kNaN, 3, type, false), L"NaN");
  }
  // A float infinity is widened to double and gives the same fixed text.
  EXPECT_EQ(ToFloatingPointString(std::numeric_limits<float>::infinity(), 2, DecimalPlaces, false),
            L"Inf");
}

TEST(NumberFormat, FloatAndIntFormsFormatTheValueAsDouble) {
  // The float is widened first, so digits beyond its precision come from the widened double, and
  // both calls must agree.
  EXPECT_EQ(ToFloatingPointString(0.1f, 12, DecimalPlaces, false),
            ToFloatingPointString(static_cast<double>(0.1f), 12, DecimalPlaces, false));
  EXPECT_EQ(ToFloatingPointString(-42, 3, SignificantDigits, true), L"-42");
  EXPECT_EQ(ToScientificString(12345, 3, SignificantDigits, true, false), L"1.23E+4");
  EXPECT_EQ(ToScientificString(9.8f, 3, SignificantDigits, true, true), L"9.8");
  EXPECT_EQ(ToPrecisionString(1234, 3, SignificantDigits, true), L"1.23E+3");
  EXPECT_EQ(ToPrecisionString(0.05f, 3, SignificantDigits, true), L"5E-2");
  EXPECT_EQ(ToMetricPrefixString(1500, 3, SignificantDigits, true), L"1.5k");
  EXPECT_EQ(ToMetricPrefixString(0.5f, 3, SignificantDigits, true), L"500m");
  EXPECT_EQ(ToRpmString(1234.56f, L"%0.1lf RPM"), L"1234.6 RPM");
  EXPECT_EQ(ToRpmString(1200, L"%0.1lf RPM"), L"1200.0 RPM");
  EXPECT_EQ(ToPhaseString(12.34f, 1.0, L"%0.1lf"), L"12.3");
  EXPECT_EQ(ToPhaseString(7, 0.0, L"%0.1lf"), L"NA");
}

TEST(NumberFormat, MalformedCallerFormatThrowsFormatError) {
  // The value is fed to exactly one directive, so a format with two directives or none throws
  // Boost.Format's format_error.
  EXPECT_THROW(ToRpmString(1.0, L"%0.1lf and %0.1lf"), boost::io::format_error);
  EXPECT_THROW(ToRpmString(1.0, L"no directive"), boost::io::format_error);
  EXPECT_THROW(ToPhaseString(1.0, 2.0, L"%0.1"), boost::io::format_error);
  // Below the level the format is never parsed, so even a malformed one does not throw.
  EXPECT_NO_THROW(ToPhaseString(1.0, 0.0, L"%0.1"));  // the format is not used below the level
}

// Decimal places are those of printf's "%.*f" in the C locale, ties and large counts included.
TEST(NumberFormat, DecimalPlacesMatchPrintfInTheCLocale) {
  // snprintf serves as the reference and follows LC_NUMERIC, so the C locale fixes its decimal
  // point.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 25);
  std::uniform_int_distribution<int> decimals(0, 17);
  // Exact binary ties such as 0.125, 2.5 and -0.5 must round as printf does, and huge place counts
  // on extreme magnitudes must match it digit for digit.
  std::vector<std::pair<double, int>> values = {{0.125, 2},     {0.375, 2},   {2.5, 0},
                                                {3.5, 0},       {-0.5, 0},    {1e300, 200},
                                                {-1e-300, 310}, {5e-324, 330}};
  for (int i = 0; i < 2000; ++i) {
    values.emplace_back(mantissa(random) * std::pow(10.0, exponent(random)), decimals(random));
  }
  for (const auto& [value, places] : values) {
    // 1e300 has 301 integer digits; the extra 400 characters cover those plus sign, point and
    // terminator.
    std::vector<char> expected(static_cast<std::size_t>(places) + 400);
    std::snprintf(expected.data(), expected.size(), "%.*f", places, value);
    const std::wstring text = ToFloatingPointString(value, places, DecimalPlaces, false);
    // The output is ASCII, so copying wide characters one by one into a narrow string is exact.
    ASSERT_EQ(std::string(text.begin(), text.end()), expected.data())
        << value << " with " << places;
  }
}

}  // namespace
