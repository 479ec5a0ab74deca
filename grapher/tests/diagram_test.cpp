// Diagrams: how the manager takes their strip off the main plot and divides it, their drawing
// layers, and how clicks and cursor shapes reach their cursors and axes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/diagram.h"

using namespace Quarn::Chart;

namespace {

// "X" and every other text 16 pixels high.
CSize Tall(const std::wstring& text, const ChartFont&) {
  // Empty text measures zero, so only text that is actually written takes room. Any other text is
  // 8 pixels wide.
  return text.empty() ? CSize() : CSize(8, 16);
}

// A diagram that records the cell it is given.
struct CellProbe : Diagram {
  using Diagram::Diagram;
  // Stores each outer rectangle before the base layout runs, so a test can read back the cells the
  // manager handed out, in call order.
  void OnClipMargin(Canvas& canvas, const CRect& outer, CRect& inner) override {
    cells.push_back(outer);
    Diagram::OnClipMargin(canvas, outer, inner);
  }
  std::vector<CRect> cells;
};

TEST(DiagramManager, StripAndCells) {
  using M = DiagramManager;
  struct Case {
    M::Position position;
    M::Direction direction;
    M::SizeType type;
    unsigned size;
    int count;
    CRect area;
    CRect plot;                // the main plot afterwards (it starts as the area)
    std::vector<CRect> cells;  // in diagram order
  };
  // Worked rows. First: the bottom strip is 300 - 134 = 166 pixels, cut into two cells of 83.
  // Second: 120 fixed pixels on the left give three columns of 40. Fifth: 401 pixels split in two
  // give cells of 200, so the last pixel column belongs to neither cell. Sixth: an inverted area
  // yields zero-height cells. Unknown position: the plot is untouched and the one cell is empty.
  // Unknown direction: the plot still loses 50 pixels, but no diagram is laid out.
  const Case cases[] = {
      {M::Bottom,
       M::Vertical,
       M::PercentSize,
       50,
       2,
       CRect(0, 0, 400, 300),
       CRect(0, 0, 400, 134),
       {CRect(0, 134, 400, 217), CRect(0, 217, 400, 300)}},
      {M::Left,
       M::Horizontal,
       M::FixedSize,
       120,
       3,
       CRect(0, 0, 400, 300),
       CRect(120, 0, 400, 300),
       {CRect(0, 0, 40, 300), CRect(40, 0, 80, 300), CRect(80, 0, 120, 300)}},
      {M::Right,
       M::Vertical,
       M::PercentSize,
       25,
       2,
       CRect(0, 0, 400, 300),
       CRect(0, 0, 300, 300),
       {CRect(300, 0, 400, 150), CRect(300, 150, 400, 300)}},
      // Above 100 percent counts as 100; the labels room is kept only at the bottom.
      {M::Top,
       M::Vertical,
       M::PercentSize,
       250,
       1,
       CRect(0, 0, 400, 300),
       CRect(0, 268, 400, 300),
       {CRect(0, 0, 400, 268)}},
      {M::Bottom,
       M::Horizontal,
       M::FixedSize,
       100,
       2,
       CRect(10, 10, 411, 310),
       CRect(10, 10, 411, 178),
       {CRect(10, 178, 210, 310), CRect(210, 178, 410, 310)}},
      // A chart smaller than its margins: empty cells, not cells of a wrapped-around size.
      {M::Bottom,
       M::Vertical,
       M::PercentSize,
       50,
       2,
       CRect(2, 2, 0, 0),
       CRect(2, 2, 0, -15),
       {CRect(2, 2, 0, 2), CRect(2, 2, 0, 2)}},
      // Unknown values: the plot keeps its size; an unknown direction lays nothing out.
      {static_cast<M::Position>(8),
       M::Vertical,
       M::FixedSize,
       50,
       1,
       CRect(0, 0, 400, 300),
       CRect(0, 0, 400, 300),
       {CRect()}},
      {M::Left,
       static_cast<M::Direction>(4),
       M::FixedSize,
       50,
       1,
       CRect(0, 0, 400, 300),
       CRect(50, 0, 400, 300),
       {}},
  };
  // One chart and one recording canvas serve every row. Text on it measures through Tall.
  ChartCtrl chart;
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 400, 300), Tall);
  for (const auto& c : cases) {
    // A fresh manager for each row, so diagrams from one row never reach the next.
    DiagramManager manager(chart);
    manager.SetPosition(c.position);
    manager.SetDirection(c.direction);
    manager.SetSizeType(c.type);
    manager.SetSize(c.size);
    std::vector<boost::shared_ptr<CellProbe>> diagrams;
    for (int i = 0; i < c.count; ++i) {
      diagrams.emplace_back(new CellProbe(chart));
      manager.Add(diagrams.back());
    }
    // The plot starts as the whole area, and OnClipMargin shrinks it in place by the strip.
    CRect plot = c.area;
    manager.OnClipMargin(canvas, c.area, plot);
    EXPECT_EQ(plot, c.plot) << static_cast<int>(c.position) << " " << c.size;
    std::vector<CRect> cells;
    // Cells are joined in diagram order. A diagram that is never laid out adds nothing, which is
    // why the unknown-direction row expects an empty list.
    for (const auto& d : diagrams) cells.insert(cells.end(), d->cells.begin(), d->cells.end());
    EXPECT_EQ(cells, c.cells) << static_cast<int>(c.position) << " " << c.size;
  }

  // No diagrams: the plot is left alone.
  DiagramManager empty(chart);
  CRect plot(0, 0, 400, 300);
  empty.OnClipMargin(canvas, CRect(0, 0, 400, 300), plot);
  EXPECT_EQ(plot, CRect(0, 0, 400, 300));
  // On an empty manager, index 0 already throws std::out_of_range.
  EXPECT_THROW(empty.GetAt(0), std::out_of_range);
}

TEST(DiagramManager, AddTwiceRemoveEveryEntry) {
  ChartCtrl chart;
  DiagramManager manager(chart);
  auto d = boost::shared_ptr<Diagram>(new Diagram(chart));
  manager.Add(d);
  // The same diagram added twice counts as two entries.
  manager.Add(d);
  EXPECT_EQ(manager.GetCount(), 2u);
  // One Remove drops every entry holding that diagram, so the count goes from 2 to 0.
  manager.Remove(d);
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST(Diagram, RectangleNeverTurnsInsideOut) {
  ChartCtrl chart;
  Diagram diagram(chart);
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 100, 100), Tall);
  // Right lies left of left and bottom lies above top.
  CRect inner(50, 60, 40, 20);
  diagram.OnClipMargin(canvas, CRect(0, 0, 100, 100), inner);
  // The rectangle collapses to zero size at (50, 60) instead of taking a negative width or height.
  EXPECT_EQ(diagram.GetRect(), CRect(50, 60, 50, 60));
}

TEST(Diagram, LayersPaintBackgroundWallsAndCursors) {
  ChartCtrl chart;
  Diagram diagram(chart);
  diagram.GetAxes().SetVisible(false);  // the whole cell is the plot
  auto cursor = boost::shared_ptr<probes::ProbeCursor>(new probes::ProbeCursor(chart));
  // Values along the bottom instead of a label row above the plot: the cell is the whole plot.
  cursor->GetMarker().SetFixedPosition(true);
  diagram.AddCursor(cursor);
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 400, 300), Tall);
  CRect inner(10, 20, 110, 90);
  // Outer and inner are the same rectangle, and the hidden axes take nothing off, so the plot is
  // exactly 10,20 to 110,90.
  diagram.OnClipMargin(canvas, inner, inner);
  diagram.OnMeasureItem(canvas, CRect(0, 0, 1, 1), CRect(5, 5, 6, 6));  // flat: its own rectangle
  const CRect rect = diagram.GetRect();
  EXPECT_EQ(rect, CRect(10, 20, 110, 90));
  // The back wall's third corner is the plot's bottom-right.
  EXPECT_EQ(diagram.GetBackWall().GetCorners()[2], CPoint(110, 90));
  // The diagram is flat, so its left wall has no width.
  EXPECT_EQ(diagram.GetLeftWall().GetWidth(), 0);

  // In the background layer the first call fills the plot in the theme's back colour, and three
  // polygons follow. Cursors are not drawn in this layer, only in the top layer.
  diagram.OnDraw(canvas, Diagram::BackgroundLayer);
  const auto& calls = canvas.GetRecord()->Calls();
  ASSERT_GE(calls.size(), 4u) << canvas.GetRecord()->Dump();
  EXPECT_EQ(calls[0].op, "Fill");
  EXPECT_THAT(calls[0].args, testing::ElementsAre(rect.left, rect.top, rect.right, rect.bottom));
  EXPECT_THAT(calls[0].colors, testing::ElementsAre(chart.GetTheme()->GetBackColor()));
  EXPECT_EQ(canvas.GetRecord()->Calls("Polygon").size(), 3u);
  EXPECT_TRUE(cursor->drawn.empty());
  diagram.OnDraw(canvas, Diagram::TopLayer);
  EXPECT_EQ(cursor->drawn.size(), 1u);
  canvas.GetRecord()->Clear();
  // An unknown layer draws nothing. The record is cleared first so the earlier calls do not count.
  diagram.OnDraw(canvas, static_cast<Diagram::DrawLevel>(7));
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

class DiagramClicks : public testing::Test {
 protected:
  // Two diagrams side by side, 0..100 and 100..200, each 100 high. Each gets one probe cursor
  // whose hit area is a 10-pixel column: 40..50 in the first and 140..150 in the second.
  DiagramClicks() {
    canvas.InitRecording(CRect(0, 0, 400, 300), Tall);
    for (auto* d : {&first, &second}) {
      *d = boost::shared_ptr<Diagram>(new Diagram(chart));
      (*d)->GetAxes().SetVisible(false);  // the whole cell is the plot
      manager.Add(*d);
    }
    CRect a(0, 0, 100, 100);
    first->OnClipMargin(canvas, a, a);
    CRect b(100, 0, 200, 100);
    second->OnClipMargin(canvas, b, b);
    cursorA = boost::shared_ptr<probes::ProbeCursor>(
        new probes::ProbeCursor(chart, CRect(40, 0, 50, 100)));
    cursorB = boost::shared_ptr<probes::ProbeCursor>(
        new probes::ProbeCursor(chart, CRect(140, 0, 150, 100)));
    first->AddCursor(cursorA);
    second->AddCursor(cursorB);
  }
  ChartCtrl chart;
  Canvas canvas;
  DiagramManager manager{chart};
  boost::shared_ptr<Diagram> first;
  boost::shared_ptr<Diagram> second;
  boost::shared_ptr<probes::ProbeCursor> cursorA;
  boost::shared_ptr<probes::ProbeCursor> cursorB;
};

TEST_F(DiagramClicks, HitTests) {
  ChartBase* object = nullptr;
  // A point in the cursor's column sets both flags and reports that cursor as the hit object.
  EXPECT_EQ(first->HitTest(CPoint(45, 50), object).to_ulong(), kHitDiagram | kHitCursor);
  EXPECT_EQ(object, cursorA.get());
  // Elsewhere in the diagram only the diagram flag is set, and the object is reset to null.
  EXPECT_EQ(first->HitTest(CPoint(10, 50), object).to_ulong(), kHitDiagram);
  EXPECT_EQ(object, nullptr);
  // A point inside the other diagram gives no flags at all.
  EXPECT_FALSE(first->HitTest(CPoint(150, 50)));

  Cursor* cursor = nullptr;
  // The Cursor overload searches every diagram and finds the cursor under the point.
  EXPECT_TRUE(manager.HitTest(CPoint(145, 5), cursor));
  EXPECT_EQ(cursor, cursorB.get());
  // A miss returns false and clears the out pointer.
  EXPECT_FALSE(manager.HitTest(CPoint(120, 5), cursor));
  EXPECT_EQ(cursor, nullptr);
  Diagram* diagram = nullptr;
  // The Diagram overload reports the diagram under the point even away from any cursor.
  EXPECT_TRUE(manager.HitTest(CPoint(120, 5), diagram));
  EXPECT_EQ(diagram, second.get());
  EXPECT_FALSE(manager.HitTest(CPoint(300, 5), diagram));
  EXPECT_EQ(diagram, nullptr);
}

TEST_F(DiagramClicks, ClickOnACursorStopsAtItsDiagram) {
  // The first diagram's active cursor sees the click on its way; the second diagram's cursor
  // takes it and the walk ends.
  auto third = boost::shared_ptr<Diagram>(new Diagram(chart));
  // The third diagram is never laid out, and its cursor has no hit rectangle.
  auto cursorC = boost::shared_ptr<probes::ProbeCursor>(new probes::ProbeCursor(chart));
  third->AddCursor(cursorC);
  manager.Add(third);
  // The point is in the second diagram's cursor column, so the manager reports the click as taken.
  EXPECT_TRUE(manager.OnClick(CPoint(145, 50)));
  // Flags 0: the click lies outside the first diagram.
  EXPECT_THAT(cursorA->clicks, testing::ElementsAre(0u));
  EXPECT_THAT(cursorB->clicks, testing::ElementsAre(kHitDiagram | kHitCursor));
  EXPECT_TRUE(cursorC->clicks.empty());
}

TEST_F(DiagramClicks, ClickOnNothingIsShownToEveryActiveCursor) {
  // No diagram's cursor claims the click, so OnClick returns false. Each active cursor is still
  // handed the click once.
  EXPECT_FALSE(manager.OnClick(CPoint(300, 200)));
  EXPECT_EQ(cursorA->clicks.size(), 1u);
  EXPECT_EQ(cursorB->clicks.size(), 1u);
  EXPECT_EQ(cursorA->clicks[0], 0u);  // outside both diagrams: no flags
}

TEST_F(DiagramClicks, DestroyedActiveCursorIsSkipped) {
  // After removing and releasing the cursor, the first diagram keeps no active cursor to call.
  first->RemoveCursor(cursorA);
  cursorA.reset();
  EXPECT_FALSE(first->GetActiveCursor());
  // The click still reaches the second diagram's cursor, and nothing else is counted.
  EXPECT_FALSE(manager.OnClick(CPoint(300, 200)));
  EXPECT_EQ(cursorB->clicks.size(), 1u);

  // ClearCursor on the manager empties the cursors of the diagrams it holds.
  manager.ClearCursor();
  EXPECT_FALSE(second->GetActiveCursor());
  EXPECT_EQ(second->GetCursorCount(), 0u);
  // Index lookups on an empty list throw std::out_of_range. This diagram never had series, so
  // GetSeries(0) throws too.
  EXPECT_THROW(second->GetCursor(0), std::out_of_range);
  EXPECT_THROW(second->GetSeries(0), std::out_of_range);
}

}  // namespace
