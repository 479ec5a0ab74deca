// Value-list recalculation (minimum, maximum, magnitudes and the positive minimum, as an axis asks
// for them after new samples arrived) at a spectrum-sized and a large length, beside one fused
// min/max pass over the same data: the memory-bound floor a recalculation cannot beat. x_floor
// is the recalculation's time over the floor's, both measured in the same run. Compare the cpu
// time: on a shared machine the wall time includes waits for a core.
// Names: <what>/<length>.

#include <quarn/chart/value_list.h>
#include <quarn/math/statistics.h>

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Quarn::Chart::ValueList;

constexpr long kSizes[] = {6145, 1 << 20};

std::vector<double> Samples(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>((i * 7919) % 1000) * 0.25 - 100.0;
  return v;
}

// The fused pass: one read of every value, both extremes kept in SSE2 registers (four pairs of
// lanes, so that the loads and not the min/max latency set the pace). No NaN handling: a floor.
std::pair<double, double> FusedMinMax(const double* v, std::size_t n) {
  __m128d lo[4], hi[4];
  for (int k = 0; k < 4; ++k) lo[k] = hi[k] = _mm_set1_pd(v[0]);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int k = 0; k < 4; ++k) {
      const __m128d x = _mm_loadu_pd(v + i + 2 * k);
      lo[k] = _mm_min_pd(lo[k], x);
      hi[k] = _mm_max_pd(hi[k], x);
    }
  }
  double l[2], h[2];
  _mm_storeu_pd(l, _mm_min_pd(_mm_min_pd(lo[0], lo[1]), _mm_min_pd(lo[2], lo[3])));
  _mm_storeu_pd(h, _mm_max_pd(_mm_max_pd(hi[0], hi[1]), _mm_max_pd(hi[2], hi[3])));
  double mn = std::min(l[0], l[1]);
  double mx = std::max(h[0], h[1]);
  for (; i < n; ++i) {
    mn = std::min(mn, v[i]);
    mx = std::max(mx, v[i]);
  }
  return {mn, mx};
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void Recalculation(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ValueList list;
  list.AssignValue(Samples(n));
  double value = 1.0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    list[0] = value;  // marks the cache, as a write of new samples does
    value = -value;
    benchmark::DoNotOptimize(list.GetMinValue());
  }
  const double ours = Seconds(start);
  // The floor over the same data and as many passes, right after.
  const double* data = list.GetData();
  const auto floorStart = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    benchmark::DoNotOptimize(FusedMinMax(data, n));
    benchmark::ClobberMemory();
  }
  const double floor = Seconds(floorStart);
  state.counters["x_floor"] = floor > 0 ? ours / floor : 0.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(n * sizeof(double)));
}

void FusedFloor(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> v = Samples(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FusedMinMax(v.data(), n));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(n * sizeof(double)));
}

// The recalculation's first step alone: the library's min/max pass.
void LibraryMinMax(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> v = Samples(n);
  for (auto _ : state)
    benchmark::DoNotOptimize(Quarn::Math::MinMax(v.data(), static_cast<unsigned>(n)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(n * sizeof(double)));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long n : kSizes) b->Arg(n);
}

BENCHMARK(Recalculation)->Name("ValueList_recalc")->Apply(Sizes);
BENCHMARK(LibraryMinMax)->Name("Math_MinMax")->Apply(Sizes);
BENCHMARK(FusedFloor)->Name("fused_minmax_floor")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
