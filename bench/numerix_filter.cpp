// The direct-form filter (Math::Matlab::filter) with an order-6 Butterworth low-pass beside
// Octave's filter on the same coefficients and the same samples, timed by Octave itself in the
// same run; and the design functions themselves. Octave's rate is measured once at start-up
// (octave-cli must be on the path; without it the counters read 0).
// Counters: samples_per_s (ours), octave_samples_per_s, x_octave (ours / Octave's rate).

#include "matlab/impulse_invariance.h"

#include <quarn/math/filter_design.h>

#include <benchmark/benchmark.h>
#include <kmx/child_output.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace Math = Quarn::Math;
namespace Matlab = Quarn::Math::Matlab;

namespace {

constexpr long kSizes[] = {1024, 65536};
constexpr int kOrder = 6;

std::vector<double> Coefficients()
{
    std::vector<double> c;
    Math::Butterworth(c, 1000.0, 100.0, 0.0, kOrder, Math::FilterType::LowPass);
    return c;
}

std::vector<double> Samples(long n)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        x[static_cast<std::size_t>(k)] =
            std::sin(2.0 * std::numbers::pi * 0.05 * static_cast<double>(k)) + 0.5 * std::cos(0.3 * static_cast<double>(k));
    return x;
}

// Octave's samples per second for filter(b, a, x) over n samples, from its own clock; 0 when Octave
// cannot be run.
double OctaveRate(long n)
{
    char path[] = "/tmp/numerix_filter_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0.0;
    FILE* file = fdopen(fd, "w");
    const std::vector<double> c = Coefficients();
    for (double v : c)
        std::fprintf(file, "%.17g ", v);
    std::fprintf(file, "\n");
    std::fclose(file);

    // The file holds b and a; x is the same formula as Samples().
    const std::string script = "c = load('" + std::string(path) + "'); m = numel(c) / 2; b = c(1:m); a = c(m+1:end); "
                               "k = 0:" + std::to_string(n - 1) + "; x = sin(2 * pi * 0.05 * k) + 0.5 * cos(0.3 * k); "
                               "y = filter(b, a, x); reps = 0; t0 = tic; "
                               "while toc(t0) < 0.5, y = filter(b, a, x); reps++; end; "
                               "printf('%.17g\\n', reps * numel(x) / toc(t0));";
    const std::string out = kmx::RunForOutput({"octave-cli", "--no-gui", "--norc", "--quiet", "--eval", script});
    unlink(path);
    return std::strtod(out.c_str(), nullptr);
}

void BM_DirectFormFilter(benchmark::State& state)
{
    const long n = state.range(0);
    const std::vector<double> c = Coefficients();
    const std::size_t m = c.size() / 2;
    Matlab::ComplexVector b(m), a(m), x(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < m; ++i) {
        b(i) = c[i];
        a(i) = c[m + i];
    }
    const std::vector<double> samples = Samples(n);
    std::copy(samples.begin(), samples.end(), x.begin());
    const double octave = OctaveRate(n);
    for (auto _ : state) {
        Matlab::ComplexVector y = Matlab::filter(b, a, x);
        benchmark::DoNotOptimize(y.data().data());
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(n);
    state.SetItemsProcessed(static_cast<int64_t>(processed));
    state.counters["samples_per_s"] = benchmark::Counter(processed, benchmark::Counter::kIsRate);
    state.counters["octave_samples_per_s"] = octave;
    // Our rate over Octave's, from the cpu time of this run (above 1: we are faster).
    state.counters["x_octave"] =
        benchmark::Counter(octave > 0.0 ? processed / octave : 0.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectFormFilter)->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}});

void BM_ButterworthDesign(benchmark::State& state)
{
    const auto type = static_cast<Math::FilterType>(state.range(0));
    std::vector<double> c;
    for (auto _ : state) {
        Math::Butterworth(c, 1000.0, 100.0, 250.0, kOrder, type);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_ButterworthDesign)->DenseRange(0, 3);

void BM_WindowFilterDesign(benchmark::State& state)
{
    std::vector<double> taps;
    for (auto _ : state) {
        Math::WindowFilter(taps, 1000.0, 100.0, 0.0, static_cast<unsigned>(state.range(0)), Math::WindowType::Hamming,
                           Math::FilterType::LowPass);
        benchmark::DoNotOptimize(taps.data());
    }
}
BENCHMARK(BM_WindowFilterDesign)->Arg(31)->Arg(255);

} // namespace

BENCHMARK_MAIN();
