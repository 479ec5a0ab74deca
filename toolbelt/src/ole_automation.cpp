#include "ole_automation.h"

#include <chrono>
#include <cmath>

namespace Quarn::detail {

namespace {

namespace chr = std::chrono;

constexpr std::int64_t kFirstDay = -657434;  // 0100-01-01
constexpr std::int64_t kLastDay = 2958465;   // 9999-12-31
constexpr std::int64_t kSecondsPerDay = 86400;
// 1899-12-30 counted from 1970-01-01.
constexpr chr::days kEpochOffset{-25569};

chr::sys_days ToSysDays(std::int64_t day) {
  return chr::sys_days{chr::days{day} + kEpochOffset};
}

}  // namespace

bool SplitVariantTime(double oleDate, std::int64_t& day, double& dayFraction) {
  if (!std::isfinite(oleDate) || oleDate <= static_cast<double>(kFirstDay - 1) ||
      oleDate >= static_cast<double>(kLastDay + 1)) {
    return false;
  }
  const double whole = std::trunc(oleDate);
  day = static_cast<std::int64_t>(whole);
  dayFraction = std::fabs(oleDate - whole);
  return true;
}

bool DayTimeToSystemTime(std::int64_t day, double secondsOfDay, SYSTEMTIME& out) {
  if (!std::isfinite(secondsOfDay) || std::fabs(secondsOfDay) > 4.0 * kSecondsPerDay) {
    return false;
  }
  auto seconds = static_cast<std::int64_t>(std::floor(secondsOfDay + 0.5));
  while (seconds < 0) {
    seconds += kSecondsPerDay;
    --day;
  }
  day += seconds / kSecondsPerDay;
  seconds %= kSecondsPerDay;
  if (day < kFirstDay || day > kLastDay) {
    return false;
  }
  const chr::sys_days calendarDay = ToSysDays(day);
  const chr::year_month_day ymd{calendarDay};
  out.wYear = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  out.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  out.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
  out.wDayOfWeek = static_cast<std::uint16_t>(chr::weekday{calendarDay}.c_encoding());
  out.wHour = static_cast<std::uint16_t>(seconds / 3600);
  out.wMinute = static_cast<std::uint16_t>(seconds / 60 % 60);
  out.wSecond = static_cast<std::uint16_t>(seconds % 60);
  out.wMilliseconds = 0;
  return true;
}

bool SystemTimeToVariantTime(const SYSTEMTIME& in, double& out) {
  if (in.wYear < 100 || in.wYear > 9999 || in.wHour > 23 || in.wMinute > 59 || in.wSecond > 59) {
    return false;
  }
  const chr::year_month_day ymd{chr::year{in.wYear}, chr::month{in.wMonth}, chr::day{in.wDay}};
  if (!ymd.ok()) {
    return false;
  }
  const std::int64_t day = (chr::sys_days{ymd} - kEpochOffset).time_since_epoch().count();
  const double fraction = static_cast<double>(in.wHour * 3600 + in.wMinute * 60 + in.wSecond) /
                          static_cast<double>(kSecondsPerDay);
  out = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
  return true;
}

}  // namespace Quarn::detail
