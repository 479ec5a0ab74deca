#pragma once
// Screen scaling: conversions between 96-DPI design units, device pixels, typographic points and
// the screen size.
//
// The screen is read through a process-wide provider that the program installs at start-up
// (from its window system: the primary screen's logical DPI and size in device pixels). Without a
// provider, or when the provider has no screen, the resolution stays at what it was (96 x 96 at
// first) and the screen size reads as 0 x 0.
#include <functional>
#include <optional>

#include "quarn/geometry.h"
#include "toolbelt_export.h"

namespace Quarn {

// What the screen provider reports.
struct ScreenInfo {
  int dpiX = 96;   // logical pixels per inch along the width
  int dpiY = 96;   // logical pixels per inch along the height
  int width = 0;   // primary screen width in device pixels
  int height = 0;  // primary screen height in device pixels
};

// Returns the screen's values, or nothing when there is no screen.
using ScreenProvider = std::function<std::optional<ScreenInfo>()>;

class TOOLBELT_EXPORT DPI {
 public:
  // The process-wide object.
  static DPI& Instance();

  // Installs (or with an empty function removes) the process-wide screen provider. Objects that
  // have read the screen keep their values until Invalidate.
  static void SetScreenProvider(ScreenProvider provider);

  // An independent object: 96 x 96, screen not read yet.
  DPI() = default;

  int GetDPIX();
  int GetDPIY();

  // dpi * v / 96 in double precision, truncated toward zero (NaN gives 0, values beyond the int
  // range saturate).
  int ScaleX(double v);
  int ScaleY(double v);
  // v * 96 / dpi, rounded to the nearest integer with halves away from zero; every rounded
  // conversion gives -1 when the divisor is 0 or the result does not fit in an int.
  int UnscaleX(int v);
  int UnscaleY(int v);

  // points * dpiY / 72 and pixels * 72 / dpiY, rounded like UnscaleX.
  int PointsToPixels(int points);
  int PixelsToPoints(int pixels);

  // In place: left and right by ScaleX, top and bottom by ScaleY.
  void ScaleRect(RECT& r);
  // In place: cx by ScaleX, cy by ScaleY.
  void ScaleSize(SIZE& s);

  // The screen size in 96-DPI units.
  int ScaledScreenWidth();
  int ScaledScreenHeight();
  // ScaledScreenWidth() >= width && ScaledScreenHeight() >= height.
  bool IsResolutionAtLeast(int width, int height);

  // Forgets the reading; the next conversion reads the screen again.
  void Invalidate();

 private:
  void Init();
  enum class Metric { ScreenWidth, ScreenHeight };
  int ScaledSystemMetricX(Metric metric);
  int ScaledSystemMetricY(Metric metric);

  bool initialised_ = false;
  int dpiX_ = 96;
  int dpiY_ = 96;
};

}  // namespace Quarn
