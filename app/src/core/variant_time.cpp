/*
 * Splits an OLE date into calendar and clock fields by way of whole seconds. The date becomes
 * seconds since 1899-12-30 and is rounded to its second with a half-millisecond tolerance. The day
 * count then goes to boost's Gregorian calendar, while the remainder gives the hour, minute and
 * second, and the rest gives the millisecond.
 */
#include "core/variant_time.h"

#include <algorithm>
#include <cmath>

#include <boost/date_time/gregorian/gregorian.hpp>

namespace kmx::app {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// Years 100 to 9999, the range of the platform's conversion.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;

// Seconds since 1899-12-30 00:00 of an OLE date. Negative dates count whole days backwards but
// their fraction forwards: -1.25 is 1899-12-29 06:00.
double ToSeconds(double oleDate) {
  const double days = std::trunc(oleDate);
  return days * kSecondsPerDay + std::fabs(oleDate - days) * kSecondsPerDay;
}

double ToOleDate(double seconds) {
  const double days = std::floor(seconds / kSecondsPerDay);
  const double fraction = (seconds - days * kSecondsPerDay) / kSecondsPerDay;
  // Inverse of ToSeconds: -64800 seconds gives days -1 and fraction 0.25, so -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

}  // namespace

DateTimeParts SplitVariantTime(double oleDate) {
  DateTimeParts parts;
  parts.date = oleDate;
  parts.wholeSecond = oleDate;
  // Non-finite or out-of-range input keeps every field at -1, with both dates equal to the input.
  if (!std::isfinite(oleDate) || oleDate < kFirstDay || oleDate >= kLastDay + 1) return parts;

  const double seconds = ToSeconds(oleDate);
  // Half a millisecond of tolerance: 10:00:01 stored a hair below stays 10:00:01.000.
  const double whole = std::floor(seconds + 0.0005);
  const double days = std::floor(whole / kSecondsPerDay);
  // Example: 1.5 gives 129600 seconds, days 1 and timeOfDay 43200, so 12:00:00 on 1899-12-31.
  const long timeOfDay = static_cast<long>(whole - days * kSecondsPerDay);
  parts.wholeSecond = ToOleDate(whole);

  try {
    const boost::gregorian::date date =
        boost::gregorian::date(1899, 12, 30) + boost::gregorian::days(static_cast<long>(days));
    if (date.year() < 100 || date.year() > 9999)
      return DateTimeParts{-1, -1, -1, -1, -1, -1, -1, -1, -1, oleDate, oleDate};
    parts.year = static_cast<int16_t>(date.year());
    parts.month = static_cast<int16_t>(date.month().as_number());
    parts.day = static_cast<int16_t>(date.day());
    parts.dayOfWeek = static_cast<int16_t>(date.day_of_week().as_number() + 1);
    parts.dayOfYear = static_cast<int16_t>(date.day_of_year());
  } catch (const std::exception&) {
    // A failure in the calendar arithmetic gives the same all -1 parts as an out-of-range year.
    return DateTimeParts{-1, -1, -1, -1, -1, -1, -1, -1, -1, oleDate, oleDate};
  }
  parts.hour = static_cast<int16_t>(timeOfDay / 3600);
  parts.minute = static_cast<int16_t>(timeOfDay / 60 % 60);
  parts.second = static_cast<int16_t>(timeOfDay % 60);
  parts.millisecond =
      static_cast<int16_t>(std::clamp(std::lround((seconds - whole) * 1000.0), 0L, 999L));
  return parts;
}

}  // namespace kmx::app
