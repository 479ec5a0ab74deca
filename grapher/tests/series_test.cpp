// The series base and the series lists: colours on arrival and by index, duplicates, axis
// binding, labelled values, the visible index range and the drawing order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart_probes.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/pixel.h"

using namespace Quarn::Chart;
using probes::Counts;

namespace {

// Fixture for the series tests. Each probe series made here shares one set of counters and, when
// built by Make, appends itself to order when it is drawn.
class SeriesTest : public testing::Test {
 protected:
  boost::shared_ptr<probes::ProbeSeries> Make() {
    return boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts, &order));
  }
  Counts counts;
  std::vector<const Series*> order;
  ChartCtrl chart;
};

// The three tests that touch colours show the theme's first entries as 0x000080, 0x008000 and
// 0x008080.
TEST_F(SeriesTest, ListGivesLeastUsedThemeColourAndKeepsOwnColours) {
  auto a = Make();
  auto b = Make();
  auto own = Make();
  own->SetColor(RGB(1, 2, 3));
  // a takes the least used theme colour, entry 0. own keeps its set colour. b then gets entry 1,
  // because own's colour counts as no use of the theme.
  chart.AddSeries(a);
  chart.AddSeries(own);
  chart.AddSeries(b);
  EXPECT_EQ(a->GetColor(), 0x000080u);
  EXPECT_EQ(own->GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(b->GetColor(), 0x008000u);
  // The alpha byte is 0xFF, so theme colours arrive opaque.
  EXPECT_EQ(a->GetARGB() >> 24, 0xFFu);
  // ResetColor ignores earlier colours and assigns by list index, including to own.
  chart.GetSeriesList().ResetColor();
  EXPECT_EQ(own->GetColor(), 0x008000u);  // index 1
  EXPECT_EQ(b->GetColor(), 0x008080u);
}

TEST_F(SeriesTest, DuplicatesAndUnknownSeries) {
  auto a = Make();
  chart.AddSeries(a);
  // Adding the same series twice stores it once.
  chart.AddSeries(a);
  EXPECT_EQ(chart.GetSeriesCount(), 1u);
  // Removing a series that was never added leaves the list as it is.
  chart.RemoveSeries(Make());
  EXPECT_EQ(chart.GetSeriesCount(), 1u);
  EXPECT_THROW(chart.GetSeries(1), std::out_of_range);
}

TEST_F(SeriesTest, AddingBindsTheDefaultAxesAndRemovingUnbinds) {
  auto a = Make();
  chart.AddSeries(a);
  // Adding binds the bottom, left and top depth axes and registers the series on them.
  EXPECT_EQ(a->GetHorizontalAxis(), chart.GetBottomPtr());
  EXPECT_EQ(a->GetVerticalAxis(), chart.GetLeftPtr());
  EXPECT_EQ(a->GetAxialAxis(), chart.GetTopDepthPtr());
  EXPECT_THAT(chart.GetBottomAxis().GetSeries(), testing::ElementsAre(a.get()));
  chart.RemoveSeries(0u);
  EXPECT_FALSE(a->GetHorizontalAxis());
  EXPECT_FALSE(a->GetVerticalAxis());
  EXPECT_FALSE(a->GetAxialAxis());
  EXPECT_TRUE(chart.GetBottomAxis().GetSeries().empty());
  EXPECT_TRUE(chart.GetLeftAxis().GetSeries().empty());
}

TEST_F(SeriesTest, WrongAxisKindsAreRefused) {
  auto a = Make();
  chart.AddSeries(a);
  // A horizontal axis given as vertical is refused, and so is a vertical or depth axis given as
  // horizontal. The binding stays as it was.
  a->SetVerticalAxis(chart.GetBottomPtr());
  EXPECT_EQ(a->GetVerticalAxis(), chart.GetLeftPtr());
  a->SetHorizontalAxis(chart.GetLeftPtr());
  EXPECT_EQ(a->GetHorizontalAxis(), chart.GetBottomPtr());
  a->SetHorizontalAxis(chart.GetDepthPtr());
  EXPECT_EQ(a->GetHorizontalAxis(), chart.GetBottomPtr());
  // Moving to the right axis keeps the series registered on the left axis.
  a->SetVerticalAxis(chart.GetRightPtr());
  EXPECT_EQ(a->GetVerticalAxis(), chart.GetRightPtr());
  EXPECT_THAT(chart.GetLeftAxis().GetSeries(), testing::ElementsAre(a.get()));
  EXPECT_THAT(chart.GetRightAxis().GetSeries(), testing::ElementsAre(a.get()));
}

TEST_F(SeriesTest, DestroyedSeriesLeavesItsAxes) {
  {
    auto a = Make();
    // The series is never added to the chart, only bound to the bottom axis. Its destruction at
    // the end of the block must take it off that axis.
    a->SetHorizontalAxis(chart.GetBottomPtr());
  }
  EXPECT_TRUE(chart.GetBottomAxis().GetSeries().empty());
}

TEST_F(SeriesTest, FirstSeriesIsDrawnLast) {
  auto a = Make();
  auto b = Make();
  chart.AddSeries(a);
  chart.AddSeries(b);
  Canvas canvas;
  canvas.Init(CRect(0, 0, 10, 10));
  chart.GetSeriesList().OnDraw(canvas);
  // The list draws from the last series to the first, so the first added is painted on top.
  EXPECT_THAT(order, testing::ElementsAre(b.get(), a.get()));
}

TEST_F(SeriesTest, ValuesAndColours) {
  auto s = Make();
  s->SetARGB(0x80112233u);
  // COLORREF keeps red in its low byte, so 0x0000FF becomes red 0xFF in ARGB. The alpha of 0x80
  // set before is kept.
  s->SetColor(0x0000FF);
  EXPECT_EQ(s->GetARGB(), 0x80FF0000u);
  // 50 percent transparency gives alpha 128.
  s->SetTransparency(50);
  EXPECT_EQ(s->GetARGB() >> 24, 128u);
  EXPECT_EQ(s->GetTransparency(), 50);

  // The adds return 1 and then 2 here. The value added by AddY takes its index, 1, as its X.
  EXPECT_EQ(s->AddXY(1, 10), 1u);
  EXPECT_EQ(s->AddY(20), 2u);
  EXPECT_EQ(s->GetX(1), 1.0);  // the new value's index
  // Index 2 is past the end of two values, so SetXY returns 0 and adds nothing. For index 1 it
  // returns 1 and overwrites.
  EXPECT_EQ(s->SetXY(2, 5, 5), 0u);
  EXPECT_EQ(s->GetSize(), 2u);
  EXPECT_EQ(s->SetXY(1, 5, 6), 1u);
  EXPECT_EQ(s->GetY(1), 6.0);

  s->AddY(30, L"c", 0xFFFFFFFFu);
  EXPECT_EQ(s->GetValueARGB(0), 0xFFFFFFFFu);  // labelled adds only: index 0 is the first label
  EXPECT_EQ(s->GetValueARGBs().size(), 1u);
  EXPECT_EQ(s->GetValueARGB(0), 0xFFFFFFFFu);
  // Index 5 lies past the single stored colour and still reads 0xFFFFFFFF.
  EXPECT_EQ(s->GetValueARGB(5), 0xFFFFFFFFu);
}

TEST_F(SeriesTest, ColourEachPointTakesTheThemesPointColour) {
  auto s = Make();
  chart.AddSeries(s);
  s->SetColorEachPoint(true);
  for (int i = 0; i < 14; ++i) s->AddY(i);
  ASSERT_EQ(s->GetSize(), 14u);
  // With a colour on each point, a labelled add's 0xFFFFFFFF is replaced by the theme's point
  // colour.
  s->AddY(1.0, L"x", 0xFFFFFFFFu);
  // The colour is chosen with the new value in: 15 values, entry 15 mod 13 = 2, opaque.
  EXPECT_EQ(s->GetValueARGBs().back(), ColorRefToARGB(0x008080));
  // A real colour is kept and stored as opaque ARGB.
  s->AddY(2.0, L"y", RGB(1, 2, 3));
  EXPECT_EQ(s->GetValueARGBs().back(), 0xFF010203u);
  EXPECT_TRUE(s->IsLabelVisible());
  // Removing one of the 16 values leaves 15.
  s->Remove(0u);
  EXPECT_EQ(s->GetSize(), 15u);
}

TEST_F(SeriesTest, ExtraXDrivesTheXRange) {
  auto s = Make();
  s->AssignXValues(std::vector<double>{1, 2, 3});
  s->AssignYValues(std::vector<double>{1, 2, 3});
  s->GetExtraXs().AssignValue(std::vector<double>{-5, 7, 9});
  s->SetUseExtraX(true);
  // With extra X in use, the X range comes from the extras, -5 and 9, not from the X values 1 to
  // 3.
  EXPECT_EQ(s->GetMinXValue(), -5.0);
  EXPECT_EQ(s->GetMaxXValue(), 9.0);
  EXPECT_EQ(s->GetCurExtraXs(), &s->GetXValues());
}

// Exposes the protected index range methods. No draw order is passed.
class IndexProbe : public probes::ProbeSeries {
 public:
  using ProbeSeries::ProbeSeries;
  using Series::GetFirstValueIndex;
  using Series::GetLastValueIndex;
};

TEST_F(SeriesTest, VisibleIndexRangeOnAnEvenlySpacedList) {
  struct Case {
    double min, max;
    int first, last;
  };
  // X runs 0, 0.5, ..., 50 over 101 values, and the range reaches one value past each edge. For
  // min 10.2 the first visible X is 10.5 (index 21), so first is 20. For max 20, X 20 is index 40,
  // so last is 41. Out-of-range ends clamp to 0 and 100, and min 49.9 gives 99.
  const Case cases[] = {{10.2, 20, 20, 41}, {-5, 80, 0, 100}, {0, 50, 0, 100}, {49.9, 60, 99, 100}};
  for (const auto& c : cases) {
    auto s = boost::shared_ptr<IndexProbe>(new IndexProbe(chart, counts));
    s->SetSize(101);
    s->GetXValues().SetSequence(true);
    s->GetXValues().SetStartValue(0);
    s->GetXValues().SetDeltaValue(0.5);
    chart.AddSeries(s);
    chart.GetBottomAxis().SetMinMax(c.min, c.max);
    EXPECT_EQ(s->GetFirstValueIndex(), c.first) << c.min;
    EXPECT_EQ(s->GetLastValueIndex(), c.last) << c.max;
    // Clearing lets each case start with a fresh series on the axis.
    chart.ClearSeries();
  }
  auto empty = boost::shared_ptr<IndexProbe>(new IndexProbe(chart, counts));
  // A series with no values reports -1.
  EXPECT_EQ(empty->GetFirstValueIndex(), -1);
}

TEST(Pixels, SaturateInsteadOfOverflowing) {
  struct Case {
    double in;
    int out;
  };
  // Conversion truncates toward zero, clamps at plus or minus kPixelLimit, and turns NaN into 0.
  const Case cases[] = {{0.0, 0},
                        {12.9, 12},
                        {-12.9, -12},
                        {1e300, kPixelLimit},
                        {-1e300, -kPixelLimit},
                        {std::nan(""), 0},
                        {HUGE_VAL, kPixelLimit},
                        {-HUGE_VAL, -kPixelLimit}};
  for (const auto& c : cases) EXPECT_EQ(SaturateToPixel(c.in), c.out) << c.in;
}

TEST_F(SeriesTest, ScreenPointsAtHighZoomStayFinite) {
  auto s = Make();
  chart.AddSeries(s);
  // The left span runs from 500 down to 0, so larger values sit higher on screen.
  chart.GetBottomAxis().SetPixelSpan(0, 1000);
  chart.GetLeftAxis().SetPixelSpan(500, 0);
  // 1000 pixels over 1e-12 put x = 1.0 near 1e15 pixels, which is clamped to kPixelLimit. y = 0.5
  // lands halfway, at 250.
  chart.GetBottomAxis().SetMinMax(0, 1e-12);
  chart.GetLeftAxis().SetMinMax(0, 1);
  chart.GetBottomAxis().CalcResolution();
  chart.GetLeftAxis().CalcResolution();
  const CPoint p = s->ValueToScreen(1.0, 0.5, 0.0);
  EXPECT_EQ(p.x, kPixelLimit);
  EXPECT_EQ(p.y, 250);
}

}  // namespace
