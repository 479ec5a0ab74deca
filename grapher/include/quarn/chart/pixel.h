#pragma once
// Conversion of a computed pixel position to an integer screen coordinate.
#include <cmath>

namespace Quarn::Chart {

// Pixel coordinates are kept within +-2^28: far outside any screen or page, yet sums of a few of
// them (a position plus a 3D offset plus a margin) still fit in an int.
inline constexpr int kPixelLimit = 1 << 28;

// A position computed in double becomes an int coordinate: truncated toward zero like a plain
// cast, but saturated at kPixelLimit instead of overflowing at high zoom (which is undefined and
// draws wild lines); NaN counts as 0.
inline int SaturateToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v >= kPixelLimit) return kPixelLimit;
  if (v <= -kPixelLimit) return -kPixelLimit;
  return static_cast<int>(v);
}

}  // namespace Quarn::Chart
