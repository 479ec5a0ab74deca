// The float to double conversion runs on every received block of samples: it must not allocate.
// This file replaces the global operator new of the test program with a counting one; other tests
// read the count through allocation_count.h.

#include "allocation_count.h"

#include <quarn/math/convert.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

long NumerixTest::AllocationCount() {
  return allocations.load();
}

// Not inlined: the compiler would otherwise see malloc and free through them and warn about
// mismatched allocation functions.

[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return ::operator new(size);
}
// The nothrow forms too (std::stable_sort takes its buffer with them): left to the sanitizer's
// allocator, their blocks would reach the free() below, a mismatch it aborts on.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

TEST(ConvertAllocation, FloatToDoubleAllocatesNothing) {
  std::vector<float> src(6145, 1.25f);
  std::vector<double> dst(src.size());
  const long before = allocations.load();
  Quarn::Math::Convert(src.data(), dst.data(), static_cast<unsigned int>(src.size()));
  // The vector form into a destination that is large enough does not allocate either.
  Quarn::Math::Convert(src, dst);
  EXPECT_EQ(allocations.load(), before);
  EXPECT_EQ(dst[6144], 1.25);

  // The counter sees allocations at all.
  auto* probe = new std::vector<int>(3);
  EXPECT_GT(allocations.load(), before);
  delete probe;
}

}  // namespace
