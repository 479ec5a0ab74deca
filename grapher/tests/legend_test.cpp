// The legend: entries built from the series, the common name prefix, layout by position, painting,
// hit testing, switching series by clicks and double clicks, and custom items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCursor>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/legend.h"

using namespace Quarn::Chart;
using grapher_test::PixelAt;

namespace {

// Every entry text 44 x 13 pixels: with the 12-pixel check box a cell is 60 x 16.
CSize EntryMeasure(const std::wstring& text, const ChartFont&) {
  // An empty text measures as nothing and any other text as one fixed size, so the expected
  // rectangles below follow from counts of cells and captions alone.
  return text.empty() ? CSize() : CSize(44, 13);
}

// Fixture: a chart without a window whose legend is laid out and painted on a recording canvas, so
// tests read rectangles, hit areas and the text calls made.
class LegendTest : public testing::Test {
 protected:
  // The recording canvas keeps the drawing calls instead of pixels and measures every text with
  // EntryMeasure.
  LegendTest() { canvas.InitRecording(CRect(0, 0, 400, 300), EntryMeasure); }

  // Builds a probe series on this chart with the shared counts, names it and sets its visibility
  // before adding it, and returns it so a test can switch or inspect it afterwards.
  boost::shared_ptr<probes::ProbeSeries> Add(const std::wstring& name, bool visible = true) {
    auto series = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
    series->SetName(name);
    series->SetVisible(visible);
    chart.AddSeries(series);
    return series;
  }
  // Lays the legend out in (0, 0, 400, 300) and returns what is left of it.
  CRect Measure(CRect bounds = CRect(0, 0, 400, 300)) {
    // The area always starts as the full 400 x 300 whatever the bounds; the bounds only limit how
    // wide the entries may spread (see the 300-wide case in LayoutByPosition), while the legend's
    // share is cut from this rect.
    CRect rect(0, 0, 400, 300);
    legend().OnMeasureItem(canvas, rect, bounds);
    return rect;
  }
  // The entry texts as painted.
  std::vector<std::wstring> PaintedNames() {
    // Cleared first so that only this paint's calls are read.
    canvas.GetRecord()->Clear();
    legend().OnDraw(canvas);
    std::vector<std::wstring> names;
    // Only the Text calls, in the order they were painted; checks, symbols and frames are ignored.
    for (const auto& call : canvas.GetRecord()->Calls("Text")) names.push_back(call.text);
    return names;
  }
  Legend& legend() { return chart.GetLegend(); }

  // Declared before chart, so it is built before the chart and destroyed after it and after the
  // series that were built with it.
  probes::Counts counts;
  ChartCtrl chart;
  Canvas canvas;
};

TEST_F(LegendTest, CommonPrefixIsCutFromTheNames) {
  struct Case {
    std::vector<std::wstring> names;
    bool prefixUsed;
    std::vector<std::wstring> shown;
  };
  // The prefix runs up to and including the first dash of a name; e.g. with "Acc-X" and "Speed"
  // the one prefix "Acc-" has 4 characters, so "Speed" loses 4 and shows "d", while "Ac" is
  // shorter than the prefix and stays whole.
  const Case cases[] = {
      {{L"Acc-X", L"Acc-Y", L"Acc-Z"}, true, {L"X", L"Y", L"Z"}},
      {{L"Acc-X", L"Acc-Y", L"Acc-Z"}, false, {L"Acc-X", L"Acc-Y", L"Acc-Z"}},
      {{L"Acc-X", L"Vel-Y"}, true, {L"Acc-X", L"Vel-Y"}},  // two prefixes: names whole
      {{L"Acc-X", L"Speed"}, true, {L"X", L"d"}},          // one prefix, cut from every long name
      {{L"Acc-X", L"Ac"}, true, {L"X", L"Ac"}},            // too short to lose the prefix
      {{L"a-b-c"}, true, {L"b-c"}},                        // up to the first dash only
      {{L"plain"}, true, {L"plain"}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty series list, so the names of one case do not reach the next.
    chart.ClearSeries();
    for (const auto& name : c.names) Add(name);
    legend().SetPrefixNameUsed(c.prefixUsed);
    // Measuring rebuilds the entries from the series list, as the item counts in the next test
    // change only after it, so it runs before every paint.
    Measure();
    EXPECT_EQ(PaintedNames(), c.shown) << testing::PrintToString(c.names);
  }
}

TEST_F(LegendTest, EntriesFollowTheSeriesListAndTheirLegendFlags) {
  Add(L"shown");
  Add(L"hidden", false);
  Add(L"left out")->SetShowInLegend(false);
  Measure();
  ASSERT_EQ(legend().GetItemCount(), 2u);  // hidden series stay, unchecked, while boxes show
  EXPECT_TRUE(legend().GetItem(0)->IsVisible());
  EXPECT_FALSE(legend().GetItem(1)->IsVisible());
  EXPECT_EQ(legend().GetItem(1)->GetName(), L"hidden");
  // Reading past the entries throws rather than returning null.
  EXPECT_THROW(legend().GetItem(2), std::out_of_range);

  // Without check boxes a hidden series could not be switched back on, and the rebuilt list drops
  // it.
  legend().SetCheckBoxVisible(false);
  Measure();
  ASSERT_EQ(legend().GetItemCount(), 1u);
  EXPECT_EQ(legend().GetItem(0)->GetName(), L"shown");
}

TEST_F(LegendTest, LayoutByPosition) {
  struct Case {
    Legend::Position position;
    int entries;
    CRect bounds;
    CRect legendRect;
    CRect left;  // what stays of (0, 0, 400, 300)
  };
  // Widths are columns x 65 + 1 and heights rows x 18 + 2, centred across the full 400 for Top and
  // Bottom: 3 entries are 196 wide, from (400 - 196) / 2 = 102. Left and Right take the legend's
  // width plus 8 pixels; an unknown position takes nothing and leaves the legend rectangle empty.
  const Case cases[] = {
      // Eight cells of 60 in a 300-wide bounds: 4 columns, 2 rows, 4 x 65 + 1 wide.
      {Legend::Top, 8, CRect(0, 0, 300, 300), CRect(69, 0, 330, 38), CRect(0, 38, 400, 300)},
      {Legend::Bottom, 3, CRect(0, 0, 400, 300), CRect(102, 280, 298, 300), CRect(0, 0, 400, 280)},
      {Legend::Top, 1, CRect(0, 0, 10, 300), CRect(167, 0, 233, 20),
       CRect(0, 20, 400, 300)},  // at least 1 column
      {Legend::Left, 2, CRect(0, 0, 400, 300), CRect(0, 0, 66, 38), CRect(74, 0, 400, 300)},
      {Legend::Right, 2, CRect(0, 0, 400, 300), CRect(326, 0, 392, 38), CRect(0, 0, 326, 300)},
      {static_cast<Legend::Position>(9), 2, CRect(0, 0, 400, 300), CRect(), CRect(0, 0, 400, 300)},
  };
  for (const auto& c : cases) {
    chart.ClearSeries();
    for (int i = 0; i < c.entries; ++i) Add(L"s");
    legend().SetPosition(c.position);
    // The message names the case, position and entry count, as the loop shares one test.
    EXPECT_EQ(Measure(c.bounds), c.left) << static_cast<int>(c.position) << " " << c.entries;
    EXPECT_EQ(legend().GetLegendRect(), c.legendRect)
        << static_cast<int>(c.position) << " " << c.entries;
  }
}

TEST_F(LegendTest, TitleWidensTheLegendAndPushesTheEntriesDown) {
  Add(L"s");
  legend().GetTitle().SetText(L"A long caption");
  legend().SetPosition(Legend::Left);
  Measure();
  // The caption is 44 + 8 wide and 13 + 8 high; it is bold.
  EXPECT_EQ(legend().GetLegendRect(), CRect(0, 0, 66, 21 + 18 + 2));
  EXPECT_EQ(legend().GetTitle().GetFont().GetWeight(), 700);
  // The caption is stretched to the legend's width, not kept at its own 52.
  EXPECT_EQ(legend().GetTitle().GetWidth(), 66);
  Legend::ItemPtr item;
  EXPECT_EQ(legend().HitTest(CPoint(5, 10), item), Legend::LegendArea);  // on the caption
  // Entries start below the 21-pixel caption, so y = 25 falls in the first box.
  EXPECT_EQ(legend().HitTest(CPoint(5, 25), item), Legend::CheckBoxArea);
}

TEST_F(LegendTest, NoEntriesNoSpaceNoPaint) {
  EXPECT_EQ(Measure(), CRect(0, 0, 400, 300));
  EXPECT_TRUE(legend().GetLegendRect().IsRectEmpty());
  EXPECT_TRUE(PaintedNames().empty());
  // An empty legend makes no drawing call at all, not even its frame.
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
  Add(L"s");
  // A hidden legend takes no space and, through the one-argument form, reports no hit even where a
  // Top legend would sit.
  legend().SetVisible(false);
  EXPECT_EQ(Measure(), CRect(0, 0, 400, 300));
  EXPECT_FALSE(legend().HitTest(CPoint(200, 5)));
}

TEST_F(LegendTest, HitTestAreasOfAnEntry) {
  Add(L"a");
  Add(L"b");
  legend().SetSymbolVisible(true);
  legend().SetPosition(Legend::Left);
  Measure();
  // Cells 75 x 16 from (3, 2): box 12 x 12, symbol 12 long in a 15-wide slot, then the text,
  // whose area is as high as an "X" (13) in the middle of the cell.
  ASSERT_EQ(legend().GetLegendRect(), CRect(0, 0, 81, 38));
  struct Case {
    CPoint point;
    Legend::Area area;
    int item;  // -1: none
  };
  const Case cases[] = {
      {CPoint(3, 2), Legend::CheckBoxArea, 0}, {CPoint(14, 13), Legend::CheckBoxArea, 0},
      {CPoint(15, 5), Legend::SymbolArea, 0},  {CPoint(26, 17), Legend::SymbolArea, 0},
      {CPoint(30, 10), Legend::TextArea, 0},   {CPoint(77, 10), Legend::TextArea, 0},
      {CPoint(30, 2), Legend::LegendArea, -1}, {CPoint(4, 21), Legend::CheckBoxArea, 1},
      {CPoint(50, 28), Legend::TextArea, 1},   {CPoint(1, 1), Legend::LegendArea, -1},
      {CPoint(81, 10), Legend::NoArea, -1},    {CPoint(200, 100), Legend::NoArea, -1},
  };
  for (const auto& c : cases) {
    // The item starts non-null so the test proves HitTest resets it to null where no entry is hit.
    Legend::ItemPtr item(new LegendItem);
    EXPECT_EQ(legend().HitTest(c.point, item), c.area) << c.point.x << "," << c.point.y;
    EXPECT_EQ(item, c.item < 0 ? nullptr : legend().GetItem(static_cast<unsigned>(c.item)))
        << c.point.x << "," << c.point.y;
  }
}

TEST_F(LegendTest, ClicksSwitchSeries) {
  auto a = Add(L"a");
  auto b = Add(L"b");
  auto c = Add(L"c");
  legend().SetPosition(Legend::Left);
  Measure();
  // Rows are 18 apart from y = 2: y = 22 is inside the second entry's box (x 3 to 14), y = 45 in
  // the third row, right of the symbol-less box, on the text.
  const CPoint boxB(5, 22);
  const CPoint textC(40, 45);
  // A check-box click switches the series and returns true; a second click on the same box
  // switches it back.
  EXPECT_TRUE(legend().OnClick(boxB));
  EXPECT_FALSE(b->IsVisible());
  EXPECT_TRUE(legend().OnClick(boxB));
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(legend().OnClick(textC));
  EXPECT_FALSE(c->IsVisible());
  // Points inside the legend but on no entry, or outside it, switch nothing and return false.
  EXPECT_FALSE(legend().OnClick(CPoint(1, 1)));  // inside the legend, on no entry
  EXPECT_FALSE(legend().OnClick(CPoint(300, 200)));

  // Radio buttons: the clicked entry alone stays shown.
  legend().SetCheckBoxStyle(Legend::RadioStyle);
  EXPECT_TRUE(legend().OnClick(boxB));
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(b->IsVisible());
  EXPECT_FALSE(c->IsVisible());
  EXPECT_TRUE(legend().OnClick(textC));
  EXPECT_FALSE(b->IsVisible());
  EXPECT_TRUE(c->IsVisible());

  // Other styles switch nothing.
  legend().SetCheckBoxStyle(static_cast<Legend::CheckBoxStyle>(5));
  legend().OnClick(textC);
  EXPECT_TRUE(c->IsVisible());
}

TEST_F(LegendTest, DoubleClickOnAnEntryBecomesASecondClick) {
  Add(L"a");
  legend().SetPosition(Legend::Left);
  Measure();
  struct Case {
    ChartMessage::Type type;
    CPoint point;
    bool filtered;
  };
  const Case cases[] = {
      {ChartMessage::Type::LButtonDblClk, CPoint(5, 5), true},    // box
      {ChartMessage::Type::LButtonDblClk, CPoint(40, 10), true},  // text
      {ChartMessage::Type::LButtonDblClk, CPoint(1, 1), false},   // legend, no entry
      {ChartMessage::Type::RButtonDblClk, CPoint(5, 5), false},
      {ChartMessage::Type::LButtonDown, CPoint(5, 5), false},
  };
  for (const auto& c : cases) {
    // The message is passed by reference; when filtered its type is rewritten in place, which the
    // next check reads.
    ChartMessage message = MouseMessage(c.type, c.point);
    EXPECT_EQ(legend().FilterWndMessage(message), c.filtered);
    EXPECT_EQ(message.type, c.filtered ? ChartMessage::Type::LButtonDown : c.type);
  }
}

TEST(LegendInChart, ClickAndDoubleClickSwitchTheSeriesTwiceAndTheHandShowsOverTheBox) {
  probes::Counts counts;
  probes::PlacedChart placed(300, 200);
  ChartCtrl& chart = *placed.chart;
  auto series = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
  series->SetName(L"Acc-X");
  chart.AddSeries(series);
  chart.GetLegend().SetPosition(Legend::Right);
  placed.Layout();
  const CRect rect = chart.GetLegend().GetLegendRect();
  ASSERT_FALSE(rect.IsRectEmpty());
  // The first cell starts 3 right of and 2 below the legend's corner; 5 more puts the point inside
  // the 12-pixel box.
  const CPoint box(rect.left + 3 + 5, rect.top + 2 + 5);
  std::vector<bool> seen;
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, box));
  seen.push_back(series->IsVisible());
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonUp, box));
  // The button down hid the series; the double click is turned into a second click and shows it
  // again, so a quick double click leaves the series as it was.
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDblClk, box));
  seen.push_back(series->IsVisible());
  EXPECT_THAT(seen, testing::ElementsAre(false, true));

  chart.OnWndMsg(MouseMessage(ChartMessage::Type::MouseMove, box));
  EXPECT_EQ(chart.cursor().shape(), Qt::PointingHandCursor);
  // Near the legend's bottom-right corner there is no entry, so the cursor is left to the chart
  // and OnSetCursor returns false.
  EXPECT_FALSE(chart.GetLegend().OnSetCursor(CPoint(rect.right - 2, rect.bottom - 2)));
}

TEST(LegendInChart, PixelsOfAnEntry) {
  probes::Counts counts;
  probes::PlacedChart placed(300, 200);
  ChartCtrl& chart = *placed.chart;
  auto shown = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
  shown->SetName(L"WWWW");
  shown->SetColor(RGB(255, 0, 0));
  chart.AddSeries(shown);
  auto hidden = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
  hidden->SetName(L"MMMM");
  hidden->SetColor(RGB(0, 0, 255));
  hidden->SetVisible(false);
  chart.AddSeries(hidden);
  chart.GetLegend().SetPosition(Legend::Left);
  chart.GetLegend().SetSymbolVisible(true);
  Canvas canvas;
  canvas.Init(chart.GetClientRect());
  chart.OnDraw(canvas, chart.GetClientRect(), ChartCtrl::DrawAll);
  const CRect rect = chart.GetLegend().GetLegendRect();
  ASSERT_FALSE(rect.IsRectEmpty());
  const int x = rect.left + 3;
  const int y = rect.top + 2;
  // The second cell starts where the hit test first finds the second entry's box.
  int h = 0;
  // Steps down one pixel at a time until the hit test first names the second entry's box; the
  // distance from the first cell's top is the row pitch used for the second row's pixels.
  for (int py = y; py < rect.bottom && h == 0; ++py) {
    Legend::ItemPtr item;
    if (chart.GetLegend().HitTest(CPoint(x + 1, py), item) == Legend::CheckBoxArea &&
        item == chart.GetLegend().GetItem(1)) {
      h = py - y;
    }
  }
  ASSERT_GE(h, 16);
  // The frame in the theme's text colour, the box in the back colour.
  EXPECT_EQ(PixelAt(canvas, rect.left, rect.top + 10), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(canvas, rect.left + 1, rect.top + 1), RGB(255, 255, 255));
  // Check box: sunken edge in fixed greys, white inside, a black tick only when the series shows.
  EXPECT_EQ(PixelAt(canvas, x, y + 2), RGB(160, 160, 160));
  EXPECT_EQ(PixelAt(canvas, x + 1, y + 3), RGB(105, 105, 105));
  // Counts black pixels in an 8 x 8 area inside the check box whose cell starts at top; a tick
  // leaves several, an unchecked box none.
  const auto darkIn = [&](int top) {
    int dark = 0;
    for (int py = top + 4; py < top + 12; ++py) {
      for (int px = x + 2; px < x + 10; ++px) dark += PixelAt(canvas, px, py) == RGB(0, 0, 0);
    }
    return dark;
  };
  EXPECT_GT(darkIn(y), 4);
  EXPECT_EQ(darkIn(y + h), 0);
  // The symbol line and the name in the series colour.
  EXPECT_EQ(PixelAt(canvas, x + 14 + 5, y + 8), RGB(255, 0, 0));
  // The hidden series' symbol line is still drawn in its own colour; only its box lacks the tick.
  EXPECT_EQ(PixelAt(canvas, x + 14 + 5, y + h + 8), RGB(0, 0, 255));
  int red = 0;
  for (int py = y; py < y + 16; ++py) {
    // From x + 29, past the box and the symbol slot, to the legend's edge, over the first row
    // only, so red pixels here can only come from the shown series' name.
    for (int px = x + 29; px < rect.right; ++px) {
      const COLORREF c = PixelAt(canvas, px, py);
      red += GetRValue(c) > 200 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }
  }
  EXPECT_GT(red, 10);
}

TEST(LegendItem, NamesColoursAndVisibility) {
  probes::Counts counts;
  ChartCtrl chart;
  auto s1 = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
  auto s2 = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
  s1->SetName(L"one");
  s1->SetColor(RGB(1, 2, 3));
  LegendItem item(s1);
  // A series-backed item reads the name and colour of its first series; its own name and colour go
  // unused.
  item.SetName(L"own");  // shown only by custom items
  item.SetColor(RGB(9, 9, 9));
  EXPECT_FALSE(item.IsCustom());
  EXPECT_EQ(item.GetName(), L"one");
  EXPECT_EQ(item.GetColor(), RGB(1, 2, 3));
  item.Register(s2);
  // Registering s2 a second time does not add it again: with s1 from the constructor the count is
  // 2.
  item.Register(s2);
  EXPECT_EQ(item.GetSeriesCount(), 2u);
  s2->SetVisible(false);
  // With one of its two series hidden the item reads as not visible, while SetVisible(true) shows
  // every registered series.
  EXPECT_FALSE(item.IsVisible());
  item.SetVisible(true);
  EXPECT_TRUE(s1->IsVisible() && s2->IsVisible());
  EXPECT_THROW(item.GetSeries(2), std::out_of_range);
  // With its last series gone the entry shows nothing rather than failing.
  item.Unregister(s1);
  item.Unregister(s2);
  EXPECT_EQ(item.GetName(), L"");
  EXPECT_EQ(item.GetColor(), 0u);
  EXPECT_FALSE(item.IsVisible());

  // A default-built item has no series, and counts as custom.
  const LegendItem custom;
  EXPECT_TRUE(custom.IsCustom());
  EXPECT_EQ(custom.GetColor(), 0u);
  EXPECT_FALSE(custom.IsVisible());
}

TEST_F(LegendTest, CustomItemsStayAcrossLayoutsAndGoWhenTheModeChanges) {
  Add(L"series");
  legend().SetCustomItem(true);
  auto item = boost::shared_ptr<LegendItem>(new LegendItem);
  item->SetName(L"mine");
  legend().AddItem(item);
  // The same pointer added twice is listed once.
  legend().AddItem(item);  // listed once
  Measure();
  // Custom mode keeps the added items through layouts instead of rebuilding from the series.
  Measure();
  ASSERT_EQ(legend().GetItemCount(), 1u);
  EXPECT_EQ(legend().GetItem(0), item);
  legend().RemoveItem(item);
  EXPECT_EQ(legend().GetItemCount(), 0u);
  legend().AddItem(item);
  // Leaving custom mode drops the custom items at once; the next layout fills the list from the
  // series again.
  legend().SetCustomItem(false);
  EXPECT_EQ(legend().GetItemCount(), 0u);
  Measure();
  ASSERT_EQ(legend().GetItemCount(), 1u);
  EXPECT_EQ(legend().GetItem(0)->GetName(), L"series");
}

}  // namespace
