// Spectra, cepstra, one- and two-sided conversions and decibels over the free transforms.

#include "checks.h"

#include <quarn/math/arithmetic.h>
#include <quarn/math/complex.h>
#include <quarn/math/elementary.h>
#include <quarn/math/fourier.h>
#include <quarn/math/spectrum.h>
#include <quarn/math/statistics.h>
#include <quarn/math/window.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

using Complex = std::complex<double>;

// Each message is passed to the check that guards the arguments it names, so a failed precondition
// reports which arguments were at fault.
constexpr char kTimeSpectrumNull[] = "The time or spectrum pointer is null";
constexpr char kTimeLinearNull[] = "The time or linearSpectrum pointer is null";
constexpr char kTimePowerNull[] = "The time or powerSpectrum pointer is null";
constexpr char kCrossNull[] = "The time1 or time2 or crossSpectrum pointer is null";
constexpr char kSpectrumTimeSizeZero[] = "The time size is equal 0";
constexpr char kTime12SizeZero[] = "The time1 or time2 size is equal 0";
constexpr char kTime12NotSameSize[] = "The time1 or time2 are not same size";
constexpr char kTwoOneNull[] = "The twoSided or oneSided pointer is null";
constexpr char kTwoSidedSizeZero[] = "The two sided size is equal 0";
constexpr char kOneSidedTooSmall[] = "The one sided size is too small";
constexpr char kOneSidedSizeZero[] = "The one sided size is equal 0";
constexpr char kTwoSidedTooSmall[] = "The two sided size is too small";
constexpr char kTimePsdNull[] = "The time or psd pointer is null";
constexpr char kTimeBelowFourierSize[] = "The time size is less than fourier size";
constexpr char kTimeCepstrumNull[] = "The time or cepstrum pointer is null";
constexpr char kDbRef[] = "The db ref is zero or negative";

// Gives the bin count of a one-sided spectrum for a length-a real signal, from DC through a / 2.
// For example, a = 8 gives 5 bins (0..4, where bin 4 is Nyquist), and a = 7 gives 4.
constexpr unsigned int OneSided(unsigned int a) {
  return a / 2 + 1;
}

// Folds bins 0 .. oneSided(a) - 1 of a two-sided spectrum of a values into dst, each also scaled by
// `scale`.
template <class T>
void Fold(const T* src, unsigned int a, T* dst, bool doubleAll, double scale) {
  // When doubleAll is false, DC keeps the plain scale and so does Nyquist, which exists only for
  // even a. Every other bin is doubled, which adds in the energy of its negative-frequency mirror.
  // Each dst[k] reads only src[k], so src and dst may be the same buffer.
  const unsigned int count = OneSided(a);
  const double twice = 2.0 * scale;
  if (doubleAll) {
    for (unsigned int k = 0; k < count; ++k) dst[k] = src[k] * twice;
    return;
  }
  dst[0] = src[0] * scale;
  // For a = 8: count = 5 and doubledEnd = 4, so bins 1..3 are doubled and bin 4 is scaled once.
  // For a = 7: count = 4 and doubledEnd = 4, so bins 1..3 are doubled and no Nyquist bin follows.
  const unsigned int doubledEnd = (a % 2 == 0) ? count - 1 : count;
  for (unsigned int k = 1; k < doubledEnd; ++k) dst[k] = src[k] * twice;
  // The count > 1 test keeps a = 2 from overwriting DC twice; there count = 2, so only bin 1 is
  // set here.
  if (a % 2 == 0 && count > 1) dst[count - 1] = src[count - 1] * scale;
}

}  // namespace

// ---- Spectrum, LinearSpectrum, AutoPowerSpectrum ------------------------------------------------

void Spectrum(const double* time, unsigned int n, Complex* dst, unsigned int& count) {
  NUMERIX_CHECK_NOT_NULL(kTimeSpectrumNull, time, dst);
  NUMERIX_REQUIRE(n != 0, kSpectrumTimeSizeZero);
  // On entry count is the capacity of dst; on return it holds the number of bins written.
  NUMERIX_REQUIRE(count >= OneSided(n), kOneSidedTooSmall);
  // The real transform has exactly oneSided(n) bins: it goes straight into dst and is scaled there.
  RealFFT(time, dst, n);
  // Folds in place with a 1 / n factor. For n = 4: bins 0 and 2 are divided by 4, and bin 1 is
  // divided by 4 and then doubled.
  Fold(dst, n, dst, false, 1.0 / n);
  count = OneSided(n);
}

void Spectrum(const std::vector<double>& time, std::vector<Complex>& dst) {
  // The emptiness check must come before the length conversion and the resize, so an empty input
  // fails instead of producing a zero-bin spectrum.
  NUMERIX_REQUIRE(!time.empty(), kSpectrumTimeSizeZero);
  const unsigned int n = NUMERIX_LEN(time.size());
  unsigned int count = OneSided(n);
  dst.resize(count);
  Spectrum(time.data(), n, dst.data(), count);
}

// Shares one body between the magnitude and power spectra. The complex one-sided spectrum goes
// into a temporary, and reduce then turns its bins into real values in dst. The count check runs
// before any work, so dst must already hold oneSided(n) entries.
#define MAGNITUDE_SPECTRUM_BODY(nullText, reduce)           \
  NUMERIX_CHECK_NOT_NULL(nullText, time, dst);              \
  NUMERIX_REQUIRE(n != 0, kSpectrumTimeSizeZero);           \
  NUMERIX_REQUIRE(count >= OneSided(n), kOneSidedTooSmall); \
  std::vector<Complex> spectrum(OneSided(n));               \
  unsigned int written = OneSided(n);                       \
  Spectrum(time, n, spectrum.data(), written);              \
  reduce(spectrum.data(), dst, written);                    \
  count = written

void LinearSpectrum(const double* time, unsigned int n, double* dst, unsigned int& count) {
  MAGNITUDE_SPECTRUM_BODY(kTimeLinearNull, Magnitude);
}

void AutoPowerSpectrum(const double* time, unsigned int n, double* dst, unsigned int& count) {
  MAGNITUDE_SPECTRUM_BODY(kTimePowerNull, Power);
}

// Grows dst to n, which is never less than oneSided(n) when n >= 1, and passes that as the
// capacity. It then shrinks dst to the bins actually written: n = 8 leaves 5 values.
#define MAGNITUDE_SPECTRUM_VECTOR_BODY(function)         \
  NUMERIX_REQUIRE(!time.empty(), kSpectrumTimeSizeZero); \
  const unsigned int n = NUMERIX_LEN(time.size());       \
  dst.resize(n);                                         \
  unsigned int count = n;                                \
  function(time.data(), n, dst.data(), count);           \
  dst.resize(count)

void LinearSpectrum(const std::vector<double>& time, std::vector<double>& dst) {
  MAGNITUDE_SPECTRUM_VECTOR_BODY(LinearSpectrum);
}

void AutoPowerSpectrum(const std::vector<double>& time, std::vector<double>& dst) {
  MAGNITUDE_SPECTRUM_VECTOR_BODY(AutoPowerSpectrum);
}

// ---- CrossPowerSpectrum
// -----------------------------------------------------------------------------

void CrossPowerSpectrum(const double* time1, const double* time2, unsigned int n, Complex* dst,
                        unsigned int& count) {
  NUMERIX_CHECK_NOT_NULL(kCrossNull, time1, time2, dst);
  NUMERIX_REQUIRE(n != 0, kSpectrumTimeSizeZero);
  // The caller's count is its capacity: a destination below oneSided(n) would be written past.
  NUMERIX_REQUIRE(count >= OneSided(n), kOneSidedTooSmall);
  // Bins are conj(X1[k]) * X2[k], so swapping time1 and time2 conjugates every result bin.
  const unsigned int bins = OneSided(n);
  std::vector<Complex> first(bins);
  RealFFT(time1, first.data(), n);
  // The second transform goes straight into dst, so only the first spectrum needs a temporary.
  // Each dst[k] is then multiplied in place.
  RealFFT(time2, dst, n);
  for (unsigned int k = 0; k < bins; ++k) dst[k] = std::conj(first[k]) * dst[k];
  Fold(dst, n, dst, false, 1.0 / n);
  count = bins;
}

void CrossPowerSpectrum(const std::vector<double>& time1, const std::vector<double>& time2,
                        std::vector<Complex>& dst) {
  NUMERIX_REQUIRE(!time1.empty() && !time2.empty(), kTime12SizeZero);
  NUMERIX_REQUIRE(time1.size() == time2.size(), kTime12NotSameSize);
  const unsigned int n = NUMERIX_LEN(time1.size());
  unsigned int count = OneSided(n);
  dst.resize(count);
  CrossPowerSpectrum(time1.data(), time2.data(), n, dst.data(), count);
}

// ---- Periodogram
// ------------------------------------------------------------------------------------

void Periodogram(const double* time, unsigned int n, double* psd, unsigned int m, double fs,
                 WindowType window) {
  // With m == 0 the function returns before the null and size checks, so a null pointer passes
  // unchecked in that case.
  NUMERIX_RETURN_IF_EMPTY(m);
  NUMERIX_CHECK_NOT_NULL(kTimePsdNull, time, psd);
  NUMERIX_REQUIRE(n != 0, kSpectrumTimeSizeZero);
  NUMERIX_REQUIRE(n >= m, kTimeBelowFourierSize);
  std::vector<double> w;
  // The window coefficients are built for all n samples, and u is the sum of their squares. The
  // PSD is divided by fs * u so that the result does not depend on the window's power gain.
  WindowCoeff(w, n, window, 0.0, 0.0);
  double u = 0.0;
  for (double v : w) u += v * v;
  std::vector<double> windowed(m);
  // Only the first m samples are windowed and transformed; samples from m up to n are not used.
  Mul(time, w.data(), windowed.data(), m);
  std::vector<Complex> bins(OneSided(m));
  RealFFT(windowed.data(), bins.data(), m);
  const double scale = 1.0 / (fs * u);
  for (unsigned int k = 0; k < bins.size(); ++k) psd[k] = std::norm(bins[k]) * scale;
  // The upper half of psd mirrors the lower half. For m = 8, bins 0..4 are computed and psd[5],
  // psd[6] and psd[7] copy psd[3], psd[2] and psd[1].
  for (unsigned int k = OneSided(m); k < m; ++k) psd[k] = psd[m - k];
}

// Uses the whole signal, so the transform length equals the time length n.
void Periodogram(const double* time, double* psd, unsigned int n, double fs, WindowType window) {
  Periodogram(time, n, psd, n, fs, window);
}

void Periodogram(const std::vector<double>& time, std::vector<double>& psd, double fs,
                 WindowType window) {
  const unsigned int n = NUMERIX_LEN(time.size());
  psd.resize(n);
  // An empty input yields an empty psd without calling the checked routine.
  if (n > 0) Periodogram(time.data(), n, psd.data(), n, fs, window);
}

void Periodogram(const std::vector<double>& time, unsigned int m, std::vector<double>& psd,
                 double fs, WindowType window) {
  psd.resize(m);
  // An empty time with m > 0 still reaches the n != 0 check, which rejects it.
  if (m > 0) Periodogram(time.data(), NUMERIX_LEN(time.size()), psd.data(), m, fs, window);
}

// ---- OneSidedSpectrum, TwoSidedSpectrum
// ---------------------------------------------------------------

#define ONE_SIDED_BODY                                      \
  NUMERIX_CHECK_NOT_NULL(kTwoOneNull, twoSided, oneSided);  \
  NUMERIX_REQUIRE(a != 0, kTwoSidedSizeZero);               \
  NUMERIX_REQUIRE(count >= OneSided(a), kOneSidedTooSmall); \
  Fold(twoSided, a, oneSided, doubleAll, 1.0);              \
  count = OneSided(a)

void OneSidedSpectrum(const double* twoSided, unsigned int a, double* oneSided, unsigned int& count,
                      bool doubleAll) {
  ONE_SIDED_BODY;
}

void OneSidedSpectrum(const Complex* twoSided, unsigned int a, Complex* oneSided,
                      unsigned int& count, bool doubleAll) {
  ONE_SIDED_BODY;
}

// The capacity is the current size of oneSided, which is never grown here. The caller must presize
// it to at least oneSided(a) entries, and it is then shrunk to exactly that count.
#define ONE_SIDED_VECTOR_BODY                                                             \
  NUMERIX_REQUIRE(!twoSided.empty(), kTwoSidedSizeZero);                                  \
  unsigned int count = NUMERIX_LEN(oneSided.size());                                      \
  OneSidedSpectrum(twoSided.data(), NUMERIX_LEN(twoSided.size()), oneSided.data(), count, \
                   doubleAll);                                                            \
  oneSided.resize(count)

void OneSidedSpectrum(const std::vector<double>& twoSided, std::vector<double>& oneSided,
                      bool doubleAll) {
  ONE_SIDED_VECTOR_BODY;
}

void OneSidedSpectrum(const std::vector<Complex>& twoSided, std::vector<Complex>& oneSided,
                      bool doubleAll) {
  ONE_SIDED_VECTOR_BODY;
}

void TwoSidedSpectrum(const Complex* oneSided, unsigned int a, Complex* twoSided, unsigned int b) {
  NUMERIX_CHECK_NOT_NULL(kTwoOneNull, twoSided, oneSided);
  NUMERIX_REQUIRE(a != 0, kOneSidedSizeZero);
  // Only the first a entries of twoSided are written; entries a..b-1 keep their previous contents.
  NUMERIX_REQUIRE(b / 2 >= a, kTwoSidedTooSmall);
  twoSided[0] = oneSided[0];
  // When b == 2a, the last one-sided bin is taken as the undoubled Nyquist bin and copied
  // unchanged. For a = 4, b = 8: bins 1 and 2 are halved and bin 3 is copied. For a = 4, b = 10:
  // bins 1..3 are all halved.
  const bool lastIsNyquist = b == 2 * a;
  const unsigned int halvedEnd = lastIsNyquist ? a - 1 : a;
  for (unsigned int k = 1; k < halvedEnd; ++k) twoSided[k] = oneSided[k] * 0.5;
  if (lastIsNyquist && a > 1) twoSided[a - 1] = oneSided[a - 1];
}

void TwoSidedSpectrum(const std::vector<Complex>& oneSided, std::vector<Complex>& twoSided) {
  NUMERIX_REQUIRE(!oneSided.empty(), kOneSidedSizeZero);
  // The twoSided vector is not resized here, so its size must already satisfy b / 2 >=
  // oneSided.size().
  TwoSidedSpectrum(oneSided.data(), NUMERIX_LEN(oneSided.size()), twoSided.data(),
                   NUMERIX_LEN(twoSided.size()));
}

// ---- cepstra
// ----------------------------------------------------------------------------------------

void RealCepstrum(const double* time, double* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeCepstrumNull, time, dst);
  // The transform's magnitudes are replaced by their Log, and the imaginary parts are set by
  // RealToCplx. The real inverse transform then turns those oneSided(n) bins back into n cepstral
  // samples.
  const unsigned int bins = OneSided(n);
  std::vector<Complex> x(bins);
  RealFFT(time, x.data(), n);
  std::vector<double> logMagnitude(bins);
  Magnitude(x.data(), logMagnitude.data(), bins);
  Log(logMagnitude.data(), logMagnitude.data(), bins);
  RealToCplx(logMagnitude.data(), x.data(), bins);
  RealInverseFFT(x.data(), dst, n);
}

void PowerCepstrum(const double* time, double* dst, unsigned int n) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(kTimeCepstrumNull, time, dst);
  const unsigned int h = n / 2;
  // The buffer is zero-filled and sized for the full n bins, because only the lower h + 1 are
  // filled by the forward transform and the rest are built by mirroring.
  std::vector<Complex> values(n, Complex(0.0, 0.0));
  RealFFT(time, values.data(), n);
  std::vector<double> power(h + 1);
  Power(values.data(), power.data(), h + 1);
  // The power spectrum becomes 20·log10(power), with 1e-18 handed to dB as the floor. If every bin
  // is at least that floor, the lowest value possible is 20·log10(1e-18) = -360 rather than the
  // log of zero.
  dB(power.data(), 1.0, power.data(), h + 1, 1e-18);
  RealToCplx(power.data(), values.data(), h + 1);
  // For even n, bins 1..h-1 are mirrored into n-1..n-h+1, and the Nyquist bin h is cleared before
  // the inverse transform.
  if (n % 2 == 0) {
    for (unsigned int k = 1; k < h; ++k) values[n - k] = std::conj(values[k]);
    values[h] = Complex(0.0, 0.0);
  } else {
    // An odd length has no Nyquist bin: every positive bin has its mirror.
    for (unsigned int k = 1; k <= h; ++k) values[n - k] = std::conj(values[k]);
  }
  // The inverse transform is complex and in place. Only the first h magnitudes are written to dst,
  // so entries h..n-1 are left untouched, and n = 1 writes nothing.
  InverseFFT(values.data(), values.data(), n);
  if (h > 0) Magnitude(values.data(), dst, h);
}

void RealCepstrum(const std::vector<double>& time, std::vector<double>& dst) {
  // The dst vector is sized to the full input length even though PowerCepstrum fills only its
  // first half.
  dst.resize(time.size());
  if (!time.empty()) RealCepstrum(time.data(), dst.data(), NUMERIX_LEN(time.size()));
}

void PowerCepstrum(const std::vector<double>& time, std::vector<double>& dst) {
  dst.resize(time.size());
  if (!time.empty()) PowerCepstrum(time.data(), dst.data(), NUMERIX_LEN(time.size()));
}

// ---- dB
// -------------------------------------------------------------------------------------------

#define DB_BODY(T)                                     \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_REQUIRE(ref > T(0), kDbRef);                 \
  Threshold_LTVal(src, dst, floor, floor, n);          \
  MulC(dst, T(1) / ref, dst, n);                       \
  Log10(dst, dst, n);                                  \
  MulC(dst, T(20), dst, n)

void dB(const double* src, double ref, double* dst, unsigned int n, double floor) {
  DB_BODY(double);
}

void dB(const float* src, float ref, float* dst, unsigned int n, float floor) {
  DB_BODY(float);
}

void dB(const std::vector<double>& src, double ref, std::vector<double>& dst, double floor) {
  dst.resize(src.size());
  // An empty src leaves dst empty and skips the pointer routine, whose ref check then never runs.
  if (!src.empty()) dB(src.data(), ref, dst.data(), NUMERIX_LEN(src.size()), floor);
}

void dB(const std::vector<float>& src, float ref, std::vector<float>& dst, float floor) {
  dst.resize(src.size());
  if (!src.empty()) dB(src.data(), ref, dst.data(), NUMERIX_LEN(src.size()), floor);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef DB_BODY
#undef MAGNITUDE_SPECTRUM_BODY
#undef MAGNITUDE_SPECTRUM_VECTOR_BODY
#undef ONE_SIDED_BODY
#undef ONE_SIDED_VECTOR_BODY
