// A back buffer made again over one of the same size reuses its memory yet comes back as new:
// black, and without the clip of its last use.
#include <gtest/gtest.h>

#include "chart_test_support.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/geometry.h"

using namespace Quarn::Chart;

TEST(BackBuffer, RenewedLayerIsBlackAndUnclipped) {
  Canvas window;
  window.Init(CRect(0, 0, 40, 30));
  Canvas layer;
  layer.CreateBackBuffer(window);
  const QImage* first = layer.GetImage();
  ASSERT_NE(first, nullptr);
  const uchar* bits = first->constBits();
  layer.Clear(0xFFFFFF);
  layer.OpenClipBox(CRect(0, 0, 5, 5));
  layer.CreateBackBuffer(window);
  EXPECT_EQ(layer.GetImage()->constBits(), bits);  // the same pixels' memory
  EXPECT_EQ(grapher_test::PixelAt(layer, 20, 20), 0x000000u);
  layer.Clear(0x00FF00);
  EXPECT_EQ(grapher_test::PixelAt(layer, 20, 20), 0x00FF00u);  // no clip left over
  // Another size is a new surface.
  Canvas bigger;
  bigger.Init(CRect(0, 0, 50, 30));
  layer.CreateBackBuffer(bigger);
  EXPECT_EQ(layer.GetRect(), CRect(0, 0, 50, 30));
  EXPECT_EQ(grapher_test::PixelAt(layer, 45, 20), 0x000000u);
}

// A renewed layer is black wherever the next drawing leaves it uncovered, whether that drawing is
// a small fill, a full-size block copy through a clip, or a full copy of another layer.
TEST(BackBuffer, RenewedLayerShowsBlackOnlyWhereNothingWasDrawn) {
  Canvas window;
  window.Init(CRect(0, 0, 40, 30));
  window.Clear(0x0000FF);
  Canvas layer;
  layer.CreateBackBuffer(window);
  layer.Clear(0xFFFFFF);

  layer.CreateBackBuffer(window);
  layer.Fill(0, 0, 10, 10, 0x00FF00);
  EXPECT_EQ(grapher_test::PixelAt(layer, 5, 5), 0x00FF00u);
  EXPECT_EQ(grapher_test::PixelAt(layer, 20, 20), 0x000000u);

  layer.CreateBackBuffer(window);
  layer.OpenClipBox(CRect(0, 0, 10, 30));
  window.Render(layer);
  layer.CloseClipBox();
  EXPECT_EQ(grapher_test::PixelAt(layer, 5, 5), 0x0000FFu);
  EXPECT_EQ(grapher_test::PixelAt(layer, 20, 20), 0x000000u);

  layer.CreateBackBuffer(window);
  window.Render(layer);
  EXPECT_EQ(grapher_test::CountPixels(layer, 0x0000FF), 40 * 30);
  // A full-size rectangle with a see-through brush blends over the black, not over old pixels.
  layer.CreateBackBuffer(window);
  ChartBrush half(grapher_test::DetachedChart(), COLORREF{0xFFFFFF});
  half.SetTransparency(50);
  layer.Rectangle(CRect(0, 0, 40, 30), half);
  const COLORREF grey = grapher_test::PixelAt(layer, 20, 20);
  EXPECT_NE(grey, 0xFFFFFFu);
  EXPECT_EQ(GetRValue(grey), GetBValue(grey));  // no blue left from the copy before
}
