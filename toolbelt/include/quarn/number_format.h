#pragma once
// Numbers as wide text: fixed notation by decimal places or significant digits, scientific
// notation, metric prefixes, caller-formatted speed and phase texts, hexadecimal and binary.
// Every text uses a point as decimal separator and no digit grouping, whatever the process
// locale is.
#include <toolbelt_export.h>

#include <string>

namespace Quarn {

// How the digits argument of the formatters is counted. Any other value gives fixed notation
// with six decimals.
enum PrecisionType : int {
  DecimalPlaces = 0,
  SignificantDigits = 1,
};

// Fixed notation. With SignificantDigits, magnitudes from 1 up to below 10^digits show digits
// significant digits, smaller magnitudes digits decimals, larger ones digits significant digits
// followed by zeros. trimZeros removes trailing zeros and then a trailing point when the text
// has a point. NaN gives "NaN", infinities "Inf" and "-Inf"; a negative digits counts as 0.
TOOLBELT_EXPORT std::wstring ToFloatingPointString(double value, int digits, PrecisionType type,
                                                   bool trimZeros);
TOOLBELT_EXPORT std::wstring ToFloatingPointString(float value, int digits, PrecisionType type,
                                                   bool trimZeros);
TOOLBELT_EXPORT std::wstring ToFloatingPointString(int value, int digits, PrecisionType type,
                                                   bool trimZeros);

// Mantissa by ToFloatingPointString, then "E" and the signed exponent ("E+4", "E-7"). With
// automatic, magnitudes strictly between 1e-6 and 1e6 are written without exponent.
TOOLBELT_EXPORT std::wstring ToScientificString(double value, int digits, PrecisionType type,
                                                bool trimZeros, bool automatic);
TOOLBELT_EXPORT std::wstring ToScientificString(float value, int digits, PrecisionType type,
                                                bool trimZeros, bool automatic);
TOOLBELT_EXPORT std::wstring ToScientificString(int value, int digits, PrecisionType type,
                                                bool trimZeros, bool automatic);

// Fixed notation for moderate decades, scientific notation otherwise.
TOOLBELT_EXPORT std::wstring ToPrecisionString(double value, int digits, PrecisionType type,
                                               bool trimZeros);
TOOLBELT_EXPORT std::wstring ToPrecisionString(float value, int digits, PrecisionType type,
                                               bool trimZeros);
TOOLBELT_EXPORT std::wstring ToPrecisionString(int value, int digits, PrecisionType type,
                                               bool trimZeros);

// Scaled mantissa followed directly by a metric prefix ("1.5k", "47u"); decades above 27 or
// below -15 go scientific. NaN gives "NaN", either infinity "Inf", either zero "0".
TOOLBELT_EXPORT std::wstring ToMetricPrefixString(double value, int digits, PrecisionType type,
                                                  bool trimZeros);
TOOLBELT_EXPORT std::wstring ToMetricPrefixString(float value, int digits, PrecisionType type,
                                                  bool trimZeros);
TOOLBELT_EXPORT std::wstring ToMetricPrefixString(int value, int digits, PrecisionType type,
                                                  bool trimZeros);

// The value written by the caller's printf-style format, which must consume exactly one value
// ("%0.1lf RPM"); a malformed format throws boost::io::format_error.
TOOLBELT_EXPORT std::wstring ToRpmString(double value, std::wstring format);
TOOLBELT_EXPORT std::wstring ToRpmString(float value, std::wstring format);
TOOLBELT_EXPORT std::wstring ToRpmString(int value, std::wstring format);

// As ToRpmString when level is at least 1.0, else "NA".
TOOLBELT_EXPORT std::wstring ToPhaseString(double value, double level, std::wstring format);
TOOLBELT_EXPORT std::wstring ToPhaseString(float value, double level, std::wstring format);
TOOLBELT_EXPORT std::wstring ToPhaseString(int value, double level, std::wstring format);

// Lower-case hexadecimal without prefix, zero-padded to width (0: no padding); never cut.
TOOLBELT_EXPORT std::wstring ToHexString(unsigned int value, unsigned int width);
// Every character's code point as at least two lower-case hexadecimal digits, no separator.
TOOLBELT_EXPORT std::wstring ToHexString(const std::wstring& text);

// Binary digits, most significant first, zero-padded to width (0: no padding); never cut.
TOOLBELT_EXPORT std::wstring ToBinaryString(unsigned int value, unsigned int width);

}  // namespace Quarn
