// Axis arithmetic as pure functions: ranges, steps, first ticks, mapping and tick sequences.
#include "quarn/chart/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quarn/chart/pixel.h"

namespace Quarn::Chart::AxisScale {

// Values within kTolerance of each other count as equal.
bool NearlyEqual(double a, double b) {
  return std::fabs(a - b) < kTolerance;
}

bool DefinitelyBelow(double a, double b) {
  return a - b <= -kTolerance;
}

// A non-positive x gives 0 instead of an infinite or NaN logarithm; callers take that as the
// origin.
double LogB(double x, double base) {
  return x > 0.0 ? std::log(x) / std::log(base) : 0.0;
}

// Picks a span from the decade of a lone value. For example, 350 has e 2, p 100 and m 3.5, so the
// span is 20. A value of 0 passes span through.
double DegenerateSpan(double value, double span) {
  if (value == 0.0) return span;
  const double e = std::floor(std::log10(std::fabs(value)));
  const double p = std::pow(10.0, e);
  const double m = std::fabs(value) / p;
  if (m <= 2.0) return p * 0.1;
  if (m < 4.0) return p * 0.2;
  return p * 0.5;
}

// Only a collapsed range is widened, by a tenth of span. Vertical axes move both ends; horizontal
// ones move only max.
void WidenRange(double& min, double& max, double span, bool horizontal) {
  if (!NearlyEqual(min, max)) return;
  span *= 0.1;
  if (!horizontal) min -= span;
  max += span;
}

// For example, 300 pixels with a label space of 40 give ceil(7.5) = 8 ticks. Non-polar counts are
// clamped to 3..10, and polar ones are at least 5 and at most one million.
int TickCount(int pixels, int labelSpace, bool polar) {
  // A label space of 0 (no font yet) would divide by zero: one pixel per label is the most.
  const double space = std::max(labelSpace, 1);
  const double n = std::ceil(std::abs(static_cast<double>(pixels)) / space);
  if (polar) return n < 5.0 ? 5 : static_cast<int>(std::min(n, 1e6));
  return static_cast<int>(std::clamp(n, 3.0, 10.0));
}

namespace {
// g is the power of ten of raw*1.4, and the step is the first of 1, 1.5, 2, 3, 5 or 8 times g that
// reaches raw. For example, raw 7 gives g 1 and step 8, while raw 7.2 gives g 10 and step 10.
double StepFrom(double raw) {
  const double g = std::pow(10.0, std::floor(std::log10(raw * 1.4)));
  double step = 10.0 * g;
  for (double f : {1.0, 1.5, 2.0, 3.0, 5.0, 8.0}) {
    if (f * g >= raw) {
      step = f * g;
      break;
    }
  }
  // NaN (an empty or infinite range) and tiny steps alike end at the smallest step.
  if (!(step >= 1e-9)) step = 1e-9;
  return step;
}
}  // namespace

double NiceStep(double raw) {
  return StepFrom(raw);
}

// Fits one label row of height plus 10 pixels per step, from 2 to 10 rows. For example, range 100
// over 120 pixels with 14-pixel labels gives 5 rows and raw 20, so the step is 20.
double DepthStep(double range, int pixels, int labelHeight) {
  const double n = std::clamp(
      std::ceil(std::abs(static_cast<double>(pixels)) / std::max(labelHeight + 10, 1)), 2.0, 10.0);
  return StepFrom(range / n);
}

// Starts one resolution below the minimum. An axis passing zero rounds up to a multiple of the
// step; otherwise it rounds to the step's power of ten.
double FirstLinearTick(double minimum, double resolution, double step, bool passingZero) {
  if (step == 0.0) return 0.0;
  const double h = minimum - resolution;
  if (passingZero) return std::floor(h / step + 0.998) * step;
  const double w = std::pow(10.0, std::floor(std::log10(std::fabs(step))));
  return std::floor(h / w + 0.998) * w;
}

double FirstLogTick(double minimum, double positiveMinimum, double base) {
  // kTolerance keeps an exact power such as 1000, whose logarithm can come out as 2.9999999, from
  // dropping a decade. A positive minimum overrides the positive-minimum start.
  double k = positiveMinimum > 0.0 ? std::floor(LogB(positiveMinimum, base) + kTolerance)
                                   : std::floor(kTolerance);
  if (minimum > 0.0) k = std::floor(LogB(minimum, base) + kTolerance);
  return std::pow(base, k);
}

int TickCap(int pixels) {
  return std::max(std::abs(pixels), 10) + 2;
}

std::vector<double> LinearTicks(double first, double step, double last, int cap) {
  std::vector<double> ticks;
  if (!(step > 0.0) || !std::isfinite(first)) return ticks;
  // A next value within 0.001 steps of zero is snapped to 0, so no tiny rounding residue appears.
  // A step too small to move v ends the loop.
  for (double v = first; v <= last && static_cast<int>(ticks.size()) < cap;) {
    ticks.push_back(v);
    double next = v + step;
    if (std::fabs(next / step) < 0.001) next = 0.0;
    if (!(next > v)) break;
    v = next;
  }
  return ticks;
}

std::vector<double> GeometricTicks(double first, double factor, double last, int cap) {
  std::vector<double> ticks;
  if (!(factor > 1.0) || !(first > 0.0)) return ticks;
  for (double v = first; std::isfinite(v) && v <= last && static_cast<int>(ticks.size()) < cap;) {
    ticks.push_back(v);
    const double next = v * factor;
    if (!(next > v)) break;
    v = next;
  }
  return ticks;
}

// Walks k*d for k = 1 up to the base, then multiplies d by the base and restarts k at 2, so each
// power is produced once. For example, base 10 from 1 gives 1..9, 10, 20, 30 and so on, with the
// third field true at 1, 10, 100 and so on.
std::vector<LogTick> LogTicks(double first, double base, double maximum, int cap) {
  std::vector<LogTick> ticks;
  if (!(base > 1.0) || !(first > 0.0)) return ticks;
  double d = first;
  double k = 1.0;
  double previous = 0.0;
  while (static_cast<int>(ticks.size()) < cap) {
    const double v = k * d;
    if (!std::isfinite(v) || v > maximum || !(v > previous)) break;
    ticks.push_back({v, d, k == 1.0 || k >= base});
    previous = v;
    if (k >= base) {
      d *= base;
      k = 2.0;
    } else {
      k += 1.0;
    }
  }
  return ticks;
}

namespace {

// ToPixel's linear case with its branches as selects: base + sign * d is start + d, start - d,
// end - d or end + d exactly (a product by +-1 and a negated subtrahend round alike).
struct LinearMap {
  double minimum;
  double resolution;
  double base;
  double sign;
  // Non-finite inputs and NaN results become 0, and the result is clamped to kPixelLimit before
  // truncation.
  int operator()(double value) const {
    value = std::isfinite(value) ? value : 0.0;
    double r = base + sign * ((value - minimum) / resolution);
    r = r == r ? r : 0.0;  // NaN as SaturateToPixel takes it
    r = std::min(std::max(r, static_cast<double>(-kPixelLimit)), static_cast<double>(kPixelLimit));
    return static_cast<int>(r);
  }
};

// Horizontal, non-inverted: base is start and sign +1. Vertical: start and -1. Inverted: base is
// end, with the sign flipped.
bool LinearOf(const Mapping& m, LinearMap& out) {
  if (m.logarithmic || m.resolution == 0.0) return false;
  const double s = m.horizontal ? 1.0 : -1.0;
  out = LinearMap{m.minimum, m.resolution, static_cast<double>(m.inverted ? m.end : m.start),
                  m.inverted ? -s : s};
  return true;
}

}  // namespace

// On a log scale, distance is counted in logs from the positive minimum, and non-positive values
// stay at the origin. With resolution 0, zeroAtCenter puts the minimum at the middle; any other
// value stays at the origin.
int Mapping::ToPixel(double value) const {
  // The linear case by the formula the batch forms use, so that both place a value alike.
  LinearMap map;
  if (LinearOf(*this, map)) return map(value);
  if (!std::isfinite(value)) value = 0.0;
  double d = 0.0;
  if (resolution != 0.0) {  // logarithmic: a linear mapping was placed above
    if (value > 0.0) d = (LogB(value, base) - LogB(positiveMinimum, base)) / resolution;
  } else if (zeroAtCenter && value == minimum) {
    d = std::abs(end - start) / 2;
  }
  const double s = horizontal ? 1.0 : -1.0;
  return SaturateToPixel(inverted ? end - s * d : start + s * d);
}

void Mapping::ToPixels(const double* values, int n, int* pixels) const {
  LinearMap map;
  if (!LinearOf(*this, map)) {
    for (int i = 0; i < n; ++i) pixels[i] = ToPixel(values[i]);
    return;
  }
  for (int i = 0; i < n; ++i) pixels[i] = map(values[i]);
}

void Mapping::SequenceToPixels(double start, double delta, unsigned int first, int n,
                               int* pixels) const {
  LinearMap map;
  if (!LinearOf(*this, map)) {
    for (int i = 0; i < n; ++i)
      pixels[i] =
          ToPixel(start + static_cast<double>(first + static_cast<unsigned int>(i)) * delta);
    return;
  }
  for (int i = 0; i < n; ++i)
    pixels[i] = map(start + static_cast<double>(first + static_cast<unsigned int>(i)) * delta);
}

// Inverts ToPixel: the pixel distance is taken from the end when inverted, but always from the
// start in polar mode.
double Mapping::ToValue(int pixel, bool polar) const {
  double d;
  if (!polar && inverted) {
    d = start < end ? end - pixel : pixel - end;
  } else {
    d = start < end ? pixel - start : start - pixel;
  }
  if (logarithmic) return std::pow(base, d * resolution + LogB(positiveMinimum, base));
  return d * resolution + minimum;
}

// For example, pixels 0..210 with offsets of 5 leave 200 pixels, so range 0..100 gets resolution
// 0.5 and becomes -2.5..102.5. A log range keeps its ends, and fewer than 1 pixel gives resolution
// 0.
void Range::ApplyOffsets(int a, int b, int offMin, int offMax, bool logarithmic, double base) {
  const int length = std::abs(b - a) - offMin - offMax;
  if (length < 1) {
    resolution = 0.0;
    return;
  }
  if (logarithmic) {
    resolution = (LogB(maximum, base) - LogB(positiveMinimum, base)) / length;
    return;
  }
  resolution = (maximum - minimum) / length;
  minimum -= offMin * resolution;
  maximum += offMax * resolution;
}

}  // namespace Quarn::Chart::AxisScale
