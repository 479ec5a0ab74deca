#pragma once
// Layouts of the model tests: every test length at an aligned and a misaligned start, and the
// guarded buffers that hold them.

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace NumerixTest {

// Runs check(n, offset) for every test length and for an aligned and a misaligned start.
template <class Check>
void ForEachLayout(Check check) {
  for (const std::size_t n : TestSizes()) {
    for (const std::size_t offset : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset);
      check(n, offset);
    }
  }
}

// A buffer holding values, starting offset elements into its storage.
template <class T>
Buffer<T> Filled(const std::vector<T>& values, std::size_t offset) {
  Buffer<T> b(values.size(), offset, T());
  for (std::size_t i = 0; i < values.size(); ++i) b[i] = values[i];
  return b;
}

}  // namespace NumerixTest
