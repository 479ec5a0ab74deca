// Value lists: extremes after every kind of change (one table), members of sequences and stored
// lists, rolling windows, removal, mode switches and copies.
#include <quarn/chart/value_list.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart_test_support.h"

namespace {

using Quarn::Chart::ValueList;

// Positive minimum the rows expect when there is nothing positive to report from an empty list: a
// new one, one emptied by RemoveFirst, or an empty sequence with a negative start.
constexpr double kTiny = ValueList::kEmptyPositiveMin;
// Positive minimum the rows expect when members exist but none counts as positive, such as all
// zeros or all negatives.
constexpr double kNone = ValueList::kNoPositiveValue;
using grapher_test::kNaN;

// One table row: a build step run on a new list, then the count and the five extremes expected
// after it. The row name also names the test.
struct ExtremeCase {
  std::string name;
  std::function<void(ValueList&)> build;
  unsigned size;
  double min, max, absMin, absMax, positiveMin;
};

// Lets googletest print a failing row by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const ExtremeCase& c) {
  return os << c.name;
}

using grapher_test::Stored;

// FillSequence fixes start and delta, and SetSize then sets the count. Without SetSize a new list
// keeps count 0, as the empty-sequence rows show. For start -10, delta 1 and count 5 the members
// are -10 through -6.
void Sequence(ValueList& list, double start, double delta, unsigned count) {
  list.FillSequence(start, delta);
  list.SetSize(count);
}

class Extremes : public testing::TestWithParam<ExtremeCase> {};

// Each extreme is compared within googletest's four-ULP tolerance, so rows can write computed
// values such as -4.3 + 49 * 0.1 rather than rounded literals.
TEST_P(Extremes, MatchTheMembers) {
  const ExtremeCase& c = GetParam();
  ValueList list;
  c.build(list);
  EXPECT_EQ(list.GetSize(), c.size);
  EXPECT_DOUBLE_EQ(list.GetMinValue(), c.min);
  EXPECT_DOUBLE_EQ(list.GetMaxValue(), c.max);
  EXPECT_DOUBLE_EQ(list.GetAbsMinValue(), c.absMin);
  EXPECT_DOUBLE_EQ(list.GetAbsMaxValue(), c.absMax);
  EXPECT_DOUBLE_EQ(list.GetPositiveMinValue(), c.positiveMin);
  // Whatever the sign of delta and whatever the rounding, the bounds stay ordered and the
  // positive minimum positive.
  EXPECT_LE(list.GetMinValue(), list.GetMaxValue());
  // This check also holds for the kNone rows, so the no-positive value is itself above zero.
  EXPECT_GT(list.GetPositiveMinValue(), 0.0);
  EXPECT_FALSE(std::isnan(list.GetPositiveMinValue()));
}

// The last argument names each instantiated test after its row. In SequencePositiveMinBeyondLast,
// -10 through -6 expects a positive minimum of 1: the first positive term, eleven steps on and
// past the count. An empty sequence reports its start as min and max.
INSTANTIATE_TEST_SUITE_P(
    ValueList, Extremes,
    testing::Values(
        ExtremeCase{"New", [](ValueList&) {}, 0, 0.0, 0.0, 0.0, 0.0, kTiny},
        ExtremeCase{"EmptySequencePositiveStart", [](ValueList& l) { l.FillSequence(2.5, 1.0); }, 0,
                    2.5, 2.5, 2.5, 2.5, 2.5},
        ExtremeCase{"EmptySequenceNegativeStart", [](ValueList& l) { l.FillSequence(-2.0, 1.0); },
                    0, -2.0, -2.0, 2.0, 2.0, kTiny},
        ExtremeCase{"SequenceAcrossZero", [](ValueList& l) { Sequence(l, -10, 1, 20); }, 20, -10, 9,
                    9, 10, 1},
        ExtremeCase{"SequencePositiveMinBeyondLast", [](ValueList& l) { Sequence(l, -10, 1, 5); },
                    5, -10, -6, 6, 10, 1},
        ExtremeCase{"SequenceStartOnZero", [](ValueList& l) { Sequence(l, 0, 0.5, 4); }, 4, 0, 1.5,
                    0, 1.5, 0.5},
        // -4.3 / 0.1 rounds so that the first member "above 0" comes out as exactly 0.
        ExtremeCase{"SequenceRoundingOntoZero", [](ValueList& l) { Sequence(l, -4.3, 0.1, 50); },
                    50, -4.3, -4.3 + 49 * 0.1, -4.3 + 49 * 0.1, 4.3, -4.3 + 44 * 0.1},
        ExtremeCase{"SequenceNegativeDelta", [](ValueList& l) { Sequence(l, 5, -1, 4); }, 4, 2, 5,
                    2, 5, 5},
        ExtremeCase{"SequenceNegativeDeltaNoPositive", [](ValueList& l) { Sequence(l, -1, -1, 3); },
                    3, -3, -1, 1, 3, kNone},
        ExtremeCase{"SequenceZeroDeltaAtZero", [](ValueList& l) { Sequence(l, 0, 0, 3); }, 3, 0, 0,
                    0, 0, kNone},
        ExtremeCase{"StoredMixed",
                    [](ValueList& l) {
                      // The absolute extremes expected here are 3 and 5, the smaller and larger of
                      // |min| and |max|, and not 1, the smallest |member|.
                      l = Stored({-5, 1, 3});
                    },
                    3, -5, 3, 3, 5, 1},
        ExtremeCase{"StoredAddSmallPositive",
                    [](ValueList& l) {
                      l = Stored({-5, 1, 3});
                      // The read before Add means the extremes are already worked out when 0.5
                      // arrives, so the row checks that they are brought up to date: 0.5 becomes
                      // the positive minimum.
                      l.GetMinValue();
                      l.Add(0.5);
                    },
                    4, -5, 3, 0.5, 5, 0.5},
        ExtremeCase{"StoredNoPositive",
                    [](ValueList& l) {
                      // Neither 0 nor -2 is positive, so kNone is expected rather than 0.
                      l = Stored({0, -2});
                    },
                    2, -2, 0, 0, 2, kNone},
        ExtremeCase{"StoredBelowThreshold",
                    [](ValueList& l) {
                      // 5e-8 is passed over for the positive minimum even though it is the
                      // smallest member and above zero, while min and absMin still report it.
                      l = Stored({5e-8, 2e-7});
                    },
                    2, 5e-8, 2e-7, 5e-8, 2e-7, 2e-7},
        ExtremeCase{"StoredNaNSkipped",
                    [](ValueList& l) {
                      // Every extreme skips the NaN member, and it still counts in the size of 3.
                      l = Stored({kNaN, 4, 2});
                    },
                    3, 2, 4, 2, 4, 2},
        // Longer than one scratch block of the recalculation; the smallest positive member sits
        // in a later block than a larger one, and a whole block is NaN.
        ExtremeCase{"StoredAcrossScratchBlocks",
                    [](ValueList& l) {
                      // Members 0 to 2047 are NaN, index 3000 holds the maximum 3 and the last
                      // member holds the positive minimum 0.25. The rest are -1, giving min -1 and
                      // absMin 1.
                      std::vector<double> v(5000, -1.0);
                      std::fill(v.begin(), v.begin() + 2048, kNaN);
                      v[3000] = 3.0;
                      v[4999] = 0.25;
                      l = Stored(v);
                    },
                    5000, -1, 3, 1, 3, 0.25},
        ExtremeCase{"AddZeroToEmpty",
                    [](ValueList& l) {
                      // Reading first makes Add update extremes that are already known. Zero is
                      // not positive, and the row expects 1e-7 as the positive minimum rather than
                      // 0.
                      l.GetMinValue();
                      l.Add(0.0);
                    },
                    1, 0, 0, 0, 0, 1e-7},
        ExtremeCase{"SetSizeGrowsWithZeros",
                    [](ValueList& l) {
                      // Growing from 2 to 3 members appends a 0, which becomes the minimum while
                      // the positive minimum stays 3.
                      l = Stored({3, 4});
                      l.SetSize(3);
                    },
                    3, 0, 4, 0, 4, 3},
        ExtremeCase{"WriteThroughReference",
                    [](ValueList& l) {
                      l = Stored({3, 4});
                      l.GetMaxValue();
                      // A write through the non-const subscript after a read still has to move the
                      // maximum to 9.
                      l[1] = 9;
                    },
                    2, 3, 9, 3, 9, 3},
        ExtremeCase{"FillThroughDataAfterSetSize",
                    [](ValueList& l) {
                      l.GetMaxValue();
                      l.SetSize(3);
                      // The raw pointer is filled after the count is set, and the extremes read
                      // afterwards must still reflect -1, 7 and 2.
                      double* data = l.GetData();
                      data[0] = -1;
                      data[1] = 7;
                      data[2] = 2;
                    },
                    3, -1, 7, 1, 7, 2},
        ExtremeCase{"AddLastDropsTheMinimum",
                    [](ValueList& l) {
                      l = Stored({1, 2, 3});
                      l.GetMinValue();
                      // AddLast drops the front member 1 and appends 7, keeping the count at 3, so
                      // the minimum read just before it no longer holds.
                      l.AddLast(7);
                    },
                    3, 2, 7, 2, 7, 2},
        ExtremeCase{"AddLastSequence",
                    [](ValueList& l) {
                      Sequence(l, 0, 0.5, 4);
                      l.GetMinValue();
                      // On a sequence, AddLast ignores 99 and moves the start on by one delta: 0,
                      // 0.5, 1, 1.5 becomes 0.5 through 2.0.
                      l.AddLast(99);
                    },
                    4, 0.5, 2.0, 0, 2.0, 0.5},
        ExtremeCase{"AddLastEmptySequenceKeepsCount",
                    [](ValueList& l) {
                      l.FillSequence(1, 1);
                      // With count 0 the value is ignored, yet the start still moves from 1 to 2,
                      // and every extreme then reports 2.
                      l.AddLast(5);
                    },
                    0, 2, 2, 2, 2, 2},
        ExtremeCase{"RemoveTheMaximum",
                    [](ValueList& l) {
                      l = Stored({1, 8, 3});
                      l.GetMaxValue();
                      // Removing index 1 takes out 8, the maximum read just before, and leaves 1
                      // and 3.
                      l.Remove(1);
                    },
                    2, 1, 3, 1, 3, 1},
        ExtremeCase{"RemoveFirstDropsTheMinimum",
                    [](ValueList& l) {
                      l = Stored({1, 2, 3, 4});
                      l.GetMinValue();
                      // Dropping the first two members leaves 3 and 4, so the minimum read before,
                      // 1, gives way to 3.
                      l.RemoveFirst(2);
                    },
                    2, 3, 4, 3, 4, 3},
        ExtremeCase{"RemoveFirstSequence",
                    [](ValueList& l) {
                      Sequence(l, 0, 1, 5);
                      l.GetMinValue();
                      // The sequence 0 to 4 loses its first two terms, leaving start 2 and count
                      // 3.
                      l.RemoveFirst(2);
                    },
                    3, 2, 4, 2, 4, 2},
        ExtremeCase{"RemoveFirstMoreThanTheCount",
                    [](ValueList& l) {
                      l = Stored({1, 2});
                      // Asking for more than the count empties the list, which then reports the
                      // same values as a new one.
                      l.RemoveFirst(5);
                    },
                    0, 0, 0, 0, 0, kTiny},
        // Long lists without NaN take their extremes from the block extremes: the smallest
        // positive member sits in a block whose extremes hold the threshold between them.
        ExtremeCase{"LongMixedSigns",
                    [](ValueList& l) {
                      // There is no NaN here, unlike the scratch-block row. The lone 5e-8 at index
                      // 1234 is still passed over, so the positive minimum is the 0.25 at the end.
                      std::vector<double> v(5000, -1.0);
                      v[1234] = 5e-8;
                      v[3000] = 3.0;
                      v[4999] = 0.25;
                      l = Stored(v);
                    },
                    5000, -1, 3, 1, 3, 0.25},
        ExtremeCase{"LongAllBelowThreshold",
                    [](ValueList& l) { l = Stored(std::vector<double>(1000, 0.0)); }, 1000, 0, 0,
                    0, 0, kNone},
        // A sliding window: appends, then the front dropped past the point where the removed
        // members go, then an append of a new minimum.
        ExtremeCase{"LongSlidingWindow",
                    [](ValueList& l) {
                      // This makes 10000 members, 1 to 10000. Dropping 6000 leaves 6001 to 10000,
                      // and adding 0.5 gives 4001 members with 0.5 as the minimum, absMin and
                      // positive minimum.
                      for (int i = 1; i <= 10000; ++i) l.Add(i);
                      l.GetMinValue();
                      l.RemoveFirst(6000);
                      l.GetMinValue();
                      l.Add(0.5);
                    },
                    4001, 0.5, 10000, 0.5, 10000, 0.5},
        ExtremeCase{"RemoveSequenceHead",
                    [](ValueList& l) {
                      Sequence(l, 0, 1, 3);
                      l.GetMinValue();
                      // Removing the head of the sequence 0, 1, 2 leaves 1 and 2.
                      l.Remove(0);
                    },
                    2, 1, 2, 1, 2, 1}),
    [](const testing::TestParamInfo<ExtremeCase>& info) { return info.param.name; });

// A list with no members has no storage, and reads at index 0 and of either end give 0 rather than
// failing.
TEST(ValueListMembers, NewListIsEmptyAndNotMonotonic) {
  ValueList list;
  EXPECT_EQ(list.GetData(), nullptr);
  EXPECT_FALSE(list.IsSequence());
  EXPECT_FALSE(list.IsMonotonicallyIncrease());
  EXPECT_EQ(std::as_const(list)[0], 0.0);
  EXPECT_EQ(list.GetFirstValue(), 0.0);
  EXPECT_EQ(list.GetLastValue(), 0.0);
}

TEST(ValueListMembers, SequenceComputesItsMembersAndIgnoresAddedValues) {
  ValueList list;
  Sequence(list, 0, 1, 3);
  // Add returns the new count, 4, but a sequence stores nothing: member 3 is computed from start
  // and delta as 3, not 123.
  EXPECT_EQ(list.Add(123), 4u);
  EXPECT_EQ(std::as_const(list)[3], 3.0);
  EXPECT_EQ(std::as_const(list)[4], 0.0);  // at the count
  EXPECT_EQ(list.GetAt(10), 10.0);         // a sequence computes any index
  EXPECT_EQ(list.GetLastValue(), 3.0);
  EXPECT_EQ(list.GetData(), nullptr);
}

TEST(ValueListMembers, RollingWindowKeepsTheCount) {
  ValueList stored = Stored({1, 2, 3});
  // On a stored list, AddLast drops the first member, appends the new one and returns the
  // unchanged count 3.
  EXPECT_EQ(stored.AddLast(7), 3u);
  EXPECT_EQ(std::vector<double>(stored.GetData(), stored.GetData() + 3),
            (std::vector<double>{2, 3, 7}));

  ValueList sequence;
  Sequence(sequence, 0, 0.5, 4);
  // The sequence 0, 0.5, 1, 1.5 ignores 42 and shifts its start to 0.5, so its last member is 0.5
  // + 3 * 0.5 = 2.0.
  EXPECT_EQ(sequence.AddLast(42), 4u);
  EXPECT_EQ(sequence.GetStartValue(), 0.5);
  EXPECT_EQ(sequence.GetLastValue(), 2.0);

  // With nothing to drop, the value becomes the only member, so count and storage agree.
  ValueList empty;
  EXPECT_EQ(empty.AddLast(5), 1u);
  ASSERT_NE(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetData()[0], 5.0);
  EXPECT_EQ(empty.GetMaxValue(), 5.0);
}

TEST(ValueListMembers, RemoveTakesOutOneMember) {
  ValueList stored = Stored({1, 2, 3, 4});
  // Removing index 1 shifts the later members down by one.
  stored.Remove(1);
  EXPECT_EQ(std::vector<double>(stored.GetData(), stored.GetData() + stored.GetSize()),
            (std::vector<double>{1, 3, 4}));
  stored.Remove(10);  // past the end: nothing
  EXPECT_EQ(stored.GetSize(), 3u);

  ValueList sequence;
  Sequence(sequence, 0, 1, 5);
  sequence.Remove(2);  // only the head of a sequence can go
  EXPECT_EQ(sequence.GetSize(), 5u);
  // Removing the head of a sequence advances the start to 1 and lowers the count to 4.
  sequence.Remove(0);
  EXPECT_EQ(sequence.GetSize(), 4u);
  EXPECT_EQ(sequence.GetMinValue(), 1.0);

  ValueList empty;
  // Removing from an empty list leaves it empty.
  empty.Remove(0);
  EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(ValueListMembers, SwitchingModes) {
  ValueList list = Stored({4, 5, 6});
  // Start and delta are set before switching to sequence mode. The count of 3 carries over, and
  // member 2 is 10 + 2 * 2 = 14.
  list.SetStartValue(10);
  list.SetDeltaValue(2);
  list.SetSequence(true);
  EXPECT_EQ(list.GetSize(), 3u);
  EXPECT_EQ(list.GetData(), nullptr);
  EXPECT_EQ(std::as_const(list)[2], 14.0);
  // Leaving sequence mode gives storage of three zeros: neither the old 4, 5, 6 nor the sequence
  // terms come back.
  list.SetSequence(false);
  ASSERT_NE(list.GetData(), nullptr);
  EXPECT_EQ(std::vector<double>(list.GetData(), list.GetData() + 3), (std::vector<double>(3, 0.0)));

  // FillSequence keeps whatever was stored; reads ignore it.
  ValueList filled = Stored({7, 8});
  filled.FillSequence(1, 1);
  EXPECT_EQ(std::as_const(filled)[1], 2.0);
  ASSERT_NE(filled.GetData(), nullptr);
  EXPECT_EQ(filled.GetData()[1], 8.0);
}

TEST(ValueListMembers, Monotonic) {
  // Equal neighbours still count as increasing.
  EXPECT_TRUE(Stored({1, 1, 2}).IsMonotonicallyIncrease());
  EXPECT_FALSE(Stored({1, 3, 2}).IsMonotonicallyIncrease());
  ValueList flat;
  // A zero-delta sequence is not increasing.
  flat.FillSequence(1, 0);
  EXPECT_FALSE(flat.IsMonotonicallyIncrease());
  ValueList rising;
  // A positive delta counts as increasing even though this new list's count is still 0.
  rising.FillSequence(1, 0.1);
  EXPECT_TRUE(rising.IsMonotonicallyIncrease());
}

TEST(ValueListMembers, DateTimesEnterAsOleDates) {
  using namespace boost::posix_time;
  using boost::gregorian::date;
  ValueList list;
  // Day numbers count from 1899-12-30, so the noon start is 45000.5 and a six-hour delta adds
  // 0.25.
  list.FillSequence(ptime(date(2023, 3, 15), hours(12)), hours(6));
  list.SetSize(2);
  EXPECT_DOUBLE_EQ(std::as_const(list)[0], 45000.5);
  EXPECT_DOUBLE_EQ(std::as_const(list)[1], 45000.75);
  list.SetSequence(false);
  // Assigning date-times replaces the members. 1899-12-31 is one day past the epoch, so it becomes
  // 1.0.
  list.AssignValue(std::vector<ptime>{ptime(date(1899, 12, 31))});
  EXPECT_EQ(list.GetSize(), 1u);
  EXPECT_DOUBLE_EQ(std::as_const(list)[0], 1.0);
}

TEST(ValueListMembers, CopiesAreDeepAndComplete) {
  ValueList source = Stored({3, -1, 2});
  source.SetUnit(L"m/s²");
  source.SetDateTime(true);
  // The minimum is read before copying, so the copy starts with extremes already worked out.
  source.GetMinValue();
  ValueList copy(source);
  EXPECT_EQ(copy.GetUnit(), L"m/s²");
  EXPECT_TRUE(copy.IsDateTime());
  EXPECT_EQ(copy.GetSize(), 3u);
  EXPECT_EQ(copy.GetMinValue(), -1.0);
  // Changing the copy must leave the source's member and maximum as they were, so the two lists
  // cannot share storage.
  copy.SetAt(0, 100);
  EXPECT_EQ(std::as_const(source)[0], 3.0);
  EXPECT_EQ(source.GetMaxValue(), 3.0);
  EXPECT_EQ(copy.GetMaxValue(), 100.0);
  // Assigning the list to itself through a reference must keep its members.
  ValueList& self = copy;
  copy = self;
  EXPECT_EQ(copy.GetSize(), 3u);
}

// Extremes of a span: the same as a plain pass over the span (NaN skipped, all NaN gives NaN),
// whether the span is short, long, aligned to the cached blocks or not, and after every kind of
// change to the values.
TEST(ValueListMembers, SpanExtremesMatchAPlainPass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The fixed seed keeps the values and spans the same on every run.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(-5.0, 5.0);
  ValueList list;
  // Copies the current members and compares RangeHasNaN and RangeMinMax with a plain pass over 300
  // random spans. The list must not be empty, since indices are drawn modulo its size.
  const auto check = [&](const char* when) {
    const std::vector<double> data(list.GetData(), list.GetData() + list.GetSize());
    for (int trial = 0; trial < 300; ++trial) {
      auto first = static_cast<unsigned>(rng() % data.size());
      auto last = static_cast<unsigned>(rng() % data.size());
      // Every third span is stretched to end 255 plus a multiple of 64 past first, clipped at the
      // last member, so long spans of several lengths occur.
      if (trial % 3 == 0)
        last = std::min<unsigned>(static_cast<unsigned>(data.size()) - 1,
                                  first + 64 * (rng() % 8) + 255);
      if (first > last) std::swap(first, last);
      // Starting from NaN makes an all-NaN span expect NaN at both ends.
      double lo = nan;
      double hi = nan;
      for (unsigned i = first; i <= last; ++i) {
        if (std::isnan(data[i])) continue;
        if (std::isnan(lo) || data[i] < lo) lo = data[i];
        if (std::isnan(hi) || data[i] > hi) hi = data[i];
      }
      const auto [l, h] = std::as_const(list).RangeMinMax(first, last);
      ASSERT_EQ(list.RangeHasNaN(first, last),
                std::any_of(data.begin() + first, data.begin() + last + 1,
                            [](double v) { return std::isnan(v); }))
          << when << " [" << first << ", " << last << "]";
      ASSERT_TRUE(l == lo || (std::isnan(l) && std::isnan(lo)))
          << when << " [" << first << ", " << last << "]";
      ASSERT_TRUE(h == hi || (std::isnan(h) && std::isnan(hi)))
          << when << " [" << first << ", " << last << "]";
    }
  };
  // Fills 5000 values in [-5, 5], about 40 NaNs at random, the run 640 to 959 all NaN, and one
  // infinity of each sign. Any span holding an infinity must report it as an extreme.
  std::vector<double> data(5000);
  for (double& v : data) v = value(rng);
  for (int i = 0; i < 40; ++i) data[rng() % data.size()] = nan;
  std::fill(data.begin() + 640, data.begin() + 960, nan);  // whole blocks of NaN
  data[100] = inf;
  data[4000] = -inf;
  list.AssignValue(data);
  check("assigned");
  list.SetAt(3000, 50.0);
  check("after SetAt");
  list[3001] = -50.0;
  check("after a write through []");
  // The count through the steps is 5000 after AddLast, 4999 after Remove and 5000 after Add. It is
  // then 4300 after the first RemoveFirst, 4500 after the 200 Adds, 2000 after the second
  // RemoveFirst, 2130 after the next Adds and 300 after SetSize.
  list.AddLast(7.0);
  check("after AddLast");
  list.Remove(10);
  check("after Remove");
  list.Add(-9.0);
  check("after Add");
  // This write through the raw pointer bypasses every setter, yet the next spans must see 99.
  list.GetData()[2500] = 99.0;
  check("after a write through the data pointer");
  list.RemoveFirst(700);
  check("after RemoveFirst");
  // Every seventh appended value is NaN.
  for (int i = 0; i < 200; ++i) list.Add(i % 7 == 0 ? nan : value(rng));
  check("after Adds past whole blocks");
  list.RemoveFirst(2500);  // the removed members go: the blocks move with the values
  check("after RemoveFirst past the removed members' limit");
  for (int i = 0; i < 130; ++i) list.Add(value(rng));
  check("after Adds after that");
  // Shrinking to 300 members must leave no trace of the members past the new end in span answers.
  list.SetSize(300);
  check("after SetSize");
}

// The order check kept across appends and front removals answers as a pass over the members
// does, NaN breaking the order.
TEST(ValueListMembers, NonDecreasingFollowsEveryChange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ValueList list;
  // The reference answer is false for an empty list, for any pair out of order and for a lone NaN
  // at the front, which has no pair to fail. A NaN fails every <=.
  const auto plain = [&list] {
    if (list.GetSize() == 0) return false;
    for (unsigned i = 0; i + 1 < list.GetSize(); ++i) {
      if (!(list.GetAt(i) <= list.GetAt(i + 1))) return false;
    }
    return !std::isnan(list.GetAt(0));
  };
  // Each step is a named change applied in turn to the same list, so each one starts from the
  // state the last one left.
  struct Step {
    const char* name;
    std::function<void(ValueList&)> change;
  };
  const Step steps[] = {
      {"empty", [](ValueList&) {}},
      {"one NaN", [&](ValueList& l) { l.Add(nan); }},
      {"NaN dropped", [](ValueList& l) { l.RemoveFirst(1); }},
      {"rising",
       [](ValueList& l) {
         // Adds the members 0, 0.5, ..., 2499.5 to the list the previous step emptied.
         for (int i = 0; i < 5000; ++i) l.Add(i * 0.5);
       }},
      {"equal appended", [](ValueList& l) { l.Add(l.GetLastValue()); }},
      {"fall appended", [](ValueList& l) { l.Add(1.0); }},
      {"front dropped, fall kept", [](ValueList& l) { l.RemoveFirst(4500); }},
      {"fall dropped", [](ValueList& l) { l.RemoveFirst(501); }},
      {"rising again", [](ValueList& l) { l.Add(2.0); }},
      {"NaN appended", [&](ValueList& l) { l.Add(nan); }},
      {"assigned rising",
       [](ValueList& l) {
         l.AssignValue(std::vector<double>{1, 2, 3});
       }},
      {"write through []", [](ValueList& l) { l[1] = 5.0; }},
      {"set back", [](ValueList& l) { l.SetAt(1, 2.0); }},
      {"write through the data pointer", [](ValueList& l) { l.GetData()[2] = 0.0; }},
  };
  // After the fall to 1.0 the list has 5002 members. Dropping 4500 keeps the fall, and dropping
  // 501 more leaves only 1.0, which is in order again.
  for (const Step& step : steps) {
    step.change(list);
    EXPECT_EQ(list.IsNonDecreasing(), plain()) << step.name;
  }
}

}  // namespace
