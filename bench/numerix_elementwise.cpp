// Element-wise arithmetic and elementary functions of numerix beside a plain loop and Eigen, on
// doubles: Add, Mul (memory-bound), Log10, Exp, Pow, Sqrt and complex magnitude.
// Sizes: 4096 elements (in the L1/L2 caches) and 1 << 20 (main memory). Each numerix row carries
// x_loop and x_eigen: its time over the peer's, measured alternately in the same run (below 1: we
// are faster).
// Run: build/bin/bench_numerix_elementwise --benchmark_min_time=0.2

#include <quarn/math/arithmetic.h>
#include <quarn/math/elementary.h>

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Math = Quarn::Math;
using cd = std::complex<double>;

namespace {

struct Data {
  explicit Data(std::size_t n) : a(n), b(n), c(n), d(n) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(0.5, 4.0);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = u(rng);
      b[i] = u(rng) - 2.0;
      c[i] = {u(rng) - 2.0, u(rng) - 2.0};
    }
  }
  std::vector<double> a, b;
  std::vector<cd> c;
  std::vector<double> d;
};

void Finish(benchmark::State& state, const Data& data, int inputs) {
  benchmark::DoNotOptimize(data.d.data());
  const auto n = static_cast<int64_t>(state.range(0));
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * 8 * (inputs + 1));
}

using EigenIn = Eigen::Map<const Eigen::ArrayXd>;
using EigenOut = Eigen::Map<Eigen::ArrayXd>;
using EigenComplexIn = Eigen::Map<const Eigen::ArrayXcd>;

// Runs body(data, n) once per iteration over one set of buffers of state.range(0) elements.
template <class Body>
void Run(benchmark::State& state, int inputs, Body body) {
  Data data(state.range(0));
  const auto n = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    body(data, n);
    benchmark::ClobberMemory();
  }
  Finish(state, data, inputs);
}

using Body = void (*)(Data&, unsigned);

// Seconds per call of the fastest of several batches.
double BestPerCall(Body body, Data& data, unsigned n) {
  const int repetitions = std::max(1, static_cast<int>((1 << 20) / n));
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) {
      body(data, n);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count() / repetitions);
  }
  return best;
}

// Our row: x_<peer> is our time over each peer's (below 1: we are faster), the implementations
// measured alternately in the same run.
void RunWithRatios(benchmark::State& state, int inputs, Body ours,
                   std::initializer_list<std::pair<const char*, Body>> peers) {
  Run(state, inputs, ours);
  Data data(state.range(0));
  const auto n = static_cast<unsigned>(state.range(0));
  double best = 1e30;
  std::vector<double> peerBest(peers.size(), 1e30);
  for (int round = 0; round < 3; ++round) {
    best = std::min(best, BestPerCall(ours, data, n));
    std::size_t k = 0;
    for (const auto& peer : peers) {
      peerBest[k] = std::min(peerBest[k], BestPerCall(peer.second, data, n));
      ++k;
    }
  }
  std::size_t k = 0;
  for (const auto& peer : peers)
    state.counters[std::string("x_") + peer.first] = best / peerBest[k++];
}

// The three implementations of an element-wise operation over the sources a (and b) into d:
// ours is the numerix call, scalar the loop's value for element i, eigen the Eigen expression of
// the arrays a and b.
#define ELEMENTWISE_BENCH(name, inputs, ours, scalar, eigen)                 \
  void name##_OursBody(Data& data, unsigned n) {                             \
    const double* a = data.a.data();                                         \
    [[maybe_unused]] const double* b = data.b.data();                        \
    double* d = data.d.data();                                               \
    ours;                                                                    \
  }                                                                          \
  void name##_LoopBody(Data& data, unsigned n) {                             \
    const double* a = data.a.data();                                         \
    [[maybe_unused]] const double* b = data.b.data();                        \
    double* d = data.d.data();                                               \
    for (unsigned i = 0; i < n; ++i) d[i] = scalar;                          \
  }                                                                          \
  void name##_EigenBody(Data& data, unsigned n) {                            \
    const EigenIn a(data.a.data(), n);                                       \
    [[maybe_unused]] const EigenIn b(data.b.data(), n);                      \
    EigenOut(data.d.data(), n) = eigen;                                      \
  }                                                                          \
  void name##_Numerix(benchmark::State& state) {                             \
    RunWithRatios(state, inputs, name##_OursBody,                            \
                  {{"loop", name##_LoopBody}, {"eigen", name##_EigenBody}}); \
  }                                                                          \
  void name##_Loop(benchmark::State& state) {                                \
    Run(state, inputs, name##_LoopBody);                                     \
  }                                                                          \
  void name##_Eigen(benchmark::State& state) {                               \
    Run(state, inputs, name##_EigenBody);                                    \
  }                                                                          \
  BENCHMARK(name##_Numerix)->Arg(4096)->Arg(1 << 20);                        \
  BENCHMARK(name##_Loop)->Arg(4096)->Arg(1 << 20);                           \
  BENCHMARK(name##_Eigen)->Arg(4096)->Arg(1 << 20)

ELEMENTWISE_BENCH(Log10, 1, Math::Log10(a, d, n), std::log10(a[i]), a.log10());
ELEMENTWISE_BENCH(Exp, 1, Math::Exp(a, d, n), std::exp(a[i]), a.exp());
ELEMENTWISE_BENCH(Sqrt, 1, Math::Sqrt(a, d, n), std::sqrt(a[i]), a.sqrt());
ELEMENTWISE_BENCH(Add, 2, Math::Add(a, b, d, n), a[i] + b[i], a + b);
ELEMENTWISE_BENCH(Mul, 2, Math::Mul(a, b, d, n), a[i] * b[i], a* b);
ELEMENTWISE_BENCH(Pow, 2, Math::Pow(a, b, d, n), std::pow(a[i], b[i]), a.pow(b));

// ---- complex magnitude
// ------------------------------------------------------------------------------------

void Magnitude_OursBody(Data& data, unsigned n) {
  Math::Abs(data.c.data(), data.d.data(), n);
}
void Magnitude_LoopBody(Data& data, unsigned n) {
  const double* c = reinterpret_cast<const double*>(data.c.data());
  double* d = data.d.data();
  for (unsigned i = 0; i < n; ++i)
    d[i] = std::sqrt(c[2 * i] * c[2 * i] + c[2 * i + 1] * c[2 * i + 1]);
}
// Eigen's abs() of complex values (std::abs, hypot) and its sum of squares, the fast form.
void Magnitude_EigenAbsBody(Data& data, unsigned n) {
  EigenOut(data.d.data(), n) = EigenComplexIn(data.c.data(), n).abs();
}
void Magnitude_EigenAbs2SqrtBody(Data& data, unsigned n) {
  EigenOut(data.d.data(), n) = EigenComplexIn(data.c.data(), n).abs2().sqrt();
}
void Magnitude_Numerix(benchmark::State& state) {
  RunWithRatios(state, 2, Magnitude_OursBody,
                {{"loop", Magnitude_LoopBody},
                 {"eigen_abs", Magnitude_EigenAbsBody},
                 {"eigen_abs2_sqrt", Magnitude_EigenAbs2SqrtBody}});
}
void Magnitude_Loop(benchmark::State& state) {
  Run(state, 2, Magnitude_LoopBody);
}
void Magnitude_EigenAbs(benchmark::State& state) {
  Run(state, 2, Magnitude_EigenAbsBody);
}
void Magnitude_EigenAbs2Sqrt(benchmark::State& state) {
  Run(state, 2, Magnitude_EigenAbs2SqrtBody);
}
BENCHMARK(Magnitude_Numerix)->Arg(4096)->Arg(1 << 20);
BENCHMARK(Magnitude_Loop)->Arg(4096)->Arg(1 << 20);
BENCHMARK(Magnitude_EigenAbs)->Arg(4096)->Arg(1 << 20);
BENCHMARK(Magnitude_EigenAbs2Sqrt)->Arg(4096)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
