// Bar and trend-line series: bar edges on linear and logarithmic axes, the bar rectangles, bases,
// narrow bars, outlines, gradients and marks as recorded calls; the trend's three lists kept in
// step, its two X scales, its thinning and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/bar_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

using namespace Quarn::Chart;
using grapher_test::CallsOf;
using grapher_test::PointsOf;

namespace {

using grapher_test::kBottom;
using grapher_test::kLeft;
using grapher_test::kRight;
using grapher_test::kTop;

// Returns the first four recorded arguments of a call, which the tests compare as left, top, right
// and bottom; the call must carry at least four.
std::vector<int> Rect(const DrawCall& call) {
  return {call.args.begin(), call.args.begin() + 4};
}

// The bar edges are protected: the tests read them through this.
class EdgeBars : public BarSeries {
 public:
  using BarSeries::BarSeries;
  using BarSeries::GetBarEdgeValue;
};

// Fixture holding one chart whose bottom and left axes are spanned and ranged by Scale; X and Y
// map values through those same axes, so each expected pixel follows the mapping the series draws
// with.
class BarTest : public testing::Test {
 protected:
  // 400 pixels across 0 .. 4: 0.01 units per pixel; 300 pixels up -10 .. 20.
  BarTest() { Scale(0, 4, -10, 20); }

  // Sets span, scale type and range on both axes, then computes each resolution last; an axis
  // without resolution gives bars no width and nothing is drawn.
  void Scale(double xmin, double xmax, double ymin, double ymax, bool logX = false) {
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(kLeft, kRight);
    h.SetLogarithmic(logX);
    h.SetMinMax(xmin, xmax);
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(kBottom, kTop);
    v.SetMinMax(ymin, ymax);
    h.CalcResolution();
    v.CalcResolution();
  }

  // Builds the series on the fixture's chart and registers it there, so it draws against that
  // chart's axes.
  template <class S>
  boost::shared_ptr<S> Add() {
    auto s = boost::make_shared<S>(chart);
    chart.AddSeries(s);
    return s;
  }

  // Resolutions are computed again because tests change an axis between draws; text is measured
  // with fixed sizes and the recorded calls are returned as a copy.
  std::vector<DrawCall> Draw(Series& s) {
    chart.GetBottomAxis().CalcResolution();
    chart.GetLeftAxis().CalcResolution();
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
    s.OnDraw(canvas);
    return canvas.GetRecord()->Calls();
  }

  int X(double x) const { return chart.GetBottomAxis().ValueToScreen(x); }
  int Y(double y) const { return chart.GetLeftAxis().ValueToScreen(y); }

  ChartCtrl chart;
};

// --- Bar edges and ranges ------------------------------------------------------------------------

struct EdgeCase {
  const char* name;
  std::vector<double> xs;
  bool logarithmic;
  // Expected left and right edge values of each bar, in the order the values were added.
  std::vector<std::pair<double, double>> edges;
  double minX;
  double maxX;
};

class BarEdges : public BarTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(BarEdges, AdjacentBarsMeetHalfWay) {
  const EdgeCase& c = GetParam();
  // The logarithmic case needs a log axis over 0.1 .. 1000; bars then meet at the geometric
  // midpoint, so 1 and 10 share the edge 10^0.5.
  if (c.logarithmic) Scale(0.1, 1000, -10, 20, true);
  auto s = Add<EdgeBars>();
  for (double x : c.xs) s->AddXY(x, 1.0);
  // Only as many bars as the case lists are checked; Empty lists none and tests only the range.
  for (unsigned int i = 0; i < c.edges.size(); ++i) {
    const auto [l, r] = s->GetBarEdgeValue(i);
    EXPECT_NEAR(l, c.edges[i].first, 1e-9) << i;
    EXPECT_NEAR(r, c.edges[i].second, 1e-9) << i;
  }
  EXPECT_NEAR(s->GetMinXValue(), c.minX, 1e-9);
  EXPECT_NEAR(s->GetMaxXValue(), c.maxX, 1e-9);
}

// Linear 0, 1, 2, 4: neighbours meet halfway (2 and 4 at 3), and the outer bars mirror their inner
// half, so 4 spans 3 .. 5; a single bar spans 0.5 each side; Empty reports 1 .. 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarEdges,
    testing::Values(
        EdgeCase{
            "Linear", {0, 1, 2, 4}, false, {{-0.5, 0.5}, {0.5, 1.5}, {1.5, 3}, {3, 5}}, -0.5, 5},
        EdgeCase{"Single", {10}, false, {{9.5, 10.5}}, 9.5, 10.5},
        EdgeCase{"Empty", {}, false, {}, 1, 2},
        EdgeCase{"Logarithmic",
                 {1, 10, 100},
                 true,
                 {{std::pow(10, -0.5), std::pow(10, 0.5)},
                  {std::pow(10, 0.5), std::pow(10, 1.5)},
                  {std::pow(10, 1.5), std::pow(10, 2.5)}},
                 std::pow(10, -0.5),
                 std::pow(10, 2.5)}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// With the origin in use the minimum is the origin (0, then -2) even though every value is larger;
// without it the smallest value, 3, is the minimum.
TEST_F(BarTest, MinimumYIsTheOriginOrTheSmallestValue) {
  auto s = Add<BarSeries>();
  s->AddXY(0, 3.0);
  s->AddXY(1, 5.0);
  EXPECT_EQ(s->GetMinYValue(), 0.0);
  s->SetYOrigin(-2.0);
  EXPECT_EQ(s->GetMinYValue(), -2.0);
  s->SetUseYOrigin(false);
  EXPECT_EQ(s->GetMinYValue(), 3.0);
  // Between BeginUpdate and EndUpdate the minimum stays the value cached before the change;
  // EndUpdate brings in the origin again.
  s->BeginUpdate();
  s->SetUseYOrigin(true);
  EXPECT_EQ(s->GetMinYValue(), 3.0);  // the cached value while updating
  s->EndUpdate();
  EXPECT_EQ(s->GetMinYValue(), -2.0);
}

// 400 pixels shared by 4 values is 100 each, and 70 percent of that is 70; integer division is
// done first, as in 400 / 4 * 70 / 100.
TEST_F(BarTest, BarWidthIsTheShareOfTheAxisTimesThePercent) {
  auto s = Add<BarSeries>();
  EXPECT_EQ(s->GetBarWidth(), 0);  // no values: no share
  for (int i = 0; i < 4; ++i) s->AddXY(i, 1.0);
  EXPECT_EQ(s->GetBarWidth(), 400 / 4 * 70 / 100);
}

// --- Bars ----------------------------------------------------------------------------------------

TEST_F(BarTest, BarsRunFromTheOriginToTheirValue) {
  auto s = Add<BarSeries>();
  s->AddXY(1.0, 5.0);
  s->AddXY(2.0, -3.0);
  s->AddXY(3.0, 0.0);
  // The bars are drawn inside a clip box that opens first and closes last.
  const auto calls = Draw(*s);
  EXPECT_EQ(calls.front().op, "OpenClipBox");
  EXPECT_EQ(calls.back().op, "CloseClipBox");
  const auto bars = CallsOf(calls, "Rectangle");
  ASSERT_EQ(bars.size(), 3u);
  // 70 percent of one X unit at 100 pixels per unit: 70 pixels, from P.x - 35 to P.x + 36.
  EXPECT_EQ(Rect(bars[0]), (std::vector<int>{X(1) - 35, Y(5), X(1) + 36, Y(0) + 1}));
  // A negative value hangs down from the origin.
  EXPECT_EQ(Rect(bars[1]), (std::vector<int>{X(2) - 35, Y(0), X(2) + 36, Y(-3) + 1}));
  // A value on the base is one pixel high.
  EXPECT_EQ(Rect(bars[2]), (std::vector<int>{X(3) - 35, Y(0), X(3) + 36, Y(0) + 1}));
  // A filled bar's brush carries the series colour.
  ASSERT_TRUE(bars[0].brush);
  EXPECT_EQ(bars[0].brush->argb, s->GetARGB());
}

// Without the origin a bar reaches past the axis bottom; on an inverted axis the bottom lies
// above, so the bar's top edge is the one moved out.
TEST_F(BarTest, WithoutTheOriginBarsStandOnTheAxisBottom) {
  auto s = Add<BarSeries>();
  s->SetUseYOrigin(false);
  s->AddXY(1.0, 5.0);
  auto bars = CallsOf(Draw(*s), "Rectangle");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(Rect(bars[0])[3], Y(-10) + 1 + 1);  // one pixel out, then the bottom row included
  chart.GetLeftAxis().SetInverted(true);
  bars = CallsOf(Draw(*s), "Rectangle");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(Rect(bars[0])[1], Y(-10) - 1);
}

// With 100 percent, values 0.5, 1.5 and 3 give edges 0, 1, 2.25 and 3.75: halfway between
// neighbours, and mirrored at both ends.
TEST_F(BarTest, FullWidthBarsTouch) {
  auto s = Add<BarSeries>();
  s->SetBarWidthPercent(100);
  for (double x : {0.5, 1.5, 3.0}) s->AddXY(x, 2.0);
  const auto bars = CallsOf(Draw(*s), "Rectangle");
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(Rect(bars[0])[0], X(0.0));
  EXPECT_EQ(Rect(bars[0])[2], Rect(bars[1])[0]);
  EXPECT_EQ(Rect(bars[1])[2], X(2.25));
  EXPECT_EQ(Rect(bars[2])[2], X(3.75));
}

TEST_F(BarTest, NarrowBarsAreLinesAndUnfilledBarsOutlines) {
  auto s = Add<BarSeries>();
  s->AddXY(1.0, 5.0);
  s->SetBarWidthPercent(1);  // w = 1 pixel: left = P.x, right = P.x + 2, a line of width 2
  auto calls = Draw(*s);
  ASSERT_TRUE(CallsOf(calls, "Rectangle").empty());
  auto lines = CallsOf(calls, "Line");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].pen);
  EXPECT_EQ(lines[0].pen->width, 2.0f);
  // The line runs down the middle of the two-pixel bar, from the value to the base row.
  EXPECT_EQ(lines[0].args, (std::vector<int>{X(1) + 1, Y(5), X(1) + 1, Y(0) + 1}));

  // An unfilled bar is an open outline of three sides, up, across and down again, with no edge
  // along the base.
  s->SetBarWidthPercent(70);
  s->SetFillRectangle(false);
  calls = Draw(*s);
  ASSERT_TRUE(CallsOf(calls, "Rectangle").empty());
  const auto outline = CallsOf(calls, "Polyline");
  ASSERT_EQ(outline.size(), 1u);
  const int l = X(1) - 35;
  const int r = X(1) + 36;
  EXPECT_EQ(PointsOf(outline[0]),
            (std::vector<CPoint>{{l, Y(0) + 1}, {l, Y(5)}, {r, Y(5)}, {r, Y(0) + 1}}));
}

TEST_F(BarTest, GradientBarsStartInTheValueColour) {
  auto s = Add<BarSeries>();
  s->SetColorEachPoint(true);
  s->AddXY(1.0, 5.0, L"", RGB(255, 0, 0));
  s->GetBrush().GetGradient().SetVisible(true);
  const auto bars = CallsOf(Draw(*s), "Rectangle");
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_TRUE(bars[0].brush);
  EXPECT_TRUE(bars[0].brush->gradient);
  // The gradient is read from the series after drawing, with the start colour taken from the
  // point's own colour.
  const Gradient& g = s->GetGradient();
  EXPECT_EQ(g.GetStartColor(), RGB(255, 0, 0));
  EXPECT_EQ(g.GetEndColor(), RGB(255, 127, 127));  // saturation 1 - 0.5, value 1
  EXPECT_EQ(g.GetMiddleColor(), 0xFFFFFFFFu);
}

// Only the value 5 is labelled while zeros are hidden; turning ShowZero on adds the text for 0,
// giving two.
TEST_F(BarTest, MarksSitAtThePlotTopAndSkipZeros) {
  auto s = Add<BarSeries>();
  s->AddXY(1.0, 5.0);
  s->AddXY(2.0, 0.0);
  s->GetMarks().SetVisible(true);
  auto texts = CallsOf(Draw(*s), "Text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, s->GetFormat().ToValueString(5.0, false, false));
  ASSERT_TRUE(texts[0].font);
  // 700 is the bold font weight.
  EXPECT_EQ(texts[0].font->weight, 700);
  EXPECT_EQ(texts[0].args[1], kTop);  // the box top: the plot top
  s->GetMarks().SetShowZero(true);
  EXPECT_EQ(CallsOf(Draw(*s), "Text").size(), 2u);
}

TEST_F(BarTest, NothingIsDrawnWithoutResolutionOrValues) {
  auto s = Add<BarSeries>();
  EXPECT_TRUE(Draw(*s).empty());
  // A chart not laid out yet: its axes have no resolution, so a bar has no width.
  ChartCtrl fresh;
  auto early = boost::make_shared<BarSeries>(fresh);
  fresh.AddSeries(early);
  early->AddXY(1.0, 5.0);
  ASSERT_EQ(fresh.GetBottomAxis().GetResolution(), 0.0);
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
  early->OnDraw(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

// --- Trend line ----------------------------------------------------------------------------------

TEST_F(BarTest, TrendTakesTimeSpeedAndValueTogether) {
  // AddY, AddX and AddYLast add nothing here and return 0; AddXXY fills time, speed and value
  // together, and AddXY leaves the speed 0.
  auto s = Add<TrendLineSeries>();
  EXPECT_EQ(s->GetXValues().GetUnit(), L"Sec");
  EXPECT_EQ(s->GetExtraXs().GetUnit(), L"RPM");
  EXPECT_EQ(s->AddY(5.0), 0u);
  EXPECT_EQ(s->AddX(5.0), 0u);
  EXPECT_EQ(s->AddYLast(5.0), 0u);
  EXPECT_EQ(s->GetSize(), 0u);
  EXPECT_EQ(s->AddXXY(60, 1500, 2.5), 1u);
  EXPECT_EQ(s->AddXY(120, 3.5), 2u);
  EXPECT_EQ((std::vector<double>{s->GetX(0), s->GetExtraX(0), s->GetY(0)}),
            (std::vector<double>{60, 1500, 2.5}));
  EXPECT_EQ((std::vector<double>{s->GetX(1), s->GetExtraX(1), s->GetY(1)}),
            (std::vector<double>{120, 0, 3.5}));
  s->SetXXY(1, 130, 1600, 4.5);
  // Index 2 is past the two values, so nothing changes and the size stays 2.
  s->SetXXY(2, 1, 1, 1);  // beyond the values: ignored
  EXPECT_EQ((std::vector<double>{s->GetX(1), s->GetExtraX(1), s->GetY(1)}),
            (std::vector<double>{130, 1600, 4.5}));
  EXPECT_EQ(s->GetSize(), 2u);
  EXPECT_FALSE(s->IsLabelVisible());
}

// One way of removing values, with the count expected afterwards.
struct TrendListCase {
  const char* name;
  std::function<void(TrendLineSeries&)> change;
  unsigned int size;
};

class TrendLists : public BarTest, public testing::WithParamInterface<TrendListCase> {};

// Each value keeps its own speed through every removal form.
TEST_P(TrendLists, SpeedsStayWithTheirValues) {
  auto s = Add<TrendLineSeries>();
  for (int i = 0; i < 4; ++i) s->AddXXY(i, 1000.0 + i, 10.0 * i);
  GetParam().change(*s);
  ASSERT_EQ(s->GetSize(), GetParam().size);
  ASSERT_EQ(s->GetXValues().GetSize(), s->GetSize());
  ASSERT_EQ(s->GetExtraXs().GetSize(), s->GetSize());
  // Rows with Y zero and X non-zero are skipped; every row added has Y = 10 X, so each surviving
  // added row is checked for speed 1000 + X.
  for (unsigned int i = 0; i < s->GetSize(); ++i) {
    if (s->GetY(i) != 0.0 || s->GetX(i) == 0.0) {
      EXPECT_EQ(s->GetExtraX(i), 1000.0 + s->GetX(i)) << i;
    }
  }
}

// Removal through the trend itself, through its Series and CustomSeries bases, by Clear and by
// shrinking with SetSize, each keeping speeds aligned with their values.
INSTANTIATE_TEST_SUITE_P(
    Forms, TrendLists,
    testing::Values(
        TrendListCase{"RemoveInt", [](TrendLineSeries& s) { s.Remove(1); }, 3},
        TrendListCase{"RemoveUnsigned", [](TrendLineSeries& s) { s.Remove(1u); }, 3},
        TrendListCase{"RemoveThroughSeries",
                      [](TrendLineSeries& s) { static_cast<Series&>(s).Remove(2u); }, 3},
        TrendListCase{"RemoveThroughCustomSeries",
                      [](TrendLineSeries& s) { static_cast<CustomSeries&>(s).Remove(0); }, 3},
        TrendListCase{"Clear", [](TrendLineSeries& s) { s.Clear(); }, 0},
        TrendListCase{"SetSize", [](TrendLineSeries& s) { s.SetSize(2); }, 2}),
    [](const testing::TestParamInfo<TrendListCase>& info) { return std::string(info.param.name); });

TEST_F(BarTest, TrendIsDrawnAgainstTheScaleInUse) {
  // A 0 .. 2000 range holds both the times (10 .. 30) and the speeds (1200 .. 1800).
  Scale(0, 2000, -10, 20);
  auto s = Add<TrendLineSeries>();
  s->AddXXY(10, 1500, 1.0);
  s->AddXXY(20, 1200, 2.0);
  s->AddXXY(30, 1800, 3.0);
  auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(PointsOf(lines[0]), (std::vector<CPoint>{{X(10), Y(1)}, {X(20), Y(2)}, {X(30), Y(3)}}));
  // With the speeds as X the range starts at the smallest speed, and the points keep the order
  // they were added in, not speed order.
  s->SetUseExtraX(true);
  EXPECT_EQ(s->GetMinXValue(), 1200.0);
  lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(PointsOf(lines[0]),
            (std::vector<CPoint>{{X(1500), Y(1)}, {X(1200), Y(2)}, {X(1800), Y(3)}}));
}

// A long trend keeps a few points per pixel column; its last column ends with the highest point
// on the screen (smallest y) before the lowest.
TEST_F(BarTest, LongTrendIsThinnedPerColumn) {
  // 4000 points 0.1 apart on 400 pixels over 0 .. 400 put ten points into each pixel column;
  // thinning keeps at most three per column, over at most 401 columns.
  Scale(0, 400, -10, 20);
  auto s = Add<TrendLineSeries>();
  for (int i = 0; i < 4000; ++i)
    s->AddXXY(i * 0.1, 0.0, (i % 3 == 1) ? 5.0 : (i % 3 == 2) ? -5.0 : 0.0);
  // The last column (399.0 .. 399.9) opens with a 0 and then meets both 5 and -5.
  const auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  const auto points = PointsOf(lines[0]);
  EXPECT_LE(points.size(), 3u * 401u);
  ASSERT_GE(points.size(), 2u);
  const CPoint last = points.back();
  const CPoint beforeLast = points[points.size() - 2];
  EXPECT_EQ(beforeLast.x, last.x);
  EXPECT_LT(beforeLast.y, last.y);
}

TEST_F(BarTest, TrendColoursEachValueOrDrawsNothingWithoutColours) {
  auto s = Add<TrendLineSeries>();
  s->SetColorEachPoint(true);
  for (int i = 0; i < 3; ++i) s->AddXXY(i, 0.0, i);
  // The trend's adds bring no colours of their own.
  s->GetValueARGBs().assign(3, 0xFF00FF00u);
  auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colors, (std::vector<std::uint32_t>(3, 0xFF00FF00u)));
  // With fewer colours than values the line is not drawn.
  s->GetValueARGBs().resize(2);
  EXPECT_TRUE(CallsOf(Draw(*s), "Polyline").empty());
}

// The line through (-1000, -10) and (1000, 10) is y = x / 100, so cut to the 0 .. 4 axis it runs
// from (0, 0) to (4, 0.04).
TEST_F(BarTest, TwoValueTrendIsCutToTheAxis) {
  auto s = Add<TrendLineSeries>();
  s->AddXXY(-1000, 0, -10);
  s->AddXXY(1000, 0, 10);
  const auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(PointsOf(lines[0]), (std::vector<CPoint>{{X(0), Y(0)}, {X(4), Y(0.04)}}));
}

}  // namespace
