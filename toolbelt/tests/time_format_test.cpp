#include <quarn/time_format.h>

#include "process_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

using namespace Quarn;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

struct OleDateRow {
  int year, month, day, hour, minute, second, millisecond, dayOfWeek;
  double ole;
};
#include "ole_dates_table.inc"

constexpr double kMillisecond = 1.1574074074074074e-8;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second,
                          int millisecond) {
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(year);
  st.wMonth = static_cast<uint16_t>(month);
  st.wDay = static_cast<uint16_t>(day);
  st.wHour = static_cast<uint16_t>(hour);
  st.wMinute = static_cast<uint16_t>(minute);
  st.wSecond = static_cast<uint16_t>(second);
  st.wMilliseconds = static_cast<uint16_t>(millisecond);
  return st;
}

std::string Fields(const SYSTEMTIME& st) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d dow %d", st.wYear, st.wMonth,
                st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, st.wDayOfWeek);
  return text;
}

std::string Expected(const OleDateRow& row) {
  SYSTEMTIME st = MakeSystemTime(row.year, row.month, row.day, row.hour, row.minute, row.second,
                                 row.millisecond);
  st.wDayOfWeek = static_cast<uint16_t>(row.dayOfWeek);
  return Fields(st);
}

double UnitInLastPlace(double value) {
  const double magnitude = std::fabs(value);
  return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

pt::ptime At(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return pt::ptime(
      gr::date(year, month, day),
      pt::hours(hour) + pt::minutes(minute) + pt::seconds(second) + pt::milliseconds(millisecond));
}

// Conversions checked against dates worked out independently with Python's datetime.
TEST(OleDate, ConvertsTheReferenceInstants) {
  for (const auto& row : kInstantsWithMilliseconds) {
    SYSTEMTIME st{};
    ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(row.ole, &st), 0) << Expected(row);
    ASSERT_EQ(Fields(st), Expected(row)) << std::hexfloat << row.ole;

    const SYSTEMTIME in = MakeSystemTime(row.year, row.month, row.day, row.hour, row.minute,
                                         row.second, row.millisecond);
    double ole = 0.0;
    ASSERT_NE(SystemTimeToVariantTimeWithMilliseconds(&in, &ole), 0) << Expected(row);
    // The fields add up in doubles: a few units in the last place from the exact value.
    ASSERT_NEAR(ole, row.ole, 4 * UnitInLastPlace(row.ole)) << Expected(row);

    const pt::ptime posix = VariantTimeToPosixTime(row.ole);
    if (row.year < 1400) {
      EXPECT_EQ(posix, pt::ptime(gr::date(1400, 1, 1))) << Expected(row);
    } else {
      const pt::ptime expected =
          At(row.year, row.month, row.day, row.hour, row.minute, row.second, row.millisecond);
      ASSERT_EQ(posix, expected) << Expected(row);
      ASSERT_NEAR(PosixTimeToVariantTime(expected), row.ole, 1e-9) << Expected(row);
    }
  }
}

TEST(OleDate, RoundsArbitraryDatesToTheNearestMillisecond) {
  for (const auto& row : kArbitraryDates) {
    SYSTEMTIME st{};
    ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(row.ole, &st), 0) << Expected(row);
    ASSERT_EQ(Fields(st), Expected(row)) << std::hexfloat << row.ole;
  }
}

TEST(OleDate, MillisecondSplitAndRoundTrip) {
  SYSTEMTIME st{};
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(45000.5 + 123 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "2023-03-15 12:00:00.123 dow 3");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(45000.5 + 999.6 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "2023-03-15 12:00:01.000 dow 3");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(45000.0 - 0.4 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "2023-03-15 00:00:00.000 dow 3");  // rounds up across midnight

  const SYSTEMTIME in = MakeSystemTime(2023, 3, 15, 12, 0, 0, 250);
  double ole = 0.0;
  ASSERT_NE(SystemTimeToVariantTimeWithMilliseconds(&in, &ole), 0);
  EXPECT_EQ(ole, 45000.5 + 250 * kMillisecond);
  EXPECT_EQ(in.wMilliseconds, 250);

  // Before 1899-12-30 the time of day counts away from zero, milliseconds included.
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-1.25, &st), 0);
  EXPECT_EQ(Fields(st), "1899-12-29 06:00:00.000 dow 5");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-1.25 - 123 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "1899-12-29 06:00:00.123 dow 5");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-1.0 - 0.6 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "1899-12-29 00:00:00.001 dow 5");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-0.5, &st), 0);
  EXPECT_EQ(Fields(st), "1899-12-30 12:00:00.000 dow 6");
  const SYSTEMTIME early = MakeSystemTime(1899, 12, 29, 6, 0, 0, 123);
  ASSERT_NE(SystemTimeToVariantTimeWithMilliseconds(&early, &ole), 0);
  EXPECT_DOUBLE_EQ(ole, -1.25 - 123 * kMillisecond);
}

TEST(OleDate, RangeEdgesAndInvalidInput) {
  SYSTEMTIME st{};
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-657434.0, &st), 0);
  EXPECT_EQ(Fields(st), "0100-01-01 00:00:00.000 dow 5");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(-657434.999, &st), 0);
  EXPECT_EQ(Fields(st), "0100-01-01 23:58:33.600 dow 5");
  ASSERT_NE(VariantTimeToSystemTimeWithMilliseconds(2958465.0 + 86399999 * kMillisecond, &st), 0);
  EXPECT_EQ(Fields(st), "9999-12-31 23:59:59.999 dow 5");
  // Rounding up into the year 10000, dates before 0100-01-01 and non-finite values fail.
  for (const double bad :
       {2958465.0 + 86399999.7 * kMillisecond, 2958466.0, -657435.0, -1e300, 1e300, kNaN,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(VariantTimeToSystemTimeWithMilliseconds(bad, &st), 0) << bad;
    EXPECT_EQ(VariantTimeToPosixTime(bad), pt::ptime(gr::date(1400, 1, 1))) << bad;
    EXPECT_EQ(VariantTimeToString(bad, L"%Y-%m-%d", -1), L"%Y-%m-%d") << bad;
  }
  EXPECT_EQ(VariantTimeToSystemTimeWithMilliseconds(45000.0, nullptr), 0);

  double ole = 0.0;
  for (const SYSTEMTIME& bad :
       {MakeSystemTime(99, 12, 31, 0, 0, 0, 0), MakeSystemTime(10000, 1, 1, 0, 0, 0, 0),
        MakeSystemTime(2023, 2, 29, 0, 0, 0, 0), MakeSystemTime(2023, 13, 1, 0, 0, 0, 0),
        MakeSystemTime(2023, 0, 1, 0, 0, 0, 0), MakeSystemTime(2023, 1, 0, 0, 0, 0, 0),
        MakeSystemTime(2023, 4, 31, 0, 0, 0, 0), MakeSystemTime(2023, 1, 1, 24, 0, 0, 0),
        MakeSystemTime(2023, 1, 1, 0, 60, 0, 0), MakeSystemTime(2023, 1, 1, 0, 0, 60, 0)}) {
    EXPECT_EQ(SystemTimeToVariantTimeWithMilliseconds(&bad, &ole), 0) << Fields(bad);
  }
  const SYSTEMTIME leap = MakeSystemTime(2024, 2, 29, 0, 0, 0, 0);
  ASSERT_NE(SystemTimeToVariantTimeWithMilliseconds(&leap, &ole), 0);
  EXPECT_EQ(ole, 45351.0);
  EXPECT_EQ(SystemTimeToVariantTimeWithMilliseconds(nullptr, &ole), 0);
  EXPECT_EQ(SystemTimeToVariantTimeWithMilliseconds(&leap, nullptr), 0);

  std::tm t{};
  t.tm_year = 123;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 12;
  EXPECT_EQ(TmToVariantTime(t), 45000.5);
  t.tm_mon = 12;
  EXPECT_EQ(TmToVariantTime(t), 0.0);
  t.tm_mon = 1;
  t.tm_mday = 29;
  EXPECT_EQ(TmToVariantTime(t), 0.0);
  t.tm_mday = -1;
  EXPECT_EQ(TmToVariantTime(t), 0.0);
}

TEST(PosixTime, ConversionsAndSpecialValues) {
  EXPECT_EQ(VariantTimeToPosixTime(-200000.0), pt::ptime(gr::date(1400, 1, 1)));
  EXPECT_EQ(VariantTimeToPosixTime(45000.5 + 789 * kMillisecond), At(2023, 3, 15, 12, 0, 0, 789));
  for (const pt::special_values special : {pt::not_a_date_time, pt::pos_infin, pt::neg_infin}) {
    EXPECT_EQ(PosixTimeToVariantTime(pt::ptime(special)), 0.0);
    EXPECT_EQ(PosixTimeToVariantTime(pt::time_duration(special)), 0.0);
    EXPECT_EQ(TimeDurationToSecond(pt::time_duration(special)), 0.0);
  }
  // Microseconds below the millisecond are dropped, not rounded.
  EXPECT_EQ(PosixTimeToVariantTime(At(2023, 3, 15, 12, 0, 0, 250) + pt::microseconds(999)),
            45000.5 + 250 * kMillisecond);
  EXPECT_EQ(PosixTimeToVariantTime(pt::hours(12)), 0.5);
  EXPECT_EQ(PosixTimeToVariantTime(pt::hours(-36)), -1.5);

  EXPECT_EQ(SecondToTimeDuration(1.23456), pt::milliseconds(1234));
  EXPECT_EQ(SecondToTimeDuration(-1.23456), pt::milliseconds(-1234));
  EXPECT_TRUE(SecondToTimeDuration(kNaN).is_not_a_date_time());
  EXPECT_TRUE(SecondToTimeDuration(1e300).is_pos_infinity());
  EXPECT_TRUE(SecondToTimeDuration(-std::numeric_limits<double>::infinity()).is_neg_infinity());
  EXPECT_EQ(TimeDurationToSecond(0.5), 43200.0);
  EXPECT_EQ(TimeDurationToSecond(pt::milliseconds(1234) + pt::microseconds(999)), 1.234);
  EXPECT_EQ(TimeDurationToSecond(pt::milliseconds(-1234) - pt::microseconds(999)), -1.234);
}

class TimeTextInLocale : public ProcessLocaleTest {};
INSTANTIATE_IN_BOTH_LOCALES(TimeTextInLocale);

TEST_P(TimeTextInLocale, VariantTimeToString) {
  EXPECT_EQ(VariantTimeToString(45000.5, 0), L"2023/03/15 12:00:00");
  EXPECT_EQ(VariantTimeToString(45000.5, -3), L"2023/03/15 12:00:00");
  EXPECT_EQ(VariantTimeToString(45000.5, 1), L"2023/03/15 12:00:00.0");
  EXPECT_EQ(VariantTimeToString(45000.5 + 789 * kMillisecond, 2), L"2023/03/15 12:00:00.78");
  EXPECT_EQ(VariantTimeToString(45000.5, 9), L"2023/03/15 12:00:00.000");
  EXPECT_EQ(VariantTimeToString(45000.5, std::numeric_limits<int>::max()),
            L"2023/03/15 12:00:00.000");
  EXPECT_EQ(VariantTimeToString(45170.0, L"%d/%b/%Y", -1), L"01/Sept./2023");
  EXPECT_EQ(VariantTimeToString(45170.0, L"%B", -1), L"September");
  EXPECT_EQ(VariantTimeToString(45170.0, L"%d/%b/%Y", 2), L"01");
  EXPECT_EQ(VariantTimeToString(45061.0, L"%b %B", -1), L"May May");
  EXPECT_EQ(VariantTimeToString(45000.5 + 7 * kMillisecond, L"%H:%M:%S.%f", 10), L"12:00:00.0");
  EXPECT_EQ(VariantTimeToString(45000.5, L"%Y %Y %y %%", -1),
            L"2023 2023 %y %%");  // unknown codes stay
}

TEST_P(TimeTextInLocale, PosixTimeToString) {
  const pt::ptime t = At(2023, 3, 15, 12, 34, 56, 789);
  EXPECT_EQ(PosixTimeToString(t, L"%A", -1), L"Wednesday");
  EXPECT_EQ(PosixTimeToString(t, L"%a", -1), L"Wed");
  EXPECT_EQ(PosixTimeToString(t, L"%d/%b/%Y", -1), L"15/Mar/2023");
  EXPECT_EQ(PosixTimeToString(t, L"%H:%M:%S.%f", -1), L"12:34:56.789");
  EXPECT_EQ(PosixTimeToString(t, L"%y%m%d", -1), L"230315");
  EXPECT_EQ(PosixTimeToString(t, L"%w", -1), L"3");
  EXPECT_EQ(PosixTimeToString(t, L"%Q", -1), L"%Q");
  EXPECT_EQ(PosixTimeToString(t, L"%A", 3), L"Wed");
  EXPECT_EQ(PosixTimeToString(t, L"%B", -1), L"March");
  EXPECT_EQ(PosixTimeToString(At(2023, 9, 1, 0, 0, 0, 0), L"%b %w", -1), L"Sep 5");
  EXPECT_EQ(PosixTimeToString(t, L"%%Y", -1), L"%2023");
  EXPECT_EQ(PosixTimeToString(t, L"", 5), L"");
  // A "%" at the very end and a special value stop the substitution; the length is not applied.
  EXPECT_EQ(PosixTimeToString(t, L"%Y at 100%", 2), L"2023 at 100%");
  EXPECT_EQ(PosixTimeToString(pt::ptime(pt::not_a_date_time), L"%Q then %Y", 2), L"%Q then %Y");
  EXPECT_EQ(PosixTimeToString(pt::ptime(pt::pos_infin), L"plain", 2), L"pl");
}

TEST_P(TimeTextInLocale, DurationAndDateTexts) {
  const pt::time_duration longer = pt::hours(26) + pt::minutes(3) + pt::milliseconds(4560);
  const pt::time_duration shorter = pt::minutes(5) + pt::milliseconds(7890);
  EXPECT_EQ(FormatDayTimes(longer), L"1 02:03:04.5");
  EXPECT_EQ(FormatDayTimes(shorter), L"00:05:07.8");  // tenths are cut, not rounded
  EXPECT_EQ(FormatDayTimes(pt::hours(24 * 1500)), L"1500 00:00:00.0");
  EXPECT_EQ(FormatDayTimes(-shorter), L"-00:05:07.8");
  EXPECT_EQ(FormatDayTimes(-longer), L"-1 02:03:04.5");
  EXPECT_EQ(FormatDayTimes(pt::time_duration(pt::not_a_date_time)), L"");
  EXPECT_EQ(FormatDayTimes(pt::time_duration(pt::neg_infin)), L"");
  EXPECT_EQ(FormatString(longer), L"26:03:04.5");
  EXPECT_EQ(FormatString(pt::hours(2000)), L"2000:00:00.0");
  EXPECT_EQ(FormatString(-longer), L"-26:03:04.5");
  EXPECT_EQ(FormatString(pt::time_duration(pt::pos_infin)), L"");
  EXPECT_EQ(FormatString(gr::date(2023, 3, 15)), L"2023/03/15");
  EXPECT_EQ(FormatString(gr::date(gr::not_a_date_time)), L"");
  EXPECT_EQ(FormatString(At(2023, 3, 15, 12, 0, 0, 0)), L"2023/03/15 12:00:00.0");
  EXPECT_EQ(FormatString(pt::ptime(pt::neg_infin)), L"");
}

TEST_P(TimeTextInLocale, StringToPosixTime) {
  const std::string format = "%Y-%m-%d %H:%M:%S";
  const pt::ptime expected = At(2020, 7, 22, 10, 20, 30, 0);
  EXPECT_EQ(StringToPosixTime("  2020-07-22 10:20:30\t ", format), expected);
  EXPECT_EQ(StringToPosixTime(L" 2020-07-22 10:20:30 ", L"%Y-%m-%d %H:%M:%S"), expected);
  EXPECT_TRUE(StringToPosixTime("22.07.2020", format).is_not_a_date_time());
  EXPECT_TRUE(StringToPosixTime("", format).is_not_a_date_time());
  EXPECT_TRUE(StringToPosixTime(L"\u00E9t\u00E9", L"%Y-%m-%d").is_not_a_date_time());
  const pt::ptime fallback = At(2000, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(StringToPosixTime("2020-07-22 10:20:30", format, 19, fallback), expected);
  EXPECT_EQ(StringToPosixTime("2020-07-22 10:20:30", format, 20, fallback), fallback);
  EXPECT_EQ(StringToPosixTime("not a date at all!!", format, 5, fallback), fallback);
}

}  // namespace
