// The cycle cursor on real orbit series and on an orbit waveform in a diagram: the revolution it
// redraws, the arrow keys' limits and the notification of every key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/cycle_cursor.h"
#include "quarn/chart/diagram.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"

using namespace Quarn::Chart;

namespace {

// Fixture holding a 200 by 200 placed chart with one cycle cursor attached and a log of the
// chart's notifications. The members are initialised in declaration order, and that order matters:
// chart refers into placed, and log listens on chart.
class CycleCursorTest : public testing::Test {
 protected:
  CycleCursorTest() : placed(200, 200), chart(*placed.chart), log(chart) {
    cursor = boost::make_shared<CycleCursor>(chart);
    chart.AddCursor(cursor);
  }

  // An orbit of `values` points, `cycle` per revolution, on a circle of radius 1 + revolution.
  boost::shared_ptr<OrbitSeries> AddOrbit(unsigned revolutions, unsigned cycle, unsigned values) {
    auto s = boost::make_shared<OrbitSeries>(chart.GetAxes().GetRotationCoord(), chart);
    for (unsigned i = 0; i < values; ++i) {
      // Integer division makes i / cycle the revolution number, so each revolution lies on a
      // circle one unit wider than the last. With cycle 8, points 0 to 7 get radius 1 and points 8
      // to 15 get radius 2.
      const double r = 1.0 + i / cycle;
      // The angle takes (i % cycle) / cycle of a full turn of 2π, so every revolution starts again
      // at angle 0.
      const double a = 6.283185307179586 * (i % cycle) / cycle;
      s->AddXY(i, r * std::cos(a), r * std::sin(a), L"", 0);
    }
    // The revolution count is set apart from the points, so a test can announce more revolutions
    // than the data hold.
    s->SetRevCount(revolutions);
    s->SetCycleSize(cycle);
    chart.AddSeries(s);
    return s;
  }
  // Gives both main axes -10..10 over 200 pixels and records a single cursor draw. Only the
  // Polyline calls are returned, one per orbit the cursor draws.
  std::vector<DrawCall> Draw() {
    for (Axis* axis :
         {static_cast<Axis*>(&chart.GetBottomAxis()), static_cast<Axis*>(&chart.GetLeftAxis())}) {
      // The vertical span runs from 200 down to 0, so larger values sit higher on screen.
      axis->SetPixelSpan(axis->IsHorizontal() ? 0 : 200, axis->IsHorizontal() ? 200 : 0);
      axis->SetMinMax(-10, 10);
      axis->CalcResolution();
    }
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 200, 200), grapher_test::FixedTextMeasure);
    cursor->OnDraw(canvas);
    return canvas.GetRecord()->Calls("Polyline");
  }
  // The screen points of revolution r of the orbit.
  static std::vector<int> Revolution(const OrbitSeries& s, unsigned r) {
    std::vector<int> args;
    // Revolution r is points r * cycle to r * cycle + cycle - 1, so cycle 8 and r 3 give points 24
    // to 31. They are flattened as x, y pairs in the same layout as a Polyline's args.
    for (unsigned k = 0; k < s.GetCycleSize(); ++k) {
      const CPoint p =
          s.ValueToScreen(s.GetY(r * s.GetCycleSize() + k), s.GetY2(r * s.GetCycleSize() + k), 0);
      args.push_back(p.x);
      args.push_back(p.y);
    }
    return args;
  }
  // Each key is sent with a repeat count of 1, and the index is read after it, so the result holds
  // one entry per key.
  std::vector<int> Keys(std::initializer_list<unsigned> keys) {
    std::vector<int> indices;
    for (unsigned key : keys) {
      cursor->OnKeyDown(key, 1, 0);
      indices.push_back(cursor->GetRevIndex());
    }
    return indices;
  }

  probes::PlacedChart placed;
  ChartCtrl& chart;
  probes::NotifyLog log;
  boost::shared_ptr<CycleCursor> cursor;
};

TEST_F(CycleCursorTest, DrawsTheChosenRevolutionInABlackTwoPixelPen) {
  auto orbit = AddOrbit(5, 8, 40);
  auto lines = Draw();
  // There is one polyline for the one visible orbit, and with nothing set the cursor shows
  // revolution 0.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].args, Revolution(*orbit, 0));
  EXPECT_EQ(lines[0].pen->width, 2.0f);
  // Only the low 24 colour bits are checked, so the pen is black whatever its alpha.
  EXPECT_EQ(lines[0].pen->argb & 0xFFFFFFu, 0u);
  cursor->SetRevIndex(3);
  lines = Draw();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].args, Revolution(*orbit, 3));
  // A hidden orbit, or a hidden cursor, draws nothing.
  orbit->SetVisible(false);
  EXPECT_TRUE(Draw().empty());
  orbit->SetVisible(true);
  cursor->SetVisible(false);
  EXPECT_TRUE(Draw().empty());
}

TEST_F(CycleCursorTest, ArrowKeysStayWithinTheLongestOrbit) {
  AddOrbit(5, 8, 40);
  AddOrbit(3, 8, 24);
  // Up and Right each step one revolution. The longest orbit has 5 revolutions, so the index stops
  // at 4 and the last two keys leave it there.
  EXPECT_THAT(Keys({kVkUp, kVkRight, kVkUp, kVkUp, kVkUp, kVkRight}),
              testing::ElementsAre(1, 2, 3, 4, 4, 4));
  // Index 7 lies past every orbit, so nothing is drawn, and the next Up brings it back to 4 rather
  // than to 8.
  cursor->SetRevIndex(7);
  EXPECT_TRUE(Draw().empty());
  EXPECT_THAT(Keys({kVkUp}), testing::ElementsAre(4));
  cursor->SetRevIndex(7);
  // Down and Left each step back one from 7, and the index stays at 0 once it gets there.
  EXPECT_THAT(Keys({kVkDown, kVkLeft, kVkDown, kVkDown, kVkDown, kVkDown, kVkDown, kVkDown}),
              testing::ElementsAre(6, 5, 4, 3, 2, 1, 0, 0));
  // Index 4 lies beyond the shorter orbit: only the longer one is drawn.
  cursor->SetRevIndex(4);
  EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(CycleCursorTest, WithoutOrbitsUpGivesMinusOneAndEveryKeyNotifies) {
  // With no orbit at all, Up yields -1 and there is nothing to draw.
  EXPECT_THAT(Keys({kVkUp}), testing::ElementsAre(-1));
  EXPECT_TRUE(Draw().empty());
  // Down, Home and Space all land on 0. Home and Space leave the index unchanged and still notify.
  EXPECT_THAT(Keys({kVkDown, kVkHome, kVkSpace}), testing::ElementsAre(0, 0, 0));
  // Four keys were sent in all, so four notifications are expected, each naming the cursor as its
  // object.
  ASSERT_EQ(log.entries.size(), 4u);
  for (const auto& e : log.entries) {
    EXPECT_EQ(e.code, NM_CHART_CURSOR_MOVED);
    EXPECT_EQ(e.object, cursor.get());
  }
}

TEST_F(CycleCursorTest, RevolutionTheDataDoNotHoldIsNotDrawn) {
  // Five revolutions announced, three held: the fourth would be a line of stale points.
  AddOrbit(5, 8, 24);
  cursor->SetRevIndex(3);
  // Revolution 3 would need points 24 to 31, which do not exist.
  EXPECT_TRUE(Draw().empty());
  cursor->SetRevIndex(2);
  EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(CycleCursorTest, OrbitWaveformsInDiagramsAreDrawnInTheirClip) {
  auto diagram = boost::make_shared<Diagram>(chart);
  chart.AddDiagram(diagram);
  // The waveform is added to the diagram, not the chart, so the diagram's axes place it. It holds
  // one value per point.
  auto wave = boost::make_shared<OrbitWaveformSeries>(chart.GetAxes().GetRotationCoord(), chart);
  diagram->AddSeries(wave);
  // Twelve values repeating 0, 1, 2, 3 make three revolutions of four points.
  for (int i = 0; i < 12; ++i) wave->AddY(i % 4);
  wave->SetCycleSize(4);
  wave->SetRevCount(3);
  Axis& bottom = diagram->GetBottomAxis();
  // Bottom axis: 0..12 over 120 pixels. Left axis: 0..4 over 50 pixels, with its top at pixel 0.
  bottom.SetPixelSpan(0, 120);
  bottom.SetMinMax(0, 12);
  bottom.CalcResolution();
  Axis& left = diagram->GetLeftAxis();
  left.SetPixelSpan(50, 0);
  left.SetMinMax(0, 4);
  left.CalcResolution();
  // Revolution 1 is points 4 to 7, which is why the expected polyline is built from those indices.
  cursor->SetRevIndex(1);
  const auto lines = Draw();
  ASSERT_EQ(lines.size(), 1u);
  std::vector<int> expected;
  for (unsigned k = 4; k < 8; ++k) {
    const CPoint p = wave->ValueToScreen(k);
    expected.push_back(p.x);
    expected.push_back(p.y);
  }
  EXPECT_EQ(lines[0].args, expected);
}

}  // namespace
