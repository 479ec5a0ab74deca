// Label lists and formatters: settings that change each other, number texts per pattern (one
// table), signs, scaling and date-time texts.
#include <quarn/chart/formatter.h>
#include <quarn/chart/label_list.h>
#include <quarn/number_format.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using Quarn::Chart::Formatter;
using Quarn::Chart::LabelList;

TEST(LabelList, SizeRemoveAndReplace) {
  LabelList labels;
  // SetSize fills the new slots with empty labels.
  labels.SetSize(3);
  EXPECT_EQ(labels.GetSize(), 3u);
  EXPECT_EQ(labels[2], L"");

  LabelList abc;
  abc.Add(L"a");
  abc.Add(L"b");
  abc.Add(L"c");
  // Removing index 0 shifts the rest down, so "b" becomes first.
  abc.Remove(0);
  ASSERT_EQ(abc.GetSize(), 2u);
  EXPECT_EQ(abc.GetFristLabel(), L"b");
  EXPECT_EQ(abc.GetLastLabel(), L"c");
  abc.SetAt(1, abc.GetAt(1));  // a label assigned to itself stays intact
  EXPECT_EQ(abc[1], L"c");
  LabelList copy = abc;
  // The copy has its own labels, so changing it leaves abc as it was.
  copy.SetAt(0, L"x");
  EXPECT_EQ(abc[0], L"b");
  abc.Clear();
  EXPECT_EQ(abc.GetSize(), 0u);
}

TEST(FormatterSettings, FixedAndDecimalPlaces) {
  Formatter f;
  // Default pattern is MetricPrefix, with significant digits.
  EXPECT_EQ(f.GetPattern(), Formatter::MetricPrefix);
  EXPECT_EQ(f.GetPrecisionType(), Quarn::SignificantDigits);
  f.SetPattern(Formatter::Scientific);
  // Scientific keeps significant digits, while Fixed switches to decimal places.
  EXPECT_EQ(f.GetPrecisionType(), Quarn::SignificantDigits);
  f.SetPattern(Formatter::Fixed);
  EXPECT_EQ(f.GetPrecisionType(), Quarn::DecimalPlaces);

  Formatter d;
  // SetDecimalPlaces also switches to Fixed and keeps trailing zeros, so 2.5 with 2 places is
  // "2.50".
  d.SetDecimalPlaces(2);
  EXPECT_EQ(d.GetPattern(), Formatter::Fixed);
  EXPECT_FALSE(d.IsHideTrailingZeros());
  EXPECT_EQ(d.ToValueString(2.5, false, false), L"2.50");
}

// One table row: setup is applied to a default formatter, which then writes value with the sign
// and scaled flags. Expected texts come from the number_format functions, so each row pins the
// function and arguments its pattern uses.
struct NumberCase {
  std::string name;
  std::function<void(Formatter&)> setup;
  double value;
  bool sign;
  bool scaled;
  std::wstring expected;
};

std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
  return os << c.name;
}

class NumberTexts : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTexts, FollowThePattern) {
  const NumberCase& c = GetParam();
  Formatter f;
  c.setup(f);
  EXPECT_EQ(f.ToValueString(c.value, c.sign, c.scaled), c.expected);
  // With the date-time flag off, the style argument has no effect and the text matches
  // ToValueString.
  EXPECT_EQ(f.ToString(c.value, false, c.sign, Formatter::Date, c.scaled), c.expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows in short: the default writes a metric prefix with 6 significant digits. Scaled divides by
// the base only when scaling is asked (2500 / 1000 = 2.5). A plus is added for zero and positives
// but not for NaN. An unknown pattern is written as Precision. Fixed writes 2500 unscaled.
INSTANTIATE_TEST_SUITE_P(
    Formatter, NumberTexts,
    testing::Values(
        NumberCase{"DefaultMetricPrefix", [](Formatter&) {}, 1234.5, false, false,
                   Quarn::ToMetricPrefixString(1234.5, 6, Quarn::SignificantDigits, true)},
        NumberCase{"ZeroGetsPlus", [](Formatter& f) { f.SetDecimalPlaces(1); }, 0.0, true, false,
                   L"+0.0"},
        NumberCase{"NegativeKeepsMinus", [](Formatter& f) { f.SetDecimalPlaces(1); }, -3.0, true,
                   false, L"-3.0"},
        NumberCase{"NaNGetsNoPlus", [](Formatter& f) { f.SetDecimalPlaces(1); }, kNaN, true, false,
                   Quarn::ToFloatingPointString(kNaN, 1, Quarn::DecimalPlaces, false)},
        NumberCase{"ScaledDivides",
                   [](Formatter& f) {
                     f.SetPattern(Formatter::Scaled);
                     f.SetBaseValue(1000);
                   },
                   2500, false, true,
                   Quarn::ToFloatingPointString(2.5, 6, Quarn::SignificantDigits, true)},
        NumberCase{"ScaledUnlessAsked",
                   [](Formatter& f) {
                     f.SetPattern(Formatter::Scaled);
                     f.SetBaseValue(1000);
                   },
                   2500, false, false,
                   Quarn::ToFloatingPointString(2500.0, 6, Quarn::SignificantDigits, true)},
        // The sign looks at the value before scaling.
        NumberCase{"ScaledSignOfUnscaled",
                   [](Formatter& f) {
                     f.SetPattern(Formatter::Scaled);
                     // 20 / -10 = -2, yet 20 is positive, so a plus is still put before the minus.
                     f.SetBaseValue(-10);
                   },
                   20, true, true,
                   L"+" + Quarn::ToFloatingPointString(-2.0, 6, Quarn::SignificantDigits, true)},
        NumberCase{"ScientificWithShow6",
                   [](Formatter& f) {
                     f.SetPattern(Formatter::Scientific);
                     f.SetShow6(true);
                   },
                   1234.5, false, false,
                   Quarn::ToScientificString(1234.5, 6, Quarn::SignificantDigits, true, true)},
        NumberCase{"ScientificWithoutShow6",
                   [](Formatter& f) { f.SetPattern(Formatter::Scientific); }, 1234.5, false, false,
                   Quarn::ToScientificString(1234.5, 6, Quarn::SignificantDigits, true, false)},
        NumberCase{"Precision", [](Formatter& f) { f.SetPattern(Formatter::Precision); }, 1e-9,
                   false, false, Quarn::ToPrecisionString(1e-9, 6, Quarn::SignificantDigits, true)},
        NumberCase{"UnknownPatternAsPrecision",
                   [](Formatter& f) { f.SetPattern(static_cast<Formatter::Pattern>(9)); }, 1e-9,
                   false, false, Quarn::ToPrecisionString(1e-9, 6, Quarn::SignificantDigits, true)},
        NumberCase{"FixedIgnoresScaling",
                   [](Formatter& f) {
                     f.SetPattern(Formatter::Fixed);
                     f.SetDigits(2);
                     f.SetBaseValue(1000);
                   },
                   2500, false, true, L"2500"}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(FormatterDates, Styles) {
  const Formatter f;
  // The .5 fraction of the day count is written as 12:00:00.0. Date and Time write one part each,
  // and the unknown style 3 writes nothing.
  EXPECT_EQ(f.ToDateTimeString(45000.5, Formatter::DateTime), L"2023/03/15 12:00:00.0");
  EXPECT_EQ(f.ToDateTimeString(45000.5, Formatter::Date), L"2023/03/15");
  EXPECT_EQ(f.ToDateTimeString(45000.5, Formatter::Time), L"12:00:00.0");
  EXPECT_EQ(f.ToDateTimeString(45000.5, static_cast<Formatter::DateTimeStyle>(3)), L"");
  // Tenths are cut, not rounded: 0.95 s shows as .9.
  EXPECT_EQ(f.ToDateTimeString(45000.0 + 0.95 / 86400.0, Formatter::Time), L"00:00:00.9");
  // With the date-time flag on, the style decides the text, and the sign and scaled flags play no
  // part.
  EXPECT_EQ(f.ToString(45000.5, true, true, Formatter::Date, true), L"2023/03/15");
  // No calendar date: empty text.
  EXPECT_EQ(f.ToDateTimeString(1e9, Formatter::DateTime), L"");
  // NaN has no calendar date either.
  EXPECT_EQ(f.ToDateTimeString(kNaN, Formatter::DateTime), L"");
}

TEST(FormatterDates, Patterns) {
  const Formatter f;
  // %d, %m, %Y, %H and %M are each replaced, and a quarter day is 06:00.
  EXPECT_EQ(f.ToString(45000.25, L"%d.%m.%Y %H:%M"), L"15.03.2023 06:00");
  // A token repeated is replaced at each place it occurs.
  EXPECT_EQ(f.ToString(45000.25, L"%Y%Y-%S"), L"20232023-00");
  EXPECT_EQ(f.ToString(45000.25, L"no tokens"), L"no tokens");
  // A value with no calendar date leaves the pattern exactly as written.
  EXPECT_EQ(f.ToString(1e9, L"%Y/%m/%d"), L"%Y/%m/%d");
}

}  // namespace
