// Panel margins, wall corners and painting, and title placement, hit testing and painting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/panel.h"
#include "quarn/chart/title.h"
#include "quarn/chart/walls.h"

using namespace Quarn::Chart;
using grapher_test::PixelAt;

namespace {

// Clip shrinks the rectangle in place. In Percent units the top and bottom margins are shares of
// the height and the left and right margins are shares of the width.
TEST(Panel, ClipRemovesTheMarginsInTheirUnit) {
  struct Case {
    Panel::MarginUnits units;
    int top, left, right, bottom;
    CRect expected;
  };
  // Traced on 400 x 300: 10% gives 40 on each side and 30 on top and bottom, so (40,30,360,270).
  // The third case gives a top of 5% of 300 = 15, a right of 400 - 25% of 400 = 300 and a bottom
  // of 300 - 50% of 300 = 150. A unit value of 7 matches neither unit and leaves the rectangle
  // whole.
  const Case cases[] = {
      {Panel::Pixels, 2, 2, 2, 2, CRect(2, 2, 398, 298)},
      {Panel::Percent, 10, 10, 10, 10, CRect(40, 30, 360, 270)},
      {Panel::Percent, 5, 0, 25, 50, CRect(0, 15, 300, 150)},
      {Panel::Pixels, -3, 0, 0, 0, CRect(0, -3, 400, 300)},  // used as they are
      {static_cast<Panel::MarginUnits>(7), 10, 10, 10, 10, CRect(0, 0, 400, 300)},
  };
  // One chart serves every case, so each case sets the unit and all four margins to keep earlier
  // values from leaking in.
  ChartCtrl chart;
  for (const auto& c : cases) {
    Panel& panel = chart.GetPanel();
    panel.SetMarginUnits(c.units);
    panel.SetMarginTop(c.top);
    panel.SetMarginLeft(c.left);
    panel.SetMarginRight(c.right);
    panel.SetMarginBottom(c.bottom);
    // Fresh for each case, because Clip overwrites its argument.
    CRect rect(0, 0, 400, 300);
    panel.Clip(rect);
    // The unit and top margin are printed to tell failing cases apart.
    EXPECT_EQ(rect, c.expected) << static_cast<int>(c.units) << " " << c.top;
  }
}

TEST(Panel, Defaults) {
  ChartCtrl chart;
  // A Panel built directly on the chart, not the chart's own panel, so these are the constructor's
  // values.
  const Panel panel(chart);
  EXPECT_EQ(panel.GetMarginUnits(), Panel::Pixels);
  EXPECT_EQ(panel.GetMarginTop(), 2);
  EXPECT_EQ(panel.GetMarginLeft(), 2);
  EXPECT_EQ(panel.GetMarginRight(), 2);
  EXPECT_EQ(panel.GetMarginBottom(), 2);
  EXPECT_FALSE(panel.GetPen().IsVisible());
}

// The left wall runs from the front top-left corner to the back top-left corner, then down to the
// back bottom-left and front bottom-left corners. The bottom wall joins the back bottom edge to
// the front bottom edge. The back wall is the back rectangle. In the 3D case the left wall is 30 -
// 10 = 20 wide and as tall as the front face (70). The bottom wall is as wide as the back face
// (80) and 100 - 80 = 20 high.
TEST(Walls, CornersOfTheBoxFaces) {
  struct Case {
    CRect front, back;
    std::array<CPoint, 4> left, bottom, backWall;
    CSize leftSize, bottomSize, backSize;
  };
  const Case cases[] = {
      // 3D: the back face is up and to the right of the front face.
      {CRect(10, 30, 90, 100),
       CRect(30, 10, 110, 80),
       {CPoint(10, 30), CPoint(30, 10), CPoint(30, 80), CPoint(10, 100)},
       {CPoint(30, 80), CPoint(110, 80), CPoint(90, 100), CPoint(10, 100)},
       {CPoint(30, 10), CPoint(110, 10), CPoint(110, 80), CPoint(30, 80)},
       CSize(20, 70),
       CSize(80, 20),
       CSize(80, 70)},
      // 2D: the left and bottom walls collapse to lines, the back wall fills the plot.
      {CRect(10, 20, 110, 90),
       CRect(10, 20, 110, 90),
       {CPoint(10, 20), CPoint(10, 20), CPoint(10, 90), CPoint(10, 90)},
       {CPoint(10, 90), CPoint(110, 90), CPoint(110, 90), CPoint(10, 90)},
       {CPoint(10, 20), CPoint(110, 20), CPoint(110, 90), CPoint(10, 90)},
       CSize(0, 70),
       CSize(100, 0),
       CSize(100, 70)},
  };
  ChartCtrl chart;
  Canvas canvas;
  for (const auto& c : cases) {
    // A new Walls for each case, so no corners carry over.
    Walls walls(chart);
    walls.OnMeasureItem(canvas, c.front, c.back);
    EXPECT_EQ(walls.GetLeft().GetCorners(), c.left);
    EXPECT_EQ(walls.GetBottom().GetCorners(), c.bottom);
    EXPECT_EQ(walls.GetBack().GetCorners(), c.backWall);
    EXPECT_EQ(CSize(walls.GetLeft().GetWidth(), walls.GetLeft().GetHeight()), c.leftSize);
    EXPECT_EQ(CSize(walls.GetBottom().GetWidth(), walls.GetBottom().GetHeight()), c.bottomSize);
    EXPECT_EQ(CSize(walls.GetBack().GetWidth(), walls.GetBack().GetHeight()), c.backSize);
    // The orientation flags hold in both cases, including the 2D one where the bottom wall has
    // zero height.
    EXPECT_FALSE(walls.GetLeft().IsHorizontal());
    EXPECT_TRUE(walls.GetBottom().IsHorizontal());
    EXPECT_TRUE(walls.GetBack().IsHorizontal());
  }
}

TEST(Walls, PaintOrderColoursAndWhenNothingIsPainted) {
  ChartCtrl chart;
  Walls& walls = chart.GetWalls();
  // The back face sits 20 pixels up and to the right of the front face, so all three walls have
  // area.
  walls.OnMeasureItem(chart.GetCanvas(), CRect(0, 20, 80, 100), CRect(20, 0, 100, 80));
  Canvas canvas;
  // A recording canvas keeps the calls and their pens and brushes instead of pixels.
  canvas.InitRecording(CRect(0, 0, 100, 100));
  walls.OnDraw(canvas);
  // The args of each Polygon are the x,y pairs of its four corners, in the corner order of the
  // measured wall.
  const auto polygons = canvas.GetRecord()->Calls("Polygon");
  // The dump of every recorded call is printed if the count is wrong.
  ASSERT_EQ(polygons.size(), 3u) << canvas.GetRecord()->Dump();
  // Left, bottom, back; the left wall takes the theme's wall colour, the others their own brush.
  EXPECT_THAT(polygons[0].args, testing::ElementsAre(0, 20, 20, 0, 20, 80, 0, 100));
  EXPECT_EQ(ARGBToColorRef(polygons[0].brush->argb), chart.GetTheme()->GetWallColor());
  EXPECT_THAT(polygons[1].args, testing::ElementsAre(20, 80, 100, 80, 80, 100, 0, 100));
  EXPECT_EQ(ARGBToColorRef(polygons[1].brush->argb), RGB(255, 255, 255));
  // The back wall is checked only by its outline colour.
  EXPECT_EQ(ARGBToColorRef(polygons[2].pen->argb), RGB(0, 0, 0));

  // Each silencer runs after visibility and rectangular mode are restored, so each one alone must
  // stop all drawing.
  const std::function<void()> silencers[] = {
      [&] { walls.SetVisible(false); },
      [&] { chart.GetAxes().SetDefaultMode(Axes::Polar); },  // also while the walls are visible
  };
  for (const auto& silence : silencers) {
    walls.SetVisible(true);
    chart.GetAxes().SetDefaultMode(Axes::Rectangular);
    silence();
    // Cleared so that only this draw's calls are counted.
    canvas.GetRecord()->Clear();
    walls.OnDraw(canvas);
    EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
  }
  // A hidden wall alone is left out.
  chart.GetAxes().SetDefaultMode(Axes::Rectangular);
  walls.SetVisible(true);
  // Only the bottom wall is hidden; the left and back walls are still drawn.
  walls.GetBottom().SetVisible(false);
  canvas.GetRecord()->Clear();
  walls.OnDraw(canvas);
  EXPECT_EQ(canvas.GetRecord()->Calls("Polygon").size(), 2u);
}

TEST(Walls, PixelsOfAThreeDimensionalBox) {
  probes::PlacedChart placed(200, 160);
  ChartCtrl& chart = *placed.chart;
  // 3D view gives the walls depth, so the left face has a width to sample.
  chart.GetAspect().SetView3D(true);
  Canvas canvas;
  // A pixel canvas, unlike the recording one, so colours are read back with PixelAt.
  canvas.Init(chart.GetClientRect());
  chart.OnDraw(canvas, chart.GetClientRect(), ChartCtrl::DrawAll);
  const Wall& left = chart.GetLeftWall();
  const Wall& back = chart.GetBackWall();
  // Narrower faces would put the sample point on the face's outline.
  ASSERT_GT(left.GetWidth(), 4);
  // Inside the left face: the theme's wall colour; inside the back face: the back colour.
  const auto& l = left.GetCorners();
  // For corners (10,30),(30,10),(30,80),(10,100) this is (20,55). The slanted face spans y 20..90
  // at that x, so the point is well inside it.
  const CPoint inLeft((l[0].x + l[1].x) / 2, (l[1].y + l[3].y) / 2);
  EXPECT_EQ(PixelAt(canvas, inLeft.x, inLeft.y), chart.GetTheme()->GetWallColor());
  const CRect backRect = back.GetRect();
  EXPECT_EQ(PixelAt(canvas, backRect.CenterPoint().x, backRect.CenterPoint().y),
            RGB(255, 255, 255));
}

// A title with a measured box of 100 x 20 pixels (92 x 12 of text inside 4-pixel margins).
CSize TitleMeasure(const std::wstring& text, const ChartFont&) {
  // Empty text measures to nothing, so an empty title gets zero size.
  return text.empty() ? CSize() : CSize(92, 12);
}

TEST(Title, BandsTakenByHeadersAndFooters) {
  ChartCtrl chart;
  Canvas canvas;
  // Text measured on this canvas goes through TitleMeasure.
  canvas.InitRecording(CRect(0, 0, 400, 300), TitleMeasure);
  struct Case {
    Canvas::TextAlignment align;
    int headerLeft;
  };
  // With a 100-pixel box on a 400-pixel rectangle, centred gives (400-100)/2 = 150, left gives 0
  // and right gives 400-100 = 300.
  const Case cases[] = {
      {Canvas::AlignCenter, 150}, {Canvas::AlignLeft, 0}, {Canvas::AlignRight, 300}};
  for (const auto& c : cases) {
    Header header(chart);
    Footer footer(chart);
    header.SetText(L"Spectrum");
    footer.SetText(L"Sensor 1");
    header.SetTextAlign(c.align);
    CRect rect(0, 0, 400, 300);
    // The header takes a 20-pixel band off the top of the rectangle it is given.
    header.OnMeasureItem(canvas, rect);
    EXPECT_EQ(header.GetRect(), CRect(c.headerLeft, 0, c.headerLeft + 100, 20));
    EXPECT_EQ(rect, CRect(0, 20, 400, 300));
    // The footer takes its band off the bottom of what the header left, 300-20 = 280. It is
    // centred because only the header's alignment was changed.
    footer.OnMeasureItem(canvas, rect);
    EXPECT_EQ(footer.GetRect(), CRect(150, 280, 250, 300));
    EXPECT_EQ(rect, CRect(0, 20, 400, 280));
  }

  // Empty, hidden and freely placed titles take no band; the placed one keeps its position.
  Header empty(chart);
  Header hidden(chart);
  hidden.SetText(L"x");
  hidden.SetVisible(false);
  Header placed(chart);
  placed.SetText(L"x");
  placed.SetLeft(33);
  placed.SetTop(44);
  placed.SetCustomPosition(true);
  // Each title is measured on a full rectangle, which must come back untouched.
  for (Title* title :
       {static_cast<Title*>(&empty), static_cast<Title*>(&hidden), static_cast<Title*>(&placed)}) {
    CRect rect(0, 0, 400, 300);
    title->OnMeasureItem(canvas, rect);
    EXPECT_EQ(rect, CRect(0, 0, 400, 300));
  }
  // The placed title keeps its own corner and gets the measured 100 x 20 size.
  EXPECT_EQ(placed.GetRect(), CRect(33, 44, 133, 64));
  EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(Title, HitTestIsStrictlyInsideTheBox) {
  ChartCtrl chart;
  Header header(chart);
  header.SetLeft(10);
  header.SetTop(20);
  header.SetWidth(100);
  header.SetHeight(20);
  struct Case {
    CPoint point;
    bool hit;
  };
  // The box spans x 10..110 and y 20..40. A hit needs 10 < x < 110 and 20 < y < 40, so (11,21) and
  // (109,39) hit, while points on any of the four edges miss.
  const Case cases[] = {
      {CPoint(50, 30), true},  {CPoint(11, 21), true},   {CPoint(109, 39), true},
      {CPoint(10, 30), false}, {CPoint(110, 30), false}, {CPoint(50, 20), false},
      {CPoint(50, 40), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(header.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
  header.SetVisible(false);
  // A hidden title is never hit, even at its centre.
  EXPECT_FALSE(header.HitTest(CPoint(50, 30)));
}

TEST(Title, ClickInsideBeginsEditingAndTheEditedLinesAreTaken) {
  // Counts BeginEditing calls instead of opening an editor window.
  struct EditableHeader : Header {
    using Header::Header;
    void BeginEditing() override { ++edits; }
    int edits = 0;
  };
  ChartCtrl chart;
  EditableHeader header(chart);
  header.SetLeft(0);
  header.SetWidth(50);
  header.SetHeight(20);
  // x = 60 lies past the 50-pixel width.
  header.OnClick(CPoint(60, 10));
  EXPECT_EQ(header.edits, 0);
  header.OnClick(CPoint(25, 10));
  EXPECT_EQ(header.edits, 1);

  // Sets up a pending redraw level below DrawAll, so the check after the edit shows OnEndEdit
  // raising it.
  chart.OnDraw(chart.GetCanvas(), CRect(), ChartCtrl::DrawNothing);
  chart.NotifyUpdate(ChartCtrl::DrawTop);
  header.OnEndEdit(std::vector<std::wstring>{L"new", L"text"});
  EXPECT_THAT(header.GetLines(), testing::ElementsAre(L"new", L"text"));
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAll);
  // Passing the title's own list must not clear it before it is read.
  header.OnEndEdit(header.GetLines());  // its own list: kept as it is
  EXPECT_THAT(header.GetLines(), testing::ElementsAre(L"new", L"text"));
}

TEST(Title, DefaultsAndPaintedText) {
  ChartCtrl chart;
  EXPECT_EQ(chart.GetHeader().GetFont().GetColor(), RGB(0, 0, 255));
  EXPECT_EQ(chart.GetFooter().GetFont().GetColor(), RGB(0, 0, 0));
  EXPECT_TRUE(chart.GetHeader().IsTransparent());
  EXPECT_TRUE(chart.GetHeader().IsAtTop());
  EXPECT_FALSE(chart.GetSubFooter().IsAtTop());

  probes::PlacedChart placed(300, 200);
  placed.chart->GetHeader().SetText(L"HEADER");
  Canvas canvas;
  canvas.Init(placed.chart->GetClientRect());
  placed.chart->OnDraw(canvas, placed.chart->GetClientRect(), ChartCtrl::DrawAll);
  const Header& header = placed.chart->GetHeader();
  // The header must be tall enough to hold readable text.
  ASSERT_GT(header.GetHeight(), 8);
  // Equals the default panel margin of 2 pixels.
  EXPECT_EQ(header.GetTop(), 2);  // under the panel margin
  // Blue text (smoothed at its edges) inside the header's box and nowhere else; the box itself
  // is not painted.
  const auto bluish = [](COLORREF c) {
    return GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60;
  };
  int inside = 0;
  int all = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (!bluish(PixelAt(canvas, x, y))) continue;
      ++all;
      // PtInRect's result adds 1 for each bluish pixel inside the box.
      inside += header.GetRect().PtInRect(CPoint(x, y));
    }
  }
  EXPECT_GT(inside, 20);
  // Equality means no bluish pixel lies outside the header box.
  EXPECT_EQ(all, inside);
  // Next to the box corner there is no text, and the transparent header shows the panel colour
  // through it.
  EXPECT_EQ(PixelAt(canvas, header.GetLeft() + 1, header.GetTop() + 1),
            placed.chart->GetPanel().GetColor());
}

}  // namespace
