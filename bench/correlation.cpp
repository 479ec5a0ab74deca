// Convolve and AutoCorr of numerix (direct sums for short operands, FFTW for long ones) against a
// plain double loop, at the lengths where the choice between the two ways changes.
// The cost model in numerix/math/correlation.cpp comes from these numbers: numerix should follow
// the loop while it is short and fall far below it once the FFT takes over.

#include <quarn/math/correlation.h>

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

namespace {

template <class T>
std::vector<T> Signal(std::size_t n, double phase) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<T>(static_cast<double>((i * 7919) % 1000) * 0.001 - 0.5 + phase);
  return v;
}

std::vector<std::complex<double>> ComplexSignal(std::size_t n) {
  const auto re = Signal<double>(n, 0.0);
  const auto im = Signal<double>(n, 0.3);
  std::vector<std::complex<double>> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = {re[i], im[i]};
  return v;
}

void ConvolveNumerix(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto a = Signal<double>(n, 0.1);
  const auto b = Signal<double>(n, 0.2);
  std::vector<double> dst(2 * n - 1);
  for (auto _ : state) {
    Quarn::Math::Convolve(a.data(), static_cast<unsigned>(n), b.data(), static_cast<unsigned>(n),
                          dst.data(), static_cast<unsigned>(dst.size()));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void ConvolveLoop(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto a = Signal<double>(n, 0.1);
  const auto b = Signal<double>(n, 0.2);
  std::vector<double> dst(2 * n - 1);
  for (auto _ : state) {
    for (std::size_t m = 0; m < dst.size(); ++m) {
      double sum = 0;
      const std::size_t first = m + 1 > n ? m + 1 - n : 0;
      const std::size_t last = m < n - 1 ? m : n - 1;
      for (std::size_t k = first; k <= last; ++k) sum += a[k] * b[m - k];
      dst[m] = sum;
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Every lag of a complex signal, as the all-lags vector form computes it.
void AutoCorrNumerix(benchmark::State& state) {
  using cd = std::complex<double>;
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto src = ComplexSignal(n);
  std::vector<cd> dst(n);
  for (auto _ : state) {
    Quarn::Math::AutoCorr(src.data(), static_cast<unsigned>(n), dst.data(),
                          static_cast<unsigned>(n));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void AutoCorrLoop(benchmark::State& state) {
  using cd = std::complex<double>;
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto src = ComplexSignal(n);
  std::vector<cd> dst(n);
  for (auto _ : state) {
    for (std::size_t lag = 0; lag < n; ++lag) {
      cd sum = 0;
      for (std::size_t i = 0; i + lag < n; ++i) sum += src[i] * std::conj(src[i + lag]);
      dst[lag] = sum;
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

}  // namespace

BENCHMARK(ConvolveNumerix)->RangeMultiplier(4)->Range(16, 16384);
BENCHMARK(ConvolveLoop)->RangeMultiplier(4)->Range(16, 16384);
BENCHMARK(AutoCorrNumerix)->RangeMultiplier(4)->Range(16, 16384);
BENCHMARK(AutoCorrLoop)->RangeMultiplier(4)->Range(16, 4096);

BENCHMARK_MAIN();
