// Dual-line cursor: the interval written above the band (units, durations, layout), positions and
// indices, hit areas, drags of lines, band and box, keys on linear and logarithmic axes, linking.
#include "quarn/chart/dual_line_cursor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "band_cursor_fixture.h"
#include "chart_probes.h"
#include "quarn/chart/line_series.h"

using namespace Quarn::Chart;
using band_cursor_test::CursorChart;
using band_cursor_test::Texts;
using testing::Contains;
using testing::IsEmpty;

namespace {

// Opens the protected CalcRangeRect and OnDrag to the tests and takes over the cursor's
// constructors.
struct TestDual : DualLineCursor {
  using DualLineCursor::CalcRangeRect;
  using DualLineCursor::DualLineCursor;
  using DualLineCursor::OnDrag;
};

class DualLine : public testing::Test {
 protected:
  // The name is set because the interval text is written only when the cursor has one.
  DualLine() : cursor(c.Add<TestDual>()) {
    cursor->SetName(L"band");
    cursor->SetPos1Name(L"A");
    cursor->SetPos2Name(L"B");
    cursor->GetTracker().SetStyle(0);  // free positions unless a test snaps
  }
  // Writes a number as the cursor's format would, with the pattern forced to Precision. Expected
  // texts are built with it, so the tests do not pin digit counts.
  std::wstring Number(double v) {
    Formatter f = cursor->GetFormat();
    f.SetPattern(Formatter::Precision);
    return f.ToValueString(v, false, false);
  }
  CursorChart c;
  boost::shared_ptr<TestDual> cursor;
};

TEST_F(DualLine, IntervalTextFollowsTheUnitTable) {
  struct Case {
    const wchar_t* axis;
    const wchar_t* unit;
    double shown;
    const wchar_t* shownUnit;
  };
  // Lines at 20 and 25: an interval of 5 axis units.
  const Case cases[] = {
      {L"sec", L"hz", 0.2, L"hz"},    {L"Sec", L"RPM", 12.0, L"RPM"},
      {L"Hz", L"CPM", 300.0, L"CPM"}, {L"RPM", L"Hz", 5.0 / 60, L"Hz"},
      {L"RPM", L"rpm", 5.0, L"RPM"},  {L"mm", L"Hz", 5.0, L"mm"},
  };
  // An interval of 5 through the rows. 5 sec in hz is 1/5 = 0.2, and in RPM it is 60/5 = 12. 5 Hz
  // in CPM is 5 * 60 = 300. 5 RPM in Hz is 5/60. RPM to rpm keeps 5 and writes the axis spelling.
  // mm has no rule for Hz, so 5 stays in mm.
  cursor->SetPos(20.0, 25.0);
  for (const Case& k : cases) {
    c.Bottom().SetUnit(k.axis);
    cursor->SetUnit(k.unit);
    EXPECT_THAT(Texts(c.Draw(*cursor)), Contains(Number(k.shown) + L" " + k.shownUnit))
        << k.axis << "/" << k.unit;
  }
}

TEST_F(DualLine, SecondsToHertzIgnoresCaseAndKeepsTheCursorUnitAsWritten) {
  c.Bottom().SetUnit(L"sec");
  cursor->SetUnit(L"hz");
  // An interval of 0.5 sec gives 1/0.5 = 2, written with the cursor's own lower-case hz.
  cursor->SetPos(2.0, 2.5);
  EXPECT_THAT(Texts(c.Draw(*cursor)), Contains(Number(2.0) + L" hz"));
  cursor->SetUnit(L"RPM");
  // 0.5 sec in RPM is 60/0.5 = 120.
  EXPECT_THAT(Texts(c.Draw(*cursor)), Contains(Number(120.0) + L" RPM"));
}

TEST_F(DualLine, DateTimeAxisShowsTheIntervalAsADuration) {
  c.Bottom().SetDateTime(true);
  cursor->SetUnit(L"Hz");
  // An interval of 1.25 on a date-time axis is written as one day and six hours. The Hz unit plays
  // no part.
  cursor->SetPos(40.0, 41.25);
  EXPECT_THAT(Texts(c.Draw(*cursor)), Contains(std::wstring(L"1 06:00:00.0")));
}

TEST_F(DualLine, NoTextWithoutAName) {
  cursor->SetName(L"");
  cursor->SetPos(20.0, 60.0);
  // Without a name, the interval of 60 - 20 = 40 is not written.
  EXPECT_THAT(Texts(c.Draw(*cursor)), testing::Not(Contains(Number(40.0))));
}

TEST_F(DualLine, EqualPositionsDrawLinesButNoBand) {
  cursor->SetPos(30.0, 30.0);
  const CanvasRecord r = c.Draw(*cursor);
  // Equal positions give an empty band, and no 0 interval is written.
  EXPECT_TRUE(cursor->CalcRangeRect().IsRectEmpty());
  EXPECT_THAT(Texts(r), testing::Not(Contains(Number(0.0))));
  // Counts vertical lines standing at x(30). Both cursor lines are drawn there, so the count is 2.
  int lines = 0;
  for (const DrawCall& call : r.Calls("Line"))
    lines += call.args[0] == c.X(30.0) && call.args[2] == c.X(30.0);
  EXPECT_EQ(lines, 2);
}

TEST_F(DualLine, BandIsClampedAndALineOutsideIsNeitherDrawnNorHit) {
  cursor->SetPos(50.0, 150.0);
  const CRect band = cursor->CalcRangeRect();
  EXPECT_EQ(band.left, c.X(50.0));
  EXPECT_EQ(band.right, c.X(100.0));
  EXPECT_EQ(cursor->HitTestArea(c.At(50.0)), DualLineCursor::AreaLine1);
  EXPECT_NE(cursor->HitTestArea(CPoint(c.X(100.0), c.At(0).y)), DualLineCursor::AreaLine2);
  EXPECT_EQ(cursor->HitTestArea(c.At(75.0)), DualLineCursor::AreaBand);
  EXPECT_EQ(cursor->HitTestArea(c.At(25.0)), DualLineCursor::AreaNone);
}

TEST_F(DualLine, NarrowBandPutsTheTextOnTheSideFacingTheAxisMiddle) {
  cursor->SetPos(10.0, 11.0);  // near the left end: the text goes right of the band
  // Returns the x of the interval text for 1, or -1 if that text is not drawn.
  auto at = [&] {
    for (const DrawCall& call : c.Draw(*cursor).Calls("Text")) {
      if (call.text == Number(1.0)) return call.args[0];
    }
    return -1;
  };
  EXPECT_GT(at(), c.X(11.0));
  // Near the right end the text goes left of the band and stays on screen.
  cursor->SetPos(89.0, 90.0);
  const int x = at();
  EXPECT_GE(x, 0);
  EXPECT_LT(x, c.X(89.0));
}

TEST_F(DualLine, SetPosFindsTheIndexOfTheFirstSeries) {
  cursor->SetPos2(2.4);
  EXPECT_EQ(cursor->GetIndex2(), 0);  // no series: the index stays
  auto series = boost::make_shared<LineSeries>(*c.chart);
  for (double x : {0.0, 1.0, 2.0, 3.0}) series->AddXY(x, x * x);
  c.chart->AddSeries(series);
  // With points at x 0, 1, 2 and 3, a position of 2.4 gives index 2. Tracker style 0 keeps the
  // position at exactly 2.4.
  cursor->SetPos2(2.4);
  EXPECT_EQ(cursor->GetIndex2(), 2);
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), 2.4);
  cursor->SetIndex1(3);
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 3.0);
  EXPECT_EQ(cursor->GetIndex1(), 3);
}

TEST_F(DualLine, SetIndexBeyondTheDataStandsOnTheLastPoint) {
  cursor->SetIndex1(5);  // no series: nothing to read
  auto series = boost::make_shared<LineSeries>(*c.chart);
  for (double x : {0.0, 1.0, 2.0}) series->AddXY(x, x);
  c.chart->AddSeries(series);
  // An index past the data is kept as given, while the position comes from the last point, at x 2.
  cursor->SetIndex1(7);
  EXPECT_EQ(cursor->GetIndex1(), 7);
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 2.0);
  cursor->SetIndex2(1);
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), 1.0);
}

TEST_F(DualLine, DraggingLinesRemembersWhichOneAPlotDragMoves) {
  cursor->SetAction(Cursor::ActionMoveToClick);
  cursor->SetPos(20.0, 60.0);
  cursor->OnDrag(DualLineCursor::AreaLine2, 20.0, 60.0, c.At(60.0), c.At(70.0));
  EXPECT_NEAR(cursor->GetPos2(), 70.0, 0.5);
  // A drag on the plot itself moves whichever line was dragged last.
  cursor->OnDrag(DualLineCursor::AreaNone, 20.0, 70.0, c.At(80.0), c.At(80.0));
  EXPECT_NEAR(cursor->GetPos2(), 80.0, 0.5);  // line 2 was dragged last
  cursor->OnDrag(DualLineCursor::AreaLabel1, 20.0, 80.0, c.At(20.0), c.At(30.0));
  EXPECT_NEAR(cursor->GetPos1(), 30.0, 0.5);
  cursor->OnDrag(DualLineCursor::AreaNone, 30.0, 80.0, c.At(40.0), c.At(40.0));
  EXPECT_NEAR(cursor->GetPos1(), 40.0, 0.5);
  EXPECT_NEAR(cursor->GetPos2(), 80.0, 0.5);
}

TEST_F(DualLine, BandDragMovesBothLinesByThePointerOffset) {
  cursor->SetPos(20.0, 40.0);
  probes::NotifyLog log(*c.chart);
  // The pointer moves 20 axis units (30 to 50), so both lines move by 20: 20 to 40 and 40 to 60.
  cursor->OnDrag(DualLineCursor::AreaBand, 20.0, 40.0, c.At(30.0), c.At(50.0));
  EXPECT_NEAR(cursor->GetPos1(), 40.0, 0.5);
  EXPECT_NEAR(cursor->GetPos2(), 60.0, 0.5);
  // One notification is sent for the whole drag.
  EXPECT_THAT(log.Codes(), testing::ElementsAre(NM_CHART_CURSOR_MOVED));
}

TEST_F(DualLine, BandDragOnALogAxisScalesBothAndStopsAtThePositiveMinimum) {
  c.Bottom().SetLogarithmic(true);
  c.Bottom().SetMinMax(1.0, 1000.0);
  // The axis change takes effect only after the relayout.
  c.Relayout();
  cursor->SetPos(10.0, 100.0);
  const CPoint from = c.At(10.0);
  // Half a decade to the right: both ends grow by the square root of 10.
  cursor->OnDrag(DualLineCursor::AreaBand, 10.0, 100.0, from,
                 CPoint(from.x + (c.X(100.0) - c.X(10.0)) / 2, from.y));
  EXPECT_NEAR(cursor->GetPos1(), 10.0 * std::sqrt(10.0), 0.5);
  EXPECT_NEAR(cursor->GetPos2() / cursor->GetPos1(), 10.0, 1e-9);  // the ratio is kept
  // A drag 2000 pixels to the left would go below the axis, so both ends stop at the positive
  // minimum and the ratio is not kept.
  cursor->OnDrag(DualLineCursor::AreaBand, 10.0, 100.0, from, CPoint(from.x - 2000, from.y));
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), c.Bottom().GetPositiveMinimum());
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), c.Bottom().GetPositiveMinimum());
}

TEST_F(DualLine, MarkerDragMovesOnlyTheBoxAndNeverBelowThePlot) {
  cursor->GetMarker().SetVisible(true);
  cursor->SetPos(20.0, 40.0);
  probes::NotifyLog log(*c.chart);
  // The box is dragged down to y 10000. Its bottom stops at the plot's bottom pixel, the positions
  // do not move and nothing is notified.
  cursor->OnDrag(DualLineCursor::AreaMarker, 20.0, 40.0, c.At(20.0), CPoint(c.X(20.0), 10000));
  const int bottom = c.Left().GetPosMinimum();
  EXPECT_EQ(cursor->GetMarker().GetTop(), bottom - cursor->GetMarker().GetHeight());
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 20.0);
  EXPECT_THAT(log.Codes(), IsEmpty());
}

// A series of evenly spaced points 0, 1, ... 100 so the tracker's key steps have data to walk.
class DualLineKeys : public DualLine {
 protected:
  // 100 points at x 1 to 100 in steps of 1, with y taking i % 7. Tracker style 1 is set afterwards
  // so key steps follow these points.
  void AddRamp(bool logAxis) {
    auto series = boost::make_shared<LineSeries>(*c.chart);
    for (int i = 1; i <= 100; ++i) series->AddXY(i, i % 7);
    c.chart->AddSeries(series);
    if (logAxis) {
      c.Bottom().SetLogarithmic(true);
      c.Bottom().SetMinMax(1.0, 100.0);
    }
    c.Relayout();
    cursor->GetTracker().SetStyle(1);
  }
};

TEST_F(DualLineKeys, RightMovesBothLinesByTheFirstLinesStep) {
  AddRamp(false);
  cursor->SetPos(10.0, 20.0);
  probes::NotifyLog log(*c.chart);
  cursor->OnKeyDown(kVkRight, 3, 0);
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 13.0);
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), 23.0);
  // Three steps produce a single notification.
  EXPECT_THAT(log.Codes(), testing::ElementsAre(NM_CHART_CURSOR_MOVED));
  log.entries.clear();
  cursor->OnKeyDown('A', 1, 0);  // not a cursor key: nothing, not even a notification
  EXPECT_THAT(log.Codes(), IsEmpty());
}

TEST_F(DualLineKeys, OnALogAxisTheLinesScaleByTheFirstLinesRatio) {
  AddRamp(true);
  cursor->SetPos(10.0, 40.0);
  cursor->OnKeyDown(kVkRight, 2, 0);  // 10 -> 12: a factor of 1.2
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 12.0);
  // 40 * 1.2 = 48.
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), 48.0);
  cursor->OnDrag(DualLineCursor::AreaLine2, 12.0, 48.0, c.At(48.0),
                 c.At(48.0));  // line 2 alone now
  const double second = cursor->GetPos2();
  cursor->OnKeyDown(kVkLeft, 2, 0);  // the step is read at line 1 (12 -> 10) and moves line 2
  EXPECT_DOUBLE_EQ(cursor->GetPos1(), 12.0);
  // 48 * 10 / 12 = 40.
  EXPECT_NEAR(cursor->GetPos2(), second * 10.0 / 12.0, 1e-9);
}

TEST_F(DualLine, LinkedCursorTakesPositionsAndColour) {
  auto other = c.Add<TestDual>();
  other->Link(cursor);
  cursor->SetARGB(0x80112233);
  cursor->SetPos(5.0, 9.0);
  // Sync pushes both positions and the colour to the linked cursor.
  cursor->Sync();
  EXPECT_DOUBLE_EQ(other->GetPos1(), 5.0);
  EXPECT_DOUBLE_EQ(other->GetPos2(), 9.0);
  EXPECT_EQ(other->GetARGB(), 0x80112233u);
  // The colour keeps alpha 0x80 while the pen is drawn fully opaque.
  EXPECT_EQ(other->GetPen().GetARGB() >> 24, 0xFFu);  // the pen opaque
}

TEST_F(DualLine, ActionOneHitsLinesBandAndLabelsButNotTheValueBox) {
  cursor->SetPos(20.0, 60.0);
  cursor->GetMarker().SetVisible(true);
  c.Draw(*cursor);
  const CPoint box = cursor->GetMarker().GetRect().CenterPoint();
  ASSERT_EQ(cursor->HitTestArea(box), DualLineCursor::AreaMarker);
  // With the default action the value box can be hit.
  EXPECT_TRUE(cursor->HitTest(box));
  cursor->SetAction(Cursor::ActionMoveToClick);
  // ActionMoveToClick drops the box from hit testing, while the band at 40 is still hit.
  EXPECT_FALSE(cursor->HitTest(box));
  EXPECT_TRUE(cursor->HitTest(c.At(40.0)));
  cursor->SetVisible(false);
  // A hidden cursor reports no area.
  EXPECT_EQ(cursor->HitTestArea(c.At(60.0)), DualLineCursor::AreaNone);
}

TEST_F(DualLine, ZLinesInTwoDimensionsLieAcrossThePlotAtVerticalValues) {
  cursor->SetLineType(DualLineCursor::ZLines);
  cursor->SetPos(2.0, 6.0);
  // x is taken at the middle of the plot, since z lines run across it.
  const int x = c.X(50.0);
  auto at = [&](double y) { return CPoint(x, c.Left().ValueToScreen(y)); };
  EXPECT_EQ(cursor->HitTestArea(at(2.0)), DualLineCursor::AreaLine1);
  EXPECT_EQ(cursor->HitTestArea(at(6.0)), DualLineCursor::AreaLine2);
  EXPECT_EQ(cursor->HitTestArea(at(4.0)), DualLineCursor::AreaBand);
  const CanvasRecord r = c.Draw(*cursor);
  int across = 0;
  for (const DrawCall& call : r.Calls("Line"))
    across += call.args[1] == call.args[3] && call.args[1] == at(6.0).y;
  EXPECT_EQ(across, 1);
  EXPECT_THAT(Texts(r), testing::Not(Contains(Number(4.0))));  // no interval text across planes
  // The band follows the pointer's vertical offset, limited to the vertical axis in 2D.
  cursor->OnDrag(DualLineCursor::AreaBand, 2.0, 6.0, at(4.0), at(5.0));
  // The pointer rises by 1, so both lines move by 1.
  EXPECT_NEAR(cursor->GetPos1(), 3.0, 0.1);
  EXPECT_NEAR(cursor->GetPos2(), 7.0, 0.1);
  cursor->OnDrag(DualLineCursor::AreaBand, 2.0, 6.0, at(4.0), at(9.0));
  EXPECT_DOUBLE_EQ(cursor->GetPos2(), 10.0);
  // Other line types draw and hit nothing.
  cursor->SetLineType(static_cast<DualLineCursor::LineType>(7));
  EXPECT_EQ(cursor->HitTestArea(at(4.0)), DualLineCursor::AreaNone);
  EXPECT_TRUE(c.Draw(*cursor).Calls("Line").empty());
}

}  // namespace
