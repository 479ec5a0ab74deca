#pragma once
// Axis arithmetic as pure functions: degenerate ranges, tick steps and first ticks, offsets
// turned into value margins, value <-> pixel mapping and the capped tick sequences.
#include <grapher_export.h>

#include <vector>

namespace Quarn::Chart::AxisScale {

// Absolute tolerance of the "nearly equal" tests on axis values (2^-52).
inline constexpr double kTolerance = 2.220446049250313e-16;

// |a - b| < tolerance.
GRAPHER_EXPORT bool NearlyEqual(double a, double b);
// a - b <= -tolerance.
GRAPHER_EXPORT bool DefinitelyBelow(double a, double b);
// ln x / ln base for x > 0, else 0.
GRAPHER_EXPORT double LogB(double x, double base);

// The widening of a range whose ends nearly meet: 10^e x 0.1, 0.2 or 0.5 by the mantissa of
// |value| (value != 0), else `span` unchanged.
GRAPHER_EXPORT double DegenerateSpan(double value, double span);
// Widens min..max (nearly equal) by a tenth of span: upwards only for a horizontal axis, both ways
// otherwise. Nothing when the ends are apart.
GRAPHER_EXPORT void WidenRange(double& min, double& max, double span, bool horizontal);

// The tick count for an axis of `pixels` with `labelSpace` pixels per label: at least 5 in polar
// mode, else within 3..10.
GRAPHER_EXPORT int TickCount(int pixels, int labelSpace, bool polar);
// The first of g, 1.5g, 2g, 3g, 5g, 8g (g = 10^floor(log10(raw x 1.4))) that is >= raw, else 10g;
// never below 1e-9.
GRAPHER_EXPORT double NiceStep(double raw);
// Depth axes choose from g..8g, 10g as well, with the count held within 2..10.
GRAPHER_EXPORT double DepthStep(double range, int pixels, int labelHeight);
// First tick of a linear axis: a multiple of the step (passing zero) or of the step's power of ten,
// at or just above minimum - resolution.
GRAPHER_EXPORT double FirstLinearTick(double minimum, double resolution, double step,
                                      bool passingZero);
// First tick of a logarithmic axis: the power of the base at or below the minimum (the positive
// minimum when the minimum is not above 0).
GRAPHER_EXPORT double FirstLogTick(double minimum, double positiveMinimum, double base);

// The most ticks an axis of `pixels` draws: about one per pixel, and a few on very short axes.
GRAPHER_EXPORT int TickCap(int pixels);
// Linear tick values from first while v <= last, each step added (a value within a thousandth of
// a step of 0 becomes 0). Stops when a value stops growing and after `cap` values, so a tiny step
// or a step lost in the value's precision can never hang the caller.
GRAPHER_EXPORT std::vector<double> LinearTicks(double first, double step, double last, int cap);

// first, first x factor, ... while v <= last; the same stops as LinearTicks. Nothing unless
// factor > 1 and first > 0.
GRAPHER_EXPORT std::vector<double> GeometricTicks(double first, double factor, double last,
                                                  int cap);

struct LogTick {
  double value = 0.0;
  double decade = 0.0;  // the power of the base this value is a multiple of
  bool major = false;   // a power of the base
};
// 1, 2, ..., B, 2B, ..., B^2, 2B^2, ... times first while the value is finite and <= maximum;
// stops when the values stop growing and after `cap` values (a base just above 1 would take
// millions of steps to reach a decade).
GRAPHER_EXPORT std::vector<LogTick> LogTicks(double first, double base, double maximum, int cap);

// The state the value <-> pixel mapping needs.
struct GRAPHER_EXPORT Mapping {
  double minimum = 0.0;
  double positiveMinimum = 0.0;
  double resolution = 0.0;  // value (or logarithm) units per pixel
  double base = 10.0;
  int start = 0;  // pixel of the start (left end of a horizontal, bottom end of a vertical axis)
  int end = 0;
  bool logarithmic = false;
  bool inverted = false;
  bool horizontal = false;
  bool zeroAtCenter = false;

  // NaN and infinities count as 0; the result is truncated toward zero and saturated.
  int ToPixel(double value) const;
  // pixels[i] = ToPixel(values[i]) for i < n, the same results; a linear mapping is one pass the
  // compiler turns into vector code, for lines of thousands of points drawn every frame.
  void ToPixels(const double* values, int n, int* pixels) const;
  // pixels[i] = ToPixel(start + i * delta): the values of an evenly spaced list, as it computes
  // them, without storing them first.
  void SequenceToPixels(double start, double delta, unsigned int first, int n, int* pixels) const;
  // Polar axes always measure from the start pixel; rectangular inverted ones from the end.
  double ToValue(int pixel, bool polar) const;
};

// The resolution of min..max over the pixels a..b less the offsets; a linear range grows by the
// offsets turned into values. When fewer than 1 pixel is left the resolution is 0 and the range
// stays.
struct GRAPHER_EXPORT Range {
  double minimum = 0.0;
  double maximum = 0.0;
  double positiveMinimum = 0.0;
  double resolution = 0.0;
  void ApplyOffsets(int a, int b, int offMin, int offMax, bool logarithmic, double base);
};

}  // namespace Quarn::Chart::AxisScale
