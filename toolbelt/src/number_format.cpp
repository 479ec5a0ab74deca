#include <quarn/number_format.h>
#include <quarn/number_parse.h>

#include <boost/format.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <locale>
#include <string_view>

namespace Quarn {

namespace {

// A magnitude at or below it has decade 0.
constexpr double kDecadeThreshold = 2.220446049250313e-16;
// Moves magnitudes from about 0.977 x 10^j up to 10^j into decade j in scientific notation.
constexpr double kScientificBias = 0.01;
constexpr double kAutomaticLow = 1e-6;
constexpr double kAutomaticHigh = 1e6;
constexpr int kMetricHighestDecade = 27;
constexpr int kMetricLowestDecade = -15;
constexpr double kPhaseLevel = 1.0;
// "%lf" without precision writes six decimals.
constexpr int kDefaultDecimals = 6;

// The prefixes written, largest first; "h", "da", "d" and "c" never are.
constexpr std::wstring_view kWrittenPrefixes[] = {L"Y", L"Z", L"E", L"P", L"T", L"G",
                                                  L"M", L"k", L"",  L"m", L"u", L"n",
                                                  L"p", L"f", L"a", L"z", L"y"};

// Only for finite values, so no NaN or infinity reaches the int conversion.
int Decade(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude <= kDecadeThreshold) {
    return 0;
  }
  return static_cast<int>(std::floor(std::log10(magnitude)));
}

std::wstring NonFiniteText(double value) {
  if (std::isnan(value)) {
    return L"NaN";
  }
  return value < 0 ? L"-Inf" : L"Inf";
}

void AppendAscii(std::wstring& out, const char* first, const char* last) {
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(last - first));
  wchar_t* target = out.data() + start;
  for (const char* p = first; p != last; ++p) {
    *target++ = static_cast<wchar_t>(*p);
  }
}

// Fixed notation of the exact binary value rounded to decimals places, as printf's "%.*f" in
// the C locale writes it.
void AppendFixed(std::wstring& out, double value, int decimals) {
  char buffer[128];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec == std::errc{}) {
    AppendAscii(out, buffer, result.ptr);
    return;
  }
  // Up to 309 integer digits, sign and point besides the decimals.
  std::string large(static_cast<std::size_t>(decimals) + 320, '\0');
  result = std::to_chars(large.data(), large.data() + large.size(), value, std::chars_format::fixed,
                         decimals);
  AppendAscii(out, large.data(), result.ptr);
}

void TrimZeros(std::wstring& text) {
  if (text.find(L'.') == std::wstring::npos) {
    return;
  }
  const std::size_t lastKept = text.find_last_not_of(L'0');
  text.erase(lastKept + 1);
  if (!text.empty() && text.back() == L'.') {
    text.pop_back();
  }
}

std::wstring PrintfOne(double value, const std::wstring& format) {
  boost::wformat formatter(format, std::locale::classic());
  formatter % value;
  return formatter.str();
}

}  // namespace

std::wstring ToFloatingPointString(double value, int digits, PrecisionType type, bool trimZeros) {
  if (!std::isfinite(value)) {
    return NonFiniteText(value);
  }
  if (digits < 0) {
    digits = 0;
  }
  std::wstring text;
  text.reserve(24);
  int appendedZeros = 0;
  if (type == DecimalPlaces) {
    AppendFixed(text, value, digits);
  } else if (type == SignificantDigits) {
    const int decade = Decade(value);
    if (decade > digits) {
      appendedZeros = decade - digits + 1;
      value /= std::pow(10.0, appendedZeros);
    }
    // In 64 bits: digits - decade overflows an int for a digits near its largest value.
    long long decimals = static_cast<long long>(digits) - decade;
    if (std::fabs(value) >= 1.0) {
      --decimals;
    }
    decimals = decimals < 0 ? 0 : (decimals > digits ? digits : decimals);
    AppendFixed(text, value, static_cast<int>(decimals));
    text.append(static_cast<std::size_t>(appendedZeros), L'0');
  } else {
    AppendFixed(text, value, kDefaultDecimals);
  }
  if (trimZeros) {
    TrimZeros(text);
  }
  return text;
}

std::wstring ToFloatingPointString(float value, int digits, PrecisionType type, bool trimZeros) {
  return ToFloatingPointString(static_cast<double>(value), digits, type, trimZeros);
}
std::wstring ToFloatingPointString(int value, int digits, PrecisionType type, bool trimZeros) {
  return ToFloatingPointString(static_cast<double>(value), digits, type, trimZeros);
}

std::wstring ToScientificString(double value, int digits, PrecisionType type, bool trimZeros,
                                bool automatic) {
  if (!std::isfinite(value)) {
    return NonFiniteText(value);
  }
  const double magnitude = std::fabs(value);
  int exponent = 0;
  if (magnitude > kDecadeThreshold) {
    exponent = static_cast<int>(std::floor(std::log10(magnitude) + kScientificBias));
  }
  double divisor = 1.0;
  if (automatic && magnitude > kAutomaticLow && magnitude < kAutomaticHigh) {
    exponent = 0;
  } else {
    divisor = std::pow(10.0, exponent);
  }
  std::wstring text = ToFloatingPointString(value / divisor, digits, type, trimZeros);
  if (!(automatic && exponent == 0)) {
    char buffer[16];
    char* p = buffer;
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    p = std::to_chars(p, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent).ptr;
    AppendAscii(text, buffer, p);
  }
  return text;
}

std::wstring ToScientificString(float value, int digits, PrecisionType type, bool trimZeros,
                                bool automatic) {
  return ToScientificString(static_cast<double>(value), digits, type, trimZeros, automatic);
}
std::wstring ToScientificString(int value, int digits, PrecisionType type, bool trimZeros,
                                bool automatic) {
  return ToScientificString(static_cast<double>(value), digits, type, trimZeros, automatic);
}

std::wstring ToPrecisionString(double value, int digits, PrecisionType type, bool trimZeros) {
  if (!std::isfinite(value)) {
    return NonFiniteText(value);
  }
  const int decade = Decade(value);
  // In 64 bits, so that neither digits + 1 nor 1 - limit overflows for extreme digits.
  const long long limit = type == DecimalPlaces ? digits + 1LL : digits;
  if (1 - limit < decade && decade < limit) {
    return ToFloatingPointString(value, digits, type, trimZeros);
  }
  return ToScientificString(value, digits, type, trimZeros, false);
}

std::wstring ToPrecisionString(float value, int digits, PrecisionType type, bool trimZeros) {
  return ToPrecisionString(static_cast<double>(value), digits, type, trimZeros);
}
std::wstring ToPrecisionString(int value, int digits, PrecisionType type, bool trimZeros) {
  return ToPrecisionString(static_cast<double>(value), digits, type, trimZeros);
}

std::wstring ToMetricPrefixString(double value, int digits, PrecisionType type, bool trimZeros) {
  if (std::isnan(value)) {
    return L"NaN";
  }
  if (std::isinf(value)) {
    return L"Inf";
  }
  if (value == 0.0) {
    return L"0";
  }
  const int decade = Decade(value);
  if (decade > kMetricHighestDecade || decade < kMetricLowestDecade) {
    return ToScientificString(value, digits, type, trimZeros, false);
  }
  for (const std::wstring_view prefix : kWrittenPrefixes) {
    const int exponent = MetricPrefixes.find(prefix)->second;
    if (exponent <= decade && decade - exponent < 3) {
      std::wstring text =
          ToFloatingPointString(value / std::pow(10.0, exponent), digits, type, trimZeros);
      text.append(prefix);
      return text;
    }
  }
  return ToFloatingPointString(value, digits, type, trimZeros);
}

std::wstring ToMetricPrefixString(float value, int digits, PrecisionType type, bool trimZeros) {
  return ToMetricPrefixString(static_cast<double>(value), digits, type, trimZeros);
}
std::wstring ToMetricPrefixString(int value, int digits, PrecisionType type, bool trimZeros) {
  return ToMetricPrefixString(static_cast<double>(value), digits, type, trimZeros);
}

std::wstring ToRpmString(double value, std::wstring format) {
  return PrintfOne(value, format);
}
std::wstring ToRpmString(float value, std::wstring format) {
  return PrintfOne(value, format);
}
std::wstring ToRpmString(int value, std::wstring format) {
  return PrintfOne(value, format);
}

std::wstring ToPhaseString(double value, double level, std::wstring format) {
  if (level >= kPhaseLevel) {
    return PrintfOne(value, format);
  }
  return L"NA";
}
std::wstring ToPhaseString(float value, double level, std::wstring format) {
  return ToPhaseString(static_cast<double>(value), level, std::move(format));
}
std::wstring ToPhaseString(int value, double level, std::wstring format) {
  return ToPhaseString(static_cast<double>(value), level, std::move(format));
}

namespace {

void AppendPaddedHex(std::wstring& out, unsigned long value, std::size_t width) {
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
  const auto length = static_cast<std::size_t>(end - buffer);
  if (length < width) {
    out.append(width - length, L'0');
  }
  AppendAscii(out, buffer, end);
}

}  // namespace

std::wstring ToHexString(unsigned int value, unsigned int width) {
  std::wstring text;
  AppendPaddedHex(text, value, width);
  return text;
}

std::wstring ToHexString(const std::wstring& text) {
  std::wstring hex;
  hex.reserve(text.size() * 2);
  for (const wchar_t ch : text) {
    AppendPaddedHex(hex, static_cast<std::make_unsigned_t<wchar_t>>(ch), 2);
  }
  return hex;
}

std::wstring ToBinaryString(unsigned int value, unsigned int width) {
  char buffer[40];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, 2).ptr;
  const auto length = static_cast<std::size_t>(end - buffer);
  std::wstring text;
  if (length < width) {
    text.append(width - length, L'0');
  }
  AppendAscii(text, buffer, end);
  return text;
}

}  // namespace Quarn
