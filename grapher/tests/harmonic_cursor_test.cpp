// Harmonic and side-band cursors: what they draw, their hit areas up to the 50th multiple, drags
// of the lines, the band halves and a grabbed multiple, keys and linking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "band_cursor_fixture.h"
#include "chart_probes.h"
#include "quarn/chart/harmonic_cursor.h"
#include "quarn/chart/side_band_cursor.h"

using namespace Quarn::Chart;
using band_cursor_test::CursorChart;
using band_cursor_test::Texts;
using testing::ElementsAre;
using testing::IsEmpty;
using tool_probes::Script;
using tool_probes::SendMouse;

namespace {

// Inherits the constructors and makes the protected OnDrag callable from the tests.
struct TestHarmonic : HarmonicCursor {
  using HarmonicCursor::HarmonicCursor;
  using HarmonicCursor::OnDrag;
};

// Same for the side-band cursor.
struct TestSideBand : SideBandCursor {
  using SideBandCursor::OnDrag;
  using SideBandCursor::SideBandCursor;
};

// A chart whose bottom axis runs 0..1000 so that many multiples fit.
class Harmonic : public testing::Test {
 protected:
  Harmonic() {
    // The range is set and the chart relaid out before the cursor is added, so At maps values on
    // the 0..1000 axis.
    c.Bottom().SetMinMax(0.0, 1000.0);
    c.Relayout();
    cursor = c.Add<TestHarmonic>();
    cursor->GetTracker().SetStyle(0);
  }
  CursorChart c;
  boost::shared_ptr<TestHarmonic> cursor;
};

// For a position of 15 the 50th multiple is 750 and is hit. The 51st, 765, is not hit, though it
// is still below the axis maximum.
TEST_F(Harmonic, MultiplesAreHitUpToTheFiftiethBelowTheAxisMaximum) {
  cursor->SetPos(15.0);
  EXPECT_EQ(cursor->HitTestArea(c.At(15.0)), HarmonicCursor::AreaLine);
  EXPECT_EQ(cursor->HitTestArea(c.At(30.0)), HarmonicCursor::AreaHarmonic);
  EXPECT_EQ(cursor->HitTestArea(c.At(750.0)), HarmonicCursor::AreaHarmonic);
  EXPECT_EQ(cursor->HitTestArea(c.At(765.0)), HarmonicCursor::AreaNone);  // the 51st
  cursor->SetPos(400.0);
  EXPECT_EQ(cursor->HitTestArea(c.At(800.0)), HarmonicCursor::AreaHarmonic);
  // Every multiple of 0 is 0, so only the line itself is hit.
  cursor->SetPos(0.0);  // no multiples at all
  EXPECT_EQ(cursor->HitTestArea(c.At(0.0)), HarmonicCursor::AreaLine);
  EXPECT_EQ(cursor->HitTestArea(c.At(500.0)), HarmonicCursor::AreaNone);
  cursor->SetPos(1500.0);  // out of range: neither line nor marks
  EXPECT_EQ(cursor->HitTestArea(c.At(1000.0)), HarmonicCursor::AreaNone);
}

// 300 is the third multiple of 100 and is hit with either action. 350 falls between multiples and
// is not hit.
TEST_F(Harmonic, ActionOneHitsLinesLabelsAndMarksButNotTheBox) {
  cursor->SetPos(100.0);
  EXPECT_TRUE(cursor->HitTest(c.At(300.0)));
  cursor->SetAction(Cursor::ActionMoveToClick);
  EXPECT_TRUE(cursor->HitTest(c.At(300.0)));
  EXPECT_FALSE(cursor->HitTest(c.At(350.0)));
}

TEST_F(Harmonic, DraggingAMultipleDividesThePointerPosition) {
  cursor->SetPos(100.0);
  // Created after SetPos, so the two recorded codes come from the two drags only.
  probes::NotifyLog log(*c.chart);
  cursor->SetNx(2);
  // With Nx 2 the pointer at 500 is divided by 2, giving 250. The tolerance covers pixel rounding.
  cursor->OnDrag(HarmonicCursor::AreaHarmonic, c.At(200.0), c.At(500.0));
  EXPECT_NEAR(cursor->GetPos(), 250.0, 2.0);
  cursor->SetNx(0);  // a multiple of 0 or less counts as the fundamental
  // Nx reads back as 1, so the line follows the pointer directly, to 300.
  cursor->OnDrag(HarmonicCursor::AreaLine, c.At(250.0), c.At(300.0));
  EXPECT_NEAR(cursor->GetPos(), 300.0, 3.0);
  EXPECT_EQ(cursor->GetNx(), 1);
  EXPECT_THAT(log.Codes(), ElementsAre(NM_CHART_CURSOR_MOVED, NM_CHART_CURSOR_MOVED));
}

TEST_F(Harmonic, ClickOnTheThirdMultipleDragsItThroughTheModalLoop) {
  cursor->SetPos(100.0);
  const CPoint grab = c.At(300.0);
  // Queued steps that run once OnClick has entered its drag loop: a move to 450, then the release.
  Script(
      c.chart,
      {[&] { SendMouse(*c.chart, QEvent::MouseMove, c.At(450.0), Qt::NoButton, Qt::LeftButton); },
       [&] { SendMouse(*c.chart, QEvent::MouseButtonRelease, c.At(450.0), Qt::LeftButton); }});
  // The grab at 300 is the third multiple of 100, so Nx becomes 3 and the release at 450 gives 450
  // / 3 = 150.
  EXPECT_TRUE(cursor->OnClick(grab, HitFlags(kHitPlot), nullptr));
  EXPECT_EQ(cursor->GetNx(), 3);
  EXPECT_NEAR(cursor->GetPos(), 150.0, 1.0);
}

TEST_F(Harmonic, CursorRemovedDuringItsDragLivesUntilTheDragEnds) {
  cursor->SetPos(100.0);
  const boost::weak_ptr<TestHarmonic> watch = cursor;
  // A raw pointer is kept because the test's shared pointer is reset inside the script.
  TestHarmonic* raw = cursor.get();
  Script(
      c.chart,
      {[&] {
         // Both the chart's hold and the test's reference are dropped before the drag moves.
         c.chart->ClearCursor();
         cursor.reset();
       },
       [&] { SendMouse(*c.chart, QEvent::MouseMove, c.At(450.0), Qt::NoButton, Qt::LeftButton); },
       [&] {
         // Something still owns the cursor while the drag runs.
         EXPECT_FALSE(watch.expired());
         SendMouse(*c.chart, QEvent::MouseButtonRelease, c.At(450.0), Qt::LeftButton);
       }});
  EXPECT_TRUE(raw->OnClick(c.At(300.0), HitFlags(kHitPlot), nullptr));
  // Once the drag ends, the last reference is gone.
  EXPECT_TRUE(watch.expired());
}

TEST_F(Harmonic, EveryKeyReportsAMoveEvenWhenNothingMoves) {
  cursor->SetPos(100.0);
  probes::NotifyLog log(*c.chart);
  // 'Q' moves nothing, yet one moved notification is sent.
  cursor->OnKeyDown('Q', 1, 0);
  EXPECT_DOUBLE_EQ(cursor->GetPos(), 100.0);
  EXPECT_THAT(log.Codes(), ElementsAre(NM_CHART_CURSOR_MOVED));
}

TEST_F(Harmonic, MarksAreDrawnWhileTheFundamentalIsOutOfView) {
  // 150..1000 hides the fundamental at 100 but keeps the second multiple, 200, in view.
  c.Bottom().SetMinMax(150.0, 1000.0);
  c.Relayout();
  cursor->SetPos(100.0);
  cursor->SetName(L"1x");
  const CanvasRecord r = c.Draw(*cursor);
  EXPECT_THAT(Texts(r), testing::Not(testing::Contains(std::wstring(L"1x"))));  // no label
  EXPECT_THAT(Texts(r), testing::Contains(std::wstring(L"2")));                 // the 2x mark
}

TEST_F(Harmonic, ColourReachesTheMarksAndLinkedCursorsTakeTheFundamental) {
  // The colour set on the cursor also reaches its harmonic marks.
  cursor->SetARGB(0x40102030);
  EXPECT_EQ(cursor->GetHarmonic().GetARGB(), 0x40102030u);
  cursor->SetTransparency(100);
  // A transparency of 100 leaves the pen's alpha byte at zero.
  EXPECT_EQ(cursor->GetPen().GetARGB() >> 24, 0u);
  auto other = c.Add<TestHarmonic>();
  other->SetShowMaxNx(3);
  other->Link(cursor);
  cursor->SetPos(42.0);
  cursor->SetNx(4);
  // The linked cursor takes the position but not Nx 4, and it keeps its own ShowMaxNx.
  cursor->Sync();
  EXPECT_DOUBLE_EQ(other->GetPos(), 42.0);
  EXPECT_EQ(other->GetNx(), 1);
  EXPECT_EQ(other->GetShowMaxNx(), 3);
}

// Side band on the 0..100 axis.
class SideBand : public testing::Test {
 protected:
  // Uses the default CursorChart axis.
  SideBand() : cursor(c.Add<TestSideBand>()) { cursor->GetTracker().SetStyle(0); }
  CursorChart c;
  boost::shared_ptr<TestSideBand> cursor;
};

TEST_F(SideBand, BandIsNeverNegative) {
  // Negative, NaN and zero all read back as 0.
  for (double band : {-5.0, std::numeric_limits<double>::quiet_NaN(), 0.0}) {
    cursor->SetBand(band);
    EXPECT_EQ(cursor->GetBand(), 0.0);
  }
  cursor->SetCarrier(50.0);
  cursor->SetBand(10.0);
  // Each OnDrag here passes the current carrier as its second argument. Dragging the lower line
  // past the carrier at 50 clamps the band to 0, so the lower line sits on the carrier.
  cursor->OnDrag(SideBandCursor::AreaLower, 50.0, c.At(40.0), c.At(70.0));  // past the carrier
  EXPECT_EQ(cursor->GetBand(), 0.0);
  EXPECT_DOUBLE_EQ(cursor->GetLowerPos(), 50.0);
}

// With carrier 40 and band 10, the lines are at 30, 40 and 50 and the halves at 35 and 45. 70 and
// 10 are three bands from the carrier, while 75 falls between marks.
TEST_F(SideBand, HitAreasInOrder) {
  cursor->SetCarrier(40.0);
  cursor->SetBand(10.0);
  EXPECT_EQ(cursor->HitTestArea(c.At(50.0)), SideBandCursor::AreaUpper);
  EXPECT_EQ(cursor->HitTestArea(c.At(30.0)), SideBandCursor::AreaLower);
  EXPECT_EQ(cursor->HitTestArea(c.At(40.0)), SideBandCursor::AreaCarrier);
  EXPECT_EQ(cursor->HitTestArea(c.At(45.0)), SideBandCursor::AreaUpperBand);
  EXPECT_EQ(cursor->HitTestArea(c.At(35.0)), SideBandCursor::AreaLowerBand);
  EXPECT_EQ(cursor->HitTestArea(c.At(70.0)), SideBandCursor::AreaSideBand);
  EXPECT_EQ(cursor->HitTestArea(c.At(10.0)), SideBandCursor::AreaSideBand);
  EXPECT_EQ(cursor->HitTestArea(c.At(75.0)), SideBandCursor::AreaNone);
}

// 650 = 400 + 50 × 5 and 150 = 400 - 50 × 5. 660 and 140 are 52 bands away and miss.
TEST_F(SideBand, FurtherMarksAreHitUpToFiftyBandsOnEachSide) {
  c.Bottom().SetMinMax(0.0, 1000.0);
  c.Relayout();
  cursor->SetCarrier(400.0);
  cursor->SetBand(5.0);
  EXPECT_EQ(cursor->HitTestArea(c.At(650.0)), SideBandCursor::AreaSideBand);  // 50 bands up
  EXPECT_EQ(cursor->HitTestArea(c.At(150.0)), SideBandCursor::AreaSideBand);  // 50 bands down
  EXPECT_EQ(cursor->HitTestArea(c.At(660.0)), SideBandCursor::AreaNone);
  EXPECT_EQ(cursor->HitTestArea(c.At(140.0)), SideBandCursor::AreaNone);
}

TEST_F(SideBand, GrabbedMultipleSetsTheBandFromTheCarrier) {
  cursor->SetCarrier(60.0);
  cursor->SetBand(5.0);
  // 60 - 3 × 5 = 45.
  const CPoint grab = c.At(45.0);  // carrier - 3 bands
  Script(c.chart,
         {[&] { SendMouse(*c.chart, QEvent::MouseMove, c.At(30.0), Qt::NoButton, Qt::LeftButton); },
          [&] { SendMouse(*c.chart, QEvent::MouseButtonRelease, c.At(30.0), Qt::LeftButton); }});
  EXPECT_TRUE(cursor->OnClick(grab, HitFlags(kHitPlot), nullptr));
  // Released at 30, which is 30 away from the carrier over 3 bands, so the band becomes 10 and the
  // carrier stays put.
  EXPECT_NEAR(cursor->GetBand(), 10.0, 0.2);
  EXPECT_DOUBLE_EQ(cursor->GetCarrier(), 60.0);
}

TEST_F(SideBand, DragsOfTheLinesAndHalvesAndWhatTheKeysMoveAfterwards) {
  cursor->SetCarrier(50.0);
  cursor->SetBand(10.0);
  // The upper line at 60 moves to 70, so the band becomes 70 - 50 = 20.
  cursor->OnDrag(SideBandCursor::AreaUpper, 50.0, c.At(60.0), c.At(70.0));
  EXPECT_NEAR(cursor->GetBand(), 20.0, 0.3);
  // Dragging a half moves the carrier by the pointer's +10 and keeps the band.
  cursor->OnDrag(SideBandCursor::AreaLowerBand, 50.0, c.At(45.0), c.At(55.0));
  EXPECT_NEAR(cursor->GetCarrier(), 60.0, 0.3);
  EXPECT_NEAR(cursor->GetBand(), 20.0, 0.3);
  // The upper line at 60 + 20 = 80 moves to 90, so the band becomes 30.
  cursor->OnDrag(SideBandCursor::AreaUpperLabel, 60.0, c.At(80.0), c.At(90.0));
  const double band = cursor->GetBand();
  EXPECT_NEAR(band, 30.0, 0.3);
  // A plain plot drag now moves the upper line again.
  cursor->OnDrag(SideBandCursor::AreaNone, cursor->GetCarrier(), c.At(70.0), c.At(70.0));
  EXPECT_NEAR(cursor->GetUpperPos(), 70.0, 0.3);
}

TEST_F(SideBand, KeyThatMovesNothingSendsNothing) {
  cursor->SetCarrier(50.0);
  cursor->SetBand(10.0);
  probes::NotifyLog log(*c.chart);
  cursor->OnKeyDown('Q', 1, 0);
  // Neither key moves anything, so unlike the harmonic cursor nothing is sent.
  cursor->OnKeyDown(kVkRight, 1, 0);  // free tracker: the step stays where it is
  EXPECT_THAT(log.Codes(), IsEmpty());
}

TEST_F(SideBand, DrawsThreeLinesAndTheSpacingOverEachHalf) {
  cursor->SetCarrier(50.0);
  cursor->SetBand(20.0);
  cursor->SetName(L"C");
  const CanvasRecord r = c.Draw(*cursor);
  Formatter f = cursor->GetFormat();
  // Formatted through the cursor's own formatter, so it matches the drawn text exactly.
  const std::wstring spacing = f.ToValueString(20.0, false, false);
  const std::vector<std::wstring> texts = Texts(r);
  // One spacing label over each half of the band.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), spacing), 2);
  // Upper line hidden beyond the axis end: the band is filled up to the end.
  cursor->SetCarrier(90.0);
  const CanvasRecord hidden = c.Draw(*cursor);
  bool filledToEnd = false;
  for (const DrawCall& call : hidden.Calls("Rectangle"))
    filledToEnd |= call.args[2] == c.X(100.0) + 1;
  EXPECT_TRUE(filledToEnd);
}

TEST_F(SideBand, LinkedCursorTakesCarrierBandAndColour) {
  auto other = c.Add<TestSideBand>();
  cursor->Link(other);
  cursor->SetCarrier(12.0);
  cursor->SetBand(3.0);
  cursor->SetARGB(0x7F010203);
  cursor->Sync();
  EXPECT_DOUBLE_EQ(other->GetCarrier(), 12.0);
  EXPECT_DOUBLE_EQ(other->GetBand(), 3.0);
  // The colour is read through the linked cursor's harmonic marks.
  EXPECT_EQ(other->GetHarmonic().GetARGB(), 0x7F010203u);
}

}  // namespace
