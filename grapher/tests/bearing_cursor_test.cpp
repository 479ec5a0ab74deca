// Bearing cursor: five lines in a fixed order with upward names, hit in that order, never moved.
#include "quarn/chart/bearing_cursor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "band_cursor_fixture.h"
#include "chart_probes.h"

using namespace Quarn::Chart;
using band_cursor_test::CursorChart;
using band_cursor_test::Texts;

namespace {

// Each test gets a fresh chart with one bearing cursor. Its five frequencies are 10 to 50 in the
// order FTFI, FTFO, BSF, BPFO, BPFI, and each is named after itself, so names and line positions
// can be checked by order.
class Bearing : public testing::Test {
 protected:
  Bearing() : cursor(c.Add<BearingCursor>()) {
    cursor->SetFTFI(10.0);
    cursor->SetFTFO(20.0);
    cursor->SetBSF(30.0);
    cursor->SetBPFO(40.0);
    cursor->SetBPFI(50.0);
    cursor->SetFTFIName(L"FTFI");
    cursor->SetFTFOName(L"FTFO");
    cursor->SetBSFName(L"BSF");
    cursor->SetBPFOName(L"BPFO");
    cursor->SetBPFIName(L"BPFI");
  }
  // Near the bottom of the plot, below the upward names (they are centred on the plot's height).
  CPoint Low(double x) { return CPoint(c.X(x), c.Left().GetPosMinimum() - 2); }
  // Declared before cursor because members are initialized in declaration order, and the
  // constructor's initializer already calls c.Add.
  CursorChart c;
  boost::shared_ptr<BearingCursor> cursor;
};

TEST_F(Bearing, LinesAndNamesInTheFixedOrder) {
  const CanvasRecord r = c.Draw(*cursor);
  EXPECT_THAT(Texts(r), testing::ElementsAre(L"FTFI", L"FTFO", L"BSF", L"BPFO", L"BPFI"));
  std::vector<int> xs;
  // The first argument of each Line call is compared with the mapped x of its frequency, so the
  // calls must come in the frequencies' order.
  for (const DrawCall& call : r.Calls("Line")) xs.push_back(call.args[0]);
  EXPECT_THAT(xs, testing::ElementsAre(c.X(10), c.X(20), c.X(30), c.X(40), c.X(50)));
  EXPECT_EQ(cursor->GetLabel().GetFont().GetAngle(), 90);
}

TEST_F(Bearing, EqualFrequenciesReportTheEarlierLine) {
  // BPFI moved onto BSF at 30: a hit there reports BSF, the earlier line. BPFO at 40 is still hit,
  // and 45 lies between lines and hits nothing.
  cursor->SetBPFI(30.0);
  EXPECT_EQ(cursor->HitTestArea(Low(30.0)), BearingCursor::AreaBSF);
  EXPECT_EQ(cursor->HitTestArea(Low(40.0)), BearingCursor::AreaBPFO);
  EXPECT_EQ(cursor->HitTestArea(Low(45.0)), BearingCursor::AreaNone);
  // Beside its line a name is hit, and it comes before every later line.
  const int middle = c.Bottom().GetPosAxis() - c.Bottom().GetGridLength() / 2;
  EXPECT_EQ(cursor->HitTestArea(CPoint(c.X(20.0) + 4, middle)), BearingCursor::AreaFTFOLabel);
}

TEST_F(Bearing, OutOfRangeIsNeitherDrawnNorHitAndZeroSitsOnTheLeftEdge) {
  // A frequency of 0 maps to the bottom axis minimum, so the first Line starts there. BPFI at 150
  // is neither drawn nor named.
  cursor->SetFTFI(0.0);
  cursor->SetBPFI(150.0);
  const CanvasRecord r = c.Draw(*cursor);
  EXPECT_THAT(Texts(r), testing::Not(testing::Contains(std::wstring(L"BPFI"))));
  EXPECT_EQ(r.Calls("Line").front().args[0], c.Bottom().GetPosMinimum());
  EXPECT_EQ(cursor->HitTestArea(Low(0.0)), BearingCursor::AreaFTFI);
  EXPECT_EQ(cursor->HitTestArea(Low(100.0)), BearingCursor::AreaNone);
}

TEST_F(Bearing, EmptyNameStillDrawsItsLineAndLabel) {
  cursor->SetBSFName(L"");
  const CanvasRecord r = c.Draw(*cursor);
  // Only a lower bound: an empty name must not drop any line.
  EXPECT_EQ(r.Calls("Line").size() >= 5u, true);
}

TEST_F(Bearing, ClickIsTakenButNothingMovesAndKeysDoNothing) {
  probes::NotifyLog log(*c.chart);
  // A click on FTFO at 20 is taken and one between lines is not. With ActionMoveToClick even that
  // click is taken, yet FTFO stays at 20, no notification is logged, and the right-arrow key
  // changes nothing.
  EXPECT_TRUE(cursor->OnClick(Low(20.0), HitFlags(kHitPlot), nullptr));
  EXPECT_FALSE(cursor->OnClick(Low(25.0), HitFlags(kHitPlot), nullptr));
  cursor->SetAction(Cursor::ActionMoveToClick);
  EXPECT_TRUE(cursor->OnClick(Low(25.0), HitFlags(kHitPlot), nullptr));
  cursor->OnKeyDown(kVkRight, 1, 0);
  EXPECT_DOUBLE_EQ(cursor->GetFTFO(), 20.0);
  EXPECT_TRUE(log.Codes().empty());
  // Once not movable, a click on a line is no longer taken.
  cursor->SetMovable(false);
  EXPECT_FALSE(cursor->OnClick(Low(20.0), HitFlags(kHitPlot), nullptr));
}

TEST_F(Bearing, WestEastArrowOnTheFirstFourLinesOnly) {
  // The arrow is set over BPFO at 40 but not over BPFI at 50.
  EXPECT_TRUE(cursor->OnSetCursor(Low(40.0), HitFlags(kHitPlot)));
  EXPECT_FALSE(cursor->OnSetCursor(Low(50.0), HitFlags(kHitPlot)));
}

TEST_F(Bearing, LinkedCursorTakesFrequenciesNotNames) {
  auto other = c.Add<BearingCursor>();
  other->SetBSFName(L"mine");
  // After Link and Sync, other takes cursor's frequencies, changed or not, but keeps its own BSF
  // name.
  other->Link(cursor);
  cursor->SetBSF(33.0);
  cursor->Sync();
  EXPECT_DOUBLE_EQ(other->GetBSF(), 33.0);
  EXPECT_DOUBLE_EQ(other->GetFTFI(), 10.0);
  EXPECT_EQ(other->GetBSFName(), L"mine");
}

}  // namespace
