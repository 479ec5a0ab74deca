// The band cursors' value texts: interval conversion between axis and cursor units, durations on
// date-time axes, and where the dimension line and the text go above a band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cursors/band_layout.h"

using namespace Quarn::Chart;
using namespace Quarn::Chart::detail;

namespace {

struct UnitCase {
  const wchar_t* axis;
  const wchar_t* cursor;
  double d;
  double value;
  const wchar_t* unit;
};

class IntervalUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(IntervalUnits, ConvertsOrKeepsTheAxisUnit) {
  const UnitCase& c = GetParam();
  const ShownInterval shown = ConvertInterval(c.d, c.axis, c.cursor);
  EXPECT_DOUBLE_EQ(shown.value, c.value);
  EXPECT_EQ(shown.unit, std::wstring(c.unit));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalUnits,
    testing::Values(
        // Case is ignored; a converted value carries the cursor's unit as it was written.
        UnitCase{L"sec", L"hz", 0.5, 2.0, L"hz"}, UnitCase{L"Sec", L"RPM", 0.5, 120.0, L"RPM"},
        UnitCase{L"SEC", L"cpm", 2.0, 30.0, L"cpm"}, UnitCase{L"Hz", L"Sec", 4.0, 0.25, L"Sec"},
        UnitCase{L"Hz", L"RPM", 2.5, 150.0, L"RPM"}, UnitCase{L"Hz", L"CPM", 1.0, 60.0, L"CPM"},
        UnitCase{L"RPM", L"Sec", 30.0, 2.0, L"Sec"}, UnitCase{L"CPM", L"Sec", 120.0, 0.5, L"Sec"},
        // A per-minute difference in hertz: a 60th, not the difference itself.
        UnitCase{L"RPM", L"Hz", 120.0, 2.0, L"Hz"}, UnitCase{L"cpm", L"HZ", 30.0, 0.5, L"HZ"},
        // Pairs that do not convert keep the difference and say what it is measured in.
        UnitCase{L"Hz", L"Hz", 3.0, 3.0, L"Hz"}, UnitCase{L"RPM", L"CPM", 3.0, 3.0, L"RPM"},
        UnitCase{L"mm", L"Hz", 3.0, 3.0, L"mm"}, UnitCase{L"Hz", L"", 3.0, 3.0, L"Hz"},
        UnitCase{L"", L"Sec", 3.0, 3.0, L""}, UnitCase{L"Hzz", L"Sec", 3.0, 3.0, L"Hzz"},
        UnitCase{L"Se", L"Hz", 3.0, 3.0, L"Se"}));

TEST(IntervalUnits, TextJoinsValueAndUnitWithOneBlank) {
  EXPECT_EQ(JoinValueAndUnit(L"2", L"hz"), L"2 hz");
  EXPECT_EQ(JoinValueAndUnit(L"2", L""), L"2");
}

TEST(DurationText, WholeDaysAsHoursAndTheFractionAsTimeOfDay) {
  struct Case {
    double days;
    const wchar_t* text;
  };
  const Case cases[] = {
      {1.25, L"1 06:00:00.0"},  // 30 hours
      {-1.25, L"1 06:00:00.0"},
      {0.25, L"06:00:00.0"},
      {0.0, L"00:00:00.0"},
      {2.0, L"2 00:00:00.0"},
      {1.0 / 24 / 60 / 60 * 1.5, L"00:00:01.5"},
      {10.5, L"10 12:00:00.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.days), c.text) << c.days;
  EXPECT_EQ(DurationText(std::numeric_limits<double>::quiet_NaN()), L"");
  EXPECT_EQ(DurationText(std::numeric_limits<double>::infinity()), L"");
}

// A band from x 100 to 300 with its top at 50; text 40 x 10, names 20 and 30 wide.
TEST(DualBandLayout, CentredOnABoxWhenItFits) {
  const BandText t = LayoutDualBand(CRect(100, 50, 300, 250), CSize(40, 10), CSize(20, 8),
                                    CSize(30, 8), false, 200);
  EXPECT_TRUE(t.drawLine);
  EXPECT_EQ(t.lineY, 50 - 16 + 5);
  EXPECT_EQ(t.lineFrom, 110);
  EXPECT_EQ(t.lineTo, 285);
  EXPECT_TRUE(t.box);
  EXPECT_EQ(t.at, CPoint(100 + (200 - 40) / 2, 40));
}

TEST(DualBandLayout, BesideTheBandOnTheSideFacingTheAxisMiddle) {
  // gap = (60 - 30 - 20 - 40) / 2 < 0: no room inside.
  const CRect r(100, 50, 160, 250);
  BandText right = LayoutDualBand(r, CSize(40, 10), CSize(20, 8), CSize(30, 8), false, 100);
  EXPECT_FALSE(right.box);
  EXPECT_EQ(right.at, CPoint(160 + 15 + 2, 40));
  // Position 1 on the right: its name sits on the right side.
  right = LayoutDualBand(r, CSize(40, 10), CSize(20, 8), CSize(30, 8), true, 100);
  EXPECT_EQ(right.at, CPoint(160 + 10 + 2, 40));
  const BandText left = LayoutDualBand(r, CSize(40, 10), CSize(20, 8), CSize(30, 8), false, 99);
  EXPECT_EQ(left.at, CPoint(100 - 10 - 40 - 2, 40));
  EXPECT_TRUE(left.drawText);
}

TEST(SideBandLayout, UpperHalfBetweenTheLabelsOrBesideTheOuterLine) {
  // Carrier at 100 (name 20 wide), upper line at 200 (name 30 wide), axis 0..400, text 40 x 10.
  BandText t =
      LayoutUpperSideBand(50, 100, 200, CSize(40, 10), CSize(20, 8), CSize(30, 8), true, 0, 400);
  EXPECT_TRUE(t.drawLine);
  EXPECT_EQ(t.lineFrom, 110);
  EXPECT_EQ(t.lineTo, 185);
  const int e = 200 - 25 - 40 - 100;
  EXPECT_TRUE(t.box);
  EXPECT_EQ(t.at, CPoint(100 + (e + 20) / 2, 40));
  // Too narrow: written right of the upper line, without a box.
  t = LayoutUpperSideBand(50, 100, 150, CSize(40, 10), CSize(20, 8), CSize(30, 8), true, 0, 400);
  EXPECT_TRUE(t.drawText);
  EXPECT_FALSE(t.box);
  EXPECT_EQ(t.at, CPoint(150 + 15 + 3, 40));
  // ... unless the upper line is hidden: then nothing is written.
  t = LayoutUpperSideBand(50, 100, 150, CSize(40, 10), CSize(20, 8), CSize(), false, 0, 400);
  EXPECT_FALSE(t.drawText);
}

TEST(SideBandLayout, UpperTextClampedAtTheAxisEdgeIsLeftOutWhenItDoesNotFit) {
  // Carrier 100, band 20 on an axis 0..110 drawn over pixels 0..440: the upper line (120) is
  // hidden and clamped to the axis end at 440; the carrier sits at 400.
  BandText t =
      LayoutUpperSideBand(50, 400, 440, CSize(30, 10), CSize(8, 8), CSize(), false, 0, 440);
  EXPECT_TRUE(t.drawLine);
  EXPECT_EQ(t.lineFrom, 404);
  EXPECT_EQ(t.lineTo, 440);
  EXPECT_TRUE(t.drawText);  // e = 440 - 4 - 30 - 400 = 6: x = 400 + 7 = 407, ends at 437
  EXPECT_EQ(t.at.x, 407);
  t = LayoutUpperSideBand(50, 400, 440, CSize(34, 10), CSize(8, 8), CSize(), false, 0, 440);
  EXPECT_TRUE(t.drawText);  // e = 2: x = 405, ends at 439, still inside
  t = LayoutUpperSideBand(50, 400, 440, CSize(36, 10), CSize(8, 8), CSize(), false, 0, 440);
  EXPECT_FALSE(t.drawText);  // e = 0: no room between, and no line to write beside
}

TEST(SideBandLayout, LowerHalfOnlyBetweenTheLabels) {
  BandText t = LayoutLowerSideBand(50, 200, 100, CSize(40, 10), CSize(20, 8), CSize(30, 8), 0, 400);
  EXPECT_EQ(t.lineFrom, 115);
  EXPECT_EQ(t.lineTo, 190);
  const int a = 200 - (25 + 40 + 100);
  EXPECT_TRUE(t.drawText);
  EXPECT_EQ(t.at, CPoint(100 + (a + 30) / 2, 40));
  t = LayoutLowerSideBand(50, 200, 150, CSize(40, 10), CSize(20, 8), CSize(30, 8), 0, 400);
  EXPECT_FALSE(t.drawText);
  // A lower line clamped off the left end still draws its dimension line from the axis start.
  t = LayoutLowerSideBand(50, 200, 0, CSize(40, 10), CSize(20, 8), CSize(), 0, 400);
  EXPECT_EQ(t.lineFrom, 0);
  EXPECT_TRUE(t.drawLine);
}

}  // namespace
