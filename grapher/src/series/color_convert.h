#pragma once
// Colour conversions behind the bar gradients: COLORREF to hue, saturation and value and back,
// and ARGB to COLORREF by swapping the red and blue bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

// (hue in degrees 0..360, saturation 0..1, value 0..1).
inline std::array<float, 3> RgbToHsv(COLORREF color) {
  const float r = static_cast<float>(color & 0xFFu) / 255.0f;
  const float g = static_cast<float>((color >> 8) & 0xFFu) / 255.0f;
  const float b = static_cast<float>((color >> 16) & 0xFFu) / 255.0f;
  const float mx = std::fmax(r, std::fmax(g, b));
  const float mn = std::fmin(r, std::fmin(g, b));
  float h = 0.0f;
  if (mx != mn) {
    if (mx == r) {
      h = 60.0f * (g - b) / (mx - mn) + (g < b ? 360.0f : 0.0f);
    } else if (mx == g) {
      h = 60.0f * (b - r) / (mx - mn) + 120.0f;
    } else {
      h = 60.0f * (r - g) / (mx - mn) + 240.0f;
    }
  }
  const float s = mx == 0.0f ? 0.0f : (mx - mn) / mx;
  return {h, s, mx};
}

inline COLORREF HsvToRgb(float hue, float saturation, float value) {
  const float c = hue / 60.0f;
  const float fl = std::floor(c);
  // A negative hue still picks a sector 0..5.
  const int i = ((static_cast<int>(fl) % 6) + 6) % 6;
  const float f = c - fl;
  const float v = value;
  const float p = v * (1.0f - saturation);
  const float q = v * (1.0f - saturation * f);
  const float t = v * (1.0f - saturation * (1.0f - f));
  float r = v;
  float g = t;
  float b = p;
  switch (i) {
    case 0:
      r = v;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = v;
      b = p;
      break;
    case 2:
      r = p;
      g = v;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = v;
      break;
    case 4:
      r = t;
      g = p;
      b = v;
      break;
    default:
      r = v;
      g = p;
      b = q;
      break;
  }
  const auto channel = [](float x) {
    return static_cast<COLORREF>(std::clamp(static_cast<int>(x * 255.0f), 0, 255));
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

// 0xAARRGGBB to 0x00BBGGRR.
inline COLORREF SwapRedBlue(std::uint32_t x) {
  return ((x & 0xFFu) << 16) | (x & 0xFF00u) | ((x >> 16) & 0xFFu);
}

}  // namespace Quarn::Chart
