#include <quarn/number_parse.h>

#include "quarn/codepage.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>

namespace Quarn {

const std::map<std::wstring, int, std::less<>> MetricPrefixes = {
    {L"Y", 24}, {L"Z", 21}, {L"E", 18},  {L"P", 15},  {L"T", 12},  {L"G", 9},   {L"M", 6},
    {L"k", 3},  {L"h", 2},  {L"da", 1},  {L"", 0},    {L"d", -1},  {L"c", -2},  {L"m", -3},
    {L"u", -6}, {L"n", -9}, {L"p", -12}, {L"f", -15}, {L"a", -18}, {L"z", -21}, {L"y", -24},
};

namespace {

constexpr int kSmallestExponent = -24;
constexpr int kLargestExponent = 24;

// pow(10, p) for every exponent a prefix can carry, computed once so that a parse costs no pow.
const std::array<double, kLargestExponent - kSmallestExponent + 1> kPowersOfTen = [] {
  std::array<double, kLargestExponent - kSmallestExponent + 1> powers{};
  for (int p = kSmallestExponent; p <= kLargestExponent; ++p) {
    powers[static_cast<std::size_t>(p - kSmallestExponent)] = std::pow(10.0, p);
  }
  return powers;
}();

// Numbers are read in the C locale whatever locale the process runs in.
locale_t ClassicCLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

double StrtodClassic(const char* text) {
  return strtod_l(text, nullptr, ClassicCLocale());
}

bool IsBlank(wchar_t ch) {
  return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\v' || ch == L'\f' || ch == L'\r';
}
bool IsDigit(wchar_t ch) {
  return ch >= L'0' && ch <= L'9';
}
bool IsLetter(wchar_t ch) {
  return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The whole text as "[+-]?[0-9]+\.?[0-9]*" followed by at most two ASCII letters: the number
// and the letters, or false.
bool SplitNumberAndPrefix(std::wstring_view text, std::wstring_view& number,
                          std::wstring_view& letters) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    ++i;
  }
  const std::size_t firstDigit = i;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  if (i == firstDigit) {
    return false;
  }
  if (i < text.size() && text[i] == L'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
    }
  }
  const std::size_t numberEnd = i;
  while (i < text.size() && IsLetter(text[i]) && i - numberEnd < 2) {
    ++i;
  }
  if (i != text.size()) {
    return false;
  }
  number = text.substr(0, numberEnd);
  letters = text.substr(numberEnd);
  return true;
}

// number holds only sign, digits and a point, all ASCII.
double ReadDecimal(std::wstring_view number) {
  bool negative = false;
  if (number.front() == L'+' || number.front() == L'-') {
    negative = number.front() == L'-';
    number.remove_prefix(1);
  }
  char small[64];
  std::string large;
  char* narrow = small;
  if (number.size() >= sizeof small) {
    large.resize(number.size() + 1);
    narrow = large.data();
  }
  for (std::size_t i = 0; i < number.size(); ++i) {
    narrow[i] = static_cast<char>(number[i]);
  }
  narrow[number.size()] = '\0';
  double value = 0.0;
  const auto [end, error] = std::from_chars(narrow, narrow + number.size(), value);
  if (error != std::errc{}) {
    // Overflow and underflow: strtod's results (infinity, denormal or zero).
    value = StrtodClassic(narrow);
  }
  return negative ? -value : value;
}

}  // namespace

double MetricPrefixToDouble(const wchar_t* text) {
  if (text == nullptr) {
    return 0.0;
  }
  const std::wstring_view whole(text);
  std::wstring_view number;
  std::wstring_view letters;
  if (!SplitNumberAndPrefix(Trim(whole), number, letters)) {
    return StrtodClassic(wcs2mbs(text).c_str());
  }
  const double value = ReadDecimal(number);
  if (letters.empty()) {
    return value;
  }
  if (letters == L"K") {
    letters = L"k";
  }
  const auto prefix = MetricPrefixes.find(letters);
  if (prefix == MetricPrefixes.end()) {
    return value;
  }
  return value * kPowersOfTen[static_cast<std::size_t>(prefix->second - kSmallestExponent)];
}

double MetricPrefixToDouble(const std::wstring& text) {
  return MetricPrefixToDouble(text.c_str());
}

double ToDouble(const std::wstring& text) {
  return MetricPrefixToDouble(text.c_str());
}
double ToDouble(const wchar_t* text) {
  return MetricPrefixToDouble(text);
}

float ToFloat(const wchar_t* text) {
  constexpr double largest = std::numeric_limits<float>::max();
  const double value = MetricPrefixToDouble(text);
  if (value > largest) {
    return static_cast<float>(largest);
  }
  if (value < -largest) {
    return static_cast<float>(-largest);
  }
  return static_cast<float>(value);
}
float ToFloat(const std::wstring& text) {
  return ToFloat(text.c_str());
}

int ToInt(const wchar_t* text) {
  const double value = MetricPrefixToDouble(text);
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483648.0) {
    return 2147483647;
  }
  if (value <= -2147483649.0) {
    return -2147483647;
  }
  return static_cast<int>(value);
}
int ToInt(const std::wstring& text) {
  return ToInt(text.c_str());
}

int ToUInt(const wchar_t* text) {
  const double value = MetricPrefixToDouble(text);
  if (std::isnan(value) || value <= -1.0) {
    return 0;
  }
  if (value >= 4294967296.0) {
    return -1;
  }
  return static_cast<int>(static_cast<unsigned int>(value));
}
int ToUInt(const std::wstring& text) {
  return ToUInt(text.c_str());
}

}  // namespace Quarn
