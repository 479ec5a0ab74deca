// Calendar fields with milliseconds of an OLE automation date (days since 1899-12-30, the fraction
// being the time of day), as the trend view needs them for its time axis and its export.
#pragma once

#include <cstdint>

namespace kmx::app {

struct DateTimeParts {
  int16_t year = -1;
  int16_t month = -1;
  int16_t day = -1;
  int16_t dayOfWeek = -1;  // 1 = Sunday .. 7 = Saturday
  int16_t dayOfYear = -1;  // 1 .. 366
  int16_t hour = -1;
  int16_t minute = -1;
  int16_t second = -1;
  int16_t millisecond = -1;
  double date = 0;         // the input
  double wholeSecond = 0;  // the input cut down to its whole second
};

// Fields are -1 for a date outside the years 100 to 9999. The second is the whole second the
// moment lies in (10:00:00.600 is second 0, millisecond 600), counted to the nearest millisecond
// so that a date a rounding error below a whole second does not lose it.
DateTimeParts SplitVariantTime(double oleDate);

}  // namespace kmx::app
