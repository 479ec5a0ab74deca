#pragma once
// The number of global operator new calls so far in the test program (counted by
// convert_allocation_test.cpp, which replaces the operator).

namespace NumerixTest {
long AllocationCount();
}
