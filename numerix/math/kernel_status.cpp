/*
 * Maps the kernel's integer status codes to fixed English messages. A constant table pairs each
 * listed status with its text, and StatusText scans that table from the start and returns the
 * first match. Any code missing from the table gets one of two generic messages, chosen by the
 * code's sign.
 */
#include "kernel.h"

#include <iterator>

namespace Quarn::Math::Kernel {

namespace {

// Pairs one status value with its message; the texts are string literals with static storage, so
// the pointers handed out never dangle.
struct StatusEntry {
  int status;
  const char* text;
};

// One line per status of kernel.h.
constexpr StatusEntry kStatusTexts[] = {
    {kStsNoErr, "No error"},
    {kStsDivByZero, "Division by zero: the result holds infinities or NaNs"},
    {kStsLnZeroArg, "Logarithm of zero: the result holds minus infinity"},
    {kStsLnNegArg, "Logarithm of a negative number: the result holds NaN"},
    {kStsSqrtNegArg, "Square root of a negative number: the result holds NaN"},
    {kStsDomain, "Argument outside the function's domain: the result holds NaN"},
    {kStsBadArgErr, "Bad argument: a value outside its allowed range"},
    {kStsSizeErr, "Size error: the length is zero or too large"},
    {kStsNullPtrErr, "Null pointer error: an array pointer is null"},
    {kStsMemAllocErr, "Memory allocation error: no memory for the work buffer"},
    {kStsDivByZeroErr, "Division by zero error: the divisor is zero"},
    {kStsThresholdErr, "Threshold error: the lower level is above the upper level"},
    {kStsToneMagnErr, "Tone error: the magnitude is not above zero"},
    {kStsToneFreqErr, "Tone error: the relative frequency is outside its range"},
    {kStsTonePhaseErr, "Tone error: the phase is outside [0, 2 pi)"},
    {kStsRangeErr, "Range error: an argument is outside its range"},
};

}  // namespace

// Linear search that always returns a literal, never null. An unlisted code of -5 gives "Unknown
// error status"; an unlisted 3, or an unlisted zero, gives the warning text.
const char* StatusText(int status) noexcept {
  for (const StatusEntry& entry : kStatusTexts) {
    if (entry.status == status) return entry.text;
  }
  return status < 0 ? "Unknown error status" : "Unknown warning status";
}

}  // namespace Quarn::Math::Kernel
