// ColorMap: the fourteen built-in colour-map generators over the table's current size.
#include "quarn/chart/color_map.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Quarn::Chart {

namespace {

// SetType indexes these names by the integer value of a Type, and Spring to Winter use the fixed
// positions 0 to 3, so the order must follow the Type values.
const std::array<const wchar_t*, ColorMap::kTypeCount> kNames = {
    L"Spring", L"Summer", L"Autumn", L"Winter", L"Gray", L"Jet",       L"Hot",
    L"Cool",   L"Hsv",    L"Bone",   L"Copper", L"Pink", L"CubeHelix", L"Rainbow"};

// A component given as a fraction 0..1, truncated toward zero.
int Frac(double v) {
  // This truncates rather than rounds: 0.5 gives 127 (127.5 cut down) and 1.0 gives 255.
  return static_cast<int>(v * 255.0);
}

COLORREF Make(int r, int g, int b) {
  return RGB(r, g, b);
}

// The ramp 0..1 over n entries; a table of one entry takes t = 0 rather than 0 / 0.
double Ramp(std::size_t n, std::size_t i) {
  // With 64 entries the step is 1/63, so entry 1 takes about 0.0159 and entry 63 takes exactly 1.
  return n > 1 ? (1.0 / static_cast<double>(n - 1)) * static_cast<double>(i) : 0.0;
}

template <typename F>
void FillRamp(std::vector<COLORREF>& colors, F f) {
  // Every entry is overwritten and the size never changes; an empty table stays empty.
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) colors[i] = f(Ramp(n, i));
}

// Hue sectors of Hsv and Rainbow, fractions scaled by v (single precision as the maps are defined).
COLORREF HueColor(float h, float v) {
  // The hue falls into sector 0..5; an h of 6 or more wraps round, and any remainder outside 0..4
  // falls to the default sector.
  const int s = static_cast<int>(std::floor(h)) % 6;
  const float f = h - static_cast<float>(static_cast<int>(std::floor(h)));
  float r = 0, g = 0, b = 0;
  // Each sector moves one component while the other two hold, so neighbours meet: sector 0 ends at
  // (v, v, 0), where sector 1 begins.
  switch (s) {
    case 0:
      r = v;
      g = v * f;
      b = 0;
      break;
    case 1:
      r = v * (1 - f);
      g = v;
      b = 0;
      break;
    case 2:
      r = 0;
      g = v;
      b = v * f;
      break;
    case 3:
      r = 0;
      g = v * (1 - f);
      b = v;
      break;
    case 4:
      r = v * f;
      g = 0;
      b = v;
      break;
    default:
      r = v;
      g = 0;
      b = v * (1 - f);
      break;
  }
  return Make(Frac(r), Frac(g), Frac(b));
}

}  // namespace

// The table starts as 64 black entries, which Jet then overwrites. No method here resizes it, so
// every generator works over these entries.
ColorMap::ColorMap() : colors_(64, 0) {
  SetType(Type::Jet);
}

std::vector<std::wstring> ColorMap::GetColorMapNames() {
  return {kNames.begin(), kNames.end()};
}

void ColorMap::SetType(Type type) {
  const int t = static_cast<int>(type);
  // A value outside the known types leaves the type, name and colours as they were.
  if (t < 0 || t >= kTypeCount) return;
  type_ = type;
  // Gray through Rainbow don't set the name themselves, so only this line names them when they are
  // chosen here.
  name_ = kNames[static_cast<std::size_t>(t)];
  switch (type) {
    case Type::Spring:
      Spring();
      break;
    case Type::Summer:
      Summer();
      break;
    case Type::Autumn:
      Autumn();
      break;
    case Type::Winter:
      Winter();
      break;
    case Type::Gray:
      Gray();
      break;
    case Type::Jet:
      Jet();
      break;
    case Type::Hot:
      Hot();
      break;
    case Type::Cool:
      Cool();
      break;
    case Type::Hsv:
      Hsv();
      break;
    case Type::Bone:
      Bone();
      break;
    case Type::Copper:
      Copper();
      break;
    case Type::Pink:
      Pink();
      break;
    case Type::CubeHelix:
      CubeHelix(0.5, -1.5, 1.0, 1.5);
      break;
    case Type::Rainbow:
      Rainbow();
      break;
  }
}

std::vector<COLORREF>& ColorMap::Spring() {
  name_ = kNames[0];
  // This runs from magenta to yellow: t = 0 gives (255, 0, 255) and t = 1 gives (255, 255, 0).
  FillRamp(colors_, [](double t) { return Make(255, Frac(t), static_cast<int>(255 - 255 * t)); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Summer() {
  name_ = kNames[1];
  FillRamp(colors_, [](double t) { return Make(Frac(t), static_cast<int>(127.5 * (t + 1)), 102); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Autumn() {
  name_ = kNames[2];
  FillRamp(colors_, [](double t) { return Make(255, Frac(t), 0); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Winter() {
  name_ = kNames[3];
  FillRamp(colors_, [](double t) { return Make(0, Frac(t), static_cast<int>(255 - 127.5 * t)); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Gray() {
  FillRamp(colors_, [](double t) { return Make(Frac(t), Frac(t), Frac(t)); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Cool() {
  FillRamp(colors_, [](double t) { return Make(Frac(t), Frac(1 - t), 255); });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Jet() {
  const long n = static_cast<long>(colors_.size());
  // Without this guard k would be 0 and rampSize -1, which the vector constructor would take as a
  // huge size.
  if (n == 0) return colors_;
  // For 64 entries k = 16, e = 8 and rampSize = 47. The ramp u climbs 1/16..1 over j 0..15, stays
  // 1 through j 32, and falls to 2/16 at j 46.
  const long k = static_cast<long>(std::ceil(static_cast<double>(n) * 0.25));
  long e = static_cast<long>(std::ceil(static_cast<double>(k) * 0.5));
  // Tables of 4m + 1 entries shift the components one place less; for 5 entries k = 2, and e drops
  // from 1 to 0.
  if (n % 4 == 1) --e;
  const long rampSize = 3 * k - 1;
  std::vector<double> u(static_cast<std::size_t>(rampSize));
  for (long j = 0; j < rampSize; ++j) {
    const double kd = static_cast<double>(k);
    u[static_cast<std::size_t>(j)] = j < k       ? static_cast<double>(j + 1) / kd
                                     : j < 2 * k ? 1.0
                                                 : static_cast<double>(3 * k - j) / kd;
  }
  // Positions before or after the ramp give 0, so each channel is off outside its window.
  const auto at = [&](long j) {
    return j >= 0 && j < rampSize ? u[static_cast<std::size_t>(j)] : 0.0;
  };
  for (long i = 0; i < n; ++i) {
    // Blue runs k ahead of green and red k behind it. For 64 entries, entry 0 is (0, 0, 143) from
    // u[8] = 9/16, and entry 63 is (143, 0, 0) from u[39].
    colors_[static_cast<std::size_t>(i)] =
        Make(Frac(at(i - e - k)), Frac(at(i - e)), Frac(at(i - e + k)));
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::Hot() {
  const std::size_t n = colors_.size();
  // Here a is 3n/8 rounded down, 24 for 64 entries: red rises over entries 0..23, green over
  // 24..47, and blue over the remaining 16.
  const std::size_t a = (3 * n) >> 3;
  for (std::size_t i = 0; i < n; ++i) {
    const double id = static_cast<double>(i);
    const double ad = static_cast<double>(a);
    // Each channel holds at 1 once past its stage. When a is 0 (fewer than 3 entries), no division
    // by a is reached and red and green are 1.
    const double r = i < a ? (id + 1) / ad : 1.0;
    const double g = i < a ? 0.0 : i < 2 * a ? (id - ad + 1) / ad : 1.0;
    const double b = i < 2 * a ? 0.0 : (id - 2 * ad + 1) / static_cast<double>(n - 2 * a);
    colors_[i] = Make(Frac(r), Frac(g), Frac(b));
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::Hsv() {
  const std::size_t n = colors_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Here h = 6i/n, so the hue spans almost one full turn: for 64 entries, entry 32 is cyan (0,
    // 255, 255) and entry 63 is (255, 0, 23).
    const float h =
        (1.0f / static_cast<float>(n)) * (360.0f * static_cast<float>(i)) * (1.0f / 60.0f);
    colors_[i] = HueColor(h, 1.0f);
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::Bone() {
  // Gray and Hot each rewrite colors_ and return it, so each result is copied before the next
  // call; the loop then overwrites colors_ with the mix.
  const std::vector<COLORREF> g = Gray();
  const std::vector<COLORREF> h = Hot();
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    // The mix is seven eighths gray and one eighth hot, with hot's red and blue swapped. Entry 0
    // of 64 has gray 0 and hot (10, 0, 0), giving (0, 0, 1).
    colors_[i] = Make((7 * GetRValue(g[i]) + GetBValue(h[i])) >> 3,
                      (7 * GetGValue(g[i]) + GetGValue(h[i])) >> 3,
                      (7 * GetBValue(g[i]) + GetRValue(h[i])) >> 3);
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::Copper() {
  const std::vector<COLORREF> g = Gray();
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    // Each gray channel is scaled separately, with red capped at 255: gray 255 gives (255, 199,
    // 126).
    colors_[i] = Make(std::min(255, static_cast<int>(GetRValue(g[i]) * 1.25)),
                      std::min(255, static_cast<int>(GetGValue(g[i]) * 0.7812)),
                      std::min(255, static_cast<int>(GetBValue(g[i]) * 0.4975)));
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::Pink() {
  const std::vector<COLORREF> g = Gray();
  const std::vector<COLORREF> h = Hot();
  const auto mix = [](int gc, int hc) {
    // Gray 0 and hot 255 give sqrt of about 0.333, times 255, truncated to 147; both 0 give 0.
    return static_cast<int>(std::sqrt(gc * 0.00261437908496732 + hc * 0.00130718954248366) * 255);
  };
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    colors_[i] = Make(mix(GetRValue(g[i]), GetRValue(h[i])), mix(GetGValue(g[i]), GetGValue(h[i])),
                      mix(GetBValue(g[i]), GetBValue(h[i])));
  }
  return colors_;
}

std::vector<COLORREF>& ColorMap::CubeHelix(double start, double rotations, double hue,
                                           double gamma) {
  FillRamp(colors_, [&](double t) {
    const double l = std::pow(t, gamma);
    const double angle =
        start * 2.0943951023931953 + 6.283185307179586 + t * rotations * 6.283185307179586;
    // With a positive gamma, amp is 0 where l is 0 or 1, so t = 0 gives (0, 0, 0) and t = 1 gives
    // (255, 255, 255) whatever the angle.
    const double amp = l * hue * (1 - l) * 0.5;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return Make(Frac(clamp01(l + amp * (1.78277 * s - 0.14861 * c))),
                Frac(clamp01(l - amp * (0.29227 * c + 0.90649 * s))),
                Frac(clamp01(l + amp * 1.97294 * c)));
  });
  return colors_;
}

std::vector<COLORREF>& ColorMap::Rainbow() {
  const std::size_t n = colors_.size();
  // The hue runs over n x 1.48 steps instead of n. For 64 entries (a = 94) it stops near h = 4.02,
  // just past blue, and never comes back toward red.
  const auto a = static_cast<long>(static_cast<double>(n) * 1.48);
  const float v = 0.9f;
  for (std::size_t i = 0; i < n; ++i) {
    const float h =
        (1.0f / static_cast<float>(a)) * (360.0f * static_cast<float>(i)) * (1.0f / 60.0f);
    colors_[i] = HueColor(h, v);
  }
  // The table is reversed, so it runs from the far hue end to red (229, 0, 0) at its last entry,
  // since 0.9 x 255 truncates to 229.
  std::reverse(colors_.begin(), colors_.end());
  return colors_;
}

}  // namespace Quarn::Chart
