// The streaming resampler beside the polyphase loops a user would write (the sub-filters split from
// the taps once, then one dot product per output: a plain loop, and Eigen's dot product), and the
// octave analyser's real-time factor for third-octave bands 20 Hz - 10 kHz at 25.6 kHz at every
// filter order 1 - 12 (x_realtime: seconds of signal analysed per second on one core).
// Counters: x_loop and x_eigen, our time over the peer's for the same block, measured alternately
// in the same run (below 1: we are faster).

#include <quarn/math/filter_design.h>
#include <quarn/math/octave.h>
#include <quarn/math/resampling.h>
#include <quarn/math/window.h>

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Math = Quarn::Math;

constexpr std::size_t kBlock = 4096;

std::vector<double> Signal(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = std::sin(0.01 * static_cast<double>(i)) +
           0.25 * static_cast<double>((i * 7919) % 1000) * 0.001;
  return v;
}

struct Plan {
  unsigned up, down;
  int taps;
  double nyquist;
};

const Plan kPlans[] = {{1, 4, 100, 0.125}, {3, 2, 48, 0.16}, {2, 1, 64, 0.25}};

std::string Label(const Plan& p) {
  return std::to_string(p.up) + "/" + std::to_string(p.down) + ", " + std::to_string(p.taps) +
         " taps";
}

// The polyphase resampler written by hand: sub-filter p holds the taps p, p + up, p + 2 up, ...
// (times up, the gain of zero insertion), reversed so that it runs forward over the inputs; output
// o sits at m = o down in the zero-stuffed stream and reads the sub-filter m mod up against the
// inputs that end at m / up.
struct PolyphaseLoop {
  explicit PolyphaseLoop(const Plan& p) : plan(p) {
    std::vector<double> taps;
    Math::WindowFilter(taps, 1.0, p.nyquist, 0.0, static_cast<unsigned>(p.taps),
                       Math::WindowType::Hann, Math::FilterType::LowPass);
    length = (taps.size() + p.up - 1) / p.up;
    sub.assign(p.up * length, 0.0);
    for (unsigned phase = 0; phase < p.up; ++phase)
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t tap = phase + k * p.up;
        sub[phase * length + (length - 1 - k)] = tap < taps.size() ? taps[tap] * p.up : 0.0;
      }
  }

  // x holds History() past inputs followed by the block; returns the outputs written.
  template <class Dot>
  std::size_t Run(const std::vector<double>& x, std::vector<double>& y, Dot dot) const {
    const std::size_t past = length - 1;
    const std::size_t outputs = (x.size() - past) / plan.down * plan.up;
    for (std::size_t o = 0; o < outputs; ++o) {
      const std::size_t m = o * plan.down;
      const std::size_t newest = past + m / plan.up;
      y[o] = dot(&sub[(m % plan.up) * length], &x[newest + 1 - length], length);
    }
    return outputs;
  }

  std::size_t History() const { return length - 1; }

  Plan plan;
  std::size_t length = 0;
  std::vector<double> sub;
};

double PlainDot(const double* h, const double* x, std::size_t n) {
  double sum = 0.0;
  for (std::size_t k = 0; k < n; ++k) sum += h[k] * x[k];
  return sum;
}

double EigenDot(const double* h, const double* x, std::size_t n) {
  const auto size = static_cast<Eigen::Index>(n);
  return Eigen::Map<const Eigen::VectorXd>(h, size).dot(Eigen::Map<const Eigen::VectorXd>(x, size));
}

using Block = std::function<std::size_t()>;

// Seconds per block of the fastest of several batches.
double BestPerBlock(const Block& block) {
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < 20; ++r) {
      benchmark::DoNotOptimize(block());
      benchmark::ClobberMemory();
    }
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20);
  }
  return best;
}

// The three implementations of one plan over the same block.
struct Resamplers {
  explicit Resamplers(const Plan& p)
      : plan(p), x(Signal(kBlock)), loop(p), y(kBlock * p.up + p.up) {
    resampler.Create(p.up, p.down, p.taps, p.nyquist, 0, 0);
    line.assign(loop.History(), 0.0);
    line.insert(line.end(), x.begin(), x.end());
  }
  std::size_t Ours() {
    unsigned n = static_cast<unsigned>(y.size());
    resampler.Resample(x.data(), static_cast<unsigned>(x.size()), y.data(), n);
    return n;
  }
  std::size_t Loop() { return loop.Run(line, y, PlainDot); }
  std::size_t Eigen() { return loop.Run(line, y, EigenDot); }

  Plan plan;
  std::vector<double> x;
  Math::Resampling<double> resampler;
  PolyphaseLoop loop;
  std::vector<double> line;
  std::vector<double> y;
};

template <std::size_t (Resamplers::*Implementation)()>
void RunResampler(benchmark::State& state) {
  Resamplers r(kPlans[state.range(0)]);
  std::size_t outputs = 0;
  for (auto _ : state) {
    outputs += (r.*Implementation)();
    benchmark::DoNotOptimize(r.y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(outputs));
  state.SetLabel(Label(r.plan));
  if constexpr (Implementation == &Resamplers::Ours) {
    double ours = 1e30, loop = 1e30, eigen = 1e30;
    for (int round = 0; round < 3; ++round) {
      ours = std::min(ours, BestPerBlock([&] { return r.Ours(); }));
      loop = std::min(loop, BestPerBlock([&] { return r.Loop(); }));
      eigen = std::min(eigen, BestPerBlock([&] { return r.Eigen(); }));
    }
    state.counters["x_loop"] = ours / loop;
    state.counters["x_eigen"] = ours / eigen;
  }
}

void Resample(benchmark::State& state) {
  RunResampler<&Resamplers::Ours>(state);
}
void ResamplePolyphaseLoop(benchmark::State& state) {
  RunResampler<&Resamplers::Loop>(state);
}
void ResamplePolyphaseEigen(benchmark::State& state) {
  RunResampler<&Resamplers::Eigen>(state);
}

void OctaveThirds25k6(benchmark::State& state) {
  const double fs = 25600.0;
  const std::size_t block = 2560;  // 0.1 s
  Math::Octave octave;
  octave.Create(Math::OctaveRange(Math::OctaveType::ThirdOctave, -17, 10), Math::DetectorType::Fast,
                fs, static_cast<int>(state.range(0)));
  const std::vector<double> x = Signal(block);
  std::vector<double> values;
  for (auto _ : state) {
    octave.Calc(x, values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * block));
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(block) / fs,
                         benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Resample)->DenseRange(0, 2);
BENCHMARK(ResamplePolyphaseLoop)->DenseRange(0, 2);
BENCHMARK(ResamplePolyphaseEigen)->DenseRange(0, 2);
BENCHMARK(OctaveThirds25k6)->DenseRange(1, 12);

BENCHMARK_MAIN();
