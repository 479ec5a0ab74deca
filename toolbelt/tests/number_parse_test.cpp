#include <quarn/number_parse.h>

#include "process_locale.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using namespace Quarn;

namespace {

struct ParseCase {
  std::wstring text;
  double expected;
};

class NumberParseInLocale : public ProcessLocaleTest {};
INSTANTIATE_IN_BOTH_LOCALES(NumberParseInLocale);

TEST_P(NumberParseInLocale, MetricPrefixToDouble) {
  const ParseCase cases[] = {
      {L"1.5k", 1500.0},
      {L"3K", 3000.0},  // capital K is read as kilo
      {L"2da", 20.0},
      {L"-2.5u", -2.5e-6},
      {L"  12.5M  ", 1.25e7},
      {L"\t+4.75m\n", 4.75e-3},
      {L"5.", 5.0},
      {L"5V", 5.0},   // not a prefix: ignored
      {L"2ms", 2.0},  // two letters that are no prefix
      {L"5KB", 5.0},
      {L"1e3", 1000.0},  // no match: read as a C number
      {L"12.5 V", 12.5},
      {L".5k", 0.5},
      {L"  -1.5e-3xyz", -1.5e-3},
      {L"abc", 0.0},
      {L"", 0.0},
      {L"1,5k", 1.0},  // a comma is never a decimal separator
      {L"7y", 7e-24},
      {L"7Y", 7e24},
      {std::wstring(L"12k\0junk", 8), 12000.0},  // the text ends at its first NUL
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(MetricPrefixToDouble(c.text), c.expected)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_DOUBLE_EQ(MetricPrefixToDouble(c.text.c_str()), c.expected);
    EXPECT_DOUBLE_EQ(ToDouble(c.text), c.expected);
  }
  EXPECT_EQ(MetricPrefixToDouble(static_cast<const wchar_t*>(nullptr)), 0.0);
}

TEST_P(NumberParseInLocale, SaturatingConversions) {
  EXPECT_EQ(ToInt(L"3e9"), 2147483647);
  EXPECT_EQ(ToInt(L"-3e9"), -2147483647);
  EXPECT_EQ(ToInt(L"-2.7"), -2);
  EXPECT_EQ(ToInt(std::wstring(L"2.5k")), 2500);
  EXPECT_EQ(ToInt(L"2147483647.9"), 2147483647);
  EXPECT_EQ(ToInt(L"-2147483648.5"), -2147483647 - 1);
  EXPECT_EQ(ToInt(L"-2147483649"), -2147483647);
  EXPECT_EQ(ToInt(L"inf"), 2147483647);
  EXPECT_EQ(ToInt(L"nan"), 0);
  EXPECT_EQ(ToUInt(L"-0.5"), 0);
  EXPECT_EQ(ToUInt(L"-1"), 0);
  EXPECT_EQ(ToUInt(std::wstring(L"5e9")), -1);
  EXPECT_EQ(ToUInt(L"3G"), static_cast<int>(3000000000u));
  EXPECT_EQ(ToUInt(L"4294967295.5"), -1);
  EXPECT_EQ(ToUInt(L"nan"), 0);
  EXPECT_EQ(ToUInt(L"-inf"), 0);
  EXPECT_EQ(ToFloat(L"1e39"), std::numeric_limits<float>::max());
  EXPECT_EQ(ToFloat(std::wstring(L"-1e39")), -std::numeric_limits<float>::max());
  EXPECT_EQ(ToFloat(L"inf"), std::numeric_limits<float>::max());
  EXPECT_EQ(ToFloat(L"1.5m"), 0.0015f);
  EXPECT_TRUE(std::isnan(ToFloat(L"nan")));
}

TEST(MetricPrefixes, HoldsTheTwentyOnePrefixes) {
  ASSERT_EQ(MetricPrefixes.size(), 21u);
  EXPECT_EQ(MetricPrefixes.at(L"Y"), 24);
  EXPECT_EQ(MetricPrefixes.at(L"da"), 1);
  EXPECT_EQ(MetricPrefixes.at(L""), 0);
  EXPECT_EQ(MetricPrefixes.at(L"u"), -6);
  EXPECT_EQ(MetricPrefixes.at(L"m"), -3);
  EXPECT_EQ(MetricPrefixes.at(L"M"), 6);
  EXPECT_EQ(MetricPrefixes.at(L"y"), -24);
  EXPECT_EQ(MetricPrefixes.count(L"K"), 0u);
}

TEST(MetricPrefixToDouble, ExtremeDigitStringsReadLikeStrtod) {
  EXPECT_EQ(MetricPrefixToDouble(std::wstring(400, L'9')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(MetricPrefixToDouble(L"-" + std::wstring(400, L'9') + L"k"),
            -std::numeric_limits<double>::infinity());
  const std::wstring tiny = L"0." + std::wstring(330, L'0') + L"1";
  EXPECT_EQ(MetricPrefixToDouble(tiny), 0.0);
  const std::wstring denormal = L"0." + std::wstring(320, L'0') + L"1";
  EXPECT_EQ(MetricPrefixToDouble(denormal), 1e-321);
  EXPECT_EQ(MetricPrefixToDouble(L"0." + std::wstring(200, L'3') + L"u"), (1.0 / 3.0) * 1e-6);
}

// The text is read as: trim, then match "^([\+\-]?[0-9]+[\.]?[0-9]{0,})([a-zA-Z]{0,2})$";
// a match is strtod of the number times the prefix's power of ten, anything else strtod of
// the whole text. Compared with that reading, done here with Boost.Regex and strtod, on
// random texts built from the characters that matter.
double ReferenceReading(const std::wstring& text) {
  static const boost::wregex pattern(L"^([\\+\\-]?[0-9]+[\\.]?[0-9]{0,})([a-zA-Z]{0,2})$");
  const auto blank = [](wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && blank(text[first])) {
    ++first;
  }
  while (last > first && blank(text[last - 1])) {
    --last;
  }
  const std::wstring trimmed = text.substr(first, last - first);
  std::string narrow;
  boost::wsmatch match;
  if (!boost::regex_match(trimmed, match, pattern)) {
    for (const wchar_t ch : text) {
      narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '\x80');
    }
    return std::strtod(narrow.c_str(), nullptr);
  }
  for (const wchar_t ch : match[1].str()) {
    narrow.push_back(static_cast<char>(ch));
  }
  const double number = std::strtod(narrow.c_str(), nullptr);
  std::wstring prefix = match[2].str();
  if (prefix == L"K") {
    prefix = L"k";
  }
  const auto entry = MetricPrefixes.find(prefix);
  return entry == MetricPrefixes.end() ? number : number * std::pow(10.0, entry->second);
}

TEST(MetricPrefixToDouble, AgreesWithRegexAndStrtodReading) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  const std::wstring alphabet = L"0123456789012345+-..  \tkKMmudaeE\u00B5\u0663xnp";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 9);
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    std::wstring text;
    for (int n = length(random); n > 0; --n) {
      text.push_back(alphabet[pick(random)]);
    }
    const double expected = ReferenceReading(text);
    const double actual = MetricPrefixToDouble(text);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual));
    } else {
      ASSERT_EQ(actual, expected) << std::string(text.begin(), text.end());
    }
    matched += actual != 0.0;
  }
  EXPECT_GT(matched, 1000);  // the alphabet reaches the number paths often enough
}

}  // namespace
