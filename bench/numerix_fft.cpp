// The real transform, its inverse and the scaled spectrum beside raw FFTW (the same FFTW_ESTIMATE
// plans, run on aligned arrays as a caller of FFTW would) in one run, for powers of two from 2^8 to
// 2^20, 1000, 6400 and a prime length. Each numerix row carries x_fftw: its time over the raw FFTW
// time, measured alternately in the same run. Compare the cpu time: on a shared machine the wall
// time includes waits for a core.
// Names: <operation>/<implementation>/<length>.

#include <quarn/math/fourier.h>
#include <quarn/math/spectrum.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Math = Quarn::Math;
using Complex = std::complex<double>;

namespace {

std::vector<long> Sizes()
{
    std::vector<long> sizes;
    for (long n = 1 << 8; n <= 1 << 20; n <<= 1)
        sizes.push_back(n);
    sizes.insert(sizes.end(), {1000, 6400, 10007});
    return sizes;
}

// The arrays and plans of one length, shared by both implementations.
struct Fixture
{
    explicit Fixture(unsigned int size) : n(size), time(size), bins(size / 2 + 1), back(size)
    {
        for (unsigned int i = 0; i < n; ++i)
            time[i] = std::sin(0.01 * i * i) + 0.5 * std::cos(0.3 * i);
        rawTime = fftw_alloc_real(n);
        rawBins = fftw_alloc_complex(n / 2 + 1);
        rawInverseIn = fftw_alloc_complex(n / 2 + 1);
        forward = fftw_plan_dft_r2c_1d(static_cast<int>(n), rawTime, rawBins, FFTW_ESTIMATE);
        inverse = fftw_plan_dft_c2r_1d(static_cast<int>(n), rawInverseIn, rawTime, FFTW_ESTIMATE);
        std::memcpy(rawTime, time.data(), sizeof(double) * n);
        fftw_execute(forward);
        Math::RealFFT(time.data(), bins.data(), n);
    }
    ~Fixture()
    {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(inverse);
        fftw_free(rawTime);
        fftw_free(rawBins);
        fftw_free(rawInverseIn);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    unsigned int n;
    std::vector<double> time;
    std::vector<Complex> bins;
    std::vector<double> back;
    double* rawTime;
    fftw_complex* rawBins;
    fftw_complex* rawInverseIn;
    fftw_plan forward;
    fftw_plan inverse;
};

Fixture& FixtureOf(unsigned int n)
{
    static std::map<unsigned int, std::unique_ptr<Fixture>> all;
    auto& slot = all[n];
    if (!slot)
        slot = std::make_unique<Fixture>(n);
    return *slot;
}

using Call = std::function<void(Fixture&)>;

struct Operation
{
    const char* name;
    Call numerix;
    Call fftw;
};

// Raw FFTW's inverse overwrites its input: the caller copies the bins in, runs it and scales.
void RawInverse(Fixture& f)
{
    std::memcpy(f.rawInverseIn, f.bins.data(), sizeof(Complex) * (f.n / 2 + 1));
    fftw_execute(f.inverse);
    const double scale = 1.0 / f.n;
    for (unsigned int i = 0; i < f.n; ++i)
        f.rawTime[i] *= scale;
}

// The scaled one-sided spectrum a caller of FFTW would compute: the transform, then 1/n on DC and
// Nyquist and 2/n between.
void RawSpectrum(Fixture& f)
{
    fftw_execute(f.forward);
    const unsigned int bins = f.n / 2 + 1;
    const double single = 1.0 / f.n;
    const double twice = 2.0 / f.n;
    auto* b = reinterpret_cast<Complex*>(f.rawBins);
    b[0] *= single;
    const unsigned int end = f.n % 2 == 0 ? bins - 1 : bins;
    for (unsigned int k = 1; k < end; ++k)
        b[k] *= twice;
    if (f.n % 2 == 0)
        b[bins - 1] *= single;
}

std::vector<Operation> Operations()
{
    return {
        {"RealFFT", [](Fixture& f) { Math::RealFFT(f.time.data(), f.bins.data(), f.n); },
         [](Fixture& f) { fftw_execute(f.forward); }},
        {"RealInverseFFT", [](Fixture& f) { Math::RealInverseFFT(f.bins.data(), f.back.data(), f.n); }, RawInverse},
        {"Spectrum",
         [](Fixture& f) {
             unsigned int count = f.n / 2 + 1;
             Math::Spectrum(f.time.data(), f.n, f.bins.data(), count);
         },
         RawSpectrum},
    };
}

// Seconds per call of the fastest of several batches.
double BestPerCall(const Call& call, Fixture& f, int repetitions)
{
    double best = 1e30;
    for (int batch = 0; batch < 5; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repetitions; ++i)
            call(f);
        benchmark::ClobberMemory();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / repetitions);
    }
    return best;
}

// numerix time over FFTW time, the two measured alternately so that both see the same machine.
double RatioToFftw(const Operation& op, Fixture& f)
{
    const int repetitions = std::max(1, static_cast<int>((1 << 22) / f.n));
    double ours = 1e30, theirs = 1e30;
    for (int round = 0; round < 3; ++round) {
        ours = std::min(ours, BestPerCall(op.numerix, f, repetitions));
        theirs = std::min(theirs, BestPerCall(op.fftw, f, repetitions));
    }
    return ours / theirs;
}

// "<operation>/<implementation>/<length>", appended piece by piece (operator+ on these strings
// trips a false -Wrestrict in GCC 12).
std::string Name(const char* operation, const char* implementation, long n)
{
    std::string name(operation);
    name += '/';
    name += implementation;
    name += '/';
    name += std::to_string(n);
    return name;
}

const bool kRegistered = [] {
    static const std::vector<Operation> operations = Operations();
    static const std::vector<long> sizes = Sizes();
    for (const Operation& op : operations)
        for (long n : sizes) {
            benchmark::RegisterBenchmark(Name(op.name, "numerix", n).c_str(), [&op, n](benchmark::State& state) {
                Fixture& f = FixtureOf(static_cast<unsigned int>(n));
                for (auto _ : state)
                    op.numerix(f);
                state.counters["x_fftw"] = RatioToFftw(op, f);
            });
            benchmark::RegisterBenchmark(Name(op.name, "fftw", n).c_str(), [&op, n](benchmark::State& state) {
                Fixture& f = FixtureOf(static_cast<unsigned int>(n));
                for (auto _ : state)
                    op.fftw(f);
            });
        }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
