// Themes: the default series colour tables, the least used colour, point colours, and what Apply
// pushes into the chart's parts for each scheme.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart_probes.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/theme.h"

using namespace Quarn::Chart;

namespace {

// counts is declared before chart, so it is destroyed after the chart when a test ends.
class ThemeTest : public testing::Test {
 protected:
  // Builds a probe series that records into the fixture's counts and has a fixed colour. The
  // series is not added anywhere; callers put it in a list or in the chart themselves.
  boost::shared_ptr<probes::ProbeSeries> MakeSeries(COLORREF color) {
    auto s = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
    s->SetColor(color);
    return s;
  }
  probes::Counts counts;
  ChartCtrl chart;
};

// The expected values show the default and white themes sharing one table while the black one uses
// another: black entries 0, 1, 6 and 7 hold default entries 6, 7, 12 and 0. Indices past the end
// wrap, so entry 13 repeats entry 0 and entry 27 repeats entry 1.
TEST_F(ThemeTest, SeriesColourTables) {
  const DefaultTheme def(chart);
  const WhiteTheme white(chart);
  const BlackTheme black(chart);
  struct Case {
    unsigned index;
    COLORREF normal;
    COLORREF dark;
  };
  const Case cases[] = {
      {0, 0x000080, 0xC0DCC0},  {1, 0x008000, 0x0000FF},  {6, 0xC0DCC0, 0xFFFF00},
      {7, 0x0000FF, 0x000080},  {12, 0xFFFF00, 0x808000}, {13, 0x000080, 0xC0DCC0},
      {27, 0x008000, 0x0000FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(def.GetDefaultSeriesColor(c.index), c.normal) << c.index;
    EXPECT_EQ(white.GetDefaultSeriesColor(c.index), c.normal) << c.index;
    EXPECT_EQ(black.GetDefaultSeriesColor(c.index), c.dark) << c.index;
  }
}

// The theme picks the table entry used fewest times among the listed series, and the earliest such
// entry on a tie. Only colours that appear in the table are counted.
TEST_F(ThemeTest, LeastUsedColourOfAList) {
  const DefaultTheme def(chart);
  const BlackTheme black(chart);
  struct Case {
    std::vector<COLORREF> used;
    COLORREF normal;
    COLORREF dark;
  };
  // Entry 0 followed by the whole default table, so entry 0 is used twice and every other entry
  // once. The default theme then picks entry 1. The black theme still picks its entry 0, because
  // its table holds the same colours and only its entry 7 (default entry 0) is used twice.
  std::vector<COLORREF> allOnceFirstTwice = {0x000080};
  for (unsigned i = 0; i < Theme::kSeriesColorCount; ++i)
    allOnceFirstTwice.push_back(def.GetDefaultSeriesColor(i));
  const Case cases[] = {
      {{}, 0x000080, 0xC0DCC0},
      {{0x000080, 0x008000}, 0x008080, 0xC0DCC0},  // entries 0 and 1 (7 and 8 of the black table)
      {{0x123456}, 0x000080, 0xC0DCC0},            // a colour outside the table counts nowhere
      {allOnceFirstTwice, 0x008000, 0xC0DCC0},     // default entry 0 twice, the rest once
  };
  for (const auto& c : cases) {
    // A fresh list for each case, so colours from one case are not counted in the next.
    SeriesList list(chart, chart.GetAxes());
    for (const COLORREF color : c.used) list.Add(MakeSeries(color));
    EXPECT_EQ(def.GetDefaultSeriesColor(list), c.normal) << testing::PrintToString(c.used);
    EXPECT_EQ(black.GetDefaultSeriesColor(list), c.dark) << testing::PrintToString(c.used);
  }
}

// A series with values does not take the black table here. 0x008000 is entry 1 of the default
// table, while in the black table it sits at entry 8.
TEST_F(ThemeTest, PointColours) {
  const BlackTheme black(chart);
  auto series = MakeSeries(RGB(1, 2, 3));
  EXPECT_EQ(black.GetDefaultSeriesPointColor(*series), RGB(1, 2, 3));  // no values: its own colour
  series->SetSize(14);
  EXPECT_EQ(black.GetDefaultSeriesPointColor(*series), 0x008000u);  // the default table, also here
}

// Each theme in turn is set on the same chart. The test checks the theme's own colours and what
// SetTheme pushed into the panel, legend, axes and walls of both the chart and an added diagram.
TEST_F(ThemeTest, ApplyPushesEachScheme) {
  struct Case {
    std::function<boost::shared_ptr<Theme>(ChartCtrl&)> make;
    COLORREF back, text, cursor, wall, panel;
  };
  // Read before any theme is set, so this is the chart's starting panel colour. The default case
  // expects the panel to return to it after the black and white themes have changed it.
  const COLORREF face = chart.GetPanel().GetColor();  // the default scheme's panel
  const Case cases[] = {
      {[](ChartCtrl& c) { return boost::shared_ptr<Theme>(new BlackTheme(c)); }, 0x000000, 0x00FF00,
       0xC0C0C0, RGB(0, 0, 64), 0x000000},
      {[](ChartCtrl& c) { return boost::shared_ptr<Theme>(new WhiteTheme(c)); }, 0xFFFFFF, 0x000000,
       RGB(255, 104, 32), RGB(255, 255, 128), 0xFFFFFF},
      {[](ChartCtrl& c) { return boost::shared_ptr<Theme>(new DefaultTheme(c)); }, 0xFFFFFF,
       0x000000, RGB(255, 104, 32), RGB(255, 255, 128), face},
  };
  // Added once before the loop, so every theme must also reach the axes and walls of a diagram
  // that already exists.
  auto diagram = boost::shared_ptr<Diagram>(new Diagram(chart));
  chart.AddDiagram(diagram);
  for (const auto& c : cases) {
    chart.SetTheme(c.make(chart));
    const Theme& theme = *chart.GetTheme();
    EXPECT_EQ(theme.GetBackColor(), c.back);
    EXPECT_EQ(theme.GetTextColor(), c.text);
    EXPECT_EQ(theme.GetCursorColor(), c.cursor);
    EXPECT_EQ(theme.GetWallColor(), c.wall);
    EXPECT_EQ(theme.GetCursorTransparency(), 80);
    EXPECT_EQ(chart.GetPanel().GetColor(), c.panel);
    EXPECT_EQ(chart.GetLegend().GetColor(), c.back);
    EXPECT_EQ(chart.GetLegend().GetPenColor(), c.text);
    EXPECT_EQ(chart.GetBottomAxis().GetColor(), c.text);
    EXPECT_EQ(diagram->GetLeftAxis().GetColor(), c.text);
    for (Walls* walls : {&chart.GetWalls(), &diagram->GetWalls()}) {
      // The cast gives the first element the same type as the other two, so the braced list can
      // deduce one element type.
      for (const Wall* wall :
           {static_cast<Wall*>(&walls->GetBack()), &walls->GetLeft(), &walls->GetBottom()}) {
        EXPECT_EQ(wall->GetColor(), c.back);
        EXPECT_EQ(wall->GetPenColor(), c.text);
      }
    }
  }
}

// Series take the new theme's table in the order they were added: s0 gets entry 0 and s1 gets
// entry 1. A custom axis is left alone by the white theme, turned green by the black theme, and
// not changed back by the default theme.
TEST_F(ThemeTest, SwitchingRecoloursSeriesButOnlyBlackRecoloursCustomAxes) {
  auto s0 = MakeSeries(RGB(9, 9, 9));
  auto s1 = MakeSeries(RGB(9, 9, 9));
  chart.AddSeries(s0);
  chart.AddSeries(s1);
  auto custom = boost::shared_ptr<Axis>(new Axis(chart, nullptr, false, true));
  custom->SetColor(RGB(7, 7, 7));
  chart.GetCustomAxes().Add(custom);

  chart.SetTheme(boost::shared_ptr<Theme>(new WhiteTheme(chart)));
  EXPECT_EQ(custom->GetColor(), RGB(7, 7, 7));
  chart.SetTheme(boost::shared_ptr<Theme>(new BlackTheme(chart)));
  EXPECT_EQ(s0->GetColor(), 0xC0DCC0u);
  EXPECT_EQ(s1->GetColor(), 0x0000FFu);
  // Green is the black theme's text colour (0x00FF00).
  EXPECT_EQ(custom->GetColor(), RGB(0, 255, 0));
  chart.SetTheme(boost::shared_ptr<Theme>(new DefaultTheme(chart)));
  EXPECT_EQ(s0->GetColor(), 0x000080u);
  EXPECT_EQ(s1->GetColor(), 0x008000u);
  EXPECT_EQ(custom->GetColor(), RGB(0, 255, 0));  // stays green
}

}  // namespace
