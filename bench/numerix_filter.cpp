// The signal path's IIR filter (Math::IIRFilter, as the octave analyser runs it) beside Octave on
// the same coefficients and the same samples, timed by Octave itself in the same run: the direct
// form of an order-6 Butterworth low-pass against filter(b, a, x), and an order-6 Butterworth
// band-pass as six second-order sections (Octave's butter poles in conjugate pairs, zeros at +1 and
// -1, as the analyser's bands are built) against sosfilt(sos, x). Octave's times are measured once
// at start-up (octave-cli with the signal package must be on the path; without it the Octave
// counters read 0 and the sections rows are skipped). Also the design functions themselves.
// Counters: samples_per_s (ours), octave_samples_per_s, x_octave (our time over Octave's for the
// same samples; below 1: we are faster).

#include <quarn/math/filter_design.h>
#include <quarn/math/octave.h>

#include <benchmark/benchmark.h>
#include <kmx/child_output.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Math = Quarn::Math;

namespace {

constexpr long kSizes[] = {1024, 65536};
constexpr int kOrder = 6;

std::vector<double> Coefficients() {
  std::vector<double> c;
  Math::Butterworth(c, 1000.0, 100.0, 0.0, kOrder, Math::FilterType::LowPass);
  return c;
}

std::vector<double> Samples(long n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (long k = 0; k < n; ++k)
    x[static_cast<std::size_t>(k)] =
        std::sin(2.0 * std::numbers::pi * 0.05 * static_cast<double>(k)) +
        0.5 * std::cos(0.3 * static_cast<double>(k));
  return x;
}

// What Octave measured: its samples per second per form and length, and the band-pass sections it
// designed (six values each: b0 b1 b2 a0 a1 a2).
struct OctaveFigures {
  std::map<long, double> direct;
  std::map<long, double> sections;
  std::vector<double> sos;
};

OctaveFigures RunOctave() {
  OctaveFigures figures;
  char path[] = "/tmp/numerix_filter_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return figures;
  FILE* file = fdopen(fd, "w");
  for (double v : Coefficients()) std::fprintf(file, "%.17g ", v);
  std::fprintf(file, "\n");
  std::fclose(file);

  // The file holds b and a; x is the same formula as Samples().
  std::string script =
      "pkg load signal; c = load('" + std::string(path) +
      "'); m = numel(c) / 2; b = c(1:m); a = c(m+1:end); "
      "[z, p, g] = butter(6, [0.1 0.11]); p = cplxpair(p); sos = zeros(6, 6); "
      "for i = 1:6, sos(i, :) = [1 0 -1 real(poly(p(2*i-1:2*i)))]; end; sos(1, 1:3) *= g; "
      "printf('sos'); printf(' %.17g', sos'); printf('\\n'); ";
  for (long n : kSizes)
    script += "k = 0:" + std::to_string(n - 1) +
              "; x = sin(2 * pi * 0.05 * k) + 0.5 * cos(0.3 * k); "
              "y = filter(b, a, x); reps = 0; t0 = tic; "
              "while toc(t0) < 0.5, y = filter(b, a, x); reps++; end; "
              "printf('direct " +
              std::to_string(n) +
              " %.17g\\n', reps * numel(x) / toc(t0)); "
              "y = sosfilt(sos, x); reps = 0; t0 = tic; "
              "while toc(t0) < 0.5, y = sosfilt(sos, x); reps++; end; "
              "printf('sections " +
              std::to_string(n) + " %.17g\\n', reps * numel(x) / toc(t0)); ";
  std::istringstream out(
      kmx::RunForOutput({"octave-cli", "--no-gui", "--norc", "--quiet", "--eval", script}));
  unlink(path);
  std::string line;
  while (std::getline(out, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "sos") {
      for (double v; fields >> v;) figures.sos.push_back(v);
    } else {
      long n = 0;
      double rate = 0.0;
      fields >> n >> rate;
      (kind == "direct" ? figures.direct : figures.sections)[n] = rate;
    }
  }
  return figures;
}

const OctaveFigures& Octave() {
  static const OctaveFigures figures = RunOctave();
  return figures;
}

// Our seconds per sample: the fastest of several batches of calls.
template <class Call>
double SecondsPerSample(Call call, long n) {
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < 20; ++r) {
      call();
      benchmark::ClobberMemory();
    }
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20);
  }
  return best / static_cast<double>(n);
}

template <class Call>
void Run(benchmark::State& state, long n, double octaveRate, Call call) {
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  const double processed = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.SetItemsProcessed(static_cast<int64_t>(processed));
  state.counters["samples_per_s"] = benchmark::Counter(processed, benchmark::Counter::kIsRate);
  state.counters["octave_samples_per_s"] = octaveRate;
  state.counters["x_octave"] = octaveRate > 0.0 ? SecondsPerSample(call, n) * octaveRate : 0.0;
}

void BM_IIRFilterDirectForm(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<double> c = Coefficients();
  const std::vector<double> x = Samples(n);
  std::vector<double> y(x.size());
  Math::IIRFilter<double> filter;
  filter.Create(c.data(), static_cast<unsigned>(c.size()));
  const auto found = Octave().direct.find(n);
  const double octave = found != Octave().direct.end() ? found->second : 0.0;
  Run(state, n, octave, [&] { filter.Filter(x.data(), y.data(), static_cast<unsigned>(n)); });
}
BENCHMARK(BM_IIRFilterDirectForm)->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}});

void BM_IIRFilterSections(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<double>& sos = Octave().sos;
  if (sos.empty() || sos.size() % 6 != 0) {
    state.SkipWithError("no sections from Octave");
    return;
  }
  const std::vector<double> x = Samples(n);
  std::vector<double> y(x.size());
  Math::IIRFilter<double> filter;
  filter.CreateSections(sos.data(), static_cast<unsigned>(sos.size() / 6));
  const auto found = Octave().sections.find(n);
  const double octave = found != Octave().sections.end() ? found->second : 0.0;
  Run(state, n, octave, [&] { filter.Filter(x.data(), y.data(), static_cast<unsigned>(n)); });
}
BENCHMARK(BM_IIRFilterSections)->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}});

void BM_ButterworthDesign(benchmark::State& state) {
  const auto type = static_cast<Math::FilterType>(state.range(0));
  std::vector<double> c;
  for (auto _ : state) {
    Math::Butterworth(c, 1000.0, 100.0, 250.0, kOrder, type);
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_ButterworthDesign)->DenseRange(0, 3);

void BM_WindowFilterDesign(benchmark::State& state) {
  std::vector<double> taps;
  for (auto _ : state) {
    Math::WindowFilter(taps, 1000.0, 100.0, 0.0, static_cast<unsigned>(state.range(0)),
                       Math::WindowType::Hamming, Math::FilterType::LowPass);
    benchmark::DoNotOptimize(taps.data());
  }
}
BENCHMARK(BM_WindowFilterDesign)->Arg(31)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
