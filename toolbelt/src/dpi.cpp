#include "quarn/dpi.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace Quarn {
namespace {

constexpr int kDesignDpi = 96;

// a * b / c with the exact product, rounded half away from zero; -1 when c is 0 or the result
// does not fit in 32 bits.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t quotient = product / c;
  const std::int64_t remainder = product % c;
  // |2 * remainder| >= |c| means the fraction is one half or more.
  if (remainder != 0 &&
      2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -std::int64_t{c} : c)) {
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  }
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(quotient);
}

int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

struct ProviderSlot {
  std::mutex mutex;
  ScreenProvider provider;
};

ProviderSlot& Slot() {
  static ProviderSlot slot;
  return slot;
}

std::optional<ScreenInfo> ReadScreen() {
  ScreenProvider provider;
  {
    std::lock_guard lock(Slot().mutex);
    provider = Slot().provider;
  }
  if (!provider) return std::nullopt;
  return provider();
}

}  // namespace

DPI& DPI::Instance() {
  static DPI instance;
  return instance;
}

void DPI::SetScreenProvider(ScreenProvider provider) {
  std::lock_guard lock(Slot().mutex);
  Slot().provider = std::move(provider);
}

void DPI::Init() {
  if (initialised_) return;
  const auto screen = ReadScreen();
  if (screen && screen->dpiX > 0 && screen->dpiY > 0) {
    // A horizontal reading of 120 is kept as 115, which the layouts of this system's dialogs and
    // charts expect; the vertical reading is used as read, 120 included.
    dpiX_ = screen->dpiX == 120 ? 115 : screen->dpiX;
    dpiY_ = screen->dpiY;
  }
  // Also without a screen: the values stay and the screen is not asked again until Invalidate.
  initialised_ = true;
}

void DPI::Invalidate() {
  initialised_ = false;
}

int DPI::GetDPIX() {
  Init();
  return dpiX_;
}

int DPI::GetDPIY() {
  Init();
  return dpiY_;
}

int DPI::ScaleX(double v) {
  Init();
  return TruncateToInt(dpiX_ * v / kDesignDpi);
}

int DPI::ScaleY(double v) {
  Init();
  return TruncateToInt(dpiY_ * v / kDesignDpi);
}

int DPI::UnscaleX(int v) {
  Init();
  return MulDiv(v, kDesignDpi, dpiX_);
}

int DPI::UnscaleY(int v) {
  Init();
  return MulDiv(v, kDesignDpi, dpiY_);
}

int DPI::PointsToPixels(int points) {
  Init();
  return MulDiv(points, dpiY_, 72);
}

int DPI::PixelsToPoints(int pixels) {
  Init();
  return MulDiv(pixels, 72, dpiY_);
}

void DPI::ScaleRect(RECT& r) {
  r.left = ScaleX(r.left);
  r.right = ScaleX(r.right);
  r.top = ScaleY(r.top);
  r.bottom = ScaleY(r.bottom);
}

void DPI::ScaleSize(SIZE& s) {
  s.cx = ScaleX(s.cx);
  s.cy = ScaleY(s.cy);
}

namespace {
int ScreenMetric(bool height) {
  const auto screen = ReadScreen();
  if (!screen) return 0;  // no screen: the metric reads as 0
  return height ? screen->height : screen->width;
}
}  // namespace

int DPI::ScaledSystemMetricX(Metric metric) {
  Init();
  return MulDiv(ScreenMetric(metric == Metric::ScreenHeight), kDesignDpi, dpiX_);
}

int DPI::ScaledSystemMetricY(Metric metric) {
  Init();
  return MulDiv(ScreenMetric(metric == Metric::ScreenHeight), kDesignDpi, dpiY_);
}

int DPI::ScaledScreenWidth() {
  return ScaledSystemMetricX(Metric::ScreenWidth);
}

int DPI::ScaledScreenHeight() {
  return ScaledSystemMetricY(Metric::ScreenHeight);
}

bool DPI::IsResolutionAtLeast(int width, int height) {
  return ScaledScreenWidth() >= width && ScaledScreenHeight() >= height;
}

}  // namespace Quarn
