#include <quarn/time_format.h>

#include "ole_automation.h"
#include "quarn/codepage.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <boost/format.hpp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <locale>
#include <sstream>

namespace Quarn {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kOneMillisecondInDays = 1.1574074074074074e-8;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::int64_t kMicrosecondsPerHour = 3600000000;
constexpr std::int64_t kMicrosecondsPerMinute = 60000000;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
constexpr std::int64_t kMicrosecondsPerTenth = 100000;
constexpr const wchar_t* kDefaultPattern = L"%Y/%m/%d %H:%M:%S.%f";
constexpr int kDefaultPatternSeconds = 19;  // "YYYY/MM/DD HH:MM:SS"
constexpr int kDefaultPatternPoint = 20;    // and the point before the milliseconds

constexpr const wchar_t* kMonthAbbreviations[12] = {L"Jan.",  L"Feb.", L"Mar.", L"Apr.",
                                                    L"May",   L"Jun.", L"Jul.", L"Aug.",
                                                    L"Sept.", L"Oct.", L"Nov.", L"Dec."};
constexpr const wchar_t* kMonthNames[12] = {L"January",   L"February", L"March",    L"April",
                                            L"May",       L"June",     L"July",     L"August",
                                            L"September", L"October",  L"November", L"December"};

pt::ptime FloorDate() {
  return pt::ptime(gr::date(1400, 1, 1));
}

// Every text here is written in the classic locale, so no year gets a digit-group separator.
boost::wformat Format(const wchar_t* format) {
  return boost::wformat(format, std::locale::classic());
}

void CutTo(std::wstring& text, int length) {
  if (length >= 0 && text.size() > static_cast<std::size_t>(length)) {
    text.resize(static_cast<std::size_t>(length));
  }
}

bool IsAsciiBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

std::string TrimBlanks(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsAsciiBlank(text[first])) {
    ++first;
  }
  while (last > first && IsAsciiBlank(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

// "HH:MM:SS.t" of a non-negative tick count, the hours either total or of the day.
std::wstring ClockText(std::int64_t ticks, bool withDays) {
  const std::int64_t hoursTotal = ticks / kMicrosecondsPerHour;
  const std::int64_t days = hoursTotal / 24;
  const std::int64_t minutes = ticks / kMicrosecondsPerMinute % 60;
  const std::int64_t seconds = ticks / kMicrosecondsPerSecond % 60;
  const std::int64_t tenths =
      (ticks - ticks / kMicrosecondsPerSecond * kMicrosecondsPerSecond) / kMicrosecondsPerTenth;
  if (withDays && days > 0) {
    return (Format(L"%d %02d:%02d:%02d.%01d") % days % (hoursTotal - days * 24) % minutes %
            seconds % tenths)
        .str();
  }
  const std::int64_t hours = withDays ? hoursTotal - days * 24 : hoursTotal;
  return (Format(L"%02d:%02d:%02d.%01d") % hours % minutes % seconds % tenths).str();
}

std::wstring DurationText(const pt::time_duration& d, bool withDays) {
  if (d.is_special()) {
    return {};
  }
  const std::int64_t ticks = d.total_microseconds();
  if (ticks < 0) {
    return L"-" + ClockText(-ticks, withDays);
  }
  return ClockText(ticks, withDays);
}

}  // namespace

int VariantTimeToSystemTimeWithMilliseconds(double oleDate, SYSTEMTIME* out) {
  std::int64_t day = 0;
  double fraction = 0.0;
  if (out == nullptr || !detail::SplitVariantTime(oleDate, day, fraction)) {
    return 0;
  }
  // The fraction of the second rounded to whole milliseconds (a rounding up to 1000 gives 0 and
  // the second rounds up instead); what is left is rounded to the nearest second.
  const double seconds = fraction * kSecondsPerDay;
  const double milliseconds =
      std::fmod(std::floor((seconds - std::floor(seconds)) * 1000.0 + 0.5), 1000.0);
  if (!detail::DayTimeToSystemTime(day, seconds - milliseconds / 1000.0, *out)) {
    return 0;
  }
  if (milliseconds > 0) {
    out->wMilliseconds = static_cast<std::uint16_t>(milliseconds);
  }
  return 1;
}

int SystemTimeToVariantTimeWithMilliseconds(const SYSTEMTIME* in, double* out) {
  if (in == nullptr || out == nullptr) {
    return 0;
  }
  double whole = 0.0;
  if (!detail::SystemTimeToVariantTime(*in, whole)) {
    return 0;
  }
  // Before 1899-12-30 the time of day counts away from zero, so the milliseconds do too.
  const double milliseconds = in->wMilliseconds * kOneMillisecondInDays;
  *out = whole < 0.0 ? whole - milliseconds : whole + milliseconds;
  return 1;
}

double TmToVariantTime(const std::tm& t) {
  double result = 0.0;
  const long long year = static_cast<long long>(t.tm_year) + 1900;
  if (year < 0 || year > 0xFFFF || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 0 ||
      t.tm_mday > 0xFFFF || t.tm_hour < 0 || t.tm_hour > 0xFFFF || t.tm_min < 0 ||
      t.tm_min > 0xFFFF || t.tm_sec < 0 || t.tm_sec > 0xFFFF) {
    return result;
  }
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(year);
  st.wMonth = static_cast<std::uint16_t>(t.tm_mon + 1);
  st.wDay = static_cast<std::uint16_t>(t.tm_mday);
  st.wHour = static_cast<std::uint16_t>(t.tm_hour);
  st.wMinute = static_cast<std::uint16_t>(t.tm_min);
  st.wSecond = static_cast<std::uint16_t>(t.tm_sec);
  detail::SystemTimeToVariantTime(st, result);
  return result;
}

double PosixTimeToVariantTime(const pt::ptime& t) {
  double result = 0.0;
  if (t.is_special()) {
    return result;
  }
  const gr::date date = t.date();
  const std::int64_t ticks = t.time_of_day().total_microseconds();
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(date.year());
  st.wMonth = static_cast<std::uint16_t>(date.month().as_number());
  st.wDay = static_cast<std::uint16_t>(date.day());
  st.wHour = static_cast<std::uint16_t>(ticks / kMicrosecondsPerHour);
  st.wMinute = static_cast<std::uint16_t>(ticks / kMicrosecondsPerMinute % 60);
  st.wSecond = static_cast<std::uint16_t>(ticks / kMicrosecondsPerSecond % 60);
  st.wMilliseconds = static_cast<std::uint16_t>(
      (ticks - ticks / kMicrosecondsPerSecond * kMicrosecondsPerSecond) / 1000);
  if (!SystemTimeToVariantTimeWithMilliseconds(&st, &result)) {
    return 0.0;
  }
  return result;
}

double PosixTimeToVariantTime(const pt::time_duration& d) {
  if (d.is_special()) {
    return 0.0;
  }
  return static_cast<double>(d.total_milliseconds()) / kMillisecondsPerDay;
}

pt::ptime VariantTimeToPosixTime(double oleDate) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTimeWithMilliseconds(oleDate, &st) || st.wYear < 1400) {
    return FloorDate();
  }
  try {
    return pt::ptime(gr::date(st.wYear, st.wMonth, st.wDay),
                     pt::hours(st.wHour) + pt::minutes(st.wMinute) + pt::seconds(st.wSecond) +
                         pt::microseconds(static_cast<std::int64_t>(st.wMilliseconds) * 1000));
  } catch (const std::exception&) {
    return FloorDate();
  }
}

double TimeDurationToSecond(const double& days) {
  return days * kSecondsPerDay;
}

double TimeDurationToSecond(const pt::time_duration& d) {
  if (d.is_special()) {
    return 0.0;
  }
  return static_cast<double>(d.total_milliseconds()) / 1000.0;
}

pt::time_duration SecondToTimeDuration(double seconds) {
  if (std::isnan(seconds)) {
    return pt::time_duration(pt::not_a_date_time);
  }
  const double milliseconds = std::trunc(seconds * 1000.0);
  // Microsecond ticks in 64 bits hold about 9.2e15 milliseconds.
  constexpr double kLimit = 9.0e15;
  if (milliseconds > kLimit) {
    return pt::time_duration(pt::pos_infin);
  }
  if (milliseconds < -kLimit) {
    return pt::time_duration(pt::neg_infin);
  }
  return pt::milliseconds(static_cast<std::int64_t>(milliseconds));
}

std::wstring VariantTimeToString(double oleDate, std::wstring pattern, int length) {
  SYSTEMTIME st{};
  if (VariantTimeToSystemTimeWithMilliseconds(oleDate, &st)) {
    const std::size_t month = st.wMonth - 1u;
    boost::algorithm::replace_all(pattern, L"%Y", (Format(L"%04d") % st.wYear).str());
    boost::algorithm::replace_all(pattern, L"%m", (Format(L"%02d") % st.wMonth).str());
    boost::algorithm::replace_all(pattern, L"%b", kMonthAbbreviations[month]);
    boost::algorithm::replace_all(pattern, L"%B", kMonthNames[month]);
    boost::algorithm::replace_all(pattern, L"%d", (Format(L"%02d") % st.wDay).str());
    boost::algorithm::replace_all(pattern, L"%H", (Format(L"%02d") % st.wHour).str());
    boost::algorithm::replace_all(pattern, L"%M", (Format(L"%02d") % st.wMinute).str());
    boost::algorithm::replace_all(pattern, L"%S", (Format(L"%02d") % st.wSecond).str());
    boost::algorithm::replace_all(pattern, L"%f", (Format(L"%03d") % st.wMilliseconds).str());
  }
  CutTo(pattern, length);
  return pattern;
}

std::wstring VariantTimeToString(double oleDate, int digits) {
  // From 3 digits up the whole text shows; capping here also keeps 20 + digits in range.
  const int shown = digits < 1 ? 0 : (digits > 3 ? 3 : digits);
  return VariantTimeToString(oleDate, kDefaultPattern,
                             shown == 0 ? kDefaultPatternSeconds : kDefaultPatternPoint + shown);
}

std::wstring PosixTimeToString(pt::ptime t, std::wstring pattern, int length) {
  if (pattern.empty()) {
    return pattern;
  }
  std::size_t position = pattern.find(L'%');
  while (position != std::wstring::npos) {
    if (position + 1 >= pattern.size()) {
      return pattern;
    }
    const wchar_t code = pattern[position + 1];
    if (std::wstring(L"YymdBbAawHMSf").find(code) == std::wstring::npos) {
      position = pattern.find(L'%', position + 1);
      continue;
    }
    if (t.is_special()) {
      return pattern;
    }
    const gr::date date = t.date();
    const pt::time_duration clock = t.time_of_day();
    std::wstring field;
    switch (code) {
      case L'Y':
        field = (Format(L"%04d") % static_cast<int>(date.year())).str();
        break;
      case L'y':
        field = (Format(L"%02d") % (static_cast<int>(date.year()) % 100)).str();
        break;
      case L'm':
        field = (Format(L"%02d") % static_cast<int>(date.month().as_number())).str();
        break;
      case L'd':
        field = (Format(L"%02d") % static_cast<int>(date.day())).str();
        break;
      case L'B':
        field = u8s2wcs(date.month().as_long_string());
        break;
      case L'b':
        field = u8s2wcs(date.month().as_short_string());
        break;
      case L'A':
        field = u8s2wcs(date.day_of_week().as_long_string());
        break;
      case L'a':
        field = u8s2wcs(date.day_of_week().as_short_string());
        break;
      case L'w':
        field = (Format(L"%d") % static_cast<int>(date.day_of_week().as_number())).str();
        break;
      case L'H':
        field = (Format(L"%02d") % clock.hours()).str();
        break;
      case L'M':
        field = (Format(L"%02d") % clock.minutes()).str();
        break;
      case L'S':
        field = (Format(L"%02d") % clock.seconds()).str();
        break;
      default:
        field = (Format(L"%03d") % (clock.total_milliseconds() % 1000)).str();
        break;
    }
    pattern.replace(position, 2, field);
    position = pattern.find(L'%', position + 1);
  }
  CutTo(pattern, length);
  return pattern;
}

pt::ptime StringToPosixTime(std::string text, std::string format) {
  pt::ptime result(pt::not_a_date_time);
  try {
    std::istringstream stream(TrimBlanks(text));
    stream.imbue(std::locale(std::locale::classic(), new pt::time_input_facet(format)));
    stream >> result;
    if (stream.fail()) {
      return pt::ptime(pt::not_a_date_time);
    }
  } catch (const std::exception&) {
    return pt::ptime(pt::not_a_date_time);
  }
  return result;
}

pt::ptime StringToPosixTime(std::string text, std::string format, unsigned int minLength,
                            pt::ptime fallback) {
  if (text.size() < minLength) {
    return fallback;
  }
  const pt::ptime parsed = StringToPosixTime(std::move(text), std::move(format));
  return parsed.is_not_a_date_time() ? fallback : parsed;
}

pt::ptime StringToPosixTime(std::wstring text, std::wstring format) {
  return StringToPosixTime(wcs2mbs(text), wcs2mbs(format));
}

std::wstring FormatDayTimes(pt::time_duration d) {
  return DurationText(d, true);
}

std::wstring FormatString(gr::date d) {
  if (d.is_special()) {
    return {};
  }
  return (Format(L"%04d/%02d/%02d") % static_cast<int>(d.year()) %
          static_cast<int>(d.month().as_number()) % static_cast<int>(d.day()))
      .str();
}

std::wstring FormatString(pt::time_duration d) {
  return DurationText(d, false);
}

std::wstring FormatString(pt::ptime t) {
  if (t.is_special()) {
    return {};
  }
  return FormatString(t.date()) + L" " + FormatString(t.time_of_day());
}

}  // namespace Quarn
