// The column thinning every line kind draws through, against a brute-force pass over every value:
// random traces, NaN runs, both directions of X, one point, one column, values beyond the axes,
// lists that slid; each thinned line must be, column for column, what the rule makes of all the
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quarn/chart/pixel.h"
#include "quarn/chart/value_list.h"
#include "series/column_thinning.h"

using namespace Quarn::Chart;

namespace {

constexpr int kPlotLeft = 40;
constexpr int kPlotRight = 440;  // 401 columns
constexpr int kPlotBottom = 290;
constexpr int kPlotTop = 10;

enum class XOrder { Rising, Falling, Random, OneColumn };

struct ThinCase {
  const char* name;
  unsigned int n;
  XOrder order;
  // The values' X span, against the axis' 0 .. 1000.
  double xFrom;
  double xTo;
  // NaN: every value of runs of this length, one run in every `nanEvery` values (0: none).
  unsigned int nanRun;
  unsigned int nanEvery;
  bool infinities;     // a few values +-infinity (placed as 0 by the mapping)
  double yAmplitude;   // against the vertical axis' -100 .. 100
  bool inverted;       // the vertical axis upside down
  unsigned int slide;  // values dropped from the front and as many appended, after a first draw
  unsigned int first;  // the values thinned: [first, n - 1 - tailCut]
  unsigned int tailCut;
};

AxisScale::Mapping Horizontal() {
  AxisScale::Mapping m;
  m.minimum = 0.0;
  m.resolution = 1000.0 / (kPlotRight - kPlotLeft);
  m.start = kPlotLeft;
  m.end = kPlotRight;
  m.horizontal = true;
  return m;
}

AxisScale::Mapping Vertical(bool inverted) {
  AxisScale::Mapping m;
  m.minimum = -100.0;
  m.resolution = 200.0 / (kPlotBottom - kPlotTop);
  m.start = kPlotBottom;
  m.end = kPlotTop;
  m.inverted = inverted;
  return m;
}

struct ThinTrace {
  std::vector<double> x;
  std::vector<double> y;
};

ThinTrace MakeThinTrace(const ThinCase& c, unsigned int seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, c.yAmplitude * 0.2);
  std::uniform_real_distribution<double> anywhere(c.xFrom, c.xTo);
  ThinTrace t;
  t.x.resize(c.n);
  t.y.resize(c.n);
  for (unsigned int i = 0; i < c.n; ++i) {
    const double f = c.n > 1 ? static_cast<double>(i) / (c.n - 1) : 0.0;
    switch (c.order) {
      case XOrder::Rising:
        t.x[i] = c.xFrom + f * (c.xTo - c.xFrom);
        break;
      case XOrder::Falling:
        t.x[i] = c.xTo - f * (c.xTo - c.xFrom);
        break;
      case XOrder::Random:
        t.x[i] = anywhere(rng);
        break;
      case XOrder::OneColumn:
        t.x[i] = 500.0 + 0.5 * f;  // a fifth of a column wide
        break;
    }
    t.y[i] = c.yAmplitude * std::sin(i * 0.0021) + noise(rng);
    if (rng() % 3001 == 0) t.y[i] = (rng() % 2 == 0 ? 1.0 : -1.0) * c.yAmplitude * 1.5;  // spikes
    if (c.infinities && rng() % 5003 == 0)
      t.y[i] = rng() % 2 == 0 ? std::numeric_limits<double>::infinity()
                              : -std::numeric_limits<double>::infinity();
  }
  if (c.nanEvery > 0) {
    for (unsigned int start = c.nanRun >= c.n ? 0 : c.nanEvery / 2; start < c.n;
         start += c.nanEvery) {
      for (unsigned int i = start; i < std::min(c.n, start + c.nanRun); ++i) t.y[i] = NAN;
    }
  }
  return t;
}

// The rule applied to every value: runs of consecutive values in one column, NaN skipped; a trace
// column keeps its first value and then its extremes in the order first met, an envelope its
// smallest and largest value's rows, entered at the one nearer the line.
struct ThinRun {
  int column;
  unsigned int from;
  unsigned int to;
};

std::vector<ThinRun> ThinRunsOf(const ThinTrace& t, unsigned int first, unsigned int last,
                                const AxisScale::Mapping& h) {
  std::vector<ThinRun> runs;
  for (unsigned int i = first; i <= last; ++i) {
    const int column = h.ToPixel(t.x[i]);
    if (runs.empty() || runs.back().column != column) {
      runs.push_back({column, i, i + 1});
    } else {
      runs.back().to = i + 1;
    }
  }
  return runs;
}

std::vector<CPoint> ThinnedByBruteForce(const ThinTrace& t, const std::vector<ThinRun>& runs,
                                        std::size_t k0, std::size_t k1, const AxisScale::Mapping& v,
                                        ColumnShape shape) {
  std::vector<CPoint> out;
  for (std::size_t k = k0; k < k1; ++k) {
    const ThinRun& r = runs[k];
    bool any = false;
    int y = 0, lo = 0, hi = 0;
    unsigned int loAt = 0, hiAt = 0;
    double vmin = 0.0, vmax = 0.0;
    for (unsigned int i = r.from; i < r.to; ++i) {
      if (std::isnan(t.y[i])) continue;
      const int row = v.ToPixel(t.y[i]);
      if (!any) {
        any = true;
        y = lo = hi = row;
        loAt = hiAt = i;
        vmin = vmax = t.y[i];
        continue;
      }
      if (row > hi) {
        hi = row;
        hiAt = i;
      } else if (row < lo) {
        lo = row;
        loAt = i;
      }
      vmin = std::min(vmin, t.y[i]);
      vmax = std::max(vmax, t.y[i]);
    }
    if (!any) continue;
    if (shape == ColumnShape::Envelope) {
      // Rows of the smallest and the largest value, where the values are finite.
      int y0 = v.inverted ? lo : hi;
      int y1 = v.inverted ? hi : lo;
      if (std::isfinite(vmin) && std::isfinite(vmax)) {
        EXPECT_EQ(y0, v.ToPixel(vmin));
        EXPECT_EQ(y1, v.ToPixel(vmax));
      }
      if (!out.empty() && std::abs(out.back().y - y1) < std::abs(out.back().y - y0))
        std::swap(y0, y1);
      out.emplace_back(r.column, y0);
      out.emplace_back(r.column, y1);
      continue;
    }
    out.emplace_back(r.column, y);
    const bool up = lo < y;
    const bool down = hi > y;
    if (up && down && hiAt < loAt) {
      out.emplace_back(r.column, hi);
      out.emplace_back(r.column, lo);
    } else {
      if (up) out.emplace_back(r.column, lo);
      if (down) out.emplace_back(r.column, hi);
    }
  }
  return out;
}

class ColumnThinningVsBruteForce : public testing::TestWithParam<ThinCase> {};

TEST_P(ColumnThinningVsBruteForce, EveryColumnIsWhatAllItsValuesMake) {
  const ThinCase& c = GetParam();
  ThinTrace t = MakeThinTrace(c, 7);
  ValueList xs;
  ValueList ys;
  xs.AssignValue(t.x);
  ys.AssignValue(t.y);
  const AxisScale::Mapping h = Horizontal();
  const AxisScale::Mapping v = Vertical(c.inverted);
  for (int draw = 0; draw < (c.slide > 0 ? 2 : 1); ++draw) {
    if (draw == 1) {
      // A live window: the oldest values leave, new ones come, the block extremes kept.
      ThinTrace more = MakeThinTrace(c, 11);
      xs.RemoveFirst(c.slide);
      ys.RemoveFirst(c.slide);
      t.x.erase(t.x.begin(), t.x.begin() + c.slide);
      t.y.erase(t.y.begin(), t.y.begin() + c.slide);
      const double step = (c.xTo - c.xFrom) / (c.n - 1);
      for (unsigned int i = 0; i < c.slide; ++i) {
        const double x = t.x.back() + step;  // the window's X moves on
        t.x.push_back(x);
        t.y.push_back(more.y[i]);
        xs.Add(x);
        ys.Add(more.y[i]);
      }
    }
    SCOPED_TRACE(draw == 0 ? "first draw" : "after the window slid");
    const unsigned int last = static_cast<unsigned int>(t.x.size()) - 1 - c.tailCut;
    const std::vector<ThinRun> runs = ThinRunsOf(t, c.first, last, h);
    for (ColumnShape shape : {ColumnShape::Trace, ColumnShape::Envelope}) {
      SCOPED_TRACE(shape == ColumnShape::Trace ? "trace" : "envelope");
      ColumnThinningInput in;
      in.xs = &xs;
      in.ys = &ys;
      in.first = c.first;
      in.last = last;
      in.horizontal = &h;
      in.vertical = &v;
      in.left = kPlotLeft;
      in.right = kPlotRight;
      in.shape = shape;
      std::vector<CPoint> thinned;
      ThinColumns(in, thinned);

      std::size_t k0 = 0;
      std::size_t k1 = runs.size();
      if ((c.order == XOrder::Rising || c.order == XOrder::Falling) && !runs.empty()) {
        // An ordered line is read only where it can reach the plot (its columns and two pixels
        // either side), and one run beyond on each side, since the segment into it crosses the
        // edge. q grows along the line.
        const int s = runs.back().column >= runs.front().column ? 1 : -1;
        const int qlo = std::min(s * kPlotLeft, s * kPlotRight) - 2;
        const int qhi = std::max(s * kPlotLeft, s * kPlotRight) + 2;
        k0 = 0;
        while (k0 < runs.size() && s * runs[k0].column < qlo) ++k0;
        if (k0 > 0) --k0;
        k1 = k0;
        while (k1 < runs.size() && s * runs[k1].column <= qhi) ++k1;
        k1 = std::min(runs.size(), k1 + 1);
      }
      const std::vector<CPoint> expected = ThinnedByBruteForce(t, runs, k0, k1, v, shape);
      ASSERT_EQ(thinned.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(thinned[i].x, expected[i].x) << "point " << i;
        ASSERT_EQ(thinned[i].y, expected[i].y) << "point " << i << ", column " << expected[i].x;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnThinningVsBruteForce,
    testing::Values(
        // name, n, order, xFrom, xTo, nanRun, nanEvery, infinities, amplitude, inverted, slide,
        // first, tailCut
        ThinCase{"DenseRising", 200000, XOrder::Rising, 0, 1000, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"ShortRuns", 3000, XOrder::Rising, 0, 1000, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"DenseFalling", 200000, XOrder::Falling, 0, 1000, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"ZoomedIn", 200000, XOrder::Rising, -4000, 5000, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"ZoomedFalling", 200000, XOrder::Falling, -4000, 5000, 0, 0, false, 60, false, 0,
                 0, 0},
        ThinCase{"PartOfTheValues", 200000, XOrder::Rising, 0, 1000, 0, 0, false, 60, false, 0,
                 1234, 777},
        ThinCase{"NaNRuns", 200000, XOrder::Rising, 0, 1000, 1500, 9000, false, 60, false, 0, 0, 0},
        ThinCase{"ShortNaNRuns", 200000, XOrder::Rising, 0, 1000, 3, 101, false, 60, false, 0, 0,
                 0},
        ThinCase{"AllNaN", 5000, XOrder::Rising, 0, 1000, 5000, 10000, false, 60, false, 0, 0, 0},
        ThinCase{"Infinities", 200000, XOrder::Rising, 0, 1000, 0, 0, true, 60, false, 0, 0, 0},
        ThinCase{"BeyondTheVerticalRange", 200000, XOrder::Rising, 0, 1000, 0, 0, false, 5000,
                 false, 0, 0, 0},
        ThinCase{"InvertedVertical", 200000, XOrder::Rising, 0, 1000, 40, 7000, false, 60, true, 0,
                 0, 0},
        ThinCase{"OnePoint", 1, XOrder::Rising, 300, 300, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"OneColumn", 5000, XOrder::OneColumn, 0, 0, 0, 0, false, 60, false, 0, 0, 0},
        ThinCase{"AllLeftOfThePlot", 20000, XOrder::Rising, -900, -100, 0, 0, false, 60, false, 0,
                 0, 0},
        ThinCase{"RandomX", 30000, XOrder::Random, -200, 1200, 20, 3000, false, 60, false, 0, 0, 0},
        ThinCase{"SlidingWindow", 200000, XOrder::Rising, 0, 1000, 100, 20000, false, 60, false,
                 9000, 0, 0}),
    [](const testing::TestParamInfo<ThinCase>& info) { return std::string(info.param.name); });

// The list's search for where an extreme lies, through its block extremes, against a scan.
TEST(ValueListFindFirstIn, MatchesAScanOverEverySpan) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  ValueList list;
  std::vector<double> plain;
  for (int i = 0; i < 5000; ++i) {
    const double v = i % 997 < 70 ? NAN : value(rng);
    list.Add(v);
    plain.push_back(v);
  }
  EXPECT_EQ(list.FindFirstIn(0, 4999, 2.0, 3.0), 5000u);  // builds the blocks, kept from here on
  list.RemoveFirst(4500 - 100);  // blocks counted from the stored array's start, not the list's
  list.RemoveFirst(50);
  plain.erase(plain.begin(), plain.begin() + 4450);
  for (int i = 0; i < 3000; ++i) {
    const double v = value(rng);
    list.Add(v);
    plain.push_back(v);
  }
  ASSERT_EQ(list.GetSize(), plain.size());
  std::uniform_int_distribution<unsigned int> index(0, static_cast<unsigned int>(plain.size()) - 1);
  for (int trial = 0; trial < 400; ++trial) {
    unsigned int a = index(rng);
    unsigned int b = index(rng);
    if (a > b) std::swap(a, b);
    const double low = value(rng);
    const double high = low + (trial % 4 == 0 ? 1e-3 : 0.05);
    unsigned int expected = a;
    while (expected <= b && !(plain[expected] >= low && plain[expected] <= high)) ++expected;
    ASSERT_EQ(list.FindFirstIn(a, b, low, high), expected) << a << ".." << b;
    // And either of two narrow intervals, as when the first of two extremes is looked for.
    const double low2 = value(rng);
    const double high2 = low2 + 1e-3;
    const auto inEither = [&](double v) {
      return (v >= low && v <= high) || (v >= low2 && v <= high2);
    };
    expected = a;
    while (expected <= b && !inEither(plain[expected])) ++expected;
    ASSERT_EQ(list.FindFirstIn(a, b, low, high, low2, high2), expected) << a << ".." << b;
  }
}

}  // namespace
