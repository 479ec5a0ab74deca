// The drawing surface: pixel probes where the result is integer-exact (fills, rows of gradients,
// stripes, single pixels, block copies, blending), tolerances where a rasteriser decides, the
// recording backend's log, and a canvas without backend.
#include "chart_test_support.h"

#include <quarn/chart/canvas.h>
#include <quarn/chart/chart_brush.h>
#include <quarn/chart/chart_font.h>
#include <quarn/chart/chart_pen.h>
#include <quarn/chart/color_map.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <deque>
#include <list>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Quarn::Chart;
using grapher_test::CountPixels;
using grapher_test::DetachedChart;
using grapher_test::PixelAt;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;

class CanvasPixels : public testing::Test {
 protected:
  void SetUp() override {
    canvas.Init(CRect(0, 0, 40, 30));
    canvas.Clear(kWhite);
  }
  // Columns or rows of a horizontal or vertical run that are not white.
  int Painted() { return 40 * 30 - CountPixels(canvas, kWhite); }

  Canvas canvas;
  ChartPen pen{DetachedChart(), kRed};
  ChartBrush brush{DetachedChart(), kBlue};
};

TEST_F(CanvasPixels, NewSurfaceIsBlackUntilCleared) {
  Canvas fresh;
  fresh.Init(CRect(0, 0, 4, 3));
  EXPECT_EQ(CountPixels(fresh, kBlack), 12);
  EXPECT_EQ(fresh.GetRect(), CRect(0, 0, 4, 3));
}

// A filled polygon that is an upright rectangle covers the pixels Qt's polygon fill covers, in
// every corner order; a slanted one is left to that fill.
TEST_F(CanvasPixels, RectangularPolygonFillsWhatThePolygonRasteriserFills) {
  const std::vector<std::vector<CPoint>> shapes = {{{5, 4}, {30, 4}, {30, 20}, {5, 20}},
                                                   {{30, 20}, {30, 4}, {5, 4}, {5, 20}},
                                                   {{5, 4}, {5, 20}, {30, 20}, {30, 4}, {5, 4}},
                                                   {{-3, -2}, {45, -2}, {45, 35}, {-3, 35}},
                                                   {{7, 7}, {8, 7}, {8, 9}, {7, 9}},
                                                   {{5, 4}, {30, 6}, {30, 20}, {5, 20}}};
  for (const auto& shape : shapes) {
    canvas.Clear(kWhite);
    canvas.Polygon(shape.data(), static_cast<int>(shape.size()), brush);
    QImage expected(40, 30, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255));
    QPolygon polygon;
    for (const CPoint& p : shape) polygon << QPoint(p.x, p.y);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    painter.end();
    EXPECT_TRUE(*canvas.GetImage() == expected)
        << shape[0].x << "," << shape[0].y << " " << shape.size();
  }
}

TEST_F(CanvasPixels, PointIgnoresAlphaAndVisibility) {
  pen.SetTransparency(80);
  pen.SetVisible(false);
  pen.SetWidth(5);
  canvas.Point(3, 4, pen);
  EXPECT_EQ(PixelAt(canvas, 3, 4), kRed);
  EXPECT_EQ(Painted(), 1);
}

TEST_F(CanvasPixels, FillTakesWidthAndHeightAndFillsUpwardsWhenNegative) {
  canvas.Fill(2, 3, 4, 5, kGreen);
  EXPECT_EQ(CountPixels(canvas, kGreen), 20);
  EXPECT_EQ(PixelAt(canvas, 5, 7), kGreen);
  EXPECT_EQ(PixelAt(canvas, 6, 7), kWhite);
  canvas.Clear(kWhite);
  canvas.Fill(10, 10, 3, -2, kGreen);
  EXPECT_EQ(PixelAt(canvas, 10, 8), kGreen);
  EXPECT_EQ(PixelAt(canvas, 12, 9), kGreen);
  EXPECT_EQ(CountPixels(canvas, kGreen), 6);
  canvas.Clear(kWhite);
  canvas.Fill(CRect(1, 1, 3, 4), kGreen);  // the rectangle form takes right and bottom
  EXPECT_EQ(CountPixels(canvas, kGreen), 6);
}

TEST_F(CanvasPixels, SolidRectangleAndZeroSizes) {
  canvas.Rectangle(2, 2, 6, 5, brush);
  EXPECT_EQ(CountPixels(canvas, kBlue), 12);
  canvas.Clear(kWhite);
  canvas.Rectangle(2, 2, 2, 9, brush);
  canvas.Rectangle(CRect(4, 4, 9, 4), brush);
  EXPECT_EQ(Painted(), 0);
  // The outline of a zero-width rectangle is still drawn: a vertical line of bottom - top + 1.
  canvas.Rectangle(2, 2, 2, 9, pen, brush);
  EXPECT_EQ(CountPixels(canvas, kRed), 8);
  EXPECT_EQ(CountPixels(canvas, kBlue), 0);
}

TEST_F(CanvasPixels, TransparentPolygonIsBlendedWithItsConstantAlpha) {
  brush.SetColor(kRed);
  brush.SetTransparency(50);  // alpha 127, read back as 51 percent: blended with 124
  const CPoint square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  canvas.Polygon(square, 4, brush);
  const COLORREF inside = PixelAt(canvas, 10, 10);
  EXPECT_EQ(GetRValue(inside), 255);
  EXPECT_NEAR(GetGValue(inside), 255 - 124, 1);
  EXPECT_NEAR(GetBValue(inside), 255 - 124, 1);
  EXPECT_EQ(PixelAt(canvas, 30, 25), kWhite);

  ChartBrush hidden(DetachedChart(), kRed, false);
  canvas.Clear(kWhite);
  canvas.Polygon(square, 4, hidden);
  EXPECT_EQ(Painted(), 0);
  canvas.Polygon(square, 0, pen, brush);
  canvas.Polygon(nullptr, 4, pen);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(CanvasPixels, OpaquePolygonUsesAlternateFill) {
  // A five-pointed star drawn in one stroke: its centre lies inside twice and stays empty.
  const CPoint star[] = {{2, 10}, {38, 10}, {8, 28}, {20, 0}, {32, 28}};
  canvas.Polygon(star, 5, brush);
  EXPECT_EQ(PixelAt(canvas, 20, 14), kWhite);
  EXPECT_EQ(PixelAt(canvas, 20, 5), kBlue);
}

TEST_F(CanvasPixels, MultiColouredPolylineTakesTheColourOfEachSegmentsEnd) {
  const CPoint points[] = {{0, 5}, {10, 5}, {20, 5}, {30, 5}};
  const ARGB colors[] = {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000};  // blue, red, blue, red
  canvas.Polyline(points, colors, 4);
  EXPECT_EQ(PixelAt(canvas, 5, 5), kRed);
  EXPECT_EQ(PixelAt(canvas, 15, 5), kBlue);
  EXPECT_EQ(PixelAt(canvas, 25, 5), kRed);
}

TEST_F(CanvasPixels, ThreeColourGradientRows) {
  Gradient& g = brush.GetGradient();
  g.SetVisible(true);
  g.SetStartColor(kRed);
  g.SetMiddleColor(kGreen);
  g.SetEndColor(kBlue);
  g.SetNoMiddleColor(false);
  // Rows 0..9 (bottom edge included): segment of 5 rows per colour pair.
  canvas.Rectangle(0, 0, 10, 9, brush);
  EXPECT_EQ(PixelAt(canvas, 4, 0), kRed);
  // Row 2: u = 0.6 of red, v = 0.4 of green, each truncated.
  EXPECT_EQ(PixelAt(canvas, 4, 2), RGB(153, 102, 0));
  EXPECT_EQ(PixelAt(canvas, 4, 5), kGreen);
  EXPECT_EQ(PixelAt(canvas, 4, 7), RGB(0, 153, 102));
  EXPECT_EQ(PixelAt(canvas, 4, 9), kBlue);
  // Columns 0..10: the right edge is included too, nothing beyond.
  EXPECT_EQ(PixelAt(canvas, 10, 4), PixelAt(canvas, 0, 4));
  EXPECT_EQ(PixelAt(canvas, 11, 4), kWhite);
  EXPECT_EQ(PixelAt(canvas, 4, 10), kWhite);

  g.SetGammaCorrection(true);
  canvas.Rectangle(0, 0, 10, 9, brush);
  EXPECT_EQ(PixelAt(canvas, 4, 2), RGB(207, 176, 0));  // (c / 255)^0.4 x 255, truncated
}

TEST_F(CanvasPixels, LeftToRightGradientColumns) {
  Gradient& g = brush.GetGradient();
  g.SetVisible(true);
  g.SetDirection(Gradient::LeftToRight);
  g.SetStartColor(kRed);
  g.SetMiddleColor(kGreen);
  g.SetEndColor(kBlue);
  g.SetNoMiddleColor(false);
  canvas.Rectangle(0, 0, 9, 10, brush);
  EXPECT_EQ(PixelAt(canvas, 0, 4), kRed);
  EXPECT_EQ(PixelAt(canvas, 2, 4), RGB(153, 102, 0));
  EXPECT_EQ(PixelAt(canvas, 9, 4), kBlue);
  EXPECT_EQ(PixelAt(canvas, 10, 4), kWhite);
}

TEST_F(CanvasPixels, TwoColourGradientEndsExactlyOnItsColours) {
  Gradient& g = brush.GetGradient();
  g.SetVisible(true);
  g.SetStartColor(kRed);
  g.SetEndColor(kBlue);
  // A middle colour of 0xFFFFFFFF means none, even with the flag off.
  g.SetNoMiddleColor(false);
  canvas.Rectangle(0, 0, 10, 20, brush);
  EXPECT_EQ(PixelAt(canvas, 3, 0), kRed);
  EXPECT_EQ(PixelAt(canvas, 3, 20), kBlue);
  const COLORREF middle = PixelAt(canvas, 3, 10);
  EXPECT_NEAR(GetRValue(middle), 128, 3);
  EXPECT_NEAR(GetBValue(middle), 128, 3);
  EXPECT_EQ(GetGValue(middle), 0);
}

TEST_F(CanvasPixels, GradientDrawsNothingForEmptyInvertedHiddenOrUnknownDirection) {
  Gradient& g = brush.GetGradient();
  g.SetVisible(true);
  g.SetNoMiddleColor(false);
  g.SetMiddleColor(kGreen);
  canvas.Rectangle(5, 9, 10, 2, brush);  // inverted: the row count would wrap around
  canvas.Rectangle(10, 2, 5, 9, brush);
  canvas.Rectangle(5, 5, 5, 9, brush);
  g.SetTransparency(100);
  canvas.Rectangle(0, 0, 10, 10, brush);
  g.SetTransparency(0);
  g.SetDirection(static_cast<Gradient::Direction>(2));
  canvas.Rectangle(0, 0, 10, 10, brush);
  EXPECT_EQ(Painted(), 0);
}

struct StripeCase {
  bool horizontal;
  bool ascending;
  int length;
  int count;
  std::vector<int> expected;  // colour index per pixel along the fill, -1 untouched
};

class Stripes : public testing::TestWithParam<StripeCase> {};

TEST_P(Stripes, PaintTheirColourIndex) {
  const StripeCase& c = GetParam();
  Canvas canvas;
  canvas.Init(CRect(0, 0, 16, 16));
  canvas.Clear(kWhite);
  std::vector<COLORREF> colors;
  for (int i = 0; i < c.count; ++i) colors.push_back(RGB(10 * (i + 1), 0, 0));
  if (c.horizontal) {
    canvas.GradientFill(1, 2, c.length, 3, true, c.ascending, colors.data(), c.count);
  } else {
    canvas.GradientFill(2, 1, 3, c.length, false, c.ascending, colors.data(), c.count);
  }
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const int at = 1 + static_cast<int>(i);
    const COLORREF pixel = c.horizontal ? PixelAt(canvas, at, 3) : PixelAt(canvas, 3, at);
    const COLORREF want =
        c.expected[i] < 0 ? kWhite : colors[static_cast<std::size_t>(c.expected[i])];
    EXPECT_EQ(pixel, want) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, Stripes,
    testing::Values(
        // Width 10, three colours: stripes of 3, indices (k x 3 x 3) / 10; the last stripe is cut
        // at the edge instead of painting two pixels past it.
        StripeCase{true, true, 10, 3, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, -1, -1}},
        StripeCase{true, false, 10, 3, {2, 2, 2, 2, 2, 2, 1, 1, 1, 0, -1, -1}},
        StripeCase{false, true, 10, 3, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, -1, -1}},
        // More colours than pixels: one-pixel stripes.
        StripeCase{true, true, 4, 8, {0, 2, 4, 6, -1}}, StripeCase{true, true, 0, 3, {-1, -1}}));

TEST_F(CanvasPixels, StripesOfAColourMapAndOfAnEmptyOne) {
  ColorMap map;
  map.SetSize(2);
  map.SetType(ColorMap::Type::Gray);
  canvas.GradientFill(CRect(0, 0, 4, 2), true, true, map);
  EXPECT_EQ(PixelAt(canvas, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(canvas, 3, 1), kWhite);
  EXPECT_EQ(CountPixels(canvas, kBlack), 4);
  canvas.Clear(kWhite);
  map.SetSize(0);
  canvas.GradientFill(CRect(0, 0, 4, 2), true, true, map);
  canvas.GradientFill(0, 0, 4, 2, true, true, nullptr, 3);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(CanvasPixels, SymbolsOfNoKindDrawNothingAndKindOneIsNotCentred) {
  canvas.Symbol(20, 15, 10, pen, brush);
  canvas.Symbol(20, 15, 14, pen, brush);
  canvas.Symbol(20, 15, 0, pen, brush);
  EXPECT_EQ(Painted(), 0);
  canvas.Symbol(20, 15, 1, pen, brush);
  EXPECT_EQ(PixelAt(canvas, 22, 17), kBlue);
  EXPECT_EQ(PixelAt(canvas, 18, 13), kWhite);
  canvas.Clear(kWhite);
  canvas.Symbol(20, 15, 2, pen, brush);
  EXPECT_EQ(PixelAt(canvas, 18, 13), kBlue);
  canvas.Clear(kWhite);
  canvas.Symbol(20, 15, 11, pen, brush);  // plus: 10-pixel arms
  EXPECT_EQ(PixelAt(canvas, 20, 25), kRed);
  EXPECT_EQ(PixelAt(canvas, 10, 15), kRed);
  EXPECT_EQ(PixelAt(canvas, 30, 15), kRed);
  EXPECT_EQ(PixelAt(canvas, 20, 5), kRed);
}

TEST_F(CanvasPixels, ArcDrawsNothing) {
  canvas.Arc(CRect(0, 0, 30, 30), CPoint(0, 0), CPoint(30, 30), pen);
  canvas.Arc(0, 0, 30, 30, 0, 0, 30, 30, pen);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(CanvasPixels, CheckBoxIsWhiteWithASunkenEdgeAndATick) {
  canvas.Fill(0, 0, 40, 30, kGreen);
  canvas.CheckBox(5, 5, 13, 13, false);
  EXPECT_EQ(PixelAt(canvas, 11, 11), kWhite);
  EXPECT_NE(PixelAt(canvas, 5, 5), kWhite);  // edge
  EXPECT_EQ(PixelAt(canvas, 4, 4), kGreen);
  EXPECT_EQ(PixelAt(canvas, 18, 18), kGreen);
  canvas.CheckBox(CRect(5, 5, 18, 18), true);
  // The tick passes through (cx, cy) = (10, 14).
  EXPECT_EQ(PixelAt(canvas, 10, 14), kBlack);
}

TEST_F(CanvasPixels, RadioStaysInItsBox) {
  canvas.Radio(CRect(5, 5, 18, 18), true);
  const int inside = Painted();
  EXPECT_GT(inside, 0);
  canvas.Fill(5, 5, 13, 13, kWhite);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(CanvasPixels, CopyToClipboardTakesTheWindowsClientSize) {
  canvas.Fill(0, 0, 5, 5, kRed);
  QWidget window;
  window.resize(12, 9);
  ASSERT_TRUE(canvas.CopyToClipboard(&window));
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(12, 9));
  EXPECT_EQ(copied.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_FALSE(canvas.CopyToClipboard(nullptr));
}

TEST_F(CanvasPixels, OutputTakesRowsLastFirst) {
  // 2 x 2 pixels, blue, green, red, unused; the buffer's first row is the image's bottom row.
  const unsigned char pixels[] = {0,   0, 255, 0, 0, 255, 0, 0,   // bottom: red, green
                                  255, 0, 0,   0, 0, 0,   0, 0};  // top: blue, black
  canvas.Output(CRect(4, 6, 6, 8), pixels);
  EXPECT_EQ(PixelAt(canvas, 4, 6), kBlue);
  EXPECT_EQ(PixelAt(canvas, 5, 6), kBlack);
  EXPECT_EQ(PixelAt(canvas, 4, 7), kRed);
  EXPECT_EQ(PixelAt(canvas, 5, 7), kGreen);
  canvas.Output(0, 0, 2, 2, nullptr);
  canvas.Output(0, 0, -2, 2, pixels);
  EXPECT_EQ(Painted(), 4);
}

TEST_F(CanvasPixels, ClipBoxRestrictsUntilClosed) {
  canvas.OpenClipBox(10, 10, 20, 20);
  canvas.Fill(0, 0, 40, 30, kGreen);
  EXPECT_EQ(CountPixels(canvas, kGreen), 100);
  canvas.CloseClipBox();
  canvas.Fill(0, 0, 1, 1, kGreen);
  EXPECT_EQ(CountPixels(canvas, kGreen), 101);

  CRgn ellipse;
  ellipse.CreateEllipticRgn(0, 0, 20, 20);
  canvas.OpenClipBox(ellipse);
  canvas.Fill(0, 0, 40, 30, kRed);
  canvas.CloseClipBox();
  EXPECT_EQ(PixelAt(canvas, 10, 10), kRed);
  EXPECT_NE(PixelAt(canvas, 0, 0), kRed);
  EXPECT_NE(PixelAt(canvas, 25, 10), kRed);
}

// An empty clip box lets nothing through, also on a surface that had a clip box before.
TEST_F(CanvasPixels, EmptyClipBoxDrawsNothing) {
  canvas.Fill(0, 0, 1, 1, kRed);
  canvas.OpenClipBox(5, 5, 20, 20);
  canvas.CloseClipBox();
  canvas.OpenClipBox(20, 20, 20, 20);
  canvas.Fill(0, 0, 40, 30, kGreen);
  canvas.Line(0, 0, 39, 29, pen);
  canvas.CloseClipBox();
  EXPECT_EQ(CountPixels(canvas, kGreen), 0);
  EXPECT_EQ(CountPixels(canvas, kRed), 1);
}

TEST_F(CanvasPixels, BackBufferAndRenderCopyBlocks) {
  Canvas layer;
  layer.CreateBackBuffer(canvas);
  EXPECT_EQ(layer.GetRect(), canvas.GetRect());
  layer.Clear(kGreen);
  layer.Fill(3, 3, 2, 2, kRed);
  layer.Render(canvas);
  EXPECT_EQ(CountPixels(canvas, kGreen), 40 * 30 - 4);
  EXPECT_EQ(PixelAt(canvas, 4, 4), kRed);

  QImage target(40, 30, QImage::Format_RGB32);
  target.fill(Qt::white);
  canvas.BeginScene(&target);
  canvas.Present();
  canvas.EndScene(&target);
  EXPECT_EQ(target.pixel(4, 4), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(0, 0), qRgb(0, 255, 0));
}

TEST_F(CanvasPixels, TextSitsInItsCellAndMeasuresItsLines) {
  ChartFont font(DetachedChart());
  const CSize one = canvas.GetTextExtent(L"Hg", font);
  const QFontMetrics metrics(font.CreateFontW());
  EXPECT_EQ(one.cy, metrics.ascent() + metrics.descent());
  EXPECT_EQ(one.cx, metrics.horizontalAdvance(QStringLiteral("Hg")));
  const CSize two = canvas.GetTextExtent(L"Hg\nHgHg", font);
  EXPECT_EQ(two.cy, 2 * one.cy);
  EXPECT_EQ(two.cx, metrics.horizontalAdvance(QStringLiteral("HgHg")));
  EXPECT_EQ(canvas.GetTextExtent(L"", font), CSize(0, 0));

  // Drawn at (5, 2): ink stays inside the cell measured for it.
  canvas.Text(5, 2, L"Hg", font);
  const QImage* image = canvas.GetImage();
  int top = 1000, bottom = -1, left = 1000, right = -1;
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) {
      if (PixelAt(canvas, x, y) != kWhite) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(bottom, 0);
  EXPECT_GE(top, 2);
  EXPECT_LT(bottom, 2 + one.cy);
  EXPECT_GE(left, 5);
  EXPECT_LT(right, 5 + one.cx + 1);
}

TEST_F(CanvasPixels, TextLinesAlignedRightEndTwoPixelsInside) {
  ChartFont font(DetachedChart());
  font.SetColor(kBlack);
  canvas.Text(CRect(0, 0, 40, 30), Canvas::AlignRight, std::vector<std::wstring>{L"l"}, font);
  int right = -1;
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 30; ++y) {
      if (PixelAt(canvas, x, y) != kWhite) right = std::max(right, x);
    }
  }
  const int width = canvas.GetTextExtent(L"l", font).cx;
  // The line's box ends at right - 2; its ink lies inside the box.
  EXPECT_LE(right, 40 - 2 - 1);
  EXPECT_GE(right, 40 - 2 - width);
}

TEST_F(CanvasPixels, TextInARectangleIsClippedToIt) {
  ChartFont font(DetachedChart());
  font.SetHeight(16);
  canvas.Text(CRect(0, 0, 10, 14), Canvas::AlignLeft, std::wstring(L"WWW"), font);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x >= 10 || y >= 14) {
        ASSERT_EQ(PixelAt(canvas, x, y), kWhite) << x << "," << y;
      }
    }
  }
  EXPECT_GT(Painted(), 0);
}

TEST(CanvasWithoutBackend, DrawsNothingAndDoesNotCrash) {
  Canvas canvas;
  ChartPen pen(DetachedChart());
  ChartBrush brush(DetachedChart());
  ChartFont font(DetachedChart());
  const CPoint points[] = {{0, 0}, {5, 5}};
  canvas.Line(0, 0, 5, 5, pen);
  canvas.Polyline(points, 2, pen);
  canvas.Rectangle(0, 0, 5, 5, pen, brush);
  canvas.Text(0, 0, L"x", font);
  canvas.Clear(0);
  canvas.Present();
  canvas.OpenClipBox(0, 0, 1, 1);
  canvas.CloseClipBox();
  Canvas other;
  canvas.Render(other);
  other.CreateBackBuffer(canvas);
  EXPECT_FALSE(other.IsInitialized());
  EXPECT_EQ(canvas.GetTextExtent(L"x", font), CSize(0, 0));
  EXPECT_EQ(canvas.GetImage(), nullptr);
  EXPECT_EQ(canvas.GetRecord(), nullptr);
  EXPECT_FALSE(canvas.CopyToClipboard(nullptr));
}

TEST(RecordingCanvas, LogsAShortDrawingSequence) {
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 100, 50), grapher_test::FixedTextMeasure);
  ChartPen pen(DetachedChart(), kRed);
  pen.SetWidth(2);
  ChartBrush brush(DetachedChart(), kBlue);
  ChartFont font(DetachedChart());
  canvas.OpenClipBox(CRect(1, 2, 99, 49));
  canvas.Rectangle(10, 10, 20, 20, pen, brush);
  canvas.Line(CPoint(0, 0), CPoint(5, 6), kGreen);
  canvas.Symbol(30, 30, 4, pen, brush);
  canvas.Text(CPoint(3, 4), L"Hz", font);
  canvas.Text(CRect(0, 0, 50, 20), Canvas::AlignCenter, std::list<std::wstring>{L"a", L"b"}, font);
  canvas.Fill(1, 2, 3, 4, kWhite);
  canvas.CloseClipBox();
  EXPECT_EQ(canvas.GetTextExtent(L"abc\nd", font), CSize(21, 26));
  EXPECT_EQ(canvas.GetImage(), nullptr);
  ASSERT_NE(canvas.GetRecord(), nullptr);
  EXPECT_EQ(canvas.GetRecord()->Dump(),
            "OpenClipBox(1,1,2,99,49)\n"
            "Rectangle(10,10,20,20) pen=ffff0000/w2/s0 brush=ff0000ff/s0\n"
            "Line(0,0,5,6) #0000ff00\n"
            "Symbol(30,30,4) pen=ffff0000/w2/s0 brush=ff0000ff/s0\n"
            "Text(3,4) font=Arial/11pt/a0/w400/ff000000 \"Hz\"\n"
            "TextLines(0,0,50,20,2) font=Arial/11pt/a0/w400/ff000000 \"a\nb\"\n"
            "Fill(1,2,4,6) #00ffffff\n"
            "CloseClipBox()\n");
  ASSERT_EQ(canvas.GetRecord()->Calls("Rectangle").size(), 1u);
  EXPECT_EQ(canvas.GetRecord()->Calls("Rectangle")[0].pen->width, 2.0f);

  // Layers made from a recording canvas record too; a block copy is logged on the destination.
  Canvas layer;
  layer.CreateBackBuffer(canvas);
  ASSERT_NE(layer.GetRecord(), nullptr);
  layer.Line(0, 0, 1, 1, pen);
  layer.Render(canvas);
  EXPECT_EQ(canvas.GetRecord()->Calls().back().op, "Render");
  EXPECT_EQ(layer.GetRecord()->Calls().size(), 1u);
  canvas.GetRecord()->Clear();
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

// ---- Dense lines drawn as pixel columns ------------------------------------------------------

// The pixels of one colour, as a set of (x, y).
std::set<std::pair<int, int>> PixelsOf(const Canvas& canvas, COLORREF color) {
  std::set<std::pair<int, int>> pixels;
  const CRect r = canvas.GetRect();
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      if (PixelAt(canvas, x, y) == color) pixels.emplace(x, y);
    }
  }
  return pixels;
}

// Whether the pixels form one piece, neighbours counted across corners too.
bool Connected(const std::set<std::pair<int, int>>& pixels) {
  if (pixels.empty()) return true;
  std::set<std::pair<int, int>> seen{*pixels.begin()};
  std::vector<std::pair<int, int>> todo{*pixels.begin()};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const std::pair<int, int> n{x + dx, y + dy};
        if (pixels.count(n) && seen.insert(n).second) todo.push_back(n);
      }
    }
  }
  return seen.size() == pixels.size();
}

// A dense trace as the column path makes it: each column's two ends, entered at the end nearer
// the previous column's last point.
std::vector<CPoint> RandomColumns(std::mt19937& rng, int x0, int columns, int step, int low,
                                  int high) {
  std::uniform_int_distribution<int> y(low, high);
  std::vector<CPoint> points;
  for (int c = 0; c < columns; ++c) {
    int a = y(rng);
    int b = rng() % 4 == 0 ? a : y(rng);
    if (!points.empty() && std::abs(points.back().y - b) < std::abs(points.back().y - a))
      std::swap(a, b);
    points.emplace_back(x0 + c * step, a);
    points.emplace_back(x0 + c * step, b);
  }
  return points;
}

// Every column shows exactly the span of its run and of the halves of the steps to its
// neighbours; the trace is one piece through all of its points; nothing lands outside the clip.
TEST_F(CanvasPixels, ColumnLineFillsEachColumnsRunAndStaysConnected) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const bool clipped = trial % 3 == 0;
    const int step = trial % 2 == 0 ? 1 : -1;
    const int x0 = step > 0 ? 2 : 37;
    // Unclipped traces stay on the surface, so that they are one piece there.
    const std::vector<CPoint> points = clipped ? RandomColumns(rng, x0, 30, step, -5, 35)
                                               : RandomColumns(rng, x0, 30, step, 0, 29);
    canvas.Clear(kWhite);
    if (clipped) canvas.OpenClipBox(5, 4, 30, 24);
    canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), pen);
    if (clipped) canvas.CloseClipBox();
    const auto drawn = PixelsOf(canvas, kRed);
    ASSERT_EQ(drawn.size() + CountPixels(canvas, kWhite), 40u * 30u) << "trial " << trial;

    // Per column, the rows the points and the half steps reach.
    std::map<int, std::pair<int, int>> reach;
    const auto cover = [&](int x, int y) {
      auto [it, added] = reach.emplace(x, std::pair{y, y});
      it->second.first = std::min(it->second.first, y);
      it->second.second = std::max(it->second.second, y);
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const CPoint a = points[i];
      const CPoint b = points[i + 1];
      cover(a.x, a.y);
      cover(b.x, b.y);
      if (a.x != b.x) {
        const int rows = std::abs(b.y - a.y);
        const int dir = b.y >= a.y ? 1 : -1;
        cover(a.x, a.y + dir * (rows / 2));
        if (rows > 0) cover(b.x, a.y + dir * (rows / 2 + 1));
      }
    }
    const CRect box = clipped ? CRect(5, 4, 30, 24) : CRect(0, 0, 40, 30);
    for (const auto& [x, span] : reach) {
      for (int y = 0; y < 30; ++y) {
        const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        const bool expected = inside && y >= span.first && y <= span.second;
        EXPECT_EQ(drawn.count({x, y}) == 1, expected)
            << "trial " << trial << " at " << x << "," << y;
      }
    }
    for (const auto& [x, y] : drawn)
      EXPECT_TRUE(reach.count(x)) << "trial " << trial << " column " << x;
    if (!clipped) {
      EXPECT_TRUE(Connected(drawn)) << "trial " << trial;
    }
  }
}

// A step over more than one column is an ordinary line, and a pen the pixels cannot take as it is
// (see-through, dashed, wide) draws the same points as a polyline.
TEST_F(CanvasPixels, ColumnLineDrawsOtherPensAndLongStepsAsLines) {
  const std::vector<CPoint> points{{2, 5}, {2, 20}, {9, 12}, {9, 3}, {10, 25}, {10, 25}};
  canvas.ColumnPolyline(points.data(), static_cast<int>(points.size()), pen);
  // The long step passes through the columns between.
  for (int x = 3; x <= 8; ++x) {
    int red = 0;
    for (int y = 0; y < 30; ++y) red += PixelAt(canvas, x, y) == kRed;
    EXPECT_GE(red, 1) << x;
  }
  ChartPen seeThrough(DetachedChart(), kRed);
  seeThrough.SetTransparency(50);
  ChartPen wide(DetachedChart(), kRed);
  wide.SetWidth(3);
  for (const ChartPen* p : {&seeThrough, &wide}) {
    Canvas columns;
    columns.Init(CRect(0, 0, 40, 30));
    columns.Clear(kWhite);
    columns.ColumnPolyline(points.data(), static_cast<int>(points.size()), *p);
    Canvas line;
    line.Init(CRect(0, 0, 40, 30));
    line.Clear(kWhite);
    line.Polyline(points.data(), static_cast<int>(points.size()), *p);
    EXPECT_EQ(*columns.GetImage(), *line.GetImage());
  }
}

// Dashed lines (grid lines) put down the same pixels as the painter does for the same points,
// wherever they lie: a shape drawn before at another place, a line the clip or the edge cuts, one
// drawn inside a clip box.
TEST_F(CanvasPixels, DashedLinesMatchThePainterWhereverTheyLie) {
  struct Case {
    std::vector<CPoint> points;
    bool clipped;
  };
  const std::vector<Case> cases = {
      {{{3, 2}, {3, 2}, {3, 27}}, false},     {{{9, 2}, {9, 2}, {9, 27}}, false},
      {{{2, 5}, {2, 5}, {37, 5}}, false},     {{{2, 11}, {2, 11}, {37, 11}}, false},
      {{{5, 25}, {12, 18}, {12, 4}}, false},  {{{14, 25}, {21, 18}, {21, 4}}, false},
      {{{0, 7}, {0, 7}, {39, 7}}, false},     {{{20, -4}, {20, -4}, {20, 40}}, false},
      {{{3, 2}, {3, 2}, {3, 27}}, true},      {{{15, 2}, {15, 2}, {15, 27}}, true},
      {{{17, 10}, {17, 10}, {17, 20}}, true},
  };
  for (ChartPen::Style style : {ChartPen::ShortDash, ChartPen::Dash}) {
    ChartPen dashed(DetachedChart(), kRed);
    dashed.SetStyle(style);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      canvas.Clear(kWhite);
      if (c.clipped) canvas.OpenClipBox(5, 4, 30, 24);
      canvas.Polyline(c.points.data(), static_cast<int>(c.points.size()), dashed);
      if (c.clipped) canvas.CloseClipBox();
      QImage expected(40, 30, QImage::Format_RGB32);
      expected.fill(Qt::white);
      {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (c.clipped) painter.setClipRect(QRect(5, 4, 25, 20));
        painter.setPen(dashed.CreatePenp());
        QPolygon polygon;
        for (const CPoint& p : c.points) polygon << QPoint(p.x, p.y);
        painter.drawPolyline(polygon);
      }
      EXPECT_EQ(*canvas.GetImage(), expected) << "case " << i << " style " << style;
    }
  }
}

// A line of text drawn again is written from the pixels it came out as before: the result must
// be what the painter draws, wherever the text lies, over every background: one it was drawn on
// before, a new colour, a colour still waiting to be painted, a line under part of it, a clip
// cutting it, an edge of the surface.
TEST(TextStamps, RepeatedTextMatchesThePainterWhereverItLies) {
  constexpr int kW = 90;
  constexpr int kH = 30;
  Canvas canvas;
  canvas.Init(CRect(0, 0, kW, kH));
  const ChartPen pen(DetachedChart(), kRed);
  constexpr COLORREF kGrey = RGB(212, 208, 200);
  struct Case {
    const char* name;
    CPoint at;
    COLORREF background;
    bool lineUnder;
    bool clipped;
  };
  const Case cases[] = {
      {"first", {3, 4}, kWhite, false, false},
      {"again elsewhere", {17, 13}, kWhite, false, false},
      {"odd place", {1, 19}, kWhite, false, false},
      {"other background", {5, 6}, kGrey, false, false},
      {"line under it", {4, 8}, kWhite, true, false},
      {"clipped", {6, 9}, kWhite, false, true},
      {"past the edge", {71, 22}, kWhite, false, false},
      {"left of the surface", {-3, 5}, kWhite, false, false},
      {"once more", {9, 3}, kWhite, false, false},
  };
  ChartFont font(DetachedChart());
  font.SetColor(RGB(20, 40, 160));
  const std::wstring text = L"-12.5 Hg";
  const QFont qfont = font.CreateFontW();
  const QColor color(20, 40, 160);
  for (int frame = 0; frame < 2; ++frame) {
    for (const Case& c : cases) {
      // The background waits as the pending colour, as a frame's panel does.
      canvas.Clear(c.background);
      if (c.lineUnder) canvas.Line(0, c.at.y + 6, kW - 1, c.at.y + 6, pen);
      if (c.clipped) canvas.OpenClipBox(8, 0, 30, kH);
      canvas.Text(c.at, text, font);
      if (c.clipped) canvas.CloseClipBox();
      QImage expected(kW, kH, QImage::Format_RGB32);
      expected.fill(
          QColor(GetRValue(c.background), GetGValue(c.background), GetBValue(c.background)));
      {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (c.lineUnder) {
          painter.setPen(pen.CreatePenp());
          painter.drawLine(0, c.at.y + 6, kW - 1, c.at.y + 6);
        }
        if (c.clipped) painter.setClipRect(QRect(8, 0, 22, kH));
        painter.setFont(qfont);
        painter.setPen(color);
        painter.drawText(c.at.x, c.at.y + QFontMetrics(qfont).ascent(),
                         QString::fromStdWString(text));
      }
      ASSERT_NE(canvas.GetImage(), nullptr);
      EXPECT_EQ(*canvas.GetImage(), expected) << c.name << ", frame " << frame;
    }
  }
}

}  // namespace

namespace {

// Texts are measured line by line; a line ends at "\r\n", "\n" or "\r", and empty lines count.
TEST(TextLines, SplitAtEveryKindOfLineEndKeepingEmptyLines) {
  Canvas canvas;
  canvas.Init(CRect(0, 0, 40, 30));
  ChartFont font(DetachedChart());
  const int line = canvas.GetTextExtent(L"Hg", font).cy;
  const std::vector<std::pair<std::wstring, int>> cases = {
      {L"a", 1}, {L"a\r\nb", 2}, {L"a\nb\rc", 3}, {L"a\n\nb", 3}, {L"a\r\n", 2}, {L"\r\r\nx", 3},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(canvas.GetTextExtent(text, font).cy, lines * line);
  EXPECT_EQ(canvas.GetTextExtent(L"wide line\nw", font).cx,
            canvas.GetTextExtent(L"wide line", font).cx);
}

}  // namespace
