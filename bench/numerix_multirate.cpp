// The streaming resampler beside the direct polyphase loop a user would write (outputs per second,
// x_loop = how many times faster than the loop), and the octave analyser's real-time factor for
// third-octave bands 20 Hz - 10 kHz at 25.6 kHz, order 3 (x_realtime: seconds of signal analysed
// per second on one core).

#include <quarn/math/filter_design.h>
#include <quarn/math/octave.h>
#include <quarn/math/resampling.h>
#include <quarn/math/window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

namespace Math = Quarn::Math;

constexpr std::size_t kBlock = 4096;

std::vector<double> Signal(std::size_t n)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::sin(0.01 * static_cast<double>(i)) + 0.25 * static_cast<double>((i * 7919) % 1000) * 0.001;
    return v;
}

struct Plan
{
    unsigned up, down;
    int taps;
    double nyquist;
};

const Plan kPlans[] = {{1, 4, 100, 0.125}, {3, 2, 48, 0.16}, {2, 1, 64, 0.25}};

// The direct loop over the zero-stuffed stream: every output sums the taps that meet an input.
struct DirectLoop
{
    explicit DirectLoop(const Plan& p) : plan(p)
    {
        Math::WindowFilter(taps, 1.0, p.nyquist, 0.0, static_cast<unsigned>(p.taps), Math::WindowType::Hann,
                           Math::FilterType::LowPass);
        for (double& t : taps)
            t *= p.up;
        history.assign(taps.size(), 0.0);
    }
    // x holds history.size() past inputs followed by the block.
    std::size_t Run(const std::vector<double>& x, std::vector<double>& y)
    {
        const std::size_t past = history.size();
        const std::size_t outputs = (x.size() - past) / plan.down * plan.up;
        for (std::size_t o = 0; o < outputs; ++o) {
            const std::size_t m = o * plan.down + past * plan.up; // position in the stuffed stream
            double sum = 0.0;
            for (std::size_t j = m % plan.up; j < taps.size() && j <= m; j += plan.up)
                sum += taps[j] * x[(m - j) / plan.up];
            y[o] = sum;
        }
        return outputs;
    }
    Plan plan;
    std::vector<double> taps;
    std::vector<double> history;
};

double LoopSecondsPerBlock(const Plan& p, const std::vector<double>& x)
{
    DirectLoop loop(p);
    std::vector<double> line(loop.history);
    line.insert(line.end(), x.begin(), x.end());
    std::vector<double> y(kBlock * p.up);
    const int reps = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        loop.Run(line, y);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

void Resample(benchmark::State& state)
{
    const Plan& p = kPlans[state.range(0)];
    const std::vector<double> x = Signal(kBlock);
    Math::Resampling<double> resampler;
    resampler.Create(p.up, p.down, p.taps, p.nyquist, 0, 0);
    std::vector<double> y(kBlock * p.up + p.up);
    std::size_t outputs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        unsigned n = static_cast<unsigned>(y.size());
        resampler.Resample(x.data(), static_cast<unsigned>(x.size()), y.data(), n);
        outputs += n;
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(outputs));
    state.counters["x_loop"] = LoopSecondsPerBlock(p, x) / ours;
    state.SetLabel(std::to_string(p.up) + "/" + std::to_string(p.down) + ", " + std::to_string(p.taps) + " taps");
}

void ResampleDirectLoop(benchmark::State& state)
{
    const Plan& p = kPlans[state.range(0)];
    const std::vector<double> x = Signal(kBlock);
    DirectLoop loop(p);
    std::vector<double> line(loop.history);
    line.insert(line.end(), x.begin(), x.end());
    std::vector<double> y(kBlock * p.up);
    std::size_t outputs = 0;
    for (auto _ : state) {
        outputs += loop.Run(line, y);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(outputs));
    state.SetLabel(std::to_string(p.up) + "/" + std::to_string(p.down) + ", " + std::to_string(p.taps) + " taps");
}

void OctaveThirds25k6(benchmark::State& state)
{
    const double fs = 25600.0;
    const std::size_t block = 2560; // 0.1 s
    Math::Octave octave;
    octave.Create(Math::OctaveRange(Math::OctaveType::ThirdOctave, -17, 10), Math::DetectorType::Fast, fs,
                  static_cast<int>(state.range(0)));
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

} // namespace

BENCHMARK(Resample)->DenseRange(0, 2);
BENCHMARK(ResampleDirectLoop)->DenseRange(0, 2);
BENCHMARK(OctaveThirds25k6)->Arg(3)->Arg(12);

BENCHMARK_MAIN();
