#include <gtest/gtest.h>

#include <climits>

#include "quarn/system_utils.h"

namespace {

using Quarn::ProgressMonitor;

TEST(ProgressMonitor, PercentOfDoneAndTotal) {
  struct Case {
    unsigned done;
    unsigned total;
    int percent;
  };
  const Case cases[] = {
      {1, 3, 33},
      {5, 0, 5},  // no total: done is the percentage
      {300, 0, 100},
      {50000000, 100000000, 50},  // done * 100 does not fit 32 bits
      {UINT_MAX, UINT_MAX, 100},
      {UINT_MAX - 1, UINT_MAX, 99},
      {UINT_MAX, 0, 100},  // large, not negative
      {7, 5, 100},
      {0, 10, 0},
  };
  for (const auto& c : cases) {
    ProgressMonitor monitor;
    EXPECT_EQ(monitor(c.done, c.total), c.percent) << c.done << " of " << c.total;
    EXPECT_EQ(monitor.GetProgress(), c.percent);
  }
}

TEST(ProgressMonitor, StoresClampedValues) {
  ProgressMonitor monitor;
  EXPECT_EQ(monitor.GetProgress(), 0);
  monitor.SetProgress(-5);
  EXPECT_EQ(monitor.GetProgress(), 0);
  EXPECT_EQ(monitor(250), 100);
  EXPECT_EQ(monitor(42), 42);
  ProgressMonitor copy;
  copy = monitor;
  EXPECT_EQ(copy.GetProgress(), 42);
  monitor.Reset();
  EXPECT_EQ(monitor.GetProgress(), 0);
}

}  // namespace
