// Pens, brushes, fonts and gradients: colour forms, transparency round trips, angles, and the
// cached drawing objects (rebuilt after a change, never shared by copies).
#include "chart_test_support.h"

#include <quarn/chart/chart_brush.h>
#include <quarn/chart/chart_font.h>
#include <quarn/chart/chart_pen.h>
#include <quarn/chart/gradient.h>
#include <quarn/dpi.h>

#include <gtest/gtest.h>

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPen>

namespace {

using namespace Quarn::Chart;
using grapher_test::DetachedChart;

// set is the transparency percent passed in, alpha is the expected alpha byte, and readBack is the
// percent read back.
struct TransparencyCase {
  int set;
  int alpha;
  int readBack;
};

class Transparency : public testing::TestWithParam<TransparencyCase> {};

TEST_P(Transparency, PercentToAlphaAndBack) {
  const TransparencyCase& c = GetParam();
  ChartPen pen(DetachedChart());
  pen.SetTransparency(c.set);
  EXPECT_EQ(GetAlpha(pen.GetARGB()), c.alpha);
  EXPECT_EQ(pen.GetTransparency(), c.readBack);
  ChartBrush brush(DetachedChart());
  brush.SetColor(0x000000FF, c.set);
  EXPECT_EQ(GetAlpha(brush.GetARGB()), c.alpha);
  EXPECT_EQ(brush.GetTransparency(), c.readBack);
}

// 50 percent gives alpha 127 and reads back as 51, so the round trip is not exact. -5 and 150 end
// up as 0 and 100.
INSTANTIATE_TEST_SUITE_P(Attributes, Transparency,
                         testing::Values(TransparencyCase{0, 255, 0}, TransparencyCase{50, 127, 51},
                                         TransparencyCase{100, 0, 100},
                                         TransparencyCase{-5, 255, 0},
                                         TransparencyCase{150, 0, 100}));

TEST(ChartPen, DefaultsAndColourForms) {
  ChartPen pen(DetachedChart());
  // The default is opaque black. SetColor takes 0x00BBGGRR and GetARGB gives 0xAARRGGBB, so
  // 0x0000FF becomes 0xFFFF0000 and 0x00332211 becomes 0xFF112233.
  EXPECT_EQ(pen.GetARGB(), 0xFF000000u);
  EXPECT_EQ(pen.GetWidth(), 1.0f);
  EXPECT_TRUE(pen.IsVisible());
  pen.SetColor(0x000000FF);
  EXPECT_EQ(pen.GetARGB(), 0xFFFF0000u);
  EXPECT_EQ(pen.GetColor(), 0x000000FFu);
  EXPECT_EQ(ChartPen(DetachedChart(), 0x00332211u).GetARGB(), 0xFF112233u);
}

TEST(ChartPen, AxisPens) {
  EXPECT_EQ(AxisPen(DetachedChart()).GetWidth(), 2.0f);
  EXPECT_EQ(AxisTickPen(DetachedChart()).GetARGB(), 0xFF000000u);
  const AxisGridPen grid(DetachedChart());
  EXPECT_EQ(grid.GetStyle(), ChartPen::ShortDash);
  EXPECT_EQ(grid.GetARGB(), 0xFF808080u);
}

TEST(ChartPen, CachedPenIsRebuiltOnlyAfterAChange) {
  ChartPen pen(DetachedChart());
  // Caching is checked by comparing the addresses of the returned references: the same address
  // means the object was kept.
  const QPen* first = &pen.CreatePenp();
  pen.SetColor(0x000000);  // same colour: the cache stays
  EXPECT_EQ(&pen.CreatePenp(), first);
  pen.SetWidth(3.0f);
  const QPen& rebuilt = pen.CreatePenp();
  EXPECT_NE(&rebuilt, first);
  EXPECT_EQ(rebuilt.widthF(), 3.0);
  pen.SetStyle(ChartPen::Dash);
  EXPECT_EQ(pen.CreatePenp().dashPattern(), (QList<qreal>{7, 3, 7, 3}));
  pen.SetStyle(ChartPen::ShortDash);
  EXPECT_EQ(pen.CreatePenp().dashPattern(), (QList<qreal>{3, 2, 3, 2}));
  // A style value cast from 7 falls back to a solid line.
  pen.SetStyle(static_cast<ChartPen::Style>(7));
  EXPECT_EQ(pen.CreatePenp().style(), Qt::SolidLine);
}

TEST(ChartPen, InvisiblePenYieldsATransparentPen) {
  // An invisible pen keeps its colour with alpha 0.
  ChartPen pen(DetachedChart(), COLORREF{0x0000FF}, false);
  EXPECT_EQ(pen.CreatePenp().color().alpha(), 0);
  EXPECT_EQ(pen.CreatePenp().color().red(), 255);
}

TEST(ChartPen, CopyBuildsItsOwnPen) {
  ChartPen pen(DetachedChart(), COLORREF{0x00FF00});
  pen.SetWidth(2.5f);
  const QPen* original = &pen.CreatePenp();
  ChartPen copy(pen);
  EXPECT_EQ(copy.GetARGB(), pen.GetARGB());
  EXPECT_EQ(copy.GetWidth(), 2.5f);
  // The copy and the assigned pen each build their own QPen, not the original's cached one.
  EXPECT_NE(&copy.CreatePenp(), original);
  ChartPen assigned(DetachedChart());
  assigned = pen;
  EXPECT_NE(&assigned.CreatePenp(), original);
  EXPECT_EQ(assigned.CreatePenp().color(), pen.CreatePenp().color());
}

TEST(ChartBrush, BothBrushesFollowTheColour) {
  ChartBrush brush(DetachedChart());
  EXPECT_EQ(brush.GetARGB(), 0xFFFFFFFFu);
  // Both brushes are built before the colour changes, so the test shows that each cache is
  // rebuilt.
  brush.CreateBrush();
  brush.SetColor(0x0000FF);
  brush.CreateBrushp();
  EXPECT_EQ(brush.CreateBrush().color(), QColor(255, 0, 0));
  EXPECT_EQ(brush.CreateBrushp().color(), QColor(255, 0, 0));
  brush.SetVisible(false);
  EXPECT_EQ(brush.CreateBrush().style(), Qt::NoBrush);
  EXPECT_EQ(brush.CreateBrushp().color().alpha(), 0);
}

TEST(ChartBrush, StylesTransparencyAndCopies) {
  ChartBrush brush(DetachedChart());
  // Hatched maps to Qt::HorPattern, and 50 percent makes IsTransparent true.
  brush.SetBrush(ChartBrush::Hatched, 0x00FF00, 50);
  EXPECT_TRUE(brush.IsTransparent());
  EXPECT_EQ(brush.GetColor(), 0x00FF00u);
  EXPECT_EQ(brush.CreateBrush().style(), Qt::HorPattern);
  brush.GetGradient().SetVisible(true);
  EXPECT_TRUE(brush.IsGradientVisible());
  const ChartBrush copy(brush);
  EXPECT_TRUE(copy.IsGradientVisible());
  EXPECT_EQ(copy.GetARGB(), brush.GetARGB());
  EXPECT_NE(&copy.CreateBrushp(), &brush.CreateBrushp());
}

TEST(Gradient, Defaults) {
  const Gradient g(DetachedChart());
  EXPECT_FALSE(g.IsVisible());
  EXPECT_EQ(g.GetDirection(), Gradient::TopToBottom);
  EXPECT_EQ(g.GetStartColor(), 0x0000FFu);
  EXPECT_EQ(g.GetMiddleColor(), 0xFFFFFFFFu);
  EXPECT_EQ(g.GetEndColor(), 0xFF00FFu);
  EXPECT_TRUE(g.IsNoMiddleColor());
}

TEST(ChartFont, Angles) {
  ChartFont font(DetachedChart());
  // These are the stored values: 450 becomes 90, -90 becomes 270, 360 becomes 0, -400 becomes -40
  // and 45 stays 45.
  for (auto [set, stored] : {std::pair{450, 90}, {-90, 270}, {360, 0}, {-400, -40}, {45, 45}}) {
    font.SetAngle(set);
    EXPECT_EQ(font.GetAngle(), stored) << set;
  }
  font.SetAngle(450);
  // Both 90 and 270 count as vertical.
  EXPECT_TRUE(font.IsFontVertical());
  font.SetAngle(-90);
  EXPECT_TRUE(font.IsFontVertical());
  font.SetFont(11, 0, -90, 400, L"Arial");  // SetFont stores the angle as given
  EXPECT_EQ(font.GetAngle(), -90);
}

TEST(ChartFont, TextFontHasTheCellHeightAndACutFace) {
  ChartFont font(DetachedChart());
  // The text font's ascent plus descent must match the pixel cell height from the point height
  // within one pixel.
  const int cell = Quarn::DPI::Instance().PointsToPixels(font.GetHeight());
  const QFontMetrics metrics(font.CreateFontW());
  EXPECT_NEAR(metrics.ascent() + metrics.descent(), cell, 1);
  font.SetFaceName(std::wstring(40, L'x'));
  // The Qt font gets the first 31 characters, while the stored face name stays whole.
  EXPECT_EQ(font.CreateFontW().family().size(), 31);
  EXPECT_EQ(font.GetFaceName().size(), 40u);
}

TEST(ChartFont, PointFontAndCaches) {
  ChartFont font(DetachedChart());
  const int dpi = Quarn::DPI::Instance().GetDPIY();
  // At 96 dpi, 11 × 72 / 96 = 8.25, plus 0.99 is 9.24, and the floor gives 9 points.
  EXPECT_EQ(font.CreateFontp().pointSizeF(), std::floor(11 * 72.0 / dpi + 0.99));
  const QFont* text = &font.CreateFontW();
  font.SetColor(0x0000FF);  // colour is not part of the font objects
  EXPECT_EQ(&font.CreateFontW(), text);
  EXPECT_EQ(font.GetARGB(), 0xFFFF0000u);
  font.SetWeight(700);
  EXPECT_NE(&font.CreateFontW(), text);
  EXPECT_EQ(font.CreateFontW().weight(), QFont::Bold);
  // This constructor replaces the height and keeps the other fields, such as the weight of 700.
  const ChartFont bigger(font, 20);
  EXPECT_EQ(bigger.GetHeight(), 20);
  EXPECT_EQ(bigger.GetWeight(), 700);
}

}  // namespace
