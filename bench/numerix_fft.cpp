// The real transform, its inverse and the scaled spectrum beside raw FFTW with measured plans
// (FFTW_MEASURE, made once per length on the caller's arrays, as a caller of FFTW who cares for
// speed would), in one run, for powers of two from 2^8 to 2^20, 1000, 6400 and a prime length, on
// aligned arrays (as fftw_malloc hands them out) and on arrays one double off that alignment. Each
// numerix row carries x_fftw: its time over the raw FFTW time, measured alternately in the same
// run. Compare the cpu time: on a shared machine the wall time includes waits for a core.
// The first numerix call of each length is made before FFTW plans, so that both run with the
// wisdom the library keeps (FFTW plans a problem it has wisdom for at once).
// Names: <operation>/<implementation>/<aligned|unaligned>/<length>.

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
#include <utility>
#include <vector>

namespace Math = Quarn::Math;
using Complex = std::complex<double>;

namespace {

std::vector<long> Sizes() {
  std::vector<long> sizes;
  for (long n = 1 << 8; n <= 1 << 20; n <<= 1) sizes.push_back(n);
  sizes.insert(sizes.end(), {1000, 6400, 10007});
  return sizes;
}

// An array of count values from fftw_malloc, offset values into it (0: aligned as FFTW likes it,
// 1: one double off).
template <class T>
class Array {
 public:
  Array(std::size_t count, std::size_t offsetDoubles)
      : storage_(static_cast<double*>(
            fftw_malloc(sizeof(T) * count + sizeof(double) * (offsetDoubles + 1)))),
        data_(reinterpret_cast<T*>(storage_ + offsetDoubles)) {}
  ~Array() { fftw_free(storage_); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  T* data() const { return data_; }

 private:
  double* storage_;
  T* data_;
};

// The arrays and plans of one length and alignment, shared by both implementations.
struct Fixture {
  Fixture(unsigned int size, bool aligned)
      : n(size),
        time(n, aligned ? 0 : 1),
        bins(n / 2 + 1, aligned ? 0 : 1),
        back(n, aligned ? 0 : 1),
        inverseIn(n / 2 + 1, 0) {
    Fill();
    // numerix first: its wisdom is then there when FFTW plans.
    Math::RealFFT(time.data(), bins.data(), n);
    Math::RealInverseFFT(bins.data(), back.data(), n);
    // Measuring overwrites the arrays: plan first, fill again afterwards.
    const int len = static_cast<int>(n);
    forward = fftw_plan_dft_r2c_1d(len, time.data(), Raw(bins.data()), FFTW_MEASURE);
    inverse = fftw_plan_dft_c2r_1d(len, Raw(inverseIn.data()), back.data(), FFTW_MEASURE);
    Fill();
    Math::RealFFT(time.data(), bins.data(), n);
  }
  ~Fixture() {
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  static fftw_complex* Raw(Complex* p) { return reinterpret_cast<fftw_complex*>(p); }

  void Fill() {
    for (unsigned int i = 0; i < n; ++i)
      time.data()[i] = std::sin(0.01 * i * i) + 0.5 * std::cos(0.3 * i);
  }

  unsigned int n;
  Array<double> time;
  Array<Complex> bins;
  Array<double> back;
  Array<Complex> inverseIn;  // raw FFTW's inverse overwrites its input: its own copy of the bins
  fftw_plan forward = nullptr;
  fftw_plan inverse = nullptr;
};

Fixture& FixtureOf(unsigned int n, bool aligned) {
  static std::map<std::pair<unsigned int, bool>, std::unique_ptr<Fixture>> all;
  auto& slot = all[{n, aligned}];
  if (!slot) slot = std::make_unique<Fixture>(n, aligned);
  return *slot;
}

using Call = std::function<void(Fixture&)>;

struct Operation {
  const char* name;
  Call numerix;
  Call fftw;
};

// Raw FFTW's inverse overwrites its input: the caller copies the bins in, runs it and scales.
void RawInverse(Fixture& f) {
  std::memcpy(static_cast<void*>(f.inverseIn.data()), f.bins.data(),
              sizeof(Complex) * (f.n / 2 + 1));
  fftw_execute(f.inverse);
  const double scale = 1.0 / f.n;
  double* out = f.back.data();
  for (unsigned int i = 0; i < f.n; ++i) out[i] *= scale;
}

// The scaled one-sided spectrum a caller of FFTW would compute: the transform, then 1/n on DC and
// Nyquist and 2/n between.
void RawSpectrum(Fixture& f) {
  fftw_execute(f.forward);
  const unsigned int bins = f.n / 2 + 1;
  const double single = 1.0 / f.n;
  const double twice = 2.0 / f.n;
  Complex* b = f.bins.data();
  b[0] *= single;
  const unsigned int end = f.n % 2 == 0 ? bins - 1 : bins;
  for (unsigned int k = 1; k < end; ++k) b[k] *= twice;
  if (f.n % 2 == 0) b[bins - 1] *= single;
}

std::vector<Operation> Operations() {
  return {
      {"RealFFT", [](Fixture& f) { Math::RealFFT(f.time.data(), f.bins.data(), f.n); },
       [](Fixture& f) { fftw_execute(f.forward); }},
      {"RealInverseFFT",
       [](Fixture& f) { Math::RealInverseFFT(f.bins.data(), f.back.data(), f.n); }, RawInverse},
      {"Spectrum",
       [](Fixture& f) {
         unsigned int count = f.n / 2 + 1;
         Math::Spectrum(f.time.data(), f.n, f.bins.data(), count);
       },
       RawSpectrum},
  };
}

// Seconds per call of the fastest of several batches.
double BestPerCall(const Call& call, Fixture& f, int repetitions) {
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) call(f);
    benchmark::ClobberMemory();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count() / repetitions);
  }
  return best;
}

// numerix time over FFTW time, the two measured alternately so that both see the same machine.
double RatioToFftw(const Operation& op, Fixture& f) {
  const int repetitions = std::max(1, static_cast<int>((1 << 22) / f.n));
  double ours = 1e30, theirs = 1e30;
  for (int round = 0; round < 3; ++round) {
    ours = std::min(ours, BestPerCall(op.numerix, f, repetitions));
    theirs = std::min(theirs, BestPerCall(op.fftw, f, repetitions));
  }
  return ours / theirs;
}

// "<operation>/<implementation>/<alignment>/<length>", appended piece by piece (operator+ on these
// strings trips a false -Wrestrict in GCC 12).
std::string Name(const char* operation, const char* implementation, bool aligned, long n) {
  std::string name(operation);
  name += '/';
  name += implementation;
  name += aligned ? "/aligned/" : "/unaligned/";
  name += std::to_string(n);
  return name;
}

const bool kRegistered = [] {
  static const std::vector<Operation> operations = Operations();
  static const std::vector<long> sizes = Sizes();
  for (const Operation& op : operations)
    for (const bool aligned : {true, false})
      for (long n : sizes) {
        benchmark::RegisterBenchmark(Name(op.name, "numerix", aligned, n).c_str(),
                                     [&op, n, aligned](benchmark::State& state) {
                                       Fixture& f =
                                           FixtureOf(static_cast<unsigned int>(n), aligned);
                                       for (auto _ : state) op.numerix(f);
                                       state.counters["x_fftw"] = RatioToFftw(op, f);
                                     });
        benchmark::RegisterBenchmark(
            Name(op.name, "fftw", aligned, n).c_str(), [&op, n, aligned](benchmark::State& state) {
              Fixture& f = FixtureOf(static_cast<unsigned int>(n), aligned);
              for (auto _ : state) op.fftw(f);
            });
      }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
