// Formatter: number texts through the utility library's formatters, date-time texts from OLE
// automation dates.
#include "quarn/chart/formatter.h"

#include <quarn/time_format.h>

#include <cmath>
#include <cwchar>

namespace Quarn::Chart {

namespace {

// This takes up to four integers, and the format uses as many as it names. The result is empty
// when formatting fails or the text would pass 63 characters.
std::wstring Printf(const wchar_t* format, int a, int b, int c, int d = 0) {
  wchar_t buffer[64];
  const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, a, b, c, d);
  return n > 0 ? std::wstring(buffer, static_cast<std::size_t>(n)) : std::wstring();
}

// The search resumes after the inserted value, so a value that itself contains the token is not
// replaced again.
void ReplaceAll(std::wstring& text, const std::wstring& token, const std::wstring& value) {
  for (std::size_t at = text.find(token); at != std::wstring::npos;
       at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}

}  // namespace

void Formatter::SetPattern(Pattern pattern) {
  pattern_ = pattern;
  // Only Fixed forces decimal-place precision; the other patterns keep the current precision type.
  if (pattern == Fixed) precisionType_ = DecimalPlaces;
}

void Formatter::SetDecimalPlaces(int n) {
  digits_ = n;
  pattern_ = Fixed;
  precisionType_ = DecimalPlaces;
  hideTrailingZeros_ = false;
}

std::wstring Formatter::ToValueString(double value, bool sign, bool scaled) const {
  std::wstring text;
  switch (pattern_) {
    case Scaled:
      // Only the Scaled pattern divides by the base value, and only when scaled is true.
      text = ToFloatingPointString(scaled ? value / baseValue_ : value, digits_, precisionType_,
                                   hideTrailingZeros_);
      break;
    case Scientific:
      text = ToScientificString(value, digits_, precisionType_, hideTrailingZeros_, show6_);
      break;
    case MetricPrefix:
      text = ToMetricPrefixString(value, digits_, precisionType_, hideTrailingZeros_);
      break;
    case Fixed:
      text = ToFloatingPointString(value, digits_, precisionType_, hideTrailingZeros_);
      break;
    case Precision:
    default:
      text = ToPrecisionString(value, digits_, precisionType_, hideTrailingZeros_);
      break;
  }
  // Zero gets a '+' too; a NaN fails the comparison and gets none.
  if (sign && value >= 0.0) text.insert(0, 1, L'+');
  return text;
}

std::wstring Formatter::ToDateTimeString(double value, DateTimeStyle style) const {
  SYSTEMTIME st{};
  // A value that can't be converted gives an empty text.
  if (!VariantTimeToSystemTimeWithMilliseconds(value, &st)) return {};
  const std::wstring date = Printf(L"%04d/%02d/%02d", st.wYear, st.wMonth, st.wDay);
  // Milliseconds are shown as tenths: 456 ms gives a final digit of 4.
  const std::wstring time =
      Printf(L"%02d:%02d:%02d.%01d", st.wHour, st.wMinute, st.wSecond, st.wMilliseconds / 100);
  switch (style) {
    case Date:
      return date;
    case Time:
      return time;
    case DateTime:
      return date + L" " + time;
    default:
      return {};
  }
}

std::wstring Formatter::ToString(double value, bool dateTime, bool sign, DateTimeStyle style,
                                 bool scaled) const {
  // The style applies only to dates, while sign and scaled apply only to numbers.
  return dateTime ? ToDateTimeString(value, style) : ToValueString(value, sign, scaled);
}

std::wstring Formatter::ToString(double value, const std::wstring& pattern) const {
  SYSTEMTIME st{};
  // A value that can't be converted returns the pattern unchanged. The tokens are case sensitive:
  // %m is the month and %M the minute.
  if (!VariantTimeToSystemTimeWithMilliseconds(value, &st)) return pattern;
  std::wstring text = pattern;
  ReplaceAll(text, L"%Y", Printf(L"%04d", st.wYear, 0, 0));
  ReplaceAll(text, L"%m", Printf(L"%02d", st.wMonth, 0, 0));
  ReplaceAll(text, L"%d", Printf(L"%02d", st.wDay, 0, 0));
  ReplaceAll(text, L"%H", Printf(L"%02d", st.wHour, 0, 0));
  ReplaceAll(text, L"%M", Printf(L"%02d", st.wMinute, 0, 0));
  ReplaceAll(text, L"%S", Printf(L"%02d", st.wSecond, 0, 0));
  return text;
}

}  // namespace Quarn::Chart
