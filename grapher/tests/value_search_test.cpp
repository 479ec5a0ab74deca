// Value search, interpolation, peak tests and lists, and range extremes: tables of cases, and
// random lists checked against brute-force answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/series_list.h"
#include "quarn/chart/value_search.h"

using namespace Quarn::Chart;

namespace {

using grapher_test::kNaN;
// An infinite target or delta, which the rows expect to be rejected.
constexpr double kInf = std::numeric_limits<double>::infinity();

using grapher_test::Stored;

// Sequence mode is set before start, delta and count, giving members start + i * delta for i below
// n.
ValueList Sequence(double start, double delta, unsigned int n) {
  ValueList list;
  list.SetSequence(true);
  list.FillSequence(start, delta);
  list.SetSize(n);
  return list;
}

// One search: the list, the target, the index range, the direction, and the expected result code
// and index.
struct FindCase {
  const char* name;
  ValueList list;
  double x;
  int start;
  int end;
  bool forward;
  int result;
  int index;  // expected index; 99 means "left as it was"
};

class FindTable : public testing::TestWithParam<FindCase> {};

// The index starts at 99, so rows that expect 99 show that Find left it unwritten.
TEST_P(FindTable, ResultAndIndex) {
  const FindCase& c = GetParam();
  int index = 99;
  EXPECT_EQ(Find(c.list, c.x, index, c.start, c.end, c.forward), c.result);
  EXPECT_EQ(index, c.index);
  // The pointer form and the reverse name behave alike.
  int viaPointer = 99;
  EXPECT_EQ(Find(&c.list, c.x, viaPointer, c.start, c.end, c.forward), c.result);
  EXPECT_EQ(viaPointer, c.index);
  // ReverseFind is checked only on backward rows, where it must match Find with forward false.
  if (!c.forward) {
    int viaReverse = 99;
    EXPECT_EQ(ReverseFind(c.list, c.x, viaReverse, c.start, c.end), c.result);
    EXPECT_EQ(viaReverse, c.index);
  }
}

// Empty lists, NaN or infinite targets, and starts past the end or past the last member are
// rejected. A negative start reads as 0 and an end past the size as the last member. A midway
// target goes to the higher index forward and the lower index backward. 2.0 + 1e-17 is exact, but
// 2.0 + 1e-15 is only nearest. A sequence with zero, NaN or infinite delta is rejected. On the
// falling 10 to 0, 11 is Above at index 0 and 6.7 is nearest to 7 at index 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTable,
    testing::Values(
        FindCase{"Empty", Stored({}), 1.0, 0, -1, true, FindInvalid, 99},
        FindCase{"NaN", Stored({1, 2, 3}), kNaN, 0, -1, true, FindInvalid, 99},
        FindCase{"Infinite", Stored({1, 2, 3}), kInf, 0, -1, true, FindInvalid, 99},
        FindCase{"StartAboveEnd", Stored({1, 2, 3}), 2.0, 2, 1, true, FindInvalid, 99},
        FindCase{"StartPastLast", Stored({1, 2, 3}), 2.0, 3, -1, true, FindInvalid, 99},
        FindCase{"NegativeStartFromZero", Stored({1, 2, 3}), 1.0, -5, -1, true, FindExact, 0},
        FindCase{"EndPastSizeIsLast", Stored({1, 2, 3}), 3.0, 0, 7, true, FindExact, 2},
        FindCase{"TieForwardGoesHigher", Stored({1, 2, 3}), 2.5, 0, -1, true, FindNearest, 2},
        FindCase{"TieBackwardGoesLower", Stored({1, 2, 3}), 2.5, 0, -1, false, FindNearest, 1},
        FindCase{"WithinTolerance", Stored({1, 2, 3}), 2.0 + 1e-17, 0, -1, true, FindExact, 1},
        FindCase{"BeyondTolerance", Stored({1, 2, 3}), 2.0 + 1e-15, 0, -1, true, FindNearest, 1},
        FindCase{"BackwardExactTakesHighest", Stored({4, 1, 4}), 4.0, 0, -1, false, FindExact, 2},
        FindCase{"UnsortedFirstCrossing", Stored({3, 1, 3}), 2.0, 0, -1, true, FindNearest, 1},
        FindCase{"UnsortedFirstCrossingBackward", Stored({3, 1, 3}), 2.0, 0, -1, false, FindNearest,
                 1},
        FindCase{"Below", Stored({5, 6, 7}), 4.0, 0, -1, true, FindBelow, 0},
        FindCase{"Above", Stored({5, 6, 7}), 8.0, 0, -1, true, FindAbove, 2},
        FindCase{"NoCrossingInRange", Stored({5, 6, 7}), 5.5, 1, -1, true, FindAbove, 2},
        FindCase{"NaNIsNoCrossing", Stored({1, kNaN, 3}), 2.0, 0, -1, true, FindAbove, 2},
        FindCase{"SeqHalfWayRoundsUp", Sequence(0, 0.5, 11), 1.25, 0, -1, true, FindNearest, 3},
        FindCase{"SeqExact", Sequence(0, 0.5, 11), 1.5, 0, -1, true, FindExact, 3},
        FindCase{"SeqBelow", Sequence(0, 0.5, 11), -1.0, 0, -1, true, FindBelow, 0},
        FindCase{"SeqAbove", Sequence(0, 0.5, 11), 9.0, 0, -1, true, FindAbove, 10},
        FindCase{"SeqRangeBelow", Sequence(0, 0.5, 11), 1.0, 4, 8, true, FindBelow, 4},
        FindCase{"SeqZeroDelta", Sequence(0, 0.0, 11), 0.0, 0, -1, true, FindInvalid, 99},
        FindCase{"SeqNaNDelta", Sequence(0, kNaN, 11), 0.0, 0, -1, true, FindInvalid, 99},
        FindCase{"SeqInfiniteDelta", Sequence(0, kInf, 11), 0.0, 0, -1, true, FindInvalid, 99},
        FindCase{"FallingAbove", Sequence(10, -1, 11), 11.0, 0, -1, true, FindAbove, 0},
        FindCase{"FallingBelow", Sequence(10, -1, 11), -1.0, 0, -1, true, FindBelow, 10},
        FindCase{"FallingNearest", Sequence(10, -1, 11), 6.7, 0, -1, true, FindNearest, 3}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// A sequence, the same values stored, and the nearest value by brute force agree for any x.
TEST(FindOracle, SequenceStoredAndBruteForceAgree) {
  // The sequence runs from -3 to 22 in steps of 0.25. Every tenth trial takes one of its members
  // so exact hits occur; the rest draw from [-5, 30] and fall below, inside or above it.
  std::mt19937 rng(27);
  std::uniform_real_distribution<double> xs(-5.0, 30.0);
  const ValueList seq = Sequence(-3.0, 0.25, 101);
  std::vector<double> values(101);
  for (unsigned int i = 0; i < 101; ++i) values[i] = seq.GetAt(i);
  const ValueList stored = Stored(values);
  for (int trial = 0; trial < 2000; ++trial) {
    const double x = trial % 10 == 0 ? values[static_cast<std::size_t>(trial % 101)] : xs(rng);
    int a = -1;
    int b = -1;
    const int ra = Find(seq, x, a, 0, -1);
    const int rb = Find(stored, x, b, 0, -1);
    int expectResult = FindNearest;
    int expect = 0;
    // Below the first member the expected index stays 0; above the last it is 100.
    if (x < values.front()) {
      expectResult = FindBelow;
    } else if (x > values.back()) {
      expectResult = FindAbove;
      expect = 100;
    } else {
      for (int i = 1; i < 101; ++i) {  // ties go to the higher index
        if (std::fabs(values[static_cast<std::size_t>(i)] - x) <=
            std::fabs(values[static_cast<std::size_t>(expect)] - x))
          expect = i;
      }
      // A hit is exact only when the nearest member equals x with no tolerance.
      if (values[static_cast<std::size_t>(expect)] == x) expectResult = FindExact;
    }
    ASSERT_EQ(ra, expectResult) << x;
    ASSERT_EQ(rb, expectResult) << x;
    ASSERT_EQ(a, expect) << x;
    ASSERT_EQ(b, expect) << x;
  }
}

// Each test gets a CustomSeries built on grapher_test::DetachedChart(). Fill replaces X, then Y.
class SeriesSearch : public testing::Test {
 protected:
  SeriesSearch() : series(grapher_test::DetachedChart()) {}
  void Fill(std::vector<double> x, std::vector<double> y) {
    series.AssignXValues(x);
    series.AssignYValues(y);
  }
  CustomSeries series;
};

// FindX and FindY search X and Y. 6.0 lies midway between the Y values 5 and 7, and the backward
// search takes the lower index 0.
TEST_F(SeriesSearch, SeriesFormsSearchTheirLists) {
  Fill({0, 1, 2}, {5, 7, 9});
  int index = -1;
  EXPECT_EQ(series.FindX(1.0, index, 0, -1), FindExact);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(series.FindY(9.0, index, 0, -1), FindExact);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(series.ReverseFindY(6.0, index, 0, -1), FindNearest);
  EXPECT_EQ(index, 0);  // a tie backwards goes to the lower index
  EXPECT_EQ(series.ReverseFindX(0.5, index, 0, -1), FindNearest);
  EXPECT_EQ(index, 0);
}

// ProbeSeries records calls in counts; here only its extra X list matters.
TEST_F(SeriesSearch, SeriesSearchesItsCurrentXValues) {
  probes::Counts counts;
  probes::ProbeSeries s(grapher_test::DetachedChart(), counts);
  s.AssignXValues({0, 1, 2});
  s.AssignYValues({0, 10, 40});
  s.GetExtraXs().AssignValue({0, 100, 200});
  int index = -1;
  // FindX reads the primary X values 0, 1, 2 until extra X is switched on, so 100 lies above them.
  EXPECT_EQ(s.FindX(100.0, index, 0, -1), FindAbove);  // extra X not in use yet
  EXPECT_EQ(s.FindExtraX(100.0, index, 0, -1), FindExact);
  EXPECT_EQ(index, 1);
  // After the switch the two lists trade roles: FindX searches 0, 100, 200 and FindExtraX searches
  // the former X list.
  s.SetUseExtraX(true);
  EXPECT_EQ(s.FindX(100.0, index, 0, -1), FindExact);
  EXPECT_EQ(s.FindExtraX(2.0, index, 0, -1), FindExact);  // the X list is now the extra one
  EXPECT_EQ(index, 2);
  double y = 0;
  // 150 lies midway between extra X values 100 and 200, whose Y values are 10 and 40, giving 25.
  ASSERT_TRUE(InterpolationY(s, 150.0, y));  // searched and read on the same list
  EXPECT_DOUBLE_EQ(y, 25.0);
}

// A target X, whether interpolation should succeed, and the Y then expected. Failing rows expect y
// to keep its starting -7.
struct InterpolationCase {
  double x;
  bool found;
  double y;
};

TEST_F(SeriesSearch, InterpolationLiesOnTheDrawnSegments) {
  Fill({0, 1, 2}, {0, 10, 40});
  // Targets outside 0 to 2, or NaN, fail. 1.75 lies three quarters of the way from X 1 to X 2, so
  // y = 10 + 0.75 * 30 = 32.5.
  const InterpolationCase cases[] = {
      {-0.5, false, -7.0}, {2.5, false, -7.0}, {kNaN, false, -7.0}, {1.0, true, 10.0},
      {0.25, true, 2.5},   {1.75, true, 32.5}, {1.25, true, 17.5},  {0.5, true, 5.0},
  };
  for (const auto& c : cases) {
    double y = -7.0;
    EXPECT_EQ(InterpolationY(series, c.x, y), c.found) << c.x;
    EXPECT_DOUBLE_EQ(y, c.y) << c.x;
  }
  // A falling X list and an evenly spaced one.
  Fill({2, 1, 0}, {40, 10, 0});
  double y = 0;
  ASSERT_TRUE(InterpolationY(series, 1.25, y));
  EXPECT_DOUBLE_EQ(y, 17.5);
  // X becomes the sequence 0, 1, 2. Its count is set after Fill, which also assigns the empty X
  // vector.
  series.GetXValues().SetSequence(true);
  series.GetXValues().FillSequence(0.0, 1.0);
  Fill({}, {0, 10, 40});
  series.GetXValues().SetSize(3);
  ASSERT_TRUE(InterpolationY(series, 1.25, y));
  EXPECT_DOUBLE_EQ(y, 17.5);
}

TEST_F(SeriesSearch, InterpolationOracleOnRandomSortedLists) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> step(0.01, 3.0);
  std::uniform_real_distribution<double> value(-100.0, 100.0);
  // Each trial has 20 X values rising in random steps of 0.01 to 3, random Y values, and a target
  // q drawn within the X span.
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<double> x(20);
    std::vector<double> y(20);
    double at = value(rng);
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = at;
      at += step(rng);
      y[i] = value(rng);
    }
    Fill(x, y);
    std::uniform_real_distribution<double> inside(x.front(), x.back());
    const double q = inside(rng);
    // j ends at the first X not below q. Starting at 1 keeps j - 1 valid, and q never passes the
    // last X, so the loop stops inside the list.
    std::size_t j = 1;
    while (x[j] < q) ++j;
    const double expect = y[j - 1] + (y[j] - y[j - 1]) * (q - x[j - 1]) / (x[j] - x[j - 1]);
    double got = 0;
    ASSERT_TRUE(InterpolationY(series, q, got));
    // The tolerance is 1e-9 scaled by one plus the size of the expected value.
    ASSERT_NEAR(got, expect, 1e-9 * (1.0 + std::fabs(expect)));
  }
}

// The Y values, the index tested, the threshold, the width and required height, whether troughs
// count, and the expected answer.
struct PeakCase {
  std::vector<double> y;
  unsigned int index;
  double threshold;
  unsigned int width;
  double height;
  bool bothSigns;
  bool peak;
};

TEST_F(SeriesSearch, PeakTable) {
  // With bothSigns, a trough of 1 below threshold 2 counts. On the top at 3, a required height of
  // 1.5 passes, 2.5 fails and NaN passes. On the flat top 5, 5, width 1 fails at both indices
  // while width 2 or 0 passes.
  const PeakCase cases[] = {
      {{1, 3, 2}, 1, 0, 1, 0, false, true},
      {{1, 3, 2}, 0, 0, 1, 0, false, false},  // first and last are never peaks
      {{1, 3, 2}, 2, 0, 1, 0, false, false},
      {{1, 3, 2}, 1, 4, 1, 0, false, false},  // below the threshold
      {{1, 3, 2}, 7, 0, 1, 0, false, false},  // an index past the data
      {{3, 1, 2}, 1, 2, 1, 0, true, true},    // a trough below the threshold
      {{3, 1, 2}, 1, 2, 1, 0, false, false},
      {{0, 1, 3, 2, 1}, 2, 0, 0, 1.5, false, true},
      {{0, 1, 3, 2, 1}, 2, 0, 0, 2.5, false, false},
      {{0, 1, 3, 2, 1}, 2, 0, 0, kNaN, false, true},
      {{1, 5, 5, 1}, 1, 0, 1, 0, false, false},  // flat top, width 1
      {{1, 5, 5, 1}, 2, 0, 1, 0, false, false},
      {{1, 5, 5, 1}, 1, 0, 2, 0, false, true},
      {{1, 5, 5, 1}, 2, 0, 2, 0, false, true},
      {{1, 5, 5, 1}, 1, 0, 0, 0, false, true},
      {{1, 5, 5, 1}, 2, 0, 0, 0, false, true},
      {{1, 5, 5.0001, 1}, 1, 0, 2, 0, false, true},   // the right side may rise within 1e-4
      {{1, 5.0001, 5, 1}, 2, 0, 2, 0, false, false},  // the left side may not rise at all
      {{1, 5, 5.01, 1}, 1, 0, 2, 0, false, false},
  };
  for (const auto& c : cases) {
    // X is all zeros, so only Y and the arguments vary between rows.
    Fill(std::vector<double>(c.y.size(), 0.0), c.y);
    EXPECT_EQ(IsPeakValue(series, c.index, c.threshold, c.width, c.height, c.bothSigns), c.peak)
        << "index " << c.index << " width " << c.width << " height " << c.height << " y[1] "
        << c.y[1];
  }
}

TEST_F(SeriesSearch, PeakListsByHeight) {
  // Peaks sit at indices 1, 3, 5 and 7 with heights 3, 5, 3 and 4. Lists come back highest first,
  // with the tie between indices 1 and 5 in index order.
  Fill({0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 0, 5, 0, 3, 0, 4, 0});
  struct {
    int count;
    std::vector<int> indices;
  } const cases[] = {{-1, {3, 7, 1, 5}}, {2, {3, 7}}, {10, {3, 7, 1, 5}}, {0, {}}, {-2, {}}};
  for (const auto& c : cases) {
    // The 42 placed in out must be gone afterwards, so the result replaces the vector's contents
    // rather than appending.
    std::vector<int> out{42};
    EXPECT_EQ(SearchPeakValues(series, out, c.count, 0.0), static_cast<int>(c.indices.size()));
    EXPECT_EQ(out, c.indices) << c.count;
  }
  std::vector<int> out;
  // Threshold 3.5 keeps only the peaks of height 5 and 4.
  EXPECT_EQ(SearchPeakValues(series, out, -1, 3.5), 2);
  EXPECT_EQ(out, (std::vector<int>{3, 7}));
}

// a has peaks at X 1 and 3 (heights 2 and 6), and b at X 1, 3 and 5 (heights 9, 1 and 2). The
// pairs at X 1 and X 3 merge, giving three positions.
TEST(SeriesListPeaks, PeaksAtTheSameXMergeWithTheLargerHeight) {
  probes::Counts counts;
  ChartCtrl chart;
  boost::shared_ptr<probes::ProbeSeries> a(new probes::ProbeSeries(chart, counts));
  boost::shared_ptr<probes::ProbeSeries> b(new probes::ProbeSeries(chart, counts));
  a->AssignXValues({0, 1, 2, 3, 4});
  a->AssignYValues({0, 2, 0, 6, 0});
  b->AssignXValues({0, 1, 2, 3, 4, 5, 6});
  b->AssignYValues({0, 9, 0, 1, 0, 2, 0});
  b->SetVisible(false);  // hidden series count as well
  chart.AddSeries(a);
  chart.AddSeries(b);
  std::vector<double> positions;
  EXPECT_EQ(SearchPeakValues(chart.GetSeriesList(), positions, -1, 0.0), 3);
  EXPECT_EQ(positions, (std::vector<double>{1.0, 3.0, 5.0}));
}

// A range to search, whether the search should succeed, and the extremes expected.
struct MinMaxCase {
  const char* name;
  ValueList list;
  int start;
  int end;
  bool ok;
  double min;
  double max;
};

TEST(SearchMinMax, Table) {
  // lo and hi start at -7, so failing rows check that they were left alone. Sequence(1, 2, 10) has
  // members 1, 3, ..., 19, and its indices 2 to 5 hold 5 to 11.
  const MinMaxCase cases[] = {
      {"empty", Stored({}), 0, -1, false, -7, -7},
      {"whole", Stored({3, -1, 4, 1, 5}), 0, -1, true, -1, 5},
      {"range", Stored({3, -1, 4, 1, 5}), 2, 3, true, 1, 4},
      {"negative start", Stored({3, -1, 4, 1, 5}), -4, 1, true, -1, 3},
      {"end past size", Stored({3, -1, 4, 1, 5}), 3, 50, true, 1, 5},
      {"start above end", Stored({3, -1, 4, 1, 5}), 4, 2, false, -7, -7},
      {"start past last", Stored({3, -1, 4, 1, 5}), 9, -1, false, -7, -7},
      {"NaN skipped", Stored({kNaN, 2, kNaN, -3}), 0, -1, true, -3, 2},
      {"rising sequence", Sequence(1, 2, 10), 2, 5, true, 5, 11},
      {"falling sequence", Sequence(10, -1, 11), 0, -1, true, 0, 10},
  };
  for (const auto& c : cases) {
    double lo = -7;
    double hi = -7;
    EXPECT_EQ(SearchMinMaxValue(c.list, lo, hi, c.start, c.end), c.ok) << c.name;
    EXPECT_EQ(lo, c.min) << c.name;
    EXPECT_EQ(hi, c.max) << c.name;
  }
}

TEST(SearchMinMax, RandomRangesMatchBruteForce) {
  std::mt19937 rng(11);
  // The values are normal draws with no NaN, so minmax_element over the same indices gives the
  // exact answer.
  std::normal_distribution<double> value(0.0, 10.0);
  std::vector<double> v(1000);
  for (auto& e : v) e = value(rng);
  const ValueList list = Stored(v);
  std::uniform_int_distribution<int> pick(0, 999);
  for (int trial = 0; trial < 500; ++trial) {
    int a = pick(rng);
    int b = pick(rng);
    // Both ends are inclusive, so a == b tests a one-member range.
    if (a > b) std::swap(a, b);
    double lo = 0;
    double hi = 0;
    ASSERT_TRUE(SearchMinMaxValue(list, lo, hi, a, b));
    const auto [mn, mx] = std::minmax_element(v.begin() + a, v.begin() + b + 1);
    ASSERT_EQ(lo, *mn);
    ASSERT_EQ(hi, *mx);
  }
}

}  // namespace
