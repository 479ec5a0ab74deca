// A back buffer made again over one of the same size reuses its memory yet comes back as new:
// black, and without the clip of its last use.
#include <gtest/gtest.h>

#include "chart_test_support.h"
#include "quarn/chart/canvas.h"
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
