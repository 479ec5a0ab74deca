// The vector functions the charts call every frame and the acquisition calls on every block (copy,
// float-to-double conversion, range, sum, threshold, extremes) beside a plain loop and Eigen over
// the same buffers in one run, with memcpy of the same bytes as the ceiling, at a chart-sized, a
// block-sized and a large length. Each numerix row carries x_loop, x_eigen, x_memcpy...: its time
// over that peer's, measured alternately in the same run (below 1: we are faster). Compare the cpu
// time: on a shared machine the wall time includes waits for a core.
// Names: <operation>/<implementation>/<length>.

#include <quarn/math/convert.h>
#include <quarn/math/copy.h>
#include <quarn/math/statistics.h>

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Math = Quarn::Math;

namespace {

constexpr long kSizes[] = {16, 6145, 1 << 20};

// One set of buffers per length, shared by every implementation.
struct Buffers {
  explicit Buffers(std::size_t n) : src(n), dst(n), floats(n) {
    for (std::size_t i = 0; i < n; ++i) {
      src[i] = static_cast<double>((i * 7919) % 1000) * 0.25 - 100.0;
      floats[i] = static_cast<float>(src[i]);
    }
  }
  std::vector<double> src;
  std::vector<double> dst;
  std::vector<float> floats;
};

Buffers& BuffersOf(std::size_t n) {
  static std::map<std::size_t, Buffers> all;
  return all.try_emplace(n, n).first->second;
}

using VectorMap = Eigen::Map<Eigen::VectorXd>;
using ConstVectorMap = Eigen::Map<const Eigen::VectorXd>;
using ConstFloatMap = Eigen::Map<const Eigen::VectorXf>;

constexpr double kLevel = 1e-7;
constexpr double kLifted = std::numeric_limits<double>::max();

// One call of an implementation over the buffers of length n; returns a value to keep alive.
using Call = std::function<double(Buffers&, unsigned)>;

struct Implementation {
  const char* name;
  Call call;
};

struct Operation {
  const char* name;
  std::size_t bytesPerElement;  // read and written
  std::vector<Implementation> implementations;
};

double Copy(Buffers& b, unsigned n) {
  Math::Copy(b.src.data(), b.dst.data(), n);
  return b.dst[0];
}

// The plain loop a caller would write: d[i] = s[i] (widened for float data).
template <class S>
double LoopInto(const S* s, double* d, unsigned n) {
  for (unsigned i = 0; i < n; ++i) d[i] = s[i];
  return d[0];
}

double MemcpyBytes(Buffers& b, std::size_t bytes) {
  std::memcpy(b.dst.data(), b.src.data(), bytes);
  return b.dst[0];
}

std::vector<Operation> Operations() {
  return {
      {"Copy",
       16,
       {{"numerix", Copy},
        {"loop", [](Buffers& b, unsigned n) { return LoopInto(b.src.data(), b.dst.data(), n); }},
        {"eigen",
         [](Buffers& b, unsigned n) {
           VectorMap(b.dst.data(), n) = ConstVectorMap(b.src.data(), n);
           return b.dst[0];
         }},
        {"memcpy", [](Buffers& b, unsigned n) { return MemcpyBytes(b, n * sizeof(double)); }}}},
      {"ConvertFloatToDouble",
       12,
       {{"numerix",
         [](Buffers& b, unsigned n) {
           Math::Convert(b.floats.data(), b.dst.data(), n);
           return b.dst[0];
         }},
        {"loop", [](Buffers& b, unsigned n) { return LoopInto(b.floats.data(), b.dst.data(), n); }},
        {"eigen",
         [](Buffers& b, unsigned n) {
           VectorMap(b.dst.data(), n) = ConstFloatMap(b.floats.data(), n).cast<double>();
           return b.dst[0];
         }},
        // The ceiling: memcpy of the same traffic, 12 bytes per element (6 read, 6 written); and
        // memcpy of as many doubles, which moves a third more.
        {"memcpy",
         [](Buffers& b, unsigned n) {
           return MemcpyBytes(b, n * (sizeof(float) + sizeof(double)) / 2);
         }},
        {"memcpy_doubles",
         [](Buffers& b, unsigned n) { return MemcpyBytes(b, n * sizeof(double)); }}}},
      {"MinMax",
       8,
       {{"numerix",
         [](Buffers& b, unsigned n) {
           const auto range = Math::MinMax(b.src.data(), n);
           return range.first + range.second;
         }},
        {"loop",
         [](Buffers& b, unsigned n) {
           double lo = b.src[0];
           double hi = b.src[0];
           for (unsigned i = 1; i < n; ++i) {
             lo = b.src[i] < lo ? b.src[i] : lo;
             hi = b.src[i] > hi ? b.src[i] : hi;
           }
           return lo + hi;
         }},
        {"eigen",
         [](Buffers& b, unsigned n) {
           const ConstVectorMap v(b.src.data(), n);
           return v.minCoeff() + v.maxCoeff();
         }}}},
      {"Sum",
       8,
       {{"numerix", [](Buffers& b, unsigned n) { return Math::Sum(b.src.data(), n); }},
        {"loop",
         [](Buffers& b, unsigned n) {
           double sum = 0.0;
           for (unsigned i = 0; i < n; ++i) sum += b.src[i];
           return sum;
         }},
        {"eigen", [](Buffers& b, unsigned n) { return ConstVectorMap(b.src.data(), n).sum(); }}}},
      {"Threshold_LTVal",
       16,
       {{"numerix",
         [](Buffers& b, unsigned n) {
           Math::Threshold_LTVal(b.src.data(), b.dst.data(), kLevel, kLifted, n);
           return b.dst[0];
         }},
        {"loop",
         [](Buffers& b, unsigned n) {
           const double* s = b.src.data();
           double* d = b.dst.data();
           for (unsigned i = 0; i < n; ++i) d[i] = s[i] < kLevel ? kLifted : s[i];
           return d[0];
         }},
        {"eigen",
         [](Buffers& b, unsigned n) {
           const ConstVectorMap s(b.src.data(), n);
           VectorMap(b.dst.data(), n) = (s.array() < kLevel).select(kLifted, s);
           return b.dst[0];
         }}}},
      {"Max",
       8,
       {{"numerix", [](Buffers& b, unsigned n) { return Math::Max(b.src.data(), n); }},
        {"loop",
         [](Buffers& b, unsigned n) {
           double hi = b.src[0];
           for (unsigned i = 1; i < n; ++i) hi = b.src[i] > hi ? b.src[i] : hi;
           return hi;
         }},
        {"eigen",
         [](Buffers& b, unsigned n) { return ConstVectorMap(b.src.data(), n).maxCoeff(); }}}},
      {"Min",
       8,
       {{"numerix", [](Buffers& b, unsigned n) { return Math::Min(b.src.data(), n); }},
        {"loop",
         [](Buffers& b, unsigned n) {
           double lo = b.src[0];
           for (unsigned i = 1; i < n; ++i) lo = b.src[i] < lo ? b.src[i] : lo;
           return lo;
         }},
        {"eigen",
         [](Buffers& b, unsigned n) { return ConstVectorMap(b.src.data(), n).minCoeff(); }}}},
  };
}

void Run(benchmark::State& state, const Call& call, std::size_t bytesPerElement) {
  const auto n = static_cast<unsigned>(state.range(0));
  Buffers& buffers = BuffersOf(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffers.src.data());
    benchmark::DoNotOptimize(call(buffers, n));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n *
                          static_cast<int64_t>(bytesPerElement));
}

// Seconds per call of the fastest of several batches.
double BestPerCall(const Call& call, Buffers& buffers, unsigned n) {
  const int repetitions = std::max(1, static_cast<int>((1 << 22) / n));
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) {
      benchmark::DoNotOptimize(buffers.src.data());
      benchmark::DoNotOptimize(call(buffers, n));
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count() / repetitions);
  }
  return best;
}

// The numerix row also carries x_<peer>: its time over each peer's, the implementations measured
// alternately so that all see the same machine.
void RunWithRatios(benchmark::State& state, const Operation& op) {
  Run(state, op.implementations.front().call, op.bytesPerElement);
  const auto n = static_cast<unsigned>(state.range(0));
  Buffers& buffers = BuffersOf(n);
  std::vector<double> best(op.implementations.size(), 1e30);
  for (int round = 0; round < 3; ++round)
    for (std::size_t k = 0; k < best.size(); ++k)
      best[k] = std::min(best[k], BestPerCall(op.implementations[k].call, buffers, n));
  for (std::size_t k = 1; k < best.size(); ++k)
    state.counters[std::string("x_") + op.implementations[k].name] = best[0] / best[k];
}

// Registered in the order operation, length, implementation, so that the rows to compare stand
// together. The first implementation of each operation is ours.
const bool kRegistered = [] {
  static const std::vector<Operation> operations = Operations();
  for (const Operation& op : operations) {
    for (const long n : kSizes) {
      for (const Implementation& impl : op.implementations) {
        const std::string name = std::string(op.name) + "/" + impl.name;
        if (&impl == &op.implementations.front())
          benchmark::RegisterBenchmark(name.c_str(), [&op](benchmark::State& state) {
            RunWithRatios(state, op);
          })->Arg(n);
        else
          benchmark::RegisterBenchmark(name.c_str(), [&impl, &op](benchmark::State& state) {
            Run(state, impl.call, op.bytesPerElement);
          })->Arg(n);
      }
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
