#pragma once
// Date-times between OLE automation dates (days since 1899-12-30 00:00 with the time of day as
// the fraction; before that day the fraction counts away from zero), SYSTEMTIME, tm and the
// Boost.DateTime types, and their texts. Nothing here throws for ordinary input: failures give
// fixed results (0.0, the floor date 1400-01-01, not-a-date-time, an empty or unchanged text).
#include <toolbelt_export.h>

#include <kmx/systemtime.h>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <ctime>
#include <string>

namespace Quarn {

// OLE date to SYSTEMTIME with the time rounded to the nearest millisecond. Dates from
// 0100-01-01 to 9999-12-31 23:59:59.999 convert; returns non-zero on success, 0 (out untouched
// or partly written) otherwise.
TOOLBELT_EXPORT int VariantTimeToSystemTimeWithMilliseconds(double oleDate, SYSTEMTIME* out);

// SYSTEMTIME (years 100 to 9999, a real calendar day, hour, minute and second in range; the day
// of the week is not read) to OLE date including its milliseconds. Returns non-zero on success;
// on 0 the value stored through out has no meaning. in is not changed.
TOOLBELT_EXPORT int SystemTimeToVariantTimeWithMilliseconds(const SYSTEMTIME* in, double* out);

// tm (years since 1900, months from 0) to OLE date; 0.0 when the date is not valid.
TOOLBELT_EXPORT double TmToVariantTime(const std::tm& t);

// ptime to OLE date with whole milliseconds; 0.0 for a special value.
TOOLBELT_EXPORT double PosixTimeToVariantTime(const boost::posix_time::ptime& t);
// Duration in days, counted in whole milliseconds; 0.0 for a special value.
TOOLBELT_EXPORT double PosixTimeToVariantTime(const boost::posix_time::time_duration& d);

// OLE date to ptime with millisecond resolution; 1400-01-01 00:00:00 for an invalid date and for
// dates before 1400.
TOOLBELT_EXPORT boost::posix_time::ptime VariantTimeToPosixTime(double oleDate);

// Days to seconds.
TOOLBELT_EXPORT double TimeDurationToSecond(const double& days);
// Whole milliseconds of d (truncated toward zero) in seconds; 0.0 for a special value.
TOOLBELT_EXPORT double TimeDurationToSecond(const boost::posix_time::time_duration& d);

// Duration of trunc(seconds x 1000) milliseconds; not-a-number gives not-a-date-time, values
// beyond the duration's range give the infinity of their sign.
TOOLBELT_EXPORT boost::posix_time::time_duration SecondToTimeDuration(double seconds);

// The pattern with every "%Y", "%m", "%b", "%B", "%d", "%H", "%M", "%S" and "%f" replaced by the
// date-time's fields ("%b" "Jan." .. "Dec." with "May" and "Sept.", "%B" the full English name,
// "%f" milliseconds), then cut to length characters (a negative length cuts nothing). An OLE
// date that does not convert leaves the pattern as it is.
TOOLBELT_EXPORT std::wstring VariantTimeToString(double oleDate, std::wstring pattern, int length);
// "YYYY/MM/DD HH:MM:SS" followed, for digits 1 to 3, by a point and that many digits of the
// milliseconds (all three from 3 up).
TOOLBELT_EXPORT std::wstring VariantTimeToString(double oleDate, int digits);

// The pattern with strftime-like codes replaced: %Y %y %m %d %B %b %A %a %w %H %M %S, and %f for
// the milliseconds; English names. Other "%x" pairs stay. Then cut to length characters when
// length is 0 or more. A special value (no calendar fields) or a "%" at the very end stops the
// substitution: the text so far is returned uncut.
TOOLBELT_EXPORT std::wstring PosixTimeToString(boost::posix_time::ptime t, std::wstring pattern,
                                               int length);

// text, trimmed of blanks, read by a Boost.DateTime input format ("%Y-%m-%d %H:%M:%S");
// not-a-date-time when it does not parse.
TOOLBELT_EXPORT boost::posix_time::ptime StringToPosixTime(std::string text, std::string format);
// fallback when text is shorter than minLength characters or does not parse.
TOOLBELT_EXPORT boost::posix_time::ptime StringToPosixTime(std::string text, std::string format,
                                                           unsigned int minLength,
                                                           boost::posix_time::ptime fallback);
TOOLBELT_EXPORT boost::posix_time::ptime StringToPosixTime(std::wstring text, std::wstring format);

// "HH:MM:SS.t" below one day, "D HH:MM:SS.t" from one day up (tenths cut, not rounded); a
// negative duration is its magnitude after "-"; empty for a special value.
TOOLBELT_EXPORT std::wstring FormatDayTimes(boost::posix_time::time_duration d);
// "YYYY/MM/DD"; empty for a special value.
TOOLBELT_EXPORT std::wstring FormatString(boost::gregorian::date d);
// "HH:MM:SS.t" with the total hours; a negative duration is its magnitude after "-"; empty for
// a special value.
TOOLBELT_EXPORT std::wstring FormatString(boost::posix_time::time_duration d);
// "YYYY/MM/DD HH:MM:SS.t"; empty for a special value.
TOOLBELT_EXPORT std::wstring FormatString(boost::posix_time::ptime t);

}  // namespace Quarn
