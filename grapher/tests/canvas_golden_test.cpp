// The pixel rules of lines and rectangles, settled once as a whole picture: thin lines cover both
// end pixels, outlines include their right and bottom edges, fills stop before them.
#include "chart_test_support.h"

#include <quarn/chart/canvas.h>
#include <quarn/chart/chart_brush.h>
#include <quarn/chart/chart_pen.h>

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Chart;
using grapher_test::DetachedChart;
using grapher_test::PixelAt;

TEST(CanvasGolden, LineEndsAndRectangleEdges) {
  Canvas canvas;
  canvas.Init(CRect(0, 0, 32, 24));
  canvas.Clear(0xFFFFFF);
  const ChartPen black(DetachedChart(), COLORREF{0x000000});
  ChartPen wide(DetachedChart(), COLORREF{0x0000FF});
  wide.SetWidth(3);
  const ChartBrush blue(DetachedChart(), COLORREF{0xFF0000});

  canvas.Line(2, 2, 10, 2, black);
  canvas.Line(2, 4, 2, 12, black);
  canvas.Line(4, 4, 10, 10, black);
  canvas.Line(10, 12, 4, 18, black);
  canvas.Rectangle(14, 2, 22, 8, black);
  canvas.Rectangle(14, 10, 22, 14, blue);
  canvas.Rectangle(24, 10, 30, 14, black, blue);
  canvas.Line(14, 18, 28, 18, wide);
  canvas.Line(CPoint(24, 2), CPoint(24, 7), COLORREF{0x00FF00});

  // The rules themselves, probed before the picture is compared.
  EXPECT_EQ(PixelAt(canvas, 2, 2), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 10, 2), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 11, 2), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 2, 12), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 10, 10), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 22, 8), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 23, 8), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 21, 13), 0xFF0000u);
  EXPECT_EQ(PixelAt(canvas, 22, 13), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 21, 14), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 24, 7), 0x00FF00u);

  EXPECT_TRUE(grapher_test::MatchesGolden(*canvas.GetImage(), "canvas_line_rectangle_rules"));
}

}  // namespace
