// Axis arithmetic as tables: degenerate ranges, steps, first ticks, offsets, value <-> pixel
// mapping and the tick sequences, with the sequences that used to hang.
#include <quarn/chart/axis_scale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Quarn::Chart::AxisScale;

// A linear mapping from the start pixel to the end pixel.
Mapping Linear(int start, int end, double minimum, double resolution, bool horizontal) {
  Mapping m;
  m.start = start;
  m.end = end;
  m.minimum = minimum;
  m.resolution = resolution;
  m.horizontal = horizontal;
  return m;
}

TEST(AxisScale, NiceSteps) {
  struct Case {
    double raw;
    double step;
  };
  const Case cases[] = {
      {0.37, 0.5}, {2.2, 3.0}, {7.5, 10.0},   {1.0, 1.0},           {1.2, 1.5},
      {4.0, 5.0},  {6.0, 8.0}, {1e-12, 1e-9}, {std::nan(""), 1e-9},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.raw), c.step) << c.raw;
}

TEST(AxisScale, TickCounts) {
  struct Case {
    int pixels, space;
    bool polar;
    int count;
  };
  const Case cases[] = {
      {100, 20, false, 5}, {1000, 20, false, 10}, {10, 20, false, 3},  {10, 20, true, 5},
      {400, 20, true, 20}, {-100, 20, false, 5},  {100, 0, false, 10},  // no font yet: no division
                                                                        // by zero
  };
  for (const auto& c : cases) EXPECT_EQ(TickCount(c.pixels, c.space, c.polar), c.count) << c.pixels;
}

TEST(AxisScale, DegenerateRangesWiden) {
  struct Case {
    double value, span;
    bool horizontal;
    double min, max;
  };
  // Series all 5, empty axes (span 10) and all-zero data (span 0.001).
  const Case cases[] = {
      {5.0, 0.001, false, 4.95, 5.05},      {5.0, 0.001, true, 5.0, 5.05},
      {0.0, 10.0, false, -1.0, 1.0},        {0.0, 10.0, true, 0.0, 1.0},
      {0.0, 0.001, false, -0.0001, 0.0001}, {-300.0, 0.001, false, -302.0, -298.0},
      {0.03, 0.001, false, 0.0298, 0.0302}, {0.05, 0.001, false, 0.0495, 0.0505},
  };
  for (const auto& c : cases) {
    double min = c.value;
    double max = c.value;
    WidenRange(min, max, DegenerateSpan(c.value, c.span), c.horizontal);
    EXPECT_NEAR(min, c.min, 1e-12) << c.value;
    EXPECT_NEAR(max, c.max, 1e-12) << c.value;
  }
  double min = 1.0;
  double max = 2.0;
  WidenRange(min, max, 1.0, false);
  EXPECT_EQ(min, 1.0);
  EXPECT_EQ(max, 2.0);
}

TEST(AxisScale, FirstTicks) {
  struct Case {
    double minimum, resolution, step;
    bool passingZero;
    double first;
  };
  const Case cases[] = {
      {0.0, 0.0, 2.0, true, 0.0},   {0.1, 0.01, 0.25, true, 0.25}, {0.23, 0.0, 0.2, true, 0.4},
      {0.23, 0.0, 0.2, false, 0.3}, {-0.31, 0.0, 0.1, true, -0.3}, {-10.1, 0.1, 5.0, true, -10.0},
      {3.0, 0.0, 0.0, true, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FirstLinearTick(c.minimum, c.resolution, c.step, c.passingZero), c.first, 1e-12)
        << c.minimum;
  }
  EXPECT_DOUBLE_EQ(FirstLogTick(3.0, 3.0, 10.0), 1.0);
  EXPECT_DOUBLE_EQ(FirstLogTick(0.0, 0.5, 10.0), 0.1);
  EXPECT_DOUBLE_EQ(FirstLogTick(0.0, 0.0, 10.0), 1.0);
  EXPECT_DOUBLE_EQ(FirstLogTick(1000.0, 1000.0, 10.0),
                   1000.0);  // exact powers are not lost to rounding
  EXPECT_DOUBLE_EQ(FirstLogTick(9.0, 9.0, 2.0), 8.0);
}

TEST(AxisScale, OffsetsBecomeValueMargins) {
  // 101 pixels, 1 pixel kept at each end, values 0..10.
  Range r{0.0, 10.0, 0.0, 0.0};
  r.ApplyOffsets(100, -1, 1, 1, false, 10.0);
  EXPECT_DOUBLE_EQ(r.resolution, 10.0 / 99.0);
  EXPECT_DOUBLE_EQ(r.minimum, -10.0 / 99.0);
  EXPECT_DOUBLE_EQ(r.maximum, 10.0 + 10.0 / 99.0);
  // Offsets that eat the axis: resolution 0, range unchanged.
  Range gone{2.0, 3.0, 0.0, 0.5};
  gone.ApplyOffsets(0, 10, 5, 5, false, 10.0);
  EXPECT_EQ(gone.resolution, 0.0);
  EXPECT_EQ(gone.minimum, 2.0);
  EXPECT_EQ(gone.maximum, 3.0);
  // Logarithmic: decades per pixel, range unchanged.
  Range log{1.0, 1000.0, 1.0, 0.0};
  log.ApplyOffsets(0, 300, 0, 0, true, 10.0);
  EXPECT_DOUBLE_EQ(log.resolution, 0.01);
  EXPECT_EQ(log.maximum, 1000.0);
}

TEST(AxisScale, ValuesToPixelsAndBack) {
  const Mapping h = Linear(0, 100, 0.0, 0.1, true);
  Mapping hi = h;
  hi.inverted = true;
  const Mapping v = Linear(100, 0, 0.0, 0.1, false);
  Mapping log;
  log.start = 0;
  log.end = 300;
  log.horizontal = true;
  log.logarithmic = true;
  log.positiveMinimum = 1.0;
  log.resolution = 0.01;
  Mapping centre;
  centre.start = 0;
  centre.end = 101;
  centre.minimum = -5.0;
  centre.zeroAtCenter = true;
  centre.horizontal = true;
  struct Case {
    const char* name;
    const Mapping* m;
    double value;
    int pixel;
  };
  const Case cases[] = {
      {"horizontal", &h, 5.0, 50},          {"truncated", &h, 0.59, 5},
      {"inverted", &hi, 2.0, 80},           {"vertical", &v, 2.0, 80},
      {"below the minimum", &v, -1.0, 110}, {"NaN as 0", &h, std::nan(""), 0},
      {"infinity as 0", &v, HUGE_VAL, 100}, {"log decade", &log, 10.0, 100},
      {"log non-positive", &log, -3.0, 0},  {"centre at resolution 0", &centre, -5.0, 50},
      {"saturated", &h, 1e300, 1 << 28},
  };
  for (const auto& c : cases) EXPECT_EQ(c.m->ToPixel(c.value), c.pixel) << c.name;
  EXPECT_DOUBLE_EQ(h.ToValue(50, false), 5.0);
  EXPECT_DOUBLE_EQ(hi.ToValue(80, false), 2.0);
  EXPECT_DOUBLE_EQ(hi.ToValue(20, true), 2.0);  // polar axes measure from the start
  EXPECT_DOUBLE_EQ(v.ToValue(80, false), 2.0);
  EXPECT_NEAR(log.ToValue(200, false), 100.0, 1e-9);
}

// The batch forms a line's points are mapped with give what ToPixel gives, value for value, on
// every kind of mapping: a pixel off by one would move a trace against its cursor.
TEST(AxisScale, BatchMappingMatchesValueByValue) {
  const Mapping h = Linear(3, 1003, -0.37, 0.0071, true);
  Mapping hi = h;
  hi.inverted = true;
  const Mapping v = Linear(380, 12, -3.0, 6.0 / 368, false);
  Mapping vi = v;
  vi.inverted = true;
  Mapping log;
  log.start = 0;
  log.end = 300;
  log.horizontal = true;
  log.logarithmic = true;
  log.positiveMinimum = 0.5;
  log.resolution = 0.013;
  Mapping flat = h;
  flat.resolution = 0.0;
  flat.zeroAtCenter = true;
  Mapping tiny = v;
  tiny.resolution = 1e-300;
  const Mapping* mappings[] = {&h, &hi, &v, &vi, &log, &flat, &tiny};
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,          -0.0,   1.0,    -0.37,        2.5,
                                -3.0,         1e300,  -1e300, inf,          -inf,
                                std::nan(""), 1e-320, 7.0999, -2.999999999, 4.2e8};
  for (int i = 0; i < 200; ++i) values.push_back(-3.0 + 0.0307 * i);
  for (std::size_t k = 0; k < std::size(mappings); ++k) {
    const Mapping* m = mappings[k];
    std::vector<int> batch(values.size());
    m->ToPixels(values.data(), static_cast<int>(values.size()), batch.data());
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(batch[i], m->ToPixel(values[i])) << "value " << values[i] << ", mapping " << k;
    // An evenly spaced list: start + index x delta, from an index well into the list.
    const double start = -0.25;
    const double delta = 7.5e-5;
    const unsigned int first = 4093;
    const int n = 3000;
    std::vector<int> seq(n);
    m->SequenceToPixels(start, delta, first, n, seq.data());
    for (int i = 0; i < n; ++i) {
      const double x = start + static_cast<double>(first + static_cast<unsigned int>(i)) * delta;
      ASSERT_EQ(seq[static_cast<std::size_t>(i)], m->ToPixel(x))
          << "index " << i << ", mapping " << k;
    }
  }
}

TEST(AxisScale, LinearTickSequences) {
  // Ten steps of 0.1 from -0.3 reach about 2.8e-17 instead of 0: that tick is exactly 0.
  const auto ticks = LinearTicks(-0.3, 0.1, 0.35, 100);
  ASSERT_EQ(ticks.size(), 7u);
  EXPECT_EQ(ticks[3], 0.0);
  const auto even = LinearTicks(0.0, 2.0, 10.02, 100);
  EXPECT_EQ(even, (std::vector<double>{0, 2, 4, 6, 8, 10}));
}

TEST(AxisScale, TickSequencesEndEvenWhereTheValuesCannotGrow) {
  // Each of these used to keep the caller busy for minutes or for ever.
  EXPECT_EQ(LinearTicks(0.0, 1e-300, 1.0, 50).size(), 50u);  // a tiny step: capped
  EXPECT_EQ(LinearTicks(1e20, 1.0, 2e20, 1000).size(), 1u);  // v + step == v
  EXPECT_TRUE(LinearTicks(0.0, -1.0, 10.0, 1000).empty());   // a step backwards
  EXPECT_TRUE(LinearTicks(std::nan(""), 1.0, 10.0, 1000).empty());
  EXPECT_LE(LogTicks(1.0, 1.0000001, 1000.0, 500).size(), 500u);  // a base just above 1
  EXPECT_TRUE(LogTicks(1.0, 1.0, 1000.0, 500).empty());           // no base at all
  EXPECT_TRUE(LogTicks(1.0, 0.5, 1000.0, 500).empty());
  EXPECT_EQ(GeometricTicks(1.0, std::nextafter(1.0, 2.0), 2.0, 500).size(),
            500u);                                                   // the least growth
  EXPECT_TRUE(GeometricTicks(1.0, 1.0 + 1e-17, 2.0, 500).empty());   // a factor lost to rounding
  EXPECT_EQ(GeometricTicks(1.0, 10.0, HUGE_VAL, 500).size(), 309u);  // stops at the largest finite
  EXPECT_EQ(TickCap(0), 12);
  EXPECT_EQ(TickCap(-400), 402);
}

TEST(AxisScale, LogTickSequence) {
  const auto ticks = LogTicks(1.0, 10.0, 1000.0, 1000);
  ASSERT_EQ(ticks.size(), 28u);  // 1..10, 20..100, 200..1000
  std::vector<double> majors;
  for (const auto& t : ticks) {
    if (t.major) majors.push_back(t.value);
  }
  EXPECT_EQ(majors, (std::vector<double>{1, 10, 100, 1000}));
  EXPECT_EQ(ticks[9].value, 10.0);
  EXPECT_EQ(ticks[10].value, 20.0);
  EXPECT_EQ(ticks[10].decade, 10.0);
  EXPECT_EQ(ticks.back().value, 1000.0);
}

TEST(AxisScale, ToleranceTests) {
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 1e-17));
  EXPECT_FALSE(NearlyEqual(0.0, 1e-15));
  EXPECT_TRUE(DefinitelyBelow(0.0, 1e-15));
  EXPECT_FALSE(DefinitelyBelow(1.0, 1.0));
  EXPECT_EQ(LogB(-1.0, 10.0), 0.0);
  EXPECT_DOUBLE_EQ(LogB(8.0, 2.0), 3.0);
}

}  // namespace
