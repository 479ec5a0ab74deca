// The transform object and the free transforms against a direct DFT, their layouts, scalings,
// errors, measured plans on aligned and unaligned arrays, and the absence of allocation on
// repeated transforms.

#include "allocation_count.h"
#include "test_support.h"

#include <quarn/math/fourier.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Complex = std::complex<double>;
using NumerixTest::ExpectInvalidArgument;

// The DFT from its definition, summed in long double over a table of the n twiddle factors.
std::vector<Complex> Dft(const std::vector<Complex>& x, int sign) {
  const std::size_t n = x.size();
  std::vector<long double> cosines(n), sines(n);
  for (std::size_t j = 0; j < n; ++j) {
    // With sign -1 this is the forward kernel e^{-2*pi*i*j/n}. The table holds one full turn of n
    // angles.
    const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * j / n;
    cosines[j] = std::cos(angle);
    sines[j] = std::sin(angle);
  }
  std::vector<Complex> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // Reducing k*j modulo n picks the table entry for the same angle. For n = 8, k = 3, j = 5: t
      // = 15 mod 8 = 7.
      const std::size_t t = (k * j) % n;
      re += x[j].real() * cosines[t] - x[j].imag() * sines[t];
      im += x[j].real() * sines[t] + x[j].imag() * cosines[t];
    }
    // Sums stay in long double and are rounded to double only once per bin.
    out[k] = Complex(static_cast<double>(re), static_cast<double>(im));
  }
  return out;
}

std::vector<double> Signal(std::size_t n) {
  std::vector<double> x(n);
  // A deterministic real test signal: a chirp, sin(0.1*i^2 + 0.3), plus a step pattern of period
  // 7.
  for (std::size_t i = 0; i < n; ++i)
    x[i] = std::sin(0.1 * static_cast<double>(i * i) + 0.3) + 0.25 * static_cast<double>(i % 7);
  return x;
}

std::vector<Complex> ComplexSignal(std::size_t n) {
  std::vector<Complex> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = Complex(std::cos(0.7 * static_cast<double>(i)) + 0.1 * static_cast<double>(i % 5),
                   std::sin(0.05 * static_cast<double>(i * i)));
  return x;
}

void ExpectClose(const Complex* got, const std::vector<Complex>& expected, std::size_t count,
                 double tol) {
  // The distance in the complex plane is checked per bin, and the failing bin index is printed.
  for (std::size_t k = 0; k < count; ++k)
    EXPECT_NEAR(std::abs(got[k] - expected[k]), 0.0, tol) << "bin " << k;
}

class Lengths : public testing::TestWithParam<unsigned int> {};

TEST_P(Lengths, RealAndComplexTransformsAgreeWithTheDftAndInvert) {
  const unsigned int n = GetParam();
  // The tolerance grows with the length, 1e-11 per point; at n = 1024 that is about 1.0e-8.
  const double tol = 1e-11 * n;
  const std::vector<double> x = Signal(n);
  const std::vector<Complex> reference = Dft(std::vector<Complex>(x.begin(), x.end()), -1);

  Math::Fourier f(n);
  ASSERT_EQ(f.GetSize(), n);
  std::vector<Complex> bins;
  f.FFT(x, bins);
  // Real input gives the n/2+1 non-negative-frequency bins: 4 for n = 7, 501 for n = 1000.
  ASSERT_EQ(bins.size(), n / 2 + 1);
  ExpectClose(bins.data(), reference, bins.size(), tol);
  // Bin 0 is a sum of real samples, so its imaginary part must be exactly 0.
  EXPECT_EQ(bins[0].imag(), 0.0);

  std::vector<double> back;
  // The inverse must return x itself, so it includes the 1/n scaling.
  f.InverseFFT(bins, back);
  ASSERT_EQ(back.size(), n);
  for (unsigned int i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], 1e-13 * n) << i;

  const std::vector<Complex> z = ComplexSignal(n);
  std::vector<Complex> spectrum;
  f.FFT(z, spectrum);
  ExpectClose(spectrum.data(), Dft(z, -1), n, tol);
  std::vector<Complex> zBack;
  f.InverseFFT(spectrum, zBack);
  ExpectClose(zBack.data(), z, n, 1e-13 * n);

  // In place, and on arrays that start off FFTW's alignment.
  std::vector<Complex> inPlace = z;
  f.FFT(inPlace.data(), inPlace.data());
  ExpectClose(inPlace.data(), spectrum, n, tol);
  f.InverseFFT(inPlace.data(), inPlace.data());
  ExpectClose(inPlace.data(), z, n, 1e-13 * n);

  NumerixTest::Buffer<double> shiftedTime(n, 1);
  std::copy(x.begin(), x.end(), shiftedTime.data());
  // 2*(n/2+1)+1 doubles, read from the second one, leave exactly n/2+1 complex values that start
  // one double past the vector's start.
  std::vector<double> storage(2 * (n / 2 + 1) + 1);
  auto* shiftedBins = reinterpret_cast<Complex*>(storage.data() + 1);
  f.FFT(shiftedTime.data(), shiftedBins);
  ExpectClose(shiftedBins, reference, n / 2 + 1, tol);
  f.InverseFFT(shiftedBins, shiftedTime.data());
  for (unsigned int i = 0; i < n; ++i) EXPECT_NEAR(shiftedTime[i], x[i], 1e-13 * n);
  // The final check is that the transforms wrote nothing outside the n values of the shifted
  // buffer.
  EXPECT_TRUE(shiftedTime.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Fourier, Lengths,
                         testing::Values(3u, 4u, 5u, 6u, 7u, 8u, 12u, 17u, 64u, 1000u, 1024u));

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // The previous value, or its absence, is saved before overwriting, so a name set twice keeps
    // both earlier states.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // Restoring in reverse order makes a name set twice end at its value from before the first
    // Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  // Each entry is a name and its value before the Set; nullopt means the variable was unset.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Doubles from a 64-byte aligned block, so that an array can start at any offset from FFTW's
// alignment (8 bytes off it, or 16, 32 bytes past a 64-byte boundary).
class AlignedDoubles {
 public:
  explicit AlignedDoubles(std::size_t count)
      : data_(
            static_cast<double*>(std::aligned_alloc(64, (sizeof(double) * count + 63) / 64 * 64))) {
  }
  ~AlignedDoubles() { std::free(data_); }
  AlignedDoubles(const AlignedDoubles&) = delete;
  AlignedDoubles& operator=(const AlignedDoubles&) = delete;
  // At(k) is 8k bytes past the 64-byte boundary, for k from 0 to 7 in the test below.
  double* At(std::size_t offset) { return data_ + offset; }

 private:
  double* data_;
};

// The shipped planning measures (the other tests plan quickly: the test environment sets
// NUMERIX_FFT_PLANNING=estimate). Measured plans run on the caller's arrays where FFTW's
// alignment allows it and through work arrays elsewhere: every transform gives the results of the
// estimated plans, for arrays at each of the eight offsets from a 64-byte boundary, in and out
// alike; and what was measured is kept in the cache folder.
TEST(Fourier, MeasuredPlansAgreeOnAlignedAndUnalignedArrays) {
  // The folder name carries the process id, so separate test processes do not share a cache.
  const std::filesystem::path cache = std::filesystem::temp_directory_path() /
                                      ("numerix_fourier_test_" + std::to_string(::getpid()));
  ScopedEnvironment environment;
  // The wisdom file is looked for under this XDG_CACHE_HOME at the end of the test.
  environment.Set("XDG_CACHE_HOME", cache.string());

  for (const unsigned int n : {1024u, 1000u}) {
    const std::vector<double> x = Signal(n);
    const std::vector<Complex> z = ComplexSignal(n);
    const unsigned int bins = n / 2 + 1;
    const double tol = 1e-12 * n;

    // The estimated plans' results: forward real, inverse real, complex forward and inverse.
    environment.Set("NUMERIX_FFT_PLANNING", "estimate");
    Math::Fourier estimated(n);
    std::vector<Complex> realBins(bins), spectrum(n), zBack(n);
    std::vector<double> xBack(n);
    estimated.FFT(x.data(), realBins.data());
    estimated.InverseFFT(realBins.data(), xBack.data());
    estimated.FFT(z.data(), spectrum.data());
    estimated.InverseFFT(spectrum.data(), zBack.data());

    environment.Set("NUMERIX_FFT_PLANNING", "measure");
    Math::Fourier measured(n);
    // 2n doubles hold n complex values, and the 8 extra doubles leave room for the largest offset,
    // 7.
    AlignedDoubles in(2 * n + 8), out(2 * n + 8);
    for (std::size_t inOffset = 0; inOffset < 8; ++inOffset) {
      for (std::size_t outOffset = 0; outOffset < 8; ++outOffset) {
        SCOPED_TRACE(testing::Message()
                     << "n " << n << ", offsets " << inOffset << " " << outOffset);
        double* time = in.At(inOffset);
        // time and cin are the same memory, so the real and complex passes reuse it.
        auto* cin = reinterpret_cast<Complex*>(in.At(inOffset));
        auto* cout = reinterpret_cast<Complex*>(out.At(outOffset));
        std::copy(x.begin(), x.end(), time);
        measured.FFT(time, cout);
        ExpectClose(cout, realBins, bins, tol);
        // The forward real transform must leave its input unchanged.
        EXPECT_TRUE(std::equal(x.begin(), x.end(), time)) << "the input is kept";
        // The inverse real transform writes into the same memory that holds its input bins.
        measured.InverseFFT(cout, out.At(outOffset));
        for (unsigned int i = 0; i < n; ++i)
          ASSERT_NEAR(out.At(outOffset)[i], xBack[i], 1e-13 * n) << i;

        std::copy(z.begin(), z.end(), cin);
        measured.FFT(cin, cout);
        ExpectClose(cout, spectrum, n, tol);
        measured.InverseFFT(cout, cin);
        ExpectClose(cin, zBack, n, 1e-13 * n);
        // In-place transforms need the input and output to be one array, so only the 8
        // equal-offset pairs run them.
        if (inOffset == outOffset) {
          std::copy(z.begin(), z.end(), cin);
          measured.FFT(cin, cin);
          ExpectClose(cin, spectrum, n, tol);
          measured.InverseFFT(cin, cin);
          ExpectClose(cin, zBack, n, 1e-13 * n);
        }
      }
    }
  }

  std::ifstream wisdom(cache / "numerix" / "fftw-wisdom");
  std::string header;
  std::getline(wisdom, header);
  // The wisdom file's first line must begin with "(fftw-3"; rfind from position 0 tests that
  // prefix.
  EXPECT_EQ(header.rfind("(fftw-3", 0), 0u) << "no wisdom file under $XDG_CACHE_HOME/numerix";
  // The per-process folder is removed so that repeated runs start without saved wisdom.
  std::filesystem::remove_all(cache);
}

TEST(Fourier, LifecycleAndErrors) {
  Math::Fourier f;
  // A default-constructed object has no plan and reports size 0.
  EXPECT_EQ(f.GetSize(), 0u);
  double time[8] = {};
  Complex bins[8];
  ExpectInvalidArgument([&] { f.FFT(time, bins); },
                        "Math::Fourier::FFT=> The fft object is not initialized yet");
  ExpectInvalidArgument([&] { f.InverseFFT(bins, time); }, "The fft object is not initialized yet");
  // Create refuses sizes 0, 1 and 2, so the smallest length it takes is 3.
  for (unsigned int size : {0u, 1u, 2u})
    ExpectInvalidArgument([&] { f.Create(size); }, "The create size is less or equal 2");
  f.Create(8);
  // A refused size leaves the plan in place.
  ExpectInvalidArgument([&] { f.Create(2); }, "The create size is less or equal 2");
  EXPECT_EQ(f.GetSize(), 8u);
  ExpectInvalidArgument([&] { f.FFT(static_cast<const double*>(nullptr), bins); },
                        "Math::Fourier::FFT=> The src or dst pointer is null");
  ExpectInvalidArgument([&] { f.InverseFFT(bins, static_cast<double*>(nullptr)); },
                        "The src or dst pointer is null");
  std::vector<double> wrongTime(7);
  std::vector<Complex> out;
  // Seven samples do not match an object of size 8.
  ExpectInvalidArgument([&] { f.FFT(wrongTime, out); },
                        "The input size is not equal the fft object size");
  // The inverse vector forms take exactly the object's length (N / 2 + 1 bins to real samples) and
  // size their output, instead of reading and writing past the arrays.
  std::vector<Complex> fourBins(4), eightValues(8), sevenValues(7);
  std::vector<double> realOut;
  // Four bins are refused for an object of size 8, whose real inverse takes 8/2+1 = 5.
  ExpectInvalidArgument([&] { f.InverseFFT(fourBins, realOut); },
                        "The input size is not equal the fft object size");
  ExpectInvalidArgument([&] { f.InverseFFT(sevenValues, out); },
                        "The input size is not equal the fft object size");
  // Eight complex values match the object's size, and out is resized to 8.
  f.InverseFFT(eightValues, out);
  EXPECT_EQ(out.size(), 8u);
  // Release returns the object to its unmade state, after which FFT is refused again.
  f.Release();
  EXPECT_EQ(f.GetSize(), 0u);
  ExpectInvalidArgument([&] { f.FFT(time, bins); },
                        "Math::Fourier::FFT=> The fft object is not initialized yet");
}

TEST(Fourier, AnalyticSignalOfACosineIsCosinePlusJSine) {
  // The analytic signal of cos(2*pi*3*i/n) is e^{j*2*pi*3*i/n}: the real part is kept and the
  // imaginary part is the Hilbert transform, a sine. Both an even and an odd length are tried.
  for (unsigned int n : {16u, 15u}) {
    std::vector<Complex> x(n);
    for (unsigned int i = 0; i < n; ++i) x[i] = std::cos(2 * std::numbers::pi * 3 * i / n);
    Math::Fourier f(n);
    std::vector<Complex> analytic;
    f.HT(x, analytic);
    for (unsigned int i = 0; i < n; ++i) {
      const double t = 2 * std::numbers::pi * 3 * i / n;
      EXPECT_NEAR(std::abs(analytic[i] - Complex(std::cos(t), std::sin(t))), 0, 1e-12)
          << n << " " << i;
    }
    // HT in place must give the same result as the out-of-place call.
    f.HT(x.data(), x.data());
    EXPECT_NEAR(std::abs(x[1] - analytic[1]), 0, 1e-14);
  }
}

TEST(FreeTransforms, ZeroPaddingAndTruncation) {
  const std::vector<Complex> z = ComplexSignal(8);
  std::vector<Complex> padded;
  // Four values transformed at length 8 are padded with zeros up to 8.
  Math::FFT(std::vector<Complex>(z.begin(), z.begin() + 4), 8, padded);
  std::vector<Complex> zeroPadded(z.begin(), z.begin() + 4);
  zeroPadded.resize(8);
  ASSERT_EQ(padded.size(), 8u);
  ExpectClose(padded.data(), Dft(zeroPadded, -1), 8, 1e-12);

  std::vector<Complex> truncated(4);
  // Reading 8 values into a length-4 transform uses only the first 4.
  Math::FFT(z.data(), 8, truncated.data(), 4);
  ExpectClose(truncated.data(), Dft(std::vector<Complex>(z.begin(), z.begin() + 4), -1), 4, 1e-12);
}

TEST(FreeTransforms, RealInverseVectorFormTakesTwiceTheBinsLessTwo) {
  // Both odd and even bin counts: an even count is a length of 2 mod 4 and must not be skipped.
  for (unsigned int n : {8u, 6u, 10u}) {
    const std::vector<double> x = Signal(n);
    std::vector<Complex> bins;
    Math::RealFFT(x, bins);
    std::vector<double> back;
    Math::RealInverseFFT(bins, back);
    ASSERT_EQ(back.size(), n);
    for (unsigned int i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], 1e-13) << n;
    // The entry at n+2 must keep its 5, so RealIFFT writes no further than the n samples that the
    // bins imply.
    std::vector<double> viaAlias(n + 3, 5.0);
    Math::RealIFFT(bins, viaAlias);
    EXPECT_EQ(viaAlias[n + 2], 5.0);
    EXPECT_NEAR(viaAlias[1], x[1], 1e-13);
  }
  // Five bins imply 2*5-2 = 8 samples, more than the 7 given.
  std::vector<double> small(7);
  std::vector<Complex> fiveBins(5);
  ExpectInvalidArgument([&] { Math::RealInverseFFT(fiveBins, small); },
                        "The time size is too small");
  std::vector<double> untouched;
  // A single bin implies 2*1-2 = 0 samples, so the output stays empty.
  Math::RealInverseFFT(std::vector<Complex>(1), untouched);
  EXPECT_TRUE(untouched.empty());
}

TEST(FreeTransforms, Errors) {
  Complex bins[8];
  double time[8] = {};
  const char* kNull = "The time or fft pointer is null";
  ExpectInvalidArgument([&] { Math::FFT(static_cast<const double*>(nullptr), bins, 8); }, kNull);
  ExpectInvalidArgument([&] { Math::FFT(static_cast<const Complex*>(nullptr), bins, 8); }, kNull);
  // A null output pointer is refused even though the input length is nonzero.
  ExpectInvalidArgument([&] { Math::FFT(bins, 4, nullptr, 8); }, kNull);
  ExpectInvalidArgument([&] { Math::FFT(bins, 0, bins, 8); }, "The time size is equal 0");
  // Eight samples need 8/2+1 = 5 bins, not 4.
  ExpectInvalidArgument([&] { Math::RealFFT(time, 8, bins, 4); },
                        "The time size and fftsize is mismatch");
  ExpectInvalidArgument([&] { Math::RealFFT(time, 0, bins, 4); }, "The time size is equal 0");
  ExpectInvalidArgument([&] { Math::InverseFFT(nullptr, bins, 8); }, kNull);
  ExpectInvalidArgument([&] { Math::RealInverseFFT(bins, nullptr, 8); }, kNull);
  std::vector<Complex> out;
  ExpectInvalidArgument([&] { Math::FFT(std::vector<Complex>{}, 4, out); },
                        "The time size is equal 0");
  ExpectInvalidArgument([&] { Math::RealFFT(std::vector<double>{}, 4, out); },
                        "The time size is equal 0");
  // Three samples cannot feed a length-4 real transform. Unlike the complex form at the top of
  // this group, the real form does not pad.
  ExpectInvalidArgument([&] { Math::RealFFT(std::vector<double>(3), 4, out); },
                        "The time size is less than fourier size");
  for (unsigned int n : {1u, 2u})
    ExpectInvalidArgument([&] { Math::FFT(time, bins, n); }, "The create size is less or equal 2");
  // Lengths of 0 do nothing, without looking at the pointers.
  Math::FFT(static_cast<const double*>(nullptr), nullptr, 0);
  Math::RealFFT(nullptr, 8, nullptr, 0);
  Math::RealFFT(std::vector<double>(2), 0, out);
}

TEST(FreeTransforms, RealTransformOfSixFirstSamplesOfALongerBlock) {
  const std::vector<double> x = Signal(9);
  std::vector<Complex> bins;
  // The first 6 of 9 samples give 6/2+1 = 4 bins.
  Math::RealFFT(x, 6, bins);
  ASSERT_EQ(bins.size(), 4u);
  ExpectClose(bins.data(), Dft(std::vector<Complex>(x.begin(), x.begin() + 6), -1), 4, 1e-12);
}

TEST(FreeTransforms, RepeatedTransformsOfOneLengthAllocateNothing) {
  const std::vector<double> x = Signal(1024);
  std::vector<Complex> bins(513);
  std::vector<double> back(1024);
  std::vector<Complex> z = ComplexSignal(1024);
  // These first calls plan length 1024 for each kind outside the counted section, so the loop
  // below measures only reuse.
  Math::RealFFT(x.data(), bins.data(), 1024);
  Math::RealInverseFFT(bins.data(), back.data(), 1024);
  Math::InverseFFT(z.data(), z.data(), 1024);
  Math::Fourier f(1000);
  std::vector<Complex> object(1000);
  // An object makes each plan at its first transform of that kind.
  f.FFT(object.data(), object.data());
  f.HT(object.data(), object.data());
  // The counter is read before and after the loop; any allocation inside it changes the count.
  const long before = NumerixTest::AllocationCount();
  for (int i = 0; i < 3; ++i) {
    Math::RealFFT(x.data(), bins.data(), 1024);
    Math::FFT(x, bins);  // the vector form into a destination of the right size
    Math::RealInverseFFT(bins.data(), back.data(), 1024);
    Math::InverseFFT(z.data(), z.data(), 1024);
    f.FFT(object.data(), object.data());
    f.HT(object.data(), object.data());
  }
  EXPECT_EQ(NumerixTest::AllocationCount(), before);

  // A new length re-plans the shared object, every time the length changes.
  for (unsigned int n : {1000u, 1024u}) {
    const long start = NumerixTest::AllocationCount();
    // The loop above left length 1024 in place, so 1000 and then 1024 each force a new plan, seen
    // as extra allocations.
    Math::RealFFT(x.data(), bins.data(), n);
    EXPECT_GT(NumerixTest::AllocationCount(), start) << n;
  }
}

}  // namespace
