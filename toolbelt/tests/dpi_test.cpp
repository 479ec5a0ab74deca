/*
 * Tests Quarn::DPI against a screen supplied through DPI::SetScreenProvider, a hook set on the
 * class rather than on an object. The provider returns screen_, or nothing when that is empty, and
 * counts its calls in reads_. This lets tests confirm that a DPI object reads the screen once and
 * again only after Invalidate. The cases cover scaling from 96-dpi units with truncation, point
 * and pixel conversion with rounding, overflow and screen size.
 */
#include "quarn/dpi.h"

#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Quarn;

// Installs a screen the test controls and removes it afterwards; counts the provider's calls.
class DpiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so TearDown must replace it with an empty provider before the
    // fixture is destroyed.
    DPI::SetScreenProvider([this]() -> std::optional<ScreenInfo> {
      ++reads_;
      return screen_;
    });
  }
  void TearDown() override { DPI::SetScreenProvider({}); }

  void SetScreen(int dpiX, int dpiY, int width = 1920, int height = 1080) {
    screen_ = ScreenInfo{dpiX, dpiY, width, height};
  }

  std::optional<ScreenInfo> screen_;
  int reads_ = 0;
};

// A horizontal reading of 120 is reported as 115 while the vertical one stays 120, so 96 scales to
// 115 across and 120 down, and unscaling maps each back to 96.
TEST_F(DpiTest, HorizontalReadingOf120IsTakenAs115) {
  SetScreen(120, 120);
  DPI dpi;
  EXPECT_EQ(dpi.GetDPIX(), 115);
  EXPECT_EQ(dpi.GetDPIY(), 120);
  EXPECT_EQ(dpi.ScaleX(96.0), 115);
  EXPECT_EQ(dpi.ScaleY(96.0), 120);
  EXPECT_EQ(dpi.UnscaleX(115), 96);
  EXPECT_EQ(dpi.UnscaleY(120), 96);
}

// At 144 dpi the factor is 1.5. ScaleRect and ScaleSize scale each member like ScaleX and ScaleY,
// so 15 * 1.5 = 22.5 truncates to 22.
TEST_F(DpiTest, ConversionsAt144Dpi) {
  SetScreen(144, 144);
  DPI dpi;
  EXPECT_EQ(dpi.GetDPIX(), 144);
  EXPECT_EQ(dpi.ScaleX(1.0), 1);    // 1.5 truncated
  EXPECT_EQ(dpi.ScaleX(-1.0), -1);  // toward zero
  EXPECT_EQ(dpi.ScaleY(2.9), 4);    // 4.35
  EXPECT_EQ(dpi.UnscaleX(3), 2);    // exactly 2
  EXPECT_EQ(dpi.UnscaleX(5), 3);    // 3.33
  EXPECT_EQ(dpi.UnscaleX(9), 6);
  EXPECT_EQ(dpi.UnscaleY(-3), -2);
  RECT r{10, 20, 30, 40};
  dpi.ScaleRect(r);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 45);
  EXPECT_EQ(r.bottom, 60);
  SIZE s{16, 15};
  dpi.ScaleSize(s);
  EXPECT_EQ(s.cx, 24);
  EXPECT_EQ(s.cy, 22);  // 22.5 truncated
}

// The expected values follow points * dpiY / 72 and pixels * 72 / dpiY. At 96 dpi, 9 pt is 12 px
// and 13 px is 9.75 pt, which rounds to 10.
TEST_F(DpiTest, PointsAndPixelsRoundHalfAwayFromZero) {
  struct Case {
    int dpiY;
    int points;
    int pixels;  // PointsToPixels(points)
    int pixelsIn;
    int pointsOut;  // PixelsToPoints(pixelsIn)
  };
  const std::vector<Case> cases = {
      {96, 9, 12, 13, 10},                          // 9.75 rounds up
      {96, 10, 13, 14, 11},                         // 13.33 and 10.5 (away from zero)
      {96, -9, -12, -14, -11},                      // the same below zero
      {120, 9, 15, 15, 9},     {144, 7, 14, 3, 2},  // 1.5 rounds up
  };
  for (const auto& c : cases) {
    SetScreen(c.dpiY, c.dpiY);
    DPI dpi;
    EXPECT_EQ(dpi.PointsToPixels(c.points), c.pixels) << c.dpiY << " dpi, " << c.points << " pt";
    EXPECT_EQ(dpi.PixelsToPoints(c.pixelsIn), c.pointsOut)
        << c.dpiY << " dpi, " << c.pixelsIn << " px";
  }
}

// At 192 dpi, INT_MAX points would be far beyond int range, so -1 comes back instead of a wrapped
// value.
TEST_F(DpiTest, RoundedConversionsThatOverflowGiveMinusOne) {
  SetScreen(192, 192);
  DPI dpi;
  EXPECT_EQ(dpi.PointsToPixels(INT_MAX), -1);
  EXPECT_EQ(dpi.UnscaleX(INT_MAX), INT_MAX / 2 + 1);  // half of it fits, rounded up
}

TEST_F(DpiTest, ScaleSaturatesInsteadOfOverflowing) {
  SetScreen(192, 192);
  DPI dpi;
  EXPECT_EQ(dpi.ScaleX(1e300), INT_MAX);
  EXPECT_EQ(dpi.ScaleY(-1e300), INT_MIN);
  EXPECT_EQ(dpi.ScaleX(std::nan("")), 0);
}

// 1920 x 1080 at 144 dpi is 1280 x 720 in 96-dpi units. Both sides must reach the asked values, so
// 1281 x 600 fails on width alone.
TEST_F(DpiTest, ScreenSizeIn96DpiUnits) {
  SetScreen(144, 144, 1920, 1080);
  DPI dpi;
  EXPECT_EQ(dpi.ScaledScreenWidth(), 1280);
  EXPECT_EQ(dpi.ScaledScreenHeight(), 720);
  EXPECT_FALSE(dpi.IsResolutionAtLeast(1024, 768));
  EXPECT_TRUE(dpi.IsResolutionAtLeast(1280, 720));
  EXPECT_FALSE(dpi.IsResolutionAtLeast(1281, 600));
}

TEST_F(DpiTest, ReadsScreenOnceUntilInvalidated) {
  SetScreen(144, 144);
  DPI dpi;
  EXPECT_EQ(dpi.GetDPIX(), 144);
  EXPECT_EQ(dpi.ScaleY(10.0), 15);
  EXPECT_EQ(reads_, 1);

  SetScreen(192, 96);  // the display changes
  EXPECT_EQ(dpi.GetDPIX(), 144);
  dpi.Invalidate();
  EXPECT_EQ(dpi.GetDPIX(), 192);
  EXPECT_EQ(dpi.GetDPIY(), 96);
  EXPECT_EQ(reads_, 2);
}

// With no screen the object uses 96 dpi and a zero screen size, and a later failed reading keeps
// earlier values rather than falling back to 96.
TEST_F(DpiTest, NoScreenKeepsValuesAndDoesNotRetry) {
  screen_.reset();
  DPI dpi;
  EXPECT_EQ(dpi.GetDPIX(), 96);
  EXPECT_EQ(dpi.GetDPIY(), 96);
  EXPECT_EQ(dpi.ScaledScreenWidth(), 0);

  SetScreen(144, 144);  // a screen appears, but the object does not ask again...
  EXPECT_EQ(dpi.GetDPIX(), 96);
  dpi.Invalidate();  // ...until told to
  EXPECT_EQ(dpi.GetDPIX(), 144);

  screen_.reset();  // and a later failed reading keeps what was read
  dpi.Invalidate();
  EXPECT_EQ(dpi.GetDPIX(), 144);
}

TEST_F(DpiTest, WithoutProviderBehavesAsNoScreen) {
  DPI::SetScreenProvider({});
  DPI dpi;
  EXPECT_EQ(dpi.GetDPIX(), 96);
  EXPECT_EQ(dpi.ScaleX(10.0), 10);
  EXPECT_EQ(dpi.ScaledScreenHeight(), 0);
  EXPECT_FALSE(dpi.IsResolutionAtLeast(1, 1));
  EXPECT_TRUE(dpi.IsResolutionAtLeast(0, 0));
}

}  // namespace
