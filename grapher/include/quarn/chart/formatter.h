#pragma once
// Formatter: how a chart turns a number or a date-time (OLE automation date) into text; the digit
// work is the utility library's number formatting.
#include <grapher_export.h>

#include <quarn/number_format.h>

#include <string>

namespace Quarn::Chart {

class GRAPHER_EXPORT Formatter {
 public:
  // Number layouts; any other value writes as Precision.
  enum Pattern : int {
    Scaled = 0,  // fixed notation, of value / base value when the caller asks for scaling
    Scientific = 1,
    Precision = 2,
    MetricPrefix = 3,
    Fixed = 4,
  };
  // Date-time layouts; any other value gives the empty text.
  enum DateTimeStyle : int {
    Date = 0,      // "YYYY/MM/DD"
    Time = 1,      // "HH:MM:SS.t"
    DateTime = 2,  // date, one blank, time
  };

  double GetBaseValue() const { return baseValue_; }
  void SetBaseValue(double base) { baseValue_ = base; }
  Pattern GetPattern() const { return pattern_; }
  // Fixed also switches the precision type to DecimalPlaces.
  void SetPattern(Pattern pattern);
  int GetDigits() const { return digits_; }
  void SetDigits(int digits) { digits_ = digits; }
  PrecisionType GetPrecisionType() const { return precisionType_; }
  void SetPrecisionType(PrecisionType type) { precisionType_ = type; }
  bool IsHideTrailingZeros() const { return hideTrailingZeros_; }
  void SetHideTrailingZeros(bool hide) { hideTrailingZeros_ = hide; }
  bool IsShow6() const { return show6_; }
  void SetShow6(bool show6) { show6_ = show6; }
  // Always n decimals: digits n, Fixed, DecimalPlaces, trailing zeros kept.
  void SetDecimalPlaces(int n);

  // The number text of the pattern; sign puts "+" before values >= 0 (not before NaN); scaled
  // divides by the base value with the Scaled pattern.
  std::wstring ToValueString(double value, bool sign, bool scaled) const;
  // The text of the style for an OLE automation date; empty when it has no calendar date.
  std::wstring ToDateTimeString(double value, DateTimeStyle style) const;
  std::wstring ToString(double value, bool dateTime, bool sign, DateTimeStyle style,
                        bool scaled) const;
  // "%Y" (4 digits), "%m", "%d", "%H", "%M", "%S" (2 digits) of an OLE automation date replaced
  // in that order; the pattern unchanged when the date does not convert.
  std::wstring ToString(double value, const std::wstring& pattern) const;

 private:
  double baseValue_ = 1.0;
  Pattern pattern_ = MetricPrefix;
  int digits_ = 6;
  PrecisionType precisionType_ = SignificantDigits;
  bool hideTrailingZeros_ = true;
  bool show6_ = false;
};

}  // namespace Quarn::Chart
