// The cursor base and the cursor list: registration, drawing order and the active cursor, hit
// testing, the label row, link groups, the mark-text signal and the segment hit test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart_probes.h"
#include "quarn/chart/diagram.h"

using namespace Quarn::Chart;
using probes::ProbeCursor;

namespace {

// Each test gets a fresh chart, so cursors, active cursor and link groups never carry over between
// tests.
class CursorTest : public testing::Test {
 protected:
  // The area is what the hit tests below click into; the default empty rectangle is for tests that
  // never hit test.
  boost::shared_ptr<ProbeCursor> Make(CRect area = CRect()) {
    return boost::shared_ptr<ProbeCursor>(new ProbeCursor(chart, area));
  }
  // A plain 50 by 50 canvas is enough here, because the tests check only what each ProbeCursor
  // records about its own drawing.
  void Draw(CursorList& list) {
    Canvas canvas;
    canvas.Init(CRect(0, 0, 50, 50));
    list.OnDraw(canvas);
  }
  ChartCtrl chart;
};

TEST_F(CursorTest, NewCursorTakesTheThemeColour) {
  auto c = Make();
  EXPECT_EQ(c->GetColor(), chart.GetTheme()->GetCursorColor());
  // The expected transparency goes through the same alpha round trip as the brush, so both carry
  // the same rounding.
  EXPECT_EQ(c->GetBrush().GetTransparency(), AlphaToTransparency(TransparencyToAlpha(40)));
  c->SetColor(0x123456, 150);  // clamped to 100
  // The top byte of an ARGB value is alpha, and at transparency 100 it is zero.
  EXPECT_EQ(c->GetBrush().GetARGB() >> 24, 0u);
}

TEST_F(CursorTest, AddRegistersOnceAndKeepsBoundAxes) {
  auto c = Make();
  // Binding the vertical axis before the cursor is added shows that AddCursor keeps it and fills
  // in only the horizontal and depth axes that were left unset.
  c->GetCoord().SetVerticalAxis(chart.GetRightPtr());
  chart.AddCursor(c);
  // Adding the same cursor a second time is ignored, so the count stays at one.
  chart.AddCursor(c);
  EXPECT_EQ(chart.GetCursorCount(), 1u);
  EXPECT_EQ(c->GetCoord().GetHorizontalAxis(), chart.GetBottomPtr());
  EXPECT_EQ(c->GetCoord().GetVerticalAxis(), chart.GetRightPtr());
  EXPECT_EQ(c->GetCoord().GetAxialAxis(), chart.GetTopDepthPtr());
  EXPECT_EQ(chart.GetActiveCursor(), boost::shared_ptr<Cursor>(c));
  EXPECT_THROW(chart.GetCursor(1), std::out_of_range);
}

TEST_F(CursorTest, EmptyListDrawsNothingReservesNothingHitsNothing) {
  CursorList& list = chart.GetCursorList();
  Draw(list);
  CRect plot(0, 10, 50, 50);
  Canvas canvas;
  // With no cursors the margin pass must leave the plot rectangle exactly as it was.
  list.OnClipMargin(canvas, plot, plot);
  EXPECT_EQ(plot, CRect(0, 10, 50, 50));
  // The cursor is set beforehand so the test can see that a miss clears it.
  boost::shared_ptr<Cursor> hit = Make();
  EXPECT_FALSE(list.HitTest(CPoint(1, 1), hit));
  EXPECT_FALSE(hit);
}

TEST_F(CursorTest, DrawnLastToFirstWithTheActiveOnTop) {
  std::vector<const Cursor*> order;
  // Ordered still calls the ProbeCursor draw, so it keeps the drawn flags while also recording the
  // order of the calls.
  struct Ordered : ProbeCursor {
    Ordered(ChartCtrl& chart, std::vector<const Cursor*>& order)
        : ProbeCursor(chart), order_(order) {}
    void OnDraw(Canvas& canvas) override {
      ProbeCursor::OnDraw(canvas);
      order_.push_back(this);
    }
    std::vector<const Cursor*>& order_;
  };
  auto a = boost::shared_ptr<Ordered>(new Ordered(chart, order));
  auto b = boost::shared_ptr<Ordered>(new Ordered(chart, order));
  auto c = boost::shared_ptr<Ordered>(new Ordered(chart, order));
  chart.AddCursor(a);
  chart.AddCursor(b);
  chart.AddCursor(c);
  chart.SetActiveCursor(b);
  Draw(chart.GetCursorList());
  // The cursors are drawn from last to first and the active one is skipped, then drawn at the end
  // so it lies on top; only that draw is flagged as active.
  EXPECT_THAT(order, testing::ElementsAre(c.get(), a.get(), b.get()));
  EXPECT_THAT(b->drawn, testing::ElementsAre(true));
  EXPECT_THAT(a->drawn, testing::ElementsAre(false));
}

TEST_F(CursorTest, HitTestPrefersTheActiveThenListOrder) {
  auto a = Make(CRect(0, 0, 20, 20));
  auto b = Make(CRect(0, 0, 20, 20));
  auto c = Make(CRect(0, 0, 20, 20));
  chart.AddCursor(a);
  chart.AddCursor(b);
  chart.AddCursor(c);
  boost::shared_ptr<Cursor> hit;
  // All three areas overlap, so c can win only because it is active, even though it is last in the
  // list.
  chart.SetActiveCursor(c);
  ASSERT_TRUE(chart.GetCursorList().HitTest(CPoint(5, 5), hit));
  EXPECT_EQ(hit, boost::shared_ptr<Cursor>(c));
  // With no active cursor, the first cursor in list order wins.
  chart.ResetActiveCursor();
  ASSERT_TRUE(chart.GetCursorList().HitTest(CPoint(5, 5), hit));
  EXPECT_EQ(hit, boost::shared_ptr<Cursor>(a));
  a->SetVisible(false);  // an invisible cursor is never hit
  ASSERT_TRUE(chart.GetCursorList().HitTest(CPoint(5, 5), hit));
  EXPECT_EQ(hit, boost::shared_ptr<Cursor>(b));
}

TEST_F(CursorTest, RemovedActiveCursorIsNeitherDrawnNorHitNorGivenKeys) {
  auto a = Make(CRect(0, 0, 20, 20));
  chart.AddCursor(a);
  chart.RemoveCursor(boost::shared_ptr<Cursor>(a));
  EXPECT_EQ(chart.GetActiveCursor(), boost::shared_ptr<Cursor>(a));  // removal leaves it active
  // Drawing and hit testing go by the list, so a removed cursor stays out of both even though it
  // is still active.
  Draw(chart.GetCursorList());
  EXPECT_TRUE(a->drawn.empty());
  boost::shared_ptr<Cursor> hit;
  EXPECT_FALSE(chart.GetCursorList().HitTest(CPoint(5, 5), hit));
}

TEST_F(CursorTest, DiagramListDoesNotDrawTheChartsActiveCursor) {
  auto diagram = boost::shared_ptr<Diagram>(new Diagram(chart));
  chart.AddDiagram(diagram);
  auto own = Make();
  auto inDiagram = Make();
  chart.AddCursor(own);
  diagram->AddCursor(inDiagram);
  EXPECT_EQ(inDiagram->GetDiagram(), diagram.get());
  // A diagram's list draws only its own cursors, and none of them is active, so its cursor is
  // drawn with the flag false.
  Draw(diagram->GetCursorList());
  EXPECT_TRUE(own->drawn.empty());
  EXPECT_THAT(inDiagram->drawn, testing::ElementsAre(false));
  // Clearing the chart also empties the diagram's list and resets both active cursors.
  chart.ClearCursor();
  EXPECT_EQ(diagram->GetCursorList().GetCount(), 0u);
  EXPECT_FALSE(diagram->GetActiveCursor());
  EXPECT_FALSE(chart.GetActiveCursor());
}

TEST_F(CursorTest, LinkGroups) {
  auto a = Make(), b = Make(), c = Make(), d = Make();
  a->Link(b);
  // Linking c to b brings c into the group that a and b already share; the members come back in
  // the order they joined.
  c->Link(b);
  EXPECT_THAT(a->GetLinkedCursors(), testing::ElementsAre(a.get(), b.get(), c.get()));
  // Sync pushes the state from a to every other member, never to a itself.
  a->Sync();
  EXPECT_TRUE(a->syncedFrom.empty());
  EXPECT_THAT(b->syncedFrom, testing::ElementsAre(a.get()));
  EXPECT_THAT(c->syncedFrom, testing::ElementsAre(a.get()));

  auto e = Make();
  d->Link(e);
  a->Link(d);  // merges the two groups
  EXPECT_EQ(a->GetLinkedCursors().size(), 5u);
  EXPECT_EQ(e->GetLinkedCursors().size(), 5u);

  auto f = Make(), g = Make();
  f->Link(g);
  f->Unlink(g);  // one member left: the group is gone
  EXPECT_TRUE(f->GetLinkedCursors().empty());
  EXPECT_TRUE(g->GetLinkedCursors().empty());

  auto h = Make(), i = Make();
  h->Link(h);
  EXPECT_EQ(h->GetLinkedCursors().size(), 1u);
  h->Unlink(i);  // any unlink through a one-member group dissolves it
  EXPECT_TRUE(h->GetLinkedCursors().empty());

  // Destroying b takes it out of the merged group, so the count drops from 5 to 4.
  b.reset();  // a destroyed cursor leaves its group
  EXPECT_EQ(a->GetLinkedCursors().size(), 4u);
}

TEST_F(CursorTest, MarkTextSignal) {
  auto c = Make();
  // With no handlers the text is empty; each handler appends to the same string, in the order it
  // was registered.
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"");
  c->RegisterMarkTextEvent(
      [](const Cursor&, const boost::shared_ptr<Series>&, std::wstring& t) { t += L"a"; });
  c->RegisterMarkTextEvent(
      [](const Cursor&, const boost::shared_ptr<Series>&, std::wstring& t) { t += L"b"; });
  EXPECT_EQ(c->GetMarkTextFromHandler({}), L"ab");
}

TEST(CursorSegments, HitTest) {
  struct Case {
    CPoint point, p1, p2;
    bool hit;
  };
  // For the slanted cases the distance is measured at right angles to y = x: (50,53) lies 3/√2 ≈
  // 2.1 away, which is within the tolerance of 5.
  const Case cases[] = {
      {{9, 50}, {10, 0}, {10, 100}, true},     // one left of a vertical line
      {{10, 50}, {10, 0}, {10, 100}, true},    // on it
      {{11, 50}, {10, 0}, {10, 100}, false},   // one right: outside the widened box
      {{10, 101}, {10, 0}, {10, 100}, false},  // past the end
      {{50, 53}, {0, 0}, {100, 100}, true},    // slanted, within 5
      {{50, 59}, {0, 0}, {100, 100}, false},   // slanted, 6.4 away
      {{150, 150}, {0, 0}, {100, 100}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProbeCursor::HitTestSegment(c.point, c.p1, c.p2, 5), c.hit)
        << c.point.x << "," << c.point.y;
  }
}

}  // namespace
